/*
 * Shows two filter sets as editable grids and writes them back on OK. On opening, the constructor
 * parses the main frame's filter text into the sets, Import turns them into FilterGrid pages and
 * showGrid fills the cells. The way back runs through validate, readGrid and Export, while New
 * takes the shorter loop of readGrid, newFilterRow and showGrid. Both grids share filterLetters,
 * which fixes their columns and so must be set before either is built. They also share codePage_,
 * the encoding of the filter values; letters, styles and states travel as UTF-8.
 */
#include "gui/selection/referencefilterdialog.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "core/base/codepage.h"
#include "core/selection/filtergrid.h"
#include "core/selection/reference_filter.h"
#include "gui/app/guihost.h"
#include "gui/app/ids.h"
#include "gui/app/keyboard.h"
#include "gui/app/myframe.h"
#include "gui/app/toplevel.h"
#include "gui/app/wxconv.h"

namespace {

// Row 0 holds the styles and column 0 the states, so filter i sits in row i + 1 and letter k in
// column k + 1, both counted from 0.
constexpr int kStyleRow = 0;
constexpr int kStateColumn = 0;

// The grid takes over the editor and renderer it is given, so each call makes fresh ones. The cell
// still holds a string, which readGrid takes back as the row's state.
void setStateCell(wxGrid* grid, int row, const wxString& value) {
    grid->SetCellValue(row, kStateColumn, value);
    grid->SetCellEditor(row, kStateColumn, new wxGridCellBoolEditor);
    grid->SetCellRenderer(row, kStateColumn, new wxGridCellBoolRenderer);
    grid->SetCellAlignment(row, kStateColumn, wxALIGN_CENTRE, wxALIGN_CENTRE);
}

// An edit still open in a grid counts as typed.
void finishEdit(wxGrid* grid) {
    // wxGrid stores the editor's text in the cell when the edit control closes; GetCellValue
    // before that would return the old value.
    if (grid->IsCellEditControlEnabled()) grid->DisableCellEditControl();
}

}  // namespace

// The New buttons are children of the notebook pages, but command events climb the parent chain,
// so this table catches them too.
wxBEGIN_EVENT_TABLE(ReferenceFilterDialog, wxDialog)
    EVT_BUTTON(wxID_OK, ReferenceFilterDialog::OnOk)
    EVT_BUTTON(wxID_CANCEL, ReferenceFilterDialog::OnCancel)
    EVT_BUTTON(ID_FILTER_NEW_SELECT, ReferenceFilterDialog::OnNewFilter2)
    EVT_BUTTON(ID_FILTER_NEW_STOP, ReferenceFilterDialog::OnNewFilter3)
wxEND_EVENT_TABLE()

ReferenceFilterDialog::ReferenceFilterDialog(wxWindow* parent, wxString letters)
    : wxDialog(parent, wxID_ANY, wxS("Filter"), wxDefaultPosition, wxSize(450, 350),
               wxCAPTION | wxRESIZE_BORDER | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR),
      frame_(dynamic_cast<MyFrame*>(parent)),
      codePage_(frame_ ? frame_->currentProject.codePageIndex() : kDefaultCodePage) {
    filterLetters = Utf8ToWx(filterColumnLetters(WxToUtf8(letters)));

    filterNotebook = new wxNotebook(this, wxID_ANY);
    auto* selectPage = new wxPanel(filterNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* stopPage = new wxPanel(filterNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxTAB_TRAVERSAL | wxNO_BORDER);
    filterNotebook->AddPage(selectPage, wxS("select"), true);
    filterNotebook->AddPage(stopPage, wxS("stop"), false);
    selectGrid = makeGrid(selectPage, ID_FILTER_SELECT_GRID, frame_ ? frame_->selectRows : 0);
    stopGrid = makeGrid(stopPage, ID_FILTER_STOP_GRID, frame_ ? frame_->stopRows : 0);

    // The sets as the filter text gives them, whatever an earlier OK left in them.
    if (frame_) {
        const std::string text = FromWx(frame_->filterText->GetValue(), codePage_);
        std::string named;
        // Text that fails the test leaves the sets as they were, and Import then shows those. The
        // sets are refilled here, on opening, before either button is pressed.
        if (Testfilter(text, named)) {
            GuiHost host(codePage_);
            frame_->session.referenceFilters.Setfilter(text, host);
        }
    }
    Import();
    fitColumns(selectGrid);
    fitColumns(stopGrid);

    // The grid has proportion 1 and takes the spare height when the dialog is resized; the button
    // keeps its own height.
    const auto pageSizer = [](wxPanel* page, wxGrid* grid, int newId) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(grid, 1, wxEXPAND | wxALL, 5);
        column->Add(new wxButton(page, newId, wxS("New")), 0);
        page->SetSizer(column);
    };
    pageSizer(selectPage, selectGrid, ID_FILTER_NEW_SELECT);
    pageSizer(stopPage, stopGrid, ID_FILTER_NEW_STOP);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_CANCEL, wxS("Cancel")), 0, wxTOP | wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_OK, wxS("OK")), 0, wxTOP | wxRIGHT, 5);
    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(filterNotebook, 1, wxEXPAND);
    whole->Add(buttons, 0);
    SetSizer(whole);
    Layout();
    CentreOnScreenWhenShown(this);
}

// The notebook, pages, grids and buttons are child windows, which wxWidgets destroys with the
// dialog. frame_ is only borrowed.
ReferenceFilterDialog::~ReferenceFilterDialog() = default;

// Letters "AB" and filterRows 2 give 3 rows (Style and two filters) and 3 columns (State, A, B).
// The row count is only a starting size, since showGrid later fits it to the set; a negative count
// is taken as 0.
wxGrid* ReferenceFilterDialog::makeGrid(wxWindow* page, int id, int filterRows) {
    auto* grid = new wxGrid(page, id, wxDefaultPosition, wxSize(300, 300), wxWANTS_CHARS);
    const int letters = static_cast<int>(filterLetters.length());
    grid->CreateGrid(std::max(0, filterRows) + 1, letters + 1, wxGrid::wxGridSelectCells);
    auto* styleRow = new wxGridCellAttr;
    styleRow->SetReadOnly(true);
    // The grid takes over the attribute object, so it must not be deleted here.
    grid->SetRowAttr(kStyleRow, styleRow);
    grid->SetColLabelValue(kStateColumn, wxS("State"));
    for (int k = 1; k <= letters; ++k) grid->SetColLabelValue(k, wxString(filterLetters[static_cast<size_t>(k - 1)]));
    for (int r = 0; r < grid->GetNumberRows(); ++r) grid->SetRowLabelValue(r, r == kStyleRow ? wxS("Style") : wxS("Filter"));
    grid->DisableDragGridSize();
    grid->DisableDragRowSize();
    grid->DisableDragColSize();
    TabThroughGrid(grid);
    return grid;
}

void ReferenceFilterDialog::fitColumns(wxGrid* grid) { grid->AutoSizeColumns(true); }

// Reads stored cell text only, so an open edit must be finished first, as newRow and validate do.
// Grid row r becomes rows[r - 1].
FilterGrid ReferenceFilterDialog::readGrid(wxGrid* grid) const {
    FilterGrid page;
    page.letters = WxToUtf8(filterLetters);
    const int letters = static_cast<int>(page.letters.size());
    for (int k = 1; k <= letters; ++k) page.styleRow.push_back(WxToUtf8(grid->GetCellValue(kStyleRow, k)));
    for (int r = kStyleRow + 1; r < grid->GetNumberRows(); ++r) {
        FilterGrid::Row row;
        row.state = WxToUtf8(grid->GetCellValue(r, kStateColumn));
        for (int k = 1; k <= letters; ++k) row.values.push_back(FromWx(grid->GetCellValue(r, k), codePage_));
        page.rows.push_back(std::move(row));
    }
    return page;
}

// Makes the grid match the page, first in row count and then in content. Three filters need 4
// rows: a grid of 2 gets 2 more, a grid of 5 loses the one at index 4. The Style row is never
// among those deleted.
void ReferenceFilterDialog::showGrid(const FilterGrid& page, wxGrid* grid) {
    const int rows = static_cast<int>(page.rows.size()) + 1;
    if (grid->GetNumberRows() < rows) grid->AppendRows(rows - grid->GetNumberRows());
    else if (grid->GetNumberRows() > rows) grid->DeleteRows(rows, grid->GetNumberRows() - rows);
    // Appended rows come with wxGrid's default labels, so the filter rows are labelled again after
    // the resize.
    for (int r = kStyleRow + 1; r < rows; ++r) grid->SetRowLabelValue(r, wxS("Filter"));
    for (size_t k = 0; k < page.styleRow.size(); ++k)
        grid->SetCellValue(kStyleRow, static_cast<int>(k) + 1, Utf8ToWx(page.styleRow[k]));
    for (size_t i = 0; i < page.rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        // Appended rows have plain text cells, so the check box has to be set up for each row on
        // every fill.
        setStateCell(grid, r, Utf8ToWx(page.rows[i].state));
        for (size_t k = 0; k < page.rows[i].values.size(); ++k)
            grid->SetCellValue(r, static_cast<int>(k) + 1, ToWx(page.rows[i].values[k], codePage_));
    }
}

void ReferenceFilterDialog::Import() {
    // frame_ is null when the parent is not a MyFrame. The grids then keep just their Style row,
    // and Export writes nothing.
    if (!frame_) return;
    const std::string letters = WxToUtf8(filterLetters);
    showGrid(importFilterGrid(frame_->session.referenceFilters.select, letters), selectGrid);
    showGrid(importFilterGrid(frame_->session.referenceFilters.stop, letters), stopGrid);
}

void ReferenceFilterDialog::Export() {
    if (!frame_) return;
    ReferenceFilterSets& sets = frame_->session.referenceFilters;
    exportFilterGrid(readGrid(stopGrid), sets.stop);
    exportFilterGrid(readGrid(selectGrid), sets.select);
}

void ReferenceFilterDialog::newRow(wxGrid* grid, bool stopPage) {
    // Must precede readGrid: showGrid rewrites the cells from the page, so text still in the
    // editor would be missing from it.
    finishEdit(grid);
    FilterGrid page = readGrid(grid);
    // On refusal the grid is not refilled and keeps its rows.
    if (!newFilterRow(page, stopPage)) return;
    showGrid(page, grid);
    fitColumns(grid);
    grid->GetParent()->Layout();
}

void ReferenceFilterDialog::NewFilterG2() { newRow(selectGrid, false); }
void ReferenceFilterDialog::NewFilterG3() { newRow(stopGrid, true); }

// Stops at the first bad cell, so several bad values are found one OK at a time. The State column
// is not checked, and a grid with no filter rows passes.
bool ReferenceFilterDialog::validate(wxGrid* grid) {
    finishEdit(grid);
    // Cell (0, 0) lies in the Style row, which the loop below never paints, so its colour is free
    // of earlier marks.
    const wxColour normal = grid->GetCellBackgroundColour(0, 0);
    const int letters = static_cast<int>(filterLetters.length());
    for (int r = kStyleRow + 1; r < grid->GetNumberRows(); ++r) {
        for (int k = 1; k <= letters; ++k) {
            // Clears the mark a previous failed check may have left before the value is tested
            // again.
            grid->SetCellBackgroundColour(r, k, normal);
            if (!badFilterValue(FromWx(grid->GetCellValue(r, k), codePage_))) continue;
            grid->SetCellBackgroundColour(r, k, wxTheColourDatabase->Find(wxS("LIGHT GREY")));
            grid->MakeCellVisible(r, k);
            grid->ForceRefresh();
            return false;
        }
    }
    grid->ForceRefresh();
    return true;
}

bool ReferenceFilterDialog::ValidateG2() { return validate(selectGrid); }
bool ReferenceFilterDialog::ValidateG3() { return validate(stopGrid); }

// When the select grid fails, the stop grid is not checked. Export is reached only after both
// checks ran, and these also closed any open edit in either grid, so readGrid sees the last typed
// text.
void ReferenceFilterDialog::OnOk(wxCommandEvent&) {
    if (!ValidateG2() || !ValidateG3()) return;
    Export();
    // OK and Cancel both end with 0, so the return code does not tell a caller which was pressed.
    if (IsModal()) EndModal(0);
    else SetReturnCode(0);
}

void ReferenceFilterDialog::OnCancel(wxCommandEvent&) {
    if (IsModal()) EndModal(0);
    else SetReturnCode(0);
}

void ReferenceFilterDialog::OnNewFilter2(wxCommandEvent&) { NewFilterG2(); }
void ReferenceFilterDialog::OnNewFilter3(wxCommandEvent&) { NewFilterG3(); }
