#include <gtest/gtest.h>

#include "core/project/project.h"
#include "core/scanner/scanner.h"
#include "support/recording_host.h"
#include "support/test_projects.h"
#include "support/temp_dir.h"
#include "core/base/yieldclock.h"

namespace {

// Files are opened on a clock; here nothing waits for a yield.
QuietClock quiet;

struct Word {
    std::string word;
    std::string key;
    bool operator==(const Word& o) const { return word == o.word && key == o.key; }
};
std::ostream& operator<<(std::ostream& os, const Word& w) { return os << "{" << w.word << "," << w.key << "}"; }
using Words = std::vector<Word>;

// The alphabet of the worked example: A, B, C, CH, E, H; then the apostrophe (class '4').
project bachProject(bool merged, bool apostrophe = false) {
    project p;
    p.capital = "ABCCHEH";
    p.smaller = "abccheh";
    p.codings = "1111~11";
    if (apostrophe) {
        p.capital += "'";
        p.smaller += "'";
        p.codings += "4";
    }
    p.capitaloption = merged;
    return p;
}

project withMarkers(project p) {
    addMarkers(p);
    return p;
}

// Letters a-z, then ' (attaches left), ` (attaches right), _ (ignored), & (a word by itself),
// = (deferred), with the markers.
project markerProject(bool merged) {
    project p;
    for (char c = 'A'; c <= 'Z'; ++c) {
        p.capital += c;
        p.smaller += static_cast<char>(c + 32);
        p.codings += '1';
    }
    p.capital += "'`_&=";
    p.smaller += "'`_&=";
    p.codings += "45063";
    p.capitaloption = merged;
    return withMarkers(p);
}

// Every word of a file, empty ones included when `all` is set.
Words readWords(Scanner& s, const project& p, const std::string& text, bool all = false) {
    RecordingHost host;
    EXPECT_TRUE(Create_code_tablesKPM(s, p, host));
    EXPECT_TRUE(s.KPMload());
    TempDir dir;
    EXPECT_EQ(s.openText(dir.write("t.txt", text), quiet), 0);
    Words out;
    std::string word, key;
    long code = 0;
    for (int guard = 0; guard < 10000; ++guard) {
        s.jexGetWord(word, code, key, p.capitaloption);
        if (code == CODE_ACTUAL_EOF || code == CODE_FINAL_EOF) break;
        if (all || !word.empty()) out.push_back({word, key});
    }
    s.kpm.KPMclose();
    return out;
}

std::vector<std::string> wordsOnly(const Words& ws) {
    std::vector<std::string> out;
    for (const auto& w : ws) out.push_back(w.word);
    return out;
}

TEST(WordReader, WorkedExampleKeys) {
    Scanner s;
    EXPECT_EQ(readWords(s, bachProject(false), "Bach, Ache bach\n"),
              (Words{{"Bach", "00200011004100000000Bach"},
                     {"Ache", "00100041005100000000Ache"},
                     {"bach", "00210011004100000000bach"}}));
    EXPECT_EQ(readWords(s, bachProject(true), "Bach, Ache bach\n"),
              (Words{{"bach", "00200010004000000000bach"},
                     {"ache", "00100040005000000000ache"},
                     {"bach", "00200010004000000000bach"}}));
    EXPECT_EQ(readWords(s, bachProject(false, true), "b'ache\n"),
              (Words{{"b'", "0021000000700000b'"}, {"ache", "00110041005100000000ache"}}));
}

// The worked example's alphabet with the apostrophe, and the markers.
project bachMarkerProject(bool merged) { return withMarkers(bachProject(merged, true)); }

TEST(WordReader, WorkedExampleKeysThroughMarkers) {
    const Word Bach{"Bach", "00200011004100000000Bach"}, Ache{"Ache", "00100041005100000000Ache"},
        bach{"bach", "00210011004100000000bach"};
    const Word mBach{"bach", "00200010004000000000bach"}, mAche{"ache", "00100040005000000000ache"};
    struct Case { bool merged; const char* text; Words words; };
    const Case cases[] = {
        {false, "Bach, Ache bach\n", {Bach, Ache, bach}},
        // Comments and references end the word before them and leave no trace in keys.
        {false, "Bach{Ache} Ache<A 12>bach\n", {Bach, Ache, bach}},
        // A word broken by an end hyphen has the key of the whole word.
        {false, "Ba-\nch Ach-\ne b-\nach\n", {Bach, Ache, bach}},
        // Split inside a digraph, its two letters are read apart.
        {false, "Ac-\nhe\n", {{"Ache", "001000310061005100000000Ache"}}},
        // A join marker passes over the rest of its line.
        {false, "Bach+ Ache\nAche/bach\n", {Bach, Ache, bach}},
        {false, "b'ache\n", {{"b'", "0021000000700000b'"}, {"ache", "00110041005100000000ache"}}},
        {true, "Bach, Ache bach\n", {mBach, mAche, mBach}},
        {true, "BA-\nCH{x} aCHE<B 1>bACH\n", {mBach, mAche, mBach}},
        {true, "B'Ache\n", {{"b'", "0020000000700000b'"}, mAche}},
    };
    for (const auto& c : cases) {
        Scanner s;
        EXPECT_EQ(readWords(s, bachMarkerProject(c.merged), c.text), c.words) << c.merged << " " << c.text;
    }
}

TEST(WordReader, MergedCarriedSymbolIsSpelledSmall) {
    Scanner s;
    const Words w = readWords(s, markerProject(true), "l'Amour amour L'AMOUR\n");
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(w[0].word, "l'");
    EXPECT_EQ(w[1].word, "amour");
    EXPECT_EQ(w[1], w[2]);
    EXPECT_EQ(w[1], w[4]);
    EXPECT_EQ(w[0], w[3]);
}

TEST(WordReader, MarkersCommentsReferencesJoinsAndHyphens) {
    Scanner s;
    struct Case { std::string text; std::vector<std::string> words; };
    const Case cases[] = {
        // A comment or reference ends the word before it and is passed over.
        {"ab{cd}ef <A 12>gh\n", {"ab", "ef", "gh"}},
        // An unclosed comment ends at the line end.
        {"ab {cd\nef\n", {"ab", "ef"}},
        // A join marker passes over the rest of its line.
        {"ab + cd\nef\n", {"ab", "ef"}},
        {"+ cd\n<A>\n{x}\n", {}},
        // An end-of-line hyphen joins the word with the next line; elsewhere it breaks it.
        {"re-\nmark re-mark\n", {"remark", "re", "mark"}},
        // This reader takes the end-of-line marker after the hyphen as a word break.
        {"re-/\nmark\n", {"re", "mark"}},
        // A hyphen at the very end of the text ends the word.
        {"re-", {"re"}},
        // The end-of-line marker is a word break.
        {"ab/cd\n", {"ab", "cd"}},
        // ' attaches left, ` attaches right, & is a word by itself, _ adds nothing.
        {"l'ami d`ami a&b a_b\n", {"l'", "ami", "d", "`ami", "a", "&", "b", "ab"}},
        {"`ami\n", {"`ami"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wordsOnly(readWords(s, markerProject(false), c.text)), c.words) << c.text;
}

TEST(WordReader, KeysOfTheWordClasses) {
    Scanner s;
    // a 11, b 21, ' 270, ` 280, & 300, = 310; upper case in separate mode one less.
    EXPECT_EQ(readWords(s, markerProject(false), "a=b `a &\n"),
              (Words{{"a=b", "0011002100000310" "0000a=b"},
                     {"`a", "001100000280" "0000`a"},
                     {"&", "030000000000&"}}));
    // Merged: both forms share the capital key and are spelled small.
    EXPECT_EQ(readWords(s, markerProject(true), "Ab aB\n"),
              (Words{{"ab", "0010002000000000ab"}, {"ab", "0010002000000000ab"}}));
}

TEST(WordReader, EmptyWordsAndTheEndOfText) {
    Scanner s;
    // A word of ignored symbols only is an empty word with key "00000000".
    EXPECT_EQ(readWords(s, markerProject(false), "__ a\n", true),
              (Words{{"", "00000000"}, {"a", "001100000000a"}, {"", "00000000"}}));
    // The end of the text reached while seeking yields one empty word, then the end.
    RecordingHost host;
    ASSERT_TRUE(Create_code_tablesKPM(s, markerProject(false), host));
    ASSERT_TRUE(s.KPMload());
    s.feedString(" ab ");
    std::string word, key;
    long code = 0;
    s.jexGetWord(word, code, key, false);
    EXPECT_EQ(word, "ab");
    EXPECT_EQ(code, CODE_ALPHA);
    s.jexGetWord(word, code, key, false);
    EXPECT_EQ(word, "");
    EXPECT_EQ(key, "00000000");
    EXPECT_EQ(code, CODE_ALPHA);
    for (int i = 0; i < 3; ++i) {
        s.jexGetWord(word, code, key, false);
        EXPECT_EQ(code, CODE_ACTUAL_EOF);
        EXPECT_EQ(key, "");
    }
    s.codetype = CODE_FINAL_EOF;
    s.jexGetWord(word, code, key, false);
    EXPECT_EQ(code, CODE_FINAL_EOF);
}

TEST(SymbolReader, PassesOverCommentsJoinsAndReferences) {
    Scanner s;
    RecordingHost host;
    project p = markerProject(false);
    ASSERT_TRUE(Create_code_tablesKPM(s, p, host));
    ASSERT_TRUE(s.KPMload());
    s.feedString("a{b}c<Rx>d+e");
    std::vector<std::string> texts;
    std::vector<long> codes;
    for (int guard = 0; guard < 50; ++guard) {
        std::string t;
        long rank = 0, code = 0;
        s.jexGetSymbol(t, &rank, &code);
        texts.push_back(t);
        codes.push_back(code);
        if (code == CODE_ACTUAL_EOL) break;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "}", "c", ">", "d", ""}));
    EXPECT_EQ(codes, (std::vector<long>{CODE_ALPHA, CODE_COMMENT_END, CODE_ALPHA, CODE_REFERENCE_END,
                                        CODE_ALPHA, CODE_ACTUAL_EOL}));
}

// The inverted-key reader on one word.
Word inverted(Scanner& s, const project& p, const std::string& text, bool let, long* codeOut = nullptr) {
    RecordingHost host;
    EXPECT_TRUE(Create_code_tablesKPM(s, p, host));
    EXPECT_TRUE(s.KPMload());
    s.feedString(text);
    Word w{"unchanged", "unchanged"};
    long code = 0;
    s.GetWord1(w.word, code, w.key, p.capitaloption, let);
    if (codeOut) *codeOut = code;
    return w;
}

TEST(InvertedReader, KeysListTheLettersFromTheEnd) {
    Scanner s;
    EXPECT_EQ(inverted(s, bachProject(false), "Bach", false), (Word{"Bach", "00410011002000000000Bach"}));
    EXPECT_EQ(inverted(s, bachProject(false), "Ache", false), (Word{"Ache", "00510041001000000000Ache"}));
    EXPECT_EQ(inverted(s, bachProject(true), "Bach", false), (Word{"bach", "00400010002000000000bach"}));
    // A word that begins attached to the right keeps it among the secondary keys.
    EXPECT_EQ(inverted(s, markerProject(false), "`tis", false),
              (Word{"`tis", "019100910201" "0000" "0280" "0000" "`tis"}));
    // Attached left ends the word after it; attached right later ends it before.
    EXPECT_EQ(inverted(s, markerProject(false), "l'a", false).word, "l'");
    EXPECT_EQ(inverted(s, markerProject(false), "ab`c", false).word, "ab");
    EXPECT_EQ(inverted(s, markerProject(false), "&ab", false), (Word{"&", "000003000000&"}));
    // No word on the line: the end of the line, word and key untouched.
    long code = 0;
    EXPECT_EQ(inverted(s, markerProject(false), " , ", false, &code), (Word{"unchanged", "unchanged"}));
    EXPECT_EQ(code, CODE_ACTUAL_EOL);
    EXPECT_TRUE(s.value.empty());
}

TEST(InvertedReader, WorkedExampleKeysTable) {
    struct Case { bool merged; const char* text; Word word; };
    const Case cases[] = {
        {false, "Bach", {"Bach", "00410011002000000000Bach"}},
        {false, "Ache", {"Ache", "00510041001000000000Ache"}},
        {false, "bach", {"bach", "00410011002100000000bach"}},
        {true, "BACH", {"bach", "00400010002000000000bach"}},
        {true, "ache", {"ache", "00500040001000000000ache"}},
        // The apostrophe ends the word after it, its key among the secondary keys.
        {false, "b'ache", {"b'", "0021000000700000b'"}},
        // This reader skips nothing: a marker is a word break like any other.
        {false, "{Bach}", {"Bach", "00410011002000000000Bach"}},
        {false, "Ba-", {"Ba", "0011002000000000Ba"}},
    };
    for (const auto& c : cases) {
        Scanner s;
        EXPECT_EQ(inverted(s, bachMarkerProject(c.merged), c.text, false), c.word) << c.merged << " " << c.text;
    }
}

// A word of millions of letters (end hyphens make such words) is inverted in one pass over
// its letters: moving the keys read so far for every letter would take hours here.
TEST(InvertedReader, AVeryLongWordInOnePass) {
    const size_t n = 8000000;
    std::string text(n, 'a');
    for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    std::string primary;
    primary.reserve(4 * n);
    char buf[8];
    for (size_t i = n; i-- > 0;) {
        std::snprintf(buf, sizeof buf, "%04d", 10 * (text[i] - 'a' + 1) + 1);
        primary += buf;
    }
    Scanner s;
    const Word w = inverted(s, markerProject(false), text, false);
    EXPECT_TRUE(w.word == text);
    EXPECT_EQ(5 * n + 8, w.key.size());
    EXPECT_TRUE(w.key == primary + "00000000" + text) << firstDifference(primary + "00000000" + text, w.key);
}

TEST(InvertedReader, LetterVariantsAsBaseLetters) {
    Scanner s;
    project p;
    p.capital = "A\xC4" "B";
    p.smaller = "a\xE4" "b";
    p.codings = "121";
    p.capitaloption = true;
    EXPECT_EQ(inverted(s, p, "B\xC4", false), (Word{"b\xE4", "00200030" "0000" "0000" "b\xE4"}));
    EXPECT_EQ(inverted(s, p, "B\xC4", true), (Word{"ba", "00200030" "0000" "0000" "ba"}));
    // `let` does nothing with capital and small letters kept apart.
    p.capitaloption = false;
    EXPECT_EQ(inverted(s, p, "B\xC4", true).word, "B\xC4");
}

}  // namespace
