// A commit that must be abandoned half-way puts the session back, and dialog texts that a code
// page cannot hold are named before they turn into "?".
#include <gtest/gtest.h>

#include "core/base/codepage.h"
#include "core/project/commit.h"
#include "core/session/session.h"
#include "support/recording_host.h"
#include "support/test_projects.h"

TEST(CommitRollback, PutsBackTheProjectTheScannerAndTheByteCounts) {
    Session s;
    RecordingHost host;
    project& before = s.currentProject;
    before.title = "Before";
    before.capital = "AB";
    before.smaller = "ab";
    before.codings = "11";
    before.eol = "/";
    before.vocabWords = {"ab", "ba"};
    ASSERT_TRUE(Create_code_tablesKPM(s.scanner, before, host));
    s.distribution['a'] = 4;
    s.letterFlag['a'] = true;
    const std::string program = s.scanner.kpmprog;
    const std::vector<std::string> symbols = s.scanner.publicSmall;

    ProjectDialogValues v;
    v.title = "After";
    v.files = {"/x.txt"};
    v.eol = "/";
    project other;
    addLetters(other);
    v.capital = other.capital;
    v.smaller = other.smaller;
    v.codings = other.codings;
    CommitRollback rollback;
    ASSERT_TRUE(BeginCommit(s, v, SaveStamp{}, host, &rollback));
    EXPECT_TRUE(rollback.taken);
    EXPECT_EQ(s.currentProject.title, "After");
    EXPECT_NE(s.scanner.publicSmall, symbols);
    s.distribution.fill(9);  // a pass was under way

    RollBackCommit(s, rollback);
    EXPECT_EQ(s.currentProject.title, "Before");
    EXPECT_EQ(s.currentProject.vocabWords, (std::vector<std::string>{"ab", "ba"}));
    EXPECT_EQ(s.scanner.kpmprog, program);
    EXPECT_EQ(s.scanner.publicSmall, symbols);
    EXPECT_EQ(s.distribution['a'], 4);
    EXPECT_EQ(s.distribution['b'], 0);
    EXPECT_TRUE(s.letterFlag['a']);
    // The machine runs the previous program again.
    std::string word, key;
    long code = 0;
    s.scanner.feedString("ba xy");  // x is a letter of the abandoned project only
    s.scanner.jexGetWord(word, code, key, false);
    EXPECT_EQ(word, "ba");

    // A second roll back, or one for a commit that never replaced anything, changes nothing.
    RollBackCommit(s, rollback);
    EXPECT_EQ(s.currentProject.title, "Before");
    CommitRollback untouched;
    RollBackCommit(s, untouched);
    EXPECT_EQ(s.currentProject.title, "Before");
    EXPECT_EQ(s.scanner.kpmprog, program);
}

TEST(CodePageRefusal, NamesTheFirstCharacterThePageCannotHold) {
    const int cp1252 = kDefaultCodePage;
    const int cp1251 = codePageIndexForShortName("CP1251");
    const std::u32string zhuk = U"\u0416\u0443\u043a";  // Жук
    EXPECT_EQ(CodePageRefusal("The title", zhuk, cp1252),
              "The title holds \"\xD0\x96\", which the code page Windows Western European (CP 1252) cannot hold.");
    EXPECT_EQ(CodePageRefusal("The title", zhuk, cp1251), "");
    EXPECT_EQ(CodePageRefusal("The join marker", U"caf\u00e9 \u20ac", cp1252), "");
    // A byte the page leaves undefined travels as U+F700 + byte and is held.
    EXPECT_EQ(CodePageRefusal("The end hyphen", std::u32string(1, kUndefinedBase + 0x81), cp1252), "");
    EXPECT_EQ(firstMissingCharacter(cp1251, U"a\u00e9\u0416"), U'\u00e9');
    EXPECT_EQ(firstMissingCharacter(cp1251, U""), U'\0');
}
