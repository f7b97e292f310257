// The Statistics page of the result notebook and its three pages: word frequency profile,
// project statistics and letter frequencies.
#pragma once

#include <wx/panel.h>

class SymbolView;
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

class LetterFrequencies : public wxPanel {
public:
    LetterFrequencies(wxWindow* parent, int id);
    wxStaticText* letterLabel = nullptr;
    wxStaticText* nonLetterLabel = nullptr;
    SymbolView* letterView = nullptr;
    SymbolView* nonLetterView = nullptr;
    wxGrid* letterGrid = nullptr;     // "Capital", "Frequency", "Small", "Frequency"
    wxGrid* nonLetterGrid = nullptr;  // "Symbol", "Frequency"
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
};
