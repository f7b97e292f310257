#include <gtest/gtest.h>

#include "core/base/codepage.h"
#include "core/scanner/kpm.h"
#include "support/program_header.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "support/symbols.h"
#include "core/base/yieldclock.h"

namespace {

// Files are opened on a clock; here nothing waits for a yield.
QuietClock quiet;

// Capital 'ACH', small 'ach', codes '11~', no markers: A/a and CH/ch, then the two junk symbols.
std::string digraphProgram() {
    return programHeader() +
           "28: 30 29 33\n29: S7 9 L20\n30: CC 31 F\n31: CH T 32\n32: Ch T F\n"
           "33: 35 34 36\n34: S7 9 L21\n35: Cc 31 F\n\n\n36: S6 T 37\n37: S3 F F\n::\n";
}

void digraphTables(KPM& k) {
    k.SingleSymbolType.fill(0);
    k.SingleRank.fill(0);
    k.SingleSymbolType['a'] = '1'; k.SingleRank['a'] = 11;
    k.SingleSymbolType['A'] = '1'; k.SingleRank['A'] = 10;
    k.SingleSymbolType['.'] = '.'; k.SingleRank['.'] = 50;
    k.SingleSymbolType[10] = ':'; k.SingleRank[10] = 30;
    k.SingleSymbolType[0] = ':'; k.SingleRank[0] = 40;
}

std::vector<Sym> runLine(KPM& k) {
    std::vector<Sym> out;
    for (int guard = 0; guard < 1000; ++guard) {
        Sym s;
        k.KPMsymbol(s.text, &s.rank, &s.code);
        out.push_back(s);
        if (s.code == CODE_ACTUAL_EOL || s.code == CODE_ACTUAL_EOF) break;
    }
    return out;
}

std::string lineText(const KPM& k) {
    std::string s;
    const KPM::LineAhead line = k.lineAhead();
    for (int i = line.at; i < line.end; ++i)
        s.push_back(line.chars[i] == kNoSymbolChar ? '?' : static_cast<char>(line.chars[i] & 0xFF));
    return s;
}

const std::string Z("\0", 1);

TEST(Machine, DigraphProgramRuns) {
    KPM k;
    digraphTables(k);
    ASSERT_TRUE(k.KPMload(digraphProgram()));
    EXPECT_EQ(k.programSize(), 37 * 3);
    struct Case { std::string line; std::vector<Sym> symbols; };
    const Case cases[] = {
        {"Chat", {{"Ch", 2, 20}, {"a", 2, 11}, {"t", 0, 0}, {"", 18, 0}}},
        {"cH", {{"cH", 2, 21}, {"", 18, 0}}},
        // The small-initial chain reads 'c', fails at the end and gives it back.
        {"CHc", {{"CH", 2, 20}, {"c", 0, 0}, {"", 18, 0}}},
        // A one-character symbol of class '.' has no rank; a blank belongs to no symbol.
        {"A. ", {{"A", 2, 10}, {".", 1, 0}, {" ", 0, 0}, {"", 18, 0}}},
    };
    for (const auto& c : cases) {
        k.KPMstringin(c.line);
        auto syms = runLine(k);
        // The fed string ends with a character 0: the zero junk symbol comes before the end.
        std::vector<Sym> expected = c.symbols;
        expected.insert(expected.end() - 1, Sym{Z, CODE_JUNK, 40});
        EXPECT_EQ(syms, expected) << c.line;
    }
    // At the end of the line the answer repeats without consuming anything.
    Sym s;
    k.KPMsymbol(s.text, &s.rank, &s.code);
    EXPECT_EQ(s.code, CODE_ACTUAL_EOL);
}

TEST(Machine, MissingFileAnswersEndOfFile) {
    RecordingHost host;
    KPM k;
    k.host = &host;
    ASSERT_TRUE(k.KPMload(digraphProgram()));
    EXPECT_EQ(k.KPMopen("/nonexistent/file.txt", quiet), 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Cannot open file /nonexistent/file.txt: No such file or directory");
    EXPECT_EQ(k.KPMlinein(), 1);
    auto syms = runLine(k);
    ASSERT_EQ(syms.size(), 1u);
    EXPECT_EQ(syms[0].code, CODE_ACTUAL_EOF);
}

TEST(Machine, EmptyLineAnswersEndOfLineOnly) {
    TempDir dir;
    KPM k;
    ASSERT_TRUE(k.KPMload(digraphProgram()));
    ASSERT_EQ(k.KPMopen(dir.write("e.txt", "\nx"), quiet), 0);
    ASSERT_EQ(k.KPMlinein(), 0);
    EXPECT_EQ(lineText(k), "");
    for (int i = 0; i < 3; ++i) {
        Sym s;
        k.KPMsymbol(s.text, &s.rank, &s.code);
        EXPECT_EQ(s, (Sym{"", CODE_ACTUAL_EOL, 0}));
    }
}

std::vector<std::string> readLines(const std::string& bytes, int codePageIndex = kDefaultCodePage,
                                   RecordingHost* host = nullptr) {
    TempDir dir;
    KPM k;
    k.host = host;
    k.textCodePage = codePageIndex;
    EXPECT_TRUE(k.KPMload(digraphProgram()));
    std::vector<std::string> lines;
    if (k.KPMopen(dir.write("t.txt", bytes), quiet) != 0) return lines;
    while (k.KPMlinein() == 0) {
        lines.push_back(lineText(k));
        if (lines.size() > 100) break;
    }
    k.KPMclose();
    return lines;
}

using Lines = std::vector<std::string>;

TEST(Machine, LineEnds) {
    struct Case { std::string bytes; Lines lines; };
    const Case cases[] = {
        {"a\nb\n", {"a", "b", Z}},
        {"a\r\nb\r\n", {"a", "b", Z}},
        {"a\rb\r", {"a", "b"}},
        {"a\rb", {"a", "b" + Z}},
        {"a\nb", {"a", "b" + Z}},
        {"", {Z}},
        {"\r\n\r\n", {"", "", Z}},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3), Z}},
    };
    for (const auto& c : cases) EXPECT_EQ(readLines(c.bytes), c.lines) << c.bytes;
}

TEST(Machine, LongLineKeepsTheFirst25000Characters) {
    std::string longLine(25001, 'x');
    longLine[24999] = 'y';
    Lines lines = readLines(longLine + "\nnext\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 25000u);
    EXPECT_EQ(lines[0].back(), 'y');
    EXPECT_EQ(lines[1], "next");

    // Without a terminator the character 0 that ends the file counts against the cap too.
    struct Case { size_t length; size_t kept; bool zero; };
    const Case cases[] = {{24999, 25000, true}, {25000, 25000, false}, {25001, 25000, false}, {30000, 25000, false}};
    for (const auto& c : cases) {
        lines = readLines(std::string(c.length, 'x'));
        ASSERT_EQ(lines.size(), 1u) << c.length;
        EXPECT_EQ(lines[0].size(), c.kept) << c.length;
        EXPECT_EQ(lines[0].back(), c.zero ? '\0' : 'x') << c.length;
    }
}

// The part of a line past the cap is not read; the user is told once per file which line was
// cut, so counts short of the text never pass for the text's.
TEST(Machine, CutLinesAreReportedOncePerFile) {
    const std::string over(25001, 'x');
    const std::string full(25000, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> told;  // what the one message must hold; empty: no message
    };
    const Case cases[] = {
        {"one line cut", "a\n" + over + "\nb\n", {"Line 2 of ", "t.txt", "longer than 25000 characters"}},
        {"two lines cut", over + "\r\n" + "c\n" + over, {"Line 1 of ", "(2 such lines in the file)"}},
        {"UTF-16 line cut", "\xFF\xFE" + [&] {
             std::string s;
             for (int i = 0; i < 25001; ++i) s += "y", s += '\0';
             return s;
         }(), {"Line 1 of "}},
        {"cut and malformed", "\xEF\xBB\xBF\x93\n" + over, {"unexpected byte 147", "Line 2 of "}},
        {"as long as a line may be", full + "\n" + full, {}},
        {"short lines", "a\nb\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        readLines(c.bytes, kDefaultCodePage, &host);
        if (c.told.empty()) {
            EXPECT_TRUE(host.messages.empty()) << host.messages[0];
            continue;
        }
        ASSERT_EQ(host.messages.size(), 1u);
        for (const std::string& part : c.told) EXPECT_NE(host.messages[0].find(part), std::string::npos) << host.messages[0];
    }
}

TEST(Machine, UnicodeFilesConvertToTheProjectCodePage) {
    const int cp1250 = codePageIndexForShortName("CP1250");
    const int cp1251 = codePageIndexForShortName("CP1251");
    struct Case { std::string bytes; int page; Lines lines; };
    const Case cases[] = {
        // UTF-8 with its mark: é is E9 in CP1252; Ł is A3 in CP1250 and no character in CP1252.
        {"\xEF\xBB\xBF\xC3\xA9\xC5\x81\n", kDefaultCodePage, {"\xE9?", Z}},
        {"\xEF\xBB\xBF\xC5\x81\n", cp1250, {"\xA3", Z}},
        {"\xEF\xBB\xBF\xD0\xB4\xE2\x80\x99\n", cp1251, {"\xE4\x92", Z}},
        // UTF-16 little-endian and big-endian.
        {std::string("\xFF\xFE\x41\x00\x0D\x00\x0A\x00", 8), kDefaultCodePage, {"A", Z}},
        {std::string("\xFE\xFF\x00\x41\x04\x34\x00\x0A", 8), cp1251, {"A\xE4", Z}},
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), kDefaultCodePage, {"?" + Z}},  // U+1F600
        // No mark: UTF-8 when its whole sequences are not outnumbered by bytes that are not
        // UTF-8, bytes as they are when they are.
        {"\xC3\xA9\n", kDefaultCodePage, {"\xE9", Z}},
        {"\xD0\xB4\xC3\n", cp1251, {"\xE4?", Z}},  // one sequence cut short at its end
        {"\xD0\xB4\xC3\xEC\n", cp1251, {"\xD0\xB4\xC3\xEC", Z}},
        {"caf\xE9\n", kDefaultCodePage, {"caf\xE9", Z}},
    };
    for (const auto& c : cases) EXPECT_EQ(readLines(c.bytes, c.page), c.lines) << c.bytes;
}

TEST(Machine, MalformedUtf8IsReportedOncePerFile) {
    RecordingHost host;
    // A stray continuation byte, a sequence cut short by a line end, another stray byte.
    Lines lines = readLines("\xEF\xBB\xBF" "a\x93" "b\xC3\nc\xA9\n", kDefaultCodePage, &host);
    EXPECT_EQ(lines, (Lines{"a\x93" "b?", "c\xA9", Z}));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("unexpected byte 147"), std::string::npos);
    EXPECT_NE(host.messages[0].find("3 malformed"), std::string::npos);
}

TEST(Machine, UnconvertibleCharacterIsOneNoSymbol) {
    TempDir dir;
    KPM k;
    digraphTables(k);
    ASSERT_TRUE(k.KPMload(digraphProgram()));
    ASSERT_EQ(k.KPMopen(dir.write("u.txt", "\xEF\xBB\xBF" "a\xC5\x81" "a"), quiet), 0);
    ASSERT_EQ(k.KPMlinein(), 0);
    auto syms = runLine(k);
    EXPECT_EQ(syms, (std::vector<Sym>{{"a", 2, 11}, {"?", 0, 0}, {"a", 2, 11}, {Z, CODE_JUNK, 40},
                                      {"", CODE_ACTUAL_EOL, 0}}));
}

TEST(Machine, ProgramSizeLimit) {
    // Nodes of three words each; 16,663 nodes fill words 10 to 49,998.
    auto program = [](int nodes) {
        std::string p;
        p.reserve(nodes * 16);
        for (int n = 1; n <= nodes; ++n) p += std::to_string(n) + ": S3 T F\n";
        return p + "::\n";
    };
    RecordingHost host;
    KPM k;
    k.host = &host;
    EXPECT_TRUE(k.KPMload(program(16663)));
    EXPECT_EQ(k.programSize(), 16663 * 3);
    EXPECT_FALSE(k.KPMload(program(16664)));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Alphabet is too large");
    // A full line and a fed string of any length still fit after the largest program.
    EXPECT_TRUE(k.KPMload(program(16663)));
    k.KPMstringin(std::string(200000, 'q'));
    EXPECT_EQ(k.lineAhead().end - k.lineAhead().at, 200001);
}

TEST(Machine, ProgramsNamingNoNodeEndTheRun) {
    // Whatever a program names, a run reads no word outside the program and consumes one
    // character at least, the plain interpreter and the first-byte start alike.
    const std::string one = programHeader() + "28: S6 T 29\n29: S3 F F\n::\n";
    const std::string cases[] = {
        programHeader() + "28: 99999 T F\n::\n",           // a call to a node far past the end
        programHeader() + "28: S3 30 F\n29: S3 F F\n::\n",  // a success field past the last node
        "5: 6 T F\n::\n",                            // too short to hold node 5
    };
    for (const auto& prog : cases) {
        for (bool fast : {false, true}) {
            KPM k;
            ASSERT_TRUE(k.KPMload(one));  // a program whose analysis the next must not inherit
            ASSERT_TRUE(k.KPMload(prog));
            k.fastPath = fast;
            k.KPMstringin("ab");
            EXPECT_EQ(runLine(k), (std::vector<Sym>{{"a", 0, 0}, {"b", 0, 0}, {Z, 0, 0}, {"", 18, 0}})) << prog;
        }
    }
    // A load refused for its size leaves no program either.
    std::string big;
    for (int n = 1; n <= 16664; ++n) big += std::to_string(n) + ": S3 T F\n";
    for (bool fast : {false, true}) {
        KPM k;
        digraphTables(k);
        ASSERT_TRUE(k.KPMload(digraphProgram()));
        ASSERT_FALSE(k.KPMload(big + "::\n"));
        k.fastPath = fast;
        k.KPMstringin("a");
        EXPECT_EQ(runLine(k), (std::vector<Sym>{{"a", 0, 0}, {Z, 0, 0}, {"", 18, 0}})) << fast;
    }
}

TEST(Machine, EveryRunConsumesAtLeastOneCharacter) {
    // A choice whose only alternative succeeds without reading anything.
    std::string prog = programHeader() + "28: 30 29 31\n29: S7 24 L20\n30: S3 T F\n31: S6 T 32\n32: S3 F F\n::\n";
    KPM k;
    ASSERT_TRUE(k.KPMload(prog));
    k.KPMstringin("re");
    auto syms = runLine(k);
    ASSERT_EQ(syms.size(), 4u);
    EXPECT_EQ(syms[0].text, "r");
    EXPECT_EQ(syms[1].text, "e");
}

}  // namespace
