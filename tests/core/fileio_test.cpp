// Files written as they grow into a temporary file beside the target: the target changes only
// when the file is complete, at a link's target, keeping its permissions.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/app/fileio.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace {

size_t filesIn(const std::string& dir) {
    size_t n = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
        ::closedir(d);
    }
    return n;
}

mode_t modeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace

TEST(AtomicFile, TheTargetChangesOnlyWhenTheFileIsComplete) {
    TempDir dir;
    const std::string target = dir.write("page.htm", "old page");
    ASSERT_EQ(0, ::chmod(target.c_str(), 0600));
    {
        AtomicFile file;
        ASSERT_TRUE(file.open(target));
        file.write("new ");
        file.write(std::string(3 << 20, 'x'));  // more than the file's buffer
        EXPECT_EQ("old page", readFileBytes(target));
        EXPECT_EQ(2u, filesIn(dir.path()));
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ("new " + std::string(3 << 20, 'x'), readFileBytes(target));
    EXPECT_EQ(0600u, modeOf(target));
    EXPECT_EQ(1u, filesIn(dir.path()));

    // Abandoned (or destroyed before its commit): the target keeps its bytes, nothing is left.
    {
        AtomicFile file;
        ASSERT_TRUE(file.open(target));
        file.write("half");
    }
    EXPECT_EQ('n', readFileBytes(target)[0]);
    EXPECT_EQ(1u, filesIn(dir.path()));

    // A link is kept and its target is written.
    const std::string real = dir.write("real.txt", "before");
    const std::string link = dir.file("link.txt");
    ASSERT_EQ(0, ::symlink("real.txt", link.c_str()));
    RecordingHost host;
    EXPECT_TRUE(writeFileAtomically(link, "after", host));
    EXPECT_EQ("after", readFileBytes(real));
    struct stat st;
    ASSERT_EQ(0, ::lstat(link.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // A folder that does not exist: reported, nothing made.
    const std::string missing = dir.file("no/such/page.htm");
    AtomicFile none;
    EXPECT_FALSE(none.open(missing));
    none.write("x");
    EXPECT_TRUE(none.failed());
    EXPECT_FALSE(none.commit());
    EXPECT_FALSE(writeFileAtomically(missing, "x", host));
    EXPECT_EQ(std::vector<std::string>{"Cannot write " + missing}, host.messages);
}
