// An alphabet's hint is text in the code page its first word names ("CP1251 - Russian ..."), or
// in the alphabet's own page when it names none: shown and read back through that page.
#pragma once

#include <string>
#include <wx/stattext.h>
#include <wx/string.h>

// The hint as text: in the page it names, else in `fallbackPage`.
wxString HintToWx(const std::string& hint, int fallbackPage);
// The hint's bytes back from a text control: the page its first word names, else
// `fallbackPage`.
std::string HintFromWx(const wxString& hint, int fallbackPage);
// The page a hint is shown in.
int HintPage(const std::string& hint, int fallbackPage);
// The page a typed hint is read back in.
int HintPage(const wxString& hint, int fallbackPage);

// The project dialog's hint line: right-aligned in the room it has. A hint longer than that
// room ends in an ellipsis and shows whole as the line's tooltip, instead of being cut off.
class HintLabel : public wxStaticText {
public:
    explicit HintLabel(wxWindow* parent);
    void SetLabel(const wxString& label) override;
};
