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
#include <wx/textctrl.h>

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
#include "gui/app/wxconv.h"
#include "gui/reports/filteredsource.h"

wxBEGIN_EVENT_TABLE(WordlistPanel, wxPanel)
    EVT_BUTTON(ID_WORDLIST, WordlistPanel::OnWordList)
wxEND_EVENT_TABLE()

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
    // Tab as the row reads: the layout, the word set, then the button.
    OneTabStop(layoutCombo);
    wordListButton->MoveAfterInTabOrder(wordListKeyWordsRadio);
    wordListLabel = new wxStaticText(this, wxID_ANY, wxS("Word List:"));
    counts = std::make_unique<CountsLine>(wordListLabel);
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

WordlistPanel::~WordlistPanel() = default;

namespace {

// Puts a list of tens of megabytes into its box a piece at a time, the window yielding when due
// between pieces. The box is frozen meanwhile: the toolkit takes text far faster into a buffer
// that no view lays out, and lays it out lazily once the box shows it again.
void ShowTextInSteps(wxTextCtrl* box, const std::string& text, const wxFont& font, int cp, YieldClock& clock) {
    constexpr long kPiece = 1 << 16;
    // The list before goes a piece at a time from its end: taken out at once, a long text holds
    // the window for a stretch of its own.
    for (long end = box->GetLastPosition(); end > 0; end = std::max(0L, end - kPiece)) {
        box->Remove(std::max(0L, end - kPiece), end);
        clock.breathe();
    }
    // The font before the text, so the text is laid out once. The toolkit takes text far faster
    // into a box frozen (its buffer laid out by no view), and lays it out lazily once the box is
    // thawed.
    box->SetFont(font);
    box->Freeze();
    const std::string_view all(text);
    for (size_t at = 0; at < all.size(); at += kPiece) {
        box->AppendText(ToWx(all.substr(at, kPiece), cp));
        clock.breathe();
    }
    box->Thaw();
    clock.breathe();
}

}  // namespace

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
    request.keywords = !wordListAllRadio->GetValue() && wordListKeyWordsRadio->GetValue();
    request.sortMode = std::max(0, f->sortOrder->GetSelection());
    request.invert = f->invert->GetValue();
    request.filterText = FromWx(f->filterText->GetValue(), cp);

    // The filtered vocabulary yields while it is read; the files and the page are written under
    // the same guard.
    GuardedPass pass(PassSetup(f, cp));
    GuiHost& host = pass.host();
    YieldClock clock(host);
    WordListResult result =
        ::DoOnWordList(f->session, request, clock, FilteredSourceOf(f->frontPanel->concordancePanel));
    if (result.outcome == RunOutcome::Refused || result.outcome == RunOutcome::Failed) return;

    const bool written =
        WriteWordListFiles(result, WxToUtf8(wxGetApp().tempWordlist), WxToUtf8(wxGetApp().tempText), clock);
    // A list that could not be written leaves the box empty, as Save and Print find it.
    ShowTextInSteps(wordListText, written ? result.files.text : std::string(), *f->ProjectFont(), cp, clock);
    wordListText->SetInsertionPoint(0);
    wordListText->ShowPosition(0);
    counts->Show(Utf8ToWx(result.label));
    Layout();
}
