#include "core/concordance/hits.h"

#include <algorithm>
#include <cstdio>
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

// The gauge of a sort. Looking whether the hits are in order already, making the list of their
// places, sorting the blocks, making the merge's room, each merge pass and putting the hits in
// their places each go once over the hits. A list of one block is sorted at once: `between`
// never runs for it, nor after the last step.
class SortSteps {
public:
    SortSteps(long n, const std::function<bool(long, long)>& between) : between_(between), oneBlock_(n <= kSortStep) {
        long passes = 0;
        for (long width = kSortStep; width < n; width *= 2) ++passes;
        total_ = n * (4 + passes + (passes > 0 ? 1 : 0));
    }
    // False when `between` abandons the sort.
    bool step(long work) {
        done_ += work;
        return oneBlock_ || done_ >= total_ || between_(done_, total_);
    }
    // Work found not needed counts as done.
    void skip(long work) { done_ += work; }

private:
    const std::function<bool(long, long)>& between_;
    bool oneBlock_;
    long done_ = 0, total_ = 0;
};

// Makes `v` 0, 1 ... n - 1 a block at a time: fresh memory of many megabytes takes a while to
// fault in.
bool countingInSteps(std::vector<long>& v, long n, SortSteps& steps) {
    v.clear();
    v.reserve(static_cast<size_t>(n));
    for (long start = 0; start < n;) {
        const long end = std::min(start + kSortStep, n);
        for (long i = start; i < end; ++i) v.push_back(i);
        if (!steps.step(end - start)) return false;
        start = end;
    }
    return true;
}

// Puts the places of the hits in `less` order into `order`, or leaves it empty when they are in
// that order already (hits of one key as they occur). False when `between` abandoned the sort.
template <class Less>
bool sortOrder(long n, const Less& less, SortSteps& steps, std::vector<long>& order) {
    bool inOrder = true;
    long start = 1;
    while (start < n && inOrder) {
        const long end = std::min(start + kSortStep, n);
        for (long i = start; i < end && inOrder; ++i) inOrder = !less(i, i - 1);
        if (!steps.step(end - start)) return false;
        start = end;
    }
    if (inOrder) return true;
    steps.skip(n - start);
    if (!countingInSteps(order, n, steps)) return false;
    for (long start = 0; start < n; start += kSortStep) {
        const long end = std::min(start + kSortStep, n);
        std::sort(order.begin() + start, order.begin() + end, less);
        if (!steps.step(end - start)) return false;
    }
    std::vector<long> merged;
    if (n > kSortStep && !countingInSteps(merged, n, steps)) return false;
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
                if (!steps.step(out - from)) return false;
            }
        }
        order.swap(merged);
    }
    return true;
}

// Puts entry order[i] of each list at i, in place: one cycle of the permutation at a time. The
// moves, scattered over the lists, go in steps too; a Stop met then is left to the caller, as
// a permutation half done would be no order at all.
void permute(std::vector<long>& order, HitList& h, bool keys, SortSteps& steps) {
    const long n = static_cast<long>(order.size());
    long moved = 0;
    for (long i = 0; i < n; ++i) {
        if (order[i] == i) continue;
        long j = i;
        for (;;) {
            if (++moved == kSortStep) {
                steps.step(moved);
                moved = 0;
            }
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
    SortSteps steps(n, between);
    std::vector<long> order;
    bool ok;
    if (byKeys && !hitDigits.empty()) {
        auto less = [this](long a, long b) {
            if (hitKeyIndex[a] != hitKeyIndex[b]) return hitKeyIndex[a] < hitKeyIndex[b];
            if (!(hitDigits[a] == hitDigits[b])) return hitDigits[a] < hitDigits[b];
            return hitOffset[a] < hitOffset[b];
        };
        ok = sortOrder(n, less, steps, order);
    } else if (byKeys) {
        auto less = [this](long a, long b) { return hitSortKey[a] < hitSortKey[b]; };
        ok = sortOrder(n, less, steps, order);
    } else {
        auto less = [this](long a, long b) {
            return hitKeyIndex[a] < hitKeyIndex[b] || (hitKeyIndex[a] == hitKeyIndex[b] && hitOffset[a] < hitOffset[b]);
        };
        ok = sortOrder(n, less, steps, order);
    }
    if (!ok) return false;
    if (!order.empty()) permute(order, *this, byKeys, steps);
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
