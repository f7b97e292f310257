// The Concordance page of the result notebook: the key, its kind and position, the layout,
// the run buttons, the progress line and the result view.
#pragma once

#include <wx/panel.h>

class HtmlWindow;
class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxGauge;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class ConcordancePanel : public wxPanel {
public:
    ConcordancePanel(wxWindow* parent, int id);

    wxCheckBox* exactCheck = nullptr;
    wxComboBox* keyChoiceBox = nullptr;   // "Keys", "anyKey", "Phrase", "Series", "allKeys"
    wxTextCtrl* keyEntry = nullptr;       // the typed key
    wxRadioButton* keyWordsRadio = nullptr;
    wxRadioButton* prefixRadio = nullptr;
    wxRadioButton* suffixRadio = nullptr;
    wxRadioButton* wordRadio = nullptr;
    wxRadioButton* anywhereRadio = nullptr;
    wxRadioButton* indexRadio = nullptr;
    wxRadioButton* concordanceRadio = nullptr;
    wxComboBox* kwicOrderBox = nullptr;
    wxComboBox* lineOrderBox = nullptr;
    wxButton* kwicButton = nullptr;
    wxButton* lineButton = nullptr;
    wxButton* stopButton = nullptr;
    wxTextCtrl* referenceFormat = nullptr;
    wxStaticText* layoutLabel = nullptr;  // "Concordance:" or "Index:"
    wxStaticText* statusLabel = nullptr;  // progress and the counts line of a run
    wxGauge* runGauge = nullptr;
    HtmlWindow* resultView = nullptr;
    wxBitmapButton* keysTableButton = nullptr;
    wxCheckBox* keysTableCheck = nullptr;
    wxBitmapButton* keysTableLock = nullptr;
    wxStaticText* keysCountLabel = nullptr;
};
