/*
 * Builds the Statistics page and fills its three inner pages from one counting run. The button
 * leads to DoOnStatistics, which gathers a request from the radios and the frame's filter text,
 * runs the core count under a GuardedPass and hands the result to showPages. That method
 * overwrites the texts, captions and grids in place. The letter grids then act as the store of the
 * letter tables: pointer motion reads their cells for the inspectors, and Tables reads them back
 * as project bytes.
 */
#include "gui/reports/statisticspanel.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "core/reports/saving.h"
#include "core/reports/statistics.h"
#include "gui/alphabet/symbolview.h"
#include "gui/app/frontpanel.h"
#include "gui/app/guardedpass.h"
#include "gui/app/ids.h"
#include "gui/app/keyboard.h"
#include "gui/app/myframe.h"
#include "gui/app/runguard.h"
#include "gui/app/wxconv.h"
#include "gui/reports/filteredsource.h"

// The radios sit in an inner panel, yet their command events travel up the parent chain, so this
// table still catches them.
wxBEGIN_EVENT_TABLE(StatisticsPanel, wxPanel)
    EVT_BUTTON(ID_STATISTICS, StatisticsPanel::OnStatistics)
    EVT_RADIOBUTTON(ID_STATISTICS_ALL, StatisticsPanel::OnRadio)
    EVT_RADIOBUTTON(ID_STATISTICS_KEYWORDS, StatisticsPanel::OnRadio)
wxEND_EVENT_TABLE()

namespace {

// Lines are not wrapped, so the columns of a fixed-font report stay aligned and long lines scroll
// sideways instead. wxTE_RICH2 matters on Windows, where a plain edit control limits how much text
// it holds.
wxTextCtrl* reportBox(wxWindow* parent) {
    return new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_RICH2 | wxTE_READONLY | wxHSCROLL | wxTE_DONTWRAP);
}

// Columns are 70 pixels wide, or as wide as their title or widest cell needs; the grid is as
// wide as its columns and a vertical scroll bar.
void fitColumns(wxGrid* grid) {
    int width = 0;
    for (int c = 0; c < grid->GetNumberCols(); ++c) {
        // false keeps the fitted width from becoming the column's minimum, so a later run with
        // shorter texts can narrow it again. A column that needs 58 pixels ends at 70 below, one
        // that needs 95 stays at 95.
        grid->AutoSizeColumn(c, false);
        grid->SetColSize(c, std::max(70, grid->GetColSize(c)));
        width += grid->GetColSize(c);
    }
    // Only the width is demanded; -1 leaves the height to the sizer. Four columns of 70 ask for
    // 280 plus the scroll bar plus 4. The new minimum takes effect at the next layout of the page,
    // so a refill has to be followed by Layout().
    grid->SetMinSize(wxSize(width + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, grid) + 4, -1));
}

// Makes a read-only grid with fixed row and column sizes. `titles` must hold at least `columns`
// entries. The 256 blank rows only fill the page until the first run, when fillGrid replaces them.
wxGrid* frequencyGrid(wxWindow* parent, int id, const wxString* titles, int columns) {
    auto* grid = new wxGrid(parent, id, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER);
    grid->CreateGrid(256, columns, wxGrid::wxGridSelectCells);
    grid->EnableEditing(false);
    grid->SetGridLineColour(wxColour(211, 211, 211));
    grid->EnableDragGridSize(false);
    grid->EnableDragRowSize(false);
    grid->EnableDragColSize(false);
    grid->SetRowLabelSize(0);
    for (int c = 0; c < columns; ++c) grid->SetColLabelValue(c, titles[c]);
    fitColumns(grid);
    return grid;
}

// Replaces a grid's rows by `rows`: characters in the project font, counts in the fixed font.
template <size_t N>
void fillGrid(wxGrid* grid, const std::vector<std::array<std::string, N>>& rows, const wxFont& projectFont,
              const wxFont* fixedFont, int cp) {
    // Holds back repainting while the rows are rebuilt; each BeginBatch needs its EndBatch, or the
    // grid stays frozen.
    grid->BeginBatch();
    // All old rows go first, so a shorter result leaves no stale ones behind. After a result
    // without rows the grid is empty, and row 0 would not be a valid place to delete from.
    if (grid->GetNumberRows() > 0) grid->DeleteRows(0, grid->GetNumberRows());
    grid->SetDefaultCellFont(projectFont);
    grid->AppendRows(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < N; ++c) {
            const int row = static_cast<int>(r), col = static_cast<int>(c);
            grid->SetCellValue(row, col, ToWx(rows[r][c], cp));
            // Odd columns hold counts: 1 and 3 in the letter grid, 1 in the non-letter grid.
            // Without a fixed font they keep the project font set as the default above.
            if (c % 2 == 1 && fixedFont) grid->SetCellFont(row, col, *fixedFont);
        }
    }
    grid->EndBatch();
    // Measured only now, because the widths depend on the new texts and fonts.
    fitColumns(grid);
    grid->AdjustScrollbars();
    grid->ForceRefresh();
}

}  // namespace

WordProfile::WordProfile(wxWindow* parent, int id) : wxPanel(parent, id) {
    profileLabel = new wxStaticText(this, wxID_ANY, wxS("Word Frequency Profile"));
    profileText = reportBox(this);
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(profileLabel, 0, wxALL, 5);
    page->Add(profileText, 1, wxEXPAND);
    SetSizer(page);
}

ProjectStatistics::ProjectStatistics(wxWindow* parent, int id) : wxPanel(parent, id) {
    reportText = reportBox(this);
    reportLabel = new wxStaticText(this, wxID_ANY, wxS(" "));
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(reportLabel, 0, wxALL, 5);
    page->Add(reportText, 1, wxEXPAND);
    SetSizer(page);
}

LetterFrequencies::LetterFrequencies(wxWindow* parent, int id) : wxPanel(parent, id) {
    letterLabel = new wxStaticText(this, wxID_ANY, wxS("Letter Usage"));
    nonLetterLabel = new wxStaticText(this, wxID_ANY, wxS("Non-Letter Usage"));
    letterView = new SymbolView(this, wxID_ANY);
    nonLetterView = new SymbolView(this, wxID_ANY);
    const wxString letterTitles[] = {wxS("Capital"), wxS("Frequency"), wxS("Small"),
                                     wxS("Frequency")};
    const wxString symbolTitles[] = {wxS("Symbol"), wxS("Frequency")};
    // The ids 1 and 2 are how OnGridCellMotion tells the two grids apart.
    letterGrid = frequencyGrid(this, 1, letterTitles, 4);
    nonLetterGrid = frequencyGrid(this, 2, symbolTitles, 2);

    // Stacks a caption and its inspector above a grid. The grid takes the spare height but is
    // centred rather than expanded across, so it keeps the width fitColumns asked for.
    auto column = [](wxStaticText* label, SymbolView* view, wxGrid* grid) {
        auto* head = new wxBoxSizer(wxHORIZONTAL);
        head->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        head->Add(view, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 20);
        auto* col = new wxBoxSizer(wxVERTICAL);
        col->Add(head, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 3);
        col->Add(grid, 1, wxALIGN_CENTER_HORIZONTAL);
        return col;
    };
    auto* page = new wxBoxSizer(wxHORIZONTAL);
    page->Add(column(letterLabel, letterView, letterGrid), 1, wxEXPAND | wxALL, 5);
    page->Add(column(nonLetterLabel, nonLetterView, nonLetterGrid), 1, wxEXPAND | wxALL, 5);
    SetSizer(page);

    for (wxGrid* grid : {letterGrid, nonLetterGrid}) {
        // Bound on the inner cell window because mouse events do not travel up to parent windows.
        // `grid` is captured by value, so each handler keeps its own grid after the loop ends.
        grid->GetGridWindow()->Bind(wxEVT_MOTION, [this, grid](wxMouseEvent& event) { OnGridMotion(grid, event); });
        TabLeavesGrid(grid);
    }
}

void LetterFrequencies::OnGridMotion(wxGrid* grid, wxMouseEvent& event) {
    // Lets the grid go on with its own handling of the motion.
    event.Skip();
    // During a drag the inspector keeps what it last showed.
    if (event.ButtonIsDown(wxMOUSE_BTN_ANY)) return;
    // The event gives a position in the visible window; rows and columns are looked up in the
    // whole scrolled area.
    const wxPoint at = grid->CalcUnscrolledPosition(event.GetPosition());
    int row = grid->YToRow(at.y);
    // Below the last row YToRow finds nothing. The row count is passed instead, which
    // OnGridCellMotion shows as an empty cell: with 26 rows, the space beneath them counts as row
    // 26. To the right of the last column XToCol gives -1, which rests the inspector.
    if (row == wxNOT_FOUND && at.y >= 0) row = grid->GetNumberRows();
    OnGridCellMotion(grid->GetId(), row, grid->XToCol(at.x));
}

void LetterFrequencies::OnGridCellMotion(int gridId, int row, int col) {
    const bool letters = gridId == 1;
    wxGrid* grid = letters ? letterGrid : nonLetterGrid;
    SymbolView* view = letters ? letterView : nonLetterView;
    const bool characterColumn = letters ? (col == 0 || col == 2) : col == 0;
    if (row < 0 || !characterColumn) {
        view->Rest();
        return;
    }
    const auto* f = dynamic_cast<const MyFrame*>(wxGetTopLevelParent(this));
    // The frame is null when the top-level window is not a MyFrame; index 2 is used then.
    const int cp = f ? f->currentProject.codePageIndex() : 2;
    // The bounds check is what turns a row past the end into empty text instead of a read outside
    // the grid.
    const wxString text = row < grid->GetNumberRows() && col < grid->GetNumberCols() ? grid->GetCellValue(row, col)
                                                                                       : wxString();
    view->ShowSymbol(FromWx(text, cp), cp);
}

StatisticsPanel::StatisticsPanel(wxWindow* parent, int id) : wxPanel(parent, id) {
    statisticsButton = new wxButton(this, ID_STATISTICS, wxS("Statistics"));
    auto* radioPanel = new wxPanel(this, wxID_ANY);
    statisticsAllRadio = new wxRadioButton(radioPanel, ID_STATISTICS_ALL, wxS("All"),
                                           wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    statisticsKeyWordsRadio = new wxRadioButton(radioPanel, ID_STATISTICS_KEYWORDS, wxS("KeyWords"));
    statisticsAllRadio->SetValue(true);
    // Tab as the row reads: the word set, then the button.
    radioPanel->MoveBeforeInTabOrder(statisticsButton);
    statisticsNotebook = new wxNotebook(this, wxID_ANY);
    // The three pages are created as children of the notebook, as AddPage requires.
    wordProfile = new WordProfile(statisticsNotebook, wxID_ANY);
    projectStatistics = new ProjectStatistics(statisticsNotebook, wxID_ANY);
    letterFrequencies = new LetterFrequencies(statisticsNotebook, wxID_ANY);
    statisticsNotebook->AddPage(wordProfile, wxS("Word Profile"));
    statisticsNotebook->AddPage(projectStatistics, wxS("Project Statistics"));
    statisticsNotebook->AddPage(letterFrequencies, wxS("Letter Frequencies"));

    auto* radios = new wxBoxSizer(wxVERTICAL);
    radios->Add(statisticsAllRadio);
    radios->Add(statisticsKeyWordsRadio);
    radioPanel->SetSizerAndFit(radios);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Two spacers on the left and one on the right share the spare width 2 to 1: of 300 spare
    // pixels, 200 go to the left of the controls and 100 to the right.
    row->AddStretchSpacer();
    row->AddStretchSpacer();
    row->Add(radioPanel, 0, wxTOP, 5);
    row->Add(statisticsButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    row->AddStretchSpacer();
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(row, 0, wxEXPAND);
    page->Add(statisticsNotebook, 1, wxEXPAND | wxALL, 5);
    SetSizerAndFit(page);
}

// Null when the panel is not inside a MyFrame. DoOnStatistics checks this before it calls
// showPages, which relies on it.
MyFrame* StatisticsPanel::frame() const {
    return dynamic_cast<MyFrame*>(wxGetTopLevelParent(const_cast<StatisticsPanel*>(this)));
}

void StatisticsPanel::OnStatistics(wxCommandEvent&) { DoOnStatistics(); }

// All / KeyWords only choose what the Statistics button counts: they are read when it is pressed.
void StatisticsPanel::OnRadio(wxCommandEvent&) {}

void StatisticsPanel::DoOnStatistics() {
    MyFrame* f = frame();
    // A click that slipped in while another run yields starts nothing.
    if (!f || RunGuard::Active()) return;
    const int cp = f->currentProject.codePageIndex();
    StatisticsRequest request;
    // KeyWords counts only if All is off; with neither set, all words are taken.
    request.keywords = !statisticsAllRadio->GetValue() && statisticsKeyWordsRadio->GetValue();
    request.filterText = FromWx(f->filterText->GetValue(), cp);
    // Lives to the end of the method, so the pages are also filled before the pass ends.
    GuardedPass pass(PassSetup(f, cp));
    // The leading :: picks the core function; without it the member of the same name would hide
    // it.
    const StatisticsResult result =
        ::DoOnStatistics(f->session, request, pass.host(), FilteredSourceOf(f->frontPanel->concordancePanel));
    // A refused run leaves the previous pages standing; any other outcome replaces them.
    if (result.outcome != RunOutcome::Refused) showPages(result.pages);
}

void StatisticsPanel::showPages(const StatisticsPages& pages) {
    MyFrame* f = frame();
    const int cp = f->currentProject.codePageIndex();
    const wxFont& projectFont = *f->ProjectFont();

    wxTextCtrl* report = projectStatistics->reportText;
    if (f->fixedFont) report->SetFont(*f->fixedFont);
    // ChangeValue sends no text event, unlike SetValue. The insertion point then goes to 0 so that
    // the report is shown from its start.
    report->ChangeValue(ToWx(pages.reportText, cp));
    report->SetInsertionPoint(0);
    projectStatistics->reportLabel->SetLabel(ToWx(pages.reportLabel, cp));

    wxTextCtrl* profile = wordProfile->profileText;
    if (f->fixedFont) profile->SetFont(*f->fixedFont);
    profile->ChangeValue(ToWx(pages.profileText, cp));
    profile->SetInsertionPoint(0);
    wordProfile->profileLabel->SetLabel(ToWx(pages.profileLabel, cp));
    // The captions grow with their numbers.
    wordProfile->Layout();
    projectStatistics->Layout();

    // The row type sets how many cells are written per row, so it must not exceed the grid's
    // columns: 4 here, 2 for the non-letters.
    fillGrid(letterFrequencies->letterGrid, pages.letterRows, projectFont, f->fixedFont, cp);
    fillGrid(letterFrequencies->nonLetterGrid, pages.nonLetterRows, projectFont, f->fixedFont, cp);
    letterFrequencies->Layout();
}

// Reads the cells as they stand, so before the first run each table has 256 rows of empty strings.
// To get the run's bytes back, `codePage` has to match the one the cells were filled with. The
// column limits guard both the fixed-size row and the grid.
LetterTables LetterFrequencies::Tables(int codePage) const {
    LetterTables tables;
    tables.letters.resize(static_cast<size_t>(letterGrid->GetNumberRows()));
    for (int r = 0; r < letterGrid->GetNumberRows(); ++r)
        for (int c = 0; c < 4 && c < letterGrid->GetNumberCols(); ++c)
            tables.letters[static_cast<size_t>(r)][static_cast<size_t>(c)] = FromWx(letterGrid->GetCellValue(r, c), codePage);
    tables.nonLetters.resize(static_cast<size_t>(nonLetterGrid->GetNumberRows()));
    for (int r = 0; r < nonLetterGrid->GetNumberRows(); ++r)
        for (int c = 0; c < 2 && c < nonLetterGrid->GetNumberCols(); ++c)
            tables.nonLetters[static_cast<size_t>(r)][static_cast<size_t>(c)] =
                FromWx(nonLetterGrid->GetCellValue(r, c), codePage);
    return tables;
}
