// Choosing keywords: the flag cycle of the keyword dialog, its number boxes and selections,
// the key bar's summary, keyword files written and read back, and stop lists.
#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>

#include "core/project/commit.h"
#include "core/scanner/vocabulary.h"
#include "core/selection/keywordfiles.h"
#include "core/selection/keywords.h"
#include "core/session/session.h"
#include "support/recording_host.h"
#include "support/test_projects.h"
#include "support/temp_dir.h"
#include "core/base/yieldclock.h"

namespace {

using Strings = std::vector<std::string>;
using Longs = std::vector<long>;

// A vocabulary in the record alone, every word a keyword, as a pass leaves it.
project vocabulary(const Strings& words, const Longs& freqs) {
    project p;
    p.vocabWords = words;
    p.vocabFreq = freqs;
    for (size_t i = 0; i < words.size(); ++i) p.vocabIndex.push_back(static_cast<long>(i));
    p.vocabFlag.assign(words.size(), 1);
    RebuildKeywordArrays(p);
    return p;
}

Strings workingWords(const project& p) {
    Strings out;
    for (size_t i : WorkingIndices(p)) out.push_back(p.vocabWords[i]);
    return out;
}

// A project scanned for real: letters a-z, references < >, comments { }, end of line "/",
// join "+", end hyphen "-"; the vocabulary pass run over its one text.
struct Scanned {
    TempDir dir;
    Session s;
    RecordingHost host;

    explicit Scanned(const std::string& text, bool merged = true) {
        project& p = s.currentProject;
        addLetters(p);
        addMarkers(p);
        p.capitaloption = merged;
        p.filelist = {dir.write("text.txt", text)};
        p.filecount = 1;
        EXPECT_EQ(RunOutcome::Completed, GetVocabulary(s, "", host).outcome);
    }
    project& p() { return s.currentProject; }
    bool import(const std::string& bytes, KeywordImport how) {
        return ImportKeywords(s.scanner, p(), dir.write("keys.txt", bytes), how, host);
    }
    StopListResult stop(const std::string& bytes) { return ApplyStopList(s, dir.write("stop.txt", bytes), host); }
};

// ---- the flag cycle ----

TEST(KeywordFlags, OpenOkAndCancel) {
    // Flags of the five words before the dialog: keywords b, c, e.
    project p = vocabulary({"a", "b", "c", "d", "e"}, {1, 2, 3, 4, 5});
    p.vocabFlag = {0, 1, 1, 0, 1};
    RebuildKeywordArrays(p);
    const project before = p;

    OpenKeywordSelection(p);
    EXPECT_EQ(p.vocabFlag, (Longs{0, 3, 3, 0, 3}));
    EXPECT_EQ(WorkingCount(p), 3);
    SetWorking(p, 0, true);   // a joins
    SetWorking(p, 2, false);  // c leaves
    SetWorking(p, 99, true);  // outside the vocabulary: nothing
    EXPECT_EQ(p.vocabFlag, (Longs{2, 3, 1, 0, 3}));
    // The keywords themselves do not move while the dialog is open.
    EXPECT_EQ(p.keyWords, before.keyWords);

    project cancelled = p;
    CancelKeywordSelection(cancelled);
    EXPECT_EQ(cancelled.vocabFlag, before.vocabFlag);
    EXPECT_EQ(cancelled.keyWords, (Strings{"b", "c", "e"}));

    CommitKeywordSelection(p);
    EXPECT_EQ(p.vocabFlag, (Longs{1, 1, 0, 0, 1}));
    EXPECT_EQ(p.keyWords, (Strings{"a", "b", "e"}));
    EXPECT_EQ(p.keyWordFreq, (Longs{1, 2, 5}));
    EXPECT_EQ(p.keyWordIndex, (Longs{0, 1, 4}));

    // OK straight after opening gives the same keywords back.
    OpenKeywordSelection(p);
    CommitKeywordSelection(p);
    EXPECT_EQ(p.keyWords, (Strings{"a", "b", "e"}));

    // Clear empties the working selection; OK then leaves no keyword.
    OpenKeywordSelection(p);
    ClearWorkingSelection(p);
    EXPECT_EQ(WorkingCount(p), 0);
    CommitKeywordSelection(p);
    EXPECT_TRUE(p.keyWords.empty());
    EXPECT_EQ(KeywordSummary(p), "No words selected");

    // An empty vocabulary: nothing to count, empty keyword arrays.
    project empty;
    OpenKeywordSelection(empty);
    EXPECT_EQ(WorkingCount(empty), 0);
    CommitKeywordSelection(empty);
    EXPECT_TRUE(empty.keyWords.empty());
}

TEST(KeywordFlags, SummaryOfTheKeyBar) {
    project p = vocabulary({"a"}, {1});
    EXPECT_EQ(KeywordSummary(p), "1 words: a,");
    p = vocabulary({"alpha", "beta", "gamma", "delta", "eps", "zeta"}, {1, 1, 1, 1, 1, 1});
    EXPECT_EQ(KeywordSummary(p), "6 words: alpha,beta,gamma,");
    p = vocabulary({"x", "y"}, {1, 1});
    EXPECT_EQ(KeywordSummary(p), "2 words: x,y,");
}

// ---- the number boxes and the nine selections ----

TEST(KeywordSelection, NumberBoxes) {
    const struct {
        const char* text;
        long value;
    } cases[] = {
        {"10", 10},
        {"abc", 0},
        {"12abc", 12},
        {"", 0},
        {"  -5", -5},
        {"+7", 7},
        {"--5", 0},
        {"- 5", 0},
        {"\t42 ", 42},
        {"9223372036854775807", LONG_MAX},
        {"9223372036854775808", LONG_MAX},
        {"-9223372036854775808", LONG_MIN},
        {"-99999999999999999999999", LONG_MIN},
        {"123456789012345678901234567890x", LONG_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadNumberBox(c.text), c.value) << '"' << c.text << '"';
}

TEST(KeywordSelection, FrequencyLengthAndPatternRows) {
    // Words with their frequencies; lengths are 2, 3, 3, 2, 4, 6, 5.
    const Strings words = {"ab", "abc", "cab", "ac", "abcd", "abcdef", "AbCde"};
    const Longs freqs = {1, 1, 2, 5, 10, 11, 3};
    const struct {
        KeywordTest test;
        const char* box;
        Strings added;
    } cases[] = {
        {KeywordTest::FrequencyEqual, "1", {"ab", "abc"}},
        {KeywordTest::FrequencyAbove, "10", {"abcdef"}},
        {KeywordTest::FrequencyAbove, "abc", words},  // reads as 0
        {KeywordTest::FrequencyAbove, "-3", words},
        {KeywordTest::FrequencyBelow, "10", {"ab", "abc", "cab", "ac", "AbCde"}},
        {KeywordTest::FrequencyBelow, "-1", {}},
        {KeywordTest::FrequencyEqual, "12abc", {}},
        {KeywordTest::LengthAbove, "5", {"abcdef"}},  // 6 or more, not 5
        {KeywordTest::LengthBelow, "3", {"ab", "ac"}},
        {KeywordTest::LengthEqual, "5", {"AbCde"}},
        {KeywordTest::LengthEqual, "x", {}},
        {KeywordTest::Prefix, "ab", {"ab", "abc", "abcd", "abcdef"}},
        {KeywordTest::Suffix, "ab", {"ab", "cab"}},
        {KeywordTest::Anywhere, "ab", {"ab", "abc", "cab", "abcd", "abcdef"}},
        {KeywordTest::Prefix, "a?c", {"abc", "abcd", "abcdef"}},
        {KeywordTest::Suffix, "*d?", {"AbCde"}},
        {KeywordTest::Anywhere, "C", {"AbCde"}},  // case counts
        {KeywordTest::Prefix, " ab", {}},          // the box is taken as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("box \"") + c.box + "\" row " + std::to_string(static_cast<int>(c.test)));
        project p = vocabulary(words, freqs);
        p.vocabFlag.assign(words.size(), 0);
        OpenKeywordSelection(p);
        EXPECT_TRUE(ApplyKeywordTest(p, c.test, c.box, true));
        EXPECT_EQ(workingWords(p), c.added);
        // Remove mode takes the same words out of a full selection, keeping their committed bit.
        project q = vocabulary(words, freqs);
        OpenKeywordSelection(q);
        EXPECT_TRUE(ApplyKeywordTest(q, c.test, c.box, false));
        EXPECT_EQ(WorkingCount(q), static_cast<long>(words.size() - c.added.size()));
        for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(q.vocabFlag[i] & kCommittedBit, 1);
    }
    // An empty pattern box does nothing at all.
    for (KeywordTest t : {KeywordTest::Prefix, KeywordTest::Suffix, KeywordTest::Anywhere}) {
        project p = vocabulary(words, freqs);
        OpenKeywordSelection(p);
        SetWorking(p, 0, false);
        const Longs flags = p.vocabFlag;
        EXPECT_FALSE(ApplyKeywordTest(p, t, "", false));
        EXPECT_FALSE(ApplyKeywordTest(p, t, "", true));
        EXPECT_EQ(p.vocabFlag, flags);
    }
}

TEST(KeywordSelection, RemoveModeChangesTheWorkingSelectionOnly) {
    project p = vocabulary({"once", "twice", "again"}, {1, 2, 1});
    OpenKeywordSelection(p);
    ApplyKeywordTest(p, KeywordTest::FrequencyEqual, "1", false);
    EXPECT_EQ(workingWords(p), (Strings{"twice"}));
    // Still keywords until OK.
    EXPECT_EQ(p.keyWords, (Strings{"once", "twice", "again"}));
    project cancelled = p;
    CancelKeywordSelection(cancelled);
    EXPECT_EQ(cancelled.vocabFlag, (Longs{1, 1, 1}));
    CommitKeywordSelection(p);
    EXPECT_EQ(p.keyWords, (Strings{"twice"}));
    EXPECT_EQ(KeywordSummary(p), "1 words: twice,");
}

// ---- keyword files ----

TEST(KeywordFiles, ExportThenReplaceGivesTheSelectionBack) {
    Scanned f("the cat sat on the mat\nwith a hat, and the dog\n");
    project& p = f.p();
    ASSERT_EQ(p.vocabWords, (Strings{"a", "and", "cat", "dog", "hat", "mat", "on", "sat", "the", "with"}));
    OpenKeywordSelection(p);
    ClearWorkingSelection(p);
    ApplyKeywordTest(p, KeywordTest::Suffix, "at", true);
    SetWorking(p, 0, true);
    EXPECT_EQ(KeywordFileText(p), "a\ncat\nhat\nmat\nsat\n");

    const std::string file = f.dir.file("keywords.txt");
    ASSERT_TRUE(ExportKeywords(p, file, f.host));
    EXPECT_BYTES_EQ("a\ncat\nhat\nmat\nsat\n", readFileBytes(file));
    const Strings exported = workingWords(p);

    ClearWorkingSelection(p);
    ApplyKeywordTest(p, KeywordTest::Prefix, "d", true);
    ASSERT_TRUE(ImportKeywords(f.s.scanner, p, file, KeywordImport::Replace, f.host));
    EXPECT_EQ(workingWords(p), exported);
    EXPECT_TRUE(f.host.messages.empty());

    // An empty working selection writes an empty file.
    ClearWorkingSelection(p);
    ASSERT_TRUE(ExportKeywords(p, file, f.host));
    EXPECT_EQ(readFileBytes(file), "");
}

TEST(KeywordFiles, ReplaceAddAndRemove) {
    Scanned f("alpha beta gamma delta\n");
    project& p = f.p();
    OpenKeywordSelection(p);
    ClearWorkingSelection(p);
    SetWorking(p, 0, true);  // alpha

    // Any text serves: the scanner cuts it into words; words outside the vocabulary and
    // repeated words change nothing.
    EXPECT_TRUE(f.import("Beta, GAMMA!! omega beta\n", KeywordImport::Add));
    EXPECT_EQ(workingWords(p), (Strings{"alpha", "beta", "gamma"}));
    EXPECT_TRUE(f.import("gamma\r\nzeta\r\n", KeywordImport::Remove));
    EXPECT_EQ(workingWords(p), (Strings{"alpha", "beta"}));
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(p.vocabFlag[i] & kCommittedBit, 1);  // committed bits kept
    EXPECT_TRUE(f.import("delta", KeywordImport::Replace));
    EXPECT_EQ(workingWords(p), (Strings{"delta"}));

    // An empty file: Replace empties the selection, Add and Remove change nothing.
    EXPECT_TRUE(f.import("", KeywordImport::Add));
    EXPECT_TRUE(f.import("", KeywordImport::Remove));
    EXPECT_EQ(workingWords(p), (Strings{"delta"}));
    EXPECT_TRUE(f.import("", KeywordImport::Replace));
    EXPECT_EQ(WorkingCount(p), 0);
    EXPECT_TRUE(f.host.messages.empty());
}

TEST(KeywordFiles, HowTheReaderFormsWords) {
    const struct {
        const char* name;
        bool merged;
        std::string file;
        Strings found;
    } cases[] = {
        // Capitals merged: a word in capitals finds the word in small letters.
        {"merged", true, "LONDON Paris\n", {"london", "paris"}},
        // Kept apart: only the word written the same way.
        {"apart", false, "LONDON Paris london\n", {"Paris", "london"}},
        // The end-hyphen marker joins a word broken at a line end, also without a final line end.
        {"hyphen", true, "lon-\ndon\npar-", {"london", "par"}},
        // Comment and reference markers are no concern of a keyword file: the words between
        // them count.
        {"comments", true, "{paris} <london>\n", {"london", "paris"}},
        // UTF-16 with a byte-order mark.
        {"utf16", true, std::string("\xFF\xFEP\0a\0r\0i\0s\0\n\0", 14), {"paris"}},
        {"utf8", true, "\xEF\xBB\xBFpar\n", {"par"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scanned f("London london Paris par\n", c.merged);
        project& p = f.p();
        OpenKeywordSelection(p);
        ClearWorkingSelection(p);
        EXPECT_TRUE(f.import(c.file, KeywordImport::Add));
        Strings found = workingWords(p);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.found);
        EXPECT_TRUE(f.host.messages.empty());
    }
}

TEST(KeywordFiles, TheReadersTypes) {
    // What GetWord answers call by call, from type 0, until two calls after the last word.
    const struct {
        std::string file;
        std::vector<std::pair<std::string, long>> calls;
    } cases[] = {
        {"one\ntwo", {{"one", CODE_ALPHA}, {"two", CODE_ALPHA}, {"", CODE_ACTUAL_EOL}, {"", CODE_ACTUAL_EOF}}},
        {"one two\n\n", {{"one", CODE_ALPHA}, {"two", CODE_ALPHA}, {"", CODE_ACTUAL_EOL}, {"", CODE_ACTUAL_EOF}}},
        // Even an empty file has a line, and so a line end.
        {"", {{"", CODE_ACTUAL_EOL}, {"", CODE_ACTUAL_EOF}}},
        {"  ,. ", {{"", CODE_ACTUAL_EOL}, {"", CODE_ACTUAL_EOF}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Scanned f("one two\n");
        ASSERT_TRUE(f.s.scanner.KPMload());
        QuietClock clock;
        ASSERT_EQ(f.s.scanner.openText(f.dir.write("words.txt", c.file), clock), 0);
        KeywordFileReader reader(f.s.scanner, true);
        std::string word = "stale";
        long type = 0;
        std::vector<std::pair<std::string, long>> calls;
        for (size_t i = 0; i < c.calls.size(); ++i) {
            reader.GetWord(word, type);
            calls.emplace_back(word, type);
        }
        f.s.scanner.kpm.KPMclose();
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(KeywordFiles, FailuresSaySoAndChangeNothing) {
    Scanned f("one two three\n");
    project& p = f.p();
    OpenKeywordSelection(p);
    const Longs flags = p.vocabFlag;

    // Replace opens the file before it empties the selection.
    const std::string missing = f.dir.file("missing.txt");
    EXPECT_FALSE(ImportKeywords(f.s.scanner, p, missing, KeywordImport::Replace, f.host));
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0], "Cannot open file " + missing + ": No such file or directory");
    EXPECT_EQ(p.vocabFlag, flags);

    const std::string unwritable = f.dir.file("no/such/folder/keywords.txt");
    EXPECT_FALSE(ExportKeywords(p, unwritable, f.host));
    ASSERT_EQ(f.host.messages.size(), 2u);
    EXPECT_EQ(f.host.messages[1], "Cannot write " + unwritable + ": No such file or directory");

    // The stop list: nothing changes, the keywords included.
    CancelKeywordSelection(p);
    const StopListResult r = ApplyStopList(f.s, missing, f.host);
    EXPECT_NE(RunOutcome::Completed, r.outcome);
    ASSERT_EQ(f.host.messages.size(), 3u);
    EXPECT_EQ(f.host.messages[2], "Cannot open file " + missing + ": No such file or directory");
    EXPECT_EQ(p.keyWords, (Strings{"one", "three", "two"}));
    EXPECT_EQ(p.vocabFlag, (Longs{1, 1, 1}));
}

// ---- stop lists ----

TEST(StopList, CommentsAndReferencesAreSkipped) {
    Scanned f("alpha beta gamma delta the of and\n");
    project& p = f.p();
    // Words in comments and references of the stop list stay keywords; the file's own
    // capitals are merged as the vocabulary's are; words outside the vocabulary do nothing.
    const StopListResult r = f.stop("{ alpha beta gamma } THE Of\n<and> zebra\nthe\n");
    ASSERT_EQ(RunOutcome::Completed, r.outcome);
    EXPECT_EQ(r.removed, 2);
    EXPECT_EQ(p.keyWords, (Strings{"alpha", "and", "beta", "delta", "gamma"}));
    EXPECT_EQ(p.keyWordFreq, (Longs{1, 1, 1, 1, 1}));
    EXPECT_EQ(p.keyWordIndex, (Longs{0, 1, 2, 3, 4}));
    EXPECT_EQ(p.vocabFlag, (Longs{1, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(r.summary, "5 words: alpha,and,beta,");
    EXPECT_TRUE(f.host.messages.empty());

    // An end hyphen joins a word broken at the line end; after a join marker the rest of the
    // line is passed over.
    EXPECT_EQ(f.stop("del-\nta gamma+ beta\n").summary, "3 words: alpha,and,beta,");
    // An empty file leaves the keywords as they were and writes the summary again.
    const StopListResult again = f.stop("");
    EXPECT_EQ(RunOutcome::Completed, again.outcome);
    EXPECT_EQ(again.removed, 0);
    EXPECT_EQ(again.summary, "3 words: alpha,and,beta,");
    EXPECT_EQ(f.stop("and beta gamma alpha").summary, "No words selected");
}

TEST(StopList, WorksOnTheCommittedKeywordsAndStopChangesNothing) {
    Scanned f("alpha beta gamma delta epsilon\n");
    project& p = f.p();
    // The keywords of the last dialog: alpha, beta, gamma, delta.
    OpenKeywordSelection(p);
    SetWorking(p, 3, false);  // epsilon (sort order: alpha beta delta epsilon gamma)
    CommitKeywordSelection(p);
    ASSERT_EQ(p.keyWords, (Strings{"alpha", "beta", "delta", "gamma"}));
    const StopListResult r = f.stop("epsilon zeta\n");
    EXPECT_EQ(r.removed, 0);
    EXPECT_EQ(r.summary, "4 words: alpha,beta,delta,");

    // Stop pressed while the list is read: no keyword changes.
    f.host.stopAfterYields = 1;
    const StopListResult stopped = f.stop("alpha beta\n");
    EXPECT_NE(RunOutcome::Completed, stopped.outcome);
    EXPECT_EQ(p.keyWords, (Strings{"alpha", "beta", "delta", "gamma"}));
}

TEST(StopList, ARefusedScannerIsReportedAndChangesNothing) {
    Scanned f("alpha beta\n");
    project& p = f.p();
    // 998 symbols of two letters each: more than ranks allow.
    p.capital.clear();
    p.smaller.clear();
    p.codings.clear();
    for (int i = 0; i < 998; ++i) {
        p.capital += "AB";
        p.smaller += "ab";
        p.codings += "1~";
    }
    const StopListResult r = f.stop("alpha\n");
    EXPECT_NE(RunOutcome::Completed, r.outcome);
    EXPECT_EQ(f.host.messages, (Strings{"Alphabet is too large: more than 999 symbols"}));
    EXPECT_EQ(p.keyWords, (Strings{"alpha", "beta"}));
}

}  // namespace
