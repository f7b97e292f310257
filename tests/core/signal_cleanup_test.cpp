// The temporary result files go with the process when it is ended by a signal (a closed
// terminal, `kill`, Ctrl+C), not only at a normal exit: a concordance page there can be
// hundreds of megabytes.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/base/paths.h"
#include "core/base/signalcleanup.h"
#include "support/temp_dir.h"

namespace {

struct Ending {
    bool signalled = false;
    int signal = 0;
    int status = -1;
};

// Runs `child` in a process of its own and tells how that process ended.
template <class F>
Ending inChild(F child) {
    const pid_t pid = ::fork();
    if (pid == 0) {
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
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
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
