/*
 * Shows a project's vocabulary in two owner-drawn lists and runs the dialog that moves words
 * between them. Both lists share a base class that keeps the selection as one flag per vocabulary
 * index; the derived lists supply the mapping between rows and words. The dialog opens a working
 * selection in the project once its controls exist. Commands that move words change that selection
 * through the core functions, then refill the required list from it, so the list holds no state of
 * its own to keep in step. OK commits and Cancel drops the working selection, and the destructor
 * drops it if neither has run.
 */
#include "gui/selection/keywordsdialog.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/radiobut.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "core/project/project.h"
#include "core/session/session.h"
#include "gui/app/guardedpass.h"
#include "gui/app/guihost.h"
#include "gui/app/ids.h"
#include "gui/app/unheldtext.h"
#include "gui/app/wxconv.h"
#include "gui/selection/textfilechooser.h"

namespace {

wxString wordsText(long n) { return wxString::Format(wxS("%ld words"), n); }

}  // namespace

// ---- the lists ----

KeywordListBase::KeywordListBase(wxWindow* parent, int id, const project& p, int codePage)
    : wxVListBox(parent, id, wxDefaultPosition, wxDefaultSize, wxLB_ALWAYS_SB | wxSUNKEN_BORDER),
      project_(p), codePage_(codePage), font_(GetFont()), selected_(VocabularySize(p), 0) {
    // White text on a grey dark enough to read it.
    SetSelectionBackground(wxColour(112, 112, 112));
    // SetListFont reads this margin back when it works out the width of the list.
    SetMargins(3, 0);
    // Bound here, so they come before the toolkit's own handling of the list.
    Bind(wxEVT_LEFT_DOWN, &KeywordListBase::OnLeftDown, this);
    Bind(wxEVT_KEY_DOWN, &KeywordListBase::OnKeyDown, this);
    // The toolkit sends this event from its own key handling, which runs after OnKeyDown, so the
    // stored Shift and Ctrl states belong to the key that moved the row.
    Bind(wxEVT_LISTBOX, &KeywordListBase::OnCurrentMoved, this);
    // Tab reaching a list that has no current row yet gives it one, the first row in sight, so
    // the focus shows; it selects nothing.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        // Skipped so that the toolkit's own focus handling still runs.
        event.Skip();
        if (GetSelection() == wxNOT_FOUND && GetItemCount() > 0) SetSelection(static_cast<int>(GetVisibleRowsBegin()));
    });
}

// An index past the vocabulary gives an empty string instead of reading beyond the words.
wxString KeywordListBase::OnGetItem(size_t n) const {
    const size_t i = VocabIndex(n);
    return i < project_.vocabWords.size() ? ToWx(project_.vocabWords[i], codePage_) : wxString();
}

// The row is checked as well as the index: the required list maps a row past its end to index 0,
// which is a real word, and would otherwise report that word's flag.
bool KeywordListBase::IsRowSelected(size_t row) const {
    const size_t i = VocabIndex(row);
    return row < GetItemCount() && i < selected_.size() && selected_[i];
}

// A row or index out of range changes no flag. The anchor and the current row are left to the
// caller.
void KeywordListBase::SelectRow(size_t row, bool on) {
    const size_t i = VocabIndex(row);
    if (row < GetItemCount() && i < selected_.size()) selected_[i] = on;
    RefreshRow(row);
}

// Writes the flags of words that have a row now. If the required list shows words 2 and 5, flags 2
// and 5 change, and a selected word that has left the list keeps its flag and is still selected if
// it comes back.
void KeywordListBase::SelectAllRows(bool on) {
    const size_t n = GetItemCount();
    for (size_t row = 0; row < n; ++row) {
        const size_t i = VocabIndex(row);
        if (i < selected_.size()) selected_[i] = on;
    }
    RefreshAll();
}

size_t KeywordListBase::SelectedRowCount() const {
    size_t count = 0;
    for (size_t row = 0, n = GetItemCount(); row < n; ++row) count += IsRowSelected(row);
    return count;
}

// The result is ascending because the rows are walked from the top and both lists show their words
// in vocabulary order.
std::vector<size_t> KeywordListBase::SelectedVocabIndices() const {
    std::vector<size_t> out;
    for (size_t row = 0, n = GetItemCount(); row < n; ++row)
        if (IsRowSelected(row)) out.push_back(VocabIndex(row));
    return out;
}

// Measures with the list's own device context, since row height and width depend on the font. A
// character height of 18 gives rows of 20 pixels; a height of 10 would give 12 and is raised to
// 15.
void KeywordListBase::SetListFont(const wxFont& font) {
    font_ = font;
    wxClientDC dc(this);
    dc.SetFont(font_);
    // 15 pixels, or what the font needs so that no row is clipped.
    rowHeight_ = std::max(15, dc.GetCharHeight() + 2);
    // Room for words of fifteen letters at the start; the dialog can be made wider.
    const int words = dc.GetTextExtent(wxS("mmmmmmmmmmmmmmm")).x + GetMargins().x + 4;
    // Changes the minimum width and keeps the minimum height. The dialog's listColumn does the
    // reverse, so neither undoes the other.
    SetMinSize(wxSize(std::max(140, words + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this)), GetMinSize().y));
    RefreshAll();
}

// Fills the row by its own flag, not by the toolkit's single current row, which is how several
// rows can look selected at once.
void KeywordListBase::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const {
    if (IsRowSelected(n)) {
        dc.SetBrush(wxBrush(GetSelectionBackground()));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(rect);
    }
    // The current row is marked apart from the selection, so it can be seen when Ctrl and the
    // arrow keys move it over rows that are not selected. The cast is needed because the renderer
    // takes a non-const window.
    if (IsCurrent(n) && HasFocus())
        wxRendererNative::Get().DrawFocusRect(const_cast<KeywordListBase*>(this), dc, rect);
}

void KeywordListBase::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
    dc.SetFont(font_);
    dc.SetTextForeground(IsRowSelected(n) ? *wxWHITE : *wxBLACK);
    // Centres the text in the row: a row of 20 pixels and a character height of 18 leave 2, so the
    // text starts 1 pixel down.
    const int y = rect.y + (rect.height - dc.GetCharHeight()) / 2;
    dc.DrawText(OnGetItem(n), rect.x, y);
}

wxCoord KeywordListBase::OnMeasureItem(size_t) const { return rowHeight_; }

// The anchor is kept as a word and turned into a row here, because rows shift when the required
// list is refilled. With no anchor, or one whose word has left the list, `row` is selected alone
// and becomes the anchor. Otherwise the anchor stays, so further Shift moves stretch or shrink the
// range from the same end. The caller must pass a row that exists.
void KeywordListBase::selectFromAnchor(size_t row) {
    const int anchorRow = anchor_ < 0 ? -1 : RowOf(static_cast<size_t>(anchor_));
    if (anchorRow < 0) {
        SelectAllRows(false);
        SelectRow(row);
        anchor_ = static_cast<long>(VocabIndex(row));
        return;
    }
    SelectAllRows(false);
    // The range may run either way: anchor row 5 and a click on row 2 select rows 2 to 5, and a
    // further Shift+click on row 7 selects rows 5 to 7.
    const size_t from = std::min(row, static_cast<size_t>(anchorRow));
    const size_t to = std::max(row, static_cast<size_t>(anchorRow));
    for (size_t r = from; r <= to; ++r) selected_[VocabIndex(r)] = 1;
}

// The event is not skipped, so the toolkit's click handling does not run; focus and current row
// are therefore set here. A click below the last row takes the focus and leaves the selection
// alone. Shift is tested first and wins when Ctrl is held too.
void KeywordListBase::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    const int row = VirtualHitTest(event.GetPosition().y);
    if (row == wxNOT_FOUND) return;
    const size_t r = static_cast<size_t>(row);
    if (event.ShiftDown()) {
        selectFromAnchor(r);
    } else if (event.ControlDown()) {
        SelectRow(r, !IsRowSelected(r));
        anchor_ = static_cast<long>(VocabIndex(r));
    } else {
        SelectAllRows(false);
        SelectRow(r);
        anchor_ = static_cast<long>(VocabIndex(r));
    }
    // Moves the toolkit's current row to the clicked one. SetSelection sends no list event, so
    // OnCurrentMoved does not run and undo a Ctrl+click.
    SetSelection(row);
    Refresh();
}

// Stores the modifiers for OnCurrentMoved, whose event does not carry them, and so does this
// before anything else.
void KeywordListBase::OnKeyDown(wxKeyEvent& event) {
    shiftKey_ = event.ShiftDown();
    ctrlKey_ = event.ControlDown();
    const int current = GetSelection();
    // Space and Ctrl+A are finished here and not skipped, so the toolkit does not act on them too.
    // Space also moves the anchor, so a later Shift range starts at the toggled row.
    if (event.GetKeyCode() == WXK_SPACE && current != wxNOT_FOUND) {
        SelectRow(static_cast<size_t>(current), !IsRowSelected(static_cast<size_t>(current)));
        anchor_ = static_cast<long>(VocabIndex(static_cast<size_t>(current)));
        return;
    }
    if (ctrlKey_ && (event.GetKeyCode() == 'A' || event.GetKeyCode() == 'a')) {
        SelectAllRows(true);
        return;
    }
    // Other keys go on to the toolkit, which moves the current row and reports it to
    // OnCurrentMoved.
    event.Skip();
}

// Makes the selection follow the current row when the keyboard moves it. Shift extends the range
// and a plain key selects the new row alone. With Ctrl alone neither selection nor anchor changes,
// so one can walk to a distant row and toggle it with Space.
void KeywordListBase::OnCurrentMoved(wxCommandEvent& event) {
    event.Skip();
    if (event.GetInt() < 0) return;
    const size_t row = static_cast<size_t>(event.GetInt());
    if (shiftKey_) {
        selectFromAnchor(row);
    } else if (!ctrlKey_) {
        SelectAllRows(false);
        SelectRow(row);
        anchor_ = static_cast<long>(VocabIndex(row));
    }
    Refresh();
}

KeyList::KeyList(wxWindow* parent, int id, const project& p, int codePage)
    : KeywordListBase(parent, id, p, codePage) {}

KeyList2::KeyList2(wxWindow* parent, int id, const project& p, int codePage)
    : KeywordListBase(parent, id, p, codePage) {}

// Binary search, which relies on `rows_` being ascending. With rows 2, 5, 9, word 5 gives row 1;
// word 6 stops at 9, which is not equal, and gives -1.
int KeyList2::RowOf(size_t vocabIndex) const {
    const auto it = std::lower_bound(rows_.begin(), rows_.end(), vocabIndex);
    return it != rows_.end() && *it == vocabIndex ? static_cast<int>(it - rows_.begin()) : -1;
}

// Remembers the top and current rows as words before the rows are replaced, since row numbers mean
// something else afterwards.
void KeyList2::Refill() {
    // The word at the top stays at the top; a list shown from its start stays at its start.
    const size_t firstRow = GetVisibleRowsBegin();
    const bool keepPlace = !rows_.empty() && firstRow > 0;
    const size_t top = keepPlace ? rows_[std::min(firstRow, rows_.size() - 1)] : 0;
    const int current = GetSelection();
    // For example, rows 2, 5, 9 with row 1 current remember word 5; after word 3 is added the rows
    // are 2, 3, 5, 9 and the current row becomes 2.
    const long currentWord = current >= 0 && static_cast<size_t>(current) < rows_.size() ? static_cast<long>(rows_[current]) : -1;

    rows_ = WorkingIndices(project_);
    // Cleared before the count changes, so that if the current word has gone, no other word
    // becomes current just by taking over its row number.
    SetSelection(wxNOT_FOUND);
    SetItemCount(rows_.size());
    if (currentWord >= 0) {
        const int row = RowOf(static_cast<size_t>(currentWord));
        if (row >= 0) SetSelection(row);
    }
    // Comes after SetSelection, which may itself scroll to bring the current row into sight. If
    // the top word has gone, the next one takes its place: top 5 in rows 2, 9 gives row 1. With no
    // later word, the last row is used.
    if (keepPlace && !rows_.empty()) {
        const size_t row = static_cast<size_t>(std::lower_bound(rows_.begin(), rows_.end(), top) - rows_.begin());
        ScrollToRow(std::min(row, rows_.size() - 1));
    }
    RefreshAll();
}

// ---- the dialog ----

wxBEGIN_EVENT_TABLE(KeyWords1, wxDialog)
    EVT_BUTTON(ID_KEYWORDS_VOCAB_ALL, KeyWords1::OnAll1)
    EVT_BUTTON(ID_KEYWORDS_VOCAB_NONE, KeyWords1::OnNone1)
    EVT_LISTBOX_DCLICK(ID_KEYWORDS_VOCABLIST, KeyWords1::Onlist1Dclick)
    EVT_RADIOBUTTON(ID_KEYWORDS_ADD, KeyWords1::OnAdd)
    EVT_RADIOBUTTON(ID_KEYWORDS_REMOVE, KeyWords1::OnRemove)
    EVT_BUTTON(ID_KEYWORDS_FILTER, KeyWords1::OnSelection)
    EVT_BUTTON(ID_KEYWORDS_FREQ_GT, KeyWords1::OnDofb1)
    EVT_BUTTON(ID_KEYWORDS_FREQ_LT, KeyWords1::OnDofb2)
    EVT_BUTTON(ID_KEYWORDS_FREQ_EQ, KeyWords1::OnDofb3)
    EVT_BUTTON(ID_KEYWORDS_PREFIX, KeyWords1::OnDopb1)
    EVT_BUTTON(ID_KEYWORDS_SUFFIX, KeyWords1::OnDopb2)
    EVT_BUTTON(ID_KEYWORDS_ANYWHERE, KeyWords1::OnDopb3)
    EVT_BUTTON(ID_KEYWORDS_LEN_GT, KeyWords1::OnDolb1)
    EVT_BUTTON(ID_KEYWORDS_LEN_LT, KeyWords1::OnDolb2)
    EVT_BUTTON(ID_KEYWORDS_LEN_EQ, KeyWords1::OnDolb3)
    EVT_LISTBOX_DCLICK(ID_KEYWORDS_KEYLIST, KeyWords1::Onlist2Dclick)
    EVT_BUTTON(ID_KEYWORDS_KEYS_ALL, KeyWords1::OnAll2)
    EVT_BUTTON(ID_KEYWORDS_KEYS_NONE, KeyWords1::OnNone2)
    EVT_BUTTON(ID_KEYWORDS_CLEAR, KeyWords1::OnClear2)
    EVT_BUTTON(ID_KEYWORDS_EXPORT, KeyWords1::OnExport2)
    EVT_BUTTON(ID_KEYWORDS_IMPORT_REPLACE, KeyWords1::OnReplace2)
    EVT_BUTTON(ID_KEYWORDS_IMPORT_ADD, KeyWords1::OnAdd2)
    EVT_BUTTON(ID_KEYWORDS_IMPORT_REMOVE, KeyWords1::OnRemove2)
    EVT_BUTTON(ID_DLG_OK, KeyWords1::OnOk)
    EVT_BUTTON(ID_DLG_CANCEL, KeyWords1::OnCancel)
wxEND_EVENT_TABLE()

KeyWords1::KeyWords1(wxWindow* parent, int id, const wxString& title, Session& session, const wxFont& font)
    : wxDialog(parent, id, title, wxDefaultPosition, wxSize(635, 400),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      session_(session), project_(session.currentProject), codePage_(project_.codePageIndex()) {
    // 1. The vocabulary list's "Select" box.
    auto* leftSelect = new wxStaticBoxSizer(wxVERTICAL, this, wxS("Select"));
    vocabAllButton = new wxButton(leftSelect->GetStaticBox(), ID_KEYWORDS_VOCAB_ALL, wxS("All"));
    vocabNoneButton = new wxButton(leftSelect->GetStaticBox(), ID_KEYWORDS_VOCAB_NONE, wxS("None"));
    leftSelect->Add(vocabAllButton, 0, wxEXPAND | wxALL, 2);
    leftSelect->Add(vocabNoneButton, 0, wxEXPAND | wxALL, 2);

    // 2. and 4. The two lists with their labels and counts.
    auto listColumn = [this](const wxString& label, KeywordListBase* list, wxTextCtrl*& count) {
        // `count` is a reference to the dialog's own pointer, so the box made here ends up in
        // vocabCount or requiredCount.
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(this, wxID_ANY, label), 0, wxBOTTOM, 3);
        list->SetMinSize(wxSize(list->GetMinSize().x, 200));
        column->Add(list, 1, wxEXPAND);
        count = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
        column->Add(count, 0, wxEXPAND | wxTOP, 3);
        return column;
    };
    vocabList = new KeyList(this, ID_KEYWORDS_VOCABLIST, project_, codePage_);
    requiredList = new KeyList2(this, ID_KEYWORDS_KEYLIST, project_, codePage_);
    vocabList->SetListFont(font);
    requiredList->SetListFont(font);
    wxBoxSizer* vocabColumn = listColumn(wxS("Vocabulary"), vocabList, vocabCount);
    wxBoxSizer* requiredColumn = listColumn(wxS("KeyWords Required"), requiredList, requiredCount);

    // 3. The middle column: the mode, "Filter" and the nine rows.
    auto* middle = new wxBoxSizer(wxVERTICAL);
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    addRadio = new wxRadioButton(this, ID_KEYWORDS_ADD, wxS("Add"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    removeRadio = new wxRadioButton(this, ID_KEYWORDS_REMOVE, wxS("Remove"));
    // SetValue sends no radio button event, so OnAdd does not run; the box below is created with
    // the matching label "Add by".
    addRadio->SetValue(true);
    radios->Add(addRadio, 0, wxRIGHT, 20);
    radios->Add(removeRadio, 0, wxLEFT, 20);
    middle->Add(radios, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 6);

    auto* addBy = new wxStaticBoxSizer(wxVERTICAL, this, wxS("Add by"));
    addByBox = addBy->GetStaticBox();
    filterButton = new wxButton(addByBox, ID_KEYWORDS_FILTER, wxS("Filter"));
    addBy->Add(filterButton, 0, wxEXPAND | wxLEFT | wxRIGHT, 3);
    // `box` points to the dialog's member pointer, so the loop below can store each new text box
    // in its named field.
    struct Row {
        const wxChar* label;
        int id;
        wxTextCtrl** box;
        const wxChar* value;
    };
    // The order matters: three rows for each entry of `groups`, in the same order, and the same
    // positions are used in `doButtons`.
    const Row rows[9] = {
        {wxS(">"), ID_KEYWORDS_FREQ_GT, &freqAboveText, wxS("10")},
        {wxS("<"), ID_KEYWORDS_FREQ_LT, &freqBelowText, wxS("10")},
        {wxS("="), ID_KEYWORDS_FREQ_EQ, &freqEqualText, wxS("1")},
        {wxS("Prefix"), ID_KEYWORDS_PREFIX, &prefixText, wxS("")},
        {wxS("Suffix"), ID_KEYWORDS_SUFFIX, &suffixText, wxS("")},
        {wxS("Anywhere"), ID_KEYWORDS_ANYWHERE, &anywhereText, wxS("")},
        {wxS(">"), ID_KEYWORDS_LEN_GT, &lengthAboveText, wxS("5")},
        {wxS("<"), ID_KEYWORDS_LEN_LT, &lengthBelowText, wxS("5")},
        {wxS("="), ID_KEYWORDS_LEN_EQ, &lengthEqualText, wxS("5")},
    };
    const wxChar* const groups[3] = {wxS("Frequency"), wxS("Pattern"), wxS("Length")};
    // The labels as wide as the widest, so the three groups line up; boxes wide enough to show
    // a pattern of a few letters.
    const int labelWidth = GetTextExtent(wxS("Anywhere")).x;
    const int boxWidth = std::max(40, GetTextExtent(wxS("wwwwww")).x);
    for (int g = 0; g < 3; ++g) {
        // The buttons are nested in static boxes, but their clicks are command events, which
        // travel up through the parent windows to the dialog's event table.
        auto* group = new wxStaticBoxSizer(wxVERTICAL, addByBox, groups[g]);
        wxStaticBox* box = group->GetStaticBox();
        auto* grid = new wxFlexGridSizer(3, 3, 2, 4);
        grid->AddGrowableCol(1);
        for (int k = 0; k < 3; ++k) {
            // Group and place give the table row: g = 1 and k = 2 give row 5, "Anywhere" in the
            // "Pattern" group.
            const Row& row = rows[3 * g + k];
            *row.box = new wxTextCtrl(box, wxID_ANY, row.value, wxDefaultPosition, wxSize(boxWidth, -1));
            doButtons[static_cast<size_t>(3 * g + k)] =
                new wxButton(box, row.id, wxS("Do"), wxDefaultPosition, wxSize(40, -1));
            auto* label = new wxStaticText(box, wxID_ANY, row.label);
            label->SetMinSize(wxSize(labelWidth, -1));
            grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(*row.box, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
            grid->Add(doButtons[static_cast<size_t>(3 * g + k)], 0, wxALIGN_CENTER_VERTICAL);
        }
        group->Add(grid, 0, wxEXPAND | wxALL, 2);
        addBy->Add(group, 0, wxEXPAND | wxTOP, 4);
    }
    middle->Add(addBy, 0, wxEXPAND);
    middle->AddStretchSpacer(1);
    // 5. The required list's "Select" box and its keyword files.
    auto* rightSelect = new wxStaticBoxSizer(wxVERTICAL, this, wxS("Select"));
    wxStaticBox* right = rightSelect->GetStaticBox();
    keysAllButton = new wxButton(right, ID_KEYWORDS_KEYS_ALL, wxS("All"));
    keysNoneButton = new wxButton(right, ID_KEYWORDS_KEYS_NONE, wxS("None"));
    clearButton = new wxButton(right, ID_KEYWORDS_CLEAR, wxS("Clear"));
    exportButton = new wxButton(right, ID_KEYWORDS_EXPORT, wxS("Export"));
    replaceButton = new wxButton(right, ID_KEYWORDS_IMPORT_REPLACE, wxS("Replace"));
    importAddButton = new wxButton(right, ID_KEYWORDS_IMPORT_ADD, wxS("Add"));
    importRemoveButton = new wxButton(right, ID_KEYWORDS_IMPORT_REMOVE, wxS("Remove"));
    for (wxButton* b : {keysAllButton, keysNoneButton, clearButton, exportButton})
        rightSelect->Add(b, 0, wxEXPAND | wxALL, 2);
    rightSelect->Add(new wxStaticText(right, wxID_ANY, wxS("--Import--")), 0,
                     wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 4);
    for (wxButton* b : {replaceButton, importAddButton, importRemoveButton})
        rightSelect->Add(b, 0, wxEXPAND | wxALL, 2);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(leftSelect, 0, wxALIGN_TOP | wxRIGHT, 5);
    top->Add(vocabColumn, 1, wxEXPAND | wxRIGHT, 5);
    top->Add(middle, 0, wxEXPAND | wxRIGHT, 5);
    top->Add(requiredColumn, 1, wxEXPAND | wxRIGHT, 5);
    top->Add(rightSelect, 0, wxALIGN_TOP);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    cancelButton = new wxButton(this, ID_DLG_CANCEL, wxS("Cancel"));
    okButton = new wxButton(this, ID_DLG_OK, wxS("OK"));
    bottom->AddStretchSpacer(1);
    bottom->Add(cancelButton, 0, wxRIGHT, 5);
    bottom->Add(okButton, 0);

    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(top, 1, wxEXPAND | wxALL, 6);
    whole->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(whole);
    // Esc and the close box act as Cancel.
    SetEscapeId(ID_DLG_CANCEL);

    // The described size, or what the controls need where that is more. GTK knows the room
    // its boxes and decorations take only once the window is on screen: fitted again then.
    SetSize(wxSize(635, 400));
    // Needs the sizer, so it comes after SetSizer.
    fitToContents();
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown()) CallAfter([this] { fitToContents(); });
    });
    Centre(wxBOTH);

    // Comes last because it fills the lists and count boxes made above.
    initialize();
}

KeyWords1::~KeyWords1() {
    // However the dialog went, no working bit outlives it.
    if (!finished_) CancelKeywordSelection(project_);
}

// Grows the window and never shrinks it, so a second call does not undo a size the user has
// chosen. Each direction is taken by itself: a need of 700 by 380 in a client area of 635 by 400
// gives 700 by 400. The need also becomes the smallest size the window can be dragged to.
void KeyWords1::fitToContents() {
    const wxSize need = GetSizer()->GetMinSize();
    wxSize client = GetClientSize();
    SetMinClientSize(need);
    if (need.x > client.x || need.y > client.y) {
        client.IncTo(need);
        SetClientSize(client);
    }
}

// The working selection must be opened before Refill, which reads its rows from it.
void KeyWords1::initialize() {
    wxBusyCursor busy;
    OpenKeywordSelection(project_);
    vocabList->SetItemCount(VocabularySize(project_));
    requiredList->Refill();
    vocabCount->ChangeValue(wordsText(static_cast<long>(VocabularySize(project_))));
    requiredCount->ChangeValue(wordsText(requiredList->GetActualCount()));
    CentreOnParent();
    vocabList->RefreshAll();
}

// To be called after each change to the working selection. Refill goes first, because the count is
// the number of rows it has just built.
void KeyWords1::refreshRequired() {
    requiredList->Refill();
    requiredCount->ChangeValue(wordsText(requiredList->GetActualCount()));
}

// Runs one of the nine tests with the text of its box, adding or removing words by the radio
// button as it stands at that moment. Numbers are passed on as text too.
void KeyWords1::doTest(KeywordTest test, wxTextCtrl* box) {
    const bool pattern = test == KeywordTest::Prefix || test == KeywordTest::Suffix || test == KeywordTest::Anywhere;
    // A refused pattern changes nothing and puts the focus back in its box to be corrected.
    if (pattern && RefuseUnheldText("The pattern", box->GetValue(), codePage_)) {
        box->SetFocus();
        return;
    }
    // The list is rebuilt only when the test returns true.
    if (ApplyKeywordTest(project_, test, FromWx(box->GetValue(), codePage_), addRadio->GetValue()))
        refreshRequired();
}

// These nine handlers differ only in the test and the box they pair; a mismatched pair would run
// the test on another row's text.
void KeyWords1::OnDofb1(wxCommandEvent&) { doTest(KeywordTest::FrequencyAbove, freqAboveText); }
void KeyWords1::OnDofb2(wxCommandEvent&) { doTest(KeywordTest::FrequencyBelow, freqBelowText); }
void KeyWords1::OnDofb3(wxCommandEvent&) { doTest(KeywordTest::FrequencyEqual, freqEqualText); }
void KeyWords1::OnDopb1(wxCommandEvent&) { doTest(KeywordTest::Prefix, prefixText); }
void KeyWords1::OnDopb2(wxCommandEvent&) { doTest(KeywordTest::Suffix, suffixText); }
void KeyWords1::OnDopb3(wxCommandEvent&) { doTest(KeywordTest::Anywhere, anywhereText); }
void KeyWords1::OnDolb1(wxCommandEvent&) { doTest(KeywordTest::LengthAbove, lengthAboveText); }
void KeyWords1::OnDolb2(wxCommandEvent&) { doTest(KeywordTest::LengthBelow, lengthBelowText); }
void KeyWords1::OnDolb3(wxCommandEvent&) { doTest(KeywordTest::LengthEqual, lengthEqualText); }

// The mode decides which list is read as well as what is done: Add takes the rows selected in the
// vocabulary, Remove those selected in the required list. A selection in the other list is
// ignored.
void KeyWords1::OnSelection(wxCommandEvent&) {
    wxBusyCursor busy;
    if (addRadio->GetValue())
        SetWorking(project_, vocabList->SelectedVocabIndices(), true);
    else
        SetWorking(project_, requiredList->SelectedVocabIndices(), false);
    refreshRequired();
}

// A double click adds the word whatever the radio buttons say.
void KeyWords1::Onlist1Dclick(wxCommandEvent& event) {
    if (event.GetInt() < 0) return;
    const size_t word = vocabList->VocabIndex(static_cast<size_t>(event.GetInt()));
    SetWorking(project_, word, true);
    refreshRequired();
    // The word shows where it arrived.
    const int row = requiredList->RowOf(word);
    if (row >= 0 && !requiredList->IsRowVisible(static_cast<size_t>(row))) requiredList->ScrollToRow(static_cast<size_t>(row));
}

// The upper bound is needed because VocabIndex gives 0 for a row past the end, so a stale row
// number would remove the first word of the vocabulary.
void KeyWords1::Onlist2Dclick(wxCommandEvent& event) {
    if (event.GetInt() < 0 || event.GetInt() >= requiredList->GetActualCount()) return;
    SetWorking(project_, requiredList->VocabIndex(static_cast<size_t>(event.GetInt())), false);
    refreshRequired();
}

void KeyWords1::OnClear2(wxCommandEvent&) {
    ClearWorkingSelection(project_);
    refreshRequired();
}

// These four change which rows are highlighted. No word moves until "Filter" is pressed.
void KeyWords1::OnAll1(wxCommandEvent&) { vocabList->SelectAllRows(true); }
void KeyWords1::OnNone1(wxCommandEvent&) { vocabList->SelectAllRows(false); }
void KeyWords1::OnAll2(wxCommandEvent&) { requiredList->SelectAllRows(true); }
void KeyWords1::OnNone2(wxCommandEvent&) { requiredList->SelectAllRows(false); }

// Only the caption changes here; doTest and OnSelection read the radio button itself.
void KeyWords1::OnAdd(wxCommandEvent&) { addByBox->SetLabel(wxS("Add by")); }
void KeyWords1::OnRemove(wxCommandEvent&) { addByBox->SetLabel(wxS("Remove by")); }

// The file chooser asks before an existing file is replaced. An empty path ends the command with
// nothing exported.
void KeyWords1::OnExport2(wxCommandEvent&) {
    const wxString path = ChooseTextFile(this, wxS("keywords.txt"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path.empty()) return;
    wxBusyCursor busy;
    GuiHost host(codePage_);
    ExportKeywords(project_, WxToUtf8(path), host);
}

// The three import buttons share this and differ in `how`. The pass has its own block so that it
// is over before the list is rebuilt. The rebuild does not depend on how the import went, so the
// list shows whatever selection the import left.
void KeyWords1::importFile(KeywordImport how) {
    const wxString path = ChooseTextFile(this, wxS("keywords.txt"), wxFD_OPEN);
    if (path.empty()) return;
    {
        // The reading lets the windows repaint; nothing in the dialog may be pressed meanwhile.
        GuardedPass pass(PassSetup(nullptr, codePage_).inDialog(this, {this}));
        ImportKeywords(session_.scanner, project_, WxToUtf8(path), how, pass.host());
    }
    refreshRequired();
}

void KeyWords1::OnReplace2(wxCommandEvent&) { importFile(KeywordImport::Replace); }
void KeyWords1::OnAdd2(wxCommandEvent&) { importFile(KeywordImport::Add); }
void KeyWords1::OnRemove2(wxCommandEvent&) { importFile(KeywordImport::Remove); }

// The commit comes before finish, which sets the flag that keeps the destructor from cancelling.
void KeyWords1::OnOk(wxCommandEvent&) {
    CommitKeywordSelection(project_);
    finish(wxID_OK);
}

// Esc and the close box arrive here too, through the escape id set in the constructor.
void KeyWords1::OnCancel(wxCommandEvent&) {
    CancelKeywordSelection(project_);
    finish(wxID_CANCEL);
}

// Common end of OK and Cancel, called once the working selection has been settled.
void KeyWords1::finish(int code) {
    finished_ = true;
    // EndModal is valid only while the dialog runs modally; otherwise just the return code is
    // stored and the window is left as it is.
    if (IsModal())
        EndModal(code);
    else
        SetReturnCode(code);
}
