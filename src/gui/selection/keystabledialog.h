// The keys-table dialog: the keys table as an editable grid of kind, modifier and key, seven
// empty rows to add keys in, and an "X" that marks the row to put back on the Concordance page.
// OK replaces the whole table with the rows that have a key; Cancel changes nothing. The grid
// reads the session's rows as it shows them and keeps only the cells edited, so a table of a
// million rows opens at once and costs no copy.
#pragma once

#include <wx/dialog.h>

struct Session;
class wxGrid;
class wxGridEvent;
class wxScrollEvent;
class KeysGridTable;

class KeysTable : public wxDialog {
public:
    // Shows a copy of the session's keys table; OK writes the grid back into it. Keys are
    // shown through the project's code page.
    KeysTable(wxWindow* parent, int id, Session& session);

    // Key, kind and modifier of the marked row when OK was pressed.
    wxString selectedKey;
    wxString selectedChoice;
    wxString selectedModifier;
    wxGrid* grid = nullptr;

    // Columns of the grid.
    enum { COL_MARK = 0, COL_KIND = 1, COL_MODIFIER = 2, COL_KEY = 3 };
    // Puts the mark on row `row` alone.
    void MarkRow(int row);
    // The first row whose key is `key`; -1 when none is.
    int RowOfKey(const wxString& key) const;

    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnCellLeftClick(wxGridEvent& event);
    void OnScroll(wxScrollEvent& event);

private:
    void finish(int code);

    Session& session_;
    int codePage_;
    KeysGridTable* table_ = nullptr;  // the grid's, owned by it
    wxDECLARE_EVENT_TABLE();
};
