// The affix lookup table against a plain lookup written here (the shortest fitting key by a
// scan of the sorted table, a binary search for whole words), and the program's quicksorts
// against the standard sort with the same order.
//
// Input: the position type (0..5), up to 24 keys each with a value byte, a sort mode, then words.
#include "core/scanner/lookup.h"

#include <algorithm>
#include <cstdint>

#include "core/scanner/sorts.h"
#include "support.h"
#include "core/base/yieldclock.h"

namespace {

// Sets found to the value of the entry hit, or to -1 on a miss. Type 3 wants the whole word, type
// 1 a key at the start, type 2 at the end, type 4 anywhere; types 0 and 5 match nothing. It relies
// on the order StoreTable left in the table.
bool plainLookup(const AffixTable& t, const std::string& word, int type, long& found) {
    found = -1;
    const size_t n = t.table().size();
    if (type == 3) {
        if (n == 0) return false;
        long lo = 0, hi = static_cast<long>(n) - 1, mid = 0;
        // A match moves both bounds, so the loop ends with mid on it. With duplicate keys the
        // probe sequence decides which value is found: in {a, a, b} the word a hits index 1, not
        // 0.
        do {
            mid = (lo + hi) / 2;
            const std::string& e = t.table()[static_cast<size_t>(mid)];
            if (word <= e) hi = mid - 1;
            if (word >= e) lo = mid + 1;
        } while (lo <= hi);
        // After a miss mid is just the last probe, so the word has to be compared once more.
        if (word != t.table()[static_cast<size_t>(mid)]) return false;
        found = t.tableValue()[static_cast<size_t>(mid)];
        return true;
    }
    if (type != 1 && type != 2 && type != 4) return false;
    // Keys stand in length order, so the first fit is a shortest one: with wal and walk stored,
    // walked takes wal at its start. Stopping at the first longer key also keeps the size
    // subtraction for type 2 from wrapping.
    for (size_t i = 0; i < n && t.table()[i].size() <= word.size(); ++i) {
        const std::string& k = t.table()[i];
        const bool fits = type == 1   ? word.compare(0, k.size(), k) == 0
                          : type == 2 ? word.compare(word.size() - k.size(), k.size(), k) == 0
                                      : word.find(k) != std::string::npos;
        if (fits) {
            found = t.tableValue()[i];
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const int type = in.choice(6);
    std::vector<std::string> keys(static_cast<size_t>(in.choice(25)));
    std::vector<long> values;
    for (std::string& k : keys) {
        k = in.text();
        values.push_back(in.choice(256));
    }
    if (in.flag() && !values.empty()) values.pop_back();  // the shorter list decides
    const int mode = in.choice(6);
    std::vector<std::string> words;
    while (!in.empty() && words.size() < 24) words.push_back(in.text());

    AffixTable t;
    const int stored = StoreTable(t, keys, values, type);
    const size_t n = std::min(keys.size(), values.size());
    FUZZ_CHECK(stored == static_cast<int>(n) && t.table().size() == n && t.tableValue().size() == n, "stored entries");
    // Sorted pairs are compared so that a value separated from its key shows up, and duplicate
    // keys count as often as they were given.
    std::vector<std::pair<std::string, long>> given, kept;
    for (size_t i = 0; i < n; ++i) {
        given.emplace_back(keys[i], values[i]);
        kept.emplace_back(t.table()[i], t.tableValue()[i]);
    }
    std::sort(given.begin(), given.end());
    std::sort(kept.begin(), kept.end());
    FUZZ_CHECK(given == kept, "the table is not the keys and values given");
    for (size_t i = 1; i < n; ++i) {
        if (type == 3)
            FUZZ_CHECK(t.table()[i - 1] <= t.table()[i], "whole-word table out of byte order");
        else
            FUZZ_CHECK(t.table()[i - 1].size() <= t.table()[i].size(), "table out of length order");
    }
    for (const std::string& w : words) {
        // -2 is neither a stored value (0..255) nor the miss result -1, so a lookup that leaves
        // found unset is noticed.
        int found = -2;
        long expected = -2;
        const bool hit = LookupTable(t, w, type, &found);
        FUZZ_CHECK(hit == plainLookup(t, w, type, expected) && found == expected,
                   "word " + shown(w) + " type " + std::to_string(type) + " found " + std::to_string(found) +
                       ", expected " + std::to_string(expected));
    }

    // The word-list sort: a strict total order, so it must agree with any correct sort.
    std::vector<std::string> list = words;
    std::vector<long> counts, indices;
    for (size_t i = 0; i < list.size(); ++i) {
        counts.push_back(static_cast<long>(list[i].size() % 3));
        // The indices are distinct unless the list size plus 3 is a multiple of 7: five words give
        // 0, 7, 6, 5, 4, but four words give 0 four times.
        indices.push_back(static_cast<long>((i * 7) % (list.size() + 3)));
    }
    std::vector<size_t> order(list.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        if (indices[x] == indices[y]) return x < y;
        // Asking whether y is at or before x and negating the answer gives the strict order
        // std::sort needs.
        return !LessThanOrEqualTo(indices[y], indices[x], list[y], counts[y], list[x], counts[x], mode);
    });
    // Indices must be distinct for the order to be total.
    std::vector<long> distinct = indices;
    std::sort(distinct.begin(), distinct.end());
    if (!list.empty() && std::adjacent_find(distinct.begin(), distinct.end()) == distinct.end()) {
        QuietClock clock;
        quickSortArray(0, static_cast<int>(list.size()) - 1, list, counts, indices, mode, clock);
        // Here list has been sorted in place while words keeps the input order, which the
        // positions in order refer to.
        for (size_t i = 0; i < order.size(); ++i)
            FUZZ_CHECK(list[i] == words[order[i]], "word-list sort, mode " + std::to_string(mode));
    }
    std::vector<long> longs(values.begin(), values.end());
    std::vector<long> sorted = longs;
    std::sort(sorted.begin(), sorted.end());
    // The last argument is an inclusive index, so an empty list would pass -1.
    if (!longs.empty()) quickSortALongs(longs.data(), 0, static_cast<int>(longs.size()) - 1);
    FUZZ_CHECK(longs == sorted, "the sort of longs");
    return 0;
}

// The fields must be written in the order the target reads them: type, key count, key and value
// pairs, flag, sort mode, words. The type number doubles as the sort mode, so the six seeds cover
// all six modes too.
std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    for (int type = 0; type < 6; ++type) {
        FuzzOutput o;
        o.choice(type, 6).choice(5, 25);
        int v = 0;
        for (const char* k : {"walk", "wal", "ed", "ked", "walked"}) o.text(k).choice(v++, 256);
        o.flag(false).choice(type, 6);
        for (const char* w : {"walked", "wa", "talked", "", "walk", "ed", "xwalkedx"}) o.text(w);
        seeds.push_back({"type-" + std::to_string(type), o.bytes()});
    }
    return seeds;
}
