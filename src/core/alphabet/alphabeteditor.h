// The alphabet editor without its windows. It shows one alphabet in three views kept in step:
// the capital, small and codes boxes (the three-string form), a list grid (one row per symbol:
// position, capital, small, codes) and a row grid (three rows by 256 columns, one column per
// symbol). The symbol lists are the pivot: each grid is filled from them and read back into
// them, the boxes are written from them (the join), and a box edit is split straight into the
// grids (the split). The editor window mirrors this model after every change, so it never reads
// or writes a cell outside its grids.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/alphabet/alphabet.h"

struct Host;

class AlphabetEditorModel {
public:
    // Columns of the row grid; the list grid starts with as many rows.
    static constexpr int kColumns = 256;

    // The views a pad key can write into.
    enum class View { CapitalBox, SmallBox, CodesBox, RowGrid, ListGrid };
    // List-grid columns and row-grid rows.
    enum { kPositionColumn = 0, kCapitalColumn = 1, kSmallColumn = 2, kCodesColumn = 3 };
    enum { kCapitalRow = 0, kSmallRow = 1, kCodeRow = 2 };

    AlphabetEditorModel();

    // The three boxes, as project bytes.
    std::string capitalText, smallText, codesText;
    // The alphabet as symbols: capital form, small form and code of each, in alphabet order.
    std::vector<std::string> capitalSymbols, smallSymbols, codeSymbols;
    // listGrid[row] = {position, capital, small, codes}; its row count changes with the split.
    std::vector<std::array<std::string, 4>> listGrid;
    // rowGrid[column] = {capital, small, code}; always kColumns columns.
    std::vector<std::array<std::string, 3>> rowGrid;
    // The count labels beside the boxes: "n", or "n/t" when the forms hold more characters than
    // there are symbols.
    std::string capitalCount, smallCount, codesCount;
    // The hint of the alphabet last loaded from the catalogue.
    std::string hint;

    // The grid cell clicked last (that grid's own row and column) and the characters the pad
    // wrote into it since.
    int clickedRow = 0;
    int clickedCol = 1;
    std::string cellEditor;
    // Where the next pad key writes.
    View saveEventId = View::RowGrid;

    // While false a box edit splits nothing (before the editor's font is first applied, and
    // while one is applied).
    bool ready = false;
    // True while the editor itself writes the boxes.
    bool updating = false;

    // Loads an alphabet into the lists, the boxes and both grids. Strings the check rejects
    // before splitting leave the lists (and grids) as they were.
    void Loadcsc(const std::string& capital, const std::string& smaller, const std::string& codings);
    // Loads catalogue entry n with its hint; false (nothing changed) when n is not an entry.
    bool DoOnBasedOn(const AlphabetCatalogue& catalogue, int n);
    // Numbers column 0 of the list grid "1", "2" ... for rows 0 to length + 9, as far as the
    // grid has rows.
    void numberRows(size_t length);

    // A box's text changed (typing, pasting, a pad key): that box becomes the pad's target,
    // the boxes are split into the grids and joined back, the counts follow.
    void boxEdited(View box, const std::string& text);
    // The user chose a box: gave it the focus other than by Tab, clicked or typed in it.
    void boxFocused(View box) { saveEventId = box; }

    // A cell edit committed in a grid: every view is rebuilt from that grid.
    void listCellChanged(int row, int col, const std::string& text);
    void rowCellChanged(int row, int col, const std::string& text);

    // A left click on a grid cell makes it the pad's target. False when the grid must not
    // move its cursor there (the row grid's code row).
    bool clickListGrid(int row, int col);
    bool clickRowGrid(int row, int col);

    // What a pad key did. For a box target: the text to write at the box's insertion point
    // (empty: nothing) and that the box takes the focus; the write comes back as boxEdited.
    // For a grid target the model has changed and the windows show it again.
    struct PadResult {
        bool writeIntoBox = false;
        View box = View::CapitalBox;
        std::string text;
        bool gridsChanged = false;
    };
    PadResult padKey(unsigned char code);
    // Where the next pad key writes, as the window names it beside the pad: "Capital", "Small"
    // or "Codes" for a box, else the grid and its cell (a code cell and the codes box take the
    // digits 0 to 6 only; a position cell takes nothing).
    std::string padTarget() const;

    // The symbol under the pointer in a grid: true with the text to inspect, false when the
    // inspector rests (position or code cells, outside the cells).
    bool hoverListGrid(int row, int col, std::string& symbol) const;
    bool hoverRowGrid(int row, int col, std::string& symbol) const;

    // The editor's own split, read-back, fills and join (also run by the operations above).
    void Row2Column();
    void gridFillFromArrayString();
    void gFillFromArrayString();
    void grid2ArrayString();
    void g2ArrayString();
    void ArrayString2textDisplay();
    void Counts();
    void DogridGridChanged();
    void DogGridChanged();

private:
    void writeLetter(int position, int listCol, int rowRow, const std::string& s);
    bool padCode(int position, const std::string& s);
    std::string& listCell(int row, int col);
    std::string& rowCell(int row, int col);
};

// True for the one-character texts the pad may write as a code: "0" to "6".
bool isPadCode(const std::string& s);

// The codes box's key filter: the digits 0 to 6, ^ ~ # . ( ) < > / :, Delete, Backspace and
// every key code above 300 (cursor, navigation and function keys).
bool codesKeyAccepted(int keyCode);

// The editor's OK on the catalogue: the boxes are checked (a failure is reported through the
// host, shown in `codePage`, and nothing changes); the alphabet is stored under `name`,
// replacing an alphabet of that name. `index` is the entry the project dialog then selects:
// the exact name, else the first name equal ignoring ASCII letter case.
struct AlphabetAccepted {
    bool accepted = false;
    int index = -1;
};
AlphabetAccepted AcceptEditedAlphabet(AlphabetCatalogue& catalogue, const std::string& name,
                                      const std::string& capital, const std::string& smaller,
                                      const std::string& codings, const std::string& hint,
                                      Host& host, int codePage);
