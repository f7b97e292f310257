/*
 * Gives memory back to the system in pieces with the clock read between them, and maps and unmaps
 * single blocks for arrays.
 */
#include "core/base/steparrays.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

void releasePages(void* data, size_t bytes, YieldClock& clock) {
    // Only whole pages inside the array, and only arrays large enough to matter.
    constexpr size_t kPiece = size_t{8} << 20;
    if (bytes < 2 * kPiece) return;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // Rounded up, as `end` is rounded down, so neighbours sharing an edge page keep their data:
    // with 4096-byte pages, address 5000 starts at 8192.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) / page * page;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) / page * page;
    for (uintptr_t at = begin; at < end; at += kPiece) {
        const size_t length = static_cast<size_t>(end - at < kPiece ? end - at : kPiece);
        ::madvise(reinterpret_cast<void*>(at), length, MADV_DONTNEED);
        clock.breathe();
    }
}

void* mapBlock(size_t bytes) {
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, not as null.
    if (block == MAP_FAILED) throw std::bad_alloc();
    return block;
}

void unmapBlock(void* block, size_t bytes) { ::munmap(block, bytes); }
