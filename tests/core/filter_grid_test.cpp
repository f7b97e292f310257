// The filter dialog's pages without windows: columns, style names, New rows, the cell check
// and the way a page is written back into its set.
#include <gtest/gtest.h>

#include "core/selection/filtergrid.h"
#include "core/selection/reference_filter.h"
#include "support/recording_host.h"

namespace {

// Parses a filter text into its select and stop sets and hands back, through letters, the letters
// that importFilterGrid needs for its columns. The checks are EXPECT because ASSERT returns
// without a value and so can't be used in a function that returns one.
ReferenceFilterSets setsFor(const std::string& text, std::string& letters) {
    EXPECT_TRUE(Testfilter(text, letters)) << text;
    RecordingHost host;
    ReferenceFilterSets sets;
    sets.Setfilter(text, host);
    EXPECT_TRUE(host.messages.empty());
    return sets;
}

// Letters keep the order of their first appearance and repeats are dropped: the second B, the
// second % and the last A add nothing. Lower-case letters and the operators ! and : make no
// column.
TEST(FilterGrid, ColumnsAreTheFilterLettersOnceInOrder) {
    EXPECT_EQ("BA#%L", filterColumnLetters("BAB#a%L%A"));
    EXPECT_EQ("", filterColumnLetters(""));
    EXPECT_EQ("$~@", filterColumnLetters("$~@!:x"));
}

TEST(FilterGrid, StyleNamesAndTheCodesStoredBack) {
    struct Case { int code; const char* name; int storedBack; };
    // Codes 5 and 8 have names to show but no way back: their names are stored as 0, as is
    // "Unknown". Showing such a style and storing it again therefore turns it into Ignore.
    const Case cases[] = {
        {0, "Ignore", 0},        {1, "Pattern", 1},        {2, "Formula", 2},
        {3, "NotPattern", 3},    {4, "NotFormula", 4},     {5, "RegExpression", 0},
        {8, "NotRegExpression", 0}, {6, "Unknown", 0},     {7, "Unknown", 0},
        {-1, "Unknown", 0},      {9, "Unknown", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.name, filterStyleName(c.code)) << c.code;
        EXPECT_EQ(c.storedBack, filterStyleCode(c.name)) << c.name;
    }
    EXPECT_EQ(0, filterStyleCode("pattern"));  // names are compared exactly
    EXPECT_EQ(0, filterStyleCode(""));
}

TEST(FilterGrid, ImportShowsRowZeroOfTheSelectSetAndAnEmptyStopPage) {
    std::string letters;
    // The operator decides the style: ":" gives Pattern, "=" Formula and "!=" NotFormula. A is
    // named first with x and then with 1-4, and both its value and its style come from the second
    // entry.
    const ReferenceFilterSets sets = setsFor("A:x&B=3&A!=1-4", letters);
    const FilterGrid select = importFilterGrid(sets.select, letters);
    EXPECT_EQ("AB", select.letters);
    ASSERT_EQ(1u, select.rows.size());
    EXPECT_EQ("1", select.rows[0].state);
    // A letter named twice shows its later entry.
    EXPECT_EQ((std::vector<std::string>{"1-4", "3"}), select.rows[0].values);
    EXPECT_EQ((std::vector<std::string>{"NotFormula", "Formula"}), select.styleRow);

    // The style row has one cell for each letter even when the page has no rows; the cells are
    // just empty.
    const FilterGrid stop = importFilterGrid(sets.stop, letters);
    EXPECT_TRUE(stop.rows.empty());
    EXPECT_EQ((std::vector<std::string>{"", ""}), stop.styleRow);

    FilterSet off = sets.select;
    off.state[0] = false;
    EXPECT_EQ("0", importFilterGrid(off, letters).rows[0].state);
}

TEST(FilterGrid, NewRowsOnTheSelectAndStopPages) {
    std::string letters;
    const ReferenceFilterSets sets = setsFor("A!:q&L=2&B:z", letters);
    FilterGrid select = importFilterGrid(sets.select, letters);
    // The flag tells the stop page (true) from the select page (false), and with it the values a
    // new row starts with: "*" in every column here, "zzzz" or, for L, "0" on the stop page.
    ASSERT_TRUE(newFilterRow(select, false));
    ASSERT_EQ(2u, select.rows.size());
    EXPECT_EQ((std::vector<std::string>{"q", "2", "z"}), select.rows[0].values);  // kept
    EXPECT_EQ((std::vector<std::string>{"*", "*", "*"}), select.rows[1].values);
    EXPECT_EQ("1", select.rows[1].state);
    // The whole Style row is set anew: A's NotPattern becomes Pattern.
    EXPECT_EQ((std::vector<std::string>{"Pattern", "Formula", "Pattern"}), select.styleRow);

    FilterGrid stop = importFilterGrid(sets.stop, letters);
    ASSERT_TRUE(newFilterRow(stop, true));
    EXPECT_EQ((std::vector<std::string>{"zzzz", "0", "zzzz"}), stop.rows[0].values);
    EXPECT_EQ((std::vector<std::string>{"Pattern", "Formula", "Pattern"}), stop.styleRow);

    // Counting starts at the row already there, so the loop ends with the page exactly full. The
    // next call must refuse and add nothing.
    for (size_t n = stop.rows.size(); n < kFilterGridRows; ++n) ASSERT_TRUE(newFilterRow(stop, true));
    const FilterGrid full = stop;
    EXPECT_FALSE(newFilterRow(stop, true));
    EXPECT_EQ(full.rows.size(), stop.rows.size());
    EXPECT_EQ(kFilterGridRows, stop.rows.size());
}

// A value is bad when it is empty or has two stars side by side anywhere. Stars with something
// between them, as in "a*b*c", are fine, and so is a single blank.
TEST(FilterGrid, BadValues) {
    struct Case { const char* value; bool bad; };
    const Case cases[] = {{"", true},     {"**", true},  {"a**", true}, {"1-**-2", true},
                          {"*", false},   {"*a*", false}, {"a*b*c", false}, {" ", false}, {"zzzz", false}};
    for (const Case& c : cases) EXPECT_EQ(c.bad, badFilterValue(c.value)) << '"' << c.value << '"';
}

TEST(FilterGrid, ExportWritesRowsStatesAndStylesOfTheShownLetters) {
    std::string letters;
    ReferenceFilterSets sets = setsFor("A:x&B=3", letters);
    // These two entries lie outside what the export may write, one by its row and one by its
    // letter. Finding them unchanged afterwards shows that the set is updated in place and not
    // rebuilt.
    sets.select.filter[5]['A'] = "kept";  // beyond the rows the page stores
    sets.select.style['C'] = kStyleNotFormula;  // a letter without a column

    FilterGrid select = importFilterGrid(sets.select, letters);
    ASSERT_TRUE(newFilterRow(select, false));
    ASSERT_TRUE(newFilterRow(select, false));
    // Only "1" appears here as a state that is on; both a cleared box and a "0" must be stored as
    // false.
    select.rows[1].state = "";  // a cleared State box
    select.rows[2].state = "0";
    select.rows[2].values = {"a*,b?", "5-*"};
    // RegExpression has no code to store, so A ends as Ignore, while B's NotFormula is stored as
    // it stands.
    select.styleRow = {"RegExpression", "NotFormula"};

    FilterGrid stop = importFilterGrid(sets.stop, letters);
    ASSERT_TRUE(newFilterRow(stop, true));
    ASSERT_TRUE(newFilterRow(stop, true));
    stop.rows[1].state = "";

    exportFilterGrid(stop, sets.stop);
    exportFilterGrid(select, sets.select);
    // The count is the imported row plus the two new ones; the stop page started empty and has
    // just its two.
    EXPECT_EQ(3, sets.select.rows);
    EXPECT_EQ(2, sets.stop.rows);
    EXPECT_TRUE(sets.select.state[0]);
    EXPECT_FALSE(sets.select.state[1]);
    EXPECT_FALSE(sets.select.state[2]);
    EXPECT_TRUE(sets.stop.state[0]);
    EXPECT_FALSE(sets.stop.state[1]);
    EXPECT_EQ(kStyleIgnore, sets.select.style['A']);
    EXPECT_EQ(kStyleNotFormula, sets.select.style['B']);
    EXPECT_EQ(kStyleNotFormula, sets.select.style['C']);
    EXPECT_EQ("a*,b?", sets.select.filter[2]['A']);
    EXPECT_EQ("5-*", sets.select.filter[2]['B']);
    EXPECT_EQ("x", sets.select.filter[0]['A']);
    EXPECT_EQ("kept", sets.select.filter[5]['A']);
    EXPECT_EQ("zzzz", sets.stop.filter[1]['A']);
    EXPECT_EQ(kStylePattern, sets.stop.style['A']);
}

TEST(FilterGrid, APageWithoutRowsStoresOnlyItsRowCount) {
    std::string letters;
    ReferenceFilterSets sets = setsFor("A!:x", letters);
    // With no rows on the page the count falls from 4 to 0, but the style row is not stored: A
    // keeps Formula although the page says Pattern.
    sets.stop.rows = 4;  // what an earlier OK may have left
    sets.stop.style['A'] = kStyleFormula;
    FilterGrid stop;
    stop.letters = "A";
    stop.styleRow = {"Pattern"};
    exportFilterGrid(stop, sets.stop);
    EXPECT_EQ(0, sets.stop.rows);
    EXPECT_EQ(kStyleFormula, sets.stop.style['A']);
}

// Stored rows decide what a reference filter admits.
TEST(FilterGrid, ExportedRowsAreTheOnesTheFilterTests) {
    std::string letters;
    ReferenceFilterSets sets = setsFor("A:x", letters);
    FilterGrid select = importFilterGrid(sets.select, letters);
    ASSERT_TRUE(newFilterRow(select, false));
    select.rows[1].values = {"y"};
    exportFilterGrid(select, sets.select);
    // Values are looked up by the letter's byte, so only the slot of 'A' needs filling for a
    // filter on A.
    std::array<std::string, 256> values;
    values['A'] = "y";
    // One matching row that is on is enough: row 0 wants x, yet y is admitted through row 1, and z
    // matches neither.
    EXPECT_TRUE(sets.selectAccepts("A", values));
    values['A'] = "z";
    EXPECT_FALSE(sets.selectAccepts("A", values));
    // Switching row 1 off leaves x as the only value admitted, so the y accepted above is now
    // refused. The change counts only once the page is exported again.
    select.rows[1].state = "";
    exportFilterGrid(select, sets.select);
    values['A'] = "y";
    EXPECT_FALSE(sets.selectAccepts("A", values));
}

}  // namespace
