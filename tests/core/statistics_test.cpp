// The statistics run: the report, the profile, their captions and the letter tables, every
// line in its exact format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <locale.h>

#include "core/project/project.h"
#include "core/reports/statistics.h"
#include "core/session/session.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

// glibc keeps the folder list it reads from LOCPATH when it loads a locale and never frees it;
// the leak checker of the sanitized build is told that this one is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

const std::string kHeader =
    "     Word       Number    Cumulative    Cumulative    Percentage    Percentage\n"
    "Frequency     of Words    Vocabulary    Word Count    Vocabulary    Word Count\n";

project Totals(int vocabulary, int wordcount) {
    project p;
    p.vocabcount = vocabulary;
    p.wordcount = wordcount;
    return p;
}

const std::array<long, 256> kNoCounts{};

struct Expected {
    const char* profileLabel;
    std::string profileRows;
    const char* reportLabel;
    const char* report;
};

void ExpectPages(const Expected& e, const StatisticsPages& got) {
    EXPECT_EQ(e.profileLabel, got.profileLabel);
    EXPECT_BYTES_EQ(kHeader + e.profileRows, got.profileText);
    EXPECT_EQ(e.reportLabel, got.reportLabel);
    EXPECT_BYTES_EQ(e.report, got.reportText);
}

TEST(Statistics, TheReportAndProfileOfEachWordSet) {
    // A project of 4 types and 5 tokens.
    const project p = Totals(4, 5);
    ExpectPages({"Word Frequency Profile of 4 words based on the whole vocabulary",
                 "        1            3             3             3      75.00000      60.00000\n"
                 "        2            1             4             5     100.00000     100.00000\n",
                 "Statistics of 4 words based on the whole vocabulary",
                 "Analysis based on the whole vocabulary\n"
                 "Total vocabulary = 4 types\n"
                 "Project wordcount = 5 tokens\n"
                 "Types/tokens = 0.80000000\n"
                 "Types/sqrt(tokens) = 1.78885438\n"
                 "Yule's k = 800.00000000"},
                DoStatistics({1, 2, 1, 1}, StatisticsMode::All, p, kNoCounts));

    ExpectPages({"Word Frequency Profile of 2/4 words based on the KeyWords",
                 "        1            1             1             1      25.00000      33.33333\n"
                 "        2            1             2             3      50.00000     100.00000\n",
                 "Statistics of 2/4 words based on the KeyWords",
                 "Analysis based on the KeyWords\n"
                 "Total vocabulary = 4 types\n"
                 "Project wordcount = 5 tokens\n"
                 "KeyWords selected = 2 types (50.0000000000% of the whole vocabulary)\n"
                 "KeyWords wordcount = 3 tokens (60.0000000000% of the total word count)\n"
                 "Types/tokens = 0.66666667\n"
                 "Types/sqrt(tokens) = 1.15470054\n"
                 "Yule's k = 2222.22222222"},
                DoStatistics({2, 1}, StatisticsMode::KeyWords, p, kNoCounts));

    // Every word selected: the one-number captions.
    const StatisticsPages all = DoStatistics({1, 2, 1, 1}, StatisticsMode::KeyWords, p, kNoCounts);
    EXPECT_EQ("Word Frequency Profile of 4 words based on the KeyWords", all.profileLabel);
    EXPECT_EQ("Statistics of 4 words based on the KeyWords", all.reportLabel);

    ExpectPages({"Word Frequency Profile of 2/4 words based on the Filter",
                 "        1            1             1             1      25.00000      33.33333\n"
                 "        2            1             2             3      50.00000     100.00000\n",
                 "Statistics of 2/4 words based on the Filter",
                 "Analysis based on the Selection\n"
                 "Total vocabulary = 4 types\n"
                 "Project wordcount = 5 tokens\n"
                 "KeyWords selected = 2 types (50.0000000000% of the whole vocabulary)\n"
                 "KeyWords wordcount = 3 tokens (60.0000000000% of the total word count)\n"
                 "Types/tokens = 0.66666667\n"
                 "Types/sqrt(tokens) = 1.15470054\n"
                 "Yule's k = 2222.22222222"},
                DoStatistics({2, 1}, StatisticsMode::Filter, p, kNoCounts));
    EXPECT_EQ("Statistics of 4 words based on the Filter",
              DoStatistics({2, 1, 1, 1}, StatisticsMode::Filter, p, kNoCounts).reportLabel);
}

TEST(Statistics, EdgesOfTheWordSet) {
    // Every word once: one row and k = 0; more types than any fixed table would hold.
    const std::vector<long> ones(40001, 1);
    ExpectPages({"Word Frequency Profile of 40001 words based on the whole vocabulary",
                 "        1        40001         40001         40001     100.00000     100.00000\n",
                 "Statistics of 40001 words based on the whole vocabulary",
                 "Analysis based on the whole vocabulary\n"
                 "Total vocabulary = 40001 types\n"
                 "Project wordcount = 40001 tokens\n"
                 "Types/tokens = 1.00000000\n"
                 "Types/sqrt(tokens) = 200.00249998\n"
                 "Yule's k = 0.00000000"},
                DoStatistics(ones, StatisticsMode::All, Totals(40001, 40001), kNoCounts));

    // An empty word set: the totals, zero counts, no ratios, no profile rows, no k.
    ExpectPages({"Word Frequency Profile of 0/4 words based on the KeyWords", "",
                 "Statistics of 0/4 words based on the KeyWords",
                 "Analysis based on the KeyWords\n"
                 "Total vocabulary = 4 types\n"
                 "Project wordcount = 5 tokens\n"
                 "KeyWords selected = 0 types (0.0000000000% of the whole vocabulary)\n"
                 "KeyWords wordcount = 0 tokens (0.0000000000% of the total word count)\n"},
                DoStatistics({}, StatisticsMode::KeyWords, Totals(4, 5), kNoCounts));
    ExpectPages({"Word Frequency Profile of 0 words based on the whole vocabulary", "",
                 "Statistics of 0 words based on the whole vocabulary",
                 "Analysis based on the whole vocabulary\n"
                 "Total vocabulary = 0 types\n"
                 "Project wordcount = 0 tokens\n"},
                DoStatistics({}, StatisticsMode::All, Totals(0, 0), kNoCounts));

    // A square above 2^31 is still exact: k = 10,000 (50000^2 - 50000) / 50000^2.
    EXPECT_NE(std::string::npos, DoStatistics({50000}, StatisticsMode::All, Totals(1, 50000), kNoCounts)
                                     .reportText.find("Yule's k = 9999.80000000"));

    // Totals the project never counted give 0 percentages rather than "inf" or "nan".
    const StatisticsPages zero = DoStatistics({3}, StatisticsMode::KeyWords, Totals(0, 0), kNoCounts);
    EXPECT_NE(std::string::npos, zero.reportText.find("(0.0000000000% of the whole vocabulary)"));
    EXPECT_NE(std::string::npos, zero.profileText.find("        3            1             1             3       0.00000     100.00000\n"));
}

TEST(Statistics, ProjectTotalsEnterSomeRatiosInSinglePrecision) {
    // 16,777,217 has no float of its own: it becomes 16,777,216 where the report has always
    // taken the project's totals in single precision (KeyWords), not where it has not.
    const project p = Totals(1, 16777217);
    const StatisticsPages keywords = DoStatistics({16777217}, StatisticsMode::KeyWords, p, kNoCounts);
    EXPECT_NE(std::string::npos, keywords.reportText.find("(100.0000059605% of the total word count)"));
    EXPECT_NE(std::string::npos, keywords.reportText.find("Types/sqrt(tokens) = 0.00024414\n"));
    const StatisticsPages filter = DoStatistics({16777217}, StatisticsMode::Filter, p, kNoCounts);
    EXPECT_NE(std::string::npos, filter.reportText.find("(100.0000000000% of the total word count)"));
}

TEST(Statistics, LetterAndNonLetterTables) {
    project p = Totals(0, 0);
    p.capital = "AB\xC8";
    p.smaller = "ab\xE8";
    p.others = ",<";
    std::array<long, 256> counts{};
    counts['A'] = 3;
    counts['a'] = 40;
    counts['b'] = 1;
    counts[0xC8] = 2;
    counts[0xE8] = 7;
    counts[','] = 12;
    const StatisticsPages pages = DoStatistics({}, StatisticsMode::All, p, counts);
    const std::vector<std::array<std::string, 4>> letters = {
        {"A", "3", "a", "40"}, {"B", "0", "b", "1"}, {"\xC8", "2", "\xE8", "7"}};
    EXPECT_EQ(letters, pages.letterRows);
    const std::vector<std::array<std::string, 2>> others = {{",", "12"}, {"<", "0"}};
    EXPECT_EQ(others, pages.nonLetterRows);

    // A small string shorter than the capitals is never read past its end.
    p.smaller = "ab";
    EXPECT_EQ((std::array<std::string, 4>{"\xC8", "2", "", ""}), DoStatistics({}, StatisticsMode::All, p, counts).letterRows[2]);
}

TEST(Statistics, RunsChooseTheWordSet) {
    Session s;
    RecordingHost host;
    project& p = s.currentProject;
    p.vocabcount = 4;
    p.wordcount = 5;
    p.vocabFreq = {2, 1, 1, 1};
    p.keyWordFreq = {2, 1};
    long calls = 0;
    auto source = [&](std::vector<std::string>& w, std::vector<long>& f, std::vector<long>& i) {
        ++calls;
        w = {"x", "y", "z"};
        f = {1, 1, 3};
        i = {0, 1, 2};
        return RunOutcome::Completed;
    };
    StatisticsRequest rq;
    StatisticsResult r = DoOnStatistics(s, rq, host, source);
    EXPECT_EQ(StatisticsMode::All, r.mode);
    EXPECT_EQ(4, r.types);
    rq.keywords = true;
    r = DoOnStatistics(s, rq, host, source);
    EXPECT_EQ(StatisticsMode::KeyWords, r.mode);
    EXPECT_EQ("Statistics of 2/4 words based on the KeyWords", r.pages.reportLabel);
    EXPECT_EQ(0, calls);

    s.referenceFilters.isFiltered = true;
    rq.filterText = "A:x&&";
    r = DoOnStatistics(s, rq, host, source);
    EXPECT_EQ(RunOutcome::Refused, r.outcome);
    EXPECT_EQ(std::vector<std::string>{"Bad Filter"}, host.messages);
    EXPECT_EQ("", r.pages.reportText);
    EXPECT_EQ(0, calls);
    rq.filterText = "A:x";
    r = DoOnStatistics(s, rq, host, source);
    EXPECT_EQ(1, calls);
    EXPECT_EQ(StatisticsMode::Filter, r.mode);
    EXPECT_EQ("Word Frequency Profile of 3/4 words based on the Filter", r.pages.profileLabel);
    EXPECT_EQ(0u, r.pages.reportText.find("Analysis based on the Selection\n"));
}

TEST(Statistics, NumbersAreWrittenTheCWayInAnyLocale) {
    // A German locale writes 0,80000000; the report must not. The locale is compiled into a
    // scratch folder so the test does not depend on the machine's installed locales.
    TempDir dir;
    const std::string build = "localedef -i de_DE -f UTF-8 -c '" + dir.file("de_DE.UTF-8") + "' >/dev/null 2>&1";
    if (std::system(build.c_str()) != 0) GTEST_SKIP() << "localedef or the de_DE source is missing";
    const char* old = std::getenv("LOCPATH");
    const std::string saved = old ? old : "";
    ::setenv("LOCPATH", dir.path().c_str(), 1);
    locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    if (old) ::setenv("LOCPATH", saved.c_str(), 1);
    else ::unsetenv("LOCPATH");
    ASSERT_NE(static_cast<locale_t>(nullptr), german);

    const locale_t previous = uselocale(german);
    char probe[32];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    const StatisticsPages pages = DoStatistics({1, 2, 1, 1}, StatisticsMode::All, Totals(4, 5), kNoCounts);
    uselocale(previous);
    freelocale(german);

    EXPECT_STREQ("0,5", probe);  // the locale is in force
    EXPECT_NE(std::string::npos, pages.reportText.find("Types/tokens = 0.80000000\n"));
    EXPECT_NE(std::string::npos, pages.profileText.find("75.00000      60.00000\n"));
}

}  // namespace
