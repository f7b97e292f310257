/*
 * Runs the vocabulary pass over small texts written to a temporary folder and checks what it
 * leaves in the project, the byte statistics, the returned result and the host's record. A test
 * fills the session's project from letterProject, adjusts its options, calls run and then reads
 * the results through p, so the file list and options have to be in place before run. Session and
 * host outlive a run, and the tests with a second run depend on that. One test instead calls both
 * forms of the pass directly on copies of a project, and the large text is measured against counts
 * made here by a plain loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <random>

#include "core/project/commit.h"
#include "core/scanner/vocabulary.h"
#include "core/session/session.h"
#include "support/recording_host.h"
#include "support/test_projects.h"
#include "support/temp_dir.h"

namespace {

using Strings = std::vector<std::string>;
using Longs = std::vector<long>;

// Letters a-z merged or apart, the new-project markers (end of line "/"), references <...>.
project letterProject(const Strings& files, bool merged = true) {
    project p;
    addLetters(p);
    p.capitaloption = merged;
    p.begin = "<";
    p.end = ">";
    p.begincomment = "((";
    p.endcomment = "))";
    p.eol = "/";
    p.filelist = files;
    p.filecount = static_cast<int>(files.size());
    // L is marked by hand, so the reference format holds "L" even where the texts have no
    // reference at all.
    p.refsused['L'] = 1;
    return p;
}

// Project, byte statistics and recorded messages carry over from one run to the next; only result
// is replaced. A test that needs a fresh start takes a new Pass or resets the fields itself.
struct Pass {
    Session session;
    RecordingHost host;
    VocabularyPassResult result;
    void run(const std::string& folder = "") { result = GetVocabulary(session, folder, host); }
    // This is a view into the session, not a snapshot: after another run the same reference shows
    // the new results.
    const project& p() const { return session.currentProject; }
};

TEST(VocabularyPass, CountsFrequenciesAndKeywords) {
    TempDir dir;
    Pass pass;
    pass.session.currentProject = letterProject(
        {dir.write("one.txt", "Bach dab cab\nache bach, BACH.\n"), dir.write("two.txt", "bach dab\nbach")});
    // A word that is in neither text: it must be gone afterwards, since the pass replaces the old
    // list instead of adding to it.
    pass.session.currentProject.vocabWords = {"stale"};
    pass.run();
    ASSERT_EQ(RunOutcome::Completed, pass.result.outcome);
    const project& p = pass.p();
    EXPECT_EQ(p.vocabWords, (Strings{"ache", "bach", "cab", "dab"}));
    // With capitals merged, bach collects Bach, bach and BACH from the first file and two more
    // from the second, 5 in all; with ache 1, cab 1 and dab 2 that makes the 9 of wordcount.
    EXPECT_EQ(p.vocabFreq, (Longs{1, 5, 1, 2}));
    EXPECT_EQ(p.vocabIndex, (Longs{0, 1, 2, 3}));
    EXPECT_EQ(p.vocabFlag, (Longs{1, 1, 1, 1}));
    EXPECT_EQ(p.keyWords, p.vocabWords);
    EXPECT_EQ(p.keyWordFreq, p.vocabFreq);
    EXPECT_EQ(p.keyWordIndex, p.vocabIndex);
    EXPECT_EQ(p.wordcount, 9);
    EXPECT_EQ(p.vocabcount, 4);
    EXPECT_EQ(p.maxwordwidth, 4);
    // The lines of the texts: two in each file, whether or not it ends with a line end.
    EXPECT_EQ(p.totallinecount, 4);
    EXPECT_EQ(p.totalline, 4);
    EXPECT_EQ(p.maxdigits, 1);
    // The count covers all four words, but the list stops after the third, so dab is not named.
    EXPECT_EQ(pass.result.keywordSummary, "4 words: ache,bach,cab,");
    EXPECT_EQ(pass.result.referenceFormat, "L");
    EXPECT_EQ(pass.host.statuses, (Strings{"File 1/2 one.txt", "File 2/2 two.txt"}));
    EXPECT_GE(pass.host.yields, 1);
    EXPECT_TRUE(pass.host.messages.empty());

    // The same pass again gives the same results.
    const project first = p;
    // p refers to the session this run overwrites, so the earlier results had to be copied into
    // first.
    pass.run();
    EXPECT_EQ(pass.p().vocabWords, first.vocabWords);
    EXPECT_EQ(pass.p().vocabFreq, first.vocabFreq);
    EXPECT_EQ(pass.p().totallinecount, first.totallinecount);

    // Capital and small letters kept apart: BACH and Bach are words of their own.
    pass.session.currentProject.capitaloption = false;
    pass.run();
    // Spellings that differ only in capitals stay next to each other, the capital before its small
    // letter at the first place they differ. The five merged hits now split into BACH 1, Bach 1
    // and bach 3.
    EXPECT_EQ(pass.p().vocabWords, (Strings{"ache", "BACH", "Bach", "bach", "cab", "dab"}));
    EXPECT_EQ(pass.p().vocabFreq, (Longs{1, 1, 1, 3, 1, 2}));
}

// The lines of the texts, as both forms of the pass count them: a final line break ends the
// last line and starts none, lines entered through an end hyphen count, and each file's count
// adds up. The width of L follows: 99 lines take two digits.
TEST(VocabularyPass, LinesOfTheTexts) {
    struct Case {
        const char* name;
        std::string text;
        long lines;
    };
    std::string ninetyNine;
    for (int i = 0; i < 99; ++i) ninetyNine += "word\n";
    const Case cases[] = {
        {"empty", "", 0},
        {"one line without a line end", "a", 1},
        {"one line", "a\n", 1},
        {"an empty last line", "a\n\n", 2},
        {"CR LF", "a\r\n", 1},
        {"CR", "a\rb\r", 2},
        {"two lines without a last line end", "a\nb", 2},
        {"an end hyphen", "ab-\ncd\n", 2},
        {"a line of blanks", "a\n  \n", 2},
        {"99 lines", ninetyNine, 99},
    };
    TempDir dir;
    Strings all;
    long total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write(std::string(c.name) + ".txt", c.text);
        all.push_back(path);
        total += c.lines;
        project p = letterProject({path});
        // Makes the "ab-" case join its word across the line end; the joined word must not swallow
        // a line, so the count stays 2.
        p.endhyphen = "-";
        for (const bool byKey : {false, true}) {
            // Both forms write their results into the project they are given, so each gets its own
            // copy, with fresh tables and a fresh scanner; nothing from the first can help the
            // second.
            project q = p;
            std::array<long, 256> distribution{};
            std::array<bool, 256> letters{};
            Scanner scanner;
            RecordingHost host;
            const VocabularyPassResult r = byKey ? GetVocabularyByKey(q, distribution, letters, scanner, "", host)
                                                 : GetVocabulary(q, distribution, letters, scanner, "", host);
            ASSERT_EQ(RunOutcome::Completed, r.outcome);
            EXPECT_EQ(c.lines, q.totallinecount) << (byKey ? "word by word" : "by spelling");
            EXPECT_EQ(c.lines, q.totalline);
            // Only the text of 99 lines reaches two digits here; the empty text still gets a width
            // of 1.
            EXPECT_EQ(c.lines < 10 ? 1 : 2, q.maxdigits);
        }
    }
    Pass pass;
    pass.session.currentProject = letterProject(all);
    pass.session.currentProject.endhyphen = "-";
    pass.run();
    // All the cases as one file list: 0+1+1+2+1+2+2+2+2+99 gives 112 lines, which needs three
    // digits although no single file needs more than two.
    EXPECT_EQ(total, pass.p().totallinecount);
    EXPECT_EQ(3, pass.p().maxdigits);
}

TEST(VocabularyPass, NoFilesGiveAnEmptyVocabulary) {
    Pass pass;
    pass.session.currentProject = letterProject({});
    pass.session.currentProject.refsused['Q'] = 1;
    // Counts left over from earlier work: even a pass that reads no file has to clear them.
    pass.session.distribution.fill(3);
    pass.run();
    ASSERT_EQ(RunOutcome::Completed, pass.result.outcome);
    const project& p = pass.p();
    EXPECT_TRUE(p.vocabWords.empty());
    EXPECT_EQ(p.wordcount + p.vocabcount + p.totallinecount + p.maxwordwidth, 0);
    EXPECT_EQ(p.maxdigits, 1);
    EXPECT_EQ(pass.result.keywordSummary, "No words selected");
    // Q was marked before the run and no text uses it, so marks already in the project are kept
    // and not rebuilt from the texts.
    EXPECT_EQ(pass.result.referenceFormat, "LQ");
    EXPECT_EQ(pass.session.distribution, (std::array<long, 256>{}));
}

TEST(VocabularyPass, ReferencesCommentsAndByteStatistics) {
    TempDir dir;
    Pass pass;
    pass.session.currentProject = letterProject({dir.write("r.txt", "<a 12> word ((x)) <Zed>\n")});
    pass.session.currentProject.referoption = true;
    pass.session.currentProject.commentoption = true;
    pass.run();
    ASSERT_EQ(RunOutcome::Completed, pass.result.outcome);
    const project& p = pass.p();
    EXPECT_EQ(p.vocabWords, (Strings{"word"}));
    // A reference is filed under its first letter in capital form: <a 12> marks A and <Zed> marks
    // Z.
    EXPECT_EQ(p.refsused['A'], 1);
    EXPECT_EQ(p.refsused['Z'], 1);
    EXPECT_EQ(p.refsused['L'], 1);
    EXPECT_EQ(pass.result.referenceFormat, "ALZ");
    const auto& d = pass.session.distribution;
    // Each reference counts as one blank; the comment's closing delimiter is returned.
    EXPECT_EQ(d['w'], 1);
    EXPECT_EQ(d['o'], 1);
    // Three blanks stand between the items of the line and the two references add one each. The
    // blank inside <a 12> belongs to the reference and is not counted.
    EXPECT_EQ(d[' '], 3 + 2);
    EXPECT_EQ(d[')'], 2);
    EXPECT_EQ(d['<'] + d['>'] + d['1'] + d['2'] + d['x'] + d['('] + d['Z'] + d['a'], 0);
    // The character 0 the machine ends the last line with is no byte of the text.
    EXPECT_EQ(d[0], 0);
    EXPECT_TRUE(pass.session.letterFlag['w']);
    EXPECT_TRUE(pass.session.letterFlag['o']);
    EXPECT_FALSE(pass.session.letterFlag['x']);
    EXPECT_FALSE(pass.session.letterFlag[' ']);
    // The characters that were counted but are not letters, in byte order: the blank (32) comes
    // before the parenthesis (41). The line feed does not appear among them.
    EXPECT_EQ(p.others, " )");
}

// Byte 0 is counted where the text holds one, never for the end of a file.
TEST(VocabularyPass, ByteZeroOnlyWhereTheTextHoldsOne) {
    const std::string longLine(kLineCap + 10, 'a');
    struct Case {
        const char* name;
        std::string bytes;
        // Zero bytes expected from one file; the test reads the same bytes from two files and
        // expects double.
        long zeros;
    };
    // Texts with a zero inside are built with an explicit length, because a string made from a
    // plain literal would end at the first zero. In the UTF-16 case the zeros are halves of
    // two-byte characters, so none of them counts as a character 0.
    const Case cases[] = {
        {"no final line end", "ab cd", 0},
        {"final LF", "ab cd\n", 0},
        {"final CR LF", "ab\r\ncd\r\n", 0},
        {"final bare CR", "ab\rcd\r", 0},
        {"empty file", "", 0},
        {"NUL inside a line", std::string("ab\0cd\n", 6), 1},
        {"NUL ending the file", std::string("ab cd\0", 6), 1},
        {"NUL then LF", std::string("ab\0\n\0", 5), 2},
        {"unclosed comment", "ab ((cd", 0},
        {"unclosed comment, LF", "ab ((cd\n", 0},
        {"open reference", "ab <A 1", 0},
        {"line past the cap", longLine, 0},
        {"UTF-16 with a BOM", std::string("\xFF\xFE" "a\0b\0\n\0", 8), 0},
        {"UTF-8 with a BOM", "\xEF\xBB\xBF" "ab\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Pass pass;
        // Two files, so a count per file would show.
        pass.session.currentProject =
            letterProject({dir.write("one.txt", c.bytes), dir.write("two.txt", c.bytes)});
        pass.session.currentProject.referoption = true;
        pass.session.currentProject.commentoption = true;
        pass.run();
        ASSERT_EQ(RunOutcome::Completed, pass.result.outcome);
        EXPECT_EQ(pass.session.distribution[0], 2 * c.zeros);
        // Guards against a zero being taken off for the end of a file that never added one: the
        // count would drop below 0 instead of staying there.
        for (long n : pass.session.distribution) EXPECT_GE(n, 0);
        EXPECT_EQ(pass.p().others.find('\0') != std::string::npos, c.zeros > 0);
    }
}

TEST(VocabularyPass, EndHyphensJoinAcrossTheEndOfLineMarker) {
    TempDir dir;
    Pass pass;
    pass.session.currentProject = letterProject({dir.write("h.txt", "re-\nmark co-/\nop re-mark\n")});
    pass.session.currentProject.endhyphen = "-";
    pass.run();
    // "re-" and "mark" join to remark across a bare line end, "co-/" and "op" to coop across the
    // marker. The hyphen in "re-mark" stands inside a line, so it separates re and mark.
    EXPECT_EQ(pass.p().vocabWords, (Strings{"coop", "mark", "re", "remark"}));
    // Lines entered through a hyphen count as any other.
    EXPECT_EQ(pass.p().totallinecount, 3);
    EXPECT_EQ(pass.p().maxwordwidth, 6);
}

TEST(VocabularyPass, FilesThatCannotBeReadAreSkipped) {
    TempDir dir;
    dir.write("b.txt", "beta\n");
    dir.write("e.txt", "");
    Pass pass;
    pass.session.currentProject = letterProject({"b.txt", "", "missing.txt", "e.txt", "never.txt"});
    pass.session.currentProject.filecount = 4;  // entries beyond filecount are not read
    pass.run(dir.path());
    ASSERT_EQ(RunOutcome::Completed, pass.result.outcome);
    EXPECT_EQ(pass.p().vocabWords, (Strings{"beta"}));
    // The total shown is the length of the list, 5, while only the first 4 entries are read. An
    // empty name is reported in the status alone, a missing file also gets a message, and an empty
    // file gets neither a BAD mark nor a message.
    EXPECT_EQ(pass.host.statuses,
              (Strings{"File 1/5 b.txt", "BAD File 2/5 ", "File 3/5 missing.txt", "File 4/5 e.txt"}));
    EXPECT_EQ(pass.host.messages, (Strings{"Cannot open file " + dir.file("missing.txt") + ": No such file or directory"}));
}

TEST(VocabularyPass, TextIsReadInTheProjectCodePage) {
    TempDir dir;
    Pass pass;
    project p = letterProject({dir.write("u.txt", "\xEF\xBB\xBF" "caf\xC3\xA9 CAF\xC3\x89\n")});
    // The three strings run in parallel, one place per letter, so the new pair has to be added to
    // all of them together.
    p.capital += "\xC9";
    p.smaller += "\xE9";
    p.codings += "1";
    pass.session.currentProject = p;
    pass.run();
    // The two-byte UTF-8 forms of é and É become the single bytes E9 and C9, and the pair added
    // above merges them into one word counted twice.
    EXPECT_EQ(pass.p().vocabWords, (Strings{"caf\xE9"}));
    EXPECT_EQ(pass.p().vocabFreq, (Longs{2}));
}

// The pass may write to the project and the byte statistics only once it completes. The values set
// beforehand (a word, a count of 42, a 7 for 'k') show whether a run that ended early left
// something behind.
TEST(VocabularyPass, StoppedOrRefusedPassesChangeNothing) {
    TempDir dir;
    Pass pass;
    pass.session.currentProject = letterProject({dir.write("a.txt", "alpha\n")});
    pass.session.currentProject.vocabWords = {"kept"};
    pass.session.currentProject.wordcount = 42;
    pass.session.distribution['k'] = 7;
    pass.host.stopAfterYields = 1;
    pass.run();
    EXPECT_NE(RunOutcome::Completed, pass.result.outcome);
    EXPECT_EQ(pass.p().vocabWords, (Strings{"kept"}));
    EXPECT_EQ(pass.p().wordcount, 42);
    EXPECT_EQ(pass.session.distribution['k'], 7);

    // An alphabet of more than 999 symbols is refused with its message.
    pass.host.stop = false;
    pass.host.stopAfterYields = -1;
    project& big = pass.session.currentProject;
    // One symbol past the limit of 999, with all three strings equally long so that their lengths
    // agree.
    big.capital = std::string(1000, 'A');
    big.smaller = std::string(1000, 'a');
    big.codings = std::string(1000, '1');
    // The stop of the first run has been cleared, so the alphabet is what ends this one. The
    // outcome check alone would accept a stop as well; the message tells the two apart.
    pass.run();
    EXPECT_NE(RunOutcome::Completed, pass.result.outcome);
    EXPECT_EQ(pass.host.messages, (Strings{"Alphabet is too large: more than 999 symbols"}));
    EXPECT_EQ(pass.p().wordcount, 42);
}

// A text several times the size of the reader's buffer, with every kind of line end and one
// line longer than the 25,000 characters a line keeps, read as bytes, UTF-8 and UTF-16: each
// time the vocabulary is the sorted small forms of its words with their counts.
TEST(VocabularyPass, LargeTextInEveryEncodingMatchesAPlainCount) {
    // The fixed seed repeats the same text on each run, so a failure can be reproduced.
    std::mt19937 rng(11);
    const std::string letters = "abcde\xE9";  // é in CP1252
    const char* const ends[] = {"\n", "\r\n", "\r"};
    const char* const gaps[] = {" ", " ", ", ", ". ", "\t", " 12 ", "-"};
    std::string text;  // CP1252
    // The map keeps its keys in byte order, which puts é (E9) after e, just as the alphabet given
    // to the project below does. Its keys can therefore be compared with vocabWords in order.
    std::map<std::string, long> expected;
    long words = 0;
    size_t longest = 0;
    for (int line = 0; line < 36000; ++line) {
        std::string l;
        const int n = line == 17000 ? 5000 : static_cast<int>(rng() % 12);
        for (int k = 0; k < n; ++k) {
            if (k > 0) l += gaps[rng() % 7];
            const size_t length = 1 + rng() % (rng() % 4 == 0 ? 9 : 3);
            for (size_t i = 0; i < length; ++i) {
                char c = letters[rng() % letters.size()];
                if (rng() % 5 == 0) c = static_cast<char>(c == '\xE9' ? '\xC9' : c - 32);
                l += c;
            }
        }
        std::string kept = l.substr(0, 25000);
        // Counts the words without the scanner: a word is the longest run of letters, and anything
        // else, hyphens and digits included, separates.
        for (size_t i = 0; i < kept.size();) {
            size_t j = i;
            std::string w;
            // strchr treats the terminating zero as part of its string and would find a zero byte,
            // hence the second test.
            while (j < kept.size() && std::strchr("abcdeABCDE\xE9\xC9", kept[j]) && kept[j] != 0) {
                // É is mapped by hand because tolower handles only ASCII letters in the default
                // locale; the cast keeps bytes above 127 from reaching it as negative values.
                w += kept[j] == '\xC9' ? '\xE9' : static_cast<char>(std::tolower(static_cast<unsigned char>(kept[j])));
                ++j;
            }
            if (!w.empty()) ++expected[w], ++words, longest = std::max(longest, w.size());
            // Where no word starts here, j has not moved and one character is stepped over;
            // otherwise the loop would never end.
            i = j == i ? i + 1 : j;
        }
        text += l + ends[rng() % 3];
    }
    ASSERT_GT(text.size(), 3u * (1u << 18));
    std::string utf8 = "\xEF\xBB\xBF", utf16 = "\xFF\xFE";
    for (char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        // In UTF-8 the characters C0 to FF are C3 followed by the byte less 40 hex: é, E9, becomes
        // C3 A9.
        if (b >= 0x80) utf8 += static_cast<char>(0xC3), utf8 += static_cast<char>(b - 0x40);
        else utf8 += c;
        // Low byte first, as the FF FE mark announces. The high byte is 0 because the characters
        // used here have the same numbers in Unicode as in CP1252.
        utf16 += c, utf16 += '\0';
    }

    TempDir dir;
    const std::string files[] = {dir.write("bytes.txt", text), dir.write("utf8.txt", utf8),
                                 dir.write("utf16.txt", utf16)};
    Pass first;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        Pass pass;
        project p = letterProject({file});
        p.capital = "ABCDE\xC9";
        p.smaller = letters;
        p.codings = "111111";
        pass.session.currentProject = p;
        pass.run();
        ASSERT_EQ(RunOutcome::Completed, pass.result.outcome);
        EXPECT_TRUE(pass.host.messages.empty());
        Strings expectedWords;
        Longs expectedCounts;
        for (const auto& [w, n] : expected) expectedWords.push_back(w), expectedCounts.push_back(n);
        EXPECT_EQ(pass.p().vocabWords, expectedWords);
        EXPECT_EQ(pass.p().vocabFreq, expectedCounts);
        EXPECT_EQ(pass.p().wordcount, words);
        EXPECT_EQ(pass.p().maxwordwidth, static_cast<int>(longest));
        EXPECT_GT(pass.host.progressCalls, 10);
        EXPECT_FALSE(pass.host.progressBeyondRange);
        EXPECT_FALSE(pass.host.progressBackwards);
        EXPECT_EQ(pass.host.lastProgress, 15000);
        // The encodings differ, the text read does not.
        if (&file == &files[0]) {
            // The plain bytes are read first and become the measure for the other two files. The
            // loop variable is a reference, so its address tells which file this is.
            first.session.currentProject = pass.p();
            first.session.distribution = pass.session.distribution;
            continue;
        }
        // Compared between encodings and not with 36,000: an empty line ended by LF after a line
        // ended by CR forms a CR LF, which is a single line end.
        EXPECT_EQ(pass.p().totallinecount, first.p().totallinecount);
        EXPECT_EQ(pass.session.distribution, first.session.distribution);
    }
}

TEST(VocabularyPass, Helpers) {
    std::array<long, 256> d{};
    std::array<bool, 256> f{};
    d['a'] = 2;
    d[','] = 1;
    d['!'] = 1;
    f['a'] = true;
    f['z'] = true;
    // 'a' is counted but is a letter, and 'z' is a letter that was never counted, so neither
    // appears; the rest come in byte order, not in the order they were set.
    EXPECT_EQ(OthersText(d, f), "!,");
    clearByteStatistics(d, f);
    EXPECT_EQ(OthersText(d, f), "");
    EXPECT_FALSE(f['a']);
    project p;
    p.keyWords = {"x"};
    EXPECT_EQ(KeywordSummary(p), "1 words: x,");
    p.refsused['L'] = 1;
    // A mark other than 1 counts too, and the letters come out alphabetically although L was set
    // first.
    p.refsused['B'] = 2;
    EXPECT_EQ(ReferenceFormatText(p), "BL");
}

}  // namespace
