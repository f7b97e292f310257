// Safe file writes: links written at their targets, permission bits kept, read-only files
// refused, temporary files that nobody can plant or predict, nothing left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <system_error>
#include <thread>

#include "core/base/diskthread.h"
#include "core/base/fileio.h"
#include "core/base/paths.h"
#include "support/folder_entries.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace {

bool isLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

unsigned modeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace

TEST(SafeFileWrite, ALinkIsWrittenAtItsTargetAndStaysALink) {
    TempDir dir;
    ::mkdir(dir.file("real").c_str(), 0755);
    const std::string target = dir.write("real/project.jex", "old bytes");
    struct Case {
        const char* link;
        std::string pointsTo;
    };
    const Case cases[] = {
        {"absolute.jex", target},
        {"relative.jex", "real/project.jex"},
        {"chained.jex", "absolute.jex"},  // a link to a link
    };
    for (const Case& c : cases) {
        const std::string link = dir.file(c.link);
        ASSERT_EQ(::symlink(c.pointsTo.c_str(), link.c_str()), 0);
        RecordingHost host;
        const std::string bytes = std::string("new bytes through ") + c.link;
        EXPECT_TRUE(writeFileAtomically(link, bytes, host)) << c.link;
        EXPECT_TRUE(isLink(link)) << c.link;
        EXPECT_EQ(readFileBytes(target), bytes) << c.link;
        EXPECT_TRUE(host.messages.empty());
    }
    // A link to a file that does not exist yet makes that file.
    const std::string dangling = dir.file("dangling.jex");
    ASSERT_EQ(::symlink("real/later.jex", dangling.c_str()), 0);
    RecordingHost host;
    EXPECT_TRUE(writeFileAtomically(dangling, "made", host));
    EXPECT_TRUE(isLink(dangling));
    EXPECT_EQ(readFileBytes(dir.file("real/later.jex")), "made");
    // Nothing is left beside the targets.
    EXPECT_EQ(folderEntries(dir.file("real")), (std::vector<std::string>{"later.jex", "project.jex"}));
}

TEST(SafeFileWrite, TheNewFileKeepsTheOldPermissionBits) {
    TempDir dir;
    for (unsigned mode : {0600u, 0640u, 0664u, 0755u}) {
        const std::string path = dir.write("file.txt", "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        RecordingHost host;
        EXPECT_TRUE(writeFileAtomically(path, "new", host));
        EXPECT_EQ(modeOf(path), mode);
        EXPECT_EQ(readFileBytes(path), "new");
        ::unlink(path.c_str());
    }
    // A new file gets the usual bits (0666 less the umask), not the temporary file's 0600.
    const mode_t mask = ::umask(022);
    RecordingHost host;
    EXPECT_TRUE(writeFileAtomically(dir.file("fresh.txt"), "x", host));
    EXPECT_EQ(modeOf(dir.file("fresh.txt")), 0644u);
    ::umask(mask);
}

TEST(SafeFileWrite, AReservedTemporaryResultPageStaysPrivate) {
    TempDir dir;
    const std::string page = createTempFile(dir.path(), "jex", ".htm");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(modeOf(page), 0600u);
    RecordingHost host;
    EXPECT_TRUE(writeFileAtomically(page, "<HTML>page</HTML>", host));
    EXPECT_EQ(modeOf(page), 0600u);
    EXPECT_EQ(readFileBytes(page), "<HTML>page</HTML>");
}

TEST(SafeFileWrite, AReadOnlyFileInAWritableFolderIsRefusedNotReplaced) {
    TempDir dir;
    const std::string path = dir.write("locked.jex", "keep me");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    RecordingHost host;
    EXPECT_FALSE(writeFileAtomically(path, "replaced", host));
    EXPECT_EQ(host.messages, (std::vector<std::string>{"Cannot write " + path + ": Permission denied"}));
    EXPECT_EQ(readFileBytes(path), "keep me");
    EXPECT_EQ(modeOf(path), 0444u);
    AtomicFile file;
    EXPECT_FALSE(file.open(path));
    EXPECT_TRUE(file.failed());
    EXPECT_FALSE(file.commit());
    // Through a link as well; and a folder is no file to write.
    const std::string link = dir.file("link.jex");
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    EXPECT_FALSE(writeFileAtomically(link, "replaced", host));
    ::mkdir(dir.file("sub").c_str(), 0755);
    EXPECT_FALSE(writeFileAtomically(dir.file("sub"), "replaced", host));
    EXPECT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(readFileBytes(path), "keep me");
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"link.jex", "locked.jex", "sub"}));
}

TEST(SafeFileWrite, APlantedTemporaryNameCannotRedirectTheWrite) {
    TempDir dir;
    const std::string victim = dir.write("victim.txt", "untouched");
    const std::string path = dir.file("out.htm");
    // Names an earlier version used: the target's name, a fixed word and the process id.
    const std::string planted = path + ".jextmp" + std::to_string(::getpid());
    ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
    RecordingHost host;
    EXPECT_TRUE(writeFileAtomically(path, "result", host));
    EXPECT_EQ(readFileBytes(victim), "untouched");
    EXPECT_FALSE(isLink(path));
    EXPECT_EQ(readFileBytes(path), "result");
    EXPECT_TRUE(isLink(planted));
}

TEST(SafeFileWrite, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    RecordingHost host;
    const std::string missing = dir.file("no/such/folder/p.jex");
    EXPECT_FALSE(writeFileAtomically(missing, "x", host));
    EXPECT_EQ(host.messages, (std::vector<std::string>{"Cannot write " + missing + ": No such file or directory"}));

    // A link that loops names no file.
    const std::string loop = dir.file("loop.jex");
    ASSERT_EQ(::symlink("loop.jex", loop.c_str()), 0);
    EXPECT_FALSE(writeFileAtomically(loop, "x", host));

    // A file dropped before its commit removes its temporary file; the target is untouched.
    const std::string path = dir.write("kept.txt", "old");
    {
        AtomicFile file;
        EXPECT_TRUE(file.open(path));
        file.write("new, but never committed");
        EXPECT_FALSE(file.failed());
    }
    EXPECT_EQ(readFileBytes(path), "old");
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"kept.txt", "loop.jex"}));
}

// A large file written in pieces keeps every byte in its order: by the writer itself, through
// the disk thread, and where the system would not make that thread (the writer then writes).
TEST(SafeFileWrite, AStreamedWriteCommitsAllItsPieces) {
    const DiskThread::Starter refused = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        std::unique_ptr<DiskThread> disk;
        if (way == 1) disk = std::make_unique<DiskThread>();
        if (way == 2) disk = std::make_unique<DiskThread>(refused);
        if (disk) {
            EXPECT_EQ(way == 1, disk->running());
        }
        TempDir dir;
        const std::string path = dir.write("page.htm", "old");
        AtomicFile file;
        ASSERT_TRUE(file.open(path));
        std::string expected;
        // Beyond the file's blocks and the disk thread's room, and past the steps in which a
        // large file is sent to the disk; pieces of every size, a block made whole among them.
        for (int i = 0; i < 1000000; ++i) {
            std::string piece = "line " + std::to_string(i) + "\n";
            if (i % 100000 == 5) piece = std::string(AtomicFile::kBlock + i % 7, static_cast<char>('a' + i % 26));
            expected += piece;
            if (i % 3 == 0) file.write(std::move(piece));
            else file.write(piece);
        }
        EXPECT_FALSE(file.failed());
        EXPECT_EQ(readFileBytes(path), "old");  // nothing shows before the commit
        EXPECT_TRUE(file.commit());
        EXPECT_BYTES_EQ(expected, readFileBytes(path));
        EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"page.htm"}));
    }
}

// The program's own result files in the temp folder: one that went missing comes back private,
// not with the usual bits, and a link someone put at its name is replaced, never written
// through; so when it is emptied.
TEST(SafeFileWrite, AReservedResultFileGoneOrLinkedComesBackPrivate) {
    TempDir dir;
    const std::string page = dir.file("jex-page.htm"), elsewhere = dir.write("elsewhere.txt", "theirs");
    const mode_t mask = ::umask(022);
    RecordingHost host;
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked);
        for (int empties = 0; empties < 2; ++empties) {
            ::unlink(page.c_str());
            if (linked) {
                ASSERT_EQ(0, ::symlink(elsewhere.c_str(), page.c_str()));
            }
            if (empties) emptyResultFile(page);
            else EXPECT_TRUE(writeResultFile(page, "<HTML>page</HTML>", host));
            EXPECT_FALSE(isLink(page));
            EXPECT_EQ(0600u, modeOf(page));
            EXPECT_EQ(empties ? "" : "<HTML>page</HTML>", readFileBytes(page));
            EXPECT_EQ("theirs", readFileBytes(elsewhere));
        }
    }
    ::umask(mask);
    EXPECT_TRUE(host.messages.empty());
}
