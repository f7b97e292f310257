// The Concordance page of the result notebook: the key, its kind and position, the layout,
// the run buttons, the progress line and the result view.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>
#include <wx/panel.h>

#include "core/base/outcome.h"
#include "gui/concordance/textcontrols.h"

class ConcordanceEngine;
class YieldClock;
class CountsLine;
class HtmlWindow;
struct Host;
class MyFrame;
struct RunResult;
struct RunSettings;
class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxGauge;
class wxRadioButton;
class wxStaticText;

class ConcordancePanel : public wxPanel {
public:
    ConcordancePanel(wxWindow* parent, int id);
    ~ConcordancePanel() override;

    wxCheckBox* exactCheck = nullptr;
    wxComboBox* keyChoiceBox = nullptr;   // the key kinds (kKeyKindNames)
    MyTextCtrl1* keyEntry = nullptr;      // the typed key
    MyTextCtrl2* keyHint = nullptr;       // laid over keyEntry when a typed key gave no word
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
    MyField* referenceFormat = nullptr;
    wxStaticText* layoutLabel = nullptr;  // "Concordance:" or "Index:"
    wxStaticText* statusLabel = nullptr;  // progress and the counts line of a run
    wxGauge* runGauge = nullptr;
    // The owner of statusLabel and runGauge: what the last run counted, lent to passes and prints.
    std::unique_ptr<CountsLine> counts;
    HtmlWindow* resultView = nullptr;
    wxBitmapButton* keysTableButton = nullptr;
    wxCheckBox* keysTableCheck = nullptr;
    wxBitmapButton* keysTableLock = nullptr;
    wxStaticText* keysCountLabel = nullptr;

    // The Exact box's value kept while KeyWords is chosen.
    bool savedExact = false;
    // The page's Stop flag, set by Stop while a run is on; the run's host answers
    // Host::stopRequested() from it.
    bool stopRequested = false;
    // The seconds the engine took in the last run (without showing its page).
    double lastEngineSeconds = 0;

    // Sets the page back for a new project: typed prefix key, concordance layout, empty
    // page, no run shown.
    void CleanUp();

    // A KWIC and a line concordance from the page's settings, shown in the result view.
    void DoOnKwic();
    void DoOnLine();
    // True while a run is on.
    bool Running() const { return running_; }

    // The vocabulary of the passages the installed reference filter accepts, read with this
    // page's reference format and Exact box (for the Word List and Statistics pages): words in
    // sort-key order, their counts and the indices 0..n-1. Yields while it reads, under the run
    // guard. NoFile (lists untouched) when the first file is missing, Refused when a run is on.
    RunOutcome VocabFiltered(std::vector<std::string>& words, std::vector<long>& freqs, std::vector<long>& indices);

    // The chosen modifier (one of kModifierNames); empty with KeyWords.
    std::string Modifier() const;
    // Shows or hides runGauge under the status line.
    void ShowGauge(bool show);
    // The number of keys-table rows in keysCountLabel (a blank for none).
    void ShowKeysCount();

    void OnKwic(wxCommandEvent& event);
    void OnLine(wxCommandEvent& event);
    void OnStop(wxCommandEvent& event);
    void OnKeywords(wxCommandEvent& event);
    void OnPrefix(wxCommandEvent& event);
    void OnSuffix(wxCommandEvent& event);
    void OnWord(wxCommandEvent& event);
    void OnKeysShow(wxCommandEvent& event);
    void OnKeyslistEmpty(wxCommandEvent& event);
    void OnAnywhere(wxCommandEvent& event);
    void OnKeysCheck(wxCommandEvent& event);
    void OnExactCheck(wxCommandEvent& event);
    void OnConc(wxCommandEvent& event);
    void OnIndex(wxCommandEvent& event);

private:
    MyFrame* frame() const;
    // The modifier radios in the order of kModifierNames.
    std::array<wxRadioButton*, 4> modifierRadios() const;
    void run(bool line);
    RunSettings readSettings() const;
    // Shows the run's page file in the result view, the run's last step, with the gauge moving
    // as it is read.
    void showPage(YieldClock& clock);
    // After a page that could not be written: neither the view nor the page file shows an older run.
    void forgetPage();
    void showResult(const RunResult& result);
    void typedKeyState();

    std::unique_ptr<ConcordanceEngine> engine_;
    bool running_ = false;
    wxDECLARE_EVENT_TABLE();
};
