/*
 * Converts hints between bytes and text, both ways through the page picked by HintPage, and shows
 * them in a label.
 */
#include "gui/alphabet/hinttext.h"

#include "core/alphabet/alphabet.h"
#include "gui/app/wxconv.h"

int HintPage(const std::string& hint, int fallbackPage) {
    // A negative result means the hint names no page.
    const int page = hintCodePage(hint);
    return page >= 0 ? page : fallbackPage;
}

wxString HintToWx(const std::string& hint, int fallbackPage) { return ToWx(hint, HintPage(hint, fallbackPage)); }

int HintPage(const wxString& hint, int fallbackPage) {
    // The page's name is plain ASCII in every page.
    return HintPage(WxToUtf8(hint.BeforeFirst(wxUniChar(' '))), fallbackPage);
}

std::string HintFromWx(const wxString& hint, int fallbackPage) { return FromWx(hint, HintPage(hint, fallbackPage)); }

HintLabel::HintLabel(wxWindow* parent)
    : wxStaticText(parent, wxID_ANY, wxS(" "), wxDefaultPosition, wxDefaultSize,
                   wxALIGN_RIGHT | wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END) {}

void HintLabel::SetLabel(const wxString& label) {
    wxStaticText::SetLabel(label);
    // Blanks around the hint are left out of the tooltip.
    SetToolTip(label.Strip(wxString::both));
}
