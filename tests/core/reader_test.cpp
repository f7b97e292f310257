#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/concordance/reader.h"
#include "core/project/project.h"
#include "core/scanner/scanner.h"
#include "core/selection/reference_filter.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "support/test_projects.h"

namespace {

// Letters a-z with the variant \xE4 of a (class '2') after a, then ' (attaches left), ` (attaches
// right), _ (ignored), & (a word by itself), with references < >, comments { }, the end-of-line
// marker /, the join marker + and the end hyphen -.
project markerProject() {
    project p;
    for (char c = 'A'; c <= 'Z'; ++c) {
        p.capital += c;
        p.smaller += static_cast<char>(c + 32);
        p.codings += '1';
        if (c == 'A') {
            p.capital += '\xC4';
            p.smaller += '\xE4';
            p.codings += '2';
        }
    }
    p.capital += "'`_&";
    p.smaller += "'`_&";
    p.codings += "4506";
    addMarkers(p);
    p.maxdigits = 1;
    return p;
}

struct Slot {
    std::string text;
    long code;
    long line;
    int file;
    std::string reference;
    bool operator==(const Slot& o) const {
        return text == o.text && code == o.code && line == o.line && file == o.file && reference == o.reference;
    }
};
std::ostream& operator<<(std::ostream& os, const Slot& s) {
    return os << "{\"" << s.text << "\"," << s.code << ",line " << s.line << ",file " << s.file << ",\""
              << s.reference << "\"}";
}
using Slots = std::vector<Slot>;

// A project of files in a scratch folder, read through a reader.
struct Fixture {
    TempDir dir;
    project p = markerProject();
    Scanner scanner;
    RecordingHost host;
    YieldClock clock{host};
    ReferenceFilterSets filters;
    ConcordanceReader reader;
    ReaderSettings settings;

    void files(const std::vector<std::pair<std::string, std::string>>& named) {
        p.filelist.clear();
        for (const auto& f : named) {
            if (!f.second.empty() || f.first.find("missing") == std::string::npos) dir.write(f.first, f.second);
            p.filelist.push_back(f.first);
        }
        p.filecount = static_cast<int>(p.filelist.size());
    }
    bool start(const std::string& format = "") {
        EXPECT_TRUE(Create_code_tablesKPM(scanner, p, host));
        settings.referenceFormat = format;
        settings.projectDir = dir.path();
        return reader.startRun(scanner, p, &filters, clock, settings);
    }
    // Every slot from the search position up to the first CODE_FINAL_EOF, stepping the ring.
    Slots stream(size_t limit = 100000) {
        Slots out;
        long pos = reader.readIndex();
        while (reader.codeAt(pos) != CODE_FINAL_EOF && out.size() < limit) {
            out.push_back({reader.textAt(pos), reader.codeAt(pos), reader.lineAt(pos), reader.fileAt(pos),
                           reader.referenceAt(pos)});
            reader.ringStep(pos);
        }
        return out;
    }
    // Every word of the text, as the search reads them.
    std::vector<std::string> words() {
        std::vector<std::string> out;
        long pos = reader.readIndex();
        std::string w;
        for (;;) {
            reader.IgnoreSeparators(pos);
            if (reader.codeAt(pos) == CODE_FINAL_EOF) break;
            if (reader.PickoutWord(pos, w)) out.push_back(w);
        }
        return out;
    }
};

// The references of L and $ ("L$" with one digit): the L value, a blank, $ in six columns.
std::string ld(long L, long dollar) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld %6ld", L, dollar);
    return buf;
}

TEST(Ring, CountersAcrossAMarkerMidLineAnEmptyLineAndTheExtraLine) {
    Fixture f;
    f.files({{"t.txt", "a/b\n\nc\n"}});
    ASSERT_TRUE(f.start("L$"));
    const Slots expected = {
        {"a", CODE_ALPHA, 1, 0, ld(1, 1)},
        // The marker written in the text and the one before the line end each move both.
        {"/", CODE_EOL, 1, 0, ld(2, 2)},
        {"b", CODE_ALPHA, 1, 0, ld(2, 2)},
        {"/", CODE_EOL, 1, 0, ld(3, 3)},
        {"", CODE_ACTUAL_EOL, 1, 0, ld(3, 3)},
        // An empty line moves $ only.
        {"/", CODE_EOL, 2, 0, ld(3, 4)},
        {"", CODE_ACTUAL_EOL, 2, 0, ld(3, 4)},
        {"c", CODE_ALPHA, 3, 0, ld(3, 4)},
        {"/", CODE_EOL, 3, 0, ld(4, 5)},
        {"", CODE_ACTUAL_EOL, 3, 0, ld(4, 5)},
        // The line the machine reads after the last terminator holds only its added 0: no line
        // of the text, no mark, and the line count stays.
        {"", CODE_ACTUAL_EOF, 3, 0, ld(4, 5)},
    };
    EXPECT_EQ(expected, f.stream());
    EXPECT_EQ(4, f.reader.references().lineCounter);
    EXPECT_EQ(5, f.reader.references().eolCount);
}

TEST(Ring, CountersOfLineShapes) {
    struct Case { const char* text; long L; long dollar; };
    const Case cases[] = {
        // Each line end is one end-of-line mark, with or without a last terminator.
        {"a\nb\n", 3, 3},
        {"a\nb", 3, 3},
        {"a\r\nb\r\n", 3, 3},
        // Empty lines and lines of single blanks move $ only.
        {"a\n\n\nb\n", 3, 5},
        {"a\n   \nb\n", 3, 4},
        {"a\nb\n\n", 3, 4},
        // A tab is content.
        {"a\n\t\nb\n", 4, 4},
        // A marker in the text moves both; a comment's line ends move neither.
        {"a/b\n", 3, 3},
        {"a{\n\n}\nb\n", 3, 3},
        // A join drops its line end; an end hyphen moves L only.
        {"ab+\ncd\n", 2, 2},
        {"ab-\ncd\n", 3, 2},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.files({{"t.txt", c.text}});
        ASSERT_TRUE(f.start("L$"));
        f.stream();
        EXPECT_EQ(c.L, f.reader.references().lineCounter) << c.text;
        EXPECT_EQ(c.dollar, f.reader.references().eolCount) << c.text;
    }
}

TEST(Ring, TheEndOfTextRepeats) {
    // A short project: the first fill stops at the first final end; every later step stores
    // another one.
    Fixture f;
    f.files({{"t.txt", "ab"}});
    ASSERT_TRUE(f.start());
    const long write = f.reader.writeIndex();
    EXPECT_EQ(CODE_FINAL_EOF, f.reader.codeAt(ConcordanceReader::ringPrev(write)));
    EXPECT_EQ(CODE_ACTUAL_EOL, f.reader.codeAt(write));  // still the start value
    long pos = f.reader.readIndex();
    for (int i = 0; i < 10; ++i) f.reader.ringStep(pos);
    for (long k = ConcordanceReader::ringPrev(write); k != f.reader.writeIndex(); k = ConcordanceReader::ringNext(k)) {
        EXPECT_EQ(CODE_FINAL_EOF, f.reader.codeAt(k));
        EXPECT_EQ("", f.reader.textAt(k));
    }
    f.reader.IgnoreSeparators(pos);
    EXPECT_EQ(CODE_FINAL_EOF, f.reader.codeAt(pos));
}

TEST(Ring, APassKeepsNoHoldOfItsHost) {
    // A pass stopped in the middle of a file with a malformed UTF-8 byte: the file stays open
    // with its report pending after the pass's host is gone.
    std::string text = "\xEF\xBB\xBF" "a\x93 b\n";
    for (int i = 0; i < 20000; ++i) text += "word\n";
    Fixture f;
    f.files({{"t.txt", text}});
    ASSERT_TRUE(Create_code_tablesKPM(f.scanner, f.p, f.host));
    f.settings.projectDir = f.dir.path();
    {
        auto passHost = std::make_unique<RecordingHost>();
        YieldClock clock(*passHost);
        ASSERT_TRUE(f.reader.startRun(f.scanner, f.p, &f.filters, clock, f.settings));
        EXPECT_TRUE(passHost->messages.empty());
    }
    // Closing the file now must not reach the host that is gone.
    f.scanner.kpm.KPMclose();
    EXPECT_EQ(nullptr, f.scanner.kpm.host);
    // The next pass on the machine hears of a pending report.
    {
        // Made where the first host stood, very likely: the pass yields to this one all the same.
        auto passHost = std::make_unique<RecordingHost>();
        YieldClock clock(*passHost);
        ASSERT_TRUE(f.reader.startRun(f.scanner, f.p, &f.filters, clock, f.settings));
        EXPECT_GT(passHost->yields, 0);
        ASSERT_TRUE(f.reader.startRun(f.scanner, f.p, &f.filters, clock, f.settings));
        ASSERT_EQ(1u, passHost->messages.size());
        EXPECT_NE(std::string::npos, passHost->messages[0].find("unexpected byte 147"));
    }
}

TEST(Ring, HashShowsTheLineAfterTheMark) {
    Fixture f;
    f.files({{"t.txt", "ab\ncd"}});
    ASSERT_TRUE(f.start("#"));
    Slots s = f.stream();
    ASSERT_EQ(9u, s.size());
    EXPECT_EQ("     1", s[0].reference);  // a: the start reference
    EXPECT_EQ("     2", s[2].reference);  // the mark of line 1
    EXPECT_EQ("     2", s[4].reference);  // c
    EXPECT_EQ("     3", s[6].reference);  // the mark of line 2
}

// A comment or a join that passes line ends moves neither L nor $, but # shows the line each
// word stands on.
TEST(Ring, HashCountsTheLinesACommentOrAJoinPasses) {
    const std::string text = "a {one\ntwo\nthree} b\nc +dropped\nd\ne {x} f\n";
    for (const char* format : {"#", "L$"}) {
        Fixture f;
        f.files({{"t.txt", text}});
        ASSERT_TRUE(f.start(format));
        std::vector<std::pair<std::string, std::string>> words;
        for (const Slot& s : f.stream())
            if (s.code == CODE_ALPHA) words.emplace_back(s.text, s.reference);
        const std::vector<std::pair<std::string, std::string>> expected =
            std::string(format) == "#"
                ? std::vector<std::pair<std::string, std::string>>{{"a", "     1"}, {"b", "     3"}, {"c", "     4"},
                                                                   {"d", "     5"}, {"e", "     6"}, {"f", "     6"}}
                : std::vector<std::pair<std::string, std::string>>{{"a", ld(1, 1)}, {"b", ld(1, 1)}, {"c", ld(2, 2)},
                                                                   {"d", ld(2, 2)}, {"e", ld(3, 3)}, {"f", ld(3, 3)}};
        EXPECT_EQ(expected, words) << format;
    }
}

TEST(Ring, InTextReferences) {
    struct Case {
        const char* text;
        const char* reference;  // of the word after the reference
        long lineCounter;
    };
    const Case cases[] = {
        {"<A 12>x", "12   1", 1},
        {"<a 12>x", "12   1", 1},
        {"<A   12>x", "12   1", 1},  // blanks after the one that must follow the letter are dropped
        {"<A12>x", "A   1", 1},     // no blank after the letter: ignored
        {"<1 12>x", "A   1", 1},    // no letter: ignored
        {"<>x", "A   1", 1},        // an empty reference ends at its own end delimiter
        {"<L 200>x", "A 200", 200},
        {"<L x>x", "A   0", 0},
        {"<A >x", "  1", 1},        // an empty value shows nothing
        {"<A 1\n2>x", "1/2   1", 1},  // a line end inside a reference continues it
    };
    for (const auto& c : cases) {
        Fixture f;
        f.p.refValue['A'] = "A";
        f.p.maxdigits = 3;
        f.files({{"t.txt", c.text}});
        ASSERT_TRUE(f.start("AL"));
        Slots s = f.stream();
        // No symbol of a reference reaches the ring.
        ASSERT_FALSE(s.empty());
        EXPECT_EQ("x", s[0].text) << c.text;
        EXPECT_EQ(c.reference, s[0].reference) << c.text;
        // The mark after x moved L once more.
        EXPECT_EQ(c.lineCounter + 1, f.reader.references().lineCounter) << c.text;
        for (const Slot& slot : s) {
            EXPECT_EQ(std::string::npos, slot.text.find_first_of("<>")) << c.text;
        }
    }
}

TEST(Ring, UnclosedReferencesAndLongCommentsStayBounded) {
    std::string text = "x <A ";
    for (int i = 0; i < 500; ++i) text += "abcdefghij\n";
    Fixture f;
    f.files({{"a.txt", text}, {"b.txt", "{" + text.substr(5) + "}y\n"}});
    ASSERT_TRUE(f.start("A"));
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), f.words());
    // The value keeps its first 1,000 bytes: the letters and the end-of-line marks.
    EXPECT_EQ(1000u, f.reader.references().runRefValues['A'].size());
    EXPECT_EQ("abcdefghij/abc", f.reader.references().runRefValues['A'].substr(0, 14));
    // Lines read inside the reference and inside the comment still show progress.
    EXPECT_GE(f.host.progressCalls, 10);
}

TEST(Ring, JoinsAndEndHyphens) {
    {
        Fixture f;
        f.files({{"t.txt", "ab+ ignored\ncd ef\n"}});
        ASSERT_TRUE(f.start("L$"));
        EXPECT_EQ((std::vector<std::string>{"abcd", "ef"}), f.words());
        // Neither counter moved at the joined line end.
        EXPECT_EQ(2, f.reader.references().lineCounter);
        EXPECT_EQ(2, f.reader.references().eolCount);
    }
    {
        Fixture f;
        f.files({{"t.txt", "ab-\ncd ef\n"}});
        ASSERT_TRUE(f.start("L$"));
        Slots s = f.stream();
        ASSERT_GE(s.size(), 3u);
        EXPECT_EQ("b", s[1].text);
        EXPECT_EQ("c", s[2].text);
        EXPECT_EQ(ld(2, 1), s[2].reference);  // L moved at the hyphen's line end, $ did not
    }
    {
        Fixture f;
        f.files({{"t.txt", "ab-\ncd ef\n"}});
        ASSERT_TRUE(f.start("L$"));
        EXPECT_EQ((std::vector<std::string>{"abcd", "ef"}), f.words());
    }
}

TEST(Ring, CommentsRunOverLinesAsBreakSymbols) {
    Fixture f;
    f.files({{"t.txt", "a {b\nc\nd} e\n"}});
    ASSERT_TRUE(f.start("L"));
    Slots s = f.stream();
    std::vector<long> codes;
    std::string text;
    for (const Slot& slot : s) {
        codes.push_back(slot.code);
        text += slot.text;
    }
    const std::vector<long> expected = {2, 0, 0, 0, 0, 18, 0, 0, 18, 0, 13, 0, 2, 3, 18, 19};
    EXPECT_EQ(expected, codes);
    EXPECT_EQ("a {b/c/d} e/", text);
    ASSERT_TRUE(f.start("L"));
    EXPECT_EQ((std::vector<std::string>{"a", "e"}), f.words());
}

TEST(Ring, EveryPassStartsOutsideAComment) {
    Fixture f;
    f.files({{"t.txt", "a {b\n"}});
    ASSERT_TRUE(f.start());
    EXPECT_EQ((std::vector<std::string>{"a"}), f.words());
    EXPECT_TRUE(f.reader.inComment());
    ASSERT_TRUE(f.start());
    EXPECT_EQ((std::vector<std::string>{"a"}), f.words());
}

TEST(Ring, CommentCarriesOverIntoTheNextFile) {
    Fixture f;
    f.files({{"a.txt", "x {y\n"}, {"b.txt", "z} w\n"}});
    ASSERT_TRUE(f.start());
    EXPECT_EQ((std::vector<std::string>{"x", "w"}), f.words());
}

TEST(Ring, FilesResolveAgainstTheProjectFolderFromAnyWorkingDirectory) {
    Fixture f;
    f.files({{"one.txt", "ab\n"}, {"sub/two.txt", ""}});
    ASSERT_EQ(0, ::mkdir(f.dir.file("sub").c_str(), 0700));
    f.dir.write("sub/two.txt", "cd\n");
    char cwd[PATH_MAX];
    ASSERT_NE(nullptr, ::getcwd(cwd, sizeof cwd));
    ASSERT_EQ(0, ::chdir("/"));
    ASSERT_TRUE(f.start("~@"));
    Slots s = f.stream();
    ASSERT_EQ(0, ::chdir(cwd));
    EXPECT_TRUE(f.host.messages.empty());
    ASSERT_GE(s.size(), 6u);
    EXPECT_EQ("  1 one.txt", s[0].reference);
    size_t c = 0;
    while (c < s.size() && s[c].text != "c") ++c;
    ASSERT_LT(c, s.size());
    EXPECT_EQ(1, s[c].file);
    // The new file's first line already carries its own file.
    EXPECT_EQ("  2 two.txt", s[c].reference);
    EXPECT_EQ((std::vector<std::string>{"File 1/2 one.txt", "File 2/2 two.txt"}), f.host.statuses);
}

TEST(Ring, MissingFilesAndEmptyLists) {
    {
        // A missing file in the middle: its message, one end-of-file slot, later files numbered on.
        Fixture f;
        f.files({{"a.txt", "ab\n"}, {"missing.txt", ""}, {"c.txt", "cd\n"}});
        ASSERT_TRUE(f.start("~"));
        Slots s = f.stream();
        ASSERT_EQ(1u, f.host.messages.size());
        EXPECT_EQ("Cannot open file " + f.dir.file("missing.txt") + ": No such file or directory", f.host.messages[0]);
        std::vector<long> eofFiles;
        for (const Slot& slot : s)
            if (slot.code == CODE_ACTUAL_EOF) eofFiles.push_back(slot.file);
        EXPECT_EQ((std::vector<long>{0, 1, 2}), eofFiles);
        EXPECT_EQ("cd", [&] {
            std::string t;
            for (const Slot& slot : s)
                if (slot.file == 2 && slot.code == CODE_ALPHA) t += slot.text;
            return t;
        }());
        EXPECT_EQ("  3", s[s.size() - 2].reference);
    }
    {
        Fixture f;
        f.files({{"missing.txt", ""}});
        EXPECT_FALSE(f.start());
        EXPECT_EQ((std::vector<std::string>{"No such file as " + f.dir.file("missing.txt")}), f.host.messages);
    }
    {
        Fixture f;
        f.files({});
        EXPECT_FALSE(f.start());
        EXPECT_EQ((std::vector<std::string>{"No such file as "}), f.host.messages);
    }
    {
        // The smaller of filecount and the list is read.
        Fixture f;
        f.files({{"a.txt", "ab\n"}, {"b.txt", "cd\n"}});
        f.p.filecount = 1;
        ASSERT_TRUE(f.start());
        EXPECT_EQ((std::vector<std::string>{"ab"}), f.words());
        f.p.filecount = 7;
        ASSERT_TRUE(f.start());
        EXPECT_EQ((std::vector<std::string>{"ab", "cd"}), f.words());
    }
}

TEST(Ring, WordShapesAndSpellings) {
    Fixture f;
    f.files({{"t.txt", "L'Ami `Fr&e_d \xC4pfel\n"}});
    ASSERT_TRUE(f.start());
    // ' ends a word after itself, ` begins one, & stands alone, _ belongs without being spelt.
    EXPECT_EQ((std::vector<std::string>{"l'", "ami", "`fr", "&", "ed", "\xE4pfel"}), f.words());

    f.settings.let = true;
    ASSERT_TRUE(f.reader.startRun(f.scanner, f.p, &f.filters, f.clock, f.settings));
    EXPECT_EQ((std::vector<std::string>{"l'", "ami", "`fr", "&", "ed", "apfel"}), f.words());

    f.settings.exact = true;
    ASSERT_TRUE(f.reader.startRun(f.scanner, f.p, &f.filters, f.clock, f.settings));
    EXPECT_FALSE(f.reader.baseLetters());
    EXPECT_EQ((std::vector<std::string>{"L'", "Ami", "`Fr", "&", "ed", "\xC4pfel"}), f.words());
}

TEST(Ring, LookAheadWalkersReadNothing) {
    Fixture f;
    f.files({{"t.txt", "of, the\nend\n"}});
    ASSERT_TRUE(f.start());
    long pos = f.reader.readIndex();
    const long write = f.reader.writeIndex();
    std::string w, exact;
    f.reader.PickoutWordForward(pos, w);
    EXPECT_EQ("of", w);
    f.reader.IgnoreSeparatorsForward(pos);
    f.reader.PickoutWordForward(pos, w);
    EXPECT_EQ("the", w);
    f.reader.IgnoreSeparatorsForward(pos);  // over the line end
    long start = pos;
    f.reader.PickoutWordForward2(pos, start + 2, w, exact);
    EXPECT_EQ("en", w);
    EXPECT_EQ(start + 2, pos);
    EXPECT_EQ(write, f.reader.writeIndex());
    EXPECT_EQ(kRingStart, f.reader.readIndex());
}

TEST(Ring, WordsUpToTheEndOfLine) {
    Fixture f;
    f.files({{"a.txt", "ab, cd\nef\n"}, {"b.txt", "gh"}});
    ASSERT_TRUE(f.start());
    long pos = f.reader.readIndex();
    std::vector<std::string> words;
    std::vector<long> positions;
    std::string text = "junk";
    ASSERT_TRUE(f.reader.GetAllWordsUptoEndOfLine(pos, words, text, positions));
    EXPECT_EQ((std::vector<std::string>{"ab", "cd"}), words);
    EXPECT_EQ((std::vector<long>{kRingStart, kRingStart + 4}), positions);
    EXPECT_EQ("", text);
    EXPECT_EQ(CODE_ACTUAL_EOL, f.reader.codeAt(pos));
    f.reader.ringStep(pos);
    ASSERT_TRUE(f.reader.GetAllWordsUptoEndOfLine(pos, words, text, positions));
    EXPECT_EQ((std::vector<std::string>{"ef"}), words);
    f.reader.ringStep(pos);
    // The file end does not stop the walk: the next file's line follows.
    ASSERT_TRUE(f.reader.GetAllWordsUptoEndOfLine(pos, words, text, positions));
    EXPECT_EQ((std::vector<std::string>{"gh"}), words);
}

TEST(Ring, WrapsFromTheLastSlotToTheFirst) {
    // 40,000 words of three letters: the search position passes 25,004 and wraps to 0.
    std::string text;
    std::vector<std::string> expected;
    for (int i = 0; i < 40000; ++i) {
        std::string w = {static_cast<char>('a' + i / 676 % 26), static_cast<char>('a' + i / 26 % 26),
                         static_cast<char>('a' + i % 26)};
        expected.push_back(w);
        text += w;
        text += (i % 20 == 19) ? "\n" : " ";
    }
    Fixture f;
    f.files({{"t.txt", text}});
    ASSERT_TRUE(f.start());
    EXPECT_EQ(kRingUsed - 1, f.reader.writeIndex());  // the first fill stopped after 25,003
    bool wrapped = false;
    long pos = f.reader.readIndex();
    std::string w;
    std::vector<std::string> got;
    for (;;) {
        f.reader.IgnoreSeparators(pos);
        if (f.reader.codeAt(pos) == CODE_FINAL_EOF) break;
        long before = pos;
        f.reader.PickoutWord(pos, w);
        if (pos < before) wrapped = true;
        got.push_back(w);
        ASSERT_EQ(pos, f.reader.readIndex());
        ASSERT_EQ((pos + kRingStart) % kRingUsed, f.reader.writeIndex());
    }
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(expected, got);
    // Slot 25,005 keeps its start value for the whole pass.
    EXPECT_EQ(" ", f.reader.textAt(kRingUsed));
    EXPECT_EQ(CODE_ACTUAL_EOL, f.reader.codeAt(kRingUsed));
    EXPECT_EQ(0, ConcordanceReader::ringNext(kRingUsed - 1));
}

TEST(Ring, AJoinedRunLongerThanTheRingEnds) {
    std::string text;
    for (int i = 0; i < 60000; ++i) text += "a+\n";
    text += " end\n";
    Fixture f;
    f.files({{"t.txt", text}});
    ASSERT_TRUE(f.start());
    long pos = f.reader.readIndex();
    std::string w;
    // Look-ahead stops at the newest filled slot.
    long ahead = pos;
    f.reader.PickoutWordForward(ahead, w);
    EXPECT_EQ(f.reader.newestSlot(), ahead);
    EXPECT_EQ(static_cast<size_t>(kRingUsed - 1 - kRingStart), w.size());
    // The reading walker takes the run whole, as one word that cannot be cited: its start has
    // left the ring. Nothing of it becomes a second word.
    ASSERT_FALSE(f.reader.PickoutWord(pos, w));
    EXPECT_EQ("", w);
    EXPECT_EQ(f.reader.readIndex(), pos);
    EXPECT_EQ(60000u, f.reader.stepsTaken());
    EXPECT_EQ((std::vector<std::string>{"end"}), f.words());

    // With `whole`, contexts over such a run end at the edges of the valid window.
    ASSERT_TRUE(f.start());
    const long h = f.reader.readIndex();
    EXPECT_EQ(f.reader.writeIndex(), f.reader.contextEnd(h, 30, true));
    pos = h;
    for (long i = 0; i <= kRingStart; ++i) f.reader.ringStep(pos);  // letters fill the whole window
    EXPECT_EQ(f.reader.writeIndex(), f.reader.contextEnd(pos, 30, true));
    EXPECT_EQ(f.reader.oldestSlot(), f.reader.contextStart(pos, 30000, false));
    EXPECT_EQ(pos, f.reader.contextStart(pos, 30000, true));  // all letters: empty left context
}

// A text longer than the ring with every kind of symbol the stream treats apart: references
// (some of whose letters a filter blanks), comments, joins, end hyphens, markers, attaching and
// ignored symbols, a variant, a line longer than the machine keeps; and the same in UTF-8.
std::vector<std::pair<std::string, std::string>> mixedFiles() {
    std::mt19937 rng(17);
    const char* const pieces[] = {"word ", "abc ", "abcd ", "\xe4" "b ", "it's ", "x`y ", "a_b ", "& ", "{a comment} ",
                                  "{open\n", "shut} ", "<A 2>", "<A 3>", "a/b ", "join+ dropped\n", "end-\n",
                                  "\n", "\r\n", "  ", ", "};
    std::string text;
    while (text.size() < 180000) text += pieces[rng() % (sizeof pieces / sizeof *pieces)];
    text.insert(90000, "\n" + std::string(26000, 'q') + "\n");
    std::string utf8;
    for (unsigned char c : text.substr(0, 40000)) {
        if (c < 0x80) utf8 += static_cast<char>(c);
        else utf8 += "\xc3\xa4";
    }
    return {{"a.txt", text}, {"b.txt", "\xe4\xb8\xad " + utf8}};
}

}  // namespace

// The state of a reader that one ring step or another may change: a line a slot, then the
// counters.
struct ReaderInspection {
    static std::vector<std::string> state(const ConcordanceReader& r) {
        std::vector<std::string> s;
        for (long slot = 0; slot < kRingSlots; ++slot)
            s.push_back(r.ringText[slot] + '|' + std::to_string(r.ringCode[slot]) + '|' +
                        std::to_string(r.ringRank[slot]) + '|' + std::to_string(r.ringLine[slot]) + '|' +
                        std::to_string(r.ringFile[slot]) + '|' + r.ringReference[slot]);
        std::string counters;
        for (long v : {r.ringReadIndex, r.ringWriteIndex, static_cast<long>(r.ringSteps), r.scanCode, r.scanRank,
                       static_cast<long>(r.scanFile), r.scanLine, r.linecount, r.lineCounter, r.eolCount,
                       static_cast<long>(r.codeEOLactive), static_cast<long>(r.insideComment),
                       static_cast<long>(r.stopFilterMet)})
            counters += std::to_string(v) + ' ';
        s.push_back(counters + r.scanReference);
        return s;
    }
};

namespace {

// The first line where two states differ, or -1.
long firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

// stepRing(n) leaves the ring and the reader as n single ring steps do, wherever the steps
// begin and end: mid-line, at line ends, in comments and references, at the ring's wrap and
// past the end of the text.
TEST(Ring, StepsInOneCallAreSingleSteps) {
    Fixture one, bulk;
    for (Fixture* f : {&one, &bulk}) {
        f->files(mixedFiles());
        f->filters.isFiltered = true;
        f->filters.Setfilter("A!=2", f->host);
        ASSERT_TRUE(f->start("A"));
    }
    const long sizes[] = {1, 2, 3, 5, 40, 700, 4000, kWalkReach};
    long p1 = one.reader.readIndex(), p2 = bulk.reader.readIndex();
    for (int chunk = 0; one.reader.codeAt(p1) != CODE_FINAL_EOF || chunk % 9 != 0; ++chunk) {
        const long n = sizes[chunk % 8];
        for (long i = 0; i < n; ++i) one.reader.ringStep(p1);
        bulk.reader.stepRing(p2, n);
        ASSERT_EQ(p1, p2) << chunk;
        // A cycle of the sizes writes fewer slots than the ring holds: each is seen before it
        // is written again.
        if (chunk % 8 == 7 || one.reader.codeAt(p1) == CODE_FINAL_EOF) {
            const auto a = ReaderInspection::state(one.reader), b = ReaderInspection::state(bulk.reader);
            const long at = firstDifference(a, b);
            ASSERT_EQ(-1, at) << "after chunk " << chunk << ": " << a[static_cast<size_t>(at)] << " / "
                              << b[static_cast<size_t>(at)];
        }
    }
    EXPECT_GT(one.reader.stepsTaken(), 2u * kRingUsed);
}

// The walk that passes words in spans meets every word the test may take, in order, and the
// words passed by are the others: the span never ends inside a word.
TEST(Ring, PassingWordsByKeepsEveryWordThatMayMatch) {
    Fixture all, spans;
    for (Fixture* f : {&all, &spans}) {
        f->files(mixedFiles());
        f->settings.let = true;
        ASSERT_TRUE(f->start());
    }
    const std::vector<std::string> words = all.words();
    // Words of four letters that begin with a or w and end with d or c but "abcd": "word", not
    // "abc" nor "\xe4b" (spelt "ab").
    struct Sieve {
        bool mayBegin(int first) const { return first == 'a' || first == 'w'; }
        bool mayHold(size_t length, int first, int last) const {
            return length == 4 && mayBegin(first) && (last == 'd' || last == 'c');
        }
        bool mayMatch(std::string_view word) const { return word != "abcd"; }
    } sieve;
    const auto wanted = [&](const std::string& word) {
        return !word.empty() && sieve.mayHold(word.size(), word[0], word.back()) && sieve.mayMatch(word);
    };
    std::vector<std::string> met;
    long passed = 0;
    long pos = spans.reader.readIndex();
    std::string w;
    for (int i = 0;; ++i) {
        long n = 0, wordsEnd = 0;
        const long span = spans.reader.passableSpan(pos, i % 2 ? 90 : kWalkReach, sieve, n, wordsEnd);
        ASSERT_LE(wordsEnd, span);
        if (n > 0) {
            // The words passed end there: a walk from the start is there after n words.
            long walked = pos;
            for (long k = 0; k < n; ++k) {
                spans.reader.IgnoreSeparatorsForward(walked);
                spans.reader.PickoutWordForward(walked, w);
            }
            ASSERT_EQ((pos + wordsEnd) % kRingUsed, walked);
        }
        spans.reader.stepRing(pos, span);
        passed += n;
        spans.reader.IgnoreSeparators(pos);
        if (spans.reader.codeAt(pos) == CODE_FINAL_EOF) break;
        if (spans.reader.PickoutWord(pos, w)) met.push_back(w);
    }
    std::vector<std::string> wantedWords;
    size_t k = 0;
    for (const std::string& word : words) {
        if (wanted(word)) wantedWords.push_back(word);
        if (k < met.size() && met[k] == word) ++k;
    }
    EXPECT_EQ(met.size(), k);  // the words met are words of the text, in its order
    EXPECT_EQ(words.size(), met.size() + static_cast<size_t>(passed));
    std::vector<std::string> metWanted;
    for (const std::string& word : met)
        if (wanted(word)) metWanted.push_back(word);
    EXPECT_EQ(wantedWords, metWanted);
    EXPECT_FALSE(wantedWords.empty());
    EXPECT_GT(passed, static_cast<long>(words.size()) / 2);
    // "abcd", ruled out by its whole spelling, is passed by but where a span ends on it.
    EXPECT_LT(4 * std::count(met.begin(), met.end(), "abcd"), std::count(words.begin(), words.end(), "abcd"));
}

TEST(Ring, ContextEdges) {
    Fixture f;
    f.files({{"t.txt", "the cat sat on\nmats"}});
    ASSERT_TRUE(f.start());
    const long b = kRingStart;  // t h e _ c a t _ s a t _ o n / (eol) m a t s
    const long h = b + 8;       // "sat"
    struct Case { long width; bool whole; long start, end; };
    const Case cases[] = {
        {3, false, b + 5, b + 11},
        {2, false, b + 6, b + 10},
        {2, true, b + 8, b + 11},   // "at" before the hit is a cut word: dropped with its blank
        {5, true, b + 4, b + 14},   // the left edge lands on a blank after a letter: moved past it
        {6, true, b + 4, b + 14},   // "the" is cut
        {8, true, b, b + 20},       // right: "sat on/", the empty line end, "m", then "ats" completed
        {0, true, h, b + 11},       // width 0: no left context; with whole the hit's word on the right
        {0, false, h, h},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.start, f.reader.contextStart(h, c.width, c.whole)) << c.width << c.whole;
        EXPECT_EQ(c.end, f.reader.contextEnd(h, c.width, c.whole)) << c.width << c.whole;
    }
    // Before the text the slots hold blanks; after it the final end is never taken.
    EXPECT_EQ(b - 40, f.reader.contextStart(b, 40, true));
    long eof = b;
    while (f.reader.codeAt(eof) != CODE_FINAL_EOF) ++eof;
    EXPECT_EQ(eof, f.reader.contextEnd(b + 15, 1000, true));
    // However wide, a context stays in the valid window.
    EXPECT_EQ(f.reader.oldestSlot(), f.reader.contextStart(b, 100000, false));
}

TEST(Ring, ReferenceFiltersBlankAndStop) {
    Fixture f;
    f.files({{"t.txt", "<A 1>ab\n<A 2>cd\n<A 3>ef\n"}});
    f.filters.isFiltered = true;
    f.filters.Setfilter("A!=2", f.host);
    ASSERT_TRUE(f.start("A"));
    EXPECT_EQ((std::vector<std::string>{"ab", "ef"}), f.words());
    EXPECT_FALSE(f.reader.references().stopFilterMet);

    f.filters.stop.rows = 1;
    f.filters.stop.style['A'] = kStyleFormula;
    f.filters.stop.filter[0]['A'] = "3";
    ASSERT_TRUE(f.start("A"));
    // The text is short: the first fill read the stopping reference already.
    EXPECT_TRUE(f.reader.references().stopFilterMet);
    EXPECT_TRUE(f.reader.stopped());
    // A new pass clears it.
    f.filters.stop.rows = 0;
    ASSERT_TRUE(f.start("A"));
    EXPECT_FALSE(f.reader.references().stopFilterMet);
}

TEST(Ring, TypedKeyWords) {
    struct Case {
        const char* key;
        bool exact;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"Of the", false, {"of", "the"}},
        {"Of the", true, {"Of", "the"}},
        {"  ,, ", false, {}},
        {"L'Ami", false, {"l'", "ami"}},
        {"`ab", false, {"", "`ab"}},  // a begin-right symbol at the start gives an empty word first
        {"a&b", false, {"a&b"}},      // a unique symbol inside a word is appended
        {"&b", false, {"&", "b"}},
        {"d_e", false, {"de"}},
    };
    for (const auto& c : cases) {
        Fixture f;
        RecordingHost host;
        ASSERT_TRUE(Create_code_tablesKPM(f.scanner, f.p, host));
        f.reader.setSpelling(c.exact, false);
        f.scanner.KPMload();
        f.scanner.KPMstringin(c.key);
        f.scanner.value.clear();
        f.scanner.codetype = 0;
        std::vector<std::string> got;
        long code = 0;
        QuietClock clock;
        for (int guard = 0; guard < 50 && f.scanner.codetype != CODE_ACTUAL_EOL; ++guard) {
            std::string w;
            f.reader.GetWord(f.scanner, w, code, clock);
            if (code == CODE_ALPHA) got.push_back(w);
        }
        EXPECT_EQ(c.words, got) << c.key;
        EXPECT_EQ(CODE_ACTUAL_EOL, code) << c.key;
    }
}

// A machine that holds no more text says so in `code`: a caller need not look at the scanner's
// own look-ahead to learn that the text ended.
TEST(Ring, TypedKeyWordsSayTheEndOfTheText) {
    Fixture f;
    RecordingHost host;
    ASSERT_TRUE(Create_code_tablesKPM(f.scanner, f.p, host));
    f.scanner.KPMload();
    f.scanner.KPMstringin("ab");
    f.scanner.value.clear();
    f.scanner.codetype = 0;
    f.scanner.kpm.eof1 = true;  // as after the last line of a file
    std::string word = "stale";
    long code = CODE_ALPHA;
    QuietClock clock;
    f.reader.GetWord(f.scanner, word, code, clock);
    EXPECT_EQ(CODE_ACTUAL_EOF, code);
    EXPECT_EQ("", word);
}

}  // namespace
