/*
 * Installs keys with their values in sorted order and finds the entry a word matches. StoreTable
 * picks the sort for the position type, each sort ends by rebuilding the index, and LookupTable
 * answers from that index or falls back on LookupTableLinear. A table must be searched by a type
 * that suits its order: byte order for the binary search, ascending length for the rest.
 */
#include "core/scanner/lookup.h"

#include <algorithm>

#include "core/scanner/sorts.h"

void quickSortTableValue(AffixTable& t, int first, int last) {
    auto& keys = t.table_;
    auto& values = t.tableValue_;
    hoareQuickSort(
        first, last, [&](long k) { return keys[k]; }, [&](long i, const std::string& p) { return keys[i] < p; },
        [&](long j, const std::string& p) { return keys[j] > p; },
        [&](long i, long j) {
            std::swap(keys[i], keys[j]);
            std::swap(values[i], values[j]);
        });
    // The index views the key strings in place and the swaps change what those strings hold, so it
    // is rebuilt before the next lookup.
    t.reindex();
}

void quickSortTableValueLen(AffixTable& t, int first, int last) {
    auto& keys = t.table_;
    auto& values = t.tableValue_;
    hoareQuickSort(
        first, last, [&](long k) { return keys[k].size(); }, [&](long i, size_t p) { return keys[i].size() < p; },
        [&](long j, size_t p) { return keys[j].size() > p; },
        [&](long i, long j) {
            std::swap(keys[i], keys[j]);
            std::swap(values[i], values[j]);
        });
    t.reindex();
}

void AffixTable::reindex() {
    first_.clear();
    lengths_.clear();
    indexed_ = false;
    for (size_t i = 0; i < table_.size(); ++i) {
        first_.emplace(std::string_view(table_[i]), static_cast<int>(i));  // keeps the first
        // Sizes 1, 1, 3 give lengths 1, 3; sizes 1, 3, 1 give 1, 3, 1, which fails the order test
        // below.
        if (lengths_.empty() || lengths_.back() != table_[i].size()) lengths_.push_back(table_[i].size());
    }
    // Only keys in ascending length order are indexed; any other order is scanned.
    if (std::is_sorted(lengths_.begin(), lengths_.end())) {
        indexed_ = true;
    } else {
        first_.clear();
        lengths_.clear();
    }
}

int StoreTable(AffixTable& t, std::vector<std::string> keys, std::vector<long> values, int type) {
    const size_t n = std::min(keys.size(), values.size());
    keys.resize(n);
    values.resize(n);
    t.table_ = std::move(keys);
    t.tableValue_ = std::move(values);
    // Without entries this is -1, an empty range; the sort is still called because it also renews
    // the index.
    const int last = static_cast<int>(n) - 1;
    if (type == 3) quickSortTableValue(t, 0, last);
    else quickSortTableValueLen(t, 0, last);
    return static_cast<int>(n);
}

namespace {

// For types 1 and 2 the key must be no longer than the word, or the suffix subtraction wraps
// round; the caller's loop condition ensures it.
bool matches(const std::string& word, const std::string& key, int type) {
    switch (type) {
        case 1: return word.compare(0, key.size(), key) == 0;
        case 2: return word.compare(word.size() - key.size(), key.size(), key) == 0;
        default: return word.find(key) != std::string::npos;
    }
}

bool wholeWord(const AffixTable& t, const std::string& word, int* found) {
    const long n = static_cast<long>(t.table().size());
    if (n == 0) return false;
    long lo = 0, hi = n - 1, mid = 0;
    do {
        mid = (lo + hi) / 2;
        const int c = word.compare(t.table()[static_cast<size_t>(mid)]);
        // On a match both bounds move and mid stays on the equal key: with keys a, b, c and word
        // b, mid is 1, hi becomes 0 and lo 2.
        if (c <= 0) hi = mid - 1;
        if (c >= 0) lo = mid + 1;
    } while (lo <= hi);
    if (word == t.table()[static_cast<size_t>(mid)]) {
        *found = static_cast<int>(t.tableValue()[static_cast<size_t>(mid)]);
        return true;
    }
    return false;
}

}  // namespace

bool LookupTableLinear(const AffixTable& t, const std::string& word, int type, int* found) {
    *found = -1;
    if (type == 3) return wholeWord(t, word, found);
    if (type != 1 && type != 2 && type != 4) return false;
    const size_t L = word.size();
    // Lengths ascend, so once a key is longer than the word no later one can fit.
    for (size_t i = 0; i < t.table().size() && L >= t.table()[i].size(); ++i) {
        if (matches(word, t.table()[i], type)) {
            *found = static_cast<int>(t.tableValue()[i]);
            return true;
        }
    }
    return false;
}

bool LookupTable(const AffixTable& t, const std::string& word, int type, int* found) {
    if (type != 1 && type != 2 && type != 4) return LookupTableLinear(t, word, type, found);
    if (!t.indexed_) return LookupTableLinear(t, word, type, found);
    *found = -1;
    const std::string_view w(word);
    const size_t L = w.size();
    for (size_t len : t.lengths_) {
        if (len > L) break;
        int best = -1;
        if (type == 1 || type == 2) {
            auto it = t.first_.find(type == 1 ? w.substr(0, len) : w.substr(L - len));
            if (it != t.first_.end()) best = it->second;
        } else {
            // Different keys of one length can occur in the word, and the lowest index must win as
            // in the scan: with ab at 0 and bc at 1, the word bcab meets entry 1 first but yields
            // entry 0.
            for (size_t start = 0; start + len <= L; ++start) {
                auto it = t.first_.find(w.substr(start, len));
                if (it != t.first_.end() && (best < 0 || it->second < best)) best = it->second;
            }
        }
        if (best >= 0) {
            *found = static_cast<int>(t.tableValue()[static_cast<size_t>(best)]);
            return true;
        }
    }
    return false;
}
