#include "gui/reports/wordlistpanel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/app/ids.h"

WordlistPanel::WordlistPanel(wxWindow* parent, int id) : wxPanel(parent, id) {
    auto* layoutBox = new wxStaticBoxSizer(wxHORIZONTAL, this, wxS("Layout"));
    const wxString layouts[] = {wxS("Columns Left Aligned"), wxS("Columns Right Aligned"),
                                wxS("Packed"), wxS("One Column")};
    layoutCombo = new wxComboBox(layoutBox->GetStaticBox(), wxID_ANY, layouts[0],
                                 wxDefaultPosition, wxDefaultSize, 4, layouts, wxCB_READONLY);
    layoutCombo->SetSelection(0);
    frequenciesCheck = new wxCheckBox(layoutBox->GetStaticBox(), wxID_ANY, wxS("Frequencies"));
    frequenciesCheck->SetValue(true);
    wordListButton = new wxButton(this, ID_WORDLIST, wxS("Word List"));
    wordListAllRadio = new wxRadioButton(this, wxID_ANY, wxS("All"), wxDefaultPosition,
                                         wxDefaultSize, wxRB_GROUP);
    wordListKeyWordsRadio = new wxRadioButton(this, wxID_ANY, wxS("KeyWords"));
    wordListAllRadio->SetValue(true);
    wordListLabel = new wxStaticText(this, wxID_ANY, wxS("Word List:"));
    wordListText = new wxTextCtrl(this, wxID_ANY, wxS(" "), wxDefaultPosition, wxDefaultSize,
                                  wxTE_MULTILINE | wxHSCROLL | wxVSCROLL | wxTE_DONTWRAP |
                                      wxTE_RICH2 | wxTE_READONLY);

    layoutBox->Add(layoutCombo, 0, wxALIGN_CENTER_VERTICAL);
    layoutBox->Add(frequenciesCheck, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    auto* radios = new wxBoxSizer(wxVERTICAL);
    radios->Add(wordListAllRadio);
    radios->Add(wordListKeyWordsRadio);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(layoutBox, 0);
    row->Add(radios, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP, 5);
    row->Add(wordListButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(row, 0, wxLEFT | wxTOP, 5);
    page->Add(wordListLabel, 0, wxLEFT | wxTOP, 5);
    page->Add(wordListText, 1, wxEXPAND | wxALL, 5);
    SetSizer(page);
}
