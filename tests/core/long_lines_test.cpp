// Lines of 12,000 to 25,000 characters (the machine keeps up to 25,000 of a line) and words
// as long: every walk of the engines reaches the whole line, a word is never split, and the
// counters read from the text never overflow.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/concordance/reader.h"
#include "support/run_fixture.h"

namespace {

// A line of `length` characters: the words "ab" between blanks, with the given words put in
// at the given offsets (a blank on either side of each).
std::string lineOf(size_t length, const std::vector<std::pair<size_t, std::string>>& words) {
    std::string line;
    while (line.size() < length) line += "ab ";
    line.resize(length);
    for (const auto& w : words) {
        line.replace(w.first, w.second.size(), w.second);
        if (w.first > 0) line[w.first - 1] = ' ';
        if (w.first + w.second.size() < length) line[w.first + w.second.size()] = ' ';
    }
    return line;
}

// A line with the word at every `every` characters.
std::string lineWithEvery(size_t length, size_t every, const std::string& word) {
    std::vector<std::pair<size_t, std::string>> words;
    for (size_t at = 0; at + word.size() < length; at += every) words.push_back({at, word});
    return lineOf(length, words);
}

std::string escaped(const std::string& line) {
    std::string out;
    for (char c : line) {
        if (c == ' ') out += "&nbsp;";
        else out += c;
    }
    return out;
}

// A line citation of the line engine: the one-digit reference widened by a blank, the line.
std::string cited(int reference, const std::string& line) {
    return std::to_string(reference) + "&nbsp;" + escaped(line) + "<BR></BR>\n";
}

}  // namespace

TEST(LongLines, SeriesAndAllKeysTestEveryWordOfTheLine) {
    const std::string split = lineOf(20000, {{100, "x"}, {15000, "y"}});      // a pair across 12,000
    const std::string twice = lineOf(20000, {{100, "x"}, {15000, "x"}});      // a match in either half
    const std::string capped = lineOf(25000, {{0, "x"}, {24999, "y"}});       // as long as a line may be
    const std::string late = lineOf(24000, {{13000, "y"}, {23990, "x"}});     // keys in the wrong order
    struct Case {
        const char* kind;
        const char* key;
        std::string text;
        std::string body;  // of the line run
    };
    const Case cases[] = {
        {"Series", "x y", split + "\nx y\n", "x&nbsp;y&nbsp;<BR></BR>\n" + cited(1, split) + cited(2, "x y")},
        {"Series", "x y", capped + "\n", "x&nbsp;y&nbsp;<BR></BR>\n" + cited(1, capped)},
        {"Series", "x y", late + "\n", ""},
        {"allKeys", "x", twice + "\n", "x&nbsp;<BR></BR>\n" + cited(1, twice)},
        // The hit stands at the word of the first key, however far into the line.
        {"allKeys", "x y", late + "\n", "x&nbsp;y&nbsp;<BR></BR>\n" + cited(1, late)},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.files({{"a.txt", c.text}});
        f.rs.kind = c.kind;
        f.rs.modifier = "word";
        const RunResult line = f.line(c.key);
        EXPECT_BYTES_EQ(c.body, body(line)) << c.kind << " " << c.key << " " << line.countsLine;

        // The KWIC run finds the same hits, each once, at the same word.
        f.s.options.context = 0;
        f.s.options.whole = true;
        f.rs.indexLayout = false;
        const RunResult kwic = f.kwic(c.key);
        EXPECT_EQ(line.citations, kwic.citations) << c.kind << " " << c.key;
        if (!c.body.empty()) {
            EXPECT_NE(std::string::npos, body(kwic).find("1&nbsp;" + nbsp(5) + "x<BR>")) << c.kind << " " << c.key;
        }
    }
}

TEST(LongLines, WithRepeatedOffALineIsCitedOnce) {
    const std::string a = lineWithEvery(14000, 40, "x");  // 350 hits
    const std::string b = lineWithEvery(25000, 4, "x");   // 6,250 hits
    ASSERT_EQ(350u, [&] {
        size_t n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] == 'x';
        return n;
    }());
    RunFixture f;
    f.files({{"a.txt", a + "\n" + b + "\nx x\n"}});
    f.rs.modifier = "word";
    f.s.options.occFreq = true;
    RunResult r = f.line("x");
    EXPECT_BYTES_EQ("3&nbsp;x<BR></BR>\n" + cited(1, a) + cited(2, b) + cited(3, "x x"), body(r));
    EXPECT_EQ(3, r.citations);
    EXPECT_EQ(" 1 key, 3 citations", r.countsLine);
    // Each line's record is written once, not once a hit.
    const size_t records = readFileBytes(f.rs.contextPath).size();
    EXPECT_LT(records, 2 * (escaped(a).size() + escaped(b).size()));

    // The index layout lists each line once too.
    f.rs.indexLayout = true;
    r = f.line("x");
    EXPECT_BYTES_EQ("3&nbsp;x<BR></BR>\n1,2,3,", body(r));
    EXPECT_EQ(3, r.citations);

    // Without the citations the heading still counts every hit.
    f.rs.indexLayout = false;
    f.s.options.citRefs = false;
    r = f.line("x");
    EXPECT_EQ("3&nbsp;x", body(r));
    EXPECT_EQ(350 + 6250 + 2, r.citations);
    f.s.options.citRefs = true;

    // Two keys on one line: the line under each key, once.
    f.rs.indexLayout = false;
    f.s.options.occFreq = false;
    const std::string both = lineOf(16000, {{50, "y"}, {200, "x"}, {13000, "y"}, {15000, "x"}});
    f.files({{"a.txt", both + "\n"}});
    r = f.line("x y");
    EXPECT_BYTES_EQ("x<BR></BR>\n" + cited(1, both) + "<BR></BR>\ny<BR></BR>\n" + cited(1, both), body(r));

    // With Repeated on every hit cites its whole line.
    f.s.options.repeated = true;
    const std::string ten = lineWithEvery(12500, 1250, "x");
    f.files({{"a.txt", ten + "\n"}});
    r = f.line("x");
    std::string expected = "x<BR></BR>\n";
    for (int i = 0; i < 10; ++i) expected += cited(1, ten);
    EXPECT_BYTES_EQ(expected, body(r));
    EXPECT_EQ(10, r.citations);
}

TEST(LongLines, ALongWordIsNeverSplit) {
    struct Case {
        std::string text;
        const char* key;
        const char* modifier;
        long citations;  // of the KWIC run; the line run cites the one line once
    };
    const std::string longest = std::string(24990, 'a') + "the the";  // a line of 24,997 characters
    const Case cases[] = {
        {std::string(12000, 'a') + "the the\n", "the", "word", 1},
        {std::string(20000, 'a') + "the the\n", "the", "word", 1},
        {longest + "\n", "the", "word", 1},
        {longest + "\n", "the", "suffix", 2},
        {std::string(20000, 'a') + " ab\n", "a", "prefix", 2},
        {std::string(20000, 'b') + "x\n", "x", "anywhere", 1},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.files({{"a.txt", c.text}});
        f.rs.modifier = c.modifier;
        f.s.options.context = 10;
        EXPECT_EQ(c.citations, f.kwic(c.key).citations) << c.text.size() << " " << c.key << " " << c.modifier;
        EXPECT_EQ(1, f.line(c.key).citations) << c.text.size() << " " << c.key << " " << c.modifier;
    }

    // A word longer than any line, made by joins: read whole and never cited, whatever matches
    // its start or its end; the word after it is found.
    std::string joined;
    for (int i = 0; i < 30000; ++i) joined += "a+\n";
    RunFixture f;
    f.files({{"a.txt", joined + "\nthe a\n"}});
    f.rs.modifier = "prefix";
    EXPECT_EQ(1, f.kwic("a").citations);
    EXPECT_EQ(1, f.kwic("the").citations);
    f.rs.kind = "allKeys";
    EXPECT_EQ(1, f.kwic("a the").citations);
}

TEST(LongLines, TheLineCounterIsClamped) {
    const std::string filler = lineOf(12000, {});
    const std::string max = "999999999999999999";
    struct Case {
        std::string text;
        std::string references;  // of the index layout
    };
    const Case cases[] = {
        {"<L 99999999999999999999>" + filler + " x\nx\n", max + "," + max + ","},
        {"<L 999999999999999998>x\nx\nx " + filler + "\n", "999999999999999998," + max + "," + max + ","},
        // A value that does not begin with a digit is 0.
        {"<L -5>x " + filler + "\n", "0,"},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.files({{"a.txt", c.text}});
        f.rs.indexLayout = true;
        f.rs.modifier = "word";
        f.s.options.repeated = true;  // equal references are listed
        EXPECT_EQ("x<BR></BR>\n" + c.references, body(f.kwic("x"))) << c.text.substr(0, 30);
        EXPECT_EQ("x<BR></BR>\n" + c.references, body(f.line("x"))) << c.text.substr(0, 30);
    }
}
