// Which key lists of a pass may match a word, found without testing every list: the plain key
// words of the lists are hashed by position type, and a word probes its prefixes, suffixes,
// substrings or itself in the lengths the keys have (each hash grows by one byte, so a probe
// costs a few instructions). A list with a key that holds a wildcard is a candidate at every
// word. For each candidate the index also names the key of the list that fits the word and
// comes first by the rank its list gave it, so a list of plain keys needs no table of its own.
//
// A key costs the index its bytes and about 40 more, a list 8: a keys table of a million rows
// is indexed in a few tens of megabytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Step;
class YieldClock;

// The ranks that make a list's plain keys found as the list's own lookup table finds them
// (StoreTable's order, LookupTable's answer): key n of the list has rank [n]. The keys are
// compared in a sort; each comparison counts on the clock.
std::vector<uint32_t> tableRanks(const std::vector<std::string_view>& keys, int type, YieldClock& clock);

class ListIndex {
public:
    // A list that may match a word, and the key of it that fits the word (kNoKey for a list
    // there for every word none of whose keys fits).
    struct Candidate {
        uint32_t list;
        uint32_t key;
    };
    static constexpr uint32_t kNoKey = ~static_cast<uint32_t>(0);

    void clear();
    // Empties the index and gives its memory back, an array at a time on the clock.
    void release(YieldClock& clock);
    // Key `key` of list `list`, a text without wildcards that fits a word by the position type
    // (1..4; any other value is 3, a whole word). Of the keys of one list that fit a word, the
    // one of the lowest `rank` is named, the one added first among equal ranks. The empty text
    // fits every word (as a whole word, the empty one): its list is a candidate at every word.
    void addKey(uint32_t list, std::string_view text, int type, uint32_t key = 0, uint32_t rank = 0);
    // A list to test at every word.
    void addAlways(uint32_t list);
    // Room for `keys` more keys of the type and `bytes` more bytes of key text, so a large
    // index is allocated once.
    void reserve(int type, size_t keys, size_t bytes);
    // Makes the probes ready; call after the last add (again after more adds). Each key placed
    // is one unit of `step`'s work, the pages of the index's arrays count on its clock. True
    // when Stop ended the build: the index is then not ready.
    [[nodiscard]] bool buildStopped(size_t lists, Step& step);

    // The lists that may match `word`, each once, in ascending order, with their keys.
    void candidates(std::string_view word, std::vector<Candidate>& out);
    // The same, the lists alone.
    void candidates(std::string_view word, std::vector<uint32_t>& out);
    // True when candidates() finds a list for `word`.
    bool mayMatch(std::string_view word) const;
    // False only when candidates() finds no list for any word that begins with this byte.
    bool mayBegin(int first) const { return begins_[static_cast<unsigned char>(first)]; }
    // False only when candidates() finds no list for any word of this length, first and last
    // byte: a word ruled out so needs no test at all.
    bool mayHold(size_t length, int first, int last) const {
        if (!always_.empty()) return true;
        if (length == 0) return false;
        const size_t f = static_cast<unsigned char>(first), l = static_cast<unsigned char>(last);
        return length >= types_[0].shortest[f] || length >= types_[1].shortest[l] ||
               (types_[2].lengths[f] >> std::min<size_t>(length, 63) & 1) != 0 || length >= types_[3].least;
    }

private:
    std::vector<Candidate> scratch_;  // the lists with their keys, for the lists alone: a line walk asks per word
    static constexpr size_t kNone = ~static_cast<size_t>(0);
    static constexpr uint32_t kEnd = ~static_cast<uint32_t>(0);
    // One key; the keys of one text form a chain through `next`, in the order added.
    struct Entry {
        uint32_t offset, length;  // the text, in chars_
        uint32_t list, key, rank;
        uint32_t next;
    };
    struct ByType {
        std::vector<Entry> entries;
        std::vector<uint32_t> slots;  // open addressing, a power of two: first entry of a text + 1
        uint64_t mask = 0;
        std::vector<uint32_t> empties;  // entries of the empty text, which fits every word (a whole
                                        // word key only the empty word)
        std::vector<uint8_t> isLength;  // isLength[n]: some key has n bytes
        std::array<bool, 256> edge{};   // first byte of a key (last byte for suffixes)
        // For mayHold: by edge byte, the shortest key and (bit n, 63 for 63 and more) the key
        // lengths; the shortest key of all. kNone where there is no key.
        std::array<size_t, 256> shortest;
        std::array<uint64_t, 256> lengths{};
        size_t least = kNone;
        ByType() { shortest.fill(kNone); }
        bool empty() const { return entries.empty(); }
    };

    std::string_view textOf(const Entry& e) const { return std::string_view(chars_).substr(e.offset, e.length); }
    // The first entry of the text `piece` of the hash, kEnd when there is none.
    uint32_t find(const ByType& t, uint64_t hash, std::string_view piece) const;
    template <class Visit>
    bool eachProbe(std::string_view word, Visit visit) const;
    // Takes the chain of entries that begins at `first` into `out`.
    void take(const ByType& t, uint32_t first, std::vector<Candidate>& out);
    void takeEntry(const Entry& e, std::vector<Candidate>& out);

    ByType types_[4];  // prefix, suffix, word, anywhere
    std::string chars_;
    std::vector<uint32_t> always_;
    // mayBegin's answers, made by build: it is asked once a word.
    std::array<bool, 256> begins_{};
    // Per list: the word it was last a candidate for, and where it stands in the answer.
    std::vector<uint32_t> stamp_, at_;
    std::vector<uint32_t> ranks_;  // the rank of each candidate's key, while a word is probed
    uint32_t now_ = 0;
};
