// Concordance pages over a fixture text and generated texts, in every kind, modifier, order,
// layout and option, compared with the digests of the pages as the program wrote them before
// its passes were made faster (tests/data/page_digests.txt; those whose reference format holds
// # were written again once # counted the lines a comment or a join passes). A keys table
// searched in one reading of the text is also compared with the table searched row by row,
// one pass a row.
//
// To write the digests afresh after a deliberate change of the pages:
//   JEX_WRITE_PAGE_DIGESTS=tests/data/page_digests.txt build/bin/core_tests --gtest_filter='PageIdentity.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/concordance/engine.h"
#include "core/concordance/run.h"
#include "core/selection/keystable.h"
#include "core/session/session.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "support/test_projects.h"

namespace {

// Letters a..z with a variant é after e (class 2), the digraph ch, an apostrophe that belongs
// to words without counting (class 0), a symbol that is a word of its own (%), symbols that
// end (=) or begin (_) a word, and the markers.
void makeProject(project& p) {
    for (char c = 'A'; c <= 'Z'; ++c) {
        p.capital += c;
        p.smaller += static_cast<char>(c + 32);
        p.codings += '1';
        if (c == 'E') {
            p.capital += '\xc9';
            p.smaller += '\xe9';
            p.codings += '2';
        }
    }
    p.capital += "CH'%=_";
    p.smaller += "ch'%=_";
    p.codings += "1~0645";
    addMarkers(p);
    p.maxdigits = 4;
    p.refValue['V'] = "0";
}

struct Rng {
    std::mt19937 g;
    explicit Rng(unsigned seed) : g(seed) {}
    // mt19937's raw numbers are the same on every platform; the library's distributions are not.
    unsigned below(unsigned n) { return static_cast<unsigned>(g() % n); }
    bool chance(unsigned percent) { return below(100) < percent; }
    template <class T, size_t N>
    const T& pick(const T (&a)[N]) {
        return a[below(N)];
    }
};

const char* const kWords[] = {
    "the",   "The",    "THE",    "of",      "and",    "a",      "to",     "in",      "cat",    "sat",
    "mat",   "ab",     "abc",    "Abc",     "tion",   "nation", "station", "con",    "contain", "ch",
    "chat",  "Chat",   "\xe9t\xe9", "ete",  "\xc9t\xe9", "it's", "o'clock", "%",     "pre=fix", "post_fix",
    "x",     "xy",     "zzzz",   "the",     "of",     "the",    "and",    "abcabc", "nationalisation",
    "w\xfcrd", "q\"q",  "a&b",    "cat's",  "on",     "mat",
};
const char* const kSeparators[] = {" ", " ", " ", ", ", ". ", "; ", " & ", " -- ", " \"", "\" ", "  ", " / "};

// Made-up text of the words above with references, comments, end-of-line markers, joins, end
// hyphens, long and empty lines.
std::string generatedText(unsigned seed, size_t bytes, size_t longLine) {
    Rng r(seed);
    std::string t;
    long verse = 1;
    while (t.size() < bytes) {
        if (r.chance(8)) t += "<V " + std::to_string(verse++) + ">";
        if (r.chance(2)) t += "<1 bad>";
        const unsigned words = r.chance(5) ? 0 : r.below(18) + 1;
        for (unsigned w = 0; w < words; ++w) {
            if (w > 0) t += r.pick(kSeparators);
            if (r.chance(3)) {
                t += "{";
                t += r.pick(kWords);
                t += " ";
                t += r.pick(kWords);
                t += "}";
                continue;
            }
            t += r.pick(kWords);
        }
        if (r.chance(4)) t += " + joined " + std::string(r.pick(kWords));
        if (words > 0 && r.chance(5)) t += " part-";
        t += r.chance(10) ? "\r\n" : "\n";
        if (longLine > 0 && r.chance(2)) {
            std::string line;
            while (line.size() < longLine) line += std::string(r.pick(kWords)) + r.pick(kSeparators);
            t += line + "\n";
            longLine = 0;
        }
    }
    return t;
}

const char* const kFixture =
    "<V 1>The cat sat on the mat. {a comment of the cat}\n"
    "the Cat's chat, o'clock; pre=fix post_fix % x\n"
    "\xc9t\xe9 \xe9t\xe9 ete nation station con- \n"
    "tain the end-\n"
    "ing of the line / and the next + dropped words\n"
    "\n"
    "<V 2>the \"quoted\" a&b <b> w\xfcrd the the the\n"
    "{open comment\n"
    "still} the mat\n"
    "<V 3>abc ab Abc abcabc nationalisation the\n";

struct Fixture {
    TempDir dir;
    Session s;
    RecordingHost host;
    ConcordanceEngine engine;
    RunSettings rs;

    explicit Fixture(const std::vector<std::string>& texts) {
        project& p = s.currentProject;
        makeProject(p);
        for (size_t i = 0; i < texts.size(); ++i) {
            const std::string name = "t" + std::to_string(i) + ".txt";
            dir.write(name, texts[i]);
            p.filelist.push_back(name);
        }
        p.filecount = static_cast<int>(p.filelist.size());
        EXPECT_TRUE(Create_code_tablesKPM(s.scanner, p, host));
        rs.contextPath = dir.file("context.txt");
        rs.projectDir = dir.path();
    }
};

const char* const kKinds[] = {"Keys", "anyKey", "Phrase", "Series", "allKeys"};
const char* const kModifiers[] = {"prefix", "suffix", "word", "anywhere"};
const char* const kKeys[] = {
    "the",     "cat",    "the cat", "of the", "a",       "ab abc",  "tion",     "con",  "ch",     "\xe9t\xe9",
    "ete",     "it's",   "%",       "fix",    "t*",      "?at",     "c?t m*t",  "the of and", "x zzzz", "mat the",
    "nation",  "a the",  "THE",     "o",      "clock",   "e",       "abc ab a", "*",    "and the of a", "xy",
};
const char* const kFormats[] = {"L", "V L", "", "# L", "@ $ L", "V"};
const long kContexts[] = {0, 1, 7, 30, 60, 61, 200};

struct Case {
    std::string name;
    bool line = false;
    bool keysTable = false;
};

// Draws the page's controls and the options of one run.
std::string drawRun(Rng& r, Fixture& f, bool& line) {
    CommandOptions& o = f.s.options;
    o.bold = r.chance(40);
    o.kdot = r.chance(25);
    o.whole = r.chance(50);
    o.let = r.chance(40);
    o.repeated = r.chance(40);
    o.occFreq = r.chance(40);
    o.citRefs = !r.chance(10);
    o.leadingZero = r.chance(30);
    o.context = r.pick(kContexts);
    o.refSep = r.chance(70) ? "," : (r.chance(50) ? "" : " & ");
    o.wordlistWidth = r.chance(70) ? "80" : "20";
    RunSettings& rs = f.rs;
    rs.exact = r.chance(25);
    rs.referenceFormat = r.pick(kFormats);
    line = r.chance(35);
    rs.indexLayout = r.chance(25);
    rs.kwicOrder = static_cast<int>(r.below(3));
    std::ostringstream d;
    d << (line ? "line" : "kwic") << (rs.indexLayout ? " index" : "") << " order=" << rs.kwicOrder
      << " bold=" << o.bold << " kdot=" << o.kdot << " whole=" << o.whole << " let=" << o.let
      << " repeated=" << o.repeated << " occFreq=" << o.occFreq << " citRefs=" << o.citRefs
      << " zeros=" << o.leadingZero << " context=" << o.context << " refSep='" << o.refSep
      << "' width=" << o.wordlistWidth << " exact=" << rs.exact << " format='" << rs.referenceFormat << "'";
    return d.str();
}

uint64_t fnv(const std::string& bytes, uint64_t h = 1469598103934665603ULL) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

std::string digestOf(const RunResult& r) {
    uint64_t h = fnv(r.page);
    h = fnv("\x01" + r.countsLine + "\x01" + std::to_string(r.citations), h);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

std::vector<std::string> texts(int which) {
    switch (which) {
        case 0: return {kFixture};
        case 1: return {generatedText(11, 24000, 0), generatedText(12, 9000, 0)};
        default: return {generatedText(21, 8000, 26500), generatedText(22, 3000, 3000)};
    }
}

// Words that stand a few times in a long text, each in the company that bends the reading:
// right after a reference, in a comment, cut by an end hyphen, on a joined line, with ignored,
// unique, word-ending and word-beginning symbols, as a variant, in capitals, before the
// end-of-line marker, at a line end.
const char* const kRareForms[] = {
    "<V 900>quixotic ",  "{quixotic zephyr} ", "quix-\notic ",   "and + quixotic\n", "Quixotic ",
    "QUIXOTIC zephyr ",  "quixo'tic ",          "z\xe9phyr ",     "Z\xc9PHYR ",       "zephyr quixotic ",
    "quixotic% ",        "pre=quixotic ",       "quixotic_zephyr ", "quixotic / zephyr ", "chuxotic ",
    "quixotic\r\n",       "<V 901>{quixotic}zephyr ",
};
const char* const kRareKeys[] = {
    "quixotic", "quix", "otic", "xot", "zephyr", "z\xe9phyr", "quixotic zephyr", "zephyr quixotic", "q*c",
    "?uixotic", "chuxotic", "QUIXOTIC", "quixotic zzzz", "zephyr nation", "tic",
};

// A generated text far longer than the symbol ring, the rare forms put at the starts and ends
// of its lines, and one in the long line near the point where the machine cuts it.
std::string rareText(unsigned seed, size_t bytes, size_t longLine) {
    const std::string base = generatedText(seed, bytes, longLine);
    Rng r(seed + 500);
    std::string t = r.pick(kRareForms);
    size_t from = 0;
    while (from < base.size()) {
        size_t to = base.find('\n', from);
        to = to == std::string::npos ? base.size() : to + 1;
        std::string line = base.substr(from, to - from);
        if (line.size() > 20000) line.insert(24990, " quixotic ");
        if (r.chance(1)) line.insert(0, r.pick(kRareForms));
        if (r.chance(1)) line.insert(line.size() - (line.back() == '\n' ? 1 : 0), std::string(" ") + r.pick(kRareForms));
        t += line;
        from = to;
    }
    return t + "quixotic";
}

// The same text as UTF-8, with a character the project's page lacks.
std::string asUtf8(const std::string& latin1) {
    std::string u = "\xe4\xb8\xad ";
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            u += static_cast<char>(c);
        } else {
            u += static_cast<char>(0xc0 | (c >> 6));
            u += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return u;
}

// name -> digest of every run the tests below make, in a fixed order.
std::vector<std::pair<std::string, std::string>> allDigests() {
    std::vector<std::pair<std::string, std::string>> out;
    for (int t = 0; t < 3; ++t) {
        Rng r(1000 + t);
        // One project for all runs over a text: a run leaves nothing behind that the next one
        // reads but the keys table and the keywords, which each run sets afresh.
        Fixture f(texts(t));
        // Typed keys of every kind and modifier.
        for (int i = 0; i < 160; ++i) {
            f.s.keyChoices.clear();
            f.s.keyModifiers.clear();
            f.s.keyTexts.clear();
            bool line = false;
            const std::string desc = drawRun(r, f, line);
            f.rs.kind = r.pick(kKinds);
            f.rs.modifier = r.pick(kModifiers);
            f.rs.typedKey = r.pick(kKeys);
            const RunResult res = line ? DoOnLine(f.engine, f.s, f.rs, f.host) : DoOnKwic(f.engine, f.s, f.rs, f.host);
            out.emplace_back("text" + std::to_string(t) + " typed " + std::to_string(i) + " " + f.rs.kind + " " +
                                 f.rs.modifier + " '" + f.rs.typedKey + "' " + desc,
                             digestOf(res));
        }
        // Keys tables of mixed rows.
        for (int i = 0; i < 40; ++i) {
            f.s.keyChoices.clear();
            f.s.keyModifiers.clear();
            f.s.keyTexts.clear();
            bool line = false;
            const std::string desc = drawRun(r, f, line);
            const unsigned rows = 1 + r.below(14);
            std::string table;
            for (unsigned k = 0; k < rows; ++k) {
                const char* kind = r.chance(3) ? "Other" : r.pick(kKinds);
                const char* modifier = r.pick(kModifiers);
                const std::string key = r.chance(5) ? std::string("!!") : std::string(r.pick(kKeys));
                f.s.keyChoices.push_back(kind);
                f.s.keyModifiers.push_back(modifier);
                f.s.keyTexts.push_back(key);
                table += std::string(kind) + ":" + modifier + ":" + key + "|";
            }
            f.rs.keysTable = true;
            f.rs.kind = r.pick(kKinds);
            f.rs.modifier = r.pick(kModifiers);
            f.rs.typedKey = r.chance(50) ? "" : r.pick(kKeys);
            const RunResult res = line ? DoOnLine(f.engine, f.s, f.rs, f.host) : DoOnKwic(f.engine, f.s, f.rs, f.host);
            out.emplace_back("text" + std::to_string(t) + " table " + std::to_string(i) + " typed '" + f.rs.typedKey +
                                 "' " + table + " " + desc,
                             digestOf(res));
        }
        // Keyword runs in each sort order, inverted or not.
        f.rs.keysTable = false;
        for (int i = 0; i < 12; ++i) {
            bool line = false;
            const std::string desc = drawRun(r, f, line);
            project& p = f.s.currentProject;
            p.keyWords = {"a", "and", "cat", "of", "the", "\xe9t\xe9"};
            p.keyWordFreq = {5, 3, 9, 2, 40, 1};
            p.keyWordIndex = {0, 1, 2, 3, 4, 5};
            p.capitaloption = r.chance(70);
            f.rs.keywords = true;
            f.rs.kind = "Keys";
            f.rs.modifier = "";
            f.rs.sortMode = static_cast<int>(r.below(6));
            f.rs.invert = r.chance(30);
            const RunResult res = line ? DoOnLine(f.engine, f.s, f.rs, f.host) : DoOnKwic(f.engine, f.s, f.rs, f.host);
            out.emplace_back("text" + std::to_string(t) + " keywords " + std::to_string(i) + " sort=" +
                                 std::to_string(f.rs.sortMode) + " invert=" + std::to_string(f.rs.invert) + " " + desc,
                             digestOf(res));
        }
    }
    // Rare keys over three files: a text several times the ring's length, the same in UTF-8,
    // and a short one that begins and ends with a rare word.
    Rng r(1003);
    Fixture f({rareText(31, 200000, 26500), asUtf8(rareText(32, 60000, 0)), "quixotic zephyr\nzephyr quixotic"});
    for (int i = 0; i < 48; ++i) {
        f.s.keyChoices.clear();
        f.s.keyModifiers.clear();
        f.s.keyTexts.clear();
        bool line = false;
        const std::string desc = drawRun(r, f, line);
        f.rs.keysTable = i >= 40;
        f.rs.kind = r.pick(kKinds);
        f.rs.modifier = r.pick(kModifiers);
        f.rs.typedKey = r.chance(85) ? r.pick(kRareKeys) : r.pick(kKeys);
        std::string table;
        if (f.rs.keysTable) {
            for (unsigned k = 0, rows = 1 + r.below(6); k < rows; ++k) {
                f.s.keyChoices.push_back(r.pick(kKinds));
                f.s.keyModifiers.push_back(r.pick(kModifiers));
                f.s.keyTexts.push_back(r.pick(kRareKeys));
                table += f.s.keyChoices.back() + ":" + f.s.keyModifiers.back() + ":" + f.s.keyTexts.back() + "|";
            }
        }
        const RunResult res = line ? DoOnLine(f.engine, f.s, f.rs, f.host) : DoOnKwic(f.engine, f.s, f.rs, f.host);
        out.emplace_back("rare " + std::to_string(i) + " " + f.rs.kind + " " + f.rs.modifier + " '" + f.rs.typedKey +
                             "' " + table + " " + desc,
                         digestOf(res));
    }
    // Rare keywords, spelt as the vocabulary spells them.
    f.rs.keysTable = false;
    for (int i = 0; i < 4; ++i) {
        bool line = false;
        const std::string desc = drawRun(r, f, line);
        project& p = f.s.currentProject;
        p.keyWords = {"chuxotic", "quixotic", "z\xe9phyr", "zephyr"};
        p.keyWordFreq = {1, 60, 30, 40};
        p.keyWordIndex = {0, 1, 2, 3};
        p.capitaloption = i % 2 == 0;
        f.rs.keywords = true;
        f.rs.kind = "Keys";
        f.rs.modifier = "";
        f.rs.sortMode = static_cast<int>(r.below(6));
        f.rs.invert = false;
        const RunResult res = line ? DoOnLine(f.engine, f.s, f.rs, f.host) : DoOnKwic(f.engine, f.s, f.rs, f.host);
        out.emplace_back("rare keywords " + std::to_string(i) + " sort=" + std::to_string(f.rs.sortMode) + " " + desc,
                         digestOf(res));
    }
    return out;
}

TEST(PageIdentity, PagesAsTheyWereWritten) {
    const auto digests = allDigests();
    if (const char* path = std::getenv("JEX_WRITE_PAGE_DIGESTS")) {
        std::ofstream out(path, std::ios::binary);
        for (const auto& d : digests) out << d.second << ' ' << d.first << '\n';
        GTEST_SKIP() << "digests written to " << path;
    }
    std::ifstream in(std::string(JEX_TEST_DATA) + "/page_digests.txt", std::ios::binary);
    ASSERT_TRUE(in) << "no page_digests.txt";
    std::vector<std::string> expected;
    std::string lineText;
    while (std::getline(in, lineText)) expected.push_back(lineText);
    ASSERT_EQ(expected.size(), digests.size());
    int shown = 0;
    for (size_t i = 0; i < digests.size(); ++i) {
        const std::string got = digests[i].second + ' ' + digests[i].first;
        if (got != expected[i] && ++shown <= 10) ADD_FAILURE() << "page differs: " << digests[i].first;
    }
    EXPECT_EQ(0, shown) << "pages that differ from the recorded ones";
}

}  // namespace

namespace {

// A keys table read in one pass gives the page of the passes made row by row, whatever the
// rows' kinds, modifiers and keys, in every layout and option, over tables of many rows.
TEST(PageIdentity, KeysTableInOneReadingAsRowByRow) {
    for (int t = 0; t < 3; ++t) {
        Fixture f(texts(t));
        Rng r(2000 + t);
        for (int i = 0; i < 16; ++i) {
            bool line = false;
            const std::string desc = drawRun(r, f, line);
            f.s.keyChoices.clear();
            f.s.keyModifiers.clear();
            f.s.keyTexts.clear();
            const unsigned rows = i < 2 ? 100 + r.below(60) : 2 + r.below(24);
            for (unsigned k = 0; k < rows; ++k) {
                f.s.keyChoices.push_back(r.chance(2) ? "Other" : r.pick(kKinds));
                f.s.keyModifiers.push_back(r.pick(kModifiers));
                // Rows of single words of every length, as a table of terms has them.
                std::string key = r.chance(60) ? std::string(r.pick(kWords)) : std::string(r.pick(kKeys));
                if (r.chance(3)) key = "#!";
                f.s.keyTexts.push_back(key);
            }
            f.rs.keysTable = true;
            f.rs.typedKey = "";
            f.rs.tableRowByRow = true;
            const RunResult rowByRow = line ? DoOnLine(f.engine, f.s, f.rs, f.host) : DoOnKwic(f.engine, f.s, f.rs, f.host);
            f.rs.tableRowByRow = false;
            const RunResult oneReading =
                line ? DoOnLine(f.engine, f.s, f.rs, f.host) : DoOnKwic(f.engine, f.s, f.rs, f.host);
            SCOPED_TRACE("text" + std::to_string(t) + " table " + std::to_string(i) + " of " + std::to_string(rows) +
                         " rows, " + desc);
            EXPECT_BYTES_EQ(rowByRow.page, oneReading.page);
            EXPECT_EQ(rowByRow.countsLine, oneReading.countsLine);
            EXPECT_EQ(rowByRow.outcome, oneReading.outcome);
        }
    }
}

// Stop while the text is read ends the reading for every row at the same place: each row's
// section lists what was found up to there, and the counts say it was stopped.
TEST(PageIdentity, StopEndsTheReadingForEveryRow) {
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "x y z\n";
    Fixture f({text});
    f.rs.referenceFormat = "L";
    f.rs.indexLayout = true;
    f.s.options.refSep = ",";
    for (const char* kind : {"Keys", "Series"}) {
        f.s.keyChoices = {"Keys", kind, "Phrase"};
        f.s.keyModifiers = {"word", "word", "word"};
        f.s.keyTexts = {"x", "y", "z"};
        f.rs.keysTable = true;
        f.host.stopAfterQueries = 3000;
        f.host.queries = 0;
        const RunResult r = DoOnKwic(f.engine, f.s, f.rs, f.host);
        EXPECT_EQ(RunOutcome::Stopped, r.outcome) << kind;
        EXPECT_NE(std::string::npos, r.countsLine.find(" STOPPED")) << kind;
        // Three sections; the same lines, give or take the one being read, in each.
        const std::string page = r.page;
        std::vector<long> cited;
        const std::string y = std::string(kind) == "Keys" ? "y<BR></BR>\n" : "y&nbsp;<BR></BR>\n";
        for (const std::string& heading : {std::string("x<BR></BR>\n"), y, std::string("z&nbsp;<BR></BR>\n")}) {
            const size_t at = page.find(heading);
            ASSERT_NE(std::string::npos, at) << kind << " " << heading;
            const size_t end = page.find("<BR></BR>\n<BR></BR>\n", at + 1);
            const std::string section = page.substr(at, end == std::string::npos ? std::string::npos : end - at);
            cited.push_back(static_cast<long>(std::count(section.begin(), section.end(), ',')));
        }
        EXPECT_GT(cited[0], 100) << kind;
        EXPECT_LT(cited[0], 4000) << kind;
        for (long c : cited) EXPECT_LE(std::labs(c - cited[0]), 1) << kind;
        f.host.stopAfterQueries = -1;
        f.host.clearStop();
    }
}

}  // namespace
