// Result pages laid out for paper: the lines the viewer shows cut into printed lines of a fixed
// width, so many to a sheet, each sheet found in one pass and decoded on its own.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/base/codepage.h"
#include "core/reports/converters.h"
#include "core/reports/pagelines.h"
#include "core/reports/printpages.h"
#include "support/marked_lines.h"
#include "support/temp_dir.h"

namespace {

const int cp1252 = kDefaultCodePage;

// What the printout must hold: every line the viewer shows, cut every `columns` columns (bold
// kept on both sides of a cut) as long as a character that is not a blank is left, empty lines
// at the end left out.
std::vector<std::string> expectedPrintedLines(const PageLines& viewer, size_t columns) {
    std::vector<std::string> out;
    for (const PageLine& line : viewer.lines(0, viewer.lineCount())) {
        const size_t ink = line.text.find_last_not_of(U' ') + 1;  // 0 for a line of blanks
        size_t from = 0;
        do {
            PageLine piece;
            const size_t to = std::min(line.text.size(), from + columns);
            piece.text = line.text.substr(from, to - from);
            for (const auto& b : line.bold) {
                const size_t a = std::max(b.first, from), e = std::min(b.second, to);
                if (a < e) piece.bold.emplace_back(a - from, e - from);
            }
            out.push_back(marked(piece));
            from = to;
        } while (from < ink);
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

std::vector<std::string> printedLines(const PrintedPages& pages) {
    std::vector<std::string> out;
    for (size_t k = 0; k < pages.pageCount(); ++k) {
        const std::vector<PageLine> sheet = pages.page(k);
        EXPECT_LE(sheet.size(), pages.geometry().linesPerPage) << "sheet " << k;
        if (k + 1 < pages.pageCount()) {
            EXPECT_EQ(pages.geometry().linesPerPage, sheet.size()) << "sheet " << k;
        }
        for (const PageLine& l : sheet) {
            EXPECT_LE(l.text.size(), pages.geometry().columns);
            out.push_back(marked(l));
        }
    }
    return out;
}

const std::string kHead =
    "<HTML>\n<HEAD>\n<TITLE>jex kwic results</TITLE>\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=WINDOWS-1252\">\n"
    "</HEAD>\n<BODY><P><FONT><TT>\n";
const std::string kFoot = "\n</TT></FONT></P></BODY>\n</HTML>\n";

// A KWIC page of `n` citations of varied length, some keys bold, a heading, an empty line.
std::string kwicPage(size_t n) {
    std::string page = kHead + "12&nbsp;<B>the</B><BR></BR>\n<BR></BR>\n";
    for (size_t i = 0; i < n; ++i) {
        page += std::to_string(i) + "&nbsp;";
        for (size_t w = 0; w < i % 23; ++w) page += "w&#233;rd&nbsp;";
        page += "<B>the</B>&nbsp;cat&nbsp;sat" + std::string(i % 7 == 0 ? "<B>&nbsp;long&nbsp;bold&nbsp;run</B>" : "") +
                "<BR></BR>\n";
    }
    return page + kFoot;
}

}  // namespace

TEST(PrintedPages, EverySheetHoldsTheViewersLinesCutToWidth) {
    const std::string wordList =
        "<HTML><HEAD>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=WINDOWS-1252\">\n"
        "</HEAD><BODY><PRE>\n  3 a&amp;b      \n 12 caf\xE9\t\tx\n\n  1 zzzzzzzzzzzzzzzzzzzzzzzzzzzzz\n</PRE></BODY></HTML>\n";
    struct Case {
        const char* what;
        std::string page;
    };
    const Case cases[] = {
        {"a KWIC page", kwicPage(300)},
        {"a word list (preformatted)", wordList},
        {"bold running over line ends", "<B>a b c<BR>d e f g h i j k l m n o p</B> q<BR><BR><BR>"},
        {"nothing but empty lines", "<BR><BR>\n<BR>"},
        {"blanks past the width", "<PRE>\nabcdefg   \n       \n            \n   x       y        \n\n</PRE>"},
    };
    const PrintGeometry geometries[] = {{7, 5}, {1, 1}, {40, 3}, {94, 72}, {3, 1000}};
    for (const Case& c : cases) {
        const std::shared_ptr<PageLines> viewer = PageLines::fromBytes(c.page, cp1252);
        for (const PrintGeometry& g : geometries) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(g.columns) + "x" + std::to_string(g.linesPerPage));
            const std::shared_ptr<PrintedPages> pages = PrintedPages::fromBytes(c.page, cp1252, g);
            const std::vector<std::string> expected = expectedPrintedLines(*viewer, g.columns);
            EXPECT_EQ(expected.size(), pages->lineCount());
            EXPECT_EQ(std::max<size_t>(1, (expected.size() + g.linesPerPage - 1) / g.linesPerPage), pages->pageCount());
            const std::vector<std::string> printed = printedLines(*pages);
            if (expected.empty()) {
                EXPECT_EQ(std::vector<std::string>{""}, printed);  // one empty sheet
            } else {
                EXPECT_EQ(expected, printed);
            }
            EXPECT_TRUE(pages->page(pages->pageCount()).empty());
        }
    }
}

// A word list whose lines fill the sheet's width and are padded with blanks past it prints a
// printed line per line, and a longer word still wraps.
TEST(PrintedPages, BlanksAtALinesEndBeginNoPrintedLine) {
    std::string page = "<PRE>\n";
    for (int i = 0; i < 200; ++i) page += std::string(94, static_cast<char>('a' + i % 26)) + "  \n";
    page += std::string(100, 'z') + "  \n</PRE>";
    const std::shared_ptr<PrintedPages> pages = PrintedPages::fromBytes(page, cp1252, {94, 72});
    EXPECT_EQ(202u, pages->lineCount());
    EXPECT_EQ(3u, pages->pageCount());
    const std::vector<PageLine> last = pages->page(2);
    ASSERT_EQ(58u, last.size());
    EXPECT_EQ(std::u32string(94, U'z'), last[56].text);
    EXPECT_EQ(U"zzzzzz  ", last[57].text);
}

// Preformatted text keeps its blanks; a tab is one blank, as everywhere the page is shown.
TEST(PrintedPages, PreformattedLines) {
    const std::string page = "x<PRE>\n  a\tb  \r\n\n c</PRE>y<pre>z\n</pre>";
    const std::shared_ptr<PrintedPages> pages = PrintedPages::fromBytes(page, cp1252, {80, 10});
    std::vector<std::string> lines;
    for (const PageLine& l : pages->page(0)) lines.push_back(marked(l));
    EXPECT_EQ((std::vector<std::string>{"x", "  a b  ", "", " cy", "z"}), lines);
}

// A page file larger than a read block, read from the file: the same sheets as from memory,
// in Cyrillic as the code page says; the pass reports its progress and stops when told.
TEST(PrintedPages, PageFileReadInBlocks) {
    TempDir dir;
    const int cp1251 = codePageIndexForShortName("CP1251");
    std::string page = kHead;
    for (int i = 0; i < 40000; ++i)
        page += std::to_string(i) + "&nbsp;\xE4\xEE\xEC&nbsp;<B>\xEA\xEE\xF2</B>&nbsp;and&nbsp;some&nbsp;more&nbsp;words<BR></BR>\n";
    page += kFoot;
    ASSERT_GT(page.size(), 2u << 20);
    const std::string path = dir.write("page.htm", page);
    const PrintGeometry g{30, 57};
    uint64_t lastDone = 0;
    int calls = 0;
    const std::shared_ptr<PrintedPages> pages =
        PrintedPages::fromFile(path, cp1251, g, [&](uint64_t done, uint64_t total) {
            EXPECT_GT(done, lastDone);
            EXPECT_EQ(page.size(), total);
            lastDone = done;
            ++calls;
            return false;
        });
    ASSERT_TRUE(pages);
    EXPECT_EQ(page.size(), lastDone);
    EXPECT_GE(calls, 3);
    const std::shared_ptr<PrintedPages> inMemory = PrintedPages::fromBytes(page, cp1251, g);
    ASSERT_EQ(inMemory->pageCount(), pages->pageCount());
    const std::vector<std::string> expected = expectedPrintedLines(*PageLines::fromBytes(page, cp1251), g.columns);
    EXPECT_EQ(expected.size(), pages->lineCount());
    for (size_t k : {size_t(0), size_t(1), pages->pageCount() / 2, pages->pageCount() - 1}) {
        std::vector<std::string> a, b;
        for (const PageLine& l : pages->page(k)) a.push_back(marked(l));
        for (const PageLine& l : inMemory->page(k)) b.push_back(marked(l));
        EXPECT_EQ(b, a) << "sheet " << k;
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(expected[k * g.linesPerPage], a[0]) << "sheet " << k;
    }
    // Citation 1995 is 32 columns: two printed lines, in Cyrillic, its key bold.
    const auto at = std::find(expected.begin(), expected.end(),
                              "1995 \xD0\xB4\xD0\xBE\xD0\xBC [\xD0\xBA\xD0\xBE\xD1\x82] and some more wor");
    ASSERT_NE(expected.end(), at);
    EXPECT_EQ("ds", *(at + 1));

    // Stop said after the second block ends the pass there.
    int stops = 0;
    EXPECT_FALSE(PrintedPages::fromFile(path, cp1251, g, [&](uint64_t, uint64_t) { return ++stops == 2; }));
    EXPECT_EQ(2, stops);
    EXPECT_FALSE(PrintedPages::fromFile(dir.file("missing.htm"), cp1251, g));

    // Laid out again for other paper.
    const std::shared_ptr<PrintedPages> wide = pages->relaidOut({200, 57});
    ASSERT_TRUE(wide);
    EXPECT_EQ(40000u, wide->lineCount());
}

// The sheet's columns and lines at 8 points, 0.6 em by 1.2 em a character: A4 inside 25 mm
// margins is 453.5 by 700.2 points.
TEST(PrintedPages, GeometryOfThePageSetup) {
    PageSettings a4;
    a4.paperWidth = 210;
    a4.paperHeight = 297;
    EXPECT_EQ((PrintGeometry{94, 72}), printGeometry(a4, 8));
    PageSettings landscape = a4;
    landscape.orientation = 2;
    EXPECT_EQ((PrintGeometry{145, 47}), printGeometry(landscape, 8));
    PageSettings narrow = a4;
    narrow.left = 100;
    narrow.right = 120;  // no room left: still one column
    EXPECT_EQ(1u, printGeometry(narrow, 8).columns);
    PageSettings unknown;  // no paper known: A4
    EXPECT_EQ(printGeometry(a4, 10), printGeometry(unknown, 10));
}
