// The reference-filter dialog: the main frame's select and stop sets as two grids ("select"
// and "stop" pages), one column a reference letter of the filter text after the rows' State.
// New adds a row, OK checks every value and writes both grids back into the sets, Cancel
// leaves the sets alone. The filter text box is never written.
#pragma once

#include <wx/dialog.h>

struct FilterGrid;
struct ReferenceFilterSets;
class MyFrame;
class wxGrid;
class wxNotebook;

class ReferenceFilterDialog : public wxDialog {
public:
    // `parent` is the main frame; `letters` the letters its filter text names, one an entry.
    ReferenceFilterDialog(wxWindow* parent, wxString letters);
    ~ReferenceFilterDialog() override;

    wxGrid* selectGrid = nullptr;
    wxGrid* stopGrid = nullptr;
    wxString filterLetters;  // the letter columns, each once
    wxNotebook* filterNotebook = nullptr;

    // Both grids from the sets.
    void Import();
    // Both grids into the sets (after both passed their check).
    void Export();
    // A New row on the select and the stop page.
    void NewFilterG2();
    void NewFilterG3();
    // False at the first empty value or value holding "**", which is marked and scrolled to.
    bool ValidateG2();
    bool ValidateG3();

    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnNewFilter2(wxCommandEvent& event);
    void OnNewFilter3(wxCommandEvent& event);

private:
    wxGrid* makeGrid(wxWindow* page, int id, int filterRows);
    FilterGrid readGrid(wxGrid* grid) const;
    void showGrid(const FilterGrid& page, wxGrid* grid);
    void newRow(wxGrid* grid, bool stopPage);
    bool validate(wxGrid* grid);
    void fitColumns(wxGrid* grid);

    MyFrame* frame_;
    int codePage_;
    wxDECLARE_EVENT_TABLE();
};
