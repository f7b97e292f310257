/*
 * Compiles small alphabets with Create_code_tablesKPM and checks the results at three levels: the
 * symbol lists and marker positions, the exact text of the generated program, and the symbols a
 * Scanner yields when it is fed a line. A RecordingHost collects the messages of each compilation,
 * so a test can require silence as well as a particular text. Ranks tie the levels together: in
 * these tests the first symbol has rank 10, the second 20 and so on, with one added for the small
 * form. The symbol list ends with a line feed and a zero byte, and the rank of that zero closes
 * the expected scans.
 */
#include <gtest/gtest.h>

#include "core/project/project.h"
#include "core/scanner/scanner.h"
#include "support/program_header.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "support/symbols.h"

namespace {

// The explicit length is needed: built from "\0" alone, the string would stop at the terminator
// and be empty.
const std::string Z("\0", 1);
const std::string NL("\n");

// The three strings run in parallel, one position for one character. In the codings '~' continues
// the symbol before it, so "ACH", "ach", "11~" means A/a with code "1" and CH/ch with code "1~".
project alphabetProject(const std::string& capital, const std::string& small, const std::string& codings) {
    project p;
    p.capital = capital;
    p.smaller = small;
    p.codings = codings;
    return p;
}

// Every symbol of a fed string, up to and without the end of the line.
Syms scan(Scanner& s, const std::string& line) {
    // The program is loaded before the line is set, and again for each line, so a Scanner that has
    // just been recompiled is read with its new tables.
    EXPECT_TRUE(s.KPMload());
    s.KPMstringin(line);
    Syms out;
    // The guard ends a scan that never reports the end of the line; the test then fails on the
    // overlong list instead of hanging.
    for (int guard = 0; guard < 1000; ++guard) {
        Sym y;
        s.kpm.KPMsymbol(y.text, &y.rank, &y.code);
        if (y.code == CODE_ACTUAL_EOL) break;
        out.push_back(y);
    }
    return out;
}

TEST(SymbolSet, MarkersFollowTheAlphabet) {
    project p = alphabetProject("ACH", "ach", "11~");
    p.referoption = true;
    p.begin = "<";
    p.end = ">";
    p.eol = "/";
    p.endhyphen = "-";
    SymbolSet set = buildSymbolSet(p);
    EXPECT_EQ(set.codings, "11~<>/-^^::");
    // The end hyphen takes three positions, itself and two zero bytes, which is why its codings
    // read "-^^".
    EXPECT_EQ(set.capital, "ACH<>/-" + Z + Z + NL + Z);
    // This index counts symbols, not characters: A, CH, <, >, / come first, so the hyphen is
    // number 5 although it stands at character 6.
    EXPECT_EQ(set.endHyphenSymbol, 5);

    RecordingHost host;
    Scanner s;
    ASSERT_TRUE(Create_code_tablesKPM(s, p, host));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(s.publicSmall, (std::vector<std::string>{"a", "ch", "<", ">", "/", "-" + Z + Z, NL, Z}));
    EXPECT_EQ(s.publicCodes, (std::vector<std::string>{"1", "1~", "<", ">", "/", "-^^", ":", ":"}));

    // A blank end-of-line marker drops it and the end hyphen with it.
    p.eol = " ";
    set = buildSymbolSet(p);
    EXPECT_EQ(set.codings, "11~<>::");
    EXPECT_EQ(set.endHyphenSymbol, -1);
    // References need both delimiters.
    p.end = "";
    EXPECT_EQ(buildSymbolSet(p).codings, "11~::");
    // Two-character comment delimiters take one '^' each.
    p.commentoption = true;
    p.begincomment = "((";
    p.endcomment = "))";
    EXPECT_EQ(buildSymbolSet(p).codings, "11~(^)^::");
}

TEST(SymbolSet, BaseLettersOfVariants) {
    struct Case { std::string capital, small, codings; std::vector<int> map; };
    // Each map entry is the index of a symbol's base letter. In the first case the variant at
    // index 1 points to 0, the letter before it; in the last case the variant comes first, has no
    // letter before it and points to itself. The final two entries are the line feed and the zero
    // byte. The literals are split because "\xC4B" would be read as one longer hex escape.
    const Case cases[] = {
        {"A\xC4" "B", "a\xE4" "b", "121", {0, 0, 2, 3, 4}},
        // A two-character symbol of class '2' has the code string "2~" and is its own base.
        {"AAEB", "aaeb", "12~1", {0, 1, 2, 3, 4}},
        {"\xC4" "A", "\xE4" "a", "21", {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        Scanner s;
        ASSERT_TRUE(Create_code_tablesKPM(s, alphabetProject(c.capital, c.small, c.codings), host));
        EXPECT_EQ(s.publicMapForCode2, c.map) << c.capital;
    }
}

TEST(SymbolSet, FormsOfDifferentLengthAreReportedAtEveryCompilation) {
    project p = alphabetProject("ASS", "a\xDF^", "11^");
    std::vector<std::string> caps, smalls, codes;
    // The '^' fills the shorter form so that the three strings stay equally long; the splitter
    // drops it, leaving a one-byte small form and the plain code "1".
    Text2RowGrid(p.capital, p.smaller, p.codings, caps, smalls, codes);
    EXPECT_EQ(caps, (std::vector<std::string>{"A", "SS"}));
    EXPECT_EQ(smalls, (std::vector<std::string>{"a", "\xDF"}));
    EXPECT_EQ(codes, (std::vector<std::string>{"1", "1"}));
    RecordingHost host;
    Scanner s;
    ASSERT_TRUE(Create_code_tablesKPM(s, p, host));
    ASSERT_TRUE(Create_code_tablesKPM(s, p, host));
    // The message quotes the forms as UTF-8.
    EXPECT_EQ(host.messages, (std::vector<std::string>{"symbols differ in length SS \xC3\x9F",
                                                       "symbols differ in length SS \xC3\x9F"}));
    // The capital form matches first with its rank; a lone sharp s gets the small rank.
    EXPECT_EQ(scan(s, "SS\xDFS"),
              (Syms{{"SS", 2, 20}, {"\xDF", 2, 21}, {"S", 0, 0}, {Z, CODE_JUNK, 40}}));
}

TEST(Generator, DigraphGoldenProgramAndTraces) {
    RecordingHost host;
    Scanner s;
    ASSERT_TRUE(Create_code_tablesKPM(s, alphabetProject("ACH", "ach", "11~"), host));
    // CH is the only symbol that needs a block, nodes 28 to 35, so the closing pair is 36 and 37.
    // In "S7 9 L20" the 9 is the node of class '1' and 20 the rank of the capital form; the second
    // half repeats the pattern for a small first letter with rank 21. Nodes 31 and 32 accept the
    // second letter in either case, and both halves share them.
    const std::string expected = programHeader() +
                                 "28: 30 29 33\n29: S7 9 L20\n30: CC 31 F\n31: CH T 32\n32: Ch T F\n"
                                 "33: 35 34 36\n34: S7 9 L21\n35: Cc 31 F\n\n\n36: S6 T 37\n37: S3 F F\n::\n";
    EXPECT_BYTES_EQ(expected, s.kpmprog);
    EXPECT_EQ(s.SingleSymbolType['a'], '1');
    EXPECT_EQ(s.SingleRank['a'], 11);
    EXPECT_EQ(s.SingleRank['A'], 10);
    EXPECT_EQ(s.SingleSymbolType[10], ':');
    EXPECT_EQ(s.SingleRank[10], 30);
    EXPECT_EQ(s.SingleRank[0], 40);
    // A lone 'c' is no symbol of this alphabet, so it has no rank and scans with code 0.
    EXPECT_EQ(s.SingleRank['c'], 0);
    const Sym zero{Z, CODE_JUNK, 40};
    // The case of the first letter chooses the form: "Ch" gets 20 and "cH" gets 21.
    EXPECT_EQ(scan(s, "Chat"), (Syms{{"Ch", 2, 20}, {"a", 2, 11}, {"t", 0, 0}, zero}));
    EXPECT_EQ(scan(s, "cH"), (Syms{{"cH", 2, 21}, zero}));
    EXPECT_EQ(scan(s, "CHc"), (Syms{{"CH", 2, 20}, {"c", 0, 0}, zero}));
}

TEST(Generator, OneCharacterAlphabetHasNoBlocks) {
    RecordingHost host;
    Scanner s;
    project p = alphabetProject("AB.", "ab,", "11.");
    p.eol = "/";
    ASSERT_TRUE(Create_code_tablesKPM(s, p, host));
    // One-character symbols are found through the SingleSymbolType and SingleRank tables, so the
    // closing pair follows the header directly at node 28.
    EXPECT_BYTES_EQ(programHeader() + "\n28: S6 T 29\n29: S3 F F\n::\n", s.kpmprog);
    // A one-character symbol of class '.' has no rank; the marker '/' none either.
    EXPECT_EQ(scan(s, "Ab,./"),
              (Syms{{"A", 2, 10}, {"b", 2, 21}, {",", 1, 0}, {".", 1, 0}, {"/", 3, 0},
                    {Z, CODE_JUNK, 60}}));
}

TEST(Generator, EndHyphenBlock) {
    RecordingHost host;
    Scanner s;
    project p = alphabetProject("ABEMRK", "abemrk", "111111");
    p.eol = "/";
    p.endhyphen = "-";
    ASSERT_TRUE(Create_code_tablesKPM(s, p, host));
    // Symbols: six letters, '/' (rank 70), the hyphen with its two zeros (rank 80), two junk.
    EXPECT_BYTES_EQ(programHeader() +
                        "28: 29 35 30\n29: 32 F T\n30: C- 31 F\n31: S7 24 L80\n32: C- 33 F\n"
                        "33: S8 T 34\n34: C/ T F\n\n\n35: S6 T 36\n36: S3 F F\n::\n",
                    s.kpmprog);
    const Sym zero{Z, CODE_JUNK, 100};
    const Sym r{"r", 2, 51}, e{"e", 2, 31};
    EXPECT_EQ(scan(s, "re-"), (Syms{r, e, {"-", CODE_ENDHYPHEN, 0}, zero}));
    EXPECT_EQ(scan(s, "re-/"), (Syms{r, e, {"-", CODE_ENDHYPHEN, 0}, {"/", CODE_EOL, 0}, zero}));
    // A letter after the hyphen fails the test, and the hyphen falls back to an unranked symbol
    // with code 0.
    EXPECT_EQ(scan(s, "re-mark"),
              (Syms{r, e, {"-", 0, 0}, {"m", 2, 41}, {"a", 2, 11}, {"r", 2, 51}, {"k", 2, 61}, zero}));

    // A two-character end hyphen looks at both characters before the line end.
    p.endhyphen = "=-";
    ASSERT_TRUE(Create_code_tablesKPM(s, p, host));
    EXPECT_EQ(scan(s, "e=-"), (Syms{e, {"=-", CODE_ENDHYPHEN, 0}, zero}));
    EXPECT_EQ(scan(s, "e=-a"), (Syms{e, {"=", 0, 0}, {"-", 0, 0}, {"a", 2, 11}, zero}));
}

TEST(Generator, AlphabetSymbolOfHyphenClassAlwaysConsumes) {
    RecordingHost host;
    Scanner s;
    // '--' coded '-' in the alphabet, with and without an end-of-line marker.
    for (const char* eol : {"", "/"}) {
        project p = alphabetProject("A--", "a--", "1-^");
        p.eol = eol;
        p.endhyphen = "-";
        ASSERT_TRUE(Create_code_tablesKPM(s, p, host));
        // The line-end condition belongs to the marker alone; '--' from the alphabet is taken in
        // the middle of a line too. The final rank shows the symbol count: A and '--' plus the two
        // closing symbols give 40, and the '/' and '-' markers raise it to 60. An empty
        // end-of-line marker removes both.
        EXPECT_EQ(scan(s, "a--a"), (Syms{{"a", 2, 11}, {"--", CODE_ENDHYPHEN, 0}, {"a", 2, 11},
                                          {Z, CODE_JUNK, eol[0] ? 60 : 40}}))
            << eol;
        EXPECT_NE(s.kpmprog.find("S7 24 L20"), std::string::npos);
    }
}

TEST(Generator, BlocksForFormsOfDifferentLengths) {
    RecordingHost host;
    Scanner s;
    // Capital 'IJ' with small 'ijx' (small longer), capital 'OEU' with small 'oe' (capital
    // longer), capital 'Y' with small 'yy' (one-character capital).
    project p = alphabetProject("IJ^OEUY^", "ijxoe^yy", "1~^1~^1^");
    ASSERT_TRUE(Create_code_tablesKPM(s, p, host));
    const Sym zero{Z, CODE_JUNK, 50};
    // The first letter picks the form and with it the length. "ijx" is taken whole as the small
    // form, while "Ijx" starts with a capital, matches the two letters of "IJ" and leaves the 'x'
    // over.
    EXPECT_EQ(scan(s, "ijxIjx"), (Syms{{"ijx", 2, 11}, {"Ij", 2, 10}, {"x", 0, 0}, zero}));
    EXPECT_EQ(scan(s, "IJiJx"), (Syms{{"IJ", 2, 10}, {"iJx", 2, 11}, zero}));
    EXPECT_EQ(scan(s, "OEUOeUoe"), (Syms{{"OEU", 2, 20}, {"OeU", 2, 20}, {"oe", 2, 21}, zero}));
    EXPECT_EQ(scan(s, "yyY"), (Syms{{"yy", 2, 31}, {"Y", 2, 30}, zero}));
    // Each block's node count is as laid out: 3p+q+2, p+3q+2, q+4; then the closing pair.
    EXPECT_NE(s.kpmprog.find("\n\n" + std::to_string(28 + 11 + 11 + 6) + ": S6 T"), std::string::npos);
}

TEST(Generator, LaterSymbolsWinTheOneCharacterTables) {
    RecordingHost host;
    Scanner s;
    project p = alphabetProject("A/B", "a/a", "1.1");
    p.eol = "/";
    ASSERT_TRUE(Create_code_tablesKPM(s, p, host));
    EXPECT_EQ(s.SingleSymbolType['/'], '/');
    // The alphabet codes '/' as '.', but the marker is added after the letters as symbol four and
    // overwrites both table entries: type '/' and rank 40.
    EXPECT_EQ(s.SingleRank['/'], 40);
    // 'a' is B's small form, the later symbol.
    EXPECT_EQ(s.SingleRank['a'], 31);
    EXPECT_EQ(s.SingleRank['A'], 10);
}

TEST(Generator, ClassWithoutNodeAndBytesOutsidePrintable) {
    RecordingHost host;
    Scanner s;
    // A two-character symbol of class 'x' and one with a blank and a byte above 127.
    project p = alphabetProject("Q" "\xE9 ", "q" "\xE9 ", "x" "1~");
    p.eol = "/ ";
    ASSERT_TRUE(Create_code_tablesKPM(s, p, host));
    // The byte 233 and the blank are written as decimal numbers after an L, where printable
    // characters follow a C.
    EXPECT_NE(s.kpmprog.find(": L233 "), std::string::npos);
    EXPECT_NE(s.kpmprog.find(": L32 T F"), std::string::npos);
    // Class 'x' gives 'q' code 0 and no rank, although it stands in the alphabet.
    EXPECT_EQ(scan(s, "\xE9 q/ "), (Syms{{"\xE9 ", 2, 20}, {"q", 0, 0}, {"/ ", CODE_EOL, 0},
                                          {Z, CODE_JUNK, 50}}));
}

TEST(Generator, RefusalsKeepThePreviousCompilation) {
    RecordingHost host;
    Scanner s;
    ASSERT_TRUE(Create_code_tablesKPM(s, alphabetProject("ACH", "ach", "11~"), host));
    // Copies of the good compilation, compared at the end: a refused call must return false and
    // leave the earlier program and symbols untouched.
    const std::string before = s.kpmprog;
    const auto smallBefore = s.publicSmall;

    // 997 alphabet symbols and the two junk symbols: 999, the most that ranks allow.
    auto repeated = [](int n, const std::string& unit) {
        std::string r;
        for (int i = 0; i < n; ++i) r += unit;
        return r;
    };
    // A second Scanner takes the largest alphabet, so that s still holds the small one when the
    // refusals are tried on it.
    Scanner big;
    EXPECT_TRUE(Create_code_tablesKPM(big, alphabetProject(repeated(997, "AB"), repeated(997, "ab"),
                                                           repeated(997, "1~")),
                                      host));
    EXPECT_EQ(big.publicSmall.size(), 999u);
    EXPECT_TRUE(host.messages.empty());

    // 998 symbols and the two closing ones make 1000, one too many. The next call has a single
    // symbol of 20000 characters, so it is refused for its length and gets the other message.
    EXPECT_FALSE(Create_code_tablesKPM(
        s, alphabetProject(repeated(998, "AB"), repeated(998, "ab"), repeated(998, "1~")), host));
    EXPECT_FALSE(Create_code_tablesKPM(
        s, alphabetProject(std::string(20000, 'A'), std::string(20000, 'A'), "1" + std::string(19999, '~')),
        host));
    EXPECT_EQ(host.messages, (std::vector<std::string>{"Alphabet is too large: more than 999 symbols",
                                                       "Alphabet is too large"}));
    EXPECT_EQ(s.kpmprog, before);
    EXPECT_EQ(s.publicSmall, smallBefore);
}

TEST(Generator, AlphabetStringsOfDifferentLengthsCompileTheMarkersAlone) {
    RecordingHost host;
    Scanner s;
    project p = alphabetProject("ABC", "ab", "111");
    p.eol = "/";
    // Unequal strings do not refuse the compilation: the call succeeds with a message, the whole
    // alphabet is left out, and even 'a' then scans as an unknown character.
    ASSERT_TRUE(Create_code_tablesKPM(s, p, host));
    EXPECT_EQ(host.messages,
              (std::vector<std::string>{"Length of capital alphabet, small alphabet, and codes must be made equal"}));
    EXPECT_EQ(s.publicSmall, (std::vector<std::string>{"/", NL, Z}));
    EXPECT_EQ(scan(s, "a/"), (Syms{{"a", 0, 0}, {"/", CODE_EOL, 0}, {Z, CODE_JUNK, 30}}));
    // The splitter itself never reads past the shortest string.
    std::vector<std::string> caps, smalls, codes;
    Text2RowGrid("ABC", "a", "1~1", caps, smalls, codes);
    EXPECT_EQ(caps, (std::vector<std::string>{"A"}));
    ScannerCompilation c;
    Process(c, "ABC", "a", "1~1");
    EXPECT_TRUE(c.publicSmall.empty());
}

TEST(Generator, ClassNodes) {
    const std::string chars = "0123456789()<>/+-#:.x~";
    // These are the numbers after S7 in the generated programs, such as 24 for '-' and 18 for '('.
    // The loop runs over chars, so each character there needs its number here at the same
    // position.
    const int nodes[] = {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 25, 25, 25};
    for (size_t i = 0; i < chars.size(); ++i) EXPECT_EQ(Code2Base(chars[i]), nodes[i]) << chars[i];
}

TEST(Generator, CommentDelimitersGetSameFormBlocks) {
    RecordingHost host;
    Scanner s;
    project p = alphabetProject("A", "a", "1");
    p.commentoption = true;
    p.begincomment = "((";
    p.endcomment = "))";
    ASSERT_TRUE(Create_code_tablesKPM(s, p, host));
    // A delimiter looks the same in both cases, so its block has one half and one rank: four
    // nodes, against eight for CH.
    EXPECT_BYTES_EQ(programHeader() +
                        "28: 30 29 32\n29: S7 18 L20\n30: C( 31 F\n31: C( T F\n\n"
                        "32: 34 33 36\n33: S7 19 L30\n34: C) 35 F\n35: C) T F\n\n\n"
                        "36: S6 T 37\n37: S3 F F\n::\n",
                    s.kpmprog);
    // Unlike the end-of-line and end-hyphen markers, the comment delimiters keep their ranks when
    // scanned.
    EXPECT_EQ(scan(s, "((a))"), (Syms{{"((", CODE_COMMENT_START, 20}, {"a", 2, 11},
                                      {"))", CODE_COMMENT_END, 30}, {Z, CODE_JUNK, 50}}));
}

}  // namespace
