// The keyword dialog "KeyWords Required": the vocabulary on the left, the working selection on
// the right, and between them the ways to move words across (selected rows, frequency, length,
// pattern). Keyword files are exported and imported from the right-hand column. The dialog
// changes only the working bits of the project's keyword flags; OK commits them, Cancel and
// the close box drop them.
#pragma once

#include <array>
#include <vector>
#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/vlbox.h>

#include "core/selection/keywordfiles.h"
#include "core/selection/keywords.h"

struct Session;
class project;
class wxButton;
class wxRadioButton;
class wxStaticBox;
class wxTextCtrl;

// A list of vocabulary words drawn from the project record when shown; it holds no words.
// Several rows can be selected: a click selects one row, Ctrl+click adds or takes away one,
// Shift+click (or Shift with the arrow keys) selects a range, Space toggles the current row and
// Ctrl+A selects every row. The selection is kept by vocabulary word, so it stays with its
// words when the rows of the required list come and go, and costs nothing to ask for however
// long the list.
class KeywordListBase : public wxVListBox {
public:
    KeywordListBase(wxWindow* parent, int id, const project& p, int codePage);

    // The word of row n.
    virtual wxString OnGetItem(size_t n) const;
    // The vocabulary index that row n shows, and the row that shows a vocabulary index (-1).
    virtual size_t VocabIndex(size_t row) const = 0;
    virtual int RowOf(size_t vocabIndex) const = 0;

    bool IsRowSelected(size_t row) const;
    void SelectRow(size_t row, bool on = true);
    // Selects or deselects every row.
    void SelectAllRows(bool on);
    size_t SelectedRowCount() const;
    // Vocabulary indices of the selected rows, ascending.
    std::vector<size_t> SelectedVocabIndices() const;
    // The project's font; rows are as tall as it needs.
    void SetListFont(const wxFont& font);

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

    const project& project_;
    int codePage_;
    wxFont font_;
    int rowHeight_ = 15;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    // The toolkit moved the current row (arrow keys, page keys, Home, End).
    void OnCurrentMoved(wxCommandEvent& event);
    // The rows from the anchor to `row` become the selection.
    void selectFromAnchor(size_t row);

    std::vector<char> selected_;  // by vocabulary index
    long anchor_ = -1;            // vocabulary index where a Shift range starts
    bool shiftKey_ = false;
    bool ctrlKey_ = false;
};

// The "Vocabulary" list: one row per vocabulary word, row n is vocabulary index n.
class KeyList : public KeywordListBase {
public:
    KeyList(wxWindow* parent, int id, const project& p, int codePage);
    size_t VocabIndex(size_t row) const override { return row; }
    int RowOf(size_t vocabIndex) const override {
        return vocabIndex < GetItemCount() ? static_cast<int>(vocabIndex) : -1;
    }
};

// The "KeyWords Required" list: the working selection in vocabulary order. Its rows go through
// an index of the words shown, so scrolling and keys work however few of a large vocabulary
// are chosen.
class KeyList2 : public KeywordListBase {
public:
    KeyList2(wxWindow* parent, int id, const project& p, int codePage);
    size_t VocabIndex(size_t row) const override { return row < rows_.size() ? rows_[row] : 0; }
    int RowOf(size_t vocabIndex) const override;
    // The number of words in the working selection.
    int GetActualCount() const { return static_cast<int>(rows_.size()); }
    // Takes the working selection anew from the flags. The current row stays with its word and
    // the list keeps its place.
    void Refill();

private:
    std::vector<size_t> rows_;
};

class KeyWords1 : public wxDialog {
public:
    // Opens over `parent` on the session's current project: the keywords become the working
    // selection. `font` is the project's font.
    KeyWords1(wxWindow* parent, int id, const wxString& title, Session& session, const wxFont& font);
    ~KeyWords1() override;

    wxStaticBox* addByBox = nullptr;
    KeyList* vocabList = nullptr;
    KeyList2* requiredList = nullptr;
    wxTextCtrl* vocabCount = nullptr;
    wxTextCtrl* requiredCount = nullptr;
    wxRadioButton* addRadio = nullptr;
    wxRadioButton* removeRadio = nullptr;
    wxButton* filterButton = nullptr;
    // The nine "Do" buttons: frequency >, <, =, Prefix, Suffix, Anywhere, length >, <, =.
    std::array<wxButton*, 9> doButtons{};
    wxTextCtrl* freqAboveText = nullptr;
    wxTextCtrl* freqBelowText = nullptr;
    wxTextCtrl* freqEqualText = nullptr;
    wxTextCtrl* prefixText = nullptr;
    wxTextCtrl* suffixText = nullptr;
    wxTextCtrl* anywhereText = nullptr;
    wxTextCtrl* lengthAboveText = nullptr;
    wxTextCtrl* lengthBelowText = nullptr;
    wxTextCtrl* lengthEqualText = nullptr;
    wxButton* vocabAllButton = nullptr;
    wxButton* vocabNoneButton = nullptr;
    wxButton* keysAllButton = nullptr;
    wxButton* keysNoneButton = nullptr;
    wxButton* clearButton = nullptr;
    wxButton* exportButton = nullptr;
    wxButton* replaceButton = nullptr;
    wxButton* importAddButton = nullptr;
    wxButton* importRemoveButton = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;

    void OnAll1(wxCommandEvent& event);
    void OnNone1(wxCommandEvent& event);
    void OnAll2(wxCommandEvent& event);
    void OnNone2(wxCommandEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void OnSelection(wxCommandEvent& event);
    void OnDofb1(wxCommandEvent& event);
    void OnDofb2(wxCommandEvent& event);
    void OnDofb3(wxCommandEvent& event);
    void OnDopb1(wxCommandEvent& event);
    void OnDopb2(wxCommandEvent& event);
    void OnDopb3(wxCommandEvent& event);
    void OnDolb1(wxCommandEvent& event);
    void OnDolb2(wxCommandEvent& event);
    void OnDolb3(wxCommandEvent& event);
    void Onlist1Dclick(wxCommandEvent& event);
    void Onlist2Dclick(wxCommandEvent& event);
    void OnClear2(wxCommandEvent& event);
    void OnExport2(wxCommandEvent& event);
    void OnReplace2(wxCommandEvent& event);
    void OnAdd2(wxCommandEvent& event);
    void OnRemove2(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

private:
    void initialize();
    // Grows the dialog to what its controls need.
    void fitToContents();
    // The required list and its count after the working selection changed.
    void refreshRequired();
    void doTest(KeywordTest test, wxTextCtrl* box);
    void importFile(KeywordImport how);
    void finish(int code);

    Session& session_;
    project& project_;
    int codePage_;
    bool finished_ = false;
    wxDECLARE_EVENT_TABLE();
};
