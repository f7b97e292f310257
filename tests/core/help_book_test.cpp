// The help book: its contents and index lead to pages and places that exist, and the reference
// format it describes gives, run for run, the references its examples show.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <set>

#include "core/alphabet/alphabeteditor.h"
#include "core/project/commit.h"
#include "support/run_fixture.h"

namespace {

const std::string kBook = std::string(JEX_SOURCE_DATA) + "/help/";

std::string page(const std::string& name) { return readFileBytes(kBook + name); }

std::string plainText(std::string html) {
    html = std::regex_replace(html, std::regex("<[^>]*>"), "");
    for (const auto& [entity, text] : {std::pair<std::string, std::string>{"&nbsp;", " "}, {"&lt;", "<"},
                                       {"&gt;", ">"}, {"&amp;", "&"}}) {
        for (size_t at = html.find(entity); at != std::string::npos; at = html.find(entity, at + text.size()))
            html.replace(at, entity.size(), text);
    }
    return html;
}

// Runs of blanks and line ends as one blank: a sentence as the help window flows it.
std::string flowed(const std::string& text) { return std::regex_replace(text, std::regex("\\s+"), " "); }

}  // namespace

TEST(HelpBook, ContentsAndIndexLeadToPlacesThatExist) {
    for (const char* list : {"jexhelp.hhc", "jexhelp.hhk"}) {
        const std::string text = page(list);
        ASSERT_FALSE(text.empty()) << list;
        const std::regex local("<param name=\"Local\" value=\"([^\"#]+)(#([^\"]+))?\">");
        int links = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), local); it != std::sregex_iterator(); ++it) {
            ++links;
            const std::string target = page((*it)[1]);
            EXPECT_FALSE(target.empty()) << list << ": " << (*it)[1];
            if ((*it)[3].matched) {
                EXPECT_NE(std::string::npos, target.find("NAME=\"" + (*it)[3].str() + "\"")) << list << ": " << (*it)[0];
            }
        }
        EXPECT_GT(links, 20) << list;
    }
}

// Every sign the reference-format box takes has its row in the help, and each example there is
// what a run writes for the text the help describes: a citation on the fourth line of
// texts/gen.txt, the project's first file, whose second line is blank.
TEST(HelpBook, TheReferenceFormatExamplesAreWhatARunWrites) {
    const std::string help = page("concordances.html");
    const size_t from = help.find("NAME=\"refformat\"");
    ASSERT_NE(std::string::npos, from);
    const std::string section = help.substr(from, help.find("<H2>", from) - from);

    std::set<std::string> signs;
    const std::regex row("<TR><TD><B>([^<]+)</B>");
    for (auto it = std::sregex_iterator(section.begin(), section.end(), row); it != std::sregex_iterator(); ++it)
        signs.insert((*it)[1]);
    EXPECT_EQ((std::set<std::string>{"L", "A", "#", "$", "~", "%", "@"}), signs);

    RunFixture f;
    ASSERT_EQ(0, ::mkdir(f.dir.file("texts").c_str(), 0700));
    f.files({{"texts/gen.txt", "<B Genesis>In the beginning\n\nGod created\nthe key was\n"}});
    const std::regex example("<TT>([^<]+)</TT> gives\\s*<TT>([^<]*)</TT>");
    int examples = 0;
    for (auto it = std::sregex_iterator(section.begin(), section.end(), example); it != std::sregex_iterator(); ++it) {
        const std::string format = plainText((*it)[1]), shown = plainText((*it)[2]);
        ++examples;
        f.rs.referenceFormat = format;
        const std::string cited = plainText(body(f.line("key")));
        EXPECT_NE(std::string::npos, cited.find(shown + " the key was")) << format << "\n" << cited;
    }
    EXPECT_EQ(9, examples);
}

// The alphabet editor's example: Welsh ll added to English, typed a key at a time into the
// Capital and Small boxes, then ~ typed over the code under the second letter of Ll. The Codes
// box and its count read as the help says, and Ll/ll is one symbol after L/l.
TEST(HelpBook, TheWelshExampleIsWhatTheAlphabetEditorShows) {
    const std::string help = plainText(page("alphabets.html"));
    std::smatch shown;
    ASSERT_TRUE(std::regex_search(help, shown, std::regex("reads (\\S+) with the counts (\\S+),")));

    using View = AlphabetEditorModel::View;
    AlphabetEditorModel e;
    e.ready = true;
    e.Loadcsc("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", std::string(26, '1'));
    const auto typeAfterL = [&](View box, std::string text, const std::string& keys) {
        for (size_t k = 0; k < keys.size(); ++k) e.boxEdited(box, text.insert(12 + k, 1, keys[k]));
    };
    typeAfterL(View::CapitalBox, e.capitalText, "Ll");
    typeAfterL(View::SmallBox, e.smallText, "ll");
    std::string codes = e.codesText;
    ASSERT_EQ(28u, codes.size());
    codes[13] = '~';
    e.boxEdited(View::CodesBox, codes);

    EXPECT_EQ(shown[1].str(), e.codesText);
    EXPECT_EQ(shown[2].str(), e.codesCount);
    ASSERT_EQ(27u, e.capitalSymbols.size());
    EXPECT_EQ("L", e.capitalSymbols[11]);
    EXPECT_EQ("Ll", e.capitalSymbols[12]);
    EXPECT_EQ("ll", e.smallSymbols[12]);
    EXPECT_EQ("1", e.codeSymbols[12]);
    EXPECT_EQ("M", e.capitalSymbols[13]);
}

// The End of line rule: a KWIC shows a line end as the marker typed in the box, and as a blank
// when the box is left empty, as the project window makes it.
TEST(HelpBook, AKwicShowsALineEndAsTheEndOfLineBoxSays) {
    EXPECT_NE(std::string::npos, flowed(plainText(page("projects.html")))
                                     .find("a KWIC shows each line end as this marker, or as a blank when the box is empty"));
    for (const auto& [box, shown] : {std::pair<std::string, std::string>{"/", "fox/jumps"}, {"", "fox jumps"}}) {
        ProjectDialogValues typed;
        typed.eol = box;
        project committed;
        FillProjectFromDialog(committed, typed, SaveStamp());
        RunFixture f;
        f.s.currentProject.eol = committed.eol;
        f.files({{"fox.txt", "the quick brown fox\njumps over the dog\n"}});
        const std::string kwic = plainText(body(f.kwic("fox")));
        EXPECT_NE(std::string::npos, kwic.find(shown)) << "box \"" << box << "\":\n" << kwic;
    }
}
