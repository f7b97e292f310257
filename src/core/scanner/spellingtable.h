// Counted spellings of the vocabulary pass (see spellings.h): an open-addressing table of byte
// strings and their counts, built for millions of counts of some hundred thousand spellings.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

class YieldClock;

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
    // Growing a table of a million slots takes tens of milliseconds: each slot moved counts on
    // the clock.
    explicit SpellingTable(YieldClock& clock) : clock_(clock) {}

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
    YieldClock& clock_;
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
