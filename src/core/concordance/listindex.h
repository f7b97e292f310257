// Which key lists of a pass may match a word, found without testing every list: the plain key
// words of the lists are hashed by position type, and a word probes its prefixes, suffixes,
// substrings or itself in the lengths the keys have (each hash grows by one byte, so a probe
// costs a few instructions). A list with a key that holds a wildcard is a candidate at every
// word. The candidates are then tested exactly, so the index decides nothing but which lists
// need a test.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ListIndex {
public:
    void clear();
    // A key without wildcards of list `list`, matched by the position type (1..4; any other
    // value is 3, a whole word).
    void addKey(uint32_t list, const std::string& key, int type);
    // A list to test at every word.
    void addAlways(uint32_t list);
    // Makes the probes ready; call after the last add.
    void build(size_t lists);

    // The lists that may match `word`, each once, in ascending order.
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
    static constexpr size_t kNone = ~static_cast<size_t>(0);
    struct Slot {
        uint64_t hash = 0;
        int32_t key = -1;
    };
    struct Key {
        std::string text;
        std::vector<uint32_t> lists;
    };
    struct ByType {
        std::unordered_map<std::string, int32_t> ids;  // while the index is built
        std::vector<Key> keys;
        std::vector<Slot> slots;  // open addressing, a power of two
        uint64_t mask = 0;
        std::vector<uint8_t> isLength;  // isLength[n]: some key has n bytes
        std::array<bool, 256> edge{};   // first byte of a key (last byte for suffixes)
        // For mayHold: by edge byte, the shortest key and (bit n, 63 for 63 and more) the key
        // lengths; the shortest key of all. kNone where there is no key.
        std::array<size_t, 256> shortest;
        std::array<uint64_t, 256> lengths{};
        size_t least = kNone;
        ByType() { shortest.fill(kNone); }
        bool empty() const { return keys.empty(); }
    };

    // The key `piece` of the hash, null when it is none.
    static const Key* find(const ByType& t, uint64_t hash, std::string_view piece);
    template <class Visit>
    bool eachProbe(std::string_view word, Visit visit) const;
    void take(const Key& key, std::vector<uint32_t>& out);

    ByType types_[4];  // prefix, suffix, word, anywhere
    std::vector<uint32_t> always_;
    // mayBegin's answers, made by build: it is asked once a word.
    std::array<bool, 256> begins_{};
    std::vector<uint32_t> stamp_;
    uint32_t now_ = 0;
};
