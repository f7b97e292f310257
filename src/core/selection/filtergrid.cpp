/*
 * Turns a filter set into the text cells of a grid and back. Import copies, for each row and
 * column letter, the value and the letter's style name; export does the reverse through the style
 * codes. Grid columns follow the order of the letters string, while the set is indexed by the
 * letter's byte value.
 */
#include "core/selection/filtergrid.h"

#include <algorithm>

#include "core/selection/reference_filter.h"

namespace {

bool isFilterLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || c == '#' || c == '$' || c == '~' || c == '@' || c == '%';
}

// Going through unsigned char keeps a byte of 0x80 or above from becoming a huge index where char
// is signed.
size_t letterIndex(char letter) { return static_cast<unsigned char>(letter); }

}  // namespace

std::string filterColumnLetters(const std::string& letters) {
    std::string columns;
    // For "ABA1#" the result is "AB#": the second A is already there and 1 is no filter letter.
    for (char c : letters)
        if (isFilterLetter(static_cast<unsigned char>(c)) && columns.find(c) == std::string::npos) columns += c;
    return columns;
}

std::string filterStyleName(int code) {
    switch (code) {
    case kStyleIgnore: return "Ignore";
    case kStylePattern: return "Pattern";
    case kStyleFormula: return "Formula";
    case kStyleNotPattern: return "NotPattern";
    case kStyleNotFormula: return "NotFormula";
    case kStyleRegExpression: return "RegExpression";
    case kStyleNotRegExpression: return "NotRegExpression";
    default: return "Unknown";
    }
}

int filterStyleCode(const std::string& name) {
    if (name == "Pattern") return kStylePattern;
    if (name == "Formula") return kStyleFormula;
    if (name == "NotPattern") return kStyleNotPattern;
    if (name == "NotFormula") return kStyleNotFormula;
    return kStyleIgnore;
}

FilterGrid importFilterGrid(const FilterSet& set, const std::string& letters) {
    FilterGrid grid;
    grid.letters = filterColumnLetters(letters);
    grid.styleRow.assign(grid.letters.size(), std::string());
    // A negative count gives no rows and one above ten is cut, so r stays inside the set's arrays.
    const int rows = std::clamp(set.rows, 0, kFilterRows);
    for (int r = 0; r < rows; ++r) {
        FilterGrid::Row row;
        row.state = set.state[static_cast<size_t>(r)] ? "1" : "0";
        for (size_t k = 0; k < grid.letters.size(); ++k) {
            const size_t c = letterIndex(grid.letters[k]);
            // A style belongs to the letter, not the row, so each row writes the same name again;
            // with no rows the cells stay blank.
            grid.styleRow[k] = filterStyleName(set.style[c]);
            row.values.push_back(set.filter[static_cast<size_t>(r)][c]);
        }
        grid.rows.push_back(std::move(row));
    }
    return grid;
}

bool newFilterRow(FilterGrid& grid, bool stopPage) {
    // An import can bring in up to ten rows, more than this limit of eight, so the test is not for
    // equality.
    if (grid.rows.size() >= kFilterGridRows) return false;
    FilterGrid::Row row;
    row.state = "1";
    grid.styleRow.assign(grid.letters.size(), std::string());
    for (size_t k = 0; k < grid.letters.size(); ++k) {
        const bool lineLetter = grid.letters[k] == 'L';
        grid.styleRow[k] = lineLetter ? "Formula" : "Pattern";
        row.values.push_back(lineLetter ? (stopPage ? "0" : "*") : (stopPage ? "zzzz" : "*"));
    }
    grid.rows.push_back(std::move(row));
    return true;
}

bool badFilterValue(const std::string& value) { return value.empty() || value.find("**") != std::string::npos; }

void exportFilterGrid(const FilterGrid& grid, FilterSet& set) {
    set.rows = 0;
    const size_t rows = std::min(grid.rows.size(), static_cast<size_t>(kFilterRows));
    for (size_t i = 0; i < rows; ++i) {
        const FilterGrid::Row& row = grid.rows[i];
        for (size_t k = 0; k < grid.letters.size(); ++k) {
            const size_t c = letterIndex(grid.letters[k]);
            // A style row shorter than the letters leaves the letter's old style in place, while a
            // missing value is stored as empty.
            if (k < grid.styleRow.size()) set.style[c] = filterStyleCode(grid.styleRow[k]);
            set.filter[i][c] = k < row.values.size() ? row.values[k] : std::string();
        }
        set.state[i] = row.state == "1";
        ++set.rows;
    }
}
