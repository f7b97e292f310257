/*
 * Pairs an installed face with a code page. The read-only face box and codePage hold the choice:
 * selecting a row writes one of them, GreyState recolours both lists from them, and OK tests the
 * pair before letting the dialog close. The constructor fills only the code-page list, so a caller
 * runs FillFontFacenames before Preset, which scrolls and greys the face rows already there.
 */
#include "gui/alphabet/fontchoice.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colour.h>
#include <wx/fontenum.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/base/codepage.h"
#include "gui/app/wxconv.h"

namespace {

enum { ID_FONT_FIXED = 6037, ID_FONT_FACES = 6038, ID_FONT_PAGES = 6039 };

// FindItem gives -1 for a text that is not listed, for example a face the fixed-width filter left
// out; the list then stays where it is.
void scrollTo(wxListCtrl* list, const wxString& text) {
    const long row = list->FindItem(-1, text);
    if (row >= 0) list->EnsureVisible(row);
}

}  // namespace

wxBEGIN_EVENT_TABLE(FontChoice, wxDialog)
    EVT_LIST_ITEM_SELECTED(ID_FONT_FACES, FontChoice::OnSelectList1)
    EVT_LIST_ITEM_SELECTED(ID_FONT_PAGES, FontChoice::OnSelectList2)
    EVT_CHECKBOX(ID_FONT_FIXED, FontChoice::OnCheckBox)
    EVT_BUTTON(wxID_OK, FontChoice::OnOK)
wxEND_EVENT_TABLE()

FontChoice::FontChoice(wxWindow* parent, int id, const wxString& title)
    : wxDialog(parent, id, title, wxDefaultPosition, wxSize(600, 400),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      codePage(kDefaultCodePage) {
    facenameList = new wxListCtrl(this, ID_FONT_FACES, wxDefaultPosition, wxDefaultSize,
                                  wxLC_REPORT | wxLC_SINGLE_SEL);
    facenameText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxTE_READONLY);
    facenameCaption = new wxStaticText(this, wxID_ANY, wxS("Facename Selected "));
    codepageList = new wxListCtrl(this, ID_FONT_PAGES, wxDefaultPosition, wxDefaultSize,
                                  wxLC_REPORT | wxLC_SINGLE_SEL);
    codepageText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxTE_READONLY);
    codepageCaption = new wxStaticText(this, wxID_ANY, wxS("Codepage Selected"));
    fixedWidthCheck = new wxCheckBox(this, ID_FONT_FIXED, wxS("Fixed Width"));
    fixedWidthCheck->SetValue(true);

    auto* captionRow = new wxBoxSizer(wxHORIZONTAL);
    captionRow->Add(facenameCaption, 0, wxALIGN_CENTER_VERTICAL);
    captionRow->Add(fixedWidthCheck, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(captionRow, 0);
    left->Add(facenameText, 0, wxEXPAND | wxTOP, 2);
    left->Add(facenameList, 1, wxEXPAND | wxTOP, 2);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(codepageCaption, 0, wxALIGN_LEFT);
    right->Add(codepageText, 0, wxEXPAND | wxTOP, 2);
    right->Add(codepageList, 1, wxEXPAND | wxTOP, 2);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(left, 1, wxEXPAND | wxALL, 5);
    lists->Add(right, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(new wxButton(this, wxID_OK, wxS("OK")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, wxS("Cancel")), 0, wxALL, 5);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(lists, 1, wxEXPAND);
    top->Add(buttons, 0, wxEXPAND);
    SetSizer(top);
    SetAutoLayout(true);

    // Must come before the measuring below, which adds up the widths of the columns made here.
    DefaultEncodings();
    // Wide enough for both code-page columns, so no description is cut.
    int columns = 0;
    for (int c = 0; c < codepageList->GetColumnCount(); ++c) columns += codepageList->GetColumnWidth(c);
    // The scroll bar's width and 8 spare pixels are added to the columns; -1 leaves the height to
    // the sizer.
    codepageList->SetMinSize(wxSize(columns + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, codepageList) + 8, -1));
    const wxSize best = GetBestSize();
    // 600 by 400 is the floor: a best size of 720 by 380 gives 720 by 400.
    SetSize(wxSize(std::max(600, best.x), std::max(400, best.y)));
    Layout();
}

void FontChoice::DefaultEncodings() {
    // ClearAll drops the columns as well as the rows, so both are built again and a repeated call
    // adds no duplicates.
    codepageList->ClearAll();
    codepageList->InsertColumn(0, wxS("codepage"));
    codepageList->InsertColumn(1, wxS("codepage description"));
    for (int i = 0; i < kCodePageCount; ++i) {
        const long row = codepageList->InsertItem(i, Utf8ToWx(array[i]));
        // The row carries its code-page table index; selection, greying and Preset find the page
        // by this number, not by the text shown.
        codepageList->SetItemData(row, i);
        codepageList->SetItem(row, 1, Utf8ToWx(encodingDescription[i]));
    }
    // 100 pixels, or what the longest name needs where that would cut it.
    codepageList->SetColumnWidth(0, wxLIST_AUTOSIZE);
    codepageList->SetColumnWidth(0, std::max(100, codepageList->GetColumnWidth(0) + 8));
    codepageList->SetColumnWidth(1, wxLIST_AUTOSIZE);
    choosePage(codePageIndexForEncoding(jex_default_encoding));
}

// An index outside the table, such as -1, becomes the default page, so codePage can be used as an
// index into the table afterwards.
void FontChoice::choosePage(int index) {
    codePage = index < 0 || index >= kCodePageCount ? kDefaultCodePage : index;
    codepageText->ChangeValue(Utf8ToWx(array[codePage]));
}

void FontChoice::FillFontFacenames(bool fixedOnly) {
    // Keeps the box in step when a caller, not the user, picks the filter; SetValue sends no
    // checkbox event, so OnCheckBox is not entered again.
    fixedWidthCheck->SetValue(fixedOnly);
    wxArrayString faces = wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, fixedOnly);
    std::vector<wxString> sorted(faces.begin(), faces.end());
    std::sort(sorted.begin(), sorted.end(), [](const wxString& a, const wxString& b) { return a.Cmp(b) < 0; });
    // unique drops only neighbouring equals, so it relies on the sort above.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    facenameList->ClearAll();
    facenameList->InsertColumn(0, wxS("facename"));
    for (size_t i = 0; i < sorted.size(); ++i) {
        const long row = facenameList->InsertItem(static_cast<long>(i), sorted[i]);
        facenameList->SetItemData(row, static_cast<long>(i));
    }
    facenameList->SetColumnWidth(0, 200);
}

// The range test comes first, so the table is not asked for a page it lacks. The leading :: picks
// the free function over the member of the same name.
bool FontChoice::IsAvailable(const wxString&, int codePageIndex) {
    return codePageIndex >= 0 && codePageIndex < kCodePageCount && ::codePage(codePageIndex).available();
}

// Since IsAvailable looks only at the page, the face rows turn grey all together or not at all.
// Grey is only a colour: such a row can still be selected, and OnOK does the refusing.
void FontChoice::GreyState() {
    const wxString face = facenameText->GetValue();
    const wxColour grey(wxS("LIGHT GREY"));
    // Read from the list itself, so rows greyed earlier return to its own background.
    const wxColour normal = codepageList->GetBackgroundColour();
    for (long row = 0; row < codepageList->GetItemCount(); ++row) {
        const int page = static_cast<int>(codepageList->GetItemData(row));
        codepageList->SetItemBackgroundColour(row, IsAvailable(face, page) ? normal : grey);
    }
    const wxColour faceNormal = facenameList->GetBackgroundColour();
    for (long row = 0; row < facenameList->GetItemCount(); ++row)
        facenameList->SetItemBackgroundColour(
            row, IsAvailable(facenameList->GetItemText(row), codePage) ? faceNormal : grey);
}

void FontChoice::Preset(const wxString& face, int codePageIndex) {
    // The face is kept as the choice even when the list does not hold it.
    facenameText->ChangeValue(face);
    scrollTo(facenameList, face);
    choosePage(codePageIndex);
    // The cast selects the FindItem that searches item data instead of text. choosePage has
    // already run, so codePage is in range here.
    const long row = codepageList->FindItem(-1, static_cast<wxUIntPtr>(codePage));
    if (row >= 0) codepageList->EnsureVisible(row);
    GreyState();
}

void FontChoice::OnSelectList1(wxListEvent& event) {
    facenameText->ChangeValue(facenameList->GetItemText(event.GetIndex()));
    GreyState();
}

void FontChoice::OnSelectList2(wxListEvent& event) {
    // The page is set before greying, because GreyState tests the face rows against codePage.
    choosePage(static_cast<int>(codepageList->GetItemData(event.GetIndex())));
    GreyState();
}

// Refilling discards the list's selection, but the chosen face survives in its text box, even when
// the new filter hides it.
void FontChoice::OnCheckBox(wxCommandEvent&) {
    FillFontFacenames(fixedWidthCheck->GetValue());
    scrollTo(facenameList, facenameText->GetValue());
}

void FontChoice::OnOK(wxCommandEvent& event) {
    const wxString face = facenameText->GetValue();
    if (IsAvailable(face, codePage)) {
        // Without Skip the event ends here and the dialog stays open, which is what happens after
        // the message below.
        event.Skip();  // the dialog's own OK ends it
        return;
    }
    wxMessageBox(wxString::Format(wxS("This combination of font facename(%s) and codepage(%s) is not valid - try again"),
                                  face, codepageText->GetValue()),
                 wxS("Message"), wxOK | wxCENTRE);
}
