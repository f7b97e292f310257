#include "gui/selection/keystabledialog.h"

#include <algorithm>
#include <unordered_map>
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

// The grid's cells: the session's rows, read as they are shown, the cells edited since the
// window opened, the blank rows after the table, and the one marked row.
class KeysGridTable : public wxGridTableBase {
public:
    KeysGridTable(const Session& s, int codePage)
        : s_(s), codePage_(codePage),
          rows_(std::min({s.keyChoices.size(), s.keyModifiers.size(), s.keyTexts.size()})),
          kinds_(NamesToWx(kKeyKindNames)), modifiers_(NamesToWx(kModifierNames)) {}

    int GetNumberRows() override { return static_cast<int>(rows_) + kBlankRows; }
    int GetNumberCols() override { return 4; }
    wxString GetValue(int row, int col) override {
        if (col == KeysTable::COL_MARK) return row == mark ? wxString(wxS("X")) : wxString();
        const auto edit = edited_.find(cell(row, col));
        if (edit != edited_.end()) return edit->second;
        const bool held = row >= 0 && static_cast<size_t>(row) < rows_;
        switch (col) {
        case KeysTable::COL_KIND: return held ? Utf8ToWx(s_.keyChoices[static_cast<size_t>(row)]) : kinds_[0];
        case KeysTable::COL_MODIFIER: return held ? Utf8ToWx(s_.keyModifiers[static_cast<size_t>(row)]) : modifiers_[0];
        case KeysTable::COL_KEY: return held ? ToWx(s_.keyTexts[static_cast<size_t>(row)], codePage_) : wxString();
        default: return wxString();
        }
    }
    void SetValue(int row, int col, const wxString& value) override {
        if (col == KeysTable::COL_MARK) {
            if (!value.empty()) mark = row;
            else if (mark == row) mark = -1;
            return;
        }
        edited_[cell(row, col)] = value;
    }
    bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }
    wxString GetColLabelValue(int col) override { return col >= 0 && col < 4 ? labels_[col] : wxString(); }
    void SetColLabelValue(int col, const wxString& label) override {
        if (col >= 0 && col < 4) labels_[col] = label;
    }

    // The key of a row in the project's bytes, and whether it was edited (and may hold what the
    // code page cannot).
    std::string keyBytes(int row, bool& edited) const {
        const auto edit = edited_.find(cell(row, KeysTable::COL_KEY));
        edited = edit != edited_.end();
        if (edited) return FromWx(edit->second, codePage_);
        return static_cast<size_t>(row) < rows_ ? s_.keyTexts[static_cast<size_t>(row)] : std::string();
    }
    std::string text(int row, int col) const {
        const auto edit = edited_.find(cell(row, col));
        if (edit != edited_.end()) return WxToUtf8(edit->second);
        if (static_cast<size_t>(row) >= rows_) return WxToUtf8(col == KeysTable::COL_KIND ? kinds_[0] : modifiers_[0]);
        return col == KeysTable::COL_KIND ? s_.keyChoices[static_cast<size_t>(row)] : s_.keyModifiers[static_cast<size_t>(row)];
    }
    // The rows whose key cell was edited, ascending.
    std::vector<int> editedKeyRows() const {
        std::vector<int> rows;
        for (const auto& e : edited_)
            if (e.first % 4 == KeysTable::COL_KEY) rows.push_back(static_cast<int>(e.first / 4));
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    size_t tableRows() const { return rows_; }

    int mark = 0;

private:
    static long long cell(int row, int col) { return static_cast<long long>(row) * 4 + col; }

    const Session& s_;
    int codePage_;
    size_t rows_;
    wxArrayString kinds_, modifiers_;
    wxString labels_[4];
    std::unordered_map<long long, wxString> edited_;
};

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
    table_ = new KeysGridTable(session, codePage_);
    grid->SetTable(table_, true);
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
    const int before = table_->mark;
    table_->mark = row >= 0 && row < grid->GetNumberRows() ? row : -1;
    for (int r : {before, table_->mark})
        if (r >= 0) grid->RefreshBlock(r, COL_MARK, r, COL_MARK);
}

int KeysTable::RowOfKey(const wxString& key) const {
    // Compared in the project's bytes; a key that converts to other text is not that key.
    const std::string bytes = FromWx(key, codePage_);
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        bool edited = false;
        if (table_->keyBytes(r, edited) == bytes && grid->GetCellValue(r, COL_KEY) == key) return r;
    }
    return -1;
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
    // the dialog open at that key. Only keys typed here can: the others came from the table.
    for (int r : table_->editedKeyRows()) {
        if (RefuseUnheldText("The key", grid->GetCellValue(r, COL_KEY), codePage_)) {
            grid->SetGridCursor(r, COL_KEY);
            grid->MakeCellVisible(r, COL_KEY);
            return;
        }
    }
    selectedKey = wxEmptyString;
    selectedChoice = Utf8ToWx(kKeyKindNames[0]);
    selectedModifier = Utf8ToWx(kModifierNames[0]);
    std::vector<std::string> kinds, modifiers, keys;
    const size_t room = table_->tableRows() + kBlankRows;
    kinds.reserve(room);
    modifiers.reserve(room);
    keys.reserve(room);
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        bool edited = false;
        std::string key = table_->keyBytes(r, edited);
        if (key.empty()) continue;
        kinds.push_back(table_->text(r, COL_KIND));
        modifiers.push_back(table_->text(r, COL_MODIFIER));
        if (r == table_->mark) {
            selectedKey = ToWx(key, codePage_);
            selectedChoice = Utf8ToWx(kinds.back());
            selectedModifier = Utf8ToWx(modifiers.back());
        }
        keys.push_back(std::move(key));
    }
    session_.keyChoices.swap(kinds);
    session_.keyModifiers.swap(modifiers);
    session_.keyTexts.swap(keys);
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
