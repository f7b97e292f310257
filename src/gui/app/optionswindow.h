// The "Options for Commands" window: shows the twelve options, takes them into the main frame
// with OK or Apply and, while "Save settings" is checked, writes them to the settings file.
#pragma once

#include <wx/frame.h>

#include "core/base/options.h"

class wxButton;
class wxCheckBox;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;

class Options : public wxFrame {
public:
    explicit Options(wxWindow* parent);
    ~Options() override;

    // Puts option values into the controls.
    void SetControls(const CommandOptions& options);
    // The values the controls show.
    CommandOptions ControlValues() const;

    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnDefault(wxCommandEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnCheckBox1(wxSpinEvent& event);

    wxCheckBox* kdotCheck = nullptr;
    wxCheckBox* boldCheck = nullptr;
    wxCheckBox* letCheck = nullptr;
    wxCheckBox* repeatedCheck = nullptr;
    wxCheckBox* wholeCheck = nullptr;
    wxSpinCtrl* contextSpin = nullptr;
    wxStaticText* contextLabel = nullptr;
    wxTextCtrl* refSepText = nullptr;
    wxCheckBox* occFreqCheck = nullptr;
    wxCheckBox* citRefsCheck = nullptr;
    wxCheckBox* leadingZeroCheck = nullptr;
    wxTextCtrl* sepWordlistText = nullptr;
    wxTextCtrl* wordlistWidthText = nullptr;
    wxCheckBox* saveSettingsCheck = nullptr;
    wxButton* applyButton = nullptr;
    wxButton* defaultButton = nullptr;

private:
    // Takes the controls into the main frame and saves them when asked.
    void TakeValues();
    wxDECLARE_EVENT_TABLE();
};
