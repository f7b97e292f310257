#include "core/concordance/hits.h"

#include <algorithm>
#include <cstdio>
#include <new>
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

// The places of hits, in the order being made: fewer than 2^32 hits in a list (the passes make
// no more), blocks of which hold whole steps.
using Places = BlockArray<uint32_t>;
static_assert(Places::kBlock % kSortStep == 0, "a block sort's hits lie in one block");

long mergePasses(long n) {
    long passes = 0;
    for (long width = kSortStep; width < n; width *= 2) ++passes;
    return passes;
}

// The work of a sort counted on its step. Looking whether the hits are in order already, making
// the list of their places, sorting the blocks, making the merge's room, each merge pass and
// putting the hits in their places each go once over the hits. A sort of one block is done at
// once and never asks for Stop.
class SortCount {
public:
    SortCount(Step& step, long n) : step_(step), asks_(n > kSortStep) {}
    Step& step() const { return step_; }
    [[nodiscard]] bool countStopped(long work) {
        if (!asks_) {
            step_.count(static_cast<uint64_t>(work));
            return false;
        }
        return step_.countStopped(static_cast<uint64_t>(work));
    }
    void count(long work) { step_.count(static_cast<uint64_t>(work)); }

private:
    Step& step_;
    bool asks_;
};

// Makes `v` 0, 1 ... n - 1 a step at a time: fresh memory of many megabytes takes a while to
// fault in.
[[nodiscard]] bool countingStopped(Places& v, long n, SortCount& work) {
    v.resize(static_cast<size_t>(n), work.step().clock());
    for (long start = 0; start < n;) {
        const long end = std::min(start + kSortStep, n);
        for (long i = start; i < end; ++i) v[static_cast<size_t>(i)] = static_cast<uint32_t>(i);
        if (work.countStopped(end - start)) return true;
        start = end;
    }
    return false;
}

// Puts the places of the hits in `less` order into `order`, or leaves it empty when they are in
// that order already (hits of one key as they occur). True when Stop ended the sort.
template <class Less>
[[nodiscard]] bool sortOrderStopped(long n, const Less& less, SortCount& work, Places& order) {
    YieldClock& clock = work.step().clock();
    bool inOrder = true;
    long start = 1;
    while (start < n && inOrder) {
        const long end = std::min(start + kSortStep, n);
        for (long i = start; i < end && inOrder; ++i) inOrder = !less(i, i - 1);
        if (work.countStopped(end - start)) return true;
        start = end;
    }
    if (inOrder) {
        // Nothing more to do: the rest of the work is done.
        const long passes = mergePasses(n);
        work.count(n - start + n * (3 + passes + (passes > 0 ? 1 : 0)));
        return false;
    }
    work.count(n - start);
    if (countingStopped(order, n, work)) return true;
    const auto lessAt = [&](uint32_t a, uint32_t b) { return less(static_cast<long>(a), static_cast<long>(b)); };
    for (long start = 0; start < n; start += kSortStep) {
        const long end = std::min(start + kSortStep, n);
        uint32_t* const first = &order[static_cast<size_t>(start)];
        std::sort(first, first + (end - start), lessAt);
        if (work.countStopped(end - start)) return true;
    }
    Places merged;
    if (n > kSortStep && countingStopped(merged, n, work)) return true;
    for (long width = kSortStep; width < n; width *= 2) {
        size_t out = 0;
        for (long lo = 0; lo < n; lo += 2 * width) {
            size_t a = static_cast<size_t>(lo);
            const size_t aEnd = static_cast<size_t>(std::min(lo + width, n));
            size_t b = aEnd;
            const size_t bEnd = static_cast<size_t>(std::min(lo + 2 * width, n));
            while (a < aEnd || b < bEnd) {
                // A slice of the merge, then a step.
                const size_t from = out;
                const size_t stop = std::min(out + kSortStep, bEnd);
                while (out < stop) {
                    if (b >= bEnd || (a < aEnd && !lessAt(order[b], order[a]))) merged[out++] = order[a++];
                    else merged[out++] = order[b++];
                }
                if (work.countStopped(static_cast<long>(out - from))) return true;
            }
        }
        order.swap(merged);
    }
    merged.release(clock);
    return false;
}

// Puts entry order[i] of each list at i, in place: one cycle of the permutation at a time. The
// moves, scattered over the lists, go in steps too; a Stop met then is left to the caller, as
// a permutation half done would be no order at all.
void permute(Places& order, HitList& h, bool keys, SortCount& work) {
    const size_t n = order.size();
    // Each entry put in its place (one already there too) is a unit of the work.
    long placed = 0;
    const auto place = [&] {
        if (++placed == kSortStep) {
            work.count(placed);
            placed = 0;
        }
    };
    for (size_t i = 0; i < n; ++i) {
        if (order[i] == i) {
            place();
            continue;
        }
        size_t j = i;
        for (;;) {
            const size_t from = order[j];
            order[j] = static_cast<uint32_t>(j);
            place();
            if (from == i) break;
            std::swap(h.hitKeyIndex[j], h.hitKeyIndex[from]);
            std::swap(h.hitOffset[j], h.hitOffset[from]);
            if (keys && !h.hitSortKey.empty()) std::swap(h.hitSortKey[j], h.hitSortKey[from]);
            if (keys && !h.hitDigits.empty()) std::swap(h.hitDigits[j], h.hitDigits[from]);
            j = from;
        }
    }
    work.count(placed);
}

}  // namespace

void HitList::release(YieldClock& clock) {
    hitKeyIndex.release(clock);
    hitOffset.release(clock);
    hitDigits.release(clock);
    std::vector<std::string>().swap(hitSortKey);
    clock.breathe();
}

uint64_t HitList::sortWork(long n) {
    if (n < 2) return 0;
    const long passes = mergePasses(n);
    return static_cast<uint64_t>(n) * static_cast<uint64_t>(4 + passes + (passes > 0 ? 1 : 0));
}

namespace {

// Calls `f` with the order of the hits' places that the page cites them in: with `byKeys` by
// key index, sort digits (or sort-key texts) and record offset, otherwise by key index and
// offset. Each hit has its own place in these orders (each sort key ends with the offset), but
// for a hit of a line cited once, which shares the record of the hit before it: text order
// (the places themselves) puts the one that wrote the record first.
template <class F>
void withCitationOrder(const HitList& h, bool byKeys, F f) {
    if (byKeys && !h.hitDigits.empty()) {
        f([&h](size_t i, size_t j) {
            if (h.hitKeyIndex[i] != h.hitKeyIndex[j]) return h.hitKeyIndex[i] < h.hitKeyIndex[j];
            if (!(h.hitDigits[i] == h.hitDigits[j])) return h.hitDigits[i] < h.hitDigits[j];
            if (h.hitOffset[i] != h.hitOffset[j]) return h.hitOffset[i] < h.hitOffset[j];
            return i < j;
        });
    } else if (byKeys) {
        f([&h](size_t i, size_t j) { return h.hitSortKey[i] < h.hitSortKey[j]; });
    } else {
        f([&h](size_t i, size_t j) {
            if (h.hitKeyIndex[i] != h.hitKeyIndex[j]) return h.hitKeyIndex[i] < h.hitKeyIndex[j];
            if (h.hitOffset[i] != h.hitOffset[j]) return h.hitOffset[i] < h.hitOffset[j];
            return i < j;
        });
    }
}

}  // namespace

bool HitList::sortsByKeys(bool byKeys) const {
    const long n = count();
    if (byKeys && hitDigits.empty() && hitSortKey.empty()) return false;
    if (byKeys && !hitDigits.empty()) return static_cast<long>(hitDigits.size()) == n;
    if (byKeys) return static_cast<long>(hitSortKey.size()) == n;
    return false;
}

bool HitList::sortStopped(bool byKeys, Step& step) {
    const long n = count();
    if (n < 2) return false;
    if (n > static_cast<long>(UINT32_MAX)) throw std::bad_alloc();
    // Sort keys that do not cover every hit leave the lists as they are.
    if (byKeys && !sortsByKeys(true) && !(hitDigits.empty() && hitSortKey.empty())) return false;
    byKeys = sortsByKeys(byKeys);
    SortCount work(step, n);
    Places order;
    bool stopped = false;
    withCitationOrder(*this, byKeys, [&](const auto& less) {
        stopped = sortOrderStopped(n, [&less](long a, long b) { return less(static_cast<size_t>(a), static_cast<size_t>(b)); },
                                   work, order);
    });
    if (stopped) return true;
    if (!order.empty()) permute(order, *this, byKeys, work);
    order.release(step.clock());
    return false;
}

bool HitList::citationOrderStopped(bool byKeys, Step& step, BlockArray<uint32_t>& order) const {
    order.clear();
    const long n = count();
    if (n < 2) return false;
    if (n > static_cast<long>(UINT32_MAX)) throw std::bad_alloc();
    byKeys = sortsByKeys(byKeys);
    SortCount work(step, n);
    bool stopped = false;
    withCitationOrder(*this, byKeys, [&](const auto& less) {
        stopped = sortOrderStopped(n, [&less](long a, long b) { return less(static_cast<size_t>(a), static_cast<size_t>(b)); },
                                   work, order);
    });
    // The work of putting the hits in their places is not done: the order is read as it stands.
    if (!stopped) work.count(n);
    return stopped;
}

bool HitList::sortPlacesStopped(bool byKeys, BlockArray<uint32_t>& places, size_t begin, size_t end,
                                Step& step) const {
    const long n = static_cast<long>(end - begin);
    if (n < 2) return false;
    byKeys = sortsByKeys(byKeys);
    SortCount work(step, n);
    Places order;
    bool stopped = false;
    withCitationOrder(*this, byKeys, [&](const auto& less) {
        const auto at = [&places, begin](long i) { return places[begin + static_cast<size_t>(i)]; };
        stopped = sortOrderStopped(n, [&](long a, long b) { return less(at(a), at(b)); }, work, order);
    });
    if (stopped) return true;
    if (!order.empty()) {
        // The places in their order: those of the list copied aside, then put back in order.
        std::vector<uint32_t> from(static_cast<size_t>(n));
        for (long i = 0; i < n; ++i) from[static_cast<size_t>(i)] = places[begin + static_cast<size_t>(i)];
        for (long i = 0; i < n; ++i) places[begin + static_cast<size_t>(i)] = from[order[static_cast<size_t>(i)]];
        order.release(step.clock());
    }
    work.count(n);
    return false;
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
