// The steps of a concordance run and of a keys-table import that grow with a large keys table
// yield to the window as they go, under a status that says what they do, and Stop pressed
// meanwhile ends the run before the text is read. So do the steps that grow with many keywords
// or many distinct words. The host counts work as time, so the yields
// fall where the work is, whatever the speed of the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "core/base/host.h"
#include "core/base/steparrays.h"
#include "core/concordance/engine.h"
#include "core/concordance/run.h"
#include "core/scanner/vocabulary.h"
#include "core/selection/keystable.h"
#include "support/run_fixture.h"

namespace {

bool startsWith(const std::string& text, const std::string& begin) { return text.compare(0, begin.size(), begin) == 0; }

// The word of letters for the number n: "wa", "wb" ... "wz", "wba" ...
std::string word(int n) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('a' + n % 26));
        n /= 26;
    } while (n > 0);
    return "w" + digits;
}

// A keys table of `rows` one-word rows (word(0), word(1) ...), read as an import reads it.
std::string wordTable(int rows) {
    std::string file = "Keys:word\n";
    for (int i = 0; i < rows; ++i) file += word(i) + "\n";
    return file;
}

// The yields of a run before its text was read, by the steps their statuses name.
struct EarlyYields {
    long readingKeys = 0, indexing = 0, other = 0;
    bool textRead = false;
};

EarlyYields earlyYields(const RecordingHost& host) {
    EarlyYields y;
    for (const auto& seen : host.yieldsSeen) {
        if (startsWith(seen.first, "File ")) {
            y.textRead = true;
            break;
        }
        if (startsWith(seen.first, "Reading the keys")) ++y.readingKeys;
        else if (startsWith(seen.first, "Indexing")) ++y.indexing;
        else ++y.other;
    }
    return y;
}

TEST(LongSteps, AKeysTableRunYieldsWhileItsKeysAreReadAndIndexed) {
    for (bool line : {false, true}) {
        RunFixture f;
        f.files({{"a.txt", word(5) + " x\n" + word(29999) + "\n"}});
        ASSERT_EQ(30000, GetKeysFromText(f.s, wordTable(30000)));
        f.rs.keysTable = true;
        f.host.countedTime = true;
        const RunResult r = line ? f.line("") : f.kwic("");
        EXPECT_EQ(RunOutcome::Completed, r.outcome);
        EXPECT_EQ(2, r.citations);
        const EarlyYields y = earlyYields(f.host);
        EXPECT_TRUE(y.textRead);
        // Several yields in each step: not one before it and one after.
        EXPECT_GE(y.readingKeys, 2) << line;
        EXPECT_GE(y.indexing, 4) << line;
        // The gauge moves on between the yields of the steps.
        long lastShown = -1, moved = 0;
        for (const auto& seen : f.host.yieldsSeen) {
            if (startsWith(seen.first, "File ")) break;
            if (seen.second > lastShown && lastShown > 0) ++moved;
            lastShown = seen.second;
        }
        EXPECT_GE(moved, 4) << line;
        EXPECT_FALSE(f.host.progressBeyondRange);
    }
}

// The Indexing gauge goes once from empty to full whatever the rows hold: each index counts the
// keys it takes (every key of Keys and anyKey rows, the first of the others), patterns and
// empty first keys included.
TEST(LongSteps, TheIndexingGaugeRisesToItsEndAndNoFurther) {
    struct GaugeHost : RecordingHost {
        std::vector<long> indexing;
        void progress(long value, long range) override {
            RecordingHost::progress(value, range);
            if (!statuses.empty() && startsWith(statuses.back(), "Indexing")) indexing.push_back(value);
        }
    };
    const struct {
        const char* what;
        std::string table;
    } cases[] = {
        {"three-word Phrase rows", [] {
             std::string t = "Phrase:word\n";
             for (int i = 0; i < 3000; ++i) t += word(i) + " " + word(i + 1) + " " + word(i + 2) + "\n";
             return t;
         }()},
        {"rows of every kind, patterns among them", [] {
             std::string t;
             const char* kinds[] = {"Keys", "anyKey", "Phrase", "Series", "allKeys"};
             for (const char* kind : kinds) {
                 t += std::string(kind) + ":word\n";
                 for (int i = 0; i < 700; ++i)
                     t += (i % 50 == 0 ? word(i) + "*" : word(i)) + " " + word(i + 7) + " " + word(i + 9) + "\n";
             }
             return t;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunFixture f;
        f.files({{"a.txt", word(5) + " " + word(6) + " " + word(7) + "\n"}});
        ASSERT_GT(GetKeysFromText(f.s, c.table), 1000);
        f.rs.keysTable = true;
        GaugeHost host;
        host.countedTime = true;
        const RunResult r = DoOnKwic(f.engine, f.s, f.rs, host);
        EXPECT_EQ(RunOutcome::Completed, r.outcome);
        ASSERT_GE(host.indexing.size(), 4u);
        EXPECT_EQ(0, host.indexing.front());
        EXPECT_EQ(1000, host.indexing.back());
        long rising = 0;
        for (size_t i = 1; i < host.indexing.size(); ++i) {
            EXPECT_GE(host.indexing[i], host.indexing[i - 1]);
            EXPECT_LE(host.indexing[i], 1000);
            if (host.indexing[i] > host.indexing[i - 1] && host.indexing[i] < 1000) ++rising;
        }
        // Full only at the end.
        EXPECT_GE(rising, 2);
        EXPECT_LT(host.indexing[host.indexing.size() - 2], 1000);
    }
}

// Stop pressed from inside a yield of either step ends the run there: the text is never read,
// the counts say STOPPED, and the next run finds what is there.
TEST(LongSteps, StopDuringTheKeysStepsEndsTheRunBeforeTheTextIsRead) {
    for (const char* step : {"Reading the keys", "Indexing"}) {
        RunFixture f;
        f.files({{"a.txt", word(5) + " x\n"}});
        ASSERT_EQ(30000, GetKeysFromText(f.s, wordTable(30000)));
        f.rs.keysTable = true;
        f.host.countedTime = true;
        f.host.stopAtStatus = step;
        const RunResult r = f.kwic("");
        EXPECT_EQ(RunOutcome::Stopped, r.outcome) << step;
        EXPECT_EQ(0, r.citations) << step;
        EXPECT_EQ(" 30000 Entries, 0 citations STOPPED", r.countsLine) << step;
        EXPECT_TRUE(std::none_of(f.host.statuses.begin(), f.host.statuses.end(),
                                 [](const std::string& s) { return startsWith(s, "File "); }))
            << step;
        EXPECT_TRUE(f.host.stopAtStatus.empty()) << step << ": no yield under that status";

        f.host.statuses.clear();
        const RunResult again = f.kwic("");
        EXPECT_EQ(RunOutcome::Completed, again.outcome) << step;
        EXPECT_EQ(1, again.citations) << step;
    }
}

// An import shows its gauge filling between its yields, and yields while a table already large
// is indexed before the file's rows are added.
TEST(LongSteps, AnImportYieldsAsItsGaugeFills) {
    RunFixture f;
    ASSERT_EQ(100000, GetKeysFromText(f.s, wordTable(100000)));
    f.host.countedTime = true;
    std::string file = "Keys:prefix\n";
    for (int i = 0; i < 100000; ++i) file += "p" + word(i) + "\n";
    EXPECT_EQ(100000, GetKeys(f.s, f.dir.write("more.txt", file), f.host));
    ASSERT_FALSE(f.host.yieldsSeen.empty());
    long partWay = 0, beforeRows = 0;
    for (const auto& seen : f.host.yieldsSeen) {
        EXPECT_EQ("Importing keys", seen.first);
        if (seen.second > 0 && seen.second < 1000) ++partWay;
        if (seen.second == 0) ++beforeRows;
    }
    EXPECT_GE(partWay, 3);
    // The two yields that begin the import and its rows, and more while the table's 100,000
    // rows are indexed.
    EXPECT_GE(beforeRows, 4);
    EXPECT_EQ(1000, f.host.lastProgress);
    EXPECT_FALSE(f.host.progressBackwards);
}

// Yields of a run before its text was read.
long yieldsBeforeTheText(const RecordingHost& host) {
    const EarlyYields y = earlyYields(host);
    EXPECT_TRUE(y.textRead);
    return y.readingKeys + y.indexing + y.other;
}

// One huge row is work of its own: its words, or the letters of its one long word, are counted
// as the row is read into the run's list, and the window yields meanwhile.
TEST(LongSteps, OneHugeRowYieldsWhileItIsRead) {
    std::string phrase;
    for (int i = 0; i < 100000; ++i) phrase += "ab ";
    const struct {
        const char* kind;
        std::string row;
    } cases[] = {
        {"Phrase", phrase},                      // 100,000 words
        {"Keys", std::string(400000, 'a')},      // one word of 400,000 letters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        RunFixture f;
        f.files({{"a.txt", "ab ab\n"}});
        ASSERT_TRUE(AddKey(f.s, c.kind, "word", c.row));
        f.rs.keysTable = true;
        f.host.countedTime = true;
        const RunResult r = f.kwic("");
        EXPECT_EQ(RunOutcome::Completed, r.outcome);
        EXPECT_EQ(" 1 Entry, 0 citations", r.countsLine);
        // A reading of the clock every few hundred symbols, a yield every few readings.
        EXPECT_GE(yieldsBeforeTheText(f.host), 100);
    }
}

// The keys of a run are indexed, and a list's keys made its highlights' index, by their bytes:
// a few keys of tens of thousands of letters are work of their own.
TEST(LongSteps, LongKeysYieldWhileTheyAreIndexed) {
    RunFixture f;
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) keys.push_back(word(i) + std::string(20000, 'x'));
    f.files({{"a.txt", keys[7] + "\n"}});
    PassSettings ps;
    ps.reader.projectDir = f.dir.path();
    ps.contextPath = f.rs.contextPath;
    ps.options.bold = true;  // the highlights of a list of many keys are looked up in an index
    f.host.countedTime = true;
    YieldClock clock(f.host);
    f.engine.setUpPasses(f.s.scanner, f.s.currentProject, &f.s.referenceFilters, clock, ps);
    std::string page;
    PageSink sink(page);
    long cited = 0;
    ASSERT_EQ(RunOutcome::Completed, f.engine.concordances({RunKeyList{"anyKey", "word", keys}}, cited, sink));
    EXPECT_EQ(1, cited);
    EXPECT_GE(yieldsBeforeTheText(f.host), 4);
    // The highlights' index is made at the first hit, while the text is read.
    long whileRead = 0;
    for (const auto& seen : f.host.yieldsSeen) whileRead += startsWith(seen.first, "File ");
    EXPECT_GE(whileRead, 3);
}

// An import of a few lines of a quarter of a megabyte each yields between them: a line's bytes
// count, not the line alone.
TEST(LongSteps, AnImportOfHugeLinesYieldsBetweenThem) {
    RunFixture f;
    std::string file = "Phrase:word\n";
    for (int i = 0; i < 16; ++i) file += word(i) + std::string(256 << 10, 'x') + "\n";
    f.host.countedTime = true;
    EXPECT_EQ(16, GetKeys(f.s, f.dir.write("huge.txt", file), f.host));
    long partWay = 0;
    for (const auto& seen : f.host.yieldsSeen) partWay += seen.second > 0 && seen.second < 1000;
    EXPECT_GE(partWay, 3);
}

// Memory that runs out while an import adds its rows abandons it (thrown here from a yield, as
// any allocation of the import may throw): the window is not let run while the exception
// unwinds, whatever the import holds is given back without a yield.
TEST(LongSteps, AnImportAbandonedByAnExceptionDoesNotYieldAsItUnwinds) {
    struct RunningOut : RecordingHost {
        bool thrown = false;
        long yieldsAfter = 0;
        void yield() override {
            if (thrown) ++yieldsAfter;
            RecordingHost::yield();
            if (!thrown && lastProgress > 0) {
                thrown = true;
                throw std::bad_alloc();
            }
        }
    } host;
    host.countedTime = true;
    TempDir dir;
    Session s;
    const std::string path = dir.write("keys.txt", wordTable(100000));
    EXPECT_THROW(GetKeys(s, path, host), std::bad_alloc);
    ASSERT_TRUE(host.thrown);
    EXPECT_EQ(0, host.yieldsAfter);
}

// The keywords of a run are sorted into the key bar's order and made into the run's list
// between yields, before their index is built.
TEST(LongSteps, AKeywordRunYieldsWhileItsKeywordsAreSortedAndListed) {
    RunFixture f;
    f.files({{"a.txt", word(5) + " x\n"}});
    project& p = f.s.currentProject;
    for (int i = 29999; i >= 0; --i) {
        p.keyWords.push_back(word(i));
        p.keyWordFreq.push_back(1);
        p.keyWordIndex.push_back(i);
    }
    f.rs.keywords = true;
    f.rs.modifier = "";
    f.host.countedTime = true;
    f.host.yieldsSeen.clear();
    const RunResult r = f.kwic("");
    EXPECT_EQ(RunOutcome::Completed, r.outcome);
    EXPECT_EQ(1, r.citations);
    EXPECT_EQ(word(0), p.keyWords.front());
    long beforeIndexing = 0;
    for (const auto& seen : f.host.yieldsSeen) {
        if (startsWith(seen.first, "Indexing")) break;
        ++beforeIndexing;
    }
    EXPECT_GE(beforeIndexing, 4);
    EXPECT_LT(beforeIndexing, static_cast<long>(f.host.yieldsSeen.size()));
}

// The end of a vocabulary pass, its words spelled, sorted and listed once the text is read,
// yields as it goes.
TEST(LongSteps, TheEndOfAVocabularyPassYields) {
    RunFixture f;
    std::string text;
    for (int i = 29999; i >= 0; --i) text += word(i) + (i % 10 == 0 ? "\n" : " ");
    f.files({{"a.txt", text}});
    f.host.countedTime = true;
    f.host.yieldsSeen.clear();
    ASSERT_EQ(RunOutcome::Completed, GetVocabulary(f.s, f.dir.path(), f.host).outcome);
    const project& p = f.s.currentProject;
    ASSERT_EQ(30000u, p.vocabWords.size());
    EXPECT_EQ(word(0), p.vocabWords.front());
    EXPECT_EQ(p.vocabWords, p.keyWords);
    // The gauge is full once the text is read.
    long atTheEnd = 0, whileReading = 0;
    for (const auto& seen : f.host.yieldsSeen) {
        if (seen.second == f.host.lastProgress) ++atTheEnd;
        else if (atTheEnd == 0) ++whileReading;
    }
    EXPECT_GE(atTheEnd, 4);

    // Stop pressed while the words are spelled and sorted ends the pass: the project keeps
    // the vocabulary it had.
    f.s.currentProject.vocabWords = {"kept"};
    f.host.yieldsSeen.clear();
    f.host.yields = 0;
    f.host.clockReadings = 0;
    f.host.stopAfterYields = whileReading + 2;
    EXPECT_EQ(RunOutcome::Stopped, GetVocabulary(f.s, f.dir.path(), f.host).outcome);
    EXPECT_EQ(std::vector<std::string>{"kept"}, p.vocabWords);
    EXPECT_GT(f.host.yields, whileReading);
}

// A block array keeps what it holds across its blocks, its blocks kept for what comes after a
// clear, and gives them back each counted on the clock.
TEST(LongSteps, ABlockArrayKeepsItsElementsAndGivesItsBlocksBackInSteps) {
    RecordingHost host;
    host.countedTime = true;
    YieldClock clock(host, 1);
    BlockArray<long> v;
    const long n = 5 * static_cast<long>(BlockArray<long>::kBlock) + 7;
    for (long i = 0; i < n; ++i) v.push_back(i * 3);
    ASSERT_EQ(static_cast<size_t>(n), v.size());
    for (long i = 0; i < n; ++i) ASSERT_EQ(i * 3, v[static_cast<size_t>(i)]);
    BlockArray<long> copy = v;
    EXPECT_TRUE(copy == v);
    v.clear();
    v.push_back(-1);
    EXPECT_EQ(-1, v[0]);
    EXPECT_EQ(1u, v.size());
    v.resize(3 * BlockArray<long>::kBlock, clock);
    EXPECT_EQ(-1, v[0]);
    const long before = host.clockReadings;
    copy.release(clock);
    EXPECT_TRUE(copy.empty());
    // Six blocks, each counted: the clock was read after each.
    EXPECT_GE(host.clockReadings - before, 6);
}

// An array moved from is empty and takes new elements; one moved onto holds what was moved
// and nothing of its own.
TEST(LongSteps, ABlockArrayMovedFromIsEmptyAndUsable) {
    const size_t n = 5 * BlockArray<long>::kBlock + 7;
    BlockArray<long> a;
    for (size_t i = 0; i < n; ++i) a.push_back(static_cast<long>(i));
    BlockArray<long> b(std::move(a));
    ASSERT_EQ(n, b.size());
    EXPECT_EQ(static_cast<long>(n - 1), b[n - 1]);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(0u, a.size());
    a.push_back(42);
    ASSERT_EQ(1u, a.size());
    EXPECT_EQ(42, a[0]);

    BlockArray<long> c{7, 8, 9};
    c = std::move(b);
    ASSERT_EQ(n, c.size());
    EXPECT_EQ(0, c[0]);
    EXPECT_EQ(static_cast<long>(n - 1), c[n - 1]);
    EXPECT_TRUE(b.empty());
    for (long i = 0; i < 3; ++i) b.push_back(-i);
    EXPECT_TRUE(b == (BlockArray<long>{0, -1, -2}));
    // Moved onto itself it keeps what it holds.
    BlockArray<long>& same = c;
    c = std::move(same);
    EXPECT_EQ(n, c.size());
    EXPECT_EQ(static_cast<long>(n - 1), c[n - 1]);
}

}  // namespace
