#include "core/scanner/kpm.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/base/codepage.h"
#include "core/base/fileio.h"
#include "core/base/host.h"
#include "core/base/paths.h"
#include "core/base/steparrays.h"
#include "core/scanner/textencoding.h"

namespace {

constexpr size_t kInitialWords = 50081;
constexpr size_t kStackLimitWords = 300000;  // a generated program needs three frames

// Decoding of a word: value rounded toward zero, kind the matching remainder.
inline int wordValue(int w) { return w / 4; }
inline int wordKind(int w) { return w % 4; }

}  // namespace

KPM::KPM() : memory(kInitialWords, 0), buffer_(1 << 18) {}

KPM::~KPM() {
    // Nobody is left to tell about a file still open.
    host = nullptr;
    KPMclose();
}

void KPM::message(const std::string& text) {
    if (host) host->message(text);
}

void KPM::fileNote(unsigned kinds, const std::string& text) {
    if (host) host->fileNote(kinds, text);
}

void KPM::ensureMemory(size_t words) {
    if (memory.size() < words) memory.resize(std::max(words, memory.size() * 2), 0);
}

// ---- loading ----

namespace {

// Walks a program text the way the loader reads it, handing each stored word to `store`.
template <class Store>
void walkProgram(const std::string& prog, Store store) {
    size_t i = 0;
    const size_t n = prog.size();
    auto at = [&](size_t k) -> int { return k < n ? static_cast<unsigned char>(prog[k]) : 0; };
    for (;;) {
        // Step 1: skip to just past the next ':'.
        while (i < n && prog[i] != ':') ++i;
        if (i >= n) return;
        ++i;
        if (at(i) == ':') return;
        // Step 2: the fields of the line.
        int c = at(i);
        if (i < n) ++i;
        for (;;) {
            if (c == 0) return;
            if (c == ' ') {
                c = at(i);
                if (i >= n) return;
                ++i;
                continue;
            }
            int word;
            if (c == 'L' || c == 'S') {
                long v = 0;
                while (at(i) >= '0' && at(i) <= '9') v = (v * 10 + (at(i++) - '0')) % 100000000;
                word = static_cast<int>(v * 4 + (c == 'L' ? 2 : 1));
            } else if (c >= '0' && c <= '9') {
                long v = c - '0';
                while (at(i) >= '0' && at(i) <= '9') v = (v * 10 + (at(i++) - '0')) % 10000000;
                word = static_cast<int>((3 * v + 7) * 4);
            } else if (c == 'C' || c == 'N') {
                int x = at(i);
                if (i < n) ++i;
                word = x * 4 + (c == 'C' ? 2 : 3);
            } else if (c == 'T') {
                word = 0;
            } else if (c == 'F') {
                word = -1;
            } else {
                break;  // starts no token: back to step 1
            }
            if (!store(word)) return;
            c = at(i);
            if (i >= n) c = 0;
            else ++i;
        }
    }
}

}  // namespace

long KPM::programWords(const std::string& program) {
    long count = 0;
    walkProgram(program, [&](int) {
        ++count;
        return true;
    });
    return count;
}

bool KPM::KPMload(const std::string& program) {
    eof1 = false;
    addedZero_ = false;
    long words = programWords(program);
    if (10 + words - 1 > kProgramLimit) {
        programEnd = lineEnd = position = 10;
        endLine();
        fastReady_ = false;
        message("Alphabet is too large");
        return false;
    }
    size_t index = 10;
    ensureMemory(10 + words + kLineCap + 8);
    walkProgram(program, [&](int w) {
        memory[index++] = w;
        return true;
    });
    programEnd = lineEnd = position = static_cast<int>(index);
    endLine();
    analyseProgram();
    return true;
}

// For every byte c, follows the run from the choice that node 5 calls as far as its course is
// settled by c alone: tests of the first character, calls, returns, and primitives without
// effect. Up to the first step that consumes c, sets the symbol's class or rank, or leaves
// the choice, nothing observable happens, so a run whose first character is c may begin at
// the last node reached in the choice's own frame.
void KPM::analyseProgram() {
    const int* mem = memory.data();
    const int end = programEnd;
    if (fastReady_ && static_cast<int>(analysed_.size()) == end - 10 &&
        std::equal(analysed_.begin(), analysed_.end(), mem + 10))
        return;
    fastReady_ = false;
    closingS6_ = -1;
    analysed_.assign(mem + 10, mem + end);
    auto valid = [&](int pc) { return pc >= 10 && pc + 2 < end; };
    if (!valid(22) || wordKind(mem[22]) != 0 || mem[22] <= 0) return;
    choiceStart_ = wordValue(mem[22]);
    if (!valid(choiceStart_)) return;

    std::vector<int> stack;
    for (int c = 0; c < 256; ++c) {
        int pc = choiceStart_;
        int lastOwn = pc;
        stack.clear();
        for (long steps = 0; steps < 1000000; ++steps) {
            const int w = mem[pc];
            const int kind = wordKind(w);
            const int value = wordValue(w);
            if (kind == 0 && w > 0) {
                stack.push_back(pc);
                pc = value;
                if (!valid(pc)) break;
                continue;
            }
            bool flag;
            if (kind == 2) {
                if (c == value) break;  // consumes
                flag = false;
            } else if (kind == 3) {
                if (c != value) break;
                flag = false;
            } else if (kind == 1) {
                if (value == 1 || value == 6 || value == 7 || value == 12 || value == 14) break;
                flag = value == 8 ? c == 0 : true;
            } else {
                flag = false;
            }
            int next = flag ? mem[pc + 1] : mem[pc + 2];
            bool leaves = false;
            while (next <= 0) {
                if (stack.empty()) {
                    leaves = true;
                    break;
                }
                const int caller = stack.back();
                stack.pop_back();
                next = next == 0 ? mem[caller + 1] : mem[caller + 2];
            }
            if (leaves) break;
            pc = wordValue(next);
            if (!valid(pc)) break;
            if (stack.empty()) lastOwn = pc;
        }
        entryFor_[static_cast<size_t>(c)] = lastOwn;
    }

    // The usual header and closing pair: node 5 calls the choice and goes on to 6 (S11 T) or 7
    // (S14 T); the last alternative is S6 T, then S3 F F. A byte that reaches it makes a
    // one-character symbol straight from the tables.
    auto word = [&](int pc, int k) { return mem[pc + k]; };
    const bool header = word(22, 1) == (3 * 6 + 7) * 4 && word(22, 2) == (3 * 7 + 7) * 4 &&
                        word(25, 0) == 11 * 4 + 1 && word(25, 1) == 0 && word(28, 0) == 14 * 4 + 1 &&
                        word(28, 1) == 0;
    for (int c = 0; header && c < 256 && closingS6_ < 0; ++c) {
        const int s6 = entryFor_[static_cast<size_t>(c)];
        if (word(s6, 0) != 6 * 4 + 1 || word(s6, 1) != 0 || word(s6, 2) <= 0) continue;
        const int s3 = wordValue(word(s6, 2));
        if (valid(s3) && word(s3, 0) == 3 * 4 + 1 && word(s3, 1) == -1 && word(s3, 2) == -1) closingS6_ = s6;
    }
    fastReady_ = true;
}

// ---- files ----

int KPM::KPMopen(const std::string& path, YieldClock& clock) {
    KPMclose();
    utf8 = false;
    path_ = path;
    // Opened once, as a regular file only: a folder would read as an empty text, and a pipe or
    // a device might never end (or never begin: opening a pipe waits for its writer).
    std::string why;
    uint64_t size = 0;
    TextEncodingGuess guess;
    const int fd = openRegularFile(path, why, &size);
    if (fd >= 0 && !DetectTextEncoding(fd, guess, textCodePage, clock)) why = systemReason(errno);
    else if (fd >= 0 && !(fpfile_ = ::fdopen(fd, "rb"))) why = systemReason(errno);
    lineLength = 0;
    keeping = true;
    addedZero_ = false;
    if (!fpfile_) {
        if (fd >= 0) ::close(fd);
        unicode = -1;
        fileNote(Host::kCannotOpen, cannotOpenFile(path, why));
        eof1 = true;
        return 1;
    }
    unicode = guess.encoding == TextEncoding::Utf16LE ? 1 : guess.encoding == TextEncoding::Utf16BE ? 2 : 0;
    utf8 = guess.encoding == TextEncoding::Utf8;
    fileLength_ = static_cast<long long>(size);
    bufPos_ = bufLen_ = 0;
    nextLF_ = nextCR_ = kNotSought;
    pushCount_ = 0;
    pendingChar_ = -1;
    streamEnded_ = false;
    fileOffset_ = 0;
    malformed_ = 0;
    firstMalformed_ = -1;
    fileLines_ = 0;
    cutLines_ = 0;
    firstCutLine_ = 0;
    const CodePage& cp = codePage(textCodePage);
    for (int c = 0; c < 128; ++c) {
        unsigned char b;
        asciiByte_[c] = cp.fromUnicode(static_cast<char32_t>(c), b) ? b : kNoSymbolChar;
    }
    for (size_t k = 0; k < guess.markBytes; ++k) readByte();
    eof1 = false;
    // Told with the file's other notes, when it has been read.
    readAs8BitLine_ = guess.readAs8BitDespiteUtf8() ? guess.firstMalformedLine : 0;
    return 0;
}


void KPM::reportFileNotes() {
    std::string text;
    unsigned kinds = 0;
    if (readAs8BitLine_ > 0) {
        // Without a mark the reader chose 8 bits: a UTF-8 text damaged past its share of stray
        // bytes would otherwise give wrong counts without a word.
        const int page = textCodePage >= 0 && textCodePage < kCodePageCount ? textCodePage : kDefaultCodePage;
        kinds |= Host::kReadAs8Bit;
        text = path_ + " is read as 8-bit text in " + encodingDescription[static_cast<size_t>(page)] +
               ": it holds UTF-8 characters, but also bytes that are not UTF-8 (the first on line " +
               std::to_string(readAs8BitLine_) + ")";
    }
    if (malformed_ > 0) {
        // Says the file was read as UTF-8: without a mark that was the reader's own choice.
        kinds |= Host::kUnexpectedBytes;
        if (!text.empty()) text += "\n";
        text += "unexpected byte " + std::to_string(firstMalformed_) + " in " + path_ + " (" +
               std::to_string(malformed_) + " malformed UTF-8 sequence" + (malformed_ > 1 ? "s" : "") +
               " in the file)";
    }
    if (cutLines_ > 0) {
        // The counts and concordances of such a file stop at the cap: say so rather than let
        // them pass for the whole text.
        kinds |= Host::kLinesCut;
        if (!text.empty()) text += "\n";
        text += "Line " + std::to_string(firstCutLine_) + " of " + path_ + " is longer than " +
                std::to_string(kLineCap) + " characters: only its first " + std::to_string(kLineCap) +
                " are read";
        if (cutLines_ > 1) text += " (" + std::to_string(cutLines_) + " such lines in the file)";
    }
    if (kinds != 0) fileNote(kinds, text);
    readAs8BitLine_ = 0;
    malformed_ = 0;
    firstMalformed_ = -1;
    cutLines_ = 0;
    firstCutLine_ = 0;
}

void KPM::KPMclose() {
    reportFileNotes();
    if (fpfile_) std::fclose(fpfile_);
    fpfile_ = nullptr;
    fileLength_ = 0;
}

int KPM::readByte() {
    if (pushCount_ > 0) return pushback_[--pushCount_];
    if (bufPos_ >= bufLen_) {
        if (!fpfile_) return EOF;
        bufLen_ = std::fread(buffer_.data(), 1, buffer_.size(), fpfile_);
        bufPos_ = 0;
        nextLF_ = nextCR_ = kNotSought;
        if (bufLen_ == 0) return EOF;
    }
    ++fileOffset_;
    return buffer_[bufPos_++];
}

void KPM::unreadByte(int b) {
    if (b != EOF && pushCount_ < 4) pushback_[pushCount_++] = b;
}

int KPM::mapCodePoint(unsigned long cp) const {
    if (cp < 128) return asciiByte_[cp];
    unsigned char b;
    if (cp <= 0x10FFFF && codePage(textCodePage).fromUnicode(static_cast<char32_t>(cp), b)) return b;
    return kNoSymbolChar;
}

// One character of the file, decoded; `hitEnd` is set when the read ran into the end.
int KPM::readChar(bool& hitEnd) {
    hitEnd = false;
    if (pendingChar_ >= 0) {
        int c = pendingChar_;
        pendingChar_ = -1;
        return c;
    }
    if (unicode == 1 || unicode == 2) {
        int a = readByte();
        if (a == EOF) { hitEnd = true; return 0; }
        int b = readByte();
        if (b == EOF) { hitEnd = true; return 0; }
        unsigned long unit = unicode == 1 ? (a | (b << 8)) : ((a << 8) | b);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            int c = readByte();
            int d = c == EOF ? EOF : readByte();
            if (c == EOF || d == EOF) { hitEnd = true; return kNoSymbolChar; }
            unsigned long low = unicode == 1 ? (c | (d << 8)) : ((c << 8) | d);
            if (low >= 0xDC00 && low <= 0xDFFF)
                return mapCodePoint(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            // An unpaired high surrogate: give back the unit that followed it.
            unreadByte(d);
            unreadByte(c);
            return kNoSymbolChar;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) return kNoSymbolChar;
        return mapCodePoint(unit);
    }
    int c = readByte();
    if (c == EOF) { hitEnd = true; return 0; }
    if (!utf8 || c < 0x80) return utf8 ? asciiByte_[c] : c;
    int extra;
    unsigned long v;
    if ((c & 0xE0) == 0xC0) { extra = 1; v = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; v = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; v = c & 0x07; }
    else if ((c & 0xFC) == 0xF8) { extra = 4; v = c & 0x03; }
    else if ((c & 0xFE) == 0xFC) { extra = 5; v = c & 0x01; }
    else {
        // A continuation byte (or FE, FF) where a character should start: taken as itself.
        if (malformed_++ == 0) firstMalformed_ = c;
        return c;
    }
    for (int k = 0; k < extra; ++k) {
        int d = readByte();
        if (d == EOF || (d & 0xC0) != 0x80) {
            // Cut short: the byte that is no continuation starts the next character.
            unreadByte(d);
            if (malformed_++ == 0) firstMalformed_ = c;
            return kNoSymbolChar;
        }
        v = (v << 6) | (d & 0x3F);
    }
    return mapCodePoint(v);
}

size_t KPM::nextInBuffer(size_t& cached, int byte) {
    if (cached == kNotSought || cached < bufPos_) {
        const void* at = std::memchr(buffer_.data() + bufPos_, byte, bufLen_ - bufPos_);
        cached = at ? static_cast<size_t>(static_cast<const unsigned char*>(at) - buffer_.data()) : bufLen_;
    }
    return cached;
}

// The run of plain bytes up to the next line end (in UTF-8, or the next byte above 127) or the
// end of the buffer, taken without the character-by-character reading of KPMlinein.
void KPM::takePlainRun() {
    const unsigned char* const b = buffer_.data();
    const size_t from = bufPos_;
    size_t stop = from;
    if (utf8) {
        while (stop < bufLen_ && b[stop] != 10 && b[stop] != 13 && b[stop] < 0x80) ++stop;
    } else {
        stop = std::min(nextInBuffer(nextLF_, 10), nextInBuffer(nextCR_, 13));
    }
    const size_t count = stop - from;
    size_t kept = 0;
    if (keeping && lineLength < kLineCap) kept = std::min(count, static_cast<size_t>(kLineCap - lineLength));
    int* const out = memory.data() + lineEnd;
    if (utf8) {
        for (size_t k = 0; k < kept; ++k) out[k] = asciiByte_[b[from + k]];
    } else {
        const unsigned char* const in = b + from;
        size_t k = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; k + 16 <= kept; k += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
            const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
            __m128i* const to = reinterpret_cast<__m128i*>(out + k);
            _mm_storeu_si128(to, _mm_unpacklo_epi16(low, zero));
            _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(low, zero));
            _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(high, zero));
            _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(high, zero));
        }
#endif
        for (; k + 8 <= kept; k += 8) {
            out[k] = in[k], out[k + 1] = in[k + 1], out[k + 2] = in[k + 2], out[k + 3] = in[k + 3];
            out[k + 4] = in[k + 4], out[k + 5] = in[k + 5], out[k + 6] = in[k + 6], out[k + 7] = in[k + 7];
        }
        for (; k < kept; ++k) out[k] = in[k];
    }
    lineEnd += static_cast<int>(kept);
    lineLength += static_cast<int>(count);
    if (kept < count) keeping = false;
    fileOffset_ += static_cast<long long>(count);
    bufPos_ = stop;
}

int KPM::KPMlinein() {
    lineLength = 0;
    keeping = true;
    addedZero_ = false;
    if (eof1) return 1;
    if (streamEnded_ || !fpfile_) {
        reportFileNotes();
        eof1 = true;
        return 1;
    }
    lineEnd = programEnd;
    ensureMemory(static_cast<size_t>(programEnd) + kLineCap + 8);
    ++fileLines_;
    for (;;) {
        if (unicode == 0 && pushCount_ == 0 && pendingChar_ < 0) takePlainRun();
        bool hitEnd = false;
        int ch = readChar(hitEnd);
        if (hitEnd) {
            // The end of the file: the line ends with a character 0, kept like any other
            // character only within the cap.
            streamEnded_ = true;
            memory[lineEnd] = 0;
            memory[lineEnd + 1] = 0;
            ++lineLength;
            if (keeping && lineLength <= kLineCap) {
                ++lineEnd;
                addedZero_ = true;
            }
            break;
        }
        ++lineLength;
        if (ch == 13) {
            bool end2 = false;
            int next = readChar(end2);
            if (end2) streamEnded_ = true;
            else if (next != 10) {
                pendingChar_ = next;  // it starts the next line
            }
            break;
        }
        if (ch == 10) break;
        if (keeping && lineLength <= kLineCap) {
            memory[lineEnd++] = ch;
        } else {
            keeping = false;
        }
    }
    if (!keeping && cutLines_++ == 0) firstCutLine_ = fileLines_;
    endLine();
    eof1 = false;
    position = programEnd;
    return 0;
}

void KPM::KPMstringin(const std::string& text) {
    lineEnd = programEnd;
    ensureMemory(static_cast<size_t>(programEnd) + text.size() + 8);
    for (unsigned char c : text) memory[lineEnd++] = c;
    endString();
}

void KPM::KPMstringin(const std::string& text, YieldClock& clock) {
    const size_t words = static_cast<size_t>(programEnd) + text.size() + 8;
    if (memory.size() < words) {
        // Fresh room costs a page fault a page: a megabyte's is a stretch of its own. Only the
        // program is kept; what stood after it is no longer the machine's.
        const size_t room = std::max(words, memory.size() * 2);
        memory.resize(static_cast<size_t>(programEnd));
        growInSteps(memory, room, 0, clock);
    }
    lineEnd = programEnd;
    constexpr size_t kPage = kPageOf<int>;
    for (size_t at = 0; at < text.size(); at += kPage) {
        const size_t end = std::min(text.size(), at + kPage);
        for (size_t i = at; i < end; ++i) memory[lineEnd++] = static_cast<unsigned char>(text[i]);
        clock.tick();
    }
    endString();
}

void KPM::endString() {
    memory[lineEnd++] = 0;
    endLine();
    addedZero_ = true;
    position = programEnd;
    eof1 = false;
}

int KPM::runSymbol(std::string& text, long* rank, long* code) {
    text.clear();
    *code = 0;
    *rank = 0;
    if (eof1) {
        *code = CODE_ACTUAL_EOF;
        return 0;
    }
    if (position >= lineEnd) {
        *code = CODE_ACTUAL_EOL;
        return 0;
    }
    return runMachine(text, rank, code);
}

// A primitive (kind 1) of the node at runPc, `cur` the character at the read position (0 at
// the line's end): sets runFlag, and the symbol's code and rank where it says so.
inline void KPM::primitive(int value, int cur, long* rank, long* code) {
    const int* const mem = memory.data();
    runFlag = true;
    switch (value) {
        case 1: {
            *code = classCodeOf(wordValue(mem[runPc + 2]));
            if (classHasNoRank(*code)) *rank = 0;
            break;
        }
        case 6: {
            if (position >= lineEnd || cur > 255) {
                *rank = 0;
                *code = CODE_BREAKWORD;
                runFlag = false;
                break;
            }
            singleSymbolOf(cur, *rank, *code);
            if (*rank != 0) ++position;
            else runFlag = false;
            break;
        }
        case 7:
            *rank = wordValue(mem[runPc + 2]);
            break;
        case 8:
            runFlag = cur == 0;
            break;
        case 12:
        case 14:
            if (position < lineEnd) ++position;
            break;
        default:
            break;
    }
}

// The field `next` of a node that returns (T or F) unwinds the frames it ends: false when the
// outermost one ended (the run is over), else `next` is the field the calling node goes on
// with.
inline bool KPM::returnFrom(int& next, int& top) {
    const int* const mem = memory.data();
    while (next <= 0) {
        const bool success = next == 0;
        top = runFrame;
        const int callerFrame = mem[runFrame];
        if (callerFrame == 0) return false;
        const int callerPc = mem[runFrame + 1];
        const int savedPos = mem[runFrame + 2];
        runFrame = callerFrame;
        if (!success) position = savedPos;
        next = success ? mem[callerPc + 1] : mem[callerPc + 2];
    }
    return true;
}

int KPM::runMachine(std::string& text, long* rank, long* code) {
    const int start = position;
    ensureMemory(static_cast<size_t>(lineEnd) + 64);
    endLine();  // the outermost frame's link
    int top = lineEnd + 1;
    runFrame = lineEnd;
    runPc = 22;  // node 5
    const int first = memory[position];
    if (fastPath && fastReady_ && first >= 0 && first <= 255) {
        // (A first byte that reaches the closing pair was taken by KPMsymbol.)
        const int entry = entryFor_[static_cast<size_t>(first)];
        if (entry != choiceStart_) {
            // Node 5's call, then straight on to the first alternative that may accept `first`.
            memory[top] = runFrame;
            memory[top + 1] = 22;
            memory[top + 2] = position;
            runFrame = top;
            top += 3;
            runPc = entry;
        }
    }
    bool overflow = false;
    long steps = 0;
    for (;;) {
        if (++steps > 50000000L) { overflow = true; break; }  // a program that loops in place
        // No program loaded, or a call or field naming a node outside the program: the run
        // ends here rather than read words that hold no node.
        if (runPc < 10 || runPc + 2 >= programEnd) break;
        int* mem = memory.data();
        const int w = mem[runPc];
        const int kind = wordKind(w);
        const int value = wordValue(w);
        if (kind == 0 && w > 0) {
            if (static_cast<size_t>(top) + 3 > memory.size()) {
                if (static_cast<size_t>(top - lineEnd) > kStackLimitWords) { overflow = true; break; }
                ensureMemory(static_cast<size_t>(top) + 3);
                mem = memory.data();
            }
            mem[top] = runFrame;
            mem[top + 1] = runPc;
            mem[top + 2] = position;
            runFrame = top;
            top += 3;
            runPc = value;
            continue;
        }
        const int cur = position < lineEnd ? mem[position] : 0;
        if (kind == 2) {
            runFlag = position < lineEnd && cur == value;
            if (runFlag) ++position;
        } else if (kind == 3) {
            runFlag = position < lineEnd && cur != value;
            if (runFlag) ++position;
        } else if (kind == 1) {
            primitive(value, cur, rank, code);
        } else {
            runFlag = false;  // a malformed instruction word
        }
        int next = runFlag ? mem[runPc + 1] : mem[runPc + 2];
        if (!returnFrom(next, top)) break;
        runPc = wordValue(next);
    }
    if (overflow) {
        position = start;
        *code = CODE_BREAKWORD;
        *rank = 0;
    }
    endLine();
    if (position <= start) {
        // Every run consumes at least one character, so no reader can loop in place.
        position = start + 1;
        *code = CODE_BREAKWORD;
        *rank = 0;
    }
    text.reserve(position - start);
    for (int k = start; k < position; ++k) {
        const int ch = memory[k];
        text.push_back(ch == kNoSymbolChar ? '?' : static_cast<char>(ch & 0xFF));
    }
    return 0;
}
