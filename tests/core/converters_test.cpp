// Saved results: the RTF prologue and page set-up, the concordance page in RTF and text, plain
// texts in RTF, and the converters' files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/base/codepage.h"
#include "core/concordance/engine.h"
#include "core/concordance/run.h"
#include "core/reports/converters.h"
#include "core/reports/saving.h"
#include "core/reports/statistics.h"
#include "core/reports/wordlist.h"
#include "core/session/session.h"
#include "support/file_size_limit.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "support/test_projects.h"
#include "core/base/yieldclock.h"

namespace {

// The sorts and lists count their work on a clock; here nothing waits for a yield.
QuietClock quiet;

const PaperTwips kA4 = GetPaperSize(PageSettings{1, 210, 297, 25, 25, 25, 25});

RtfFont font(const std::string& face, int codePageIndex) {
    return RtfFont{face, charsetForCodePage(codePageIndex), codePageIndex};
}

std::string prologue(const std::string& fontLine) {
    return "{\\rtf1\\ansi\\deff7\\deflang1033\n{\\fonttbl\n{\\f7\\fswiss\\fcharset0\\fprq2 MS Sans Serif;}\n" + fontLine +
           "\n}\n\\paperw11905\\paperh16837\n\\margl1440\\margr1440\\margt1440\\margb1440\n\\pard\\plain\\f11\\fs16 \n";
}

// A concordance page made by a real run: letters a-z and é, no markers, so the text may hold
// the characters RTF reserves.
struct PageRun {
    TempDir dir;
    Session s;
    RecordingHost host;
    ConcordanceEngine engine;
    RunSettings rs;

    explicit PageRun(const std::string& text) {
        project& p = s.currentProject;
        addLetters(p);
        p.capital += '\xC9';
        p.smaller += '\xE9';
        p.codings += '1';
        p.maxdigits = 1;
        p.filelist = {dir.write("a.txt", text)};
        p.filecount = 1;
        s.options.whole = false;
        s.options.context = 12;
        rs.contextPath = dir.file("context.txt");
        rs.referenceFormat = "L";
        rs.modifier = "word";
        EXPECT_TRUE(Create_code_tablesKPM(s.scanner, p, host));
    }
    std::string page(bool line, const std::string& key) {
        rs.typedKey = key;
        const RunResult r = line ? DoOnLine(engine, s, rs, host) : DoOnKwic(engine, s, rs, host);
        EXPECT_TRUE(r.pageWritten());
        return r.page;
    }
};

}  // namespace

TEST(RtfPrologue, PaperOrientationAndMargins) {
    // A4 portrait with the default margins of 25 mm: one inch each.
    EXPECT_EQ(11905, kA4.paperWidth);
    EXPECT_EQ(16837, kA4.paperHeight);
    EXPECT_BYTES_EQ(prologue("{\\f11\\fmodern\\fcharset0 Courier New;}"),
                    rtfPrologue(font("Courier New", kDefaultCodePage), kA4));

    // Landscape swaps the paper; each margin goes to its own side.
    const PaperTwips landscape = GetPaperSize(PageSettings{2, 210, 297, 10, 20, 30, 40});
    EXPECT_BYTES_EQ("{\\rtf1\\ansi\\deff7\\deflang1033\n{\\fonttbl\n{\\f7\\fswiss\\fcharset0\\fprq2 MS Sans Serif;}\n"
                    "{\\f11\\fmodern\\fcharset204 Liberation Mono;}\n}\n"
                    "\\landscape\\paperw16837\\paperh11905\n\\margl576\\margr1728\\margt1152\\margb2304\n"
                    "\\pard\\plain\\f11\\fs16 \n",
                    rtfPrologue(font("Liberation Mono", 1), landscape));

    // No paper size known: the line is left out, \landscape then stands before the margins.
    const PaperTwips noPaper = GetPaperSize(PageSettings{2, 0, 0, 25, 25, 25, 25});
    const std::string head = rtfPrologue(font("X", kDefaultCodePage), noPaper);
    EXPECT_NE(std::string::npos, head.find("}\n\\landscape\\margl1440\\margr1440\\margt1440\\margb1440\n"));
    EXPECT_EQ(std::string::npos, head.find("\\paperw"));

    // Papers measured in tenths of a millimetre keep their exact size: Letter (215.9 x 279.4 mm)
    // is 12,240 by 15,840 twips, Legal 12,240 by 20,160; 9.9 mm margins 570 twips.
    const PaperTwips letter = GetPaperSize(PageSettings{1, 215.9, 279.4, 9.9, 25, 25, 25});
    EXPECT_EQ(12240, letter.paperWidth);
    EXPECT_EQ(15840, letter.paperHeight);
    EXPECT_EQ(570, letter.left);
    const PaperTwips legal = GetPaperSize(PageSettings{2, 215.9, 355.6, 25, 25, 25, 25});
    EXPECT_EQ(20160, legal.paperWidth);
    EXPECT_EQ(12240, legal.paperHeight);

    // A measure whose twips an int cannot hold is none, never a wrapped number.
    const PaperTwips huge = GetPaperSize(PageSettings{1, 210, 297, 999999999, 1e7, 25, 25});
    EXPECT_EQ(0, huge.left);
    EXPECT_EQ(576000000, huge.top);

    // A face name cannot break the font table.
    EXPECT_NE(std::string::npos, rtfPrologue(font("A\\B{C};D\xE9", 1), kA4)
                                     .find("{\\f11\\fmodern\\fcharset204 A\\'5CB\\'7BC\\'7D\\'3BD\\'E9;}\n"));
}

// A KWIC page with the key in bold and shortened by kdot, and a byte above 127, in RTF and in
// text, byte for byte.
TEST(PageConversion, KwicPageWithBoldAndKdot) {
    PageRun run("The fox & {dog} ~ caf\xE9\\end\nA foxy <tail>\n");
    run.s.options.bold = true;
    run.s.options.kdot = true;
    run.s.options.context = 40;
    const std::string page = run.page(false, "fox");
    ASSERT_NE(std::string::npos, page.find("<B>f.</B>")) << page;

    EXPECT_BYTES_EQ(prologue("{\\f11\\fmodern\\fcharset0 Courier New;}") +
                        "{\\b fox}\\par \n"
                        "1" + std::string(22, ' ') + "The {\\b f.} & \\{dog\\} \\'7E caf\\'E9\\\\e\\par \n"
                        "}\n",
                    htmlPageToRtf(page, font("Courier New", kDefaultCodePage), kA4));
    EXPECT_BYTES_EQ("fox\n"
                    "1" + std::string(22, ' ') + "The f. & {dog} ~ caf\xE9\\e\n"
                    "\n",
                    htmlPageToText(page));
}

// A line page: whole lines, the reserved characters of RTF escaped, é as \'E9 in a CP1252
// project.
TEST(PageConversion, LinePage) {
    PageRun run("The fox & {dog} ~ caf\xE9\\end\nA fox <tail>\n");
    const std::string page = run.page(true, "fox");
    EXPECT_BYTES_EQ(prologue("{\\f11\\fmodern\\fcharset0 Courier New;}") +
                        "fox\\par \n"
                        "1 The fox & \\{dog\\} \\'7E caf\\'E9\\\\end\\par \n"
                        "1 A fox <tail>\\par \n"
                        "}\n",
                    htmlPageToRtf(page, font("Courier New", kDefaultCodePage), kA4));
    EXPECT_BYTES_EQ("fox\n"
                    "1 The fox & {dog} ~ caf\xE9\\end\n"
                    "1 A fox <tail>\n"
                    "\n",
                    htmlPageToText(page));
}

// The page's markup and lines as the converters read them.
TEST(PageConversion, LinesMarkupAndReferences) {
    struct Case {
        const char* page;
        const char* rtfBody;
        const char* text;
    };
    const Case cases[] = {
        // Head lines and closing tags are skipped; "</HTML>" ends the page.
        {"<HTML>\n<HEAD>\n<TITLE>t</TITLE>\n<META x>\n</HEAD>\n<BODY><P><FONT><TT>\na<BR></BR>\n</TT></FONT>\n"
         "</BODY>\n</HTML>\nafter<BR>\n",
         "a\\par \n", "a\n\n"},
        // An empty line is not the end of the page; CR and CR LF end lines too.
        {"a<BR></BR>\n\nb<BR></BR>\r\nc<BR>\rd", "a\\par \nb\\par \nc\\par \nd", "a\nb\nc\nd\n"},
        // A line without <BR> runs on into the next one.
        {"a\nb<BR>\n", "ab\\par \n", "ab\n\n"},
        // References and entities: &nbsp; a blank, bytes above 127 as \'XX, other names dropped,
        // a decoded RTF character escaped.
        {"x&nbsp;&#233;&#xE9;&amp;&#92;&#123;y", "x \\'E9\\'E9\\\\\\{y", "x \xE9\xE9\\{y\n"},
        // A TAB in a context (and any control character) is one blank, as the viewer shows it;
        // DEL too, which the page writes as itself.
        {"1&nbsp;a&#9;&#9;b&nbsp;<B>k</B>&#x9;&#31;&#127;\x7F" "c", "1 a  b {\\b k}    c", "1 a  b k    c\n"},
        // "~" only changes in RTF.
        {"~<B>k</B>~", "\\'7E{\\b k}\\'7E", "~k~\n"},
        // Bold marks that do not pair: an end without a start closes nothing, and the page's
        // end closes what is open, so the groups balance.
        {"</B>x<B>y<BR>\n<B>z", "x{\\b y\\par \n{\\b z}}", "xy\nz\n"},
    };
    const std::string head = prologue("{\\f11\\fmodern\\fcharset0 F;}");
    for (const Case& c : cases) {
        EXPECT_BYTES_EQ(head + c.rtfBody + "}\n", htmlPageToRtf(c.page, font("F", kDefaultCodePage), kA4)) << c.page;
        EXPECT_BYTES_EQ(c.text, htmlPageToText(c.page)) << c.page;
    }
}

// Bytes above 127 in the code pages: \'XX where RTF names the character set, Unicode where it
// cannot (an ISO page is not CP1252).
TEST(TextConversion, BytesAboveOneHundredTwentySeven) {
    struct Case {
        int codePage;
        const char* fontLine;
        const char* body;
    };
    const int cp1251 = codePageIndexForShortName("CP1251");
    const int iso5 = codePageIndexForShortName("ISO8859_5");
    const int koi8 = codePageIndexForShortName("KOI8");
    ASSERT_GE(cp1251, 0);
    ASSERT_GE(iso5, 0);
    ASSERT_GE(koi8, 0);
    const Case cases[] = {
        {kDefaultCodePage, "{\\f11\\fmodern\\fcharset0 F;}", "caf\\'E9 \\'80\\par \n"},
        {cp1251, "{\\f11\\fmodern\\fcharset204 F;}", "\\'C4\\'E0 \\'80\\par \n"},
        // ISO-8859-5: 0xB4 is Д, 0xD0 is а.
        {iso5, "{\\f11\\fmodern\\fcharset0 F;}", "\\u1044?\\u1072? \\u128?\\par \n"},
        // KOI8-R: 0xE4 is Д, 0xC1 is а.
        {koi8, "{\\f11\\fmodern\\fcharset0 F;}", "\\u1044?\\u1072? \\u9472?\\par \n"},
    };
    const char* const texts[] = {"caf\xE9 \x80\n", "\xC4\xE0 \x80\n", "\xB4\xD0 \x80\n", "\xE4\xC1 \x80\n"};
    for (size_t i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        EXPECT_BYTES_EQ(prologue(c.fontLine) + c.body + "}\n", textToRtf(texts[i], font("F", c.codePage), kA4))
            << sarrayenc[c.codePage];
    }
}

TEST(TextConversion, ReservedCharactersAndLines) {
    const std::string head = prologue("{\\f11\\fmodern\\fcharset0 F;}");
    // Nothing is markup in a text; "~" stays; an empty line is an empty paragraph, not the end.
    EXPECT_BYTES_EQ(head + "a\\\\b \\{c\\} ~ <B>&nbsp;\\par \n\\par \nlast\\par \n}\n",
                    textToRtf("a\\b {c} ~ <B>&nbsp;\n\r\nlast", font("F", kDefaultCodePage), kA4));
    EXPECT_BYTES_EQ(head + "}\n", textToRtf("", font("F", kDefaultCodePage), kA4));
}

// Real statistics and word-list texts in RTF: the profile in the default face with character
// set 0, a packed word list in the project's font.
TEST(TextConversion, StatisticsAndWordListTexts) {
    const std::string profile =
        "     Word       Number    Cumulative    Cumulative    Percentage    Percentage\n"
        "Frequency     of Words    Vocabulary    Word Count    Vocabulary    Word Count\n"
        "        1            3             3             3      75.00000      60.00000\n"
        "        2            1             4             5     100.00000     100.00000\n";
    EXPECT_BYTES_EQ(prologue("{\\f11\\fmodern\\fcharset0 Courier New;}") +
                        "     Word       Number    Cumulative    Cumulative    Percentage    Percentage\\par \n"
                        "Frequency     of Words    Vocabulary    Word Count    Vocabulary    Word Count\\par \n"
                        "        1            3             3             3      75.00000      60.00000\\par \n"
                        "        2            1             4             5     100.00000     100.00000\\par \n"
                        "}\n",
                    textToRtf(profile, RtfFont{jex_default_facename, 0, 1}, kA4));
    const std::string words = "5 \xE4\xEE\xEC, 12 {x}, \n";
    EXPECT_BYTES_EQ(prologue("{\\f11\\fmodern\\fcharset204 Liberation Mono;}") +
                        "5 \\'E4\\'EE\\'EC, 12 \\{x\\}, \\par \n}\n",
                    textToRtf(words, font("Liberation Mono", 1), kA4));
}

TEST(ConverterFiles, WriteSafelyAndReportFailures) {
    TempDir dir;
    RecordingHost host;
    const std::string page = dir.write("page.htm", "<HTML>\na<B>b</B><BR></BR>\n</HTML>\n");
    const std::string text = dir.write("text.txt", "x\n");
    const RtfFont f = font("F", kDefaultCodePage);

    ASSERT_TRUE(htmlFile2rtfFile(page, dir.file("out.rtf"), f, kA4, host));
    EXPECT_BYTES_EQ(prologue("{\\f11\\fmodern\\fcharset0 F;}") + "a{\\b b}\\par \n}\n", readFileBytes(dir.file("out.rtf")));
    ASSERT_TRUE(htmlFile2TextFile(page, dir.file("out.txt"), host));
    EXPECT_BYTES_EQ("ab\n\n", readFileBytes(dir.file("out.txt")));
    ASSERT_TRUE(TextFile2RtfFile(dir.file("t.rtf"), text, f, kA4, host));
    EXPECT_BYTES_EQ(prologue("{\\f11\\fmodern\\fcharset0 F;}") + "x\\par \n}\n", readFileBytes(dir.file("t.rtf")));
    EXPECT_TRUE(host.messages.empty());

    // A source that cannot be read is said so, and nothing is written.
    EXPECT_FALSE(htmlFile2TextFile(dir.file("missing.htm"), dir.file("none.txt"), host));
    ASSERT_EQ(1u, host.messages.size());
    EXPECT_EQ("Cannot open file " + dir.file("missing.htm") + ": No such file or directory", host.messages[0]);
    struct stat st;
    EXPECT_NE(0, ::stat(dir.file("none.txt").c_str(), &st));

    // A target that cannot be written is said so; the old file stays as it was.
    host.messages.clear();
    const std::string old = dir.write("old.rtf", "old");
    {
        FileSizeLimit limit(16);
        EXPECT_FALSE(TextFile2RtfFile(old, text, f, kA4, host));
        EXPECT_FALSE(htmlFile2rtfFile(page, old, f, kA4, host));
        EXPECT_FALSE(htmlFile2TextFile(dir.write("long.htm", std::string(64, 'x')), old, host));
    }
    ASSERT_EQ(3u, host.messages.size());
    for (const std::string& m : host.messages) EXPECT_EQ("Cannot write " + old + ": File too large", m);
    EXPECT_EQ("old", readFileBytes(old));
}

// Files are read in blocks: a line longer than a block, a CR LF split between two blocks and a
// last line without its end come out as from the whole text.
TEST(ConverterFiles, BlocksGiveTheSameLines) {
    TempDir dir;
    RecordingHost host;
    const size_t block = 1 << 20;
    std::string crlfAtEdge(block - 1, 'a');
    crlfAtEdge += "\r\nb<BR>\rc";
    std::string crAtEdge(block - 1, 'x');
    crAtEdge += "\ry\n\nz";
    const std::string longLine = std::string(3 * block + 17, 'l') + "<BR>\nend";
    const RtfFont f = font("F", kDefaultCodePage);
    for (const std::string& text : {crlfAtEdge, crAtEdge, longLine}) {
        const std::string source = dir.write("source.txt", text);
        ASSERT_TRUE(htmlFile2TextFile(source, dir.file("out.txt"), host));
        EXPECT_BYTES_EQ(htmlPageToText(text), readFileBytes(dir.file("out.txt")));
        ASSERT_TRUE(htmlFile2rtfFile(source, dir.file("out.rtf"), f, kA4, host));
        EXPECT_BYTES_EQ(htmlPageToRtf(text, f, kA4), readFileBytes(dir.file("out.rtf")));
        ASSERT_TRUE(TextFile2RtfFile(dir.file("text.rtf"), source, f, kA4, host));
        EXPECT_BYTES_EQ(textToRtf(text, f, kA4), readFileBytes(dir.file("text.rtf")));
    }
    // CR LF is one line end: the line before it runs on into "b" (no <BR>), "c" follows a CR.
    EXPECT_BYTES_EQ(std::string(block - 1, 'a') + "b\nc\n", htmlPageToText(crlfAtEdge));
    EXPECT_TRUE(host.messages.empty());
}

// A word list as File > Save writes it: the run's text in RTF in the project's font, as HTML with
// its words escaped and as text, byte for byte.
TEST(ReportExports, WordList) {
    const int cp1251 = codePageIndexForShortName("CP1251");
    WordListFormat format;
    format.layout = kPacked;
    format.maxwordwidth = 5;
    format.charsetName = array[cp1251];
    // дом, <a&b> and {x}, by descending frequency.
    format.sortMode = 3;
    const WordListFiles files = DoWordList({"\xE4\xEE\xEC", "<a&b>", "{x}"}, {3, 1, 12}, {0, 1, 2}, format, quiet);
    EXPECT_BYTES_EQ("12 {x}, 3 \xE4\xEE\xEC, 1 <a&b>, \n", files.text);

    EXPECT_BYTES_EQ(prologue("{\\f11\\fmodern\\fcharset204 Liberation Mono;}") +
                        "12 \\{x\\}, 3 \\'E4\\'EE\\'EC, 1 <a&b>, \\par \n}\n",
                    textToRtf(files.text, font("Liberation Mono", cp1251), kA4));
    EXPECT_BYTES_EQ("<HTML><HEAD>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=WINDOWS-1251\">\n"
                    "</HEAD><BODY><PRE>\n"
                    "12 {x}, 3 \xE4\xEE\xEC, 1 &lt;a&amp;b&gt;, \n"
                    "</PRE></BODY></HTML>\n",
                    wordListHtml(files.text, array[cp1251]));
    EXPECT_BYTES_EQ("12 {x}, 3 \xE4\xEE\xEC, 1 <a&b>, \n\n", wordListTextCopy(files.text));
}

// The three statistics pages of a real run as they are saved: the profile and the report in the
// default face with character set 0, the letter tables in the project's font.
TEST(ReportExports, StatisticsPages) {
    project p;
    p.vocabcount = 4;
    p.wordcount = 5;
    p.capital = "A\xC9";
    p.smaller = "a\xE9";
    p.others = "<&";
    std::array<long, 256> distribution{};
    distribution['A'] = 1;
    distribution['a'] = 3;
    distribution[0xE9] = 1;
    distribution['<'] = 2;
    const StatisticsPages pages = DoStatistics({1, 2, 1, 1}, StatisticsMode::All, p, distribution);
    const RtfFont defaultFace{jex_default_facename, 0, kDefaultCodePage};

    EXPECT_BYTES_EQ(prologue("{\\f11\\fmodern\\fcharset0 Courier New;}") +
                        "     Word       Number    Cumulative    Cumulative    Percentage    Percentage\\par \n"
                        "Frequency     of Words    Vocabulary    Word Count    Vocabulary    Word Count\\par \n"
                        "        1            3             3             3      75.00000      60.00000\\par \n"
                        "        2            1             4             5     100.00000     100.00000\\par \n"
                        "\\par \n}\n",
                    textToRtf(pages.profileText + "\n", defaultFace, kA4));
    EXPECT_BYTES_EQ(prologue("{\\f11\\fmodern\\fcharset0 Courier New;}") +
                        "Analysis based on the whole vocabulary\\par \n"
                        "Total vocabulary = 4 types\\par \n"
                        "Project wordcount = 5 tokens\\par \n"
                        "Types/tokens = 0.80000000\\par \n"
                        "Types/sqrt(tokens) = 1.78885438\\par \n"
                        "Yule's k = 800.00000000\\par \n}\n",
                    textToRtf(pages.reportText + "\n", defaultFace, kA4));
    EXPECT_BYTES_EQ("<html><head></head><body><pre>\n"
                    "Analysis based on the whole vocabulary\nTotal vocabulary = 4 types\nProject wordcount = 5 tokens\n"
                    "Types/tokens = 0.80000000\nTypes/sqrt(tokens) = 1.78885438\nYule's k = 800.00000000\n"
                    "</pre></body></html>\n",
                    statisticsTextHtml(pages.reportText));

    const LetterTables tables{pages.letterRows, pages.nonLetterRows};
    const std::string text = letterFrequencyText(tables);
    EXPECT_BYTES_EQ("LETTERS\nA\t1\ta\t3\n\xC9\t0\t\xE9\t1\nNON-LETTERS\n<\t2\n&\t0\n", text);
    EXPECT_BYTES_EQ(prologue("{\\f11\\fmodern\\fcharset0 Liberation Mono;}") +
                        "LETTERS\\par \nA\t1\ta\t3\\par \n\\'C9\t0\t\\'E9\t1\\par \nNON-LETTERS\\par \n<\t2\\par \n&\t0\\par \n}\n",
                    textToRtf(text, font("Liberation Mono", kDefaultCodePage), kA4));
    const std::string page = letterFrequencyPage(tables, array[kDefaultCodePage], "Liberation Mono");
    EXPECT_NE(std::string::npos, page.find("<tr><td>\xC9</td><td>0</td><td>\xE9</td><td>1</td></tr>\n"));
    EXPECT_NE(std::string::npos, page.find("<tr><td>&lt;</td><td>2</td></tr>\n<tr><td>&amp;</td><td>0</td></tr>\n"));
}
