// The alphabet editor's model: the split of the boxes into the grids and the join back, the
// grid edits, the pad's targets and filters, the counts, Based on and OK.
#include <gtest/gtest.h>

#include <functional>

#include "core/alphabet/alphabeteditor.h"
#include "core/base/codepage.h"
#include "support/recording_host.h"

namespace {

using Model = AlphabetEditorModel;
using View = AlphabetEditorModel::View;
using Strings = std::vector<std::string>;

// An editor as the project dialog opens it: ready, showing these strings.
Model Opened(const std::string& capital, const std::string& small, const std::string& codes) {
    Model m;
    m.ready = true;
    m.Loadcsc(capital, small, codes);
    return m;
}

// The three box texts.
Strings Boxes(const Model& m) { return {m.capitalText, m.smallText, m.codesText}; }
// Capital, small and code cells of list row r.
Strings ListRow(const Model& m, size_t r) {
    return {m.listGrid[r][Model::kCapitalColumn], m.listGrid[r][Model::kSmallColumn], m.listGrid[r][Model::kCodesColumn]};
}
Strings RowColumn(const Model& m, size_t c) { return {m.rowGrid[c][0], m.rowGrid[c][1], m.rowGrid[c][2]}; }

TEST(EditorSplit, TypingIntoABoxKeepsTheViewsInStep) {
    struct Case {
        const char* what;
        View box;
        std::string typed;           // the edited box's new text
        Strings boxes;               // the boxes after the join
        std::vector<Strings> rows;   // the list rows holding symbols, in order
        Strings counts;              // capital, small, codes labels
    };
    const Case cases[] = {
        {"R typed after PQ", View::CapitalBox, "PQR", {"PQR", "pq", "111"},
         {{"P", "p", "1"}, {"Q", "q", "1"}, {"R", "", "1"}}, {"3", "2", "3"}},
        {"^ typed after 11: the symbol runs past the forms", View::CodesBox, "11^", {"P", "p", "1"},
         {{"P", "p", "1"}, {"", "", ""}}, {"1", "1", "1"}},
        {"a digraph joined with ~ comes back with ^", View::CodesBox, "1~", {"PQ", "pq", "1^"},
         {{"PQ", "pq", "1"}}, {"1/2", "1/2", "1/2"}},
    };
    for (const Case& c : cases) {
        Model m = Opened("PQ", "pq", "11");
        m.boxEdited(c.box, c.typed);
        EXPECT_EQ(Boxes(m), c.boxes) << c.what;
        for (size_t r = 0; r < c.rows.size(); ++r) {
            EXPECT_EQ(ListRow(m, r), c.rows[r]) << c.what << " row " << r;
            EXPECT_EQ(m.listGrid[r][0], std::to_string(r + 1)) << c.what;
            EXPECT_EQ(RowColumn(m, r), c.rows[r]) << c.what;
        }
        EXPECT_EQ((Strings{m.capitalCount, m.smallCount, m.codesCount}), c.counts) << c.what;
        EXPECT_EQ(m.saveEventId, c.box) << c.what;  // the pad now writes where the user typed
    }
}

TEST(EditorSplit, DigraphsCaretsAndEmptyBoxes) {
    // 'PQR' 'pqr' '1^1': two symbols, ten empty numbered rows after them, boxes unchanged.
    Model m = Opened("", "", "");
    m.boxEdited(View::CapitalBox, "PQR");
    m.boxEdited(View::SmallBox, "pqr");
    m.boxEdited(View::CodesBox, "1^1");
    EXPECT_EQ(Boxes(m), (Strings{"PQR", "pqr", "1^1"}));
    EXPECT_EQ(ListRow(m, 0), (Strings{"PQ", "pq", "1"}));
    EXPECT_EQ(ListRow(m, 1), (Strings{"R", "r", "1"}));
    ASSERT_EQ(m.listGrid.size(), 13u);
    for (size_t r = 2; r < 12; ++r) {
        EXPECT_EQ(ListRow(m, r), (Strings{"", "", ""}));
        EXPECT_EQ(m.listGrid[r][0], std::to_string(r + 1));
    }
    EXPECT_EQ(m.listGrid[12][0], "");  // past the ten: unnumbered
    EXPECT_EQ((Strings{m.capitalCount, m.smallCount, m.codesCount}), (Strings{"2/3", "2/3", "2/3"}));

    // 'P^' 'pq' '1~': '~' takes the '^' as a character; the rewrite marks it '^'.
    Model t = Opened("", "", "");
    t.boxEdited(View::CapitalBox, "P^");
    t.boxEdited(View::SmallBox, "pq");
    t.boxEdited(View::CodesBox, "1~");
    EXPECT_EQ(t.capitalSymbols, Strings{"P^"});
    EXPECT_EQ(t.smallSymbols, Strings{"pq"});
    EXPECT_EQ(t.codesText, "1^");

    // All boxes empty: ten numbered empty rows, no symbols, counts 0.
    Model e = Opened("A", "a", "1");
    e.boxEdited(View::CapitalBox, "");
    e.boxEdited(View::SmallBox, "");
    e.boxEdited(View::CodesBox, "");
    ASSERT_EQ(e.listGrid.size(), 10u);
    EXPECT_EQ(e.listGrid[9][0], "10");
    EXPECT_TRUE(e.capitalSymbols.empty());
    EXPECT_EQ((Strings{e.capitalCount, e.smallCount, e.codesCount}), (Strings{"0", "0", "0"}));
}

TEST(EditorSplit, AWellFormedAlphabetComesBackUnchanged) {
    // Digraphs as Welsh has them.
    Model m = Opened("", "", "");
    const std::string cap = "ABCChLLl", sml = "abcchlll", cod = "1111^11^";
    m.boxEdited(View::CapitalBox, cap);
    m.boxEdited(View::SmallBox, sml);
    m.boxEdited(View::CodesBox, cod);
    EXPECT_EQ(Boxes(m), (Strings{cap, sml, cod}));
    EXPECT_EQ(m.capitalSymbols, (Strings{"A", "B", "C", "Ch", "L", "Ll"}));
    // A symbol whose forms differ in length: the shorter padded with '^'.
    Model s = Opened("", "", "");
    s.boxEdited(View::CapitalBox, "SS");
    s.boxEdited(View::SmallBox, "\xDF^");
    s.boxEdited(View::CodesBox, "1^");
    EXPECT_EQ(Boxes(s), (Strings{"SS", "\xDF^", "1^"}));
}

TEST(EditorSplit, NothingIsSplitUntilReady) {
    Model m;
    m.Loadcsc("AB", "ab", "11");
    m.boxEdited(View::CapitalBox, "ABC");
    EXPECT_EQ(m.capitalText, "ABC");
    EXPECT_EQ(m.capitalSymbols, (Strings{"A", "B"}));
    EXPECT_EQ(m.codesText, "11");
}

TEST(EditorGrids, ListGridEdits) {
    // A row with forms but no code gets "1".
    Model m = Opened("AB", "ab", "11");
    m.listCellChanged(2, Model::kCapitalColumn, "C");
    m.listCellChanged(2, Model::kSmallColumn, "c");
    EXPECT_EQ(Boxes(m), (Strings{"ABC", "abc", "111"}));
    EXPECT_EQ(RowColumn(m, 2), (Strings{"C", "c", "1"}));

    // Clearing a row's three cells removes the symbol; later rows move up and are renumbered.
    m.listCellChanged(0, Model::kCapitalColumn, "");
    m.listCellChanged(0, Model::kSmallColumn, "");
    EXPECT_EQ(m.capitalText, "BC");     // the symbol keeps its code only
    EXPECT_EQ(m.codesText, "111");
    m.listCellChanged(0, Model::kCodesColumn, "");
    EXPECT_EQ(Boxes(m), (Strings{"BC", "bc", "11"}));
    EXPECT_EQ(ListRow(m, 0), (Strings{"B", "b", "1"}));
    EXPECT_EQ(m.listGrid[0][0], "1");

    // Only a small form: the capital string has nothing for it, so OK's check fails later.
    m.listCellChanged(2, Model::kSmallColumn, "d");
    EXPECT_EQ(Boxes(m), (Strings{"BC", "bcd", "111"}));

    // A code of two characters lengthens the codes string only.
    Model w = Opened("AB", "ab", "11");
    w.listCellChanged(1, Model::kCodesColumn, "12");
    EXPECT_EQ(Boxes(w), (Strings{"AB", "ab", "112"}));

    // Cells outside the grid or the position column are never written.
    w.listCellChanged(-1, 1, "X");
    w.listCellChanged(100000, 1, "X");
    w.listCellChanged(0, 0, "X");
    EXPECT_EQ(Boxes(w), (Strings{"AB", "ab", "112"}));
}

TEST(EditorGrids, RowGridEditsAndTheTailPast256) {
    Model m = Opened("AB", "ab", "11");
    m.rowCellChanged(0, 1, "");
    m.rowCellChanged(1, 1, "");
    m.rowCellChanged(2, 1, "");
    EXPECT_EQ(Boxes(m), (Strings{"A", "a", "1"}));
    m.rowCellChanged(2, 256, "3");  // no such column
    m.rowCellChanged(3, 0, "3");    // no such row
    EXPECT_EQ(Boxes(m), (Strings{"A", "a", "1"}));

    // 300 symbols: the grids hold them all, and editing the row grid keeps the last 44.
    std::string cap, sml;
    for (int i = 0; i < 300; ++i) {
        cap += static_cast<char>('A' + i % 26);
        sml += static_cast<char>('a' + i % 26);
    }
    // Make every symbol distinct: give each a second, literal character.
    std::string cap2, sml2, cod2;
    for (int i = 0; i < 300; ++i) {
        cap2 += cap[i];
        cap2 += static_cast<char>('0' + i / 26);
        sml2 += sml[i];
        sml2 += static_cast<char>('0' + i / 26);
        cod2 += "1~";
    }
    Model big = Opened(cap2, sml2, cod2);
    ASSERT_EQ(big.capitalSymbols.size(), 300u);
    EXPECT_GE(big.listGrid.size(), 300u);
    EXPECT_EQ(big.listGrid[299][Model::kCapitalColumn], cap2.substr(598, 2));
    big.rowCellChanged(0, 0, "Q9");
    ASSERT_EQ(big.capitalSymbols.size(), 300u);
    EXPECT_EQ(big.capitalSymbols[0], "Q9");
    EXPECT_EQ(big.capitalSymbols[299], cap2.substr(598, 2));
    EXPECT_EQ(big.capitalText.substr(2), cap2.substr(2));
    // A box edit splits the whole alphabet, tail included.
    big.boxEdited(View::SmallBox, big.smallText);
    EXPECT_EQ(big.capitalSymbols.size(), 300u);
    EXPECT_EQ(big.codesText.size(), 600u);
}

TEST(EditorPad, LettersIntoTheListGrid) {
    // Three symbols; 'c' and 'h' into the capital cell of row 3 make a fourth symbol "ch".
    Model m = Opened("ABC", "abc", "111");
    EXPECT_TRUE(m.clickListGrid(3, Model::kCapitalColumn));
    EXPECT_TRUE(m.padKey('c').gridsChanged);
    m.padKey('h');
    EXPECT_EQ(ListRow(m, 3), (Strings{"ch", "", "1"}));
    EXPECT_EQ(RowColumn(m, 3), (Strings{"ch", "", "1"}));
    EXPECT_EQ(Boxes(m), (Strings{"ABCch", "abc", "1111^"}));
    EXPECT_EQ(m.saveEventId, View::ListGrid);

    // The same on row 5 moves up to row 3 when the grids are refilled.
    Model r5 = Opened("ABC", "abc", "111");
    r5.clickListGrid(5, Model::kCapitalColumn);
    r5.padKey('c');
    r5.padKey('h');
    EXPECT_EQ(ListRow(r5, 3), (Strings{"ch", "", "1"}));
    EXPECT_EQ(ListRow(r5, 5), (Strings{"", "", ""}));
    EXPECT_EQ(r5.capitalSymbols, (Strings{"A", "B", "C", "ch"}));  // one symbol, not "c" and "ch"

    // Another cell clicked: the first key replaces its content.
    r5.clickListGrid(0, Model::kSmallColumn);
    r5.padKey('x');
    EXPECT_EQ(ListRow(r5, 0), (Strings{"A", "x", "1"}));

    // Codes: only 0 to 6; position column: nothing.
    r5.clickListGrid(1, Model::kCodesColumn);
    EXPECT_FALSE(r5.padKey('7').gridsChanged);
    EXPECT_FALSE(r5.padKey('q').gridsChanged);
    EXPECT_TRUE(r5.padKey('3').gridsChanged);
    EXPECT_EQ(ListRow(r5, 1), (Strings{"B", "b", "3"}));
    EXPECT_EQ(r5.rowGrid[1][2], "3");
    EXPECT_EQ(r5.codesText, "1311^");
    r5.clickListGrid(1, Model::kPositionColumn);
    const std::string before = r5.capitalText;
    EXPECT_FALSE(r5.padKey('Z').gridsChanged);
    EXPECT_EQ(r5.capitalText, before);

    // Key 0 writes nothing anywhere.
    r5.clickListGrid(0, Model::kCapitalColumn);
    const Model copy = r5;
    EXPECT_FALSE(r5.padKey(0).gridsChanged);
    EXPECT_EQ(r5.cellEditor, copy.cellEditor);
    EXPECT_EQ(Boxes(r5), Boxes(copy));
}

TEST(EditorPad, LettersIntoTheRowGrid) {
    // Column 5 of the row grid: the symbol stays at column 5 (no refill) while the boxes show it
    // as the fourth symbol.
    Model m = Opened("ABC", "abc", "111");
    EXPECT_TRUE(m.clickRowGrid(0, 5));
    m.padKey('c');
    m.padKey('h');
    EXPECT_EQ(RowColumn(m, 5), (Strings{"ch", "", "1"}));
    EXPECT_EQ(ListRow(m, 5), (Strings{"ch", "", "1"}));
    EXPECT_EQ(RowColumn(m, 3), (Strings{"", "", ""}));
    EXPECT_EQ(m.capitalSymbols, (Strings{"A", "B", "C", "ch"}));
    EXPECT_EQ(Boxes(m), (Strings{"ABCch", "abc", "1111^"}));
    EXPECT_EQ(m.saveEventId, View::RowGrid);

    // The code row: the grid's cursor does not move there, yet the next digit sets the code.
    EXPECT_FALSE(m.clickRowGrid(2, 1));
    m.padKey('a');
    EXPECT_EQ(m.rowGrid[1][2], "1");
    m.padKey('4');
    EXPECT_EQ(m.rowGrid[1][2], "4");
    EXPECT_EQ(m.listGrid[1][3], "4");
    EXPECT_EQ(m.codeSymbols[1], "4");

    // Before any click the pad writes into the row grid's capital row at column 1.
    Model fresh = Opened("AB", "ab", "11");
    fresh.padKey('Q');
    EXPECT_EQ(fresh.capitalSymbols, (Strings{"A", "Q"}));
}

TEST(EditorPad, BoxesAndTheCodesFilter) {
    Model m = Opened("AB", "ab", "11");
    m.boxFocused(View::SmallBox);
    auto r = m.padKey(0xE9);
    EXPECT_TRUE(r.writeIntoBox);
    EXPECT_EQ(r.box, View::SmallBox);
    EXPECT_EQ(r.text, "\xE9");
    m.boxFocused(View::CodesBox);
    for (int k = 0; k < 256; ++k) {
        r = m.padKey(static_cast<unsigned char>(k));
        const bool code = k >= '0' && k <= '6';
        EXPECT_EQ(r.writeIntoBox, k != 0) << k;  // the box takes the focus all the same
        EXPECT_EQ(r.text, code ? std::string(1, static_cast<char>(k)) : std::string()) << k;
    }
    // The keyboard gives the codes box more than the pad does.
    for (int k : std::initializer_list<int>{'0', '6', '^', '~', '#', '.', '(', ')', '<', '>', '/', ':', 8, 127, 301, 400})
        EXPECT_TRUE(codesKeyAccepted(k)) << k;
    for (int k : std::initializer_list<int>{'7', '9', 'a', 'Z', ' ', 9, 13, 300, '+', '-', 0})
        EXPECT_FALSE(codesKeyAccepted(k)) << k;
    EXPECT_TRUE(isPadCode("0"));
    EXPECT_FALSE(isPadCode(std::string(1, '\0')));
    EXPECT_FALSE(isPadCode("12"));
}

// The name shown above the pad follows every way of choosing the target.
TEST(EditorPad, TheTargetIsNamedWithWhatItTakes) {
    Model m = Opened("ABC", "abc", "111");
    EXPECT_EQ(m.padTarget(), "row grid: Capital of position 2");  // before any choice
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { m.boxFocused(View::CapitalBox); }, "Capital"},
        {[&] { m.boxFocused(View::SmallBox); }, "Small"},
        {[&] { m.boxFocused(View::CodesBox); }, "Codes (digits 0 to 6)"},
        {[&] { m.boxEdited(View::SmallBox, "abcd"); }, "Small"},
        {[&] { m.clickListGrid(3, Model::kCapitalColumn); }, "list grid: capital of position 4"},
        {[&] { m.clickListGrid(0, Model::kSmallColumn); }, "list grid: small of position 1"},
        {[&] { m.clickListGrid(2, Model::kCodesColumn); }, "list grid: codes of position 3 (digits 0 to 6)"},
        {[&] { m.clickListGrid(2, Model::kPositionColumn); }, "nothing (a position cell of the list grid)"},
        {[&] { m.clickRowGrid(Model::kCapitalRow, 4); }, "row grid: Capital of position 5"},
        {[&] { m.clickRowGrid(Model::kSmallRow, 0); }, "row grid: Small of position 1"},
        {[&] { m.clickRowGrid(Model::kCodeRow, 255); }, "row grid: Code of position 256 (digits 0 to 6)"},
        // A new symbol typed far below the four there are moves up with the refill, and the
        // target with it.
        {[&] { m.clickListGrid(7, Model::kCapitalColumn), m.padKey('x'); }, "list grid: capital of position 5"},
    };
    for (const auto& [choose, name] : cases) {
        choose();
        EXPECT_EQ(m.padTarget(), name);
    }
}

TEST(EditorHover, ShowsTheCellUnderThePointer) {
    Model m = Opened("AB", "ab", "11");
    std::string s;
    EXPECT_TRUE(m.hoverListGrid(1, Model::kSmallColumn, s));
    EXPECT_EQ(s, "b");
    EXPECT_TRUE(m.hoverListGrid(5, Model::kCapitalColumn, s));
    EXPECT_EQ(s, "");
    EXPECT_FALSE(m.hoverListGrid(0, Model::kPositionColumn, s));
    EXPECT_FALSE(m.hoverListGrid(0, Model::kCodesColumn, s));
    EXPECT_FALSE(m.hoverListGrid(-1, 1, s));
    EXPECT_FALSE(m.hoverListGrid(1000, 1, s));
    EXPECT_TRUE(m.hoverRowGrid(0, 1, s));
    EXPECT_EQ(s, "B");
    EXPECT_FALSE(m.hoverRowGrid(2, 0, s));
    EXPECT_FALSE(m.hoverRowGrid(0, -1, s));
    EXPECT_FALSE(m.hoverRowGrid(0, 256, s));
}

TEST(EditorBasedOn, LoadsAnEntryAndChecksTheIndex) {
    AlphabetCatalogue cat;
    cat.AddScheme("Greek", "\xC1\xC2", "\xE1\xE2", "11", "CP1253 - Greek");
    cat.AddScheme("Latin", "AB", "ab", "11", "");
    Model m = Opened("XYZ", "xyz", "111");
    EXPECT_TRUE(m.DoOnBasedOn(cat, 0));
    EXPECT_EQ(Boxes(m), (Strings{"\xC1\xC2", "\xE1\xE2", "11"}));
    EXPECT_EQ(m.hint, "CP1253 - Greek");
    EXPECT_EQ(ListRow(m, 2), (Strings{"", "", ""}));
    EXPECT_EQ(m.capitalCount, "2");
    for (int bad : {-1, 2, 1000}) {
        EXPECT_FALSE(m.DoOnBasedOn(cat, bad));
        EXPECT_EQ(m.hint, "CP1253 - Greek");
    }
    // Strings rejected before splitting: the boxes show them, the lists and grids keep the last
    // alphabet.
    m.Loadcsc("ABC", "ab", "11");
    EXPECT_EQ(m.capitalText, "ABC");
    EXPECT_EQ(m.capitalSymbols, (Strings{"\xC1", "\xC2"}));
    EXPECT_EQ(m.listGrid[0][1], "\xC1");

    // Row numbers of the opener reach existing rows only.
    Model n;
    n.numberRows(300);
    EXPECT_EQ(n.listGrid[255][0], "256");
    EXPECT_EQ(n.listGrid.size(), 256u);
}

TEST(EditorOk, StoresTheAlphabetAndFindsItsEntry) {
    AlphabetCatalogue cat;
    cat.AddScheme("Alpha", "A", "a", "1", "first");
    cat.AddScheme("beta", "B", "b", "1", "");
    RecordingHost host;

    // A failing check is reported and stores nothing.
    auto r = AcceptEditedAlphabet(cat, "Bad", "Aa", "aa", "11", "", host, kDefaultCodePage);
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(host.messages, Strings{"a duplicate symbol (a) has been found"});
    EXPECT_EQ(cat.size(), 2u);
    r = AcceptEditedAlphabet(cat, "Bad", "AB", "ab", "1", "", host, kDefaultCodePage);
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(host.messages.back(), "the lengths of the capital box and codings box differ");

    // "alpha" next to "Alpha": the exact name is selected, not the first equal ignoring case.
    r = AcceptEditedAlphabet(cat, "alpha", "Q", "q", "1", "mine", host, kDefaultCodePage);
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(cat.schemeAlphabet, (Strings{"Alpha", "alpha", "beta"}));
    EXPECT_EQ(r.index, 1);
    // Replacing keeps the count.
    r = AcceptEditedAlphabet(cat, "Alpha", "R", "r", "1", "", host, kDefaultCodePage);
    EXPECT_EQ(r.index, 0);
    EXPECT_EQ(cat.size(), 3u);
    EXPECT_EQ(cat.schemeCapital[0], "R");
    EXPECT_EQ(cat.schemeHint[0], "");
    // An empty name sorts first.
    r = AcceptEditedAlphabet(cat, "", "S", "s", "1", "", host, kDefaultCodePage);
    EXPECT_EQ(r.index, 0);
    EXPECT_EQ(cat.findName("BETA"), 3);
    EXPECT_EQ(cat.findName("gamma"), -1);
}

TEST(HintCodePage, TheFirstWordNamesThePage) {
    struct Case {
        const char* hint;
        const char* page;  // short name, or nullptr for none
    };
    const Case cases[] = {
        {"CP1251 - Russian: \xB8 follows \xE5", "CP1251"},
        {"CP1250 - Czech", "CP1250"},
        {"ISO8859_14 - Welsh", "ISO8859_14"},
        {"WINDOWS-1253 Greek", "CP1253"},
        {"CP1251", "CP1251"},
        {"cp1251 - lower case is no name", nullptr},
        {" CP1251 - a blank first", nullptr},
        {"Russian letters", nullptr},
        {"", nullptr},
        {"ISO8859_12 - no converter", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hintCodePage(c.hint), c.page ? codePageIndexForShortName(c.page) : -1) << c.hint;
}

}  // namespace
