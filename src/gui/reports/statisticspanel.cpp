#include "gui/reports/statisticspanel.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/alphabet/symbolview.h"
#include "gui/app/ids.h"

namespace {

wxTextCtrl* reportBox(wxWindow* parent) {
    return new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_RICH2 | wxTE_READONLY | wxHSCROLL | wxTE_DONTWRAP);
}

wxGrid* frequencyGrid(wxWindow* parent, int id, int width, const wxString* titles, int columns) {
    auto* grid = new wxGrid(parent, id, wxDefaultPosition, wxSize(width, -1), wxSUNKEN_BORDER);
    grid->CreateGrid(256, columns, wxGrid::wxGridSelectCells);
    grid->EnableEditing(false);
    grid->SetGridLineColour(wxColour(211, 211, 211));
    grid->EnableDragGridSize(false);
    grid->EnableDragRowSize(false);
    grid->EnableDragColSize(false);
    grid->SetRowLabelSize(0);
    for (int c = 0; c < columns; ++c) {
        grid->SetColLabelValue(c, titles[c]);
        grid->SetColSize(c, 70);
    }
    return grid;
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
    letterGrid = frequencyGrid(this, 1, 308, letterTitles, 4);
    nonLetterGrid = frequencyGrid(this, 2, 175, symbolTitles, 2);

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
}

StatisticsPanel::StatisticsPanel(wxWindow* parent, int id) : wxPanel(parent, id) {
    statisticsButton = new wxButton(this, ID_STATISTICS, wxS("Statistics"));
    auto* radioPanel = new wxPanel(this, wxID_ANY);
    statisticsAllRadio = new wxRadioButton(radioPanel, ID_STATISTICS_ALL, wxS("All"),
                                           wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    statisticsKeyWordsRadio = new wxRadioButton(radioPanel, ID_STATISTICS_KEYWORDS, wxS("KeyWords"));
    statisticsAllRadio->SetValue(true);
    statisticsNotebook = new wxNotebook(this, wxID_ANY);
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
