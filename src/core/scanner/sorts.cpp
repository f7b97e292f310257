/*
 * Sorts word lists held as three parallel arrays, and plain arrays of longs, in place by giving
 * hoareQuickSort callbacks that read, compare and swap entries.
 */
#include "core/scanner/sorts.h"

#include <algorithm>
#include <utility>

#include "core/base/yieldclock.h"

// Distinct positions settle every tie, so the unstable quicksort still gives one fixed order: at
// equal counts, position 2 precedes position 5.
bool LessThanOrEqualTo(long a, long b, const std::string& s1, long c, const std::string& s2, long d, int mode) {
    switch (mode) {
        case 1: return a >= b;
        case 2: return c < d || (c == d && a <= b);
        case 3: return c > d || (c == d && a <= b);
        case 4: return s1.size() < s2.size() || (s1.size() == s2.size() && a <= b);
        case 5: return s1.size() > s2.size() || (s1.size() == s2.size() && a <= b);
        default: return a <= b;
    }
}

void quickSortArray(int first, int last, std::vector<std::string>& words, std::vector<long>& counts,
                    std::vector<long>& indices, int mode, YieldClock& clock) {
    // Clipped to the shortest array; empty arrays make last -1, so nothing is sorted.
    if (first < 0) first = 0;
    const long n = static_cast<long>(std::min({words.size(), counts.size(), indices.size()}));
    if (last >= n) last = static_cast<int>(n - 1);
    // A copy, since swaps may move the pivot's entry during the partition.
    struct Pivot {
        long index;
        std::string word;
        long count;
    };
    hoareQuickSort(
        first, last, [&](long k) { return Pivot{indices[k], words[k], counts[k]}; },
        [&](long i, const Pivot& p) {
            clock.tick();
            // Negating the reversed test makes it strict: an entry equal to the pivot stops the
            // scan, which could otherwise leave the range.
            return !LessThanOrEqualTo(p.index, indices[i], p.word, p.count, words[i], counts[i], mode);
        },
        [&](long j, const Pivot& p) {
            clock.tick();
            return !LessThanOrEqualTo(indices[j], p.index, words[j], counts[j], p.word, p.count, mode);
        },
        [&](long i, long j) {
            std::swap(words[i], words[j]);
            std::swap(counts[i], counts[j]);
            std::swap(indices[i], indices[j]);
        });
}

// Nothing is clipped here: first and last must lie inside the array.
void quickSortALongs(long* values, int first, int last) {
    hoareQuickSort(
        first, last, [&](long k) { return values[k]; }, [&](long i, long p) { return values[i] < p; },
        [&](long j, long p) { return values[j] > p; }, [&](long i, long j) { std::swap(values[i], values[j]); });
}
