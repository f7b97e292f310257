// Nothing of the program's is left in the temp folder: a signal takes every temporary file it
// has open (the reserved pages, the streamed page's temporary file, the lock), and what an
// instance killed outright left is swept at the next start, never a file of one that runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/base/fileio.h"
#include "core/base/tempfolder.h"
#include "support/folder_entries.h"
#include "support/run_fixture.h"
#include "support/temp_dir.h"

namespace {

size_t countStarting(const std::vector<std::string>& names, const std::string& prefix) {
    return static_cast<size_t>(
        std::count_if(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; }));
}

// A child process that says when it has got where it should be killed and then waits for it.
class Child {
public:
    template <class F>
    explicit Child(F body) {
        if (::pipe(pipe_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(pipe_[0]);
            ::alarm(60);  // never outlives a test that failed to end it
            body([this] {
                const char ready = 'r';
                if (::write(pipe_[1], &ready, 1) != 1) ::_exit(3);
                for (;;) ::pause();
            });
            ::_exit(2);  // the body never got where it should wait
        }
        ::close(pipe_[1]);
    }
    ~Child() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (pipe_[0] >= 0) ::close(pipe_[0]);
    }
    // True once the child has reached its waiting point.
    bool ready() {
        char c = 0;
        return pid_ > 0 && ::read(pipe_[0], &c, 1) == 1 && c == 'r';
    }
    // Sends the signal; the signal the child ended by (0 when it ended otherwise).
    int end(int sig) {
        ::kill(pid_, sig);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ended_ = true;
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

private:
    int pipe_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool ended_ = false;
};

// A host that stops the run, for good, where the page is being written: at its first status.
struct WaitingHost : RecordingHost {
    std::function<void()> wait;
    void status(const std::string&) override { wait(); }
};

}  // namespace

TEST(TempFolder, ASignalDuringAStreamedPageLeavesNothingBehind) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "the cat sat on the mat " + std::to_string(i) + "\n";
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        TempDir tmp;  // the child's own TMPDIR
        RunFixture f;
        f.files({{"a.txt", text}});
        Child child([&](const std::function<void()>& waitHere) {
            ::setenv("TMPDIR", tmp.path().c_str(), 1);
            TempFolderInstance instance;
            if (!instance.start(std::getenv("TMPDIR"), 5, ".htm")) return;
            f.rs.pagePath = instance.files()[0];
            f.rs.contextPath = instance.files()[4];
            WaitingHost host;
            host.wait = waitHere;
            f.rs.typedKey = "cat";
            DoOnKwic(f.engine, f.s, f.rs, host);
        });
        ASSERT_TRUE(child.ready());
        // The lock, the five reserved files and the page's temporary file beside the first.
        const std::vector<std::string> during = folderEntries(tmp.path());
        EXPECT_EQ(7u, during.size()) << ::testing::PrintToString(during);
        EXPECT_EQ(6u, countStarting(during, "jex-")) << ::testing::PrintToString(during);
        EXPECT_EQ(1u, countStarting(during, ".jex-")) << ::testing::PrintToString(during);

        EXPECT_EQ(sig, child.end(sig));
        EXPECT_EQ(std::vector<std::string>{}, folderEntries(tmp.path()));
    }
}

TEST(TempFolder, ASweepRemovesOnlyWhatEndedInstancesLeft) {
    TempDir tmp, user;
    // Killed outright while it wrote a page and saved a file elsewhere.
    Child killed([&](const std::function<void()>& waitHere) {
        TempFolderInstance instance;
        if (!instance.start(tmp.path(), 5, ".htm")) return;
        AtomicFile page, saved;
        if (!page.open(instance.files()[0]) || !saved.open(user.file("out.txt"))) return;
        page.write("a page");
        saved.write("a save");
        waitHere();
    });
    ASSERT_TRUE(killed.ready());
    // Still running: another process, and this one.
    Child running([&](const std::function<void()>& waitHere) {
        TempFolderInstance instance;
        if (!instance.start(tmp.path(), 5, ".htm")) return;
        AtomicFile page;
        if (!page.open(instance.files()[0])) return;
        waitHere();
    });
    ASSERT_TRUE(running.ready());
    EXPECT_EQ(SIGKILL, killed.end(SIGKILL));
    const std::vector<std::string> leftByKilled = folderEntries(tmp.path());
    ASSERT_EQ(14u, leftByKilled.size()) << ::testing::PrintToString(leftByKilled);  // 7 of each

    // Not the program's, or not provably a dead instance's: older names, other files, a
    // temporary file elsewhere that the dead instance did not make.
    for (const char* other : {"jexAbCdEf.htm", "jex-notes.txt", "notes.htm", "jex-abc.lock"}) tmp.write(other, "keep");
    user.write(".other.txt.Ab12Cd", "keep");
    ASSERT_EQ(2u, folderEntries(user.path()).size());

    TempFolderInstance self;
    ASSERT_TRUE(self.start(tmp.path(), 2, ".htm"));  // its start sweeps
    std::vector<std::string> after = folderEntries(tmp.path());
    EXPECT_EQ(7u + 3u + 4u, after.size()) << ::testing::PrintToString(after);
    for (const std::string& name : leftByKilled) {
        const bool kept = std::find(after.begin(), after.end(), name) != after.end();
        const std::string lock = name.substr(name[0] == '.' ? 1 : 0, 10) + ".lock";
        const bool ofRunning = std::find(leftByKilled.begin(), leftByKilled.end(), lock) != leftByKilled.end() &&
                               std::find(after.begin(), after.end(), lock) != after.end();
        EXPECT_EQ(ofRunning, kept) << name;
    }
    EXPECT_EQ(std::vector<std::string>{".other.txt.Ab12Cd"}, folderEntries(user.path()));

    // A second sweep finds nothing more; the running instance's files go with its signal.
    EXPECT_EQ(0u, SweepEndedInstances(tmp.path()));
    EXPECT_EQ(SIGTERM, running.end(SIGTERM));
    self.close();
    EXPECT_EQ((std::vector<std::string>{"jex-abc.lock", "jex-notes.txt", "jexAbCdEf.htm", "notes.htm"}),
              folderEntries(tmp.path()));
}

// The journal never takes a file of the same name that the dead instance did not make.
TEST(TempFolder, ASweepLeavesAFileThatOnlyBearsADeadInstancesName) {
    TempDir tmp, user;
    Child killed([&](const std::function<void()>& waitHere) {
        TempFolderInstance instance;
        if (!instance.start(tmp.path(), 1, ".htm")) return;
        AtomicFile saved;
        if (!saved.open(user.file("out.txt"))) return;
        waitHere();
    });
    ASSERT_TRUE(killed.ready());
    EXPECT_EQ(SIGKILL, killed.end(SIGKILL));
    const std::vector<std::string> names = folderEntries(user.path());
    ASSERT_EQ(1u, names.size());
    // Someone else's file now bears the name (a file of its own, made while the other was there).
    const std::string other = user.write("other", "not the program's");
    ASSERT_EQ(0, ::rename(other.c_str(), user.file(names[0]).c_str()));
    EXPECT_EQ(2u, SweepEndedInstances(tmp.path()));  // the reserved file and the lock
    EXPECT_EQ(names, folderEntries(user.path()));
    EXPECT_EQ("not the program's", readFileBytes(user.file(names[0])));
    EXPECT_EQ(std::vector<std::string>{}, folderEntries(tmp.path()));
}

TEST(TempFolder, ANormalEndRemovesEverything) {
    TempDir tmp;
    {
        TempFolderInstance instance;
        ASSERT_TRUE(instance.start(tmp.path(), 5, ".htm"));
        ASSERT_EQ(5u, instance.files().size());
        for (const std::string& f : instance.files()) {
            struct stat st;
            ASSERT_EQ(0, ::stat(f.c_str(), &st));
            EXPECT_EQ(0600u, st.st_mode & 0777);
            EXPECT_EQ(0, st.st_size);
        }
        EXPECT_EQ(6u, folderEntries(tmp.path()).size());
    }
    EXPECT_EQ(std::vector<std::string>{}, folderEntries(tmp.path()));
    // A folder that takes no files makes no instance.
    TempFolderInstance none;
    EXPECT_FALSE(none.start(tmp.file("missing"), 5, ".htm"));
}
