/*
 * Builds the Word List page and produces the list when its button is pressed. DoOnWordList takes
 * the layout, frequencies and word set from this page and the sort order, inversion and filter
 * text from the frame, then runs the core list. The result goes to two temporary files, and the
 * box is loaded from the text file rather than from memory. One guard and one yield clock span the
 * whole run, from reading the vocabulary to showing the text.
 */
#include "gui/reports/wordlistpanel.h"

#include <algorithm>
#include <wx/utils.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "core/base/codepage.h"
#include "core/base/yieldclock.h"
#include "core/reports/wordlist.h"
#include "gui/app/countsline.h"
#include "gui/app/frontpanel.h"
#include "gui/app/guardedpass.h"
#include "gui/app/ids.h"
#include "gui/app/keyboard.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/runguard.h"
#include "gui/app/textview.h"
#include "gui/app/wxconv.h"
#include "gui/reports/filteredsource.h"

// Only the button has a handler: the other controls are simply read when a run starts.
wxBEGIN_EVENT_TABLE(WordlistPanel, wxPanel)
    EVT_BUTTON(ID_WORDLIST, WordlistPanel::OnWordList)
wxEND_EVENT_TABLE()

WordlistPanel::WordlistPanel(wxWindow* parent, int id) : wxPanel(parent, id) {
    auto* layoutBox = new wxStaticBoxSizer(wxHORIZONTAL, this, wxS("Layout"));
    // The position in this array is what DoOnWordList sends as the layout, 0 for the first to 3
    // for the last, so reordering the names changes which layout each one selects.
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
    // Tab as the row reads: the layout, the word set, then the button.
    OneTabStop(layoutCombo);
    // The button was created before the radios and would otherwise come ahead of them in the Tab
    // order.
    wordListButton->MoveAfterInTabOrder(wordListKeyWordsRadio);
    wordListLabel = new wxStaticText(this, wxID_ANY, wxS("Word List:"));
    counts = std::make_unique<CountsLine>(wordListLabel);
    wordListText = new TextView(this, wxID_ANY);
    wordListText->ShowText(" ", kDefaultCodePage);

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

// Defined here because the header only declares CountsLine, and the unique_ptr needs the complete
// type to delete it.
WordlistPanel::~WordlistPanel() = default;

MyFrame* WordlistPanel::frame() const {
    return dynamic_cast<MyFrame*>(wxGetTopLevelParent(const_cast<WordlistPanel*>(this)));
}

void WordlistPanel::OnWordList(wxCommandEvent&) { DoOnWordList(); }

void WordlistPanel::DoOnWordList() {
    MyFrame* f = frame();
    // A click that slipped in while another run yields starts nothing.
    if (!f || RunGuard::Active()) return;
    const int cp = f->currentProject.codePageIndex();

    WordListRequest request;
    request.layout = layoutCombo->GetSelection();
    request.frequencies = frequenciesCheck->GetValue();
    // With neither radio set, all words are listed.
    request.keywords = !wordListAllRadio->GetValue() && wordListKeyWordsRadio->GetValue();
    // With nothing selected GetSelection returns -1, which becomes sort mode 0.
    request.sortMode = std::max(0, f->sortOrder->GetSelection());
    request.invert = f->invert->GetValue();
    request.filterText = FromWx(f->filterText->GetValue(), cp);

    // The filtered vocabulary yields while it is read; the files and the page are written under
    // the same guard.
    GuardedPass pass(PassSetup(f, cp));
    // The pass, its host and the clock must last until the text is loaded, since the load callback
    // holds the clock by reference.
    GuiHost& host = pass.host();
    YieldClock clock(host);
    // The :: reaches the core function, which the member of the same name hides.
    WordListResult result =
        ::DoOnWordList(f->session, request, clock, FilteredSourceOf(f->frontPanel->concordancePanel));
    // Returns before the box, the counts or the temporary files are touched here, so the previous
    // list stays on show.
    if (result.outcome == RunOutcome::Refused || result.outcome == RunOutcome::Failed) return;

    // True only if the list could be written; it decides whether the box is loaded or cleared.
    const bool written =
        WriteWordListFiles(result, WxToUtf8(wxGetApp().tempWordlist), WxToUtf8(wxGetApp().tempText), clock);
    // The box shows the text file that Save reads, cut into lines as it is read; a list that
    // could not be written leaves it empty, as Save and Print find it.
    wordListText->SetFont(*f->ProjectFont());
    // The callback ignores the progress figures and only lets the clock yield, so the window stays
    // responsive during a long load.
    if (written) wordListText->LoadText(wxGetApp().tempText, cp, [&clock](uint64_t, uint64_t) { clock.breathe(); });
    else wordListText->Clear();
    // The counts belong to the run, so they are shown even when the files could not be written.
    // Layout() then makes room for the changed caption.
    counts->Show(Utf8ToWx(result.label));
    Layout();
}
