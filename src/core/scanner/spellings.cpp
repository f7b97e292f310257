/*
 * Turns the text into word counts without making a string per word, then into the sorted
 * vocabulary. SpellingReader writes a word's symbols into spelling_ as one byte each or as an
 * escape, and SpellingTable counts equal spellings: up to 8 bytes as a number in short_, longer
 * ones as entries in chunks_. Once the tables are large, counts wait in two alternating batches,
 * so flush() must run before they are read. spellVocabulary() does that, turns each spelling into
 * a sort key, sorts, joins spellings with the same key and releases the table.
 */
#include "core/scanner/spellings.h"

#include <algorithm>
#include <cstring>

#include "core/scanner/prefetch.h"

namespace {

// The symbol's text follows at offset 11. A 0 can open an escape because take() never writes byte
// 0 as a one-byte symbol.
constexpr size_t kEscapeHeader = 1 + 1 + 1 + 4 + 4;  // 0, class, added zero, rank, length

// Lowest byte first whatever the machine, to match getInt(): 258 is stored as 2, 1, 0, 0.
void putInt(char* to, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) to[i] = static_cast<char>(v >> (8 * i));
}

// Read through unsigned char, since a plain char of 128 or more could be negative and would set
// the higher bits of the result.
std::uint32_t getInt(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(u[0]) | static_cast<std::uint32_t>(u[1]) << 8 |
           static_cast<std::uint32_t>(u[2]) << 16 | static_cast<std::uint32_t>(u[3]) << 24;
}

}  // namespace

// ---- the table ----

void SpellingTable::countElsewhere(std::string_view spelling) {
    const char* const p = spelling.data();
    const size_t n = spelling.size();
    Batch& b = batches_[filling_];
    // True for lengths 1 to 8, whose bytes fit in one 64-bit number and need no copy. Both reading
    // methods pass non-empty spellings only.
    if (n - 1 < 8) {
        if (short_.empty()) growShort();
        const std::uint64_t w = lastWordAt(p, n);
        const std::uint64_t h = hashOfWord(n, w);
        // A small table is counted in directly; batching starts once it has grown to
        // kShortBatchFrom slots. The hash is already known, so it is passed along.
        if (short_.size() < kShortBatchFrom) {
            countShort(w, n, h);
            return;
        }
        prefetch(&short_[static_cast<size_t>(h >> shortShift_)]);
        // The hash is kept rather than the slot, because the table may grow before the batch is
        // counted and the slot would then be another one.
        b.pending[b.count++] = Pending{h, w, 0, n};
    } else {
        if (slots_.empty()) grow();
        const std::uint64_t h = hash(p, n);
        if (slots_.size() < kBatchFrom) {
            countNow(spelling, h);
            return;
        }
        // The slot is fetched now, the entry when the batch is full, and both are used a
        // batch later, so that the waits for memory overlap.
        prefetch(&slots_[slotOf(h)]);
        // Whole words, as they may be read: the spelling has them.
        const size_t words = (n + 7) / 8;
        // The bytes are copied because the caller reuses its buffer for the next word. With n =
        // 13, words is 2: 16 bytes are copied, the last 3 of them beyond the spelling, and 8 more
        // are kept free behind. So b.used stays a multiple of 8.
        if (b.used + 8 * words + 8 > b.bytes.size()) b.bytes.resize(2 * (b.used + 8 * words + 8));
        char* const to = &b.bytes[b.used];
        for (size_t k = 0; k < words; ++k) std::memcpy(to + 8 * k, p + 8 * k, 8);
        b.pending[b.count++] = Pending{h, 0, b.used, n};
        b.used += 8 * words;
    }
    if (b.count < kBatch) return;
    // The slots asked for while this batch filled are read here to find the entries. Just the
    // first slot of each hash is looked at; an entry further along its probe path is simply not
    // fetched early. Short spellings have no entry.
    for (size_t k = 0; k < b.count; ++k) {
        if (b.pending[k].length <= 8) continue;
        const Slot& s = slots_[slotOf(b.pending[k].hash)];
        if (s.at != kEmpty) prefetch(entry(s.at));
    }
    // The full batch is set aside and the one set aside before it is counted now, a whole batch
    // after its entries were asked for. Emptied, that one becomes the batch to fill.
    filling_ ^= 1;
    countBatch(batches_[filling_]);
}

void SpellingTable::countBatch(Batch& b) {
    for (size_t k = 0; k < b.count; ++k) {
        const Pending& q = b.pending[k];
        if (q.length <= 8) countShort(q.word, q.length, q.hash);
        else countNow(std::string_view(&b.bytes[q.at], q.length), q.hash);
    }
    b.count = 0;
    b.used = 0;
}

// Counts what still waits, the batch set aside first because it holds the earlier spellings. Until
// this has run, the counts in the tables may be too low.
void SpellingTable::flush() {
    countBatch(batches_[filling_ ^ 1]);
    countBatch(batches_[filling_]);
}

void SpellingTable::growShort() {
    std::vector<ShortSlot> old;
    old.swap(short_);
    short_.assign(old.empty() ? 1024 : 2 * old.size(), ShortSlot{});
    const size_t mask = short_.size() - 1;
    // The shift leaves the top bits of the hash as the slot: 1024 slots give 64 - 10 = 54, and h
    // >> 54 is 0 to 1023. This and the mask need a size that is a power of two, which doubling
    // from 1024 keeps.
    shortShift_ = 64;
    for (size_t size = short_.size(); size > 1; size >>= 1) --shortShift_;
    for (const ShortSlot& s : old) {
        if (s.meta == 0) continue;
        // The hash is not stored, but the word and the length in meta are enough to make it again.
        // Slots that moved before may be in the way, so the search steps on to the next free one.
        size_t i = static_cast<size_t>(hashOfWord(static_cast<size_t>(s.meta & kLengthMask), s.word) >> shortShift_);
        while (short_[i].meta != 0) i = (i + 1) & mask;
        short_[i] = s;
    }
}

// Looks from the hash's slot onwards, wrapping at the end, until it meets the same spelling or an
// empty slot. It ends because add() keeps at least half of the slots empty.
void SpellingTable::countNow(std::string_view spelling, std::uint64_t hash) {
    const char* const p = spelling.data();
    const size_t n = spelling.size();
    const auto tag = static_cast<std::uint32_t>(hash);
    const size_t mask = slots_.size() - 1;
    for (size_t i = slotOf(hash);; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.at == kEmpty) {
            // add() may grow slots_, which leaves the reference s dangling, so nothing may touch s
            // after it.
            add(spelling, s, tag);
            return;
        }
        std::uint64_t* const head = entry(s.at);
        // Tag and length are compared first, so that the bytes are read just for a likely match.
        if (s.tag != tag || head[1] != n) continue;
        const std::uint64_t* e = head + kHeaderWords;
        size_t k = 0;
        for (; k + 8 <= n; k += 8, ++e)
            if (wordAt(p + k) != *e) break;
        // A mismatch in the loop leaves k + 8 <= n, which the first test catches. With n = 13 one
        // whole word is compared, k stops at 8, and the last 5 bytes are compared as a zero-padded
        // word, as add() stored them. With n = 16 nothing is left over and the entry matches.
        if (k + 8 <= n || (k < n && lastWordAt(p + k, n - k) != *e)) continue;
        ++head[0];
        return;
    }
}

void SpellingTable::add(std::string_view spelling, Slot& slot, std::uint32_t tag) {
    const size_t words = kHeaderWords + (spelling.size() + 7) / 8;
    if (words > room_ || chunks_.empty()) {
        // What is left of the current chunk is given up, and an entry too long for a normal chunk
        // gets one of its own size. Chunks are never resized, so an entry stays where it is while
        // the slots move.
        const size_t size = std::max(words, kChunkWords);
        chunks_.push_back(Chunk{std::unique_ptr<std::uint64_t[]>(new std::uint64_t[size]), 0});
        room_ = size;
    }
    Chunk& c = chunks_.back();
    // Where the entry lies, in 32 bits: the chunk's index above kChunkShift, the word within the
    // chunk below it.
    const auto at = static_cast<std::uint32_t>(((chunks_.size() - 1) << kChunkShift) | c.used);
    std::uint64_t* const e = &c.words[c.used];
    e[0] = 1;
    e[1] = spelling.size();
    // Zeroed before the copy, which then overwrites the part in use. New chunks are not cleared,
    // and countNow() compares this word whole.
    e[words - 1] = 0;  // the padding of the last word
    if (!spelling.empty()) std::memcpy(e + kHeaderWords, spelling.data(), spelling.size());
    c.used += words;
    room_ -= words;
    // An entry longer than a chunk fills its own.
    if (c.used >= kChunkWords) room_ = 0;
    slot.tag = tag;
    slot.at = static_cast<std::uint32_t>(at);
    // The slot is filled before this, since grow() moves just the slots that are in use. With 1024
    // slots the 513th entry doubles them.
    if (2 * ++entries_ > slots_.size()) grow();
}

void SpellingTable::grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 1024 : 2 * old.size(), Slot{});
    const size_t mask = slots_.size() - 1;
    shift_ = 64;
    for (size_t size = slots_.size(); size > 1; size >>= 1) --shift_;
    for (const Slot& s : old) {
        if (s.at == kEmpty) continue;
        const std::uint64_t* const e = entry(s.at);
        const auto* bytes = reinterpret_cast<const char*>(e + kHeaderWords);
        // The slot keeps just 32 bits of the hash, too few to place it in a larger table, so the
        // hash is made again from the entry's bytes.
        size_t i = slotOf(hash(bytes, static_cast<size_t>(e[1])));
        while (slots_[i].at != kEmpty) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

void SpellingTable::release() {
    // Done while the tables still exist: the waiting spellings are counted into them, and neither
    // batch then refers to bytes given up below. Swapping with an empty vector gives the memory
    // back, which clear() would not.
    flush();
    std::vector<ShortSlot>().swap(short_);
    shortCount_ = 0;
    std::vector<Chunk>().swap(chunks_);
    room_ = 0;
    std::vector<Slot>().swap(slots_);
    for (Batch& b : batches_) std::vector<char>().swap(b.bytes);
    entries_ = 0;
}

// ---- the reader ----

SpellingReader::SpellingReader(Scanner& scanner, std::array<long, 256>& distribution,
                               std::array<bool, 256>& letterFlag, std::array<int, 256>& refsused, bool merged)
    : s_(scanner), k_(scanner.kpm), distribution_(distribution), letterFlag_(letterFlag), merged_(merged),
      counting_{refsused} {
    for (int b = 0; b < 256; ++b) {
        spelt_[static_cast<size_t>(b)] = static_cast<unsigned char>(b);
        long rank = 0, code = 0;
        k_.singleSymbolOf(b, rank, code);
        plainClass_[static_cast<size_t>(b)] = code;
        plainRank_[static_cast<size_t>(b)] = rank;
        // Byte 0 may be the character the machine ends a text with, which counts as no byte.
        if (b == 0 || !k_.answeredByTables(b)) continue;
        if (code == CODE_ALPHA || code == CODE_DEFERRED || code == CODE_IGNORE) {
            kind_[static_cast<size_t>(b)] = kRun;
        } else if (code == CODE_BREAKWORD || code == CODE_SPACE || code == CODE_EOL || code == CODE_FORCESPACE ||
                   code == CODE_COMMENT_END || code == CODE_JUNK || code == CODE_BLANKLINE) {
            // Symbols the significant-symbol reader returns as they are, and the word reader passes.
            kind_[static_cast<size_t>(b)] = kSkip;
        }
    }
    // Bytes that add the same to a word and its key share a spelling byte: ignored symbols
    // always, and with capitals merged the forms of one symbol.
    std::string a(1, ' '), b(1, ' ');
    for (int y = 1; y < 256; ++y) {
        if (kind_[static_cast<size_t>(y)] != kRun) continue;
        for (int x = 1; x < y; ++x) {
            // x must stand for itself, so y is joined to the lowest byte of its group and no
            // chains arise. If capitals are merged and 'A' (65) and 'a' (97) are forms of one
            // symbol, both are spelled 65.
            if (kind_[static_cast<size_t>(x)] != kRun || spelt_[static_cast<size_t>(x)] != x) continue;
            const long cx = plainClass_[static_cast<size_t>(x)], cy = plainClass_[static_cast<size_t>(y)];
            if (cx != cy) continue;
            bool same = cx == CODE_IGNORE;
            if (!same && merged) {
                const long rx = plainRank_[static_cast<size_t>(x)], ry = plainRank_[static_cast<size_t>(y)];
                a[0] = static_cast<char>(x);
                b[0] = static_cast<char>(y);
                // Both must agree. With the rank key alone, two symbols of one rank but different
                // text would be counted as one word and printed with the text of x.
                same = readers::rankKey(rx, true) == readers::rankKey(ry, true) &&
                       s_.mergedText(rx, a) == s_.mergedText(ry, b);
            }
            if (same) {
                spelt_[static_cast<size_t>(y)] = static_cast<unsigned char>(x);
                break;
            }
        }
    }
    // One lookup now tells both whether a byte continues a run and what to write for it.
    // Characters from 256 up keep the 0 they start with and end a run.
    for (size_t b = 0; b < 256; ++b) runSpelt_[b] = kind_[b] == kRun ? spelt_[b] : 0;
}

void SpellingReader::countTakenBytes() {
    for (size_t b = 0; b < 256; ++b) {
        if (taken_[b] == 0) continue;
        distribution_[b] += taken_[b];
        letterFlag_[b] = true;
        taken_[b] = 0;
    }
}

void SpellingReader::beginFile() {
    // A look-ahead left from before is counted now, since the next fetch() overwrites it.
    settle();
    // The text's first symbols are taken as the seek takes them.
    deferred_ = true;
}

void SpellingReader::settle() {
    if (!pending_) return;
    pending_ = false;
    const std::string& text = s_.value;
    // The added zero is part of the symbol's value but not of the text, so it is not counted: a
    // value of 3 characters with addedZero counts 2 bytes.
    const size_t real = text.size() - (counting_.addedZero ? 1 : 0);
    for (size_t i = 0; i < real; ++i) ++distribution_[static_cast<unsigned char>(text[i])];
    if (!text.empty() && ISLETTER(s_.codetype)) letterFlag_[static_cast<unsigned char>(text[0])] = true;
}

void SpellingReader::fetch() {
    // Cleared so that the flag of the symbol before cannot carry over. The old look-ahead must be
    // settled or taken by now, as its value is replaced.
    counting_.addedZero = false;
    readSignificantSymbol(s_, counting_, s_.value, &s_.kpmrank, &s_.codetype);
    pending_ = true;
}

void SpellingReader::take() {
    // The bytes of a taken symbol are counted through taken_ or by Speller::spell(), so settle()
    // must not count them too.
    pending_ = false;
    const std::string& text = s_.value;
    if (text.size() == 1 && !counting_.addedZero) {
        const auto b = static_cast<unsigned char>(text[0]);
        // One byte is enough just when class and rank are what the tables give for it, since
        // Speller looks both up by the byte alone. A CODE_DRIGHT that read() has turned into
        // CODE_DEFERRED no longer agrees and is escaped.
        if (b != 0 && plainClass_[b] == s_.codetype && plainRank_[b] == s_.kpmrank) {
            room(1);
            spelling_[length_++] = static_cast<char>(spelt_[b]);
            ++taken_[b];
            return;
        }
    }
    // A symbol of 3 bytes takes 11 + 3 = 14 bytes of spelling. The class is kept in a single byte.
    room(kEscapeHeader + text.size());
    char* out = &spelling_[length_];
    out[0] = '\0';
    out[1] = static_cast<char>(s_.codetype);
    out[2] = counting_.addedZero ? '\1' : '\0';
    putInt(out + 3, static_cast<std::uint32_t>(s_.kpmrank));
    putInt(out + 7, static_cast<std::uint32_t>(text.size()));
    if (!text.empty()) std::memcpy(out + kEscapeHeader, text.data(), text.size());
    length_ += kEscapeHeader + text.size();
}

void SpellingReader::run() {
    if (k_.eof1) return;
    const int* const mem = k_.memory.data();
    const int end = k_.lineEnd;
    int pos = k_.position;
    // Each character adds at most one spelling byte, so the rest of the line is room enough and
    // the loop needs no check.
    room(static_cast<size_t>(end - pos));
    char* const first = &spelling_[length_];
    char* out = first;
    for (; pos < end; ++pos) {
        const unsigned v = static_cast<unsigned>(mem[pos]) & kCharMask;
        const unsigned char c = runSpelt_[v];
        if (c == 0) break;
        ++taken_[v];
        *out++ = static_cast<char>(c);
    }
    length_ += static_cast<size_t>(out - first);
    k_.position = pos;
}

void SpellingReader::skipBreaks() {
    if (k_.eof1) return;
    const int* mem = k_.memory.data();
    const int end = k_.lineEnd;
    int pos = k_.position;
    while (pos < end) {
        const unsigned v = static_cast<unsigned>(mem[pos]) & kCharMask;
        if (kind_[v] != kSkip) break;
        // These bytes never become the look-ahead, so settle() will not see them and they are
        // counted here.
        ++distribution_[v];
        ++pos;
    }
    k_.position = pos;
}

long SpellingReader::readWords(long calls, long& code) {
    long made = 0;
    while (made < calls) {
        if (deferred_) {
            // Takes plain words until one does not fit, then read() takes that one. deferred_ is
            // then still set and the position is at the word's start, so read() goes on from
            // there.
            made += readPlainWords(calls - made, code);
            if (made == calls) break;
        }
        read(code);
        ++made;
        // At the end of the text read() may leave code as the last word set it, so the length is
        // tested too. Such a call still counts as made.
        if (ISLETTER(code) && length_ > 0) table_.count(spelling());
        if (code == CODE_ACTUAL_EOF || code == CODE_FINAL_EOF) break;
    }
    return made;
}

long SpellingReader::readPlainWords(long calls, long& code) {
    if (k_.eof1) return 0;
    int* mem = k_.memory.data();
    int end = k_.lineEnd;
    // A 0 after the line (the machine keeps room there, and puts one there itself for its runs)
    // stops the loops below: byte 0 is neither kRun nor kSkip.
    mem[end] = 0;
    int pos = k_.position;
    long made = 0;
    bool lineEnded = false;
    while (made < calls) {
        if (lineEnded) {
            // The look-ahead is the end of the line: this call reads the next line first, and
            // takes its first symbols as the seek would.
            lineEnded = false;
            // The position was stored when the line ended and deferred_ is still set, so read()
            // can go on from here to the end of the text.
            if (!k_.nextTextLine()) return made;
            ++lines_;
            // Fetched again after each new line, as the memory may have moved and the line's end
            // has changed.
            mem = k_.memory.data();
            end = k_.lineEnd;
            mem[end] = 0;
            pos = k_.position;
        }
        // The breaks are passed over whatever follows them.
        for (;; ++pos) {
            const unsigned v = static_cast<unsigned>(mem[pos]) & kCharMask;
            if (kind_[v] != kSkip) break;
            ++distribution_[v];
        }
        room(static_cast<size_t>(end - pos));
        // Taken after room(), which may move the buffer.
        char* const out = spelling_.data();
        int r = pos;
        for (;; ++r) {
            const unsigned v = static_cast<unsigned>(mem[r]) & kCharMask;
            const unsigned char c = runSpelt_[v];
            if (c == 0) break;
            ++taken_[v];
            out[r - pos] = static_cast<char>(c);
        }
        const bool word = r > pos;
        // The end of the line needs its own test because the 0 there is not kSkip. A 0 within the
        // line passes neither test, and the word is left to read().
        const bool ended = r == end || kind_[static_cast<unsigned>(mem[r]) & kCharMask] == kSkip;
        // The bytes were counted in taken_ as they were read, so they are uncounted here; read()
        // will count them again. For "ab" followed by a kSlow byte, both counts go back and pos
        // stays at the "a". The breaks before it stay counted, as the position is moved past them.
        if (!word || !ended) {
            // Not such a word: read() takes it from its start, the look-ahead still deferred.
            for (int i = pos; i < r; ++i) --taken_[static_cast<unsigned>(mem[i]) & kCharMask];
            break;
        }
        length_ = static_cast<size_t>(r - pos);
        pos = r;
        ++made;
        code = CODE_ALPHA;
        table_.count(spelling());
        if (r == end) {
            k_.position = pos;
            if (made == calls) {
                // The look-ahead is the line's end, as read() leaves it.
                deferred_ = false;
                // lineEnded is lost on return, so the end of the line is fetched as a real
                // look-ahead, from which the next read() knows to go to the next line.
                fetch();
                return made;
            }
            lineEnded = true;
        }
    }
    k_.position = pos;
    return made;
}

void SpellingReader::read(long& code) {
    length_ = 0;
    bool nextLine = false;
    // The word's first symbol is a kRun byte still at the read position.
    bool inRun = false;
    if (deferred_) {
        // The look-ahead is a break: pass over it as the seek below would.
        deferred_ = false;
        inRun = passBreaks();
        if (!inRun) nextLine = s_.codetype == CODE_ACTUAL_EOL;
    } else {
        // Once the end is the look-ahead, further calls report it again without reading.
        if (s_.codetype == CODE_FINAL_EOF || s_.codetype == CODE_ACTUAL_EOF) {
            code = s_.codetype;
            return;
        }
        nextLine = s_.codetype == CODE_ACTUAL_EOL;
    }
    while (!inRun) {
        if (nextLine) {
            if (k_.nextTextLine()) ++lines_;
            // The look-ahead is still the end of the line just left. It is counted before
            // passBreaks() may fetch over it.
            settle();
            nextLine = false;
            // The line's first symbols, as the seek below takes them.
            if (passBreaks()) {
                inRun = true;
                break;
            }
            if (s_.codetype == CODE_ACTUAL_EOL) {
                nextLine = true;
                continue;
            }
        }
        // Seek the next word.
        while (!ISLETTER(s_.codetype)) {
            // code is not set here and length_ is 0, so this is the empty word at the end of the
            // text. The look-ahead stays, and the next call reports its class.
            if (s_.codetype == CODE_ACTUAL_EOF || s_.codetype == CODE_FINAL_EOF) return;
            settle();
            if (passBreaks()) {
                inRun = true;
                break;
            }
            if (s_.codetype == CODE_ACTUAL_EOL) {
                nextLine = true;
                break;
            }
        }
        if (!nextLine) break;
    }
    // With inRun set, codetype still belongs to an earlier symbol and must not be looked at; this
    // holds for the next test too.
    if (!inRun && s_.codetype == CODE_DRIGHT) s_.codetype = CODE_DEFERRED;

    // Such a symbol is a word by itself, so the symbol after it is fetched at once and not joined
    // to it.
    if (!inRun && s_.codetype == CODE_UNIQUE) {
        take();
        fetch();
    } else {
        for (;;) {
            if (!inRun) {
                const long c = s_.codetype;
                if (c == CODE_ALPHA || c == CODE_DEFERRED || c == CODE_IGNORE) {
                    take();
                } else if (c == CODE_DLEFT) {
                    take();
                    fetch();
                    break;
                } else {
                    break;
                }
            }
            inRun = false;
            run();
            // A break that the tables answer ends the word; it stays unread as the look-ahead.
            if (ahead(kSkip)) {
                // Left unread so that the next call can start with readPlainWords(). At the end of
                // a line ahead() is false, and the end is fetched as a symbol instead.
                deferred_ = true;
                break;
            }
            fetch();
            // Joins a word split over two lines: the hyphen, a marker after it and the end of the
            // line are counted but not spelled, so "exam-" and "ple" give "example". The new line
            // must be read before next() fetches its first symbol. The loop repeats in case that
            // is an end hyphen again.
            while (s_.codetype == CODE_ENDHYPHEN) {
                next();
                if (s_.codetype == CODE_EOL) next();
                if (s_.codetype == CODE_ACTUAL_EOL) {
                    if (k_.nextTextLine()) ++lines_;
                    next();
                }
            }
        }
    }
    code = CODE_ALPHA;
}

// ---- words and keys of spellings ----

namespace {

// A growing buffer of bytes, appended to without a library call a piece.
class Bytes {
public:
    // The memory is kept, so one buffer serves many spellings without being allocated anew.
    void clear() { used_ = 0; }
    size_t size() const { return used_; }
    const char* data() const { return bytes_.data(); }
    void put(const char* p, size_t n) {
        if (used_ + n > bytes_.size()) bytes_.resize(2 * (used_ + n) + 64);
        std::memcpy(&bytes_[used_], p, n);
        used_ += n;
    }
    void put4(const char* p) { put(p, 4); }
    void put1(char c) {
        if (used_ + 1 > bytes_.size()) bytes_.resize(2 * used_ + 64);
        bytes_[used_++] = c;
    }

private:
    std::vector<char> bytes_ = std::vector<char>(256);
    size_t used_ = 0;
};

// Spells spellings out into sort keys (which end with the word), as WordReader builds them.
class Speller {
public:
    Speller(const Scanner& scanner, bool merged, std::array<long, 256>& distribution,
            std::array<bool, 256>& letterFlag)
        : scanner_(scanner), merged_(merged), rankKeys_(rankKeyTable()), distribution_(distribution),
          letterFlag_(letterFlag) {
        // Byte 0 is left out, as it opens an escape. For bytes that share a spelling byte, the
        // text and key of the lowest one serve them all, which the reader's constructor has made
        // sure of.
        for (int b = 1; b < 256; ++b) {
            long rank = 0, code = 0;
            scanner.kpm.singleSymbolOf(b, rank, code);
            Meaning& m = bytes_[static_cast<size_t>(b)];
            const std::string own(1, static_cast<char>(b));
            m.text = merged ? scanner.mergedText(rank, own) : own;
            std::memcpy(m.rankKey, readers::rankKey(rankKeys_, rank, merged).data(), 4);
            m.role = code == CODE_IGNORE ? kNone : (code == CODE_ALPHA || code == CODE_UNIQUE) ? kPrimary : kSecondary;
        }
    }

    // Appends the spelling's key to `keys` and returns the length of its word. Adds `count`
    // times the bytes of its escaped symbols to the byte statistics.
    size_t spell(const char* p, size_t n, long count, std::string& keys) {
        primary_.clear();
        secondary_.clear();
        word_.clear();
        const char* const end = p + n;
        bool first = true;
        while (p < end) {
            if (*p != '\0') {
                const Meaning& m = bytes_[static_cast<unsigned char>(*p++)];
                first = false;
                if (m.role == kNone) continue;
                if (m.text.size() == 1) word_.put1(m.text[0]);
                else word_.put(m.text.data(), m.text.size());
                (m.role == kPrimary ? primary_ : secondary_).put4(m.rankKey);
                continue;
            }
            long code = static_cast<unsigned char>(p[1]);
            const bool addedZero = p[2] != '\0';
            // Through a signed 32-bit number, so that a negative rank comes back as it was stored:
            // four bytes of 255 give -1, not 4294967295.
            const long rank = static_cast<long>(static_cast<std::int32_t>(getInt(p + 3)));
            const size_t length = getInt(p + 7);
            escaped_.assign(p + kEscapeHeader, length);
            p += kEscapeHeader + length;
            const size_t real = length - (addedZero ? 1 : 0);
            // Each occurrence of the word held these bytes, hence the factor. One-byte symbols are
            // not counted here, as countTakenBytes() adds them.
            for (size_t i = 0; i < real; ++i) distribution_[static_cast<unsigned char>(escaped_[i])] += count;
            if (length > 0 && ISLETTER(code)) letterFlag_[static_cast<unsigned char>(escaped_[0])] = true;
            if (first && code == CODE_DRIGHT) code = CODE_DEFERRED;
            first = false;
            if (code == CODE_IGNORE) continue;
            const std::string& text = merged_ ? scanner_.mergedText(rank, escaped_) : escaped_;
            word_.put(text.data(), text.size());
            const std::string& rankKey = readers::rankKey(rankKeys_, rank, merged_);
            (code == CODE_ALPHA || code == CODE_UNIQUE ? primary_ : secondary_).put4(rankKey.data());
        }
        const size_t at = keys.size();
        // Key layout: primary rank keys, "0000", secondary rank keys, "0000", word. Two primary
        // symbols with the keys 0012 and 0034 and the word "ab" give 0012003400000000ab, 18 bytes,
        // and 2 is returned. Secondary ranks thus decide just between words whose primary ranks
        // agree.
        keys.resize(at + primary_.size() + secondary_.size() + word_.size() + 8);
        char* out = &keys[at];
        auto put = [&](const char* q, size_t k) {
            if (k > 0) std::memcpy(out, q, k);
            out += k;
        };
        put(primary_.data(), primary_.size());
        put("0000", 4);
        put(secondary_.data(), secondary_.size());
        put("0000", 4);
        put(word_.data(), word_.size());
        return word_.size();
    }

private:
    enum : unsigned char { kNone, kPrimary, kSecondary };
    struct Meaning {
        std::string text;
        char rankKey[4] = {'0', '0', '0', '0'};
        unsigned char role = kNone;
    };
    const Scanner& scanner_;
    bool merged_;
    const std::vector<std::string>& rankKeys_;
    std::array<long, 256>& distribution_;
    std::array<bool, 256>& letterFlag_;
    std::array<Meaning, 256> bytes_;
    Bytes primary_, secondary_, word_;
    std::string escaped_;
};

// The first 32 bytes of a key as two numbers, 4 bits a byte, that order keys as their bytes
// do: a digit (rank keys are digits) is its value + 1; the end, or a byte below '0', is 0 and a
// byte above '9' is 11, and those end the numbers (zeros follow). Equal numbers say nothing.
void digitPrefix(std::string_view key, std::uint64_t& high, std::uint64_t& low) {
    std::uint64_t v[2] = {0, 0};
    size_t i = 0;
    // Eight digits at a time while they are digits.
    for (; i + 8 <= key.size() && i < 32; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, key.data() + i, 8);
        // The first test asks for a high half of 3 in each byte, which ':' to '?' also have.
        // Adding 6 rules those out: '9' is 0x39 and becomes 0x3F, ':' is 0x3A and becomes 0x40. No
        // byte can carry into the next, as the first test has passed.
        if ((w & 0xF0F0F0F0F0F0F0F0ull) != 0x3030303030303030ull ||
            ((w + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) != 0x3030303030303030ull)
            break;
        // Each digit + 1 in its byte, the first byte highest; then the nibbles pressed together.
        std::uint64_t x = (w & 0x0F0F0F0F0F0F0F0Full) + 0x0101010101010101ull;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        x = __builtin_bswap64(x);
#endif
        // Each step halves the gaps between the digits: "01234567" ends as 0x12345678. That goes
        // to the upper half of its number for i = 0 and 16, and to the lower half for i = 8 and
        // 24.
        x = (x | (x >> 4)) & 0x00FF00FF00FF00FFull;
        x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
        x = (x | (x >> 16)) & 0x00000000FFFFFFFFull;
        v[i / 16] |= x << (i % 16 == 0 ? 32 : 0);
    }
    for (; i < 32; ++i) {
        unsigned nibble = 0;
        bool last = true;
        if (i < key.size()) {
            const auto c = static_cast<unsigned char>(key[i]);
            if (c >= '0' && c <= '9') {
                nibble = c - '0' + 1u;
                last = false;
            } else if (c > '9') {
                nibble = 11;
            }
        }
        v[i / 16] |= static_cast<std::uint64_t>(nibble) << (60 - 4 * (i % 16));
        // Different bytes may share the value 11 or 0, so what follows them must not decide. "a5"
        // sorts before "b4", yet both start with 11, and going on would compare 6 with 5 and turn
        // them round.
        if (last) break;
    }
    high = v[0];
    low = v[1];
}

}  // namespace

void spellVocabulary(const Scanner& scanner, SpellingTable& table, bool merged, std::array<long, 256>& distribution,
                     std::array<bool, 256>& letterFlag, std::vector<std::string>& words, std::vector<long>& counts,
                     long& wordcount, long& maxwordwidth) {
    // Keys are spelled out again where they are needed rather than kept: half a million keys
    // would be some 30 MB.
    struct Entry {
        std::uint64_t high, low;  // digitPrefix of the key
        SpellingTable::Spelled spelling;
    };
    Speller speller(scanner, merged, distribution, letterFlag);
    // Must come before size() and forEach(), or spellings still waiting in the batches would be
    // missed.
    table.flush();
    std::vector<Entry> entries;
    entries.reserve(table.size());
    std::string key, other;
    wordcount = 0;
    maxwordwidth = 0;
    table.forEach([&](SpellingTable::Spelled s) {
        key.clear();
        const size_t word = speller.spell(s.data(), s.size(), s.count(), key);
        if (static_cast<long>(word) > maxwordwidth) maxwordwidth = static_cast<long>(word);
        // A spelling of ignored symbols alone makes no word. Its escaped bytes have been counted
        // by then.
        if (word == 0) return;
        wordcount += s.count();
        Entry e{0, 0, s};
        digitPrefix(key, e.high, e.low);
        entries.push_back(e);
    });
    // Spelled out again, the bytes count no more.
    auto keyOf = [&](const Entry& e, std::string& into) {
        into.clear();
        return speller.spell(e.spelling.data(), e.spelling.size(), 0, into);
    };
    // Most pairs are meant to be settled by the two numbers; just a tie spells out both keys. The
    // comparison writes into the shared key and other, so it must not run in parallel.
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        keyOf(a, key);
        keyOf(b, other);
        return key < other;
    });
    // Spellings of one key make one word (the key ends with it).
    words.reserve(words.size() + entries.size());
    counts.reserve(counts.size() + entries.size());
    for (size_t i = 0; i < entries.size();) {
        const Entry& e = entries[i];
        const size_t word = keyOf(e, key);
        long total = e.spelling.count();
        size_t j = i + 1;
        // Equal keys are neighbours after the sort. Unequal numbers prove a different key without
        // spelling it out. Two spellings counted 5 and 2 with one key become a single word counted
        // 7.
        for (; j < entries.size() && entries[j].high == e.high && entries[j].low == e.low; ++j) {
            keyOf(entries[j], other);
            if (other != key) break;
            total += entries[j].spelling.count();
        }
        // The word is the last part of the key. words and counts are appended to together, so that
        // an index means the same word in both.
        words.emplace_back(key.data() + key.size() - word, word);
        counts.push_back(total);
        i = j;
    }
    // Comes last, since the loop above still reads spellings and counts through the values
    // forEach() gave out.
    table.release();
}
