// The Statistics page of the result notebook and its three pages: word frequency profile,
// project statistics and letter frequencies.
#pragma once

#include <wx/panel.h>

class MyFrame;
class SymbolView;
struct StatisticsPages;
class wxButton;
class wxGrid;
class wxNotebook;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class WordProfile : public wxPanel {
public:
    WordProfile(wxWindow* parent, int id);
    wxStaticText* profileLabel = nullptr;  // "Word Frequency Profile", then the run's caption
    wxTextCtrl* profileText = nullptr;
};

class ProjectStatistics : public wxPanel {
public:
    ProjectStatistics(wxWindow* parent, int id);
    wxTextCtrl* reportText = nullptr;
    wxStaticText* reportLabel = nullptr;
};

struct LetterTables;

class LetterFrequencies : public wxPanel {
public:
    LetterFrequencies(wxWindow* parent, int id);
    wxStaticText* letterLabel = nullptr;
    wxStaticText* nonLetterLabel = nullptr;
    SymbolView* letterView = nullptr;
    SymbolView* nonLetterView = nullptr;
    wxGrid* letterGrid = nullptr;     // "Capital", "Frequency", "Small", "Frequency"
    wxGrid* nonLetterGrid = nullptr;  // "Symbol", "Frequency"

    // The pointer over cell (row, col) of the grid with id 1 (letters) or another id
    // (non-letters): a character column shows the cell's character and code in the grid's
    // inspector (a row past the grid's rows counts as an empty cell), a count column rests it.
    void OnGridCellMotion(int gridId, int row, int col);
    // The two grids' cells as project bytes in code page `codePage`, as they are saved and printed.
    LetterTables Tables(int codePage) const;

private:
    // The grid window reports pointer motion; the grid has no event for a cell under it.
    void OnGridMotion(wxGrid* grid, wxMouseEvent& event);
};

class StatisticsPanel : public wxPanel {
public:
    StatisticsPanel(wxWindow* parent, int id);

    wxButton* statisticsButton = nullptr;
    wxRadioButton* statisticsAllRadio = nullptr;
    wxRadioButton* statisticsKeyWordsRadio = nullptr;
    wxNotebook* statisticsNotebook = nullptr;
    WordProfile* wordProfile = nullptr;
    ProjectStatistics* projectStatistics = nullptr;
    LetterFrequencies* letterFrequencies = nullptr;

    void OnStatistics(wxCommandEvent& event);
    // The radios are read when a run starts.
    void OnRadio(wxCommandEvent& event);
    // One run: the chosen word set's profile, report and letter tables, written into the
    // three pages.
    void DoOnStatistics();

private:
    MyFrame* frame() const;
    void showPages(const StatisticsPages& pages);
    wxDECLARE_EVENT_TABLE();
};
