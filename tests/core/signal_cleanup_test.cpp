// The temporary result files go with the process when it is ended by a signal (a closed
// terminal, `kill`, Ctrl+C), not only at a normal exit: a concordance page there can be
// hundreds of megabytes.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "core/base/paths.h"
#include "core/base/signalcleanup.h"
#include "support/temp_dir.h"

namespace {

struct Ending {
    bool signalled = false;
    int signal = 0;
    int status = -1;
};

// SIGQUIT's own ending writes a core file: not in a test.
void noCoreFile() {
    const struct rlimit none {0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

// Runs `child` in a process of its own and tells how that process ended.
template <class F>
Ending inChild(F child) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        noCoreFile();
        child();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Ending e;
    e.signalled = WIFSIGNALED(status);
    e.signal = e.signalled ? WTERMSIG(status) : 0;
    e.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return e;
}

}  // namespace

TEST(SignalCleanup, TheFilesGoWithAProcessEndedByASignal) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        const std::string a = dir.write("a.htm", "page"), b = dir.write("b.htm", "");
        const Ending e = inChild([&] {
            RemoveOnFatalSignal({a, b});
            ::raise(sig);
        });
        // The signal still ends the process as it would have.
        EXPECT_TRUE(e.signalled);
        EXPECT_EQ(sig, e.signal);
        EXPECT_FALSE(pathExists(a));
        EXPECT_FALSE(pathExists(b));
    }
}

TEST(SignalCleanup, OnlyTheLastListIsRemovedAndNothingElseChanges) {
    TempDir dir;
    const std::string old = dir.write("old.htm", ""), kept = dir.write("kept.htm", "");
    const std::string now = dir.write("now.htm", "");
    const Ending e = inChild([&] {
        RemoveOnFatalSignal({old});
        RemoveOnFatalSignal({now, ""});  // an empty path is no file
        ::raise(SIGTERM);
    });
    EXPECT_TRUE(e.signalled);
    EXPECT_TRUE(pathExists(old));
    EXPECT_TRUE(pathExists(kept));
    EXPECT_FALSE(pathExists(now));
}

TEST(SignalCleanup, AnIgnoredSignalStaysIgnoredAndANormalExitLeavesTheFiles) {
    TempDir dir;
    const std::string a = dir.write("a.htm", "");
    // Started under nohup: a hang-up must neither end the program nor take its files.
    Ending e = inChild([&] {
        std::signal(SIGHUP, SIG_IGN);
        RemoveOnFatalSignal({a});
        ::raise(SIGHUP);
        ::_exit(7);
    });
    EXPECT_FALSE(e.signalled);
    EXPECT_EQ(7, e.status);
    EXPECT_TRUE(pathExists(a));

    // At a normal exit the program removes its files itself.
    e = inChild([&] {
        RemoveOnFatalSignal({a});
        ::_exit(3);
    });
    EXPECT_EQ(3, e.status);
    EXPECT_TRUE(pathExists(a));
}

// The handler may run on any thread while another releases and refills slots: it removes only
// files that were registered, never a path half of one registration and half of the next. Paths
// made of the halves of two registered ones lie ready to be taken by mistake. Every signal that
// removes files ends the process as it would have.
TEST(SignalCleanup, OnlyRegisteredFilesGoWhileSlotsAreReleasedAndRefilled) {
    TempDir dir;
    constexpr int kNames = 4, kLength = 48;
    std::vector<std::string> registered, halves;
    for (int k = 0; k < kNames; ++k) registered.push_back(dir.file(std::string(kLength, static_cast<char>('a' + k))));
    for (int x = 0; x < kNames; ++x)
        for (int y = 0; y < kNames; ++y)
            for (int cut = 1; cut < kLength && x != y; ++cut)
                halves.push_back(dir.write(std::string(cut, static_cast<char>('a' + x)) +
                                               std::string(kLength - cut, static_cast<char>('a' + y)),
                                           ""));
    const int signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
    for (int round = 0; round < 240; ++round) {
        for (const std::string& r : registered) dir.write(r.substr(dir.path().size() + 1), "");
        const int sig = signals[round % 4];
        const pid_t pid = ::fork();
        if (pid == 0) {
            noCoreFile();
            // The signal comes to this thread, while the other one registers and releases.
            sigset_t held;
            sigemptyset(&held);
            for (int s : signals) sigaddset(&held, s);
            ::pthread_sigmask(SIG_BLOCK, &held, nullptr);
            std::thread([&] {
                for (unsigned i = 0;; ++i) {
                    const int a = RegisterTempFile(registered[i % kNames]);
                    const int b = RegisterTempFile(registered[(i + 1) % kNames]);
                    ReleaseTempFile(a);
                    const int c = RegisterTempFile(registered[(i + 2) % kNames]);
                    ReleaseTempFile(b);
                    ReleaseTempFile(c);
                }
            }).detach();
            ::pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
            for (;;) ::pause();
        }
        ::usleep(static_cast<useconds_t>(200 + 97 * (round % 23)));
        ::kill(pid, sig);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << round;
        EXPECT_EQ(sig, WTERMSIG(status)) << round;
        for (const std::string& h : halves) ASSERT_TRUE(pathExists(h)) << "round " << round << ": " << h;
    }
}
