#include "gui/selection/keystabledialog.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "core/selection/keykinds.h"
#include "core/selection/keystable.h"
#include "core/session/session.h"
#include "gui/app/keyboard.h"
#include "gui/app/toplevel.h"
#include "gui/app/unheldtext.h"
#include "gui/app/wxconv.h"

namespace {

constexpr int kBlankRows = 7;

}  // namespace

wxBEGIN_EVENT_TABLE(KeysTable, wxDialog)
    EVT_BUTTON(wxID_OK, KeysTable::OnOK)
    EVT_BUTTON(wxID_CANCEL, KeysTable::OnCancel)
    EVT_GRID_CELL_LEFT_CLICK(KeysTable::OnCellLeftClick)
    EVT_SCROLL(KeysTable::OnScroll)
wxEND_EVENT_TABLE()

KeysTable::KeysTable(wxWindow* parent, int id, Session& session)
    : wxDialog(parent, id, wxS("Keys Table"), wxDefaultPosition, wxSize(600, 250),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      session_(session), codePage_(session.currentProject.codePageIndex()) {
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    grid = new wxGrid(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
    const size_t n = std::min({session.keyChoices.size(), session.keyModifiers.size(), session.keyTexts.size()});
    const int rows = static_cast<int>(n) + kBlankRows;
    grid->CreateGrid(rows, 4);
    grid->SetRowLabelSize(0);
    grid->SetColLabelSize(std::max(20, grid->GetCharHeight() + 6));
    grid->SetGridLineColour(*wxLIGHT_GREY);
    grid->DisableDragRowSize();
    grid->DisableDragColSize();
    grid->SetColLabelValue(COL_MARK, wxS("X"));
    grid->SetColLabelValue(COL_KIND, wxS("Key Choice"));
    grid->SetColLabelValue(COL_MODIFIER, wxS("Modifier"));
    grid->SetColLabelValue(COL_KEY, wxS("Keys"));
    // The choice columns are as wide as their widest entry needs (and at least the usual 70).
    const wxArrayString kinds = NamesToWx(kKeyKindNames);
    const wxArrayString modifiers = NamesToWx(kModifierNames);
    int widest = 0;
    for (const wxArrayString* names : {&kinds, &modifiers})
        for (const wxString& name : *names) widest = std::max(widest, grid->GetTextExtent(name).x);
    const int choiceWidth = std::max(70, widest + 36);
    grid->SetColSize(COL_MARK, 20);
    grid->SetColSize(COL_KIND, choiceWidth);
    grid->SetColSize(COL_MODIFIER, choiceWidth);
    grid->SetColSize(COL_KEY, 400);

    auto* mark = new wxGridCellAttr;
    mark->SetReadOnly(true);
    mark->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    grid->SetColAttr(COL_MARK, mark);
    auto* kindColumn = new wxGridCellAttr;
    kindColumn->SetEditor(new wxGridCellChoiceEditor(kinds, false));
    grid->SetColAttr(COL_KIND, kindColumn);
    auto* modifierColumn = new wxGridCellAttr;
    modifierColumn->SetEditor(new wxGridCellChoiceEditor(modifiers, false));
    grid->SetColAttr(COL_MODIFIER, modifierColumn);

    TabThroughGrid(grid);
    // Space in the mark column marks that row, as a click there does.
    grid->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_SPACE && !event.HasAnyModifiers() && grid->GetGridCursorCol() == COL_MARK &&
            !grid->IsCellEditControlShown()) {
            MarkRow(grid->GetGridCursorRow());
            return;
        }
        event.Skip();
    });

    for (int r = 0; r < rows; ++r) {
        const bool row = static_cast<size_t>(r) < n;
        grid->SetCellValue(r, COL_KIND, row ? Utf8ToWx(session.keyChoices[r]) : kinds[0]);
        grid->SetCellValue(r, COL_MODIFIER, row ? Utf8ToWx(session.keyModifiers[r]) : modifiers[0]);
        if (row) grid->SetCellValue(r, COL_KEY, ToWx(session.keyTexts[r], codePage_));
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(new wxButton(panel, wxID_CANCEL, wxS("Cancel")), 0, wxALL, 5);
    buttons->Add(new wxButton(panel, wxID_OK, wxS("OK")), 0, wxALL, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxEXPAND);
    column->Add(buttons, 0, wxEXPAND);
    panel->SetSizer(column);
    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(panel, 1, wxEXPAND);
    SetSizer(whole);
    Layout();
    // Centred again once mapped at its real size: a window manager places a dialog's first
    // showing from the few pixels it is mapped with.
    CentreOnScreenWhenShown(this);
}

void KeysTable::MarkRow(int row) {
    for (int r = 0; r < grid->GetNumberRows(); ++r) grid->SetCellValue(r, COL_MARK, wxEmptyString);
    if (row >= 0 && row < grid->GetNumberRows()) grid->SetCellValue(row, COL_MARK, wxS("X"));
}

void KeysTable::OnCellLeftClick(wxGridEvent& event) {
    if (event.GetCol() != COL_MARK) {
        event.Skip();
        return;
    }
    MarkRow(event.GetRow());
}

void KeysTable::OnOK(wxCommandEvent&) {
    // A key still being typed in a cell counts.
    if (grid->IsCellEditControlEnabled()) {
        grid->SaveEditControlValue();
        grid->DisableCellEditControl();
    }
    // A key the code page cannot hold would become a wildcard: the table stays as it was and
    // the dialog open at that key.
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        if (RefuseUnheldText("The key", grid->GetCellValue(r, COL_KEY), codePage_)) {
            grid->SetGridCursor(r, COL_KEY);
            grid->MakeCellVisible(r, COL_KEY);
            return;
        }
    }
    ClearKeys(session_);
    selectedKey = wxEmptyString;
    selectedChoice = Utf8ToWx(kKeyKindNames[0]);
    selectedModifier = Utf8ToWx(kModifierNames[0]);
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        const wxString key = grid->GetCellValue(r, COL_KEY);
        if (key.empty()) continue;
        const wxString kind = grid->GetCellValue(r, COL_KIND);
        const wxString modifier = grid->GetCellValue(r, COL_MODIFIER);
        if (grid->GetCellValue(r, COL_MARK) == wxS("X")) {
            selectedKey = key;
            selectedChoice = kind;
            selectedModifier = modifier;
        }
        session_.keyChoices.push_back(WxToUtf8(kind));
        session_.keyModifiers.push_back(WxToUtf8(modifier));
        session_.keyTexts.push_back(FromWx(key, codePage_));
    }
    finish(wxID_OK);
}

void KeysTable::OnCancel(wxCommandEvent&) {
    if (grid->IsCellEditControlEnabled()) grid->DisableCellEditControl();
    finish(wxID_CANCEL);
}

// Scrolling the grid changes nothing in the table: the grid scrolls itself.
void KeysTable::OnScroll(wxScrollEvent&) {}

void KeysTable::finish(int code) {
    if (IsModal())
        EndModal(code);
    else
        SetReturnCode(code);
}
