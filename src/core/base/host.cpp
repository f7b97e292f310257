/*
 * Waits in slices of at most 20 ms, checking for Stop before each and yielding after it; a zero or
 * negative time returns at once.
 */
#include "core/base/host.h"

#include <algorithm>
#include <thread>

void Host::pause(long milliseconds) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!stopRequested()) {
        const auto now = steady_clock::now();
        if (now >= end) break;
        std::this_thread::sleep_for(std::min<steady_clock::duration>(end - now, std::chrono::milliseconds(20)));
        yield();
    }
}
