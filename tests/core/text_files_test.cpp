// Text files that cannot be read, and context records that cannot be written: each is
// reported, and no result passes for a whole one.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "core/scanner/vocabulary.h"
#include "core/selection/keywordfiles.h"
#include "core/selection/keywords.h"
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
        YieldClock clock(f.host);
        f.engine.setUpPasses(f.s.scanner, f.s.currentProject, &f.s.referenceFilters, clock, ps);
        std::vector<std::string> words{"kept"};
        std::vector<long> counts, indexes;
        f.host.messages.clear();
        EXPECT_EQ(RunOutcome::NoFile, f.engine.VocabFiltered(words, counts, indexes, f.s.rankKeys)) << c.first;
        EXPECT_EQ(std::vector<std::string>{"kept"}, words);
        EXPECT_EQ(std::vector<std::string>{c.message}, f.host.messages) << c.first;
    }
}

// A pipe named as a text, with no writer (a blocking open would wait for one for ever): every
// reader of texts reports it as no regular file and goes on without it.
TEST(TextFiles, APipeIsReportedNotWaitedFor) {
    RunFixture f;
    f.files({{"a.txt", "ab cd\n"}, {"b.txt", "ef x\n"}});
    const std::string pipe = f.dir.file("pipe.txt");
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    const std::vector<std::string> said{"Cannot open file " + pipe + ": not a regular file"};
    project& p = f.s.currentProject;
    p.filelist = {"a.txt", "pipe.txt", "b.txt"};
    p.filecount = 3;

    ASSERT_EQ(RunOutcome::Completed, GetVocabulary(f.s, f.dir.path(), f.host).outcome);
    EXPECT_EQ(said, f.host.messages);
    EXPECT_EQ((std::vector<std::string>{"ab", "cd", "ef", "x"}), p.vocabWords);

    f.host.messages.clear();
    EXPECT_EQ(1, f.kwic("x").citations);
    EXPECT_EQ(said, f.host.messages);

    // As a keyword file and as a stop list.
    OpenKeywordSelection(p);
    f.host.messages.clear();
    EXPECT_FALSE(ImportKeywords(f.s.scanner, p, pipe, KeywordImport::Add, f.host));
    EXPECT_EQ(said, f.host.messages);
    f.host.messages.clear();
    EXPECT_EQ(RunOutcome::NoFile, ApplyStopList(f.s, pipe, f.host).outcome);
    EXPECT_EQ(said, f.host.messages);
}

// Each reader opens a text once: the file whose kind was checked is the file read, whatever is
// put at its path meanwhile.
TEST(TextFiles, EachReaderOpensATextOnce) {
    RunFixture f;
    f.files({{"a.txt", "ab cd x\n"}});
    const std::string list = f.dir.write("list.txt", "cd\n");
    project& p = f.s.currentProject;
    ASSERT_EQ(RunOutcome::Completed, GetVocabulary(f.s, f.dir.path(), f.host).outcome);
    OpenKeywordSelection(p);
    const struct {
        const char* name;
        std::string path;
        std::function<void()> read;
    } readers[] = {
        {"vocabulary pass", f.dir.file("a.txt"), [&] { GetVocabulary(f.s, f.dir.path(), f.host); }},
        {"KWIC run", f.dir.file("a.txt"), [&] { f.kwic("x"); }},
        {"keyword file", list, [&] { ImportKeywords(f.s.scanner, p, list, KeywordImport::Add, f.host); }},
        {"stop list", list, [&] { ApplyStopList(f.s, list, f.host); }},
    };
    for (const auto& r : readers) {
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        // Closes watched too: like events in a row are told as one.
        ASSERT_GE(::inotify_add_watch(watch, r.path.c_str(), IN_OPEN | IN_CLOSE), 0);
        r.read();
        int opens = 0;
        alignas(inotify_event) char events[4096];
        for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                opens += (e->mask & IN_OPEN) != 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        ::close(watch);
        EXPECT_EQ(1, opens) << r.name;
    }
    EXPECT_EQ(std::vector<std::string>{}, f.host.messages);
}

TEST(ContextRecords, AConcordanceWhoseRecordsCannotBeWrittenSaysSo) {
    std::vector<std::string> paths = {"no/such/folder/context.txt"};
    struct stat st;
    // Something other than a file of the program's own at the records' name is not written to.
    if (::stat("/dev/full", &st) == 0) paths.push_back("/dev/full");
    for (const std::string& name : paths) {
        RunFixture f;
        f.files({{"a.txt", "x y x\n"}});
        f.rs.contextPath = name[0] == '/' ? name : f.dir.file(name);
        // The message names the folder and says why; the counts line only that there is no page.
        const std::string said = "The results could not be written to " +
                                 (name[0] == '/' ? "/dev: File exists"
                                                 : f.dir.file("no/such/folder") + ": No such file or directory");
        const std::string notWritten = " 1 key; the page was not written";
        for (bool line : {false, true}) {
            f.host.messages.clear();
            const RunResult r = line ? f.line("x") : f.kwic("x");
            EXPECT_EQ(std::vector<std::string>{said}, f.host.messages) << name;
            // Not " 1 key, 0 citations": that would read as a search that found nothing.
            EXPECT_EQ(notWritten, r.countsLine) << name;
            EXPECT_EQ("", r.page) << name;
            EXPECT_FALSE(r.pageWritten());
            EXPECT_EQ(RunOutcome::Failed, r.outcome);
        }
        // A keys-table run stops at the first row it cannot record.
        AddKey(f.s, "Keys", "word", "x");
        AddKey(f.s, "Keys", "word", "y");
        f.rs.keysTable = true;
        f.host.messages.clear();
        const RunResult r = f.kwic("");
        EXPECT_EQ(std::vector<std::string>{said}, f.host.messages) << name;
        // The typed key of the runs above is a row too.
        EXPECT_EQ(" 3 Entries; the page was not written", r.countsLine) << name;

        // Once the records can be written again the counts are back.
        f.rs.contextPath = f.dir.file("context.txt");
        f.rs.keysTable = false;
        const RunResult again = f.kwic("x");
        EXPECT_EQ(" 1 key, 2 citations", again.countsLine);
        EXPECT_NE(RunOutcome::Failed, again.outcome);
    }
}
