// File > Save without the windows: the export chosen by page and extension, and the files the
// export writes itself.
#include <gtest/gtest.h>

#include "core/base/codepage.h"
#include "core/reports/saving.h"
#include "support/temp_dir.h"

TEST(SaveDispatch, PageAndExtension) {
    struct Case {
        int page;
        const char* extension;
        SaveAction action;
    };
    const SaveAction H = SaveAction::Html, R = SaveAction::Rtf, T = SaveAction::Text,
                     X = SaveAction::ExtensionNotAllowed, N = SaveAction::Nothing;
    const Case cases[] = {
        // The Concordance page takes its three extensions exactly as written.
        {kConcordancePage, "htm", H}, {kConcordancePage, "rtf", R}, {kConcordancePage, "txt", T},
        {kConcordancePage, "HTM", X}, {kConcordancePage, "Rtf", X}, {kConcordancePage, "html", X},
        {kConcordancePage, "", X},
        // The Word List and Statistics pages take them in any case; ".html" is refused on every page.
        {kWordListPage, "HTM", H}, {kWordListPage, "rTf", R}, {kWordListPage, "TXT", T},
        {kWordListPage, "html", X}, {kWordListPage, "doc", X}, {kWordListPage, "", X},
        {kStatisticsPage, "Htm", H}, {kStatisticsPage, "RTF", R}, {kStatisticsPage, "txt", T},
        {kStatisticsPage, "html", X}, {kStatisticsPage, "csv", X},
        // No page selected.
        {-1, "htm", N}, {3, "rtf", N},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(c.action), static_cast<int>(saveActionFor(c.page, c.extension)))
            << c.page << " " << c.extension;

    EXPECT_EQ("rtf", filterExtension(0));
    EXPECT_EQ("htm", filterExtension(1));
    EXPECT_EQ("txt", filterExtension(2));
    EXPECT_EQ("", filterExtension(3));
}

TEST(SaveWriters, ConcordanceAndWordListCopies) {
    // The concordance page loses its empty lines; every line ends with a line feed.
    const int cp1252 = codePageIndexForShortName("CP1252");
    EXPECT_BYTES_EQ("a\nb\n", concordanceHtmlCopy("a\n\nb\n", cp1252));
    EXPECT_BYTES_EQ("a\nb\nc\n", concordanceHtmlCopy("a\r\n\r\nb\rc", cp1252));

    // The page writes a byte of its code page as &#N;, which a browser reads as Unicode: the
    // copy names the character instead. ASCII references, bytes the page leaves undefined and
    // anything that is not a whole reference stay as they are.
    struct Case {
        const char* page;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"CP1251", "&#184;&#230;<BR></BR>\n", "&#1105;&#1078;<BR>\n"},  // ёж
        // One break a pair, as a browser should show it; a lone or split half stays.
        {"CP1252", "<BR></BR>a<BR></BR><BR></BR>b</BR><BR>c<BR></BR\n", "<BR>a<BR><BR>b</BR><BR>c<BR></BR\n"},
        {"CP1251", "&#x80;&#X80;&#128;\n", "&#1026;&#1026;&#1026;\n"},        // Ђ
        {"CP1251", "&#152;&#65;&#38;&nbsp;\n", "&#152;&#65;&#38;&nbsp;\n"},   // 152 undefined
        {"CP1252", "&#233;&#128;&#159;\n", "&#233;&#8364;&#376;\n"},          // é € Ÿ
        {"ISO8859_7", "&#225;&#193;\n", "&#945;&#913;\n"},                    // α Α
        {"CP1251", "&#184 &#;&#x;&#1840;&#184\n", "&#184 &#;&#x;&#1840;&#184\n"},
        // A TAB (any control character) is one blank, as the viewer shows it.
        {"CP1252", "1&nbsp;a&#9;&#x09;b&nbsp;<B>k</B>&#31;&#127;&#32;&#0;\n", "1&nbsp;a&nbsp;&nbsp;b&nbsp;<B>k</B>&nbsp;&nbsp;&#32;&#0;\n"},
    };
    for (const Case& c : cases)
        EXPECT_BYTES_EQ(c.to, concordanceHtmlCopy(c.from, codePageIndexForShortName(c.page))) << c.page << " " << c.from;

    // The word-list text is copied whole (an empty line is not its end) and ends with an empty
    // line.
    EXPECT_BYTES_EQ("x\ny\n\nz\n\n", wordListTextCopy("x\ny\n\nz\n"));
    EXPECT_BYTES_EQ("x y\n\n", wordListTextCopy("x y\n"));
    EXPECT_BYTES_EQ("\n", wordListTextCopy(""));

    // As HTML every line stays inside the PRE element, words escaped, the charset declared.
    EXPECT_BYTES_EQ("<HTML><HEAD>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=WINDOWS-1251\">\n"
                    "</HEAD><BODY><PRE>\n"
                    "x\ny\n\n3 &lt;b&gt; &amp; \xE4\n"
                    "</PRE></BODY></HTML>\n",
                    wordListHtml("x\ny\n\n3 <b> & \xE4\n", "WINDOWS-1251"));
}

TEST(SaveWriters, StatisticsPages) {
    EXPECT_BYTES_EQ("<html><head></head><body><pre>\nTotal vocabulary = 4 types\nYule's k = 1 &lt; 2\n</pre></body></html>\n",
                    statisticsTextHtml("Total vocabulary = 4 types\nYule's k = 1 < 2"));

    LetterTables tables;
    tables.letters = {{"A", "3", "a", "10"}, {"\xC4", "0", "\xE4", "7"}};
    tables.nonLetters = {{"<", "2"}, {"&", "1"}};
    EXPECT_BYTES_EQ("<HTML><HEAD>\n<TITLE>jex letter frequencies</TITLE>\n"
                    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=WINDOWS-1251\">\n"
                    "</HEAD><BODY><FONT FACE=\"Liberation Mono\">\n"
                    "<table border cellspacing=0 cellpadding=5>\n"
                    "<tr><th colspan=4 align=centre>LETTERS</th></tr>\n"
                    "<tr><th>Capital</th><th>Frequency</th><th>Small</th><th>Frequency</th></tr>\n"
                    "<tr><td>A</td><td>3</td><td>a</td><td>10</td></tr>\n"
                    "<tr><td>\xC4</td><td>0</td><td>\xE4</td><td>7</td></tr>\n"
                    "</table>\n<BR/>\n<table border cellspacing=0 cellpadding=5>\n"
                    "<tr><th colspan=2 align=centre>NON-LETTERS</th></tr>\n"
                    "<tr><th>Symbol</th><th>Frequency</th></tr>\n"
                    "<tr><td>&lt;</td><td>2</td></tr>\n"
                    "<tr><td>&amp;</td><td>1</td></tr>\n"
                    "</table>\n</FONT></body></html>\n",
                    letterFrequencyPage(tables, "WINDOWS-1251", "Liberation Mono"));
    EXPECT_BYTES_EQ("LETTERS\nA\t3\ta\t10\n\xC4\t0\t\xE4\t7\nNON-LETTERS\n<\t2\n&\t1\n", letterFrequencyText(tables));

    // Before any statistics run the grids hold empty rows: one row of empty cells each.
    LetterTables empty;
    empty.letters.resize(1);
    empty.nonLetters.resize(1);
    const std::string page = letterFrequencyPage(empty, "WINDOWS-1252", "Courier New");
    EXPECT_NE(std::string::npos, page.find("<tr><td></td><td></td><td></td><td></td></tr>\n"));
    EXPECT_NE(std::string::npos, page.find("<tr><td></td><td></td></tr>\n"));
    EXPECT_BYTES_EQ("LETTERS\n\t\t\t\nNON-LETTERS\n\t\n", letterFrequencyText(empty));
}
