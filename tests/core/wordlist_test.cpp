// The word list: layouts, line breaking, the six orders, Invert, the word sources and the
// page's count line, and the page and text bytes.
#include <gtest/gtest.h>

#include "core/concordance/engine.h"
#include "core/concordance/filteredvocab.h"
#include "core/reports/wordlist.h"
#include "core/scanner/scanner.h"
#include "core/session/session.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "support/test_projects.h"
#include "core/base/yieldclock.h"

namespace {

// The sorts and lists count their work on a clock; here nothing waits for a yield.
QuietClock quiet;

const char* const kHead =
    "<HTML><HEAD>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=WINDOWS-1252\">\n"
    "</HEAD><BODY><PRE>\n";
const char* const kFoot = "</PRE></BODY></HTML>\n";

std::vector<long> counting(size_t n) {
    std::vector<long> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<long>(i);
    return v;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

TEST(WordList, EachLayoutWithAndWithoutFrequencies) {
    // Longest word 3 bytes: columns of 6; the largest count 12 has 2 digits.
    struct Case {
        int layout;
        bool frequencies;
        const char* text;
    };
    const Case cases[] = {
        {kColumnsLeftAligned, true, " 5 abc   12 de     1 f     \n"},
        {kColumnsLeftAligned, false, "abc   de    f     \n"},
        {kColumnsRightAligned, true, "    5 abc    12 de      1 f\n"},
        {kColumnsRightAligned, false, "   abc    de     f\n"},
        {kPacked, true, "5 abc, 12 de, 1 f, \n"},
        {kPacked, false, "abc, de, f, \n"},
        {kOneColumn, true, " 5 abc\n12 de\n 1 f\n"},
        {kOneColumn, false, "abc\nde\nf\n"},
        {7, true, ""},  // not a layout of the box: no entries
    };
    for (const Case& c : cases) {
        WordListFormat f;
        f.layout = c.layout;
        f.frequencies = c.frequencies;
        f.maxwordwidth = 3;
        const WordListFiles out = DoWordList({"abc", "de", "f"}, {5, 12, 1}, {0, 1, 2}, f, quiet);
        EXPECT_EQ(c.text, out.text) << c.layout << " " << c.frequencies;
        EXPECT_BYTES_EQ(kHead + std::string(c.text) + kFoot, out.page);
    }

    // The frequency field is as wide as the largest count: 5 and 1234 give four places, and
    // a longest word of 9 bytes a column of 12.
    WordListFormat f;
    f.maxwordwidth = 9;
    const WordListFiles out = DoWordList({"abc", "x"}, {5, 1234}, {0, 1}, f, quiet);
    EXPECT_EQ("   5 abc         ", out.text.substr(0, 17));
    EXPECT_EQ("1234 x           \n", out.text.substr(17));

    // Right-aligned entries are all as wide as the column and the largest count: every word
    // ends at the column's edge.
    f.layout = kColumnsRightAligned;
    EXPECT_EQ("            5 abc           1234 x\n", DoWordList({"abc", "x"}, {5, 1234}, {0, 1}, f, quiet).text);

    // A one-column count wider than two places widens its field.
    f.layout = kOneColumn;
    EXPECT_EQ("100 abc\n 7 x\n", DoWordList({"abc", "x"}, {100, 7}, {0, 1}, f, quiet).text);

    // A word longer than the stored longest width: the left layout writes it whole, the right
    // one without leading blanks.
    f.maxwordwidth = 1;
    f.frequencies = false;
    f.layout = kColumnsLeftAligned;
    EXPECT_EQ("abcdef", DoWordList({"abcdef"}, {1}, {0}, f, quiet).text.substr(0, 6));
    f.layout = kColumnsRightAligned;
    EXPECT_EQ("abcdef\n", DoWordList({"abcdef"}, {1}, {0}, f, quiet).text);
}

TEST(WordList, LinesBreakAfterTheEntryThatPassesTheWidth) {
    // Sixteen entries of 12 bytes each (a longest word of 9).
    std::vector<std::string> words;
    for (int i = 0; i < 16; ++i) words.push_back("w" + std::to_string(10 + i));
    WordListFormat f;
    f.frequencies = false;
    f.maxwordwidth = 9;

    f.width = "80";  // 84 > 80 after the seventh entry
    std::vector<std::string> got = lines(DoWordList(words, std::vector<long>(16, 1), counting(16), f, quiet).text);
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(84u, got[0].size());
    EXPECT_EQ(84u, got[1].size());
    EXPECT_EQ(24u, got[2].size());
    EXPECT_EQ("w10", got[0].substr(0, 3));
    EXPECT_EQ("w17", got[1].substr(0, 3));

    f.width = "84";  // 84 is not past 84: the eighth entry joins the line
    const std::string text = DoWordList(words, std::vector<long>(16, 1), counting(16), f, quiet).text;
    got = lines(text);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(96u, got[0].size());
    EXPECT_EQ(96u, got[1].size());
    EXPECT_EQ(2 * 97u, text.size());  // no line feed beyond the one the width forced

    // The packed layout counts each entry with its separator: "w10; " is 5 bytes, so a width
    // of 12 ends a line after three entries (15 > 12).
    f.layout = kPacked;
    f.separator = "; ";
    f.width = "12";
    got = lines(DoWordList({"w10", "w11", "w12", "w13"}, {1, 1, 1, 1}, counting(4), f, quiet).text);
    EXPECT_EQ((std::vector<std::string>{"w10; w11; w12; ", "w13; "}), got);
}

TEST(WordList, WidthOption) {
    struct Case {
        const char* text;
        long width;
    };
    const Case cases[] = {
        {"80", 80},   {"0", 80},     {"-5", 80},   {"abc", 80},     {"", 80},
        {"100abc", 100}, {"  42", 42}, {"+7", 7},   {"99999999999999999999999", kMaxWordListWidth},
    };
    for (const Case& c : cases) EXPECT_EQ(c.width, wordListLineWidth(c.text)) << c.text;
}

TEST(WordList, SixOrdersWithTies) {
    // Base order aa b ccc dd e fff; given shuffled. Counts and lengths tie in pairs.
    const std::vector<std::string> words = {"dd", "aa", "fff", "b", "e", "ccc"};
    const std::vector<long> freqs = {2, 3, 2, 1, 1, 3};
    const std::vector<long> indices = {3, 0, 5, 1, 4, 2};
    const char* const expected[] = {
        "aa b ccc dd e fff ",  // 0 ascending
        "fff e dd ccc b aa ",  // 1 descending
        "b e dd fff aa ccc ",  // 2 increasing frequency, ties in base order
        "aa ccc dd fff b e ",  // 3 decreasing frequency
        "b e aa dd ccc fff ",  // 4 increasing length
        "ccc fff aa dd b e ",  // 5 decreasing length
    };
    for (int mode = 0; mode < 6; ++mode) {
        WordListFormat f;
        f.layout = kPacked;
        f.frequencies = false;
        f.separator = " ";
        f.sortMode = mode;
        EXPECT_EQ(std::string(expected[mode]) + "\n", DoWordList(words, freqs, indices, f, quiet).text) << mode;
    }
}

TEST(WordList, PageEscapesWhatTheTextKeeps) {
    WordListFormat f;
    f.layout = kOneColumn;
    f.charsetName = "WINDOWS-1251";
    const WordListFiles out = DoWordList({"a&b", "<c>", "\xE4\xE0"}, {1, 2, 3}, {0, 1, 2}, f, quiet);
    EXPECT_EQ(" 1 a&b\n 2 <c>\n 3 \xE4\xE0\n", out.text);
    EXPECT_BYTES_EQ(
        "<HTML><HEAD>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=WINDOWS-1251\">\n"
        "</HEAD><BODY><PRE>\n 1 a&amp;b\n 2 &lt;c&gt;\n 3 \xE4\xE0\n</PRE></BODY></HTML>\n",
        out.page);
}

// A session whose vocabulary is `n` words "w000" ... with the counts 1, 2, 3 ...
struct ListFixture {
    Session s;
    RecordingHost host;
    std::vector<std::string> filteredWords;
    long sourceCalls = 0;

    explicit ListFixture(size_t n = 0) {
        project& p = s.currentProject;
        addLetters(p);
        addMarkers(p);
        for (size_t i = 0; i < n; ++i) {
            char w[24];
            std::snprintf(w, sizeof w, "w%03zu", i);
            p.vocabWords.push_back(w);
            p.vocabFreq.push_back(static_cast<long>(i + 1));
            p.vocabIndex.push_back(static_cast<long>(i));
            p.vocabFlag.push_back(1);
        }
        p.vocabcount = static_cast<int>(n);
        p.maxwordwidth = 4;
    }
    void keywords(size_t k) {
        project& p = s.currentProject;
        p.keyWords.assign(p.vocabWords.begin(), p.vocabWords.begin() + static_cast<long>(k));
        p.keyWordFreq.assign(p.vocabFreq.begin(), p.vocabFreq.begin() + static_cast<long>(k));
        p.keyWordIndex.assign(p.vocabIndex.begin(), p.vocabIndex.begin() + static_cast<long>(k));
    }
    WordListResult run(const WordListRequest& rq) {
        YieldClock clock(host);
        return DoOnWordList(s, rq, clock, [this](std::vector<std::string>& w, std::vector<long>& f,
                                                std::vector<long>& i) {
            ++sourceCalls;
            w = filteredWords;
            f.assign(w.size(), 1);
            i = counting(w.size());
            return RunOutcome::Completed;
        });
    }
};

TEST(WordList, SourcesAndTheirCountLines) {
    ListFixture f(120);
    WordListRequest rq;
    rq.layout = kOneColumn;
    rq.frequencies = false;

    WordListResult r = f.run(rq);
    EXPECT_EQ("Word List:  120 words", r.label);
    EXPECT_EQ(120, r.entries);
    EXPECT_EQ("w000\nw001\n", r.files.text.substr(0, 10));

    rq.keywords = true;
    f.keywords(3);
    r = f.run(rq);
    EXPECT_EQ("Word List:  3/120 words (KeyWords)", r.label);
    EXPECT_EQ("w000\nw001\nw002\n", r.files.text);
    f.keywords(120);
    EXPECT_EQ("Word List:  120 words (KeyWords)", f.run(rq).label);
    f.keywords(0);
    r = f.run(rq);
    EXPECT_EQ("Word List:  0/120 words (KeyWords)", r.label);
    EXPECT_EQ("", r.files.text);

    // While filtering is on the radios are not read; a refused filter changes nothing.
    f.s.referenceFilters.isFiltered = true;
    rq.filterText = "A:";
    r = f.run(rq);
    EXPECT_EQ(RunOutcome::Refused, r.outcome);
    EXPECT_EQ(std::vector<std::string>{"Bad Filter"}, f.host.messages);
    EXPECT_EQ(0, f.sourceCalls);
    EXPECT_EQ("", r.files.page);

    rq.filterText = "A:x";
    f.filteredWords = {"dog", "the"};
    r = f.run(rq);
    EXPECT_NE(RunOutcome::Refused, r.outcome);
    EXPECT_EQ(1, f.sourceCalls);
    EXPECT_EQ("Word List:  2/120 words Filtered", r.label);
    EXPECT_EQ("dog\nthe\n", r.files.text);
    f.filteredWords = f.s.currentProject.vocabWords;
    EXPECT_EQ("Word List:  120 words Filtered", f.run(rq).label);
}

TEST(WordList, EmptyVocabulary) {
    ListFixture f;
    for (int layout = kColumnsLeftAligned; layout <= kOneColumn; ++layout) {
        WordListRequest rq;
        rq.layout = layout;
        const WordListResult r = f.run(rq);
        EXPECT_EQ("Word List:  0 words", r.label);
        EXPECT_EQ("", r.files.text);
        EXPECT_BYTES_EQ(std::string(kHead) + kFoot, r.files.page);
    }
}

TEST(WordList, InvertOrdersByEndings) {
    ListFixture f;
    project& p = f.s.currentProject;
    p.capitaloption = true;
    p.vocabWords = {"ab", "ba", "bat", "Cat", "dog"};
    p.vocabFreq = {1, 1, 1, 2, 2};
    p.vocabIndex = counting(5);
    p.vocabcount = 5;
    ASSERT_TRUE(Create_code_tablesKPM(f.s.scanner, p, f.host));

    WordListRequest rq;
    rq.layout = kPacked;
    rq.frequencies = false;
    rq.invert = true;
    f.s.options.sepWordlist = " ";
    WordListResult r = f.run(rq);
    // By last letter, then the one before: ba, ab, dog, bat, cat (merged: small forms).
    EXPECT_EQ("ba ab dog bat cat \n", r.files.text);
    EXPECT_EQ("Word List:  5 words", r.label);

    rq.sortMode = 1;
    EXPECT_EQ("cat bat dog ab ba \n", f.run(rq).files.text);
    // Decreasing frequency; equal counts in inverted order.
    rq.sortMode = 3;
    rq.frequencies = true;
    EXPECT_EQ("2 dog 2 cat 1 ba 1 ab 1 bat \n", f.run(rq).files.text);

    // A word the scanner does not read as one word is dropped; the label still counts the
    // vocabulary.
    p.vocabWords[0] = "1-2";
    rq.sortMode = 0;
    rq.frequencies = false;
    r = f.run(rq);
    EXPECT_EQ("ba dog bat cat \n", r.files.text);
    EXPECT_EQ("Word List:  5 words", r.label);
    EXPECT_EQ(4, r.entries);
}

TEST(WordList, FilteredVocabularyOfTheTexts) {
    TempDir dir;
    Session s;
    RecordingHost host;
    project& p = s.currentProject;
    addLetters(p);
    addMarkers(p);
    p.maxdigits = 1;
    p.filelist = {dir.write("a.txt", "The the cat\n<A q>the dog\n")};
    p.filecount = 1;
    p.vocabWords = {"cat", "dog", "The", "the"};
    p.vocabFreq = {1, 1, 1, 2};
    p.vocabIndex = counting(4);
    ASSERT_TRUE(Create_code_tablesKPM(s.scanner, p, host));
    s.referenceFilters.isFiltered = true;

    ConcordanceEngine engine;
    FilteredVocabularySettings fs;
    fs.referenceFormat = "A";
    auto source = [&](std::vector<std::string>& w, std::vector<long>& f, std::vector<long>& i) {
        return FilteredVocabulary(engine, s, fs, host, w, f, i);
    };
    WordListRequest rq;
    rq.layout = kOneColumn;
    rq.filterText = "A:q";
    YieldClock clock(host);
    WordListResult r = DoOnWordList(s, rq, clock, source);
    EXPECT_EQ(" 1 dog\n 1 the\n", r.files.text);
    EXPECT_EQ("Word List:  2/4 words Filtered", r.label);

    // A filter of no rows accepts every passage; a missing first file gives an empty list.
    rq.filterText = "";
    rq.sortMode = 3;
    r = DoOnWordList(s, rq, clock, source);
    EXPECT_EQ(" 2 the\n 1 cat\n 1 dog\n 1 The\n", r.files.text);
    EXPECT_EQ("Word List:  4 words Filtered", r.label);

    p.filelist = {dir.file("gone.txt")};
    host.messages.clear();
    r = DoOnWordList(s, rq, clock, source);
    EXPECT_EQ("", r.files.text);
    EXPECT_EQ("Word List:  0/4 words Filtered", r.label);
    EXPECT_EQ(std::vector<std::string>{"No such file as " + dir.file("gone.txt")}, host.messages);
}

}  // namespace

// One token of 25,000 letters (a scraped or OCR corpus holds such) widens no column past a line:
// the list grows by the token, not by the number of words times its length, in every layout
// and order. The token is written whole.
TEST(WordList, OneHugeTokenDoesNotWidenEveryEntry) {
    std::vector<std::string> words;
    std::vector<long> freqs;
    for (int i = 0; i < 3000; ++i) {
        words.push_back(std::string(static_cast<size_t>(2 + i % 11), static_cast<char>('a' + i % 26)) +
                        std::to_string(i));
        freqs.push_back(1 + (i * 7919) % 500);
    }
    size_t longest = 0;
    for (const std::string& w : words) longest = std::max(longest, w.size());
    const std::string huge(25000, 'h');
    std::vector<std::string> withHuge = words;
    withHuge.insert(withHuge.begin() + 1234, huge);
    std::vector<long> withFreqs = freqs;
    withFreqs.insert(withFreqs.begin() + 1234, 1);

    for (int layout = kColumnsLeftAligned; layout <= kOneColumn; ++layout) {
        for (int order = 0; order < 6; ++order) {
            for (bool frequencies : {true, false}) {
                SCOPED_TRACE(testing::Message() << "layout " << layout << " order " << order << " " << frequencies);
                WordListFormat f;
                f.layout = layout;
                f.sortMode = order;
                f.frequencies = frequencies;
                f.maxwordwidth = static_cast<long>(longest);
                const WordListFiles plain = DoWordList(words, freqs, counting(words.size()), f, quiet);
                f.maxwordwidth = static_cast<long>(huge.size());
                const WordListFiles grown = DoWordList(withHuge, withFreqs, counting(withHuge.size()), f, quiet);
                EXPECT_LE(grown.text.size(), huge.size() + 3 * plain.text.size());
                EXPECT_LE(grown.page.size(), huge.size() + 3 * plain.page.size());
                EXPECT_NE(std::string::npos, grown.text.find(huge));
                // No line but the token's is much longer than the width allows.
                for (const std::string& l : lines(grown.text)) {
                    if (l.find(huge) == std::string::npos) {
                        EXPECT_LE(l.size(), 80u + 40 + 10);
                    }
                }
            }
        }
    }
}

TEST(WordList, AColumnTakesAtMostHalfALine) {
    struct Case {
        long longest, width, column;
    };
    const Case cases[] = {{9, 80, 12},     {40, 80, 43},      {41, 80, 43},  {25000, 80, 43},
                          {25000, 25000, kMaxWordListColumn + 3}, {150, 300, 103}, {30, 10, 8},
                          {5, 1, 4},       {0, 80, 3},        {-5, 80, 3}};
    for (const Case& c : cases) EXPECT_EQ(c.column, wordListColumnWidth(c.longest, c.width)) << c.longest << " " << c.width;

    // So a columns layout keeps two entries a line at least, whatever the longest word.
    WordListFormat f;
    f.maxwordwidth = 25000;
    const std::vector<std::string> got =
        lines(DoWordList({"alpha", "beta", "gamma", "delta"}, {12345, 1, 1, 1}, counting(4), f, quiet).text);
    EXPECT_EQ(2u, got.size());
}
