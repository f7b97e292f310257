// The hits of one concordance pass and the sorts that put them in output order, and the two
// per-line key-sequence tests (Series, allKeys).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/steparrays.h"

// The sort digits of a hit in a KWIC context order: the alphabet positions of up to 10 letters
// of the context, each plus one (so the -1 of a symbol without a position is 0). They order as
// their texts "%06ld" one after the other order byte by byte: position by position, a shorter
// sequence before a longer one that begins with it (an alphabet has at most 999 symbols, so a
// position never needs more than six digits).
struct SortDigits {
    static constexpr int kMax = 10;
    uint16_t count = 0;
    uint16_t digit[kMax] = {};

    bool operator<(const SortDigits& o) const {
        const int n = count < o.count ? count : o.count;
        for (int i = 0; i < n; ++i)
            if (digit[i] != o.digit[i]) return digit[i] < o.digit[i];
        return count < o.count;
    }
    bool operator==(const SortDigits& o) const {
        if (count != o.count) return false;
        for (int i = 0; i < count; ++i)
            if (digit[i] != o.digit[i]) return false;
        return true;
    }
    // The text of the record's third line: each position "%06ld".
    void appendText(std::string& out) const;
};

// One entry per hit, parallel, appended in text order by the record writers. A frequent word
// has millions: the arrays are kept in blocks, which grow and are given back a block at a time.
struct HitList {
    BlockArray<long> hitKeyIndex;         // key index of the hit, -1 when it belongs to no single key
    BlockArray<long> hitOffset;           // byte offset of the hit's record in the context file
    // The order of a KWIC page in a context order: by key index, then these digits, then text
    // order (the record offset). Empty in the other layouts and orders, which go by key index
    // and text order alone.
    BlockArray<SortDigits> hitDigits;
    // Sort-key texts, ordered byte by byte by the sorts below (the form the sort keys are
    // described in; the passes keep the compact digits above instead).
    std::vector<std::string> hitSortKey;

    void clear() {
        hitKeyIndex.clear();
        hitOffset.clear();
        hitDigits.clear();
        hitSortKey.clear();
    }
    long count() const { return static_cast<long>(hitKeyIndex.size()); }
    // Gives the arrays' memory back, counted on the clock.
    void release(YieldClock& clock);

    // Puts all hits in output order: with `byKeys` by the sort digits (by key index, digits and
    // offset) or, without digits, by the sort-key texts; otherwise by key index and offset. A
    // pass gives every hit its own place in these orders (each sort key ends with the record's
    // offset), so the result is theirs. The work goes in steps of bounded size, counted on
    // `step` (sortWork(count()) units in all), for lists of any length. A list of more than
    // one step looks for Stop between them: true when Stop ended the sort, which leaves the
    // lists as they were.
    [[nodiscard]] bool sortStopped(bool byKeys, Step& step);
    // The same order without moving the hits: `order` gets the place of the hit that comes at
    // each position, or stays empty when the hits are in that order already.
    [[nodiscard]] bool citationOrderStopped(bool byKeys, Step& step, BlockArray<uint32_t>& order) const;
    // Sorts the places places[begin..end) of hits in this list into that order, counted on
    // `step`: true when Stop ended it, leaving them as they were.
    [[nodiscard]] bool sortPlacesStopped(bool byKeys, BlockArray<uint32_t>& places, size_t begin, size_t end,
                                         Step& step) const;
    // The units of work sortStopped counts for n hits.
    static uint64_t sortWork(long n);

private:
    // Whether a sort by keys can go by keys: the digits or sort-key texts cover every hit.
    bool sortsByKeys(bool byKeys) const;
};

// True when the keys match words of the line in key order, each by a later word than the one
// before; `first` gets the index of the word matched by the first key (written at the first
// match, even when the result turns out false).
bool Series(const std::vector<std::string>& keys, const std::vector<std::string>& words, int type, int& first);
// True when every key matches some word of the line (in any order, several keys may match one
// word); `first` as above.
bool allKeys(const std::vector<std::string>& keys, const std::vector<std::string>& words, int type, int& first);
