#include "gui/alphabet/symbolview.h"

#include <algorithm>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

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
    // 49 x 18 pixels is narrower than GTK draws the widest code line at 12 points.
    const wxSize widest = codeLabel->GetTextExtent(wxS("255  ff"));
    codeLabel->SetMinSize(wxSize(std::max(49, widest.x + 4), std::max(18, widest.y)));
    lockButton = new wxBitmapButton(this, wxID_ANY, wxBitmap(lock_xpm));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(glyphButton, 1, wxEXPAND, 0);
    row->Add(codeLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 1);
    row->Add(lockButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 1);
    SetSizer(row);
    row->SetSizeHints(this);
}

void SymbolView::ShowSymbol(const std::string& symbol, int codePage) {
    unsigned first = symbol.empty() ? 0u : static_cast<unsigned char>(symbol[0]);
    glyphButton->SetLabel(ToWx(symbol, codePage));
    codeLabel->SetLabel(wxString::Format(wxS("%u  %x"), first, first));
    lockButton->Hide();
    Layout();
}

void SymbolView::Rest() {
    lockButton->Show();
    Layout();
}
