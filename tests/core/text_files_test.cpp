// Text files that cannot be read, and context records that cannot be written: each is
// reported, and no result passes for a whole one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "core/scanner/vocabulary.h"
#include "core/selection/keystable.h"
#include "support/run_fixture.h"

namespace {

// A regular file this process cannot open for reading, or "" when none is to be had: a file of
// mode 000, or, for root, a kernel setting that may only be written.
std::string unreadableFile(const TempDir& dir) {
    if (::geteuid() != 0) {
        const std::string path = dir.write("locked.txt", "x y\n");
        ::chmod(path.c_str(), 0);
        return path;
    }
    const char* writeOnly = "/proc/sys/vm/drop_caches";
    struct stat st;
    if (::stat(writeOnly, &st) != 0 || !S_ISREG(st.st_mode)) return "";
    if (std::FILE* f = std::fopen(writeOnly, "rb")) {
        std::fclose(f);
        return "";
    }
    return writeOnly;
}

}  // namespace

TEST(TextFiles, AFolderIsReportedNotReadAsAnEmptyFile) {
    RunFixture f;
    f.files({{"a.txt", "ab cd\n"}, {"b.txt", "ef x\n"}});
    ASSERT_EQ(0, ::mkdir(f.dir.file("sub").c_str(), 0700));
    const std::string sub = f.dir.file("sub");
    project& p = f.s.currentProject;

    // The vocabulary pass skips it with a message, first or later in the list.
    for (const auto& list : {std::vector<std::string>{"a.txt", "sub", "b.txt"}, {"sub", "a.txt", "b.txt"}}) {
        p.filelist = list;
        p.filecount = 3;
        f.host.messages.clear();
        ASSERT_EQ(RunOutcome::Completed, GetVocabulary(f.s, f.dir.path(), f.host).outcome);
        EXPECT_EQ(std::vector<std::string>{"Cannot open file " + sub + ": Is a directory"}, f.host.messages) << list[0];
        EXPECT_EQ((std::vector<std::string>{"ab", "cd", "ef", "x"}), p.vocabWords) << list[0];
    }

    // A run skips a later folder with the same message and reads on.
    p.filelist = {"a.txt", "sub", "b.txt"};
    f.host.messages.clear();
    RunResult r = f.kwic("x");
    EXPECT_EQ(std::vector<std::string>{"Cannot open file " + sub + ": Is a directory"}, f.host.messages);
    EXPECT_EQ(1, r.citations);
    EXPECT_EQ(" 1 key, 1 citation", r.countsLine);
}

// A first file that is missing, a folder or unreadable ends the pass alike: nothing is read,
// not even the files after it, and the reason is given once.
TEST(TextFiles, AFirstFileThatCannotBeReadEndsThePassLikeAMissingOne) {
    RunFixture f;
    f.files({{"b.txt", "x y\n"}});
    ASSERT_EQ(0, ::mkdir(f.dir.file("sub").c_str(), 0700));
    const std::string unreadable = unreadableFile(f.dir);
    struct Case {
        std::string first;
        std::string message;
    };
    std::vector<Case> cases = {
        {"gone.txt", "No such file as " + f.dir.file("gone.txt")},
        {"sub", "Cannot open file " + f.dir.file("sub") + ": Is a directory"},
    };
    // (Where no unreadable file is to be had, the folder stands for it.)
    if (!unreadable.empty()) cases.push_back({unreadable, "Cannot open file " + unreadable + ": Permission denied"});
    for (const Case& c : cases) {
        f.s.currentProject.filelist = {c.first, "b.txt"};
        f.s.currentProject.filecount = 2;
        for (bool line : {false, true}) {
            f.host.messages.clear();
            const RunResult r = line ? f.line("x") : f.kwic("x");
            EXPECT_EQ(std::vector<std::string>{c.message}, f.host.messages) << c.first;
            EXPECT_EQ(0, r.citations) << c.first;
            EXPECT_EQ(RunOutcome::NoFile, r.outcome) << c.first;
        }
        // The keys table stops at the first row: the file would fail every row.
        f.s.keyTexts.clear();
        f.s.keyChoices.clear();
        f.s.keyModifiers.clear();
        AddKey(f.s, "Keys", "word", "x");
        AddKey(f.s, "Keys", "word", "y");
        f.rs.keysTable = true;
        f.host.messages.clear();
        EXPECT_EQ(0, f.kwic("").citations);
        EXPECT_EQ(std::vector<std::string>{c.message}, f.host.messages) << c.first;
        f.rs.keysTable = false;

        // The reference-filtered vocabulary too.
        PassSettings ps;
        ps.reader.projectDir = f.dir.path();
        f.engine.setUpPasses(f.s.scanner, f.s.currentProject, &f.s.referenceFilters, f.host, ps);
        std::vector<std::string> words{"kept"};
        std::vector<long> counts, indexes;
        f.host.messages.clear();
        EXPECT_EQ(RunOutcome::NoFile, f.engine.VocabFiltered(words, counts, indexes, f.s.rankKeys)) << c.first;
        EXPECT_EQ(std::vector<std::string>{"kept"}, words);
        EXPECT_EQ(std::vector<std::string>{c.message}, f.host.messages) << c.first;
    }
}

TEST(ContextRecords, AConcordanceWhoseRecordsCannotBeWrittenSaysSo) {
    std::vector<std::string> paths = {"no/such/folder/context.txt"};
    struct stat st;
    if (::stat("/dev/full", &st) == 0) paths.push_back("/dev/full");  // opens, but every write fails
    for (const std::string& name : paths) {
        RunFixture f;
        f.files({{"a.txt", "x y x\n"}});
        f.rs.contextPath = name[0] == '/' ? name : f.dir.file(name);
        const std::string cannot = "Cannot write " + f.rs.contextPath;
        // The message says why; the counts line only what.
        const std::string said = cannot + (name[0] == '/' ? ": No space left on device" : ": No such file or directory");
        for (bool line : {false, true}) {
            f.host.messages.clear();
            const RunResult r = line ? f.line("x") : f.kwic("x");
            EXPECT_EQ(std::vector<std::string>{said}, f.host.messages) << name;
            // Not " 1 key, 0 citations": that would read as a search that found nothing.
            EXPECT_EQ(" " + cannot, r.countsLine) << name;
            EXPECT_EQ("", body(r)) << name;
            EXPECT_EQ(RunOutcome::Failed, r.outcome);
        }
        // A keys-table run stops at the first row it cannot record.
        AddKey(f.s, "Keys", "word", "x");
        AddKey(f.s, "Keys", "word", "y");
        f.rs.keysTable = true;
        f.host.messages.clear();
        const RunResult r = f.kwic("");
        EXPECT_EQ(std::vector<std::string>{said}, f.host.messages) << name;
        EXPECT_EQ(" " + cannot, r.countsLine) << name;

        // Once the records can be written again the counts are back.
        f.rs.contextPath = f.dir.file("context.txt");
        f.rs.keysTable = false;
        const RunResult again = f.kwic("x");
        EXPECT_EQ(" 1 key, 2 citations", again.countsLine);
        EXPECT_NE(RunOutcome::Failed, again.outcome);
    }
}
