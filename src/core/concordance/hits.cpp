#include "core/concordance/hits.h"

#include <utility>

#include "core/selection/wildcard.h"

bool LessThanOrEqualTo1(long key1, long offset1, long key2, long offset2, int /*order*/) {
    return key1 < key2 || (key1 == key2 && offset1 <= offset2);
}

// Both sorts keep the Hoare partition around the middle element, so ties come out as they
// always have; they recurse into the smaller part and loop on the larger to bound the depth.
void HitList::quickSortArrayKeys(long first, long last, int order) {
    while (first < last) {
        const std::string pivot = hitSortKey[first + (last - first) / 2];
        long i = first, j = last;
        for (;;) {
            while (hitSortKey[i] < pivot) ++i;
            while (pivot < hitSortKey[j]) --j;
            if (j < i) break;
            std::swap(hitKeyIndex[i], hitKeyIndex[j]);
            std::swap(hitOffset[i], hitOffset[j]);
            std::swap(hitSortKey[i], hitSortKey[j]);
            ++i;
            --j;
            if (j < i) break;
        }
        if (j - first < last - i) {
            if (first < j) quickSortArrayKeys(first, j, order);
            first = i;
        } else {
            if (i < last) quickSortArrayKeys(i, last, order);
            last = j;
        }
    }
}

void HitList::quickSortArray(long first, long last, int order) {
    while (first < last) {
        const long mid = first + (last - first) / 2;
        const long pk = hitKeyIndex[mid], po = hitOffset[mid];
        long i = first, j = last;
        for (;;) {
            while (!LessThanOrEqualTo1(pk, po, hitKeyIndex[i], hitOffset[i], order)) ++i;
            while (!LessThanOrEqualTo1(hitKeyIndex[j], hitOffset[j], pk, po, order)) --j;
            if (j < i) break;
            std::swap(hitKeyIndex[i], hitKeyIndex[j]);
            std::swap(hitOffset[i], hitOffset[j]);
            ++i;
            --j;
            if (j < i) break;
        }
        if (j - first < last - i) {
            if (first < j) quickSortArray(first, j, order);
            first = i;
        } else {
            if (i < last) quickSortArray(i, last, order);
            last = j;
        }
    }
}

bool Series(const std::vector<std::string>& keys, const std::vector<std::string>& words, int type, int& first) {
    const long K = static_cast<long>(keys.size()), W = static_cast<long>(words.size());
    if (K == 0 || W == 0 || W < K) return false;
    long matched = 0;
    for (long w = 0; w < W && matched < K; ++w) {
        if (w >= (W - K) + matched + 1) break;  // fewer words left than keys unmatched
        if (Matches(keys[matched], words[w], type)) {
            if (matched == 0) first = static_cast<int>(w);
            ++matched;
        }
    }
    return matched == K;
}

bool allKeys(const std::vector<std::string>& keys, const std::vector<std::string>& words, int type, int& first) {
    const size_t K = keys.size(), W = words.size();
    if (K == 0 || W == 0 || W < K) return false;
    for (size_t k = 0; k < K; ++k) {
        size_t w = 0;
        while (w < W && !Matches(keys[k], words[w], type)) ++w;
        if (w == W) return false;
        if (k == 0) first = static_cast<int>(w);
    }
    return true;
}
