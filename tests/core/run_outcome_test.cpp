// Every run says how it ended through one typed outcome: a concordance run and its passes, the
// vocabulary pass, the filtered vocabulary and the two report runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/outcome.h"
#include "core/concordance/filteredvocab.h"
#include "core/reports/statistics.h"
#include "core/reports/wordlist.h"
#include "core/scanner/vocabulary.h"
#include "core/selection/keywordfiles.h"
#include "support/run_fixture.h"
#include "core/base/yieldclock.h"

namespace {

// The outcome and the page are separate facts: a run with a missing file or a stop still writes
// its page, while a completed run with nothing to search writes none.
TEST(RunOutcomes, EachConcordanceRunSaysHowItEnded) {
    struct Case {
        const char* what;
        RunOutcome expected;
        bool pageWritten;
    };
    const Case cases[] = {
        {"completed", RunOutcome::Completed, true},
        {"refused filter", RunOutcome::Refused, false},
        {"missing first file", RunOutcome::NoFile, true},
        {"records not written", RunOutcome::Failed, false},
        {"stopped", RunOutcome::Stopped, true},
        {"nothing to search", RunOutcome::Completed, false},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.files({{"a.txt", "x y x\nx\n"}});
        const std::string what = c.what;
        std::string key = "x";
        // Each branch spoils one thing in an otherwise working project, so the outcome can be
        // traced to that single change.
        if (what == "refused filter") {
            f.s.referenceFilters.isFiltered = true;
            f.rs.filterText = "A:";
        } else if (what == "missing first file") {
            f.s.currentProject.filelist[0] = "gone.txt";
        } else if (what == "records not written") {
            f.rs.contextPath = f.dir.file("no/such/folder/context.txt");
        } else if (what == "nothing to search") {
            key = "!!";
        }
        // Both kinds of run share one fixture, so the query count is set back to 0 each time;
        // otherwise the second run would start with the first one's queries already counted.
        for (bool line : {false, true}) {
            f.host.stopAfterQueries = what == "stopped" ? 2 : -1;
            f.host.queries = 0;
            const RunResult r = line ? f.line(key) : f.kwic(key);
            EXPECT_EQ(c.expected, r.outcome) << c.what << (line ? " (line)" : " (kwic)");
            EXPECT_EQ(c.pageWritten, r.pageWritten()) << c.what;
            // Compares both ways: " STOPPED" has to be in the counts line after a stop and absent
            // after each other outcome.
            EXPECT_EQ(c.expected == RunOutcome::Stopped, r.countsLine.find(" STOPPED") != std::string::npos)
                << c.what << ": " << r.countsLine;
        }
    }
}

TEST(RunOutcomes, TheVocabularyPassAndTheFilteredVocabulary) {
    RunFixture f;
    f.files({{"a.txt", "x y\n<A q>z\n"}});
    EXPECT_EQ(RunOutcome::Completed, GetVocabulary(f.s, f.dir.path(), f.host).outcome);
    f.host.stopAfterYields = 1;
    EXPECT_EQ(RunOutcome::Stopped, GetVocabulary(f.s, f.dir.path(), f.host).outcome);
    // Clears the stop left by the run before, so that it cannot be mistaken for the cause of the
    // next outcome.
    f.host.stop = false;
    // The three strings are kept equally long. The same project completed above, so their 1000
    // characters are what turns the run into a refusal.
    f.s.currentProject.capital = std::string(1000, 'A');
    f.s.currentProject.smaller = std::string(1000, 'a');
    f.s.currentProject.codings = std::string(1000, '1');
    EXPECT_EQ(RunOutcome::Refused, GetVocabulary(f.s, f.dir.path(), f.host).outcome);

    // A fresh fixture, because the first one now holds the tables that are refused.
    RunFixture g;
    g.files({{"a.txt", "x y\n<A q>z\n"}});
    FilteredVocabularySettings settings;
    settings.referenceFormat = "A";
    settings.projectDir = g.dir.path();
    std::vector<std::string> words;
    std::vector<long> freqs, indices;
    EXPECT_EQ(RunOutcome::Completed, FilteredVocabulary(g.engine, g.s, settings, g.host, words, freqs, indices));
    // The q inside the tag <A q> is reference text, not a word of the vocabulary, so just x, y and
    // z come back.
    EXPECT_EQ((std::vector<std::string>{"x", "y", "z"}), words);
    g.host.stopAfterQueries = 1;
    EXPECT_EQ(RunOutcome::Stopped, FilteredVocabulary(g.engine, g.s, settings, g.host, words, freqs, indices));
    // The host keeps its stop setting from the call before, yet the outcome is NoFile: the missing
    // file takes precedence over the stop.
    g.s.currentProject.filelist[0] = "gone.txt";
    EXPECT_EQ(RunOutcome::NoFile, FilteredVocabulary(g.engine, g.s, settings, g.host, words, freqs, indices));
}

TEST(RunOutcomes, TheReportRunsCarryTheirSourcesOutcome) {
    RunFixture f;
    f.files({{"a.txt", "x\n"}});
    // Starts as NoFile so that the unfiltered runs below prove something: they complete although
    // the source would report a missing file.
    RunOutcome sourceOutcome = RunOutcome::NoFile;
    // Captures sourceOutcome by reference, so assigning to it between the calls changes what the
    // next run is told. The lists stay empty, as only the outcome matters here.
    auto source = [&](std::vector<std::string>&, std::vector<long>&, std::vector<long>&) { return sourceOutcome; };
    WordListRequest words;
    StatisticsRequest statistics;
    YieldClock clock(f.host);
    // Without filtering the project's own lists are read: nothing can go wrong.
    EXPECT_EQ(RunOutcome::Completed, DoOnWordList(f.s, words, clock, source).outcome);
    EXPECT_EQ(RunOutcome::Completed, DoOnStatistics(f.s, statistics, f.host, source).outcome);
    f.s.referenceFilters.isFiltered = true;
    EXPECT_EQ(RunOutcome::NoFile, DoOnWordList(f.s, words, clock, source).outcome);
    sourceOutcome = RunOutcome::Stopped;
    EXPECT_EQ(RunOutcome::Stopped, DoOnStatistics(f.s, statistics, f.host, source).outcome);
    // The source still answers Stopped, but the bad filter text decides: both runs report Refused
    // instead of passing the source's outcome on.
    words.filterText = statistics.filterText = "A:";
    EXPECT_EQ(RunOutcome::Refused, DoOnWordList(f.s, words, clock, source).outcome);
    EXPECT_EQ(RunOutcome::Refused, DoOnStatistics(f.s, statistics, f.host, source).outcome);
    EXPECT_EQ("Refused", std::string(outcomeName(RunOutcome::Refused)));
}

TEST(RunOutcomes, TheStopList) {
    RunFixture f;
    f.files({{"a.txt", "x y z\n"}});
    // The stop list works on the project's key words, so the vocabulary pass has to fill them
    // first.
    ASSERT_EQ(RunOutcome::Completed, GetVocabulary(f.s, f.dir.path(), f.host).outcome);
    const std::string list = f.dir.write("stop.txt", "y\n");
    EXPECT_EQ(RunOutcome::NoFile, ApplyStopList(f.s, f.dir.file("gone.txt"), f.host).outcome);
    f.host.stopAfterYields = 1;
    EXPECT_EQ(RunOutcome::Stopped, ApplyStopList(f.s, list, f.host).outcome);
    f.host.stop = false;
    EXPECT_EQ(RunOutcome::Completed, ApplyStopList(f.s, list, f.host).outcome);
    // The one word in the list, y, is gone, and the others keep their order.
    EXPECT_EQ((std::vector<std::string>{"x", "z"}), f.s.currentProject.keyWords);
    // The list file is the one that was just applied with success, so the refusal comes from these
    // tables and not from the file.
    f.s.currentProject.capital = std::string(1000, 'A');
    f.s.currentProject.smaller = std::string(1000, 'a');
    f.s.currentProject.codings = std::string(1000, '1');
    EXPECT_EQ(RunOutcome::Refused, ApplyStopList(f.s, list, f.host).outcome);
}

}  // namespace
