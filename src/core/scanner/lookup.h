// The affix lookup table: keys with a value each, looked up by prefix, suffix, whole word or
// substring. A key search installs its keys with StoreTable and asks LookupTable for every
// word of the text.
//
// Position types: 1 prefix, 2 suffix, 3 whole word, 4 anywhere.
//   - 1, 2, 4: the table is sorted by key length, shortest first; the winner is the first
//     entry (so the shortest key) that the word starts with, ends with or contains.
//   - 3: the table is sorted by key bytes; a binary search finds the key equal to the word.
// The prefix, suffix and anywhere lookups probe an index of the keys with the word's prefixes,
// suffixes or substrings instead of scanning every key, and find the same winner.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class AffixTable {
public:
    AffixTable() = default;
    AffixTable(const AffixTable& o) : table_(o.table_), tableValue_(o.tableValue_) { reindex(); }
    AffixTable& operator=(const AffixTable& o) {
        if (this != &o) {
            table_ = o.table_;
            tableValue_ = o.tableValue_;
            reindex();
        }
        return *this;
    }

    // Parallel arrays of equal length: the keys and their values, in the order of the sort.
    // Read-only: the index holds views into the keys, so only StoreTable and the sorts, which
    // index them again, change them.
    const std::vector<std::string>& table() const { return table_; }
    const std::vector<long>& tableValue() const { return tableValue_; }

private:
    friend int StoreTable(AffixTable&, std::vector<std::string>, std::vector<long>, int);
    friend void quickSortTableValue(AffixTable&, int, int);
    friend void quickSortTableValueLen(AffixTable&, int, int);
    friend bool LookupTable(const AffixTable&, const std::string&, int, int*);

    // Rebuilds the index of the keys (used while the keys are in ascending length order).
    void reindex();

    std::vector<std::string> table_;
    std::vector<long> tableValue_;
    bool indexed_ = false;
    // Each distinct key with its first index, and the distinct key lengths in ascending order.
    std::unordered_map<std::string_view, int> first_;
    std::vector<size_t> lengths_;
};

// Installs the keys and values (arrays of equal length; the shorter length is used otherwise)
// sorted for the position type. Returns the number of entries.
int StoreTable(AffixTable& t, std::vector<std::string> keys, std::vector<long> values, int type);
// Looks the word up under the position type: true with the entry's value in *found, or false
// with -1 (a miss, an empty table, a type outside 1..4).
bool LookupTable(const AffixTable& t, const std::string& word, int type, int* found);
// The same answer by scanning the keys one by one (kept to check the indexed lookup against).
bool LookupTableLinear(const AffixTable& t, const std::string& word, int type, int* found);

// The table sorts, keys and values kept parallel: by key bytes, and by key length. Middle
// pivot, Hoare partition; the order of entries that compare equal is the partition's.
void quickSortTableValue(AffixTable& t, int first, int last);
void quickSortTableValueLen(AffixTable& t, int first, int last);
