#include "gui/alphabet/symbolview.h"

#include <algorithm>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "core/base/codepage.h"
#include "gui/app/images.h"
#include "gui/app/wxconv.h"

SymbolView::SymbolView(wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(88, 24), wxSUNKEN_BORDER) {
    const wxColour paleYellow(255, 255, 204);
    glyphButton = new wxButton(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(35, 20));
    glyphButton->SetBackgroundColour(paleYellow);
    codeLabel = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(49, 18));
    wxFont labelFont = codeLabel->GetFont();
    labelFont.SetPointSize(12);
    codeLabel->SetFont(labelFont);
    codeLabel->SetBackgroundColour(paleYellow);
    // Room for the longest code line at 12 points.
    codeLabel->SetMinSize(wxSize(std::max(49, codeLabel->GetTextExtent(wxS("888  ff")).x + 12), 18));
    lockButton = new wxBitmapButton(this, wxID_ANY, wxBitmap(lock_xpm));

    // The inspector only shows: Tab passes it by.
    glyphButton->SetCanFocus(false);
    lockButton->SetCanFocus(false);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(glyphButton, 1, wxEXPAND, 0);
    row->Add(codeLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 1);
    row->Add(lockButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 1);
    SetSizer(row);
    row->SetSizeHints(this);
}

void SymbolView::ShowSymbol(const std::string& symbol, int codePage) {
    unsigned first = symbol.empty() ? 0u : static_cast<unsigned char>(symbol[0]);
    symbol_ = symbol;
    ShowInCodePage(codePage);
    codeLabel->SetLabel(wxString::Format(wxS("%u  %x"), first, first));
    lockButton->Hide();
    Layout();
}

void SymbolView::ShowInCodePage(int codePage) {
    // Control characters (a tab, a line end) and bytes the page leaves undefined have no glyph:
    // they would break or garble the label.
    wxString glyph;
    for (wxUniChar c : ToWx(symbol_, codePage)) {
        const wxUint32 u = c.GetValue();
        const bool control = u < 0x20 || (u >= 0x7F && u < 0xA0);
        const bool undefined = u >= kUndefinedBase && u < kUndefinedBase + 256;
        if (!control && !undefined) glyph += c;
    }
    // A label's "&" marks a mnemonic: written twice, it shows itself.
    glyphButton->SetLabel(wxControl::EscapeMnemonics(glyph));
}

void SymbolView::Rest() {
    lockButton->Show();
    Layout();
}
