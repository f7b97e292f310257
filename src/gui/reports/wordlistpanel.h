// The Word List page of the result notebook.
#pragma once

#include <memory>
#include <wx/panel.h>

class CountsLine;
class MyFrame;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxRadioButton;
class wxStaticText;
class TextView;

class WordlistPanel : public wxPanel {
public:
    WordlistPanel(wxWindow* parent, int id);
    ~WordlistPanel() override;

    wxComboBox* layoutCombo = nullptr;  // the four layouts
    wxCheckBox* frequenciesCheck = nullptr;
    wxButton* wordListButton = nullptr;
    wxRadioButton* wordListAllRadio = nullptr;
    wxRadioButton* wordListKeyWordsRadio = nullptr;
    wxStaticText* wordListLabel = nullptr;  // "Word List:", then the counts of the last run
    TextView* wordListText = nullptr;       // the word list, read-only
    // The owner of wordListLabel: the last run's counts, lent to prints of the page.
    std::unique_ptr<CountsLine> counts;

    void OnWordList(wxCommandEvent& event);
    // One run: the list of the chosen words in the key bar's order and the chosen layout,
    // written to the word-list page and text files and shown in wordListText.
    void DoOnWordList();

private:
    MyFrame* frame() const;
    wxDECLARE_EVENT_TABLE();
};
