// The program's quicksorts: middle pivot, Hoare partition, equal entries left where the
// partition puts them. Each recurses into the smaller part and loops on the larger, so no
// input can make the recursion deeper than log2 of the range.
#pragma once

#include <string>
#include <utility>
#include <vector>

class YieldClock;

// Sorts first..last. `pivotAt(k)` copies the pivot from entry k; `below(i, pivot)` and
// `above(j, pivot)` say whether an entry goes strictly before or after it; `swapAt(i, j)`
// exchanges two entries.
template <class PivotAt, class Below, class Above, class SwapAt>
void hoareQuickSort(long first, long last, PivotAt pivotAt, Below below, Above above, SwapAt swapAt) {
    while (first < last) {
        const auto pivot = pivotAt(first + (last - first) / 2);
        long i = first, j = last;
        do {
            while (below(i, pivot)) ++i;
            while (above(j, pivot)) --j;
            if (i <= j) {
                swapAt(i, j);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - first < last - i) {
            if (first < j) hoareQuickSort(first, j, pivotAt, below, above, swapAt);
            first = i;
        } else {
            if (i < last) hoareQuickSort(i, last, pivotAt, below, above, swapAt);
            last = j;
        }
    }
}

// The word-list orders (the sort-order box, modes 0 to 5): whether entry (a, s1, c) goes
// before or with entry (b, s2, d), with a and b the entries' positions in the list's base
// order, s1 and s2 their words and c and d their counts:
//   0 ascending (a <= b), 1 descending (a >= b), 2 increasing count, 3 decreasing count,
//   4 increasing length, 5 decreasing length; ties fall back to ascending.
// Another mode is taken as 0.
bool LessThanOrEqualTo(long a, long b, const std::string& s1, long c, const std::string& s2, long d, int mode);

// Sorts entries first..last of the three parallel arrays in word-list order `mode`, counting
// each comparison on the clock (a list of half a million words takes a while).
void quickSortArray(int first, int last, std::vector<std::string>& words, std::vector<long>& counts,
                    std::vector<long>& indices, int mode, YieldClock& clock);

// Sorts values[first..last] ascending.
void quickSortALongs(long* values, int first, int last);
