#include "core/base/signalcleanup.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int kMaxPaths = 16;
constexpr size_t kMaxPath = 4096;
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Fixed storage: the handler may only touch memory that is never reallocated.
char g_paths[kMaxPaths][kMaxPath];
volatile sig_atomic_t g_count = 0;
bool g_installed = false;

extern "C" void removeAndEnd(int sig) {
    for (sig_atomic_t i = 0; i < g_count; ++i) ::unlink(g_paths[i]);
    std::signal(sig, SIG_DFL);
    ::raise(sig);
}

}  // namespace

void RemoveOnFatalSignal(const std::vector<std::string>& paths) {
    // The handler sees either no list or a complete one.
    g_count = 0;
    int n = 0;
    for (const std::string& p : paths) {
        if (n == kMaxPaths) break;
        if (p.empty() || p.size() >= kMaxPath) continue;
        std::memcpy(g_paths[n], p.c_str(), p.size() + 1);
        ++n;
    }
    g_count = n;
    if (g_installed) return;
    g_installed = true;
    for (int sig : kSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction act {};
        act.sa_handler = removeAndEnd;
        sigemptyset(&act.sa_mask);
        for (int other : kSignals) sigaddset(&act.sa_mask, other);
        ::sigaction(sig, &act, nullptr);
    }
}
