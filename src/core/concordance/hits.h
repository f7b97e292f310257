// The hits of one concordance pass and the sorts that put them in output order, and the two
// per-line key-sequence tests (Series, allKeys).
#pragma once

#include <functional>
#include <string>
#include <vector>

// One entry per hit, parallel, appended in text order by the record writers.
struct HitList {
    std::vector<long> hitKeyIndex;        // key index of the hit, -1 when it belongs to no single key
    std::vector<long> hitOffset;          // byte offset of the hit's record in the context file
    std::vector<std::string> hitSortKey;  // sort-key text (KWIC concordance layout only)

    void clear() {
        hitKeyIndex.clear();
        hitOffset.clear();
        hitSortKey.clear();
    }
    long count() const { return static_cast<long>(hitKeyIndex.size()); }

    // Sorts entries first..last by sort-key text (byte order), moving all three lists. `order`
    // (the chosen KWIC order) takes no part: it is already in the texts.
    void quickSortArrayKeys(long first, long last, int order);
    // Sorts entries first..last by key index, then offset, moving hitKeyIndex and hitOffset.
    void quickSortArray(long first, long last, int order);

    // Puts all hits in output order: by sort-key text (`byKeys`) or by key index and offset,
    // as the two sorts above do. A pass gives every hit its own place in these orders (each
    // sort key ends with the record's offset), so the result is theirs; the work goes in steps
    // of bounded size, for lists of any length. `between(done, total)` runs between steps and
    // returns false to abandon the sort, which leaves the lists as they were.
    bool sortInSteps(bool byKeys, const std::function<bool(long done, long total)>& between);
};

// True when (key1, offset1) comes before or equals (key2, offset2).
bool LessThanOrEqualTo1(long key1, long offset1, long key2, long offset2, int order);

// True when the keys match words of the line in key order, each by a later word than the one
// before; `first` gets the index of the word matched by the first key (written at the first
// match, even when the result turns out false).
bool Series(const std::vector<std::string>& keys, const std::vector<std::string>& words, int type, int& first);
// True when every key matches some word of the line (in any order, several keys may match one
// word); `first` as above.
bool allKeys(const std::vector<std::string>& keys, const std::vector<std::string>& words, int type, int& first);
