// Large arrays made and given back between the yields of a run. Fresh memory costs a page fault
// a page and giving it back costs the system time too: for the arrays of a large run (tens or
// hundreds of megabytes) either, done at once, would hold the window for a stretch of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/base/yieldclock.h"

// Elements of T in a page of memory: the unit arrays are made in between the clock's counts.
template <class T>
constexpr size_t kPageOf = 4096 / sizeof(T) > 0 ? 4096 / sizeof(T) : 1;

// Grows `v` to `n` elements, the new ones copies of `value`, a page at a time, each page counted
// on the clock; what it holds stays.
template <class T>
void growInSteps(std::vector<T>& v, size_t n, const T& value, YieldClock& clock) {
    constexpr size_t kPage = kPageOf<T>;
    v.reserve(n);
    while (v.size() < n) {
        v.resize(std::min(n, v.size() + kPage), value);
        clock.tick();
    }
}

// Makes `v` `n` copies of `value` a page at a time, each page counted on the clock.
template <class T>
void assignInSteps(std::vector<T>& v, size_t n, const T& value, YieldClock& clock) {
    v.clear();
    growInSteps(v, n, value, clock);
}

// Hands the pages of `bytes` bytes at `data` back to the system a few megabytes at a time,
// reading the clock between: the memory stays the caller's (it reads as zeros), so freeing it
// afterwards costs next to nothing.
void releasePages(void* data, size_t bytes, YieldClock& clock);

// Gives a large array's memory back and reads the clock: given back at once, a few hundred
// megabytes hold the window for a stretch of their own.
template <class Array>
void giveBack(Array& a, YieldClock& clock) {
    if constexpr (std::is_trivially_destructible_v<typename Array::value_type>)
        releasePages(a.data(), a.capacity() * sizeof(typename Array::value_type), clock);
    Array().swap(a);
    clock.breathe();
}

// Memory for a block of a BlockArray, mapped for it alone: given back, it goes straight to the
// system. (From the allocator's heap, blocks given back pile up at its top until it hands tens
// of megabytes back at once, in whichever free comes next.)
void* mapBlock(size_t bytes);
void unmapBlock(void* block, size_t bytes);

// An array kept in blocks of about 256 KB: appending never moves what it holds (a vector's
// growth copies it whole, and faults the new room in, in one stretch), and it is given back a
// block at a time. Elements are contiguous within a block: a block holds kBlock of them.
template <class T>
class BlockArray {
    static_assert(std::is_trivially_destructible_v<T>, "blocks are given back without destroying");
    static constexpr size_t shiftFor(size_t bytes) {
        size_t s = 0;
        while ((size_t{2} << s) * sizeof(T) <= bytes) ++s;
        return s;
    }

public:
    static constexpr size_t kShift = shiftFor(256 << 10);
    static constexpr size_t kBlock = size_t{1} << kShift;

    BlockArray() = default;
    BlockArray(std::initializer_list<T> values) {
        for (const T& v : values) push_back(v);
    }
    // A moved-from array is empty and usable: its blocks go with the move, and so does its size.
    BlockArray(BlockArray&& o) noexcept : blocks_(std::move(o.blocks_)), size_(std::exchange(o.size_, 0)) {}
    // The blocks this array held are given back.
    BlockArray& operator=(BlockArray&& o) noexcept {
        BlockArray(std::move(o)).swap(*this);
        return *this;
    }
    BlockArray(const BlockArray& o) { *this = o; }
    BlockArray& operator=(const BlockArray& o) {
        if (this == &o) return *this;
        clear();
        for (size_t i = 0; i < o.size(); ++i) push_back(o[i]);
        return *this;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return blocks_[i >> kShift].get()[i & (kBlock - 1)]; }
    const T& operator[](size_t i) const { return blocks_[i >> kShift].get()[i & (kBlock - 1)]; }
    T& back() { return (*this)[size_ - 1]; }

    void push_back(const T& x) {
        if ((size_ >> kShift) == blocks_.size()) addBlock();
        (*this)[size_++] = x;
    }
    // Empties the array and keeps its blocks for what is appended next.
    void clear() { size_ = 0; }
    // `n` elements, those beyond the present size left as they come; each block made counts on
    // the clock.
    void resize(size_t n, YieldClock& clock) {
        while (blocks_.size() < (n + kBlock - 1) >> kShift) {
            addBlock();
            clock.tick();
        }
        size_ = n;
    }
    // Gives every block back, each counted on the clock as the pages it holds: handing a block
    // back to the system takes it a while (more so while another thread of the program runs,
    // whose processors are told of each), so the clock is read every few blocks.
    void release(YieldClock& clock) {
        while (!blocks_.empty()) {
            blocks_.pop_back();
            clock.tick(kBlock * sizeof(T) / 4096);
        }
        std::vector<std::unique_ptr<T, Unmap>>().swap(blocks_);
        size_ = 0;
    }
    void swap(BlockArray& o) noexcept {
        blocks_.swap(o.blocks_);
        std::swap(size_, o.size_);
    }
    bool operator==(const BlockArray& o) const {
        if (size_ != o.size_) return false;
        for (size_t i = 0; i < size_; ++i)
            if (!((*this)[i] == o[i])) return false;
        return true;
    }
    bool operator!=(const BlockArray& o) const { return !(*this == o); }

private:
    struct Unmap {
        void operator()(T* block) const { unmapBlock(block, kBlock * sizeof(T)); }
    };
    void addBlock() {
        // Owned before anything else can throw: a failed construction or a failed growth of
        // `blocks_` gives the block back.
        std::unique_ptr<T, Unmap> block(static_cast<T*>(mapBlock(kBlock * sizeof(T))));
        // Mapped memory reads as zeros, which is what a value of most element types starts as.
        if constexpr (!std::is_trivially_default_constructible_v<T>)
            std::uninitialized_value_construct_n(block.get(), kBlock);
        blocks_.push_back(std::move(block));
    }

    std::vector<std::unique_ptr<T, Unmap>> blocks_;
    size_t size_ = 0;
};
