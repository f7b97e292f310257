// The option texts are settings in UTF-8: a page takes them in its project's code page,
// whatever page was current when they were read.
#include <gtest/gtest.h>

#include "core/base/codepage.h"
#include "core/base/settings.h"
#include "core/concordance/engine.h"
#include "core/concordance/run.h"
#include "core/reports/wordlist.h"
#include "core/session/session.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "support/test_projects.h"
#include "core/base/yieldclock.h"

// Follows separator options from UTF-8 settings to bytes of a project's code page, first through
// optionsInCodePage alone, then through a whole index run and a whole word list run. Each case in
// the run tests builds its own Session, sets the project's encoding, puts the separator in the
// session's options and searches the output for the expected bytes. Both run tests then read the
// option again, because a run must leave the setting in UTF-8 for a later project with another
// page.
TEST(OptionTexts, ConvertedIntoThePageOfTheProject) {
    struct Case {
        const char* page;
        const char* utf8;
        const char* bytes;
    };
    const Case cases[] = {
        {"CP1252", "\xE2\x82\xAC", "\x80"},  // €
        {"CP1251", "\xE2\x82\xAC", "\x88"},
        {"CP1251", "\xD0\xB4", "\xE4"},      // д
        {"CP1252", "\xD0\xB4", "?"},         // not in the page
        {"CP1252", " ; ", " ; "},
    };
    for (const Case& c : cases) {
        CommandOptions o;
        o.refSep = c.utf8;
        // The blank after the character shows that conversion carries on past a multi-byte
        // sequence and keeps trailing blanks: the euro sign and a blank become "\x80 " in CP1252.
        o.sepWordlist = std::string(c.utf8) + " ";
        o.wordlistWidth = "40";
        const CommandOptions out = optionsInCodePage(o, codePageIndexForShortName(c.page));
        EXPECT_EQ(out.refSep, c.bytes) << c.page << " " << c.utf8;
        EXPECT_EQ(out.sepWordlist, std::string(c.bytes) + " ");
        EXPECT_EQ(out.wordlistWidth, "40");
        EXPECT_EQ(o.refSep, c.utf8);  // the setting itself stays UTF-8
    }
}

namespace {
// A separator option and the bytes a page writes for it.
struct SeparatorCase {
    const char* page;
    const char* separator;  // UTF-8, as the settings hold it
    const char* written;    // in the page
};
}  // namespace

TEST(OptionTexts, TheIndexSeparatorIsWrittenInTheProjectsCodePage) {
    // The index writes a byte above 127 as a reference to the byte's value in the page, not to the
    // Unicode number: the euro sign is byte 0x80 in CP1252, so &#128;, but 0x88 in CP1251, so
    // &#136;. ASCII stays as it is.
    const SeparatorCase cases[] = {
        {"CP1252", "\xE2\x82\xAC", "&#128;"},
        {"CP1251", "\xE2\x82\xAC", "&#136;"},
        {"CP1251", "\xD0\xB4", "&#228;"},
        {"CP1252", ";", ";"},
    };
    for (const SeparatorCase& c : cases) {
        TempDir dir;
        Session s;
        project& p = s.currentProject;
        addLetters(p);
        p.eol = " ";  // what a commit makes of an empty marker
        p.encoding = arrayenc[codePageIndexForShortName(c.page)];
        p.maxdigits = 1;
        // The key stands once on each of two lines, so the line references are 1 and 2.
        p.filelist = {dir.write("a.txt", "x\nx\n")};
        p.filecount = 1;
        RecordingHost host;
        ASSERT_TRUE(Create_code_tablesKPM(s.scanner, p, host));
        s.options.refSep = c.separator;
        ConcordanceEngine engine;
        RunSettings rs;
        rs.contextPath = dir.file("context.txt");
        rs.referenceFormat = "L";
        rs.modifier = "word";
        rs.indexLayout = true;
        rs.typedKey = "x";
        const RunResult r = DoOnKwic(engine, s, rs, host);
        // The separator follows the last citation too: the first case expects "1&#128;2&#128;".
        const std::string citations = std::string("1") + c.written + "2" + c.written;
        EXPECT_NE(r.page.find("x<BR></BR>\n" + citations), std::string::npos) << c.page << "\n" << r.page;
        EXPECT_EQ(s.options.refSep, c.separator);
    }
}

TEST(OptionTexts, TheWordListSeparatorIsWrittenInTheProjectsCodePage) {
    const SeparatorCase cases[] = {
        {"CP1251", " \xE2\x80\x94 ", " \x97 "},  // em dash
        {"CP1251", "\xE2\x82\xAC", "\x88"},      // euro sign
        {"CP1252", "\xE2\x82\xAC", "\x80"},
        {"CP1252", "\xD0\xB4", "?"},             // not in the page
        {"CP1252", ", ", ", "},
    };
    for (const SeparatorCase& c : cases) {
        SCOPED_TRACE(c.page + std::string(" ") + c.separator);
        Session s;
        project& p = s.currentProject;
        addLetters(p);
        p.encoding = arrayenc[codePageIndexForShortName(c.page)];
        // The vocabulary is filled in by hand, so this test needs no text file or code tables.
        p.vocabWords = {"ab", "cd"};
        p.vocabFreq = {1, 2};
        p.vocabIndex = {0, 1};
        p.maxwordwidth = 2;
        s.options.sepWordlist = c.separator;
        s.options.wordlistWidth = "1";  // every entry ends its line
        RecordingHost host;
        WordListRequest rq;
        rq.layout = kPacked;
        YieldClock clock(host);
        const WordListResult r = DoOnWordList(s, rq, clock, {});
        const std::string sep = c.written;
        // Here the page's byte is written raw, not as a reference as in the index: the second case
        // gives "1 ab\x88\n2 cd\x88\n", with a separator even before each line end.
        EXPECT_EQ("1 ab" + sep + "\n2 cd" + sep + "\n", r.files.text);
        EXPECT_NE(r.files.page.find("1 ab" + sep + "\n2 cd" + sep + "\n"), std::string::npos);
        EXPECT_EQ(s.options.sepWordlist, c.separator);
    }
}
