/*
 * Checks how the dialog's values become the current project, and the summary texts made from a
 * project. FillProjectFromDialog copies the values into a record; BeginCommit does so for the
 * session and builds the scanner's tables, and FinishCommit then returns the status texts. The two
 * calls run in that order on one Session, with the optional vocabulary pass between them; the
 * tests imitate that pass by setting its counts by hand. When the tables cannot be built,
 * BeginCommit returns false and leaves project and scanner as they were.
 */
#include <gtest/gtest.h>

#include "core/project/commit.h"
#include "core/session/session.h"
#include "support/recording_host.h"

namespace {

// Lines, words and vocabulary appear only when there are running words, so 9 lines with 0 words
// still give "3 files". A count of 1 takes the singular and 0 the plural, while "word vocabulary"
// never changes.
TEST(ProjectTexts, Summary) {
    struct Case {
        int files, lines, words, vocab;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 0, 0, "0 files"},
        {1, 0, 0, 0, "1 file"},
        {3, 9, 0, 4, "3 files"},  // no running words: the file count alone
        {2, 1, 57, 31, "2 files, 1 line, 57 words, 31 word vocabulary"},
        {1, 1, 1, 1, "1 file, 1 line, 1 word, 1 word vocabulary"},
        {1, 0, 2, 2, "1 file, 0 lines, 2 words, 2 word vocabulary"},
    };
    for (const Case& c : cases) {
        project p;
        p.filecount = c.files;
        p.totallinecount = c.lines;
        p.wordcount = c.words;
        p.vocabcount = c.vocab;
        EXPECT_EQ(ProjectSummary(p), c.text);
    }
}

// At most three words are listed, each followed by a comma, the last one too. The number in front
// counts all the words, 5 in the last case, and "words" stays plural even for 1.
TEST(ProjectTexts, KeywordSummary) {
    project p;
    EXPECT_EQ(KeywordSummary(p), "No words selected");
    p.keyWords = {"caf\xE9"};
    EXPECT_EQ(KeywordSummary(p), "1 words: caf\xE9,");
    p.keyWords = {"a", "b"};
    EXPECT_EQ(KeywordSummary(p), "2 words: a,b,");
    p.keyWords = {"one", "two", "three", "four", "five"};
    EXPECT_EQ(KeywordSummary(p), "5 words: one,two,three,");
}

TEST(ProjectTexts, DateAndTime) {
    std::tm t{};
    t.tm_mday = 5;
    // std::tm counts months from 0 and years from 1900, so 2 is March and 111 is 2011. In the
    // texts the day is padded with a blank and the time parts with zeros.
    t.tm_mon = 2;
    t.tm_year = 111;
    t.tm_hour = 9;
    t.tm_min = 3;
    t.tm_sec = 7;
    EXPECT_EQ(DateText(t), " 5 March 2011");
    EXPECT_EQ(TimeText(t), "09:03:07");
    t.tm_mday = 28;
    t.tm_mon = 11;
    EXPECT_EQ(DateText(t), "28 December 2011");
    const SaveStamp s = MakeSaveStamp(t, "Linux");
    EXPECT_EQ(s.date, "28 December 2011");
    EXPECT_EQ(s.os, "Linux");
}

// The empty eol and the single blank at the end of hintLabel are deliberate inputs: the fill
// stores eol as one blank and adds a blank to the hint.
ProjectDialogValues dialog() {
    ProjectDialogValues v;
    v.title = "Story";
    v.files = {"/data/a/story.txt", "/data/b.txt"};
    v.fontName = "Courier New";
    v.encoding = 7;  // ISO-8859-7
    v.buildVocabulary = false;
    v.mergeCaps = true;
    v.alphabet = "Greek";
    v.capital = "\xC1";
    v.smaller = "\xE1";
    v.codings = "1";
    v.hintLabel = "ISO8859_7 ";
    v.referencesOn = true;
    v.refBegin = "<";
    v.refEnd = ">";
    v.commentsOn = true;
    v.commentBegin = "((";
    v.commentEnd = "))";
    v.eol = "";
    v.join = "=";
    v.endHyphen = "-";
    return v;
}

TEST(ProjectCommit, FillsTheRecordFromTheDialog) {
    project p;
    // Old values are planted first, so that a field the fill forgets shows up. A counter left
    // alone would add 9 to the sum checked below.
    p.totallinecount = p.wordcount = p.maxdigits = p.rcount = 9;
    p.others = "x";
    p.sentence = p.rmkey = p.rmcontext = "x";
    p.refsused['B'] = 1;
    p.refValue['B'] = "kept";
    p.keyWords = {"kept"};
    FillProjectFromDialog(p, dialog(), {" 5 March 2011", "14:03:59", "Linux"});
    EXPECT_EQ(p.title, "Story");
    EXPECT_EQ(p.date, " 5 March 2011");
    EXPECT_EQ(p.time, "14:03:59");
    EXPECT_EQ(p.os, "Linux");
    EXPECT_EQ(p.filecount, 2);
    EXPECT_EQ(p.filelist, dialog().files);
    EXPECT_EQ(p.totallinecount + p.wordcount + p.maxdigits + p.rcount, 0);
    EXPECT_EQ(p.others, "");
    EXPECT_EQ(p.name, "Courier New");
    EXPECT_EQ(p.encoding, 7);
    EXPECT_EQ(p.charset, 0);  // the page has no number of its own
    EXPECT_FALSE(p.buildvocabcheck);
    EXPECT_TRUE(p.capitaloption);
    EXPECT_EQ(p.map, "0123456");
    EXPECT_EQ(p.alphabet, "Greek");
    EXPECT_EQ(p.capital, "\xC1");
    EXPECT_EQ(p.hint, "ISO8859_7  ");
    EXPECT_TRUE(p.referoption);
    EXPECT_TRUE(p.commentoption);
    EXPECT_EQ(p.eol, " ");
    EXPECT_EQ(p.join, "=");
    EXPECT_EQ(p.sentence + p.rmkey + p.rmcontext, "");
    // The fill resets the used flags to L alone, so the flag set for B is gone, but the value
    // stored for B stays. The key words survive the fill as well.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(p.refsused[b], b == 'L' ? 1 : 0) << b;
    EXPECT_EQ(p.refValue['B'], "kept");
    EXPECT_EQ(p.keyWords.size(), 1u);

    ProjectDialogValues v = dialog();
    v.encoding = 32;  // CP1251
    // The same record is filled again: 204 is set here and must go back to 0 for CP1252, which
    // shows that the charset is worked out anew each time.
    FillProjectFromDialog(p, v, {});
    EXPECT_EQ(p.charset, 204);
    v.encoding = 33;  // CP1252: 0, which reads back as CP1252
    FillProjectFromDialog(p, v, {});
    EXPECT_EQ(p.charset, 0);
}

TEST(ProjectCommit, WithoutVocabularyPassNothingOfTheLastProjectStays) {
    Session s;
    s.distribution['a'] = 5;
    s.distribution[','] = 2;
    s.letterFlag['a'] = true;
    s.currentProject.keyWords = {"old"};
    s.currentProject.vocabWords = {"old"};
    s.currentProject.refValue['K'] = "7";
    RecordingHost host;
    ASSERT_TRUE(BeginCommit(s, dialog(), {}, host));
    // False means that no vocabulary pass ran. By then the counts, letter flags, key words and
    // vocabulary of the last project must be empty, or they would pass for the new one's.
    CommitResult r = FinishCommit(s, false);
    EXPECT_EQ(r.statusTitle, "Story");
    EXPECT_EQ(r.statusSummary, "2 files");
    EXPECT_EQ(r.keyWordsSummary, "No words selected");
    EXPECT_EQ(s.distribution, (std::array<long, 256>{}));
    EXPECT_EQ(s.letterFlag, (std::array<bool, 256>{}));
    EXPECT_TRUE(s.currentProject.keyWords.empty());
    EXPECT_TRUE(s.currentProject.vocabWords.empty());
    EXPECT_EQ(s.currentProject.others, "");
    // K was given a value above, and L is the flag the fill turns on.
    EXPECT_EQ(ReferenceFormatText(s.currentProject), "KL");
}

TEST(ProjectCommit, CompilesOrKeepsEverything) {
    Session s;
    RecordingHost host;
    ASSERT_TRUE(BeginCommit(s, dialog(), {}, host));
    // Greek alpha, then "<" ">" "((" "))", "=" (join), junk; eol empty: no eol, no hyphen.
    EXPECT_EQ(s.scanner.publicSmall.size(), 8u);
    EXPECT_EQ(s.scanner.publicSmall[0], "\xE1");
    EXPECT_EQ(s.scanner.codePageIndex, 14);
    EXPECT_TRUE(host.messages.empty());

    ProjectDialogValues tooBig = dialog();
    tooBig.title = "Other";
    tooBig.capital = tooBig.smaller = tooBig.codings = "";
    // Makes 1000 different two-byte letters, more than the scanner's tables can take: the first
    // byte runs through 26 letters and the second goes up by one after each round. For i = 27 the
    // capital is B followed by byte 129.
    for (int i = 0; i < 1000; ++i) {
        tooBig.capital += std::string(1, static_cast<char>('A' + i % 26)) + static_cast<char>(128 + i / 26);
        tooBig.smaller += std::string(1, static_cast<char>('a' + i % 26)) + static_cast<char>(128 + i / 26);
        tooBig.codings += "1~";
    }
    EXPECT_FALSE(BeginCommit(s, tooBig, {}, host));
    ASSERT_EQ(host.messages.size(), 1u);
    // The title and the symbol count are still those of the first commit, so the refusal came
    // before anything was replaced.
    EXPECT_EQ(s.currentProject.title, "Story");
    EXPECT_EQ(s.scanner.publicSmall.size(), 8u);
}

TEST(ProjectCommit, AfterVocabularyPass) {
    Session s;
    RecordingHost host;
    ASSERT_TRUE(BeginCommit(s, dialog(), {}, host));
    // What a vocabulary pass leaves behind.
    s.distribution[' '] = 9;
    s.distribution['a'] = 5;
    s.distribution[','] = 2;
    s.distribution[0xE9] = 1;
    s.letterFlag['a'] = true;
    s.currentProject.totallinecount = 1;
    s.currentProject.wordcount = 57;
    s.currentProject.vocabcount = 31;
    s.currentProject.keyWords = {"w"};
    CommitResult r = FinishCommit(s, true);
    EXPECT_EQ(r.statusSummary, "2 files, 1 line, 57 words, 31 word vocabulary");
    EXPECT_EQ(r.keyWordsSummary, "");
    // A byte is listed when it was counted but is not flagged as a letter. That leaves out a,
    // which has a count of 5 and its flag set, and keeps the blank, the comma and 0xE9.
    EXPECT_EQ(s.currentProject.others, " ,\xE9");
    EXPECT_EQ(s.currentProject.keyWords.size(), 1u);
}

}  // namespace
