#include "core/base/signalcleanup.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace {

constexpr int kSlots = 64;
constexpr size_t kMaxPath = 4096;
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// A slot's life: free, filled by one registration, ready for the handler, and either released
// by its owner or claimed by the handler. Every change is a compare-and-swap from the state
// its maker saw, so the handler, which may run on any thread, reads a path only after it took
// the slot from ready to claimed: no release and refill can change the path under it. A
// claimed slot stays claimed: the handler ends the process.
enum : int { kFree = 0, kFilling = 1, kReady = 2, kClaimed = 3 };

// Fixed storage: the handler may only touch memory that is never reallocated.
struct Slot {
    std::atomic<int> state{kFree};
    char path[kMaxPath];
};
Slot g_slots[kSlots];
Slot g_lock;
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs lock-free flags");

std::once_flag g_installed;
std::mutex g_reservedMutex;
std::vector<int> g_reserved;

// From `from` to `to` if the slot is still in `from`.
bool move(Slot& slot, int from, int to) {
    return slot.state.compare_exchange_strong(from, to, std::memory_order_acq_rel, std::memory_order_acquire);
}

void unlinkIfReady(Slot& slot) {
    if (move(slot, kReady, kClaimed)) ::unlink(slot.path);
}

extern "C" void removeAndEnd(int sig) {
    for (Slot& slot : g_slots) unlinkIfReady(slot);
    // Last: while the lock is there, no other instance takes the files for a dead one's.
    unlinkIfReady(g_lock);
    // The handler was reset on entry and the signal is held until it returns: then it ends
    // the process as it would have without the handler.
    ::raise(sig);
}

void install() {
    for (int sig : kSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction act {};
        act.sa_handler = removeAndEnd;
        act.sa_flags = SA_RESETHAND;
        sigemptyset(&act.sa_mask);
        for (int other : kSignals) sigaddset(&act.sa_mask, other);
        ::sigaction(sig, &act, nullptr);
    }
}

bool fill(Slot& slot, const std::string& path) {
    if (!move(slot, kFree, kFilling)) return false;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.state.store(kReady, std::memory_order_release);
    return true;
}

// A slot the handler claimed is left to it.
void release(Slot& slot) { move(slot, kReady, kFree); }

bool usable(const std::string& path) { return !path.empty() && path.size() < kMaxPath; }

}  // namespace

int RegisterTempFile(const std::string& path) {
    if (!usable(path)) return -1;
    std::call_once(g_installed, install);
    for (int i = 0; i < kSlots; ++i)
        if (fill(g_slots[i], path)) return i;
    return -1;
}

void ReleaseTempFile(int slot) {
    if (slot >= 0 && slot < kSlots) release(g_slots[slot]);
}

void RegisterInstanceLock(const std::string& path) {
    if (!usable(path)) return;
    std::call_once(g_installed, install);
    ReleaseInstanceLock();
    fill(g_lock, path);
}

void ReleaseInstanceLock() { release(g_lock); }

void RemoveOnFatalSignal(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> hold(g_reservedMutex);
    for (int slot : g_reserved) ReleaseTempFile(slot);
    g_reserved.clear();
    for (const std::string& p : paths) {
        const int slot = RegisterTempFile(p);
        if (slot >= 0) g_reserved.push_back(slot);
    }
    // The handler is there from the first list on, even an empty one.
    std::call_once(g_installed, install);
}
