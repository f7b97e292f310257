#include "core/scanner/speller.h"

#include <algorithm>
#include <cstring>

#include "core/base/yieldclock.h"
#include "core/scanner/readers.h"
#include "core/scanner/spellings.h"

namespace {

// A growing buffer of bytes, appended to without a library call a piece.
class Bytes {
public:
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

// Bytes written into a string already sized for them.
struct RawKey {
    char* to;
    void append(const char* p, size_t n) {
        if (n > 0) std::memcpy(to, p, n);
        to += n;
    }
};

// Spells spellings out into sort keys (which end with the word), as WordReader builds them.
class Speller {
public:
    Speller(const Scanner& scanner, bool merged, std::array<long, 256>& distribution,
            std::array<bool, 256>& letterFlag)
        : scanner_(scanner), merged_(merged), rankKeys_(rankKeyTable()), distribution_(distribution),
          letterFlag_(letterFlag) {
        for (int b = 1; b < 256; ++b) {
            long rank = 0, code = 0;
            scanner.kpm.singleSymbolOf(b, rank, code);
            Meaning& m = bytes_[static_cast<size_t>(b)];
            const std::string own(1, static_cast<char>(b));
            m.text = merged ? scanner.mergedText(rank, own) : own;
            std::memcpy(m.rankKey, readers::rankKey(rankKeys_, rank, merged).data(), 4);
            m.role = code == CODE_IGNORE ? kNone : readers::primaryRankKey(code) ? kPrimary : kSecondary;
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
            p = spellEscaped(p, count, first);
            first = false;
        }
        const size_t at = keys.size();
        keys.resize(at + primary_.size() + secondary_.size() + word_.size() + 8);
        RawKey out{&keys[at]};
        out.append(primary_.data(), primary_.size());
        readers::appendSortKeyRest(out, std::string_view(secondary_.data(), secondary_.size()),
                                   std::string_view(word_.data(), word_.size()));
        return word_.size();
    }

private:
    // An escaped symbol of a spelling (at p), spelt out; returns where the next symbol begins.
    const char* spellEscaped(const char* p, long count, bool first) {
        const EscapedSymbol e = EscapedSymbol::read(p);
        long code = e.code;
        escaped_.assign(e.text, e.length);
        const size_t real = e.length - (e.addedZero ? 1 : 0);
        for (size_t i = 0; i < real; ++i) distribution_[static_cast<unsigned char>(escaped_[i])] += count;
        if (e.length > 0 && ISLETTER(code)) letterFlag_[static_cast<unsigned char>(escaped_[0])] = true;
        if (first) code = readers::asWordStart(code);
        if (code != CODE_IGNORE) {
            const std::string& text = merged_ ? scanner_.mergedText(e.rank, escaped_) : escaped_;
            word_.put(text.data(), text.size());
            const std::string& rankKey = readers::rankKey(rankKeys_, e.rank, merged_);
            (readers::primaryRankKey(code) ? primary_ : secondary_).put4(rankKey.data());
        }
        return p + e.size();
    }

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
        if ((w & 0xF0F0F0F0F0F0F0F0ull) != 0x3030303030303030ull ||
            ((w + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) != 0x3030303030303030ull)
            break;
        // Each digit + 1 in its byte, the first byte highest; then the nibbles pressed together.
        std::uint64_t x = (w & 0x0F0F0F0F0F0F0F0Full) + 0x0101010101010101ull;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        x = __builtin_bswap64(x);
#endif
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
        if (last) break;
    }
    high = v[0];
    low = v[1];
}

}  // namespace

SpelledVocabulary spellVocabulary(const Scanner& scanner, SpellingTable& table, bool merged,
                                  std::array<long, 256>& distribution, std::array<bool, 256>& letterFlag,
                                  YieldClock& clock) {
    // Half a million spellings take half a second to spell, sort and list.
    const auto tick = [&clock] { clock.tick(); };
    SpelledVocabulary v;
    std::vector<std::string>& words = v.words;
    std::vector<long>& counts = v.counts;
    // Keys are spelled out again where they are needed rather than kept: half a million keys
    // would be some 30 MB.
    struct Entry {
        std::uint64_t high, low;  // digitPrefix of the key
        SpellingTable::Spelled spelling;
    };
    Speller speller(scanner, merged, distribution, letterFlag);
    table.flush();
    std::vector<Entry> entries;
    entries.reserve(table.size());
    std::string key, other;
    table.forEach([&](SpellingTable::Spelled s) {
        tick();
        key.clear();
        const size_t word = speller.spell(s.data(), s.size(), s.count(), key);
        if (static_cast<long>(word) > v.maxwordwidth) v.maxwordwidth = static_cast<long>(word);
        if (word == 0) return;
        v.wordcount += s.count();
        Entry e{0, 0, s};
        digitPrefix(key, e.high, e.low);
        entries.push_back(e);
    });
    // Spelled out again, the bytes count no more.
    auto keyOf = [&](const Entry& e, std::string& into) {
        into.clear();
        return speller.spell(e.spelling.data(), e.spelling.size(), 0, into);
    };
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        tick();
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
        tick();
        const Entry& e = entries[i];
        const size_t word = keyOf(e, key);
        long total = e.spelling.count();
        size_t j = i + 1;
        for (; j < entries.size() && entries[j].high == e.high && entries[j].low == e.low; ++j) {
            keyOf(entries[j], other);
            if (other != key) break;
            total += entries[j].spelling.count();
        }
        words.emplace_back(key.data() + key.size() - word, word);
        counts.push_back(total);
        i = j;
    }
    table.release();
    return v;
}
