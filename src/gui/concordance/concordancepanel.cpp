#include "gui/concordance/concordancepanel.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/app/htmlwindow.h"
#include "gui/app/ids.h"
#include "gui/app/images.h"

ConcordancePanel::ConcordancePanel(wxWindow* parent, int id) : wxPanel(parent, id) {
    auto* keyPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    auto* progressPanel = new wxPanel(this, wxID_ANY);

    exactCheck = new wxCheckBox(keyPanel, ID_CONC_EXACT, wxS("Exact"));
    const wxString kinds[] = {wxS("Keys"), wxS("anyKey"), wxS("Phrase"), wxS("Series"),
                              wxS("allKeys")};
    keyChoiceBox = new wxComboBox(keyPanel, wxID_ANY, wxS("Keys"), wxDefaultPosition,
                                  wxDefaultSize, 5, kinds, wxCB_READONLY | wxBORDER_SIMPLE);
    keyChoiceBox->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT));
    keyChoiceBox->SetSelection(0);
    keyEntry = new wxTextCtrl(keyPanel, ID_CONC_KEY, wxEmptyString, wxDefaultPosition,
                              wxDefaultSize, wxTE_RICH2);
    keyWordsRadio = new wxRadioButton(keyPanel, ID_CONC_KEYWORDS, wxS("KeyWords"),
                                      wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    prefixRadio = new wxRadioButton(keyPanel, ID_CONC_PREFIX, wxS("prefix"));
    suffixRadio = new wxRadioButton(keyPanel, ID_CONC_SUFFIX, wxS("suffix"));
    wordRadio = new wxRadioButton(keyPanel, ID_CONC_WORD, wxS("word"));
    anywhereRadio = new wxRadioButton(keyPanel, ID_CONC_ANYWHERE, wxS("anywhere"));

    auto* layoutPanel = new wxPanel(this, wxID_ANY);
    indexRadio = new wxRadioButton(layoutPanel, ID_CONC_INDEX, wxS("Index"), wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    concordanceRadio = new wxRadioButton(layoutPanel, ID_CONC_CONCORDANCE, wxS("Concordance"));

    const wxString kwicOrders[] = {wxS("As it occurs"), wxS("Left context"), wxS("Right context")};
    kwicOrderBox = new wxComboBox(this, wxID_ANY, kwicOrders[0], wxDefaultPosition, wxDefaultSize,
                                  3, kwicOrders, wxCB_READONLY);
    kwicOrderBox->SetSelection(0);
    lineOrderBox = new wxComboBox(this, wxID_ANY, kwicOrders[0], wxDefaultPosition, wxDefaultSize,
                                  1, kwicOrders, wxCB_READONLY);
    lineOrderBox->SetSelection(0);
    kwicButton = new wxButton(this, ID_CONC_KWIC, wxS("Kwic"));
    lineButton = new wxButton(this, ID_CONC_LINE, wxS("Line"));
    stopButton = new wxButton(this, ID_CONC_STOP, wxS("Stop"));
    stopButton->Disable();
    referenceFormat = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
    layoutLabel = new wxStaticText(this, wxID_ANY, wxS("Concordance:"), wxDefaultPosition,
                                   wxDefaultSize, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    statusLabel = new wxStaticText(progressPanel, wxID_ANY, wxS(" "));
    runGauge = new wxGauge(progressPanel, wxID_ANY, 15000, wxDefaultPosition, wxSize(-1, 10),
                           wxGA_HORIZONTAL);
    resultView = new HtmlWindow(this, wxID_ANY);
    keysTableButton = new wxBitmapButton(keyPanel, ID_CONC_KEYSTABLE, wxBitmap(triangle_xpm));
    keysTableCheck = new wxCheckBox(keyPanel, ID_CONC_USE_KEYSTABLE, wxEmptyString);
    keysTableLock = new wxBitmapButton(keyPanel, wxID_ANY, wxBitmap(lock_xpm));
    keysTableLock->Hide();
    keysCountLabel = new wxStaticText(keyPanel, wxID_ANY, wxS("   "), wxDefaultPosition,
                                      wxDefaultSize, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);

    indexRadio->SetValue(false);
    concordanceRadio->SetValue(true);
    keyWordsRadio->SetValue(false);
    prefixRadio->SetValue(true);

    // The key panel: kind and key above, the key's position in the word below.
    auto* kindRow = new wxBoxSizer(wxHORIZONTAL);
    kindRow->Add(exactCheck, 0, wxALIGN_CENTER_VERTICAL);
    kindRow->Add(keyChoiceBox, 0, wxALIGN_CENTER_VERTICAL);
    auto* entryColumn = new wxBoxSizer(wxVERTICAL);
    entryColumn->Add(keyEntry, 1, wxEXPAND);
    entryColumn->AddStretchSpacer(1);
    auto* keysGrid = new wxFlexGridSizer(2, 2, 1, 1);
    keysGrid->Add(keysTableButton);
    keysGrid->Add(keysTableLock);
    keysGrid->Add(keysCountLabel);
    keysGrid->Add(keysTableCheck);
    auto* entryRow = new wxBoxSizer(wxHORIZONTAL);
    entryRow->Add(entryColumn, 1, wxEXPAND);
    entryRow->Add(keysGrid);
    auto* modifierRow = new wxBoxSizer(wxHORIZONTAL);
    modifierRow->Add(prefixRadio);
    modifierRow->Add(suffixRadio);
    modifierRow->Add(wordRadio);
    modifierRow->Add(anywhereRadio);
    auto* keyGrid = new wxFlexGridSizer(2, 2, 0, 5);
    keyGrid->AddGrowableCol(1);
    keyGrid->Add(kindRow);
    keyGrid->Add(entryRow, 1, wxEXPAND);
    keyGrid->Add(keyWordsRadio);
    keyGrid->Add(modifierRow);
    auto* keyBox = new wxBoxSizer(wxHORIZONTAL);
    keyBox->Add(keyGrid, 1, wxALL | wxEXPAND, 5);
    keyPanel->SetSizer(keyBox);

    // The run box: the two orders with their buttons, then Stop.
    auto* runGrid = new wxFlexGridSizer(2, 2, 0, 0);
    runGrid->Add(kwicOrderBox);
    runGrid->Add(kwicButton);
    runGrid->Add(lineOrderBox, 0, wxEXPAND);
    runGrid->Add(lineButton);
    auto* runBox = new wxBoxSizer(wxHORIZONTAL);
    runBox->Add(runGrid, 0, wxALIGN_CENTER_VERTICAL);
    runBox->Add(stopButton, 0, wxALIGN_CENTER_VERTICAL);

    auto* progressBox = new wxBoxSizer(wxVERTICAL);
    progressBox->Add(statusLabel, 1, wxEXPAND);
    progressBox->Add(runGauge, 1, wxEXPAND);
    progressPanel->SetSizer(progressBox);
    progressBox->SetSizeHints(progressPanel);

    auto* statusBox = new wxBoxSizer(wxHORIZONTAL);
    statusBox->Add(layoutLabel, 0, wxALIGN_CENTER_VERTICAL);
    statusBox->Add(progressPanel, 1, wxEXPAND);
    statusBox->Add(referenceFormat, 0, wxALIGN_CENTER_VERTICAL);

    auto* layoutRow = new wxBoxSizer(wxHORIZONTAL);
    layoutRow->Add(indexRadio, 0, wxALIGN_CENTER_VERTICAL);
    layoutRow->Add(concordanceRadio, 0, wxALIGN_CENTER_VERTICAL);
    auto* layoutBox = new wxBoxSizer(wxVERTICAL);
    layoutBox->Add(layoutRow);
    layoutPanel->SetSizer(layoutBox);
    layoutBox->Fit(layoutPanel);
    layoutBox->SetSizeHints(layoutPanel);

    auto* top = new wxFlexGridSizer(2, 2, 3, 0);
    top->AddGrowableCol(0);
    top->Add(keyPanel, 0, wxEXPAND);
    top->Add(runBox, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    top->Add(statusBox, 0, wxEXPAND);
    top->Add(layoutPanel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);

    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(top, 0, wxEXPAND);
    page->Add(resultView, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 2);
    SetSizer(page);
    page->SetSizeHints(this);
    Layout();
}
