// One page of the reference-filter dialog (select or stop) as the text cells its grid shows:
// read from a filter set, edited, checked and written back, without the windows.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/selection/filtersets.h"

// A page holds at most this many filter rows (below its Style row).
constexpr size_t kFilterGridRows = 8;

struct FilterGrid {
    struct Row {
        std::string state;                // "1" when the row is on
        std::vector<std::string> values;  // one value a letter column
    };
    std::string letters;                 // the letter of each column, all different
    std::vector<std::string> styleRow;   // the style name of each column ("" before any row)
    std::vector<Row> rows;
};

// The columns of a letter list as a filter text collects it: each filter letter ('A'..'Z',
// '#', '$', '~', '@', '%') once, in order of first appearance.
std::string filterColumnLetters(const std::string& letters);

// "Ignore", "Pattern", "Formula", "NotPattern", "NotFormula", "RegExpression" (5),
// "NotRegExpression" (8); "Unknown" for any other code.
std::string filterStyleName(int code);
// The code a style name is stored back as: 1 to 4 for the four tested styles, 0 for any other
// text (the regular-expression styles included: nothing evaluates them).
int filterStyleCode(const std::string& name);

// The page of a set for these letters: the set's rows in use (at most kFilterRows), each
// letter's style name, values and on/off state ("1" or "0").
FilterGrid importFilterGrid(const FilterSet& set, const std::string& letters);

// Appends a row as the page's New button does: every column "Pattern" with "*" (select page)
// or "zzzz" (stop page), the column of L "Formula" with "*" or "0", the row on. The whole Style
// row is set anew. False, nothing changed, when the page already holds kFilterGridRows rows.
bool newFilterRow(FilterGrid& grid, bool stopPage);

// A value the dialog refuses: empty, or holding "**".
bool badFilterValue(const std::string& value);

// Writes the page into its set: the row count, each shown row's values and state (on only for
// exactly "1") and each column's style. Rows beyond the page and letters without a column keep
// what they held; a page without rows changes only the row count.
void exportFilterGrid(const FilterGrid& grid, FilterSet& set);
