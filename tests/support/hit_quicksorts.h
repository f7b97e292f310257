// The hit sorts as quicksorts of the Hoare partition around the middle element: the order the
// output sort must give, which the tests compare it against.
#pragma once

#include <string>
#include <utility>

#include "core/concordance/hits.h"

// True when (key1, offset1) comes before or equals (key2, offset2).
inline bool LessThanOrEqualTo1(long key1, long offset1, long key2, long offset2) {
    return key1 < key2 || (key1 == key2 && offset1 <= offset2);
}

// Sorts entries first..last by sort-key text (byte order), moving all three lists. They recurse
// into the smaller part and loop on the larger, so lists of any shape keep the stack shallow.
inline void quickSortArrayKeys(HitList& h, long first, long last) {
    while (first < last) {
        const std::string pivot = h.hitSortKey[first + (last - first) / 2];
        long i = first, j = last;
        for (;;) {
            while (h.hitSortKey[i] < pivot) ++i;
            while (pivot < h.hitSortKey[j]) --j;
            if (j < i) break;
            std::swap(h.hitKeyIndex[i], h.hitKeyIndex[j]);
            std::swap(h.hitOffset[i], h.hitOffset[j]);
            std::swap(h.hitSortKey[i], h.hitSortKey[j]);
            ++i;
            --j;
            if (j < i) break;
        }
        if (j - first < last - i) {
            if (first < j) quickSortArrayKeys(h, first, j);
            first = i;
        } else {
            if (i < last) quickSortArrayKeys(h, i, last);
            last = j;
        }
    }
}

// Sorts entries first..last by key index, then offset, moving hitKeyIndex and hitOffset.
inline void quickSortArray(HitList& h, long first, long last) {
    while (first < last) {
        const long mid = first + (last - first) / 2;
        const long pk = h.hitKeyIndex[mid], po = h.hitOffset[mid];
        long i = first, j = last;
        for (;;) {
            while (!LessThanOrEqualTo1(pk, po, h.hitKeyIndex[i], h.hitOffset[i])) ++i;
            while (!LessThanOrEqualTo1(h.hitKeyIndex[j], h.hitOffset[j], pk, po)) --j;
            if (j < i) break;
            std::swap(h.hitKeyIndex[i], h.hitKeyIndex[j]);
            std::swap(h.hitOffset[i], h.hitOffset[j]);
            ++i;
            --j;
            if (j < i) break;
        }
        if (j - first < last - i) {
            if (first < j) quickSortArray(h, first, j);
            first = i;
        } else {
            if (i < last) quickSortArray(h, i, last);
            last = j;
        }
    }
}
