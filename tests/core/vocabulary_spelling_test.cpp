// The vocabulary pass counts words by their spellings and makes each spelling's word and sort
// key once; the pass word by word (GetVocabularyByKey) makes them for every word. On generated
// projects (digraphs, forms of different lengths, variants, every word class, markers, several
// code pages, 8-bit, UTF-8 and UTF-16 texts) both must leave exactly the same results.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/base/codepage.h"
#include "core/project/commit.h"
#include "core/scanner/scanner.h"
#include "core/scanner/vocabulary.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace {

// Keeps every gauge value: the passes must move the gauge at the same reads.
struct TracingHost : RecordingHost {
    std::vector<long> gauge;
    void progress(long value, long range) override {
        RecordingHost::progress(value, range);
        gauge.push_back(value);
    }
};

struct Symbol {
    std::string capital, small;
};

// Adds a symbol to the alphabet strings; forms of different lengths are padded with '^'.
void addSymbol(project& p, std::vector<Symbol>& forms, std::string capital, std::string small, char code,
               char continuation = '~') {
    forms.push_back({capital, small});
    const size_t n = std::max(capital.size(), small.size());
    if (capital.size() != small.size()) continuation = '^';
    capital.resize(n, '^');
    small.resize(n, '^');
    p.capital += capital;
    p.smaller += small;
    p.codings += code;
    p.codings += std::string(n - 1, continuation);
}

// An alphabet as people write them: letters, some above 127, digraphs that share their first
// letter with a letter, forms of different lengths, variants, and symbols of the other word
// classes; or, now and then, a few characters thrown together so that symbols shadow each other.
project generatedProject(std::mt19937& rng, std::vector<Symbol>& forms) {
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    project p;
    if (chance(15)) {
        const std::string chars = "abAB-'.\xE9\xC9";
        auto text = [&](int most) {
            std::string t;
            for (int i = 0, n = 1 + static_cast<int>(rng() % most); i < n; ++i) t += chars[rng() % chars.size()];
            return t;
        };
        for (int i = 0, n = 1 + static_cast<int>(rng() % 10); i < n; ++i) {
            const std::string capital = text(3);
            addSymbol(p, forms, capital, chance(40) ? capital : text(3), "1111223456700.#:"[rng() % 16]);
        }
    } else {
        for (char c = 'A'; c <= 'Z'; ++c) {
            if (chance(25)) continue;
            addSymbol(p, forms, std::string(1, c), std::string(1, static_cast<char>(c + 32)), chance(10) ? '2' : '1');
            if (c == 'C' && chance(60)) addSymbol(p, forms, "CH", "ch", '1');
            if (c == 'L' && chance(40)) addSymbol(p, forms, "LL", "ll", '1', '^');
            if (c == 'S' && chance(40)) addSymbol(p, forms, "SS", "\xDF", '1');
            if (c == 'E' && chance(40)) addSymbol(p, forms, "\xC9", "\xE9", '2');
        }
        if (chance(40)) addSymbol(p, forms, "\xC6", "ae", '1');
        if (chance(30)) addSymbol(p, forms, "TSCH", "tsch", '1');
        if (chance(50)) addSymbol(p, forms, "'", "'", "3456"[rng() % 4]);
        if (chance(30)) addSymbol(p, forms, "-", "-", '0');
        if (chance(30)) addSymbol(p, forms, "\xB7", "\xB7", '0');
        if (chance(30)) addSymbol(p, forms, "7", "7", '6');
        if (chance(20)) addSymbol(p, forms, ".", ".", '.');
        if (chance(20)) addSymbol(p, forms, "#", "#", '#');
        if (chance(20)) addSymbol(p, forms, "A", "a", '1');  // a letter twice: the later one wins
        // The byte that SS/\xDF reads alone, taken over by the tables: the machine still reads it
        // with the rank of SS where that block is tried first.
        if (chance(30)) addSymbol(p, forms, "\xDF", "\xDF", '2');
    }
    p.capitaloption = chance(60);
    if (chance(40)) {
        p.referoption = true;
        p.begin = chance(70) ? "<" : "[[";
        p.end = p.begin == "<" ? ">" : "]]";
    }
    if (chance(40)) {
        p.commentoption = true;
        p.begincomment = chance(50) ? "((" : "{";
        p.endcomment = p.begincomment == "{" ? "}" : "))";
    }
    p.eol = chance(70) ? "/" : (chance(50) ? "//" : "");
    if (chance(30)) p.join = "+";
    if (chance(50)) p.endhyphen = chance(80) ? "-" : "=-";
    return p;
}

std::string generatedText(std::mt19937& rng, const std::vector<Symbol>& forms) {
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    const char* const breaks[] = {" ", " ", " ", ", ", ". ", "  ", "\t", " 12 ", "!", ")("};
    const char* const ends[] = {"\n", "\n", "\r\n", "\r"};
    const char* const markers[] = {"<A 1> ", "<b 2>", "[[Q]] ", "((note)) ", "{x} ", "(( open ", "+ joined rest",
                                   "-", "-/", "/", "=-", "))", "}", ">"};
    std::string text;
    const int lines = 1 + static_cast<int>(rng() % 60);
    for (int line = 0; line < lines; ++line) {
        const bool longLine = chance(2);
        const int tokens = longLine ? 9000 : static_cast<int>(rng() % 14);
        for (int t = 0; t < tokens; ++t) {
            if (!forms.empty() && chance(70)) {
                for (int k = 0, n = 1 + static_cast<int>(rng() % 7); k < n; ++k) {
                    const Symbol& f = forms[rng() % forms.size()];
                    if (f.capital.size() == f.small.size() && chance(20)) {
                        // Mixed: the capital form's first character, then the small form's.
                        text += f.capital[0];
                        text += f.small.substr(1);
                    } else {
                        text += chance(30) ? f.capital : f.small;
                    }
                }
            } else if (chance(60)) {
                text += breaks[rng() % std::size(breaks)];
            } else if (chance(70)) {
                text += markers[rng() % std::size(markers)];
            } else {
                text += static_cast<char>(rng() % 256);  // any byte, 0 included
            }
            if (chance(60)) text += ' ';
        }
        if (line + 1 < lines || chance(50)) text += ends[rng() % std::size(ends)];
    }
    return text;
}

std::string encoded(const std::string& text, int page, int encoding) {
    std::string out;
    switch (encoding) {
        case 1:
            return "\xEF\xBB\xBF" + toUtf8(page, text);
        case 2:
        case 3:
            out = encoding == 2 ? "\xFF\xFE" : "\xFE\xFF";
            for (char32_t ch : toUnicode(page, text)) {
                const char lo = static_cast<char>(ch & 0xFF), hi = static_cast<char>((ch >> 8) & 0xFF);
                if (encoding == 2) out += {lo, hi};
                else out += {hi, lo};
            }
            return out;
        case 4:
            return "\xEF\xBB\xBF" + text;  // 8-bit bytes after a UTF-8 mark: malformed sequences
        default:
            return text;
    }
}

struct Outcome {
    project p;
    std::array<long, 256> distribution{};
    std::array<bool, 256> letterFlag{};
    VocabularyPassResult result;
    TracingHost host;
};

void runPass(Outcome& o, const project& start, const std::string& folder, bool bySpelling) {
    o.p = start;
    Scanner scanner;
    o.result = bySpelling ? GetVocabulary(o.p, o.distribution, o.letterFlag, scanner, folder, o.host)
                          : GetVocabularyByKey(o.p, o.distribution, o.letterFlag, scanner, folder, o.host);
}

void expectSame(const Outcome& byKey, const Outcome& bySpelling) {
    const project& a = byKey.p;
    const project& b = bySpelling.p;
    ASSERT_EQ(byKey.result.outcome, bySpelling.result.outcome);
    EXPECT_EQ(a.vocabWords, b.vocabWords);
    EXPECT_EQ(a.vocabFreq, b.vocabFreq);
    EXPECT_EQ(a.vocabIndex, b.vocabIndex);
    EXPECT_EQ(a.vocabFlag, b.vocabFlag);
    EXPECT_EQ(a.keyWords, b.keyWords);
    EXPECT_EQ(a.keyWordFreq, b.keyWordFreq);
    EXPECT_EQ(a.keyWordIndex, b.keyWordIndex);
    EXPECT_EQ(a.wordcount, b.wordcount);
    EXPECT_EQ(a.vocabcount, b.vocabcount);
    EXPECT_EQ(a.totallinecount, b.totallinecount);
    EXPECT_EQ(a.totalline, b.totalline);
    EXPECT_EQ(a.maxwordwidth, b.maxwordwidth);
    EXPECT_EQ(a.maxdigits, b.maxdigits);
    EXPECT_EQ(a.refsused, b.refsused);
    EXPECT_EQ(a.others, b.others);
    EXPECT_EQ(byKey.distribution, bySpelling.distribution);
    EXPECT_EQ(byKey.letterFlag, bySpelling.letterFlag);
    EXPECT_EQ(byKey.result.keywordSummary, bySpelling.result.keywordSummary);
    EXPECT_EQ(byKey.result.referenceFormat, bySpelling.result.referenceFormat);
    EXPECT_EQ(byKey.host.messages, bySpelling.host.messages);
    EXPECT_EQ(byKey.host.statuses, bySpelling.host.statuses);
    EXPECT_EQ(byKey.host.gauge, bySpelling.host.gauge);
}

TEST(VocabularyBySpelling, SameAsTheWordByWordPassOnGeneratedProjects) {
    const int pages[] = {kDefaultCodePage, codePageIndexForShortName("CP1250"), codePageIndexForShortName("CP1251"),
                         codePageIndexForShortName("ISO8859_7"), codePageIndexForShortName("KOI8_R"),
                         codePageIndexForShortName("CP437")};
    std::mt19937 rng(31);
    long words = 0, distinct = 0;
    for (int round = 0; round < 160; ++round) {
        SCOPED_TRACE("project " + std::to_string(round));
        std::vector<Symbol> forms;
        project p = generatedProject(rng, forms);
        int page = pages[rng() % std::size(pages)];
        if (page < 0 || !codePage(page).available()) page = kDefaultCodePage;
        p.encoding = arrayenc[static_cast<size_t>(page)];
        TempDir dir;
        const int files = 1 + static_cast<int>(rng() % 3);
        for (int f = 0; f < files; ++f) {
            const int encoding = static_cast<int>(rng() % 7);  // 5: missing, 6: empty
            const std::string name = "t" + std::to_string(f) + ".txt";
            if (encoding == 6) dir.write(name, "");
            else if (encoding != 5) dir.write(name, encoded(generatedText(rng, forms), page, encoding));
            p.filelist.push_back(name);
        }
        p.filecount = files;
        p.refsused['L'] = 1;

        Outcome byKey, bySpelling;
        runPass(byKey, p, dir.path(), false);
        runPass(bySpelling, p, dir.path(), true);
        expectSame(byKey, bySpelling);
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "alphabet " << p.capital << " | " << p.smaller << " | " << p.codings << " merged "
                          << p.capitaloption;
            return;
        }
        words += byKey.p.wordcount;
        distinct += byKey.p.vocabcount;
    }
    // The projects did hold words to compare.
    EXPECT_GT(words, 300000);
    EXPECT_GT(distinct, 100000);
}

// A word in the spellings that make it: capitals merged, a digraph written in three ways, a
// word broken by an end hyphen; a variant whose small form is the letter a, so that (being the
// later symbol) it takes the byte a over: one text, "bach", for two sort keys.
TEST(VocabularyBySpelling, SpellingsOfOneWordAddUp) {
    project p;
    std::vector<Symbol> forms;
    for (char c = 'A'; c <= 'Z'; ++c) {
        addSymbol(p, forms, std::string(1, c), std::string(1, static_cast<char>(c + 32)), '1');
        if (c == 'C') addSymbol(p, forms, "CH", "ch", '1');
    }
    addSymbol(p, forms, "\xC1", "a", '2');
    p.eol = "/";
    p.endhyphen = "-";
    TempDir dir;
    p.filelist = {dir.write("t.txt", "bach Bach BACH bAch bacH b\xC1" "ch ba-\nch ba-/\nch bach\n")};
    p.filecount = 1;
    for (const bool merged : {true, false}) {
        SCOPED_TRACE(merged ? "merged" : "apart");
        p.capitaloption = merged;
        Outcome byKey, bySpelling;
        runPass(byKey, p, "", false);
        runPass(bySpelling, p, "", true);
        expectSame(byKey, bySpelling);
        if (merged) {
            // With a capital A, keyed by the letter; with a small a or the capital variant, by
            // the variant.
            EXPECT_EQ(bySpelling.p.vocabWords, (std::vector<std::string>{"bach", "bach"}));
            EXPECT_EQ(bySpelling.p.vocabFreq, (std::vector<long>{2, 7}));
        } else {
            EXPECT_EQ(bySpelling.p.vocabcount, 6);
        }
        EXPECT_EQ(bySpelling.p.wordcount, 9);
        EXPECT_EQ(bySpelling.distribution['a'], 6);
        EXPECT_EQ(bySpelling.distribution['A'], 2);
        EXPECT_TRUE(bySpelling.letterFlag[0xC1]);
    }
}

// A vocabulary larger than the caches, so that spellings are counted in batches and kept in
// many chunks, with a word longer than a chunk (end hyphens join 15 lines of 24,990 letters),
// met twice.
TEST(VocabularyBySpelling, LargeVocabulariesAndVeryLongWords) {
    project p;
    std::vector<Symbol> forms;
    for (char c = 'A'; c <= 'Z'; ++c) {
        addSymbol(p, forms, std::string(1, c), std::string(1, static_cast<char>(c + 32)), '1');
        if (c == 'C') addSymbol(p, forms, "CH", "ch", '1');
    }
    p.capitaloption = true;
    p.eol = "/";
    p.endhyphen = "-";
    std::mt19937 rng(7);
    std::string text, line;
    for (int w = 0; w < 120000; ++w) {
        std::string word;
        for (int k = 0, n = 3 + static_cast<int>(rng() % 10); k < n; ++k) word += static_cast<char>('a' + rng() % 26);
        if (rng() % 4 == 0) word[0] = static_cast<char>(word[0] - 32);
        for (int copies = 1 + static_cast<int>(rng() % 2); copies > 0; --copies) {
            line += word + (rng() % 5 == 0 ? ", " : " ");
            if (line.size() > 70) text += line + "\n", line.clear();
        }
    }
    std::string longWord;
    for (int l = 0; l < 15; ++l) longWord += std::string(24990, static_cast<char>('a' + l)) + (l < 14 ? "-\n" : "");
    text += line + "\n" + longWord + "\n" + longWord + "\nend\n";
    TempDir dir;
    p.filelist = {dir.write("large.txt", text)};
    p.filecount = 1;

    Outcome byKey, bySpelling;
    runPass(byKey, p, "", false);
    runPass(bySpelling, p, "", true);
    expectSame(byKey, bySpelling);
    EXPECT_GT(bySpelling.p.vocabcount, 100000);
    EXPECT_EQ(bySpelling.p.maxwordwidth, 15 * 24990);
    const auto at = std::find_if(bySpelling.p.vocabWords.begin(), bySpelling.p.vocabWords.end(),
                                 [](const std::string& w) { return w.size() == 15 * 24990; });
    ASSERT_NE(at, bySpelling.p.vocabWords.end());
    EXPECT_EQ(bySpelling.p.vocabFreq[static_cast<size_t>(at - bySpelling.p.vocabWords.begin())], 2);
}

}  // namespace
