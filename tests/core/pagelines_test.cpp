// Result pages cut into the lines the viewer shows: what each line holds, in bold or not, read
// from memory or from a file in blocks, and the plain text of any stretch of the page.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/base/codepage.h"
#include "core/reports/pagelines.h"
#include "support/marked_lines.h"
#include "support/temp_dir.h"

namespace {

const int cp1252 = kDefaultCodePage;

// Asks for the whole page in one request. Bold comes out in square brackets, so comparing these
// strings checks the bold stretches as well as the characters.
std::vector<std::string> markedLines(const PageLines& page) {
    std::vector<std::string> out;
    for (const PageLine& l : page.lines(0, page.lineCount())) out.push_back(marked(l));
    return out;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(PageLines, TheProgramsPagesAndTheHtmlTheyUse) {
    struct Case {
        const char* what;
        std::string page;
        int codePage;
        Lines lines;
    };
    // Nothing in the head may reach the lines: the title is hidden, and the line feeds between
    // tags are white space at a line's start, which is dropped.
    const std::string head =
        "<HTML>\n<HEAD>\n<TITLE>jex kwic results</TITLE>\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=WINDOWS-1252\">\n"
        "</HEAD>\n<BODY><P><FONT><TT>\n";
    // The foot adds no text either, but the <BR> before it has already opened a line, hence the
    // empty last line in the first case.
    const std::string foot = "\n</TT></FONT></P></BODY>\n</HTML>\n";
    const int cp1251 = codePageIndexForShortName("CP1251");
    // Some results are easy to misread. Bold is counted by depth, so in <b><B>d</b>e</B> the e is
    // still bold. A reference up to 255 is a byte of the code page, so &#228; is д in CP1251,
    // while &#x416; is taken as Unicode. A reference without its semicolon, or with an unknown
    // name, stays as typed. In the UTF-8 page the lone lead byte \xD0 becomes the replacement
    // character.
    const Case cases[] = {
        {"a KWIC page: heading, citations, the blank line between keys, the empty last line",
         head + "3&nbsp;<B>the</B><BR></BR>\n1&nbsp;&nbsp;&nbsp;<B>the</B>&nbsp;cat<BR></BR>\n<BR></BR>\nx<BR></BR>\n" +
             foot,
         cp1252,
         {"3 [the]", "1   [the] cat", "", "x", ""}},
        {"white space is one blank, never at a line's start", "a  \n b <BR>  c\n", cp1252, {"a b ", "c "}},
        {"a paragraph breaks a line that holds something", "c<P>d</P>e<P></P><P>f", cp1252, {"c", "de", "f"}},
        {"entities, references, and '&' that starts none",
         "a&amp;b&lt;&#65;&#x42;&foo;&#9;z&#160;y &zz &#12 q&;", cp1252, {"a&b<AB&foo; z y &zz &#12 q&;"}},
        {"'<' that opens no tag", "a < b x<3 <", cp1252, {"a < b x<3 <"}},
        {"bold across a break, nested, empty", "<B>a<BR>b</B>c <b><B>d</b>e</B>f<B></B>g<STRONG>h</STRONG>", cp1252,
         {"[a]", "[b]c [de]fg[h]"}},
        {"tags unknown to the viewer show their content; quoted '>' stays in the tag",
         "<FONT SIZE=\"3\">a</FONT><A HREF=\"x>y\">b</A><!-- c -->d<TT>e</TT>", cp1252, {"abde"}},
        {"the title is not shown", "<HEAD><TITLE>T<BR>t</TITLE></HEAD><BODY>x", cp1252, {"x"}},
        {"bytes and references above 127 are the code page's characters",
         "\xE4\xE0 &#228;&#224;<BR>&#x416;&#8364;", cp1251, {"да да", "Ж€"}},
        {"CP1252 quotation marks and the euro", "&#147;cat&#148;&nbsp;5&#128;\x80", cp1252, {"“cat” 5€€"}},
        {"a UTF-8 page: references are Unicode", "д&#228;&#1078;\xD0", kUtf8Page, {"дäж\xEF\xBF\xBD"}},
        {"an empty page has one empty line", "", cp1252, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = PageLines::fromBytes(c.page, c.codePage);
        ASSERT_TRUE(page);
        EXPECT_EQ(c.lines, markedLines(*page));
        size_t widest = 0;
        // Width is counted in characters, not bytes: “cat” 5€€ is 9 columns wide, though it takes
        // 17 bytes in UTF-8.
        for (const PageLine& l : page->lines(0, page->lineCount())) widest = std::max(widest, l.text.size());
        EXPECT_EQ(widest, page->maxColumns());
        // The size is that of the source with its tags, not of the text shown.
        EXPECT_EQ(c.page.size(), page->byteSize());
    }
}

// A page file is read in blocks of a megabyte: lines, tags and entities that straddle a
// block's end come out as they do from memory.
TEST(PageLines, AFileReadInBlocksGivesWhatMemoryGives) {
    std::string page = "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P><FONT><TT>\n";
    // 2,200,000 bytes is more than two blocks, so the file needs at least three reads. The run of
    // a's changes length with i, which keeps the markup from falling at regular distances.
    for (int i = 0; page.size() < 2200000; ++i) {
        page += std::to_string(i) + "&nbsp;" + std::string(static_cast<size_t>(i % 37), 'a') + "<B>k&#233;y</B>";
        if (i % 5 == 0) page += "&#228;&amp;\xE9";
        // Every eleventh entry leaves bold open over a break, so the bold state has to be carried
        // from one line to the next.
        page += i % 11 == 0 ? "<B>open<BR></BR>\nstill</B><BR></BR>\n" : "<BR></BR>\n";
    }
    page += "\n</TT></FONT></P></BODY></HTML>\n";
    TempDir dir;
    const std::string path = dir.write("page.htm", page);
    uint64_t lastDone = 0, lastTotal = 0;
    int calls = 0;
    // Progress may repeat a value but not go back, and the last call has to report the full size
    // as both done and total.
    auto file = PageLines::fromFile(path, cp1252, [&](uint64_t done, uint64_t total) {
        EXPECT_GE(done, lastDone);
        lastDone = done;
        lastTotal = total;
        ++calls;
    });
    auto memory = PageLines::fromBytes(page, cp1252);
    ASSERT_TRUE(file && memory);
    EXPECT_GE(calls, 3);
    EXPECT_EQ(page.size(), lastDone);
    EXPECT_EQ(page.size(), lastTotal);
    ASSERT_EQ(memory->lineCount(), file->lineCount());
    EXPECT_EQ(memory->maxColumns(), file->maxColumns());
    EXPECT_EQ(markedLines(*memory), markedLines(*file));
    EXPECT_EQ(memory->text(), file->text());
    // A few lines from the middle, as a screen asks for them.
    const size_t mid = file->lineCount() / 2;
    // A request that starts in the middle must give the same lines as a full read; screen[39] is
    // line mid + 39.
    const std::vector<PageLine> screen = file->lines(mid, 40);
    ASSERT_EQ(40u, screen.size());
    EXPECT_EQ(marked(memory->line(mid + 39)), marked(screen[39]));
    // Starting just past the last line gives an empty list, not an error.
    EXPECT_TRUE(file->lines(file->lineCount(), 5).empty());

    // A missing file and a directory both give a null page, so a caller has to test the pointer.
    EXPECT_EQ(nullptr, PageLines::fromFile(dir.file("missing.htm"), cp1252));
    EXPECT_EQ(nullptr, PageLines::fromFile(dir.path(), cp1252));
}

// The arguments are first line, first column, last line, last column, with the last column left
// out: columns 2 to 5 of "abcdef" give "cde". Columns count characters, so column 1 of "ägh" lies
// after the two-byte ä. Each line passed adds one line feed.
TEST(PageLines, TextOfAStretch) {
    auto page = PageLines::fromBytes("ab<B>cd</B>ef<BR>&#228;gh<BR><BR>ij", cp1252);
    ASSERT_EQ(4u, page->lineCount());
    EXPECT_EQ("abcdef\nägh\n\nij", page->text());
    EXPECT_EQ("cde", page->text(0, 2, 0, 5));
    EXPECT_EQ("ef\nä", page->text(0, 4, 1, 1));
    EXPECT_EQ("gh\n\ni", page->text(1, 1, 3, 1));
    EXPECT_EQ("f\nägh\n", page->text(0, 5, 2, 99));  // past a line's end: its end
    // An empty stretch, one whose end lies before its start and one that begins past the last line
    // all give an empty string, while an end past the last line is cut to the page's end.
    EXPECT_EQ("", page->text(1, 2, 1, 2));
    EXPECT_EQ("", page->text(2, 0, 1, 0));
    EXPECT_EQ("ij", page->text(3, 0, 99, 99));
    EXPECT_EQ("", page->text(9, 0, 9, 9));
}

// A plain text (the word list) is nothing but its bytes: '<' and '&' are characters, each byte
// is its code page's character, a line ends at each LF and nowhere else, and the text joined
// again is the text. From a file read in blocks it is what it is from memory.
TEST(PageLines, PlainTextIsItsBytesInLines) {
    struct Case {
        const char* what;
        std::string text;
        int codePage;
        Lines lines;
    };
    const int cp1251 = codePageIndexForShortName("CP1251");
    const int cp1253 = codePageIndexForShortName("CP1253");
    const Case cases[] = {
        {"a word list in columns", " 2 a      1 bird   \n12 <b>    3 &amp; \n", cp1252, {" 2 a      1 bird   ", "12 <b>    3 &amp; ", ""}},
        {"tags, blanks and breaks are text", "<BR>x  <B>y</B>&nbsp;<P>", cp1252, {"<BR>x  <B>y</B>&nbsp;<P>"}},
        {"Russian", "\xE4\xE0, \xC6\xE5\xED\xE0, \n", cp1251, {"да, Жена, ", ""}},
        {"Greek", "\xE1\xE2\xE3\n\xC1\n", cp1253, {"αβγ", "Α", ""}},
        {"empty lines stay; control bytes show as blanks", "a\n\n\tb\r\n", cp1252, {"a", "", " b ", ""}},
        {"an empty text has one empty line", "", cp1252, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto text = PageLines::fromBytes(c.text, c.codePage, PageLines::Kind::Text);
        EXPECT_EQ(c.lines, markedLines(*text));
        size_t widest = 0;
        // The width is worked out from the expected lines, so it does not depend on what the page
        // returned.
        for (const std::string& l : c.lines) widest = std::max(widest, utf8ToU32(l).size());
        EXPECT_EQ(widest, text->maxColumns());
        // Tabs and carriage returns are shown as blanks, so a text that holds them cannot be had
        // back unchanged and is left out of this comparison.
        if (c.text.find_first_of("\t\r") == std::string::npos) {
            EXPECT_EQ(toUtf8(c.codePage, c.text), text->text());
        }
    }

    std::string list;
    // Only entries whose i divides by 3 end a line; the others end in a blank. The list grows past
    // two blocks, with <, & and a byte above 127 in each entry.
    for (int i = 0; list.size() < 2500000; ++i)
        list += std::to_string(i % 97) + " w\xE9<&" + std::string(static_cast<size_t>(i % 41), 'x') + (i % 3 ? " " : "\n");
    TempDir dir;
    const std::string path = dir.write("list.txt", list);
    auto file = PageLines::fromFile(path, cp1252, nullptr, PageLines::Kind::Text);
    auto memory = PageLines::fromBytes(list, cp1252, PageLines::Kind::Text);
    ASSERT_TRUE(file && memory);
    // What follows the last line feed counts as a line even when empty, so there is one line more
    // than there are line feeds.
    EXPECT_EQ(static_cast<size_t>(std::count(list.begin(), list.end(), '\n')) + 1, file->lineCount());
    EXPECT_EQ(memory->maxColumns(), file->maxColumns());
    EXPECT_EQ(markedLines(*memory), markedLines(*file));
    // The list holds no tabs or carriage returns, so the joined lines must equal the whole
    // converted text.
    EXPECT_EQ(toUtf8(cp1252, list), file->text());
}
