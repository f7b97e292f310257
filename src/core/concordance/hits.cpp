#include "core/concordance/hits.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <utility>

#include "core/selection/wildcard.h"

void SortDigits::appendText(std::string& out) const {
    for (int i = 0; i < count; ++i) {
        const long position = static_cast<long>(digit[i]) - 1;
        char buf[24];
        std::snprintf(buf, sizeof buf, "%06ld", position);
        out += buf;
    }
}

namespace {

// Sorted blocks of this many hits, then merged pairwise: each step is a few milliseconds.
constexpr long kSortStep = 1 << 15;

template <class Less>
bool sortOrder(std::vector<long>& order, const Less& less,
               const std::function<bool(long, long)>& between) {
    const long n = static_cast<long>(order.size());
    long passes = 0;
    for (long width = kSortStep; width < n; width *= 2) ++passes;
    const long total = n * (1 + passes);
    long done = 0;
    // Called between steps only: a list sorted in one step never waits on it.
    auto step = [&](long work) {
        done += work;
        return done >= total || between(done, total);
    };
    for (long start = 0; start < n; start += kSortStep) {
        const long end = std::min(start + kSortStep, n);
        std::sort(order.begin() + start, order.begin() + end, less);
        if (!step(end - start)) return false;
    }
    std::vector<long> merged(static_cast<size_t>(n));
    for (long width = kSortStep; width < n; width *= 2) {
        long out = 0;
        for (long lo = 0; lo < n; lo += 2 * width) {
            long a = lo;
            const long aEnd = std::min(lo + width, n);
            long b = aEnd;
            const long bEnd = std::min(lo + 2 * width, n);
            while (a < aEnd || b < bEnd) {
                // A slice of the merge, then a step.
                const long from = out;
                const long stop = std::min(out + kSortStep, bEnd);
                while (out < stop) {
                    if (b >= bEnd || (a < aEnd && !less(order[b], order[a]))) merged[out++] = order[a++];
                    else merged[out++] = order[b++];
                }
                if (!step(out - from)) return false;
            }
        }
        order.swap(merged);
    }
    return true;
}

// Puts entry order[i] of each list at i, in place: one cycle of the permutation at a time.
void permute(std::vector<long>& order, HitList& h, bool keys) {
    const long n = static_cast<long>(order.size());
    for (long i = 0; i < n; ++i) {
        if (order[i] == i) continue;
        long j = i;
        for (;;) {
            const long from = order[j];
            order[j] = j;
            if (from == i) break;
            std::swap(h.hitKeyIndex[j], h.hitKeyIndex[from]);
            std::swap(h.hitOffset[j], h.hitOffset[from]);
            if (keys && !h.hitSortKey.empty()) std::swap(h.hitSortKey[j], h.hitSortKey[from]);
            if (keys && !h.hitDigits.empty()) std::swap(h.hitDigits[j], h.hitDigits[from]);
            j = from;
        }
    }
}

}  // namespace

bool HitList::sortInSteps(bool byKeys, const std::function<bool(long, long)>& between) {
    const long n = count();
    if (n < 2) return true;
    if (byKeys && hitDigits.empty() && hitSortKey.empty()) byKeys = false;
    if (byKeys && !hitDigits.empty() && static_cast<long>(hitDigits.size()) != n) return false;
    if (byKeys && hitDigits.empty() && static_cast<long>(hitSortKey.size()) != n) return false;
    std::vector<long> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0L);
    bool ok;
    if (byKeys && !hitDigits.empty()) {
        auto less = [this](long a, long b) {
            if (hitKeyIndex[a] != hitKeyIndex[b]) return hitKeyIndex[a] < hitKeyIndex[b];
            if (!(hitDigits[a] == hitDigits[b])) return hitDigits[a] < hitDigits[b];
            return hitOffset[a] < hitOffset[b];
        };
        if (std::is_sorted(order.begin(), order.end(), less)) return true;
        ok = sortOrder(order, less, between);
    } else if (byKeys) {
        auto less = [this](long a, long b) { return hitSortKey[a] < hitSortKey[b]; };
        // Hits of one key in text order are in order already.
        if (std::is_sorted(order.begin(), order.end(), less)) return true;
        ok = sortOrder(order, less, between);
    } else {
        auto less = [this](long a, long b) {
            return hitKeyIndex[a] < hitKeyIndex[b] || (hitKeyIndex[a] == hitKeyIndex[b] && hitOffset[a] < hitOffset[b]);
        };
        if (std::is_sorted(order.begin(), order.end(), less)) return true;
        ok = sortOrder(order, less, between);
    }
    if (!ok) return false;
    permute(order, *this, byKeys);
    return true;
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
