/*
 * Builds the page where a key is chosen and searched for, and carries each run from the controls
 * to the shown result. Both run buttons end in run(), which copies the controls into a
 * RunSettings, hands it to the engine with the frame's session, and loads the page file the engine
 * wrote. The key-source handlers only enable, disable and restore controls; what is chosen is read
 * when a run starts. The page expects a MyFrame as its top-level window, for the project, the sort
 * order and the filter. While a run yields, `running_` keeps a second one from starting, and Stop
 * merely raises a flag.
 */
#include "gui/concordance/concordancepanel.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <wx/bmpbuttn.h>
#include <wx/filename.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/base/fileio.h"
#include "core/base/yieldclock.h"
#include "core/concordance/engine.h"
#include "core/concordance/run.h"
#include "core/selection/keykinds.h"
#include "gui/app/countsline.h"
#include "gui/app/frontpanel.h"
#include "gui/app/guardedpass.h"
#include "gui/app/htmlwindow.h"
#include "gui/app/ids.h"
#include "gui/app/images.h"
#include "gui/app/keyboard.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/unheldtext.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/textcontrols.h"
#include "gui/selection/keystabledialog.h"

namespace {

// The gauge's range while the page is shown.
constexpr long kShowRange = 15000;

}  // namespace

// Handlers are found by the id each control is given in the constructor, so an id changed in one
// place only leaves its control without effect, and nothing fails to build.
wxBEGIN_EVENT_TABLE(ConcordancePanel, wxPanel)
    EVT_BUTTON(ID_CONC_KWIC, ConcordancePanel::OnKwic)
    EVT_BUTTON(ID_CONC_LINE, ConcordancePanel::OnLine)
    EVT_BUTTON(ID_CONC_STOP, ConcordancePanel::OnStop)
    EVT_RADIOBUTTON(ID_CONC_KEYWORDS, ConcordancePanel::OnKeywords)
    EVT_RADIOBUTTON(ID_CONC_PREFIX, ConcordancePanel::OnPrefix)
    EVT_RADIOBUTTON(ID_CONC_SUFFIX, ConcordancePanel::OnSuffix)
    EVT_RADIOBUTTON(ID_CONC_WORD, ConcordancePanel::OnWord)
    EVT_BUTTON(ID_CONC_KEYSTABLE, ConcordancePanel::OnKeysShow)
    EVT_BUTTON(ID_CONC_KEYHINT, ConcordancePanel::OnKeyslistEmpty)
    EVT_RADIOBUTTON(ID_CONC_ANYWHERE, ConcordancePanel::OnAnywhere)
    EVT_CHECKBOX(ID_CONC_USE_KEYSTABLE, ConcordancePanel::OnKeysCheck)
    EVT_CHECKBOX(ID_CONC_EXACT, ConcordancePanel::OnExactCheck)
    EVT_RADIOBUTTON(ID_CONC_CONCORDANCE, ConcordancePanel::OnConc)
    EVT_RADIOBUTTON(ID_CONC_INDEX, ConcordancePanel::OnIndex)
wxEND_EVENT_TABLE()

ConcordancePanel::ConcordancePanel(wxWindow* parent, int id) : wxPanel(parent, id) {
    // A style given here replaces the panel's default one, so wxTAB_TRAVERSAL is named again to
    // keep Tab moving among the controls.
    auto* keyPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    auto* progressPanel = new wxPanel(this, wxID_ANY);

    exactCheck = new wxCheckBox(keyPanel, ID_CONC_EXACT, wxS("Exact"));
    const wxArrayString kinds = NamesToWx(kKeyKindNames);
    keyChoiceBox = new wxComboBox(keyPanel, wxID_ANY, kinds[0], wxDefaultPosition, wxDefaultSize, kinds,
                                  wxCB_READONLY | wxBORDER_SIMPLE);
    keyChoiceBox->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT));
    keyChoiceBox->SetSelection(0);
    keyEntry = new MyTextCtrl1(keyPanel, ID_CONC_KEY, wxEmptyString);
    // The hint is laid over the entry when it is shown; a native entry cannot hold a child
    // window, so it is the entry's sibling, made after it so that it lies on top.
    keyHint = new MyTextCtrl2(keyPanel, ID_CONC_KEYHINT, wxS(" <==Please type a key here."));
    keyHint->focusAfter = keyEntry;
    keyHint->Hide();
    // wxRB_GROUP opens a group that the four modifier radios join, being made next in the same
    // parent. Choosing KeyWords therefore clears the modifier, and choosing a modifier clears
    // KeyWords.
    keyWordsRadio = new wxRadioButton(keyPanel, ID_CONC_KEYWORDS, wxS("KeyWords"),
                                      wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    // One radio for each modifier, labelled with its name.
    const wxArrayString modifiers = NamesToWx(kModifierNames);
    prefixRadio = new wxRadioButton(keyPanel, ID_CONC_PREFIX, modifiers[0]);
    suffixRadio = new wxRadioButton(keyPanel, ID_CONC_SUFFIX, modifiers[1]);
    wordRadio = new wxRadioButton(keyPanel, ID_CONC_WORD, modifiers[2]);
    anywhereRadio = new wxRadioButton(keyPanel, ID_CONC_ANYWHERE, modifiers[3]);

    auto* layoutPanel = new wxPanel(this, wxID_ANY);
    // A second group, so that the choice of layout does not disturb the choice of key source.
    indexRadio = new wxRadioButton(layoutPanel, ID_CONC_INDEX, wxS("Index"), wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    concordanceRadio = new wxRadioButton(layoutPanel, ID_CONC_CONCORDANCE, wxS("Concordance"));

    const wxString kwicOrders[] = {wxS("As it occurs"), wxS("Left context"), wxS("Right context")};
    kwicOrderBox = new wxComboBox(this, wxID_ANY, kwicOrders[0], wxDefaultPosition, wxDefaultSize,
                                  3, kwicOrders, wxCB_READONLY);
    kwicOrderBox->SetSelection(0);
    // The count of 1 takes only the first entry of the array, so this box offers "As it occurs"
    // alone.
    lineOrderBox = new wxComboBox(this, wxID_ANY, kwicOrders[0], wxDefaultPosition, wxDefaultSize,
                                  1, kwicOrders, wxCB_READONLY);
    lineOrderBox->SetSelection(0);
    kwicButton = new wxButton(this, ID_CONC_KWIC, wxS("Kwic"));
    lineButton = new wxButton(this, ID_CONC_LINE, wxS("Line"));
    stopButton = new wxButton(this, ID_CONC_STOP, wxS("Stop"));
    // There is nothing to stop yet; run() hands the button to its GuardedPass.
    stopButton->Disable();
    referenceFormat = new MyField(this, wxID_ANY);
    layoutLabel = new wxStaticText(this, wxID_ANY, wxS("Concordance:"), wxDefaultPosition,
                                   wxDefaultSize, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    statusLabel = new wxStaticText(progressPanel, wxID_ANY, wxS(" "));
    runGauge = new wxGauge(progressPanel, wxID_ANY, 15000, wxDefaultPosition, wxSize(-1, 10),
                           wxGA_HORIZONTAL);
    // The callback goes through ShowGauge() because hiding the gauge alone would leave its room in
    // the layout.
    counts = std::make_unique<CountsLine>(statusLabel, runGauge, [this](bool show) { ShowGauge(show); });
    resultView = new HtmlWindow(this, wxID_ANY);
    keysTableButton = new wxBitmapButton(keyPanel, ID_CONC_KEYSTABLE, wxBitmap(triangle_xpm));
    keysTableCheck = new wxCheckBox(keyPanel, ID_CONC_USE_KEYSTABLE, wxEmptyString);
    keysTableLock = new wxBitmapButton(keyPanel, wxID_ANY, wxBitmap(lock_xpm));
    // OnKeysCheck() shows the lock while the keys table is the source of the keys.
    keysTableLock->Hide();
    keysCountLabel = new wxStaticText(keyPanel, wxID_ANY, wxS("   "), wxDefaultPosition,
                                      wxDefaultSize, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);

    // Tab goes through the page as it reads: the key panel (kind, key, the keys table's opener and
    // box, then the key sources), the run box, the reference format, the layout, the result view.
    keysTableButton->MoveAfterInTabOrder(keyEntry);
    keysTableCheck->MoveAfterInTabOrder(keysTableButton);
    lineOrderBox->MoveAfterInTabOrder(kwicButton);
    layoutPanel->MoveAfterInTabOrder(referenceFormat);
    // The progress line only shows: a panel without a control would take the focus itself.
    progressPanel->SetCanFocus(false);
    for (wxComboBox* box : {keyChoiceBox, kwicOrderBox, lineOrderBox}) OneTabStop(box);

    // The start state has to agree with the "Concordance:" label and the enabled key controls made
    // above, since SetValue sends no event that would run the handlers.
    indexRadio->SetValue(false);
    concordanceRadio->SetValue(true);
    keyWordsRadio->SetValue(false);
    prefixRadio->SetValue(true);

    // The key panel: kind and key above, the key's position in the word below.
    auto* kindRow = new wxBoxSizer(wxHORIZONTAL);
    kindRow->Add(exactCheck, 0, wxALIGN_CENTER_VERTICAL);
    kindRow->Add(keyChoiceBox, 0, wxALIGN_CENTER_VERTICAL);
    // Entry and spacer have equal shares of the column's height: of 60 pixels the entry gets 30,
    // unless its smallest height is more.
    auto* entryColumn = new wxBoxSizer(wxVERTICAL);
    entryColumn->Add(keyEntry, 1, wxEXPAND);
    entryColumn->AddStretchSpacer(1);
    // The cells fill row by row: the table's opener and the lock, then the count and the check
    // box. A change in the order of the Add calls moves the controls.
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
    // Filled row by row as well, so KeyWords stands under the kind and the modifiers under the key
    // entry. The second column takes the spare width, which lets the entry grow with the window.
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
    // Fits the panel to the line and gauge and makes that its smallest size; ShowGauge() does this
    // again whenever the gauge comes or goes.
    progressBox->SetSizeHints(progressPanel);

    auto* statusBox = new wxBoxSizer(wxHORIZONTAL);
    statusBox->Add(layoutLabel, 0, wxALIGN_CENTER_VERTICAL);
    // Centred, so the counts line stands level with the layout label once the gauge is gone.
    statusBox->Add(progressPanel, 1, wxALIGN_CENTER_VERTICAL);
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
    // Spare width goes to the left column, the key panel over the status line, while the run box
    // and the layout choice keep their own width.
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

// Defined here, where CountsLine and ConcordanceEngine are complete types, as the pointers that
// own them need in order to delete them.
ConcordancePanel::~ConcordancePanel() = default;

// Puts the page back to an empty result and a typed key. `savedExact` must be cleared before
// typedKeyState(), which copies it into the Exact box. That call is made by hand because setting a
// radio from code sends no event.
void ConcordancePanel::CleanUp() {
    prefixRadio->SetValue(true);
    concordanceRadio->SetValue(true);
    savedExact = false;
    keyChoiceBox->SetValue(Utf8ToWx(kKeyKindNames[0]));
    resultView->SetPage(wxS("<HTML><BODY></BODY></HTML>"));
    kwicOrderBox->SetValue(wxS("As it occurs"));
    counts->Show(wxS(" "));
    ShowGauge(false);
    typedKeyState();
}

// Works from the inside out: the progress panel is fitted to what it now shows, then the page is
// laid out around it. With Layout() alone the panel would keep the smallest size it had before.
void ConcordancePanel::ShowGauge(bool show) {
    runGauge->Show(show);
    // The status line is as tall as what it shows.
    wxWindow* progress = statusLabel->GetParent();
    progress->GetSizer()->SetSizeHints(progress);
    Layout();
}

// ---- the key source ----

void ConcordancePanel::OnStop(wxCommandEvent&) { stopRequested = true; }

// `savedExact` holds the user's own choice, so that OnKeywords() can clear the box without losing
// it.
void ConcordancePanel::OnExactCheck(wxCommandEvent&) { savedExact = exactCheck->GetValue(); }

// A keywords run uses no typed key, so the controls for one are disabled. Exact is saved before it
// is cleared: if it was ticked, `savedExact` becomes true, the box goes blank, and the next
// modifier chosen ticks it again through typedKeyState().
void ConcordancePanel::OnKeywords(wxCommandEvent&) {
    keyEntry->Disable();
    keyChoiceBox->Disable();
    savedExact = exactCheck->GetValue();
    exactCheck->SetValue(false);
    exactCheck->Disable();
    keysTableButton->Disable();
    keysTableCheck->Disable();
}

// Undoes OnKeywords(). It overwrites the Exact box, so `savedExact` has to be current;
// OnExactCheck() sees to that at each click, and going from one modifier to another leaves the box
// as it was.
void ConcordancePanel::typedKeyState() {
    keyEntry->Enable();
    keyChoiceBox->Enable();
    exactCheck->Enable();
    exactCheck->SetValue(savedExact);
    keysTableButton->Enable();
    keysTableCheck->Enable();
}

// A modifier's click only has to bring the typed-key controls back, as Modifier() asks the radios
// themselves when a run starts.
void ConcordancePanel::OnPrefix(wxCommandEvent&) { typedKeyState(); }
void ConcordancePanel::OnSuffix(wxCommandEvent&) { typedKeyState(); }
void ConcordancePanel::OnWord(wxCommandEvent&) { typedKeyState(); }
void ConcordancePanel::OnAnywhere(wxCommandEvent&) { typedKeyState(); }

// The keys table and a single key exclude each other, so ticking the box locks the key sources,
// the entry and the kind; Exact is not in the list and stays usable. Clearing the box enables them
// all without asking about KeyWords, because OnKeywords() disables this box while that source is
// chosen.
void ConcordancePanel::OnKeysCheck(wxCommandEvent&) {
    const bool table = keysTableCheck->GetValue();
    for (wxWindow* w : std::initializer_list<wxWindow*>{keyWordsRadio, prefixRadio, suffixRadio, wordRadio,
                                                        anywhereRadio, keyEntry, keyChoiceBox})
        w->Enable(!table);
    keysTableLock->Show(table);
    // Showing a window does not place it, so the panel has to be laid out again.
    keysTableLock->GetParent()->Layout();
}

// Only the label changes here; readSettings() takes the layout from the radio, and the page on
// view stays as it is until the next run.
void ConcordancePanel::OnIndex(wxCommandEvent&) { layoutLabel->SetLabel(wxS("Index:")); }
void ConcordancePanel::OnConc(wxCommandEvent&) { layoutLabel->SetLabel(wxS("Concordance:")); }

void ConcordancePanel::OnKeyslistEmpty(wxCommandEvent&) { keyHint->Hide(); }

static_assert(kModifierNames.size() == 4, "one radio per modifier");

// The order must be that of kModifierNames, since Modifier() and OnKeysShow() pair radio and name
// by index. The assertion above checks the number only: two radios swapped here would build and
// search with the wrong modifier.
std::array<wxRadioButton*, 4> ConcordancePanel::modifierRadios() const {
    return {prefixRadio, suffixRadio, wordRadio, anywhereRadio};
}

// Gives an empty string while KeyWords is chosen, because that radio shares the group and leaves
// all four of these off.
std::string ConcordancePanel::Modifier() const {
    const auto radios = modifierRadios();
    for (size_t i = 0; i < radios.size(); ++i)
        if (radios[i]->GetValue()) return kModifierNames[i];
    return std::string();
}

// No frame counts as no rows, and no rows show as a blank rather than 0. The label's smallest
// width is raised and never lowered: if the label is 24 pixels wide and a count needs 56, it
// becomes 56, and a later count that needs 16 leaves it there.
void ConcordancePanel::ShowKeysCount() {
    const MyFrame* f = frame();
    const size_t rows = f ? f->keyTexts.size() : 0;
    keysCountLabel->SetLabel(rows == 0 ? wxString(wxS(" ")) : wxString::Format(wxS("%d"), static_cast<int>(rows)));
    // A count of many digits (a table of a million rows) widens its column rather than hide
    // under the key entry.
    const int width = keysCountLabel->GetTextExtent(keysCountLabel->GetLabel()).x;
    if (width > keysCountLabel->GetSize().x) {
        keysCountLabel->SetMinSize(wxSize(width, -1));
        Layout();
    }
}

// Lets the user pick a key from the session's table and copies it into the controls. The opener is
// disabled under KeyWords, so the typed-key controls need no typedKeyState() afterwards.
void ConcordancePanel::OnKeysShow(wxCommandEvent&) {
    MyFrame* f = frame();
    if (!f) return;
    KeysTable dialog(this, wxID_ANY, f->session);
    // Defaults for a dialog that is closed with OK without setting a choice of its own.
    dialog.selectedKey = wxEmptyString;
    dialog.selectedChoice = Utf8ToWx(kKeyKindNames[0]);
    dialog.selectedModifier = Utf8ToWx(kModifierNames[0]);
    // A negative row marks the first one instead.
    const int marked = dialog.RowOfKey(keyEntry->GetValue());
    dialog.MarkRow(marked < 0 ? 0 : marked);
    // Any other way out returns before the copying starts, so key, kind and modifier stay as they
    // were.
    if (dialog.ShowModal() != wxID_OK) return;
    keyHint->Hide();
    keyChoiceBox->SetValue(dialog.selectedChoice);
    const auto radios = modifierRadios();
    // A modifier that matches none of the names leaves the radios alone.
    for (size_t i = 0; i < radios.size(); ++i)
        if (dialog.selectedModifier == Utf8ToWx(kModifierNames[i])) radios[i]->SetValue(true);
    // ChangeValue, unlike SetValue, sends no text event, so the key does not pass for one being
    // typed.
    keyEntry->ChangeValue(dialog.selectedKey);
    ShowKeysCount();
}

// ---- runs ----

MyFrame* ConcordancePanel::frame() const { return dynamic_cast<MyFrame*>(wxGetTopLevelParent(const_cast<ConcordancePanel*>(this))); }

void ConcordancePanel::OnKwic(wxCommandEvent&) { DoOnKwic(); }
void ConcordancePanel::OnLine(wxCommandEvent&) { DoOnLine(); }
// These start a run without needing an event. The functions of the same names that run() calls
// with a leading :: are others, which do the search.
void ConcordancePanel::DoOnKwic() { run(false); }
void ConcordancePanel::DoOnLine() { run(true); }

// Takes a copy of the controls, so a change made to them while the run yields does not reach the
// engine. The caller must have made sure that frame() is not null. Key, reference format and
// filter are bytes of the project's code page, while kind and modifier are names in UTF-8.
RunSettings ConcordancePanel::readSettings() const {
    const MyFrame* f = frame();
    const int cp = f->currentProject.codePageIndex();
    RunSettings rs;
    rs.kind = WxToUtf8(keyChoiceBox->GetValue());
    rs.modifier = Modifier();
    rs.keywords = keyWordsRadio->GetValue();
    rs.keysTable = keysTableCheck->GetValue();
    rs.typedKey = FromWx(keyEntry->GetValue(), cp);
    rs.exact = exactCheck->GetValue();
    rs.indexLayout = indexRadio->GetValue();
    // A box with no selection answers -1, which becomes 0, the first order; the sort order below
    // is treated alike.
    rs.kwicOrder = std::max(0, kwicOrderBox->GetSelection());
    rs.referenceFormat = FromWx(referenceFormat->GetValue(), cp);
    rs.sortMode = std::max(0, f->sortOrder->GetSelection());
    rs.invert = f->invert->GetValue();
    rs.filterText = FromWx(f->filterText->GetValue(), cp);
    rs.contextPath = WxToUtf8(wxGetApp().tempContext);
    rs.pagePath = WxToUtf8(wxGetApp().tempConcordance);
    rs.projectDir = f->openDir;
    return rs;
}

// Makes one run, by lines if `line` is true and as Kwic otherwise. The checks come first, so a run
// that cannot start changes neither the page nor the counts. Engine and page loading then share
// one guard, and the outcome is dealt with after the guard has ended.
void ConcordancePanel::run(bool line) {
    MyFrame* f = frame();
    // A click that reached a button while a run was on starts nothing.
    if (!f || running_) return;
    const int cp = f->currentProject.codePageIndex();
    // A typed key is recorded and searched (also beside the keys table); one the project's code
    // page cannot hold starts nothing.
    if (!keyWordsRadio->GetValue() && RefuseUnheldText("The key", keyEntry->GetValue(), cp)) {
        // The entry is disabled while the keys table is in use, and a disabled control cannot take
        // the focus.
        if (keyEntry->IsEnabled()) keyEntry->SetFocus();
        return;
    }
    const RunSettings settings = readSettings();
    // Made at the first run and used again by the later ones.
    if (!engine_) engine_ = std::make_unique<ConcordanceEngine>();

    // Declared outside the block because it is needed after the guard has gone. At the block's end
    // the clock goes first, then the pass whose host it uses, then the progress whose label and
    // gauge the pass was given; the declarations must keep this order.
    RunResult result;
    {
        // The counts line shows the run's progress, and the counts again however the run ends.
        CountsProgress progress(*counts);
        // The stop flag is the one OnStop() raises, and `running_` is the one tested at the top.
        // Whether the entry can take the focus afterwards is asked before the pass exists, so the
        // answer is the entry's state as the user left it. The cast gives both branches of the
        // choice one type.
        GuardedPass pass(PassSetup(f, cp)
                             .stoppedBy(&stopRequested, stopButton)
                             .progressIn(progress.Label(), progress.Gauge())
                             .keepLive({resultView, statusLabel->GetParent()})
                             .marks(&running_)
                             .focusAfter(keyEntry->IsEnabled() ? static_cast<wxWindow*>(keyEntry) : kwicButton));
        const auto started = std::chrono::steady_clock::now();
        // The run's clock: the page is shown on it too.
        YieldClock clock(pass.host());
        // The leading :: is needed: inside the class the plain names mean the members, which take
        // no arguments.
        result = line ? ::DoOnLine(*engine_, f->session, settings, clock)
                      : ::DoOnKwic(*engine_, f->session, settings, clock);
        // Taken before the page is shown, so the figure covers the engine's work without the
        // loading.
        lastEngineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // The page is complete: showing it cannot be stopped, but it yields, so the guard holds.
        pass.endStoppable();
        // A run that neither wrote a page nor failed at it leaves the view alone here; the lines
        // after the block tell a refusal from an empty result.
        if (result.pageWritten()) showPage(clock);
        else if (result.pageFailed) forgetPage();
    }
    // Refused: nothing ran, and the page stays as it was.
    if (result.outcome == RunOutcome::Refused) return;
    if (!result.pageWritten()) {
        // Nothing to search made no page: the zero counts must not stand over an older run's
        // page, nor may Save or Print take that page for this run's.
        resultView->SetPage(wxEmptyString);
        const wxString path = wxGetApp().tempConcordance;
        if (!path.empty()) emptyResultFile(PathFromWx(path));
    }
    // This must follow the block: the progress puts the counts line back as it ends, and would
    // overwrite the new counts if they were shown earlier.
    showResult(result);
}

// Clears both the file and the view, so that neither keeps what the other has lost. An empty path
// means there is no file to clear.
void ConcordancePanel::forgetPage() {
    // The reserved page is the program's own: emptied, it is never shown or saved as this
    // run's page (a user's file is never touched this way).
    const std::string path = WxToUtf8(wxGetApp().tempConcordance);
    if (!path.empty()) emptyResultFile(path);
    resultView->SetPage(wxEmptyString);
}

// Loads the page file into the view as the last step of a run. It uses frame() without a check,
// which run() has already made, and must be called while the pass that `clock` belongs to still
// exists.
void ConcordancePanel::showPage(YieldClock& clock) {
    MyFrame* f = frame();
    const wxString path = wxGetApp().tempConcordance;
    const wxString face = f->ProjectFont()->GetFaceName();
    // The project's face serves for both normal and fixed-width text. Fonts and code page are set
    // before the load, so the new page meets them from the start.
    resultView->SetFonts(face, face, fontsizes);
    resultView->SetPageCodePage(f->currentProject.codePageIndex());
    // A file that is missing or has no bytes gives a blank view, not an error or the page of an
    // earlier run.
    if (!wxFileName::FileExists(path) || wxFileName::GetSize(path) == 0) {
        resultView->SetPage(wxEmptyString);
        return;
    }
    // The run's last step, on the run's clock.
    Step showing(clock, "Showing the page", kShowRange, kShowRange);
    // The callback refers to the local `showing`, so it may be called only until LoadPage()
    // returns.
    resultView->LoadPage(path, [&showing](uint64_t done, uint64_t total) {
        // Scales what is done to the gauge's range: 300 of 1200 gives 0.25 * 15000 = 3750. The
        // division is made in double, as whole numbers would give 0 until the very end. A total of
        // 0 counts as finished, which also avoids dividing by it.
        showing.reach(total > 0 ? static_cast<uint64_t>(static_cast<double>(done) / total * kShowRange) : kShowRange);
    });
}

// Shows what the run reports beside its page. The keys count is renewed only if the run added a
// key, as otherwise the table has not grown.
void ConcordancePanel::showResult(const RunResult& result) {
    counts->Show(Utf8ToWx(result.countsLine));
    if (result.keyAdded) ShowKeysCount();
    if (result.showKeyHint) {
        // Entry and hint have the same parent, so the entry's rectangle fits the hint as it is. It
        // is taken at each showing because the entry's size changes with the window.
        keyHint->SetSize(keyEntry->GetRect());
        keyHint->Raise();
        keyHint->Show();
    }
}
