// Typed and keys-table keys holding '*' and '?': the key scan keeps them inside the key's
// words, and every kind of run matches such a word as a pattern.
#include <gtest/gtest.h>

#include "core/selection/keystable.h"
#include "support/run_fixture.h"

TEST(WildcardKeys, TheKeyScanKeepsThemInsideWords) {
    struct Case {
        const char* key;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"l?ght*", {"l?ght*"}},
        {"L?GHT* the", {"l?ght*", "the"}},
        {"*", {"*"}},
        {"?? *ing", {"??", "*ing"}},
        {"a*, b?!", {"a*", "b?"}},
        {"!! ,", {}},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.files({{"a.txt", "x\n"}});
        QuietClock clock;
        EXPECT_EQ(c.words, scanKeyText(f.engine, f.s, c.key, clock)) << c.key;
    }
}

TEST(WildcardKeys, EveryKindMatchesThemAsPatterns) {
    const char* text = "light lights night flight lighter\nslight lit\n";
    struct Case {
        const char* kind;
        const char* modifier;
        const char* key;
        std::string body;  // index layout: the references of the hits under their headings
        const char* counts;
    };
    const Case cases[] = {
        {"Keys", "word", "l?ght*", "l?ght*<BR></BR>\n1,1,1,", " 1 key, 3 citations"},
        {"Keys", "prefix", "?ight", "?ight<BR></BR>\n1,1,1,1,", " 1 key, 4 citations"},
        {"Keys", "suffix", "l?ght", "l?ght<BR></BR>\n1,1,2,", " 1 key, 3 citations"},
        {"Keys", "anywhere", "i?h", "i?h<BR></BR>\n1,1,1,1,1,2,", " 1 key, 6 citations"},
        // Plain words keep the table lookup, patterns follow it; each word is one hit.
        {"Keys", "word", "night l?ght* lit",
         "night<BR></BR>\n1,<BR></BR>\n<BR></BR>\nl?ght*<BR></BR>\n1,1,1,<BR></BR>\n<BR></BR>\nlit<BR></BR>\n2,",
         " 3 keys, 5 citations"},
        {"anyKey", "word", "l?ght* lit", "l?ght*&nbsp;lit&nbsp;<BR></BR>\n1,1,1,2,", " anyKey, 4 citations"},
        {"Phrase", "word", "l?ght* *s", "l?ght*&nbsp;*s&nbsp;<BR></BR>\n1,", " Phrase, 1 citation"},
        {"Series", "word", "*ight *er", "*ight&nbsp;*er&nbsp;<BR></BR>\n1,", " Series, 1 citation"},
        {"allKeys", "word", "*er n*", "*er&nbsp;n*&nbsp;<BR></BR>\n1,", " allKeys, 1 citation"},
    };
    for (const Case& c : cases) {
        for (bool table : {false, true}) {
            RunFixture f;
            f.files({{"a.txt", text}});
            f.rs.indexLayout = true;
            f.s.options.repeated = true;  // the line run lists every hit too
            f.rs.kind = c.kind;
            f.rs.modifier = c.modifier;
            RunResult r;
            if (table) {
                // The same key as a keys-table row.
                AddKey(f.s, c.kind, c.modifier, c.key);
                f.rs.keysTable = true;
                r = f.kwic("");
                EXPECT_EQ(c.body, body(r)) << "table " << c.kind << " " << c.key;
                EXPECT_EQ(1, r.keyCount);
            } else {
                r = f.kwic(c.key);
                EXPECT_EQ(c.body, body(r)) << c.kind << " " << c.key;
                EXPECT_EQ(c.counts, r.countsLine) << c.kind << " " << c.key;
            }
            EXPECT_EQ(c.body, body(f.line(table ? "" : c.key))) << "line " << table << " " << c.kind << " " << c.key;
            EXPECT_TRUE(f.host.messages.empty());
        }
    }
}

TEST(WildcardKeys, HighlightingAndKeywords) {
    struct Case {
        const char* key;
        const char* modifier;
        const char* line;  // the cited line, bold on
    };
    const Case cases[] = {
        {"l?ght*", "word", "<B>light</B>&nbsp;lit"},
        // The bold part is as long as the key's text.
        {"li*", "prefix", "<B>lig</B>ht&nbsp;<B>lit</B>"},
        {"*t", "suffix", "lig<B>ht</B>&nbsp;l<B>it</B>"},
        // Where a pattern matched inside a word is not known: the word is shown plain.
        {"g?t", "anywhere", "light&nbsp;lit"},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.files({{"a.txt", "light lit\n"}});
        f.s.options.bold = true;
        f.rs.modifier = c.modifier;
        const std::string b = body(f.line(c.key));
        EXPECT_NE(std::string::npos, b.find("1&nbsp;" + std::string(c.line) + "<BR></BR>\n")) << c.key << "\n" << b;
    }

    // Keywords are words of the vocabulary, never patterns, even where '?' is a letter.
    RunFixture f;
    f.s.currentProject.capital += "?";
    f.s.currentProject.smaller += "?";
    f.s.currentProject.codings += "1";
    f.files({{"a.txt", "a? ab ax\n"}});
    f.s.currentProject.keyWords = {"a?"};
    f.s.currentProject.keyWordFreq = {1};
    f.s.currentProject.keyWordIndex = {0};
    f.rs.keywords = true;
    f.rs.modifier = "";
    EXPECT_EQ(1, f.kwic("").citations);
}
