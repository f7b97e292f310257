// The option texts are settings in UTF-8: a page takes them in its project's code page,
// whatever page was current when they were read.
#include <gtest/gtest.h>

#include "core/alphabet/codepage.h"
#include "core/app/session.h"
#include "core/app/settings.h"
#include "core/concordance/engine.h"
#include "core/concordance/run.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "support/test_projects.h"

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
        o.sepWordlist = std::string(c.utf8) + " ";
        o.wordlistWidth = "40";
        const CommandOptions out = optionsInCodePage(o, codePageIndexForShortName(c.page));
        EXPECT_EQ(out.refSep, c.bytes) << c.page << " " << c.utf8;
        EXPECT_EQ(out.sepWordlist, std::string(c.bytes) + " ");
        EXPECT_EQ(out.wordlistWidth, "40");
        EXPECT_EQ(o.refSep, c.utf8);  // the setting itself stays UTF-8
    }
}

TEST(OptionTexts, TheIndexSeparatorIsWrittenInTheProjectsCodePage) {
    struct Case {
        const char* page;
        const char* separator;  // UTF-8, as the settings hold it
        const char* written;    // in the page
    };
    const Case cases[] = {
        {"CP1252", "\xE2\x82\xAC", "&#128;"},
        {"CP1251", "\xE2\x82\xAC", "&#136;"},
        {"CP1251", "\xD0\xB4", "&#228;"},
        {"CP1252", ";", ";"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Session s;
        project& p = s.currentProject;
        addLetters(p);
        p.eol = " ";  // what a commit makes of an empty marker
        p.encoding = arrayenc[codePageIndexForShortName(c.page)];
        p.maxdigits = 1;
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
        const std::string citations = std::string("1") + c.written + "2" + c.written;
        EXPECT_NE(r.page.find("x<BR></BR>\n" + citations), std::string::npos) << c.page << "\n" << r.page;
        EXPECT_EQ(s.options.refSep, c.separator);
    }
}
