// The vocabulary pass by spelling. A word is counted by its spelling, the symbols the scanner
// read for it, and its sort key is built only once per spelling, when the pass is over: a text
// of millions of words holds some thousands of spellings. A spelling determines the word, its
// sort key and what its symbols add to the byte statistics, so counting spellings and adding
// their counts up by sort key at the end gives the vocabulary of the word-by-word pass exactly,
// even where several spellings make one word (capitals merged, variants sharing ranks).
//
// A spelling is a string: each symbol the word reader took into the word (letters, deferred,
// ignored and unique symbols) in reading order. A one-byte symbol that is what the machine's
// one-character tables make of its byte is a byte of the spelling, never 0 (byte 0 is always the
// zero junk symbol): the symbol's own byte, or with capitals merged the first byte that makes
// the same word and key (so "The" and "the" share a spelling); the reader counts such a
// symbol's byte as it reads it. Any other symbol is a 0 followed by its class, whether it ends
// at the 0 the machine adds to a text, its rank and its text; its bytes are counted when the
// spelling is spelt out.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/scanner/readers.h"

// Spellings with their counts: count() them, then hand them over with forEach(), then
// release(). A spelling of one to eight bytes (most are) is kept whole in its slot, so that
// counting it again reads one place in memory; a longer one in an entry of its own, which its
// slot points to.
class SpellingTable {
    // A spelling of 1 to 8 bytes: its bytes as a word, and its length and count (meta 0: the
    // slot is empty).
    struct ShortSlot {
        std::uint64_t word = 0;
        std::uint64_t meta = 0;
    };
    static constexpr std::uint64_t kLengthMask = 15;
    static constexpr unsigned kCountShift = 4;

public:
    // Counts one more occurrence of the spelling. Reads whole words: up to 7 bytes past the
    // spelling's end must be readable. In a table too large for the caches spellings are
    // counted a batch at a time, so that the table's memory is fetched before it is used: the
    // counts are complete after flush().
    void count(std::string_view spelling) {
        const size_t n = spelling.size();
        if (n - 1 < 8 && short_.size() - 1 < kShortBatchFrom - 1) {
            const std::uint64_t w = lastWordAt(spelling.data(), n);
            countShort(w, n, hashOfWord(n, w));
            return;
        }
        countElsewhere(spelling);
    }
    void flush();
    // A spelling of the table and its count, valid until the table is released.
    class Spelled {
    public:
        const char* data() const {
            return isShort() ? reinterpret_cast<const char*>(&shortSlot()->word)
                             : reinterpret_cast<const char*>(entry() + kHeaderWords);
        }
        size_t size() const {
            return isShort() ? static_cast<size_t>(shortSlot()->meta & kLengthMask) : static_cast<size_t>(entry()[1]);
        }
        long count() const {
            return static_cast<long>(isShort() ? shortSlot()->meta >> kCountShift : entry()[0]);
        }

    private:
        friend class SpellingTable;
        // Either kind of place, told apart by the lowest bit (both are 8-byte aligned).
        explicit Spelled(const void* place, bool isShort)
            : place_(reinterpret_cast<std::uintptr_t>(place) | (isShort ? 1u : 0u)) {}
        bool isShort() const { return (place_ & 1u) != 0; }
        const ShortSlot* shortSlot() const { return reinterpret_cast<const ShortSlot*>(place_ & ~std::uintptr_t{1}); }
        const std::uint64_t* entry() const { return reinterpret_cast<const std::uint64_t*>(place_); }
        std::uintptr_t place_;
    };
    // Calls f(Spelled) for every spelling. Count no more spellings after it.
    template <class F>
    void forEach(F f) {
        flush();
        std::vector<Slot>().swap(slots_);
        for (const ShortSlot& s : short_)
            if (s.meta != 0) f(Spelled(&s, true));
        for (const Chunk& c : chunks_) {
            for (size_t at = 0; at < c.used;) {
                const std::uint64_t* const e = &c.words[at];
                f(Spelled(e, false));
                at += kHeaderWords + (static_cast<size_t>(e[1]) + 7) / 8;
            }
        }
    }
    // Spellings counted so far (after flush(): all).
    size_t size() const { return shortCount_ + entries_; }
    // Forgets every spelling and gives back the memory.
    void release();

    // The bytes of a spelling as whole words, the last one padded with zeros as the entries
    // are. They read whole words: up to 7 bytes past the spelling's end must be readable.
    static std::uint64_t wordAt(const char* p) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    static std::uint64_t lastWordAt(const char* p, size_t bytes) {
        const std::uint64_t v = wordAt(p);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        return v & ~((~0ull >> 1) >> (8 * bytes - 1));
#else
        return v & (~0ull >> (64 - 8 * bytes));
#endif
    }
    // A word at a time, each multiplied in; the last multiplication leaves the top bits, which
    // choose the slot, mixed from every bit. Short: most spellings are one word.
    static std::uint64_t hash(const char* p, size_t n) {
        std::uint64_t h = kSeed * n;
        for (; n > 8; p += 8, n -= 8) {
            h = (h ^ wordAt(p)) * kMul;
            h ^= h >> 32;
        }
        return n > 0 ? (h ^ lastWordAt(p, n)) * kMul : h;
    }
    // The same for a spelling of 1 to 8 bytes, given as its (last) word.
    static std::uint64_t hashOfWord(size_t n, std::uint64_t word) { return (kSeed * n ^ word) * kMul; }

private:
    static constexpr std::uint64_t kSeed = 0x9E3779B97F4A7C15ull;
    static constexpr std::uint64_t kMul = 0xff51afd7ed558ccdull;

    void countShort(std::uint64_t w, size_t n, std::uint64_t h) {
        const size_t mask = short_.size() - 1;
        for (size_t i = static_cast<size_t>(h >> shortShift_);; i = (i + 1) & mask) {
            ShortSlot& s = short_[i];
            if (s.meta == 0) {
                s.word = w;
                s.meta = n | (std::uint64_t{1} << kCountShift);
                if (2 * ++shortCount_ > short_.size()) growShort();
                return;
            }
            if (s.word == w && (s.meta & kLengthMask) == n) {
                s.meta += std::uint64_t{1} << kCountShift;
                return;
            }
        }
    }
    void growShort();
    std::vector<ShortSlot> short_;
    size_t shortCount_ = 0;
    unsigned shortShift_ = 63;  // 64 - log2 of the number of short slots (set by growShort)

    // A longer spelling: a slot holds the low half of its hash and where its entry starts; an
    // entry is the count, the length and the bytes, padded to whole words. Entries lie in
    // chunks that never move: `at` is a chunk's number, then the entry's word within it (an
    // entry longer than a chunk gets one of its own).
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t at = kEmpty;
    };
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr size_t kHeaderWords = 2;
    // The slot a hash starts at: its top bits.
    size_t slotOf(std::uint64_t h) const { return static_cast<size_t>(h >> shift_); }
    unsigned shift_ = 63;  // 64 - log2 of the number of slots (set by grow)
    void countElsewhere(std::string_view spelling);
    void countNow(std::string_view spelling, std::uint64_t hash);
    void add(std::string_view spelling, Slot& slot, std::uint32_t tag);
    void grow();

    struct Pending {
        std::uint64_t hash;
        std::uint64_t word;  // a short spelling
        size_t at, length;   // a longer one, in the batch's bytes
    };
    static constexpr size_t kBatch = 16;
    struct Batch {
        Pending pending[kBatch];
        size_t count = 0;
        std::vector<char> bytes;
        size_t used = 0;
    };
    void countBatch(Batch& b);
    // Tables of this many slots (1 MiB of them) are left to main memory.
    static constexpr size_t kShortBatchFrom = size_t{1} << 16;
    static constexpr size_t kBatchFrom = size_t{1} << 17;
    Batch batches_[2];
    int filling_ = 0;

    static constexpr unsigned kChunkShift = 15;  // 32,768 words, 256 KiB
    static constexpr size_t kChunkWords = size_t{1} << kChunkShift;
    struct Chunk {
        std::unique_ptr<std::uint64_t[]> words;
        size_t used = 0;
    };
    std::uint64_t* entry(std::uint32_t at) const {
        return &chunks_[at >> kChunkShift].words[at & (kChunkWords - 1)];
    }
    std::vector<Chunk> chunks_;
    size_t room_ = 0;  // words left in the last chunk
    std::vector<Slot> slots_;
    size_t entries_ = 0;
};

// The word reader of the vocabulary pass: the counting twin of WordReader (lines of the
// text, reference letters, bytes and letters of the symbols returned, the end-of-line
// marker accepted after an end hyphen), counting each word's spelling instead of making its
// text and key. Words of one-byte letters between one-byte breaks, as the tables answer them,
// are read straight from the machine's line. The bytes of the symbols passed over are counted
// as they go, those of one-byte symbols taken into words by byte (countTakenBytes), and those
// of escaped symbols when the spellings are spelled out.
class SpellingReader {
public:
    // `scanner` has its program loaded; the tables are read from the machine.
    SpellingReader(Scanner& scanner, std::array<long, 256>& distribution, std::array<bool, 256>& letterFlag,
                   std::array<int, 256>& refsused, bool merged);

    // After the file is opened and the look-ahead reset, before its first line is read.
    void beginFile();
    // Makes up to `calls` calls of the word reader, fewer when the text ends (code the class of
    // the end), and counts the spelling of every word read in table(). Returns the calls made.
    long readWords(long calls, long& code);
    SpellingTable& table() { return table_; }
    // Lines of the text read: the caller tells of each file's first line, which it reads.
    long lines() const { return lines_; }
    void lineRead() { ++lines_; }
    // Adds the bytes of the one-byte symbols taken into words to the byte statistics: call once,
    // after the last file.
    void countTakenBytes();

private:
    struct Counting {
        static constexpr bool referenceEndAsBlank = true;
        static constexpr bool eolMarkerAfterHyphen = true;
        std::array<int, 256>& refsused;
        bool addedZero = false;
        void referenceLetter(unsigned char letter) { refsused[letter] = 1; }
        void symbolReturned(const std::string&, long, bool zero) { addedZero = zero; }
        void lineRead() {}
        void wordRead(const std::string&) {}
    };
    enum : unsigned char { kSlow, kRun, kSkip };

    // One call of the word reader, as WordReader::read: code becomes CODE_ALPHA for a word (its
    // spelling then non-empty; the word may still be empty, all of ignored symbols), the class
    // of the end once the text is used up, or stays as it was for the empty word met at the end
    // of the text.
    void read(long& code);
    // From the deferred look-ahead, reads words that are a run of kRun bytes after kSkip bytes,
    // ended by a kSkip byte or the end of the line, as read() would (reading the next line
    // where it would), while they come and up to `calls` of them; counts them and returns how
    // many. Leaves whatever else for read().
    long readPlainWords(long calls, long& code);
    std::string_view spelling() const { return std::string_view(spelling_.data(), length_); }
    // The look-ahead symbol: counted (settle) when it is passed over, or taken into the word.
    void settle();
    void fetch();
    void next() {
        settle();
        fetch();
    }
    void take();
    // The byte at the read position when the tables answer it alone, else -1.
    int byteAhead() const {
        if (k_.eof1 || k_.position >= k_.lineEnd) return -1;
        const auto v = static_cast<unsigned>(k_.memory[static_cast<size_t>(k_.position)]);
        return v <= 255 ? static_cast<int>(v) : -1;
    }
    bool ahead(unsigned char kind) const {
        const int b = byteAhead();
        return b >= 0 && kind_[static_cast<size_t>(b)] == kind;
    }
    // Takes the bytes of kRun symbols at the read position into the spelling.
    void run();
    // Passes over (counts) the bytes of kSkip symbols at the read position.
    void skipBreaks();
    // The seek's step past the breaks at the read position (the look-ahead before them already
    // counted): true when a run of kRun bytes comes next, else the next symbol is fetched.
    bool passBreaks() {
        skipBreaks();
        if (ahead(kRun)) return true;
        fetch();
        return false;
    }
    // Room in the spelling for n more bytes, and 8 beyond them (see SpellingTable::count).
    void room(size_t n) {
        if (length_ + n + 8 > spelling_.size()) spelling_.resize(2 * (length_ + n + 8));
    }

    Scanner& s_;
    KPM& k_;
    std::array<long, 256>& distribution_;
    std::array<bool, 256>& letterFlag_;
    bool merged_;
    Counting counting_;
    bool pending_ = false;
    // The look-ahead is still unread at the read position, where it is a word break or a
    // line's (or the text's) first symbol: the next call takes the symbols there as the seek
    // of a word does.
    bool deferred_ = false;
    long lines_ = 0;
    std::vector<char> spelling_ = std::vector<char>(256);
    size_t length_ = 0;
    SpellingTable table_;
    // Indexed by a line's characters (0 .. kNoSymbolChar) masked to 9 bits, so that no
    // character is looked up out of bounds; those above 255 are kSlow.
    static constexpr unsigned kCharMask = 511;
    std::array<unsigned char, kCharMask + 1> kind_{};
    std::array<unsigned char, 256> spelt_{};     // the spelling byte of each byte
    std::array<unsigned char, kCharMask + 1> runSpelt_{};  // the same for kRun bytes, else 0
    std::array<long, 256> taken_{};            // one-byte symbols taken, by byte
    std::array<long, 256> plainClass_{};
    std::array<long, 256> plainRank_{};
};

// The vocabulary of the counted spellings: each spelled out into its word and sort key (as
// WordReader builds them), the words appended in sort-key order with their counts, spellings of
// one key added up. Words empty (all of ignored symbols) are left out. Adds the bytes of the
// escaped symbols to the byte statistics; releases the table.
void spellVocabulary(const Scanner& scanner, SpellingTable& table, bool merged, std::array<long, 256>& distribution,
                     std::array<bool, 256>& letterFlag, std::vector<std::string>& words, std::vector<long>& counts,
                     long& wordcount, long& maxwordwidth);
