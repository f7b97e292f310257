/*
 * Keeps the views of an alphabet editor in step: three text boxes, a list grid with one row per
 * symbol and a row grid with one column per symbol. The three symbol lists are the common form
 * between them. A change in a grid is read into the lists first, and the other views are then
 * rebuilt from them; a change in a box is parsed into both grids, then read into the lists and
 * written back to the boxes. A pad key goes to the view recorded in saveEventId, which clicks and
 * box edits set.
 */
#include "core/alphabet/alphabeteditor.h"

#include <algorithm>
#include <cstring>

#include "core/base/host.h"

namespace {

// The number of symbols, followed by the number of bytes when the two differ: "A" and "B" give
// "2", "A" and "CH" give "2/3".
std::string countText(int n, int total) {
    return n == total ? std::to_string(n) : std::to_string(n) + "/" + std::to_string(total);
}

// Non-empty entries, and the sum of their lengths.
void Count1(const std::vector<std::string>& list, int& count, int& total) {
    count = 0;
    total = 0;
    for (const std::string& s : list)
        if (!s.empty()) {
            ++count;
            total += static_cast<int>(s.size());
        }
}

int Count0(const std::vector<std::string>& list) {
    int count = 0;
    for (const std::string& s : list)
        if (!s.empty()) ++count;
    return count;
}

// Only lengthens: a string that already has the length or more is left alone.
void padTo(std::string& s, size_t length) {
    if (s.size() < length) s.append(length - s.size(), '^');
}

// Three cells read back as a symbol: none when all are empty, "1" for a missing code.
void appendSymbol(AlphabetEditorModel& m, const std::string& capital, const std::string& small,
                  const std::string& code) {
    // Dropping empty triples is what closes gaps when a grid is read back. The other triples add
    // to all three lists, with an empty string for a missing form, so one index stays one symbol.
    if (capital.empty() && small.empty() && code.empty()) return;
    m.capitalSymbols.push_back(capital);
    m.smallSymbols.push_back(small);
    m.codeSymbols.push_back(code.empty() ? "1" : code);
}

}  // namespace

bool isPadCode(const std::string& s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '6'; }

// Decides which keys the codes box takes. Besides the digits it lets through backspace (8), delete
// (127) and the listed punctuation, which includes the continuation marks '^' and '~'.
bool codesKeyAccepted(int keyCode) {
    if (keyCode > 300) return true;
    if (keyCode == 127 || keyCode == 8) return true;
    if (keyCode >= '0' && keyCode <= '6') return true;
    // The range test must come before strchr, which would find the terminating zero for key 0 and
    // reduces its argument to a char, so that 291 would pass as '#' (35).
    return keyCode > 0 && keyCode < 128 && std::strchr("^~#.()<>/:", keyCode) != nullptr;
}

// Both grids start with kColumns entries. The list grid changes its length later; the row grid
// keeps this width.
AlphabetEditorModel::AlphabetEditorModel() : listGrid(kColumns), rowGrid(kColumns) {}

// Neither accessor checks its range, so callers test row and column first.
std::string& AlphabetEditorModel::listCell(int row, int col) { return listGrid[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
// The row grid is stored by column, so the two indexes change places here.
std::string& AlphabetEditorModel::rowCell(int row, int col) { return rowGrid[static_cast<size_t>(col)][static_cast<size_t>(row)]; }

void AlphabetEditorModel::Loadcsc(const std::string& capital, const std::string& smaller,
                                  const std::string& codings) {
    // While this flag is set, boxEdited stores a text without parsing it, so a box that reports
    // the text being loaded does not start a rebuild.
    updating = true;
    int errorCode = 0;
    // A duplicate form does not stop the load: the lists then hold the full split and the grids
    // show it, so that it can be corrected.
    alphabet2symbols(capital, smaller, codings, capitalSymbols, smallSymbols, codeSymbols, errorCode);
    // The boxes get the strings as given, not the re-padded text that ArrayString2textDisplay
    // would build.
    codesText = codings;
    capitalText = capital;
    smallText = smaller;
    gridFillFromArrayString();
    gFillFromArrayString();
    updating = false;
    // The labels describe what is shown, also right after a load.
    Counts();
}

bool AlphabetEditorModel::DoOnBasedOn(const AlphabetCatalogue& catalogue, int n) {
    // An index outside the catalogue, such as -1 for no selection, leaves the model unchanged.
    if (n < 0 || static_cast<size_t>(n) >= catalogue.size()) return false;
    hint = catalogue.schemeHint[static_cast<size_t>(n)];
    Loadcsc(catalogue.schemeCapital[static_cast<size_t>(n)], catalogue.schemeSmaller[static_cast<size_t>(n)],
            catalogue.schemeCodings[static_cast<size_t>(n)]);
    return true;
}

void AlphabetEditorModel::numberRows(size_t length) {
    // Numbers ten rows more than the length, as far as the grid goes: a length of 26 in a grid of
    // 100 rows numbers rows 1 to 36.
    const size_t rows = std::min(listGrid.size(), length + 10);
    for (size_t r = 0; r < rows; ++r) listGrid[r][kPositionColumn] = std::to_string(r + 1);
}

void AlphabetEditorModel::boxEdited(View box, const std::string& text) {
    switch (box) {
    case View::CapitalBox: capitalText = text; break;
    case View::SmallBox: smallText = text; break;
    case View::CodesBox: codesText = text; break;
    // Only the three boxes carry text. For another view nothing changes, and pad keys keep their
    // target.
    default: return;
    }
    // From here on pad keys go to the box edited last.
    saveEventId = box;
    if (!updating) Row2Column();
    Counts();
}

// Parses the boxes as they are being typed. Unlike alphabet2symbols it accepts strings of
// different lengths and reports no error, since they differ between any two keystrokes in separate
// boxes.
void AlphabetEditorModel::Row2Column() {
    if (!ready) return;
    const std::string& cap = capitalText;
    const std::string& sml = smallText;
    const std::string& cod = codesText;
    // Ten spare rows follow the longest string. A row uses up at least one position, so r stays
    // below this number throughout the loop.
    const size_t rows = std::max({cap.size(), sml.size(), cod.size()}) + 10;
    listGrid.assign(rows, {});
    rowGrid.assign(kColumns, {});

    size_t p = 0, r = 0;
    while (p < rows) {
        std::string capital, small, code;
        if (p < cap.size()) capital.push_back(cap[p]);
        if (p < sml.size()) small.push_back(sml[p]);
        if (p < cod.size()) code.push_back(cod[p]);
        size_t q = p + 1;
        // The code string alone decides where a symbol ends. The same '^' and '~' rules as in
        // checkAndSplit apply, with a bounds test for each form because the strings may be
        // shorter.
        for (; q < cod.size() && (cod[q] == '^' || cod[q] == '~'); ++q) {
            const bool literal = cod[q] == '~';
            if (q < cap.size() && (literal || cap[q] != '^')) capital.push_back(cap[q]);
            if (q < sml.size() && (literal || sml[q] != '^')) small.push_back(sml[q]);
        }
        // A form counts only if its string reaches the symbol's last position. With "CH", "c" and
        // "1^" that position is 1, so the capital is "CH" and the small form stays empty.
        const size_t last = q - 1;
        // A symbol that runs past the end of a string has no form in it.
        std::array<std::string, 4>& row = listGrid[r];
        row[kPositionColumn] = std::to_string(r + 1);
        row[kCapitalColumn] = last < cap.size() ? capital : std::string();
        row[kSmallColumn] = last < sml.size() ? small : std::string();
        row[kCodesColumn] = last < cod.size() ? code : std::string("1");
        // The spare rows would otherwise keep the default code "1", and grid2ArrayString would
        // read each of them as a symbol.
        if (row[kCapitalColumn].empty() && row[kSmallColumn].empty()) row[kCodesColumn].clear();
        // The row grid has a fixed width, so later symbols appear in the list grid only.
        if (r < static_cast<size_t>(kColumns))
            rowGrid[r] = {row[kCapitalColumn], row[kSmallColumn], row[kCodesColumn]};
        ++r;
        p = q;
    }
    // Reading the grid back and rewriting the boxes fills in what was missing: "AB", "ab" and "1"
    // leave "11" in the codes box.
    grid2ArrayString();
    ArrayString2textDisplay();
}

void AlphabetEditorModel::gridFillFromArrayString() {
    const size_t m = std::max({capitalSymbols.size(), smallSymbols.size(), codeSymbols.size()});
    // Every symbol has a row, also in an alphabet longer than the grid was made for.
    if (listGrid.size() < m) listGrid.resize(m + 10);
    // Every row is written, also those past the last symbol, so cells left from a longer alphabet
    // become empty.
    const size_t rows = listGrid.size();
    for (size_t r = 0; r < rows; ++r) {
        std::array<std::string, 4>& row = listGrid[r];
        row[kCapitalColumn] = r < capitalSymbols.size() ? capitalSymbols[r] : std::string();
        row[kSmallColumn] = r < smallSymbols.size() ? smallSymbols[r] : std::string();
        if (r < codeSymbols.size())
            row[kCodesColumn] = codeSymbols[r];
        else
            row[kCodesColumn] = row[kCapitalColumn].empty() && row[kSmallColumn].empty() ? "" : "1";
        // With 26 symbols the rows 1 to 37 get a number here; the position cells of later rows are
        // left as they are.
        if (r < m + 11) row[kPositionColumn] = std::to_string(r + 1);
    }
}

// Shows the first kColumns symbols and blanks the unused columns. Symbols beyond them stay in the
// lists, which g2ArrayString relies on.
void AlphabetEditorModel::gFillFromArrayString() {
    for (size_t j = 0; j < static_cast<size_t>(kColumns); ++j) {
        std::array<std::string, 3>& col = rowGrid[j];
        col[kCapitalRow] = j < capitalSymbols.size() ? capitalSymbols[j] : std::string();
        col[kSmallRow] = j < smallSymbols.size() ? smallSymbols[j] : std::string();
        if (j < codeSymbols.size())
            col[kCodeRow] = codeSymbols[j];
        else
            col[kCodeRow] = col[kCapitalRow].empty() && col[kSmallRow].empty() ? "" : "1";
    }
}

// The list grid has a row for every symbol, so the lists can be rebuilt from it alone, with no
// tail to save as in g2ArrayString.
void AlphabetEditorModel::grid2ArrayString() {
    capitalSymbols.clear();
    smallSymbols.clear();
    codeSymbols.clear();
    for (const auto& row : listGrid)
        appendSymbol(*this, row[kCapitalColumn], row[kSmallColumn], row[kCodesColumn]);
}

void AlphabetEditorModel::g2ArrayString() {
    // Symbols past the row grid's last column are not in it: they stay as they were.
    std::vector<std::string> tailCapital, tailSmall, tailCode;
    // Copies what lies past the last column: of kColumns + 5 symbols the last five. It has to run
    // before the lists are cleared.
    const auto kept = [](std::vector<std::string>& list) {
        return list.size() > static_cast<size_t>(kColumns)
                   ? std::vector<std::string>(list.begin() + kColumns, list.end())
                   : std::vector<std::string>();
    };
    tailCapital = kept(capitalSymbols);
    tailSmall = kept(smallSymbols);
    tailCode = kept(codeSymbols);
    capitalSymbols.clear();
    smallSymbols.clear();
    codeSymbols.clear();
    for (const auto& col : rowGrid) appendSymbol(*this, col[kCapitalRow], col[kSmallRow], col[kCodeRow]);
    // The tail goes back behind the symbols read from the grid, so a column emptied or filled
    // moves it but does not lose it.
    capitalSymbols.insert(capitalSymbols.end(), tailCapital.begin(), tailCapital.end());
    smallSymbols.insert(smallSymbols.end(), tailSmall.begin(), tailSmall.end());
    codeSymbols.insert(codeSymbols.end(), tailCode.begin(), tailCode.end());
}

// Joins the symbols into box text, the reverse of the split: "CH", "c" and "1" become "CH", "c^"
// and "1^", which keeps the three strings aligned.
void AlphabetEditorModel::ArrayString2textDisplay() {
    const size_t n = std::max({capitalSymbols.size(), smallSymbols.size(), codeSymbols.size()});
    std::string capital, small, codes;
    for (size_t i = 0; i < n; ++i) {
        std::string c = i < capitalSymbols.size() ? capitalSymbols[i] : std::string();
        std::string s = i < smallSymbols.size() ? smallSymbols[i] : std::string();
        std::string k = i < codeSymbols.size() ? codeSymbols[i] : std::string("1");
        // The shorter form is padded with '^' (an empty form stays empty), and so is a shorter
        // code; a longer code is written as it is.
        const size_t length = std::max(c.size(), s.size());
        // An empty form adds nothing, so a symbol that lacks one form leaves the strings with
        // different lengths, and the alphabet check then refuses them.
        if (!c.empty()) padTo(c, length);
        if (!s.empty()) padTo(s, length);
        padTo(k, length);
        capital += c;
        small += s;
        codes += k;
    }
    // The flag covers the rewriting of the boxes: a change reported back during it must not be
    // parsed as typing.
    updating = true;
    capitalText = capital;
    smallText = small;
    codesText = codes;
    // The counts follow the assignments because the codes label uses the length of codesText.
    Counts();
    updating = false;
}

void AlphabetEditorModel::Counts() {
    int n = 0, t = 0;
    Count1(capitalSymbols, n, t);
    capitalCount = countText(n, t);
    Count1(smallSymbols, n, t);
    smallCount = countText(n, t);
    // Codes are counted against the length of the box, continuation marks included: "1^2" holds
    // two codes and shows "2/3".
    codesCount = countText(Count0(codeSymbols), static_cast<int>(codesText.size()));
}

// The edited grid must be read before anything is refilled, or the refill would overwrite the edit
// with the old symbols. Refilling the same grid afterwards closes up rows that became empty.
void AlphabetEditorModel::DogridGridChanged() {
    grid2ArrayString();
    gFillFromArrayString();
    gridFillFromArrayString();
    ArrayString2textDisplay();
}

// The counterpart for the row grid: its columns are the source here, and symbols past its width
// are kept by g2ArrayString.
void AlphabetEditorModel::DogGridChanged() {
    g2ArrayString();
    gridFillFromArrayString();
    gFillFromArrayString();
    ArrayString2textDisplay();
}

void AlphabetEditorModel::listCellChanged(int row, int col, const std::string& text) {
    // The position column is refused as well, since its numbers are produced by the model.
    if (row < 0 || static_cast<size_t>(row) >= listGrid.size() || col <= kPositionColumn || col > kCodesColumn)
        return;
    listCell(row, col) = text;
    DogridGridChanged();
}

void AlphabetEditorModel::rowCellChanged(int row, int col, const std::string& text) {
    if (row < kCapitalRow || row > kCodeRow || col < 0 || col >= kColumns) return;
    rowCell(row, col) = text;
    DogGridChanged();
}

bool AlphabetEditorModel::clickListGrid(int row, int col) {
    clickedRow = row;
    clickedCol = col;
    // With the cell text cleared, the first pad letter after a click replaces the clicked symbol,
    // and the letters after it extend the new one.
    cellEditor.clear();
    saveEventId = View::ListGrid;
    return true;
}

bool AlphabetEditorModel::clickRowGrid(int row, int col) {
    clickedRow = row;
    clickedCol = col;
    cellEditor.clear();
    saveEventId = View::RowGrid;
    // False for the code row and true elsewhere, whereas a click in the list grid gives true for
    // every cell.
    return row != kCodeRow;
}

// A pad code written into the clicked position of both grids (the cells that exist), read back
// from the list grid; false for a character that is no code.
bool AlphabetEditorModel::padCode(int position, const std::string& s) {
    if (!isPadCode(s)) return false;
    // A code replaces the cell text instead of extending it, so a symbol's code from the pad is
    // one digit.
    cellEditor = s;
    if (position >= 0 && static_cast<size_t>(position) < listGrid.size()) listCell(position, kCodesColumn) = cellEditor;
    if (position >= 0 && position < kColumns) rowCell(kCodeRow, position) = cellEditor;
    grid2ArrayString();
    ArrayString2textDisplay();
    return true;
}

// The pad's character appended to the clicked cell's symbol, in both grids, with the default
// code of a new symbol and no code for a position that has no forms.
void AlphabetEditorModel::writeLetter(int p, int listCol, int rowRow, const std::string& s) {
    // The text collected since the click is written, not the old cell text plus a letter: "C" and
    // then "H" store "C" and then "CH".
    cellEditor += s;
    // A position may exist in one grid only, for example past the row grid's width, so each grid
    // is tested by itself.
    const bool inList = p >= 0 && static_cast<size_t>(p) < listGrid.size();
    const bool inRow = p >= 0 && p < kColumns;
    if (inList) listCell(p, listCol) = cellEditor;
    if (inRow) rowCell(rowRow, p) = cellEditor;
    if (inList && listCell(p, kCodesColumn).empty()) listCell(p, kCodesColumn) = "1";
    if (inRow && rowCell(kCodeRow, p).empty()) rowCell(kCodeRow, p) = "1";
    if (inRow && rowCell(kCapitalRow, p).empty() && rowCell(kSmallRow, p).empty()) rowCell(kCodeRow, p).clear();
    if (inList && listCell(p, kCapitalColumn).empty() && listCell(p, kSmallColumn).empty())
        listCell(p, kCodesColumn).clear();
}

// Handles one key of the symbol pad. For a box the model changes nothing itself: the result names
// the box and the text to write. For a grid the cell is written here and gridsChanged is set.
AlphabetEditorModel::PadResult AlphabetEditorModel::padKey(unsigned char code) {
    PadResult result;
    // The key of byte 0 stands for no character.
    if (code == 0) return result;
    const std::string s(1, static_cast<char>(code));
    switch (saveEventId) {
    case View::CapitalBox:
    case View::SmallBox:
        result.writeIntoBox = true;
        result.box = saveEventId;
        result.text = s;
        return result;
    case View::CodesBox:
        result.writeIntoBox = true;
        result.box = saveEventId;
        // The text is set for a pad code only, while writeIntoBox and the box are set either way.
        if (isPadCode(s)) result.text = s;
        return result;
    case View::ListGrid: {
        const int p = clickedRow, c = clickedCol;
        if (c == kCodesColumn) {
            if (!padCode(p, s)) return result;
        } else if (c == kCapitalColumn || c == kSmallColumn) {
            // The list grid has the position column in front of the forms, so its column c
            // corresponds to row c - 1 of the row grid.
            writeLetter(p, c, c - 1, s);
            // The refill closes up empty rows above the symbol: the next key follows it there
            // instead of starting a second symbol in the row it left.
            int moved = 0;
            // Counts the occupied rows above the clicked one, which is the row the symbol moves
            // to. With symbols in rows 0 and 1, a letter put in row 5 ends up in row 2. The count
            // must precede the refill, which removes the gaps.
            for (int r = 0; r < p && static_cast<size_t>(r) < listGrid.size(); ++r) {
                const auto& row = listGrid[static_cast<size_t>(r)];
                if (!row[kCapitalColumn].empty() || !row[kSmallColumn].empty() || !row[kCodesColumn].empty()) ++moved;
            }
            grid2ArrayString();
            ArrayString2textDisplay();
            gridFillFromArrayString();
            gFillFromArrayString();
            if (p >= 0 && static_cast<size_t>(p) < listGrid.size()) clickedRow = moved;
        } else {
            return result;
        }
        saveEventId = View::ListGrid;
        result.gridsChanged = true;
        return result;
    }
    case View::RowGrid: {
        const int r = clickedRow, p = clickedCol;
        if (r == kCodeRow) {
            if (!padCode(p, s)) return result;
        } else if (r == kCapitalRow || r == kSmallRow) {
            writeLetter(p, r + 1, r, s);
            // The row grid is read here, but neither grid is refilled. Empty columns to the left
            // therefore stay, and clickedCol still points at the symbol for the next key.
            g2ArrayString();
            ArrayString2textDisplay();
        } else {
            return result;
        }
        saveEventId = View::RowGrid;
        result.gridsChanged = true;
        return result;
    }
    }
    return result;
}

// Describes where padKey would send the next key, from the same saveEventId and clicked cell, so
// the two have to change together.
std::string AlphabetEditorModel::padTarget() const {
    const char* const digitsOnly = " (digits 0 to 6)";
    switch (saveEventId) {
    case View::CapitalBox: return "Capital";
    case View::SmallBox: return "Small";
    case View::CodesBox: return std::string("Codes") + digitsOnly;
    case View::ListGrid: {
        // The list grid's rows are numbered from 1 in its position column.
        const std::string at = " of position " + std::to_string(clickedRow + 1);
        switch (clickedCol) {
        case kCapitalColumn: return "list grid: capital" + at;
        case kSmallColumn: return "list grid: small" + at;
        case kCodesColumn: return "list grid: codes" + at + digitsOnly;
        default: return "nothing (a position cell of the list grid)";
        }
    }
    case View::RowGrid: {
        // In the row grid the column is the symbol's position, counted from 0 inside and from 1 in
        // the text.
        const std::string at = " of position " + std::to_string(clickedCol + 1);
        switch (clickedRow) {
        case kCapitalRow: return "row grid: Capital" + at;
        case kSmallRow: return "row grid: Small" + at;
        default: return "row grid: Code" + at + digitsOnly;
        }
    }
    }
    return std::string();
}

// False leaves `symbol` untouched. An empty form cell still gives true, with an empty symbol.
bool AlphabetEditorModel::hoverListGrid(int row, int col, std::string& symbol) const {
    if (row < 0 || static_cast<size_t>(row) >= listGrid.size()) return false;
    if (col != kCapitalColumn && col != kSmallColumn) return false;
    symbol = listGrid[static_cast<size_t>(row)][static_cast<size_t>(col)];
    return true;
}

bool AlphabetEditorModel::hoverRowGrid(int row, int col, std::string& symbol) const {
    if (col < 0 || col >= kColumns) return false;
    if (row != kCapitalRow && row != kSmallRow) return false;
    symbol = rowGrid[static_cast<size_t>(col)][static_cast<size_t>(row)];
    return true;
}

// Stores an edited alphabet under a name, replacing an entry with exactly that name. On a failed
// check the host shows the message and the catalogue stays unchanged.
AlphabetAccepted AcceptEditedAlphabet(AlphabetCatalogue& catalogue, const std::string& name,
                                      const std::string& capital, const std::string& smaller,
                                      const std::string& codings, const std::string& hint,
                                      Host& host, int codePage) {
    AlphabetAccepted result;
    std::vector<std::string> capitals, smalls, codes;
    int errorCode = 0;
    alphabet2symbols(capital, smaller, codings, capitals, smalls, codes, true, errorCode, host, codePage);
    if (errorCode != 0) return result;
    catalogue.AddScheme(name, capital, smaller, codings, hint);
    result.accepted = true;
    // The index is looked up after the insertion, which shifts the entries behind it. The name was
    // just stored, so the exact match is found.
    result.index = catalogue.findName(name);
    return result;
}
