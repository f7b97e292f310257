/*
 * Builds a small tabbed window for editing the session's command options and puts the edits into
 * force. Values travel as one whole CommandOptions: SetControls spreads it over the controls,
 * ControlValues gathers it up again, and TakeValues stores it in the main frame's session and, if
 * asked, in the settings file. OK and Apply both go through TakeValues, while Default refills only
 * the controls and Cancel drops the edits. The Apply button's enabled state serves as the mark of
 * edits made since the last Apply.
 */
#include "gui/app/optionswindow.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/app/ids.h"
#include "gui/app/images.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/toplevel.h"
#include "gui/app/guihost.h"
#include "gui/app/wxconv.h"

// Command events climb from a control through its page, the notebook and the panel to this frame,
// so one wxID_ANY entry serves every tab. It also catches the Save settings box: ticking it after
// an Apply enables Apply again, which lets the same values be written to the file.
wxBEGIN_EVENT_TABLE(Options, wxFrame)
    EVT_BUTTON(wxID_OK, Options::OnOK)
    EVT_BUTTON(wxID_CANCEL, Options::OnCancel)
    EVT_BUTTON(ID_OPTIONS_APPLY, Options::OnApply)
    EVT_BUTTON(ID_OPTIONS_DEFAULT, Options::OnDefault)
    EVT_CHECKBOX(wxID_ANY, Options::OnCheckBox)
    EVT_TEXT(wxID_ANY, Options::OnCheckBox)
    EVT_SPINCTRL(wxID_ANY, Options::OnCheckBox1)
wxEND_EVENT_TABLE()

Options::Options(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, wxS("Options for Commands"), wxDefaultPosition, wxSize(450, 330),
              wxCAPTION | wxFRAME_FLOAT_ON_PARENT) {
    SetIcon(wxIcon(jex4_xpm));

    // The panel gives the Tab traversal that a bare frame lacks, so the controls hang from it and
    // not from the frame.
    auto* panel = new wxPanel(this, wxID_ANY);
    // Created ahead of the text and spin boxes because the change handlers use applyButton without
    // a null check, and a toolkit may send a text event while such a box is being set up.
    applyButton = new wxButton(panel, ID_OPTIONS_APPLY, wxS("Apply"));
    auto* cancelButton = new wxButton(panel, wxID_CANCEL, wxS("Cancel"));
    auto* okButton = new wxButton(panel, wxID_OK, wxS("OK"));
    defaultButton = new wxButton(panel, ID_OPTIONS_DEFAULT, wxS("Default"));
    saveSettingsCheck = new wxCheckBox(panel, wxID_ANY, wxS("Save settings"));
    // Ticked afresh for each new window: this choice belongs to the window and is not part of
    // CommandOptions.
    saveSettingsCheck->SetValue(true);
    auto* notebook = new wxNotebook(panel, wxID_ANY);

    // A page must be a child of the notebook it is added to, and the controls of a page children
    // of that page.
    auto* conc = new wxPanel(notebook, wxID_ANY);
    kdotCheck = new wxCheckBox(conc, wxID_ANY, wxS("Replace Keyword by K. in Context"));
    boldCheck = new wxCheckBox(conc, wxID_ANY, wxS("Bold Keys in Context and in Headings"));
    letCheck = new wxCheckBox(conc, wxID_ANY, wxS("Let code2 letters match their code1 partner"));
    repeatedCheck = new wxCheckBox(
        conc, wxID_ANY, wxS("Repeated Keys give repeated citations in a LINE concordance"));
    wholeCheck =
        new wxCheckBox(conc, wxID_ANY, wxS("Use whole words at the edges of a KWIC concordance"));
    // GTK's spin control needs more than 55 pixels for its buttons: its best size.
    contextSpin = new wxSpinCtrl(conc, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS, 0, 100, 0);
    contextLabel = new wxStaticText(conc, wxID_ANY, wxS("Bytes of context in a KWIC concordance"));
    refSepText = new wxTextCtrl(conc, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(20, -1));
    auto* refSepLabel = new wxStaticText(
        conc, wxID_ANY, wxS("Use this as the reference separator in an Index concordance"));
    occFreqCheck = new wxCheckBox(conc, wxID_ANY, wxS("Occurrence Frequencies"));
    citRefsCheck = new wxCheckBox(conc, wxID_ANY, wxS("with Citations and References"));
    leadingZeroCheck = new wxCheckBox(conc, wxID_ANY, wxS("Add leading zero to line numbers"));

    auto* words = new wxPanel(notebook, wxID_ANY);
    sepWordlistText = new wxTextCtrl(words, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(30, -1));
    auto* sepLabel = new wxStaticText(
        words, wxID_ANY, wxS("Separates items in the packed layout method of the word list command"));
    wordlistWidthText =
        new wxTextCtrl(words, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(30, -1));
    auto* widthLabel = new wxStaticText(words, wxID_ANY, wxS("Width of wordlist in bytes"));

    auto* stats = new wxPanel(notebook, wxID_ANY);
    notebook->AddPage(conc, wxS("Concordance"));
    notebook->AddPage(words, wxS("WordList"));
    notebook->AddPage(stats, wxS("Statistics"));

    // GTK's text boxes are wider than 20 or 30 pixels at their smallest.
    for (wxTextCtrl* t : {refSepText, sepWordlistText, wordlistWidthText})
        t->SetMinSize(wxSize(std::max(t->GetSize().x, 50), -1));

    auto* concSizer = new wxBoxSizer(wxVERTICAL);
    // A 5-pixel spacer goes before each box, so the column also starts 5 pixels below the top of
    // the page.
    for (wxCheckBox* c : {kdotCheck, boldCheck, letCheck, repeatedCheck, wholeCheck}) {
        concSizer->Add(5, 5);
        concSizer->Add(c, 0, wxLEFT, 40);
    }
    auto* contextRow = new wxBoxSizer(wxHORIZONTAL);
    contextRow->Add(contextSpin, 0, wxALIGN_CENTER_VERTICAL);
    contextRow->Add(contextLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    concSizer->Add(5, 5);
    // Off the page's border by as much as the word-list page's boxes.
    concSizer->Add(contextRow, 0, wxLEFT, 5);
    auto* refSepRow = new wxBoxSizer(wxHORIZONTAL);
    refSepRow->Add(refSepText, 0, wxALIGN_CENTER_VERTICAL);
    refSepRow->Add(refSepLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    concSizer->Add(5, 5);
    concSizer->Add(refSepRow, 0, wxLEFT, 35);
    auto* freqRow = new wxBoxSizer(wxHORIZONTAL);
    freqRow->Add(occFreqCheck);
    freqRow->Add(citRefsCheck, 0, wxLEFT, 10);
    concSizer->Add(5, 5);
    concSizer->Add(freqRow, 0, wxLEFT, 40);
    concSizer->Add(5, 5);
    concSizer->Add(leadingZeroCheck, 0, wxLEFT, 40);
    concSizer->Add(5, 5);
    conc->SetSizer(concSizer);

    auto* wordSizer = new wxBoxSizer(wxVERTICAL);
    auto* sepRow = new wxBoxSizer(wxHORIZONTAL);
    sepRow->Add(sepWordlistText, 0, wxALIGN_CENTER_VERTICAL);
    sepRow->Add(sepLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    auto* widthRow = new wxBoxSizer(wxHORIZONTAL);
    widthRow->Add(wordlistWidthText, 0, wxALIGN_CENTER_VERTICAL);
    widthRow->Add(widthLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    wordSizer->Add(5, 5);
    wordSizer->Add(sepRow, 0, wxLEFT, 5);
    wordSizer->Add(5, 5);
    wordSizer->Add(widthRow, 0, wxLEFT, 5);
    words->SetSizer(wordSizer);

    auto* saveRow = new wxBoxSizer(wxHORIZONTAL);
    // Equal stretch on both sides keeps the box centred at any width.
    saveRow->AddStretchSpacer();
    saveRow->Add(saveSettingsCheck);
    saveRow->AddStretchSpacer();
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(defaultButton, 0, wxALL, 5);
    // The stretch takes up the spare width, which leaves Default at the left edge and the other
    // three buttons at the right.
    buttonRow->AddStretchSpacer();
    buttonRow->Add(okButton, 0, wxALL, 5);
    buttonRow->Add(cancelButton, 0, wxALL, 5);
    buttonRow->Add(applyButton, 0, wxALL, 5);
    auto* main = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 is given to the notebook alone, so spare height goes to the pages and the two
    // rows below keep their own height.
    main->Add(notebook, 1, wxEXPAND | wxALL, 5);
    main->Add(saveRow, 0, wxEXPAND);
    main->Add(buttonRow, 0, wxEXPAND);
    panel->SetSizer(main);

    // The keyboard as in a dialog: Tab in the order the window reads (the pages, Save settings,
    // then the buttons left to right), Enter is OK, Escape is Cancel.
    notebook->MoveBeforeInTabOrder(applyButton);
    // By creation the order would begin Apply, Cancel, OK, Default. Each call anchors on the
    // window placed just before it, so the calls must stay in this sequence, and a new control has
    // to be linked into the chain.
    saveSettingsCheck->MoveAfterInTabOrder(notebook);
    defaultButton->MoveAfterInTabOrder(saveSettingsCheck);
    okButton->MoveAfterInTabOrder(defaultButton);
    cancelButton->MoveAfterInTabOrder(okButton);
    applyButton->MoveAfterInTabOrder(cancelButton);
    okButton->SetDefault();
    // A frame does not turn Escape into Cancel by itself. Other keys must be skipped, or typing,
    // Tab and Enter would stop here. The blank event will do because OnCancel ignores its
    // argument.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_ESCAPE) return event.Skip();
        wxCommandEvent cancel;
        OnCancel(cancel);
    });

    // The described 450 x 330 clips GTK's larger controls: never smaller than the content.
    const wxSize best = main->GetMinSize();
    // Needs the finished sizers, since the minimum size comes from them. Width and height are
    // compared separately: a client area of 450 x 300 with content needing 520 x 280 becomes 520 x
    // 300.
    SetClientSize(wxSize(std::max(GetClientSize().x, best.x), std::max(GetClientSize().y, best.y)));
    CentreOnScreenWhenShown(this);
}

Options::~Options() = default;

// Filling the controls must not look like an edit: ChangeValue, unlike a text control's SetValue,
// sends no text event, so Apply keeps its state.
void Options::SetControls(const CommandOptions& o) {
    kdotCheck->SetValue(o.kdot);
    boldCheck->SetValue(o.bold);
    letCheck->SetValue(o.let);
    repeatedCheck->SetValue(o.repeated);
    wholeCheck->SetValue(o.whole);
    // The spin control holds 0 to 100, so a larger stored context is cut: 150 shows as 100, and
    // the next OK or Apply stores 100.
    contextSpin->SetValue(static_cast<int>(o.context));
    refSepText->ChangeValue(Utf8ToWx(o.refSep));
    occFreqCheck->SetValue(o.occFreq);
    citRefsCheck->SetValue(o.citRefs);
    leadingZeroCheck->SetValue(o.leadingZero);
    sepWordlistText->ChangeValue(Utf8ToWx(o.sepWordlist));
    wordlistWidthText->ChangeValue(Utf8ToWx(o.wordlistWidth));
}

// Starts from a default CommandOptions, so an option without a line here would fall back to its
// default at each OK or Apply. A new option therefore needs its line both here and in SetControls.
// The texts are taken as typed, and the word list width stays text with no check that it is a
// number.
CommandOptions Options::ControlValues() const {
    CommandOptions o;
    o.kdot = kdotCheck->GetValue();
    o.bold = boldCheck->GetValue();
    o.let = letCheck->GetValue();
    o.repeated = repeatedCheck->GetValue();
    o.whole = wholeCheck->GetValue();
    o.context = contextSpin->GetValue();
    o.refSep = WxToUtf8(refSepText->GetValue());
    o.occFreq = occFreqCheck->GetValue();
    o.citRefs = citRefsCheck->GetValue();
    o.leadingZero = leadingZeroCheck->GetValue();
    o.sepWordlist = WxToUtf8(sepWordlistText->GetValue());
    o.wordlistWidth = WxToUtf8(wordlistWidthText->GetValue());
    return o;
}

void Options::TakeValues() {
    MyFrame* frame = wxGetApp().frame;
    if (!frame) return;
    // Assigned in place, which matters because the frame's kdot, context, refSep and the rest are
    // references into this same object and so show the new values at once. It comes before the
    // save, so a failed save is reported but the options still hold for the running program.
    frame->session.options = ControlValues();
    // Saved through the file read at start: the file is not read again, and only its sound
    // lines are written back.
    std::string message;
    if (saveSettingsCheck->GetValue() && !frame->settingsStore.save(frame->session.options, message))
        GuiHost().message(message);
}

// Takes the values even when Apply has just done so. Destroy puts off the deletion of a top-level
// window until pending events are handled, which allows the call from the window's own button
// handler.
void Options::OnOK(wxCommandEvent&) {
    TakeValues();
    Destroy();
}

// Values already taken by Apply stay in force; only later edits are lost.
void Options::OnCancel(wxCommandEvent&) { Destroy(); }

void Options::OnApply(wxCommandEvent&) {
    TakeValues();
    applyButton->Disable();
}

// Session and file keep their values until OK or Apply. Apply is enabled by hand because
// SetControls raises no change event, and the Save settings box is left as it was.
void Options::OnDefault(wxCommandEvent&) {
    SetControls(CommandOptions());
    applyButton->Enable();
}

// No comparison with the stored options is made, so changing a value and then changing it back
// still leaves Apply enabled.
void Options::OnCheckBox(wxCommandEvent&) { applyButton->Enable(); }

// Separate from OnCheckBox because the spin control's arrows send a wxSpinEvent, which a
// wxCommandEvent handler entry cannot take.
void Options::OnCheckBox1(wxSpinEvent&) { applyButton->Enable(); }
