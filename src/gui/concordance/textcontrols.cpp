#include "gui/concordance/textcontrols.h"

wxBEGIN_EVENT_TABLE(MyTextCtrl1, wxTextCtrl)
    EVT_KILL_FOCUS(MyTextCtrl1::OnKillFocus)
wxEND_EVENT_TABLE()

MyTextCtrl1::MyTextCtrl1(wxWindow* parent, int id, const wxString& text)
    : wxTextCtrl(parent, id, text, wxDefaultPosition, wxDefaultSize, wxTE_RICH2) {}

// Taken and dropped on purpose: the key entry keeps its text and selection as they are when the
// keyboard leaves it (a run reads the key when it starts).
void MyTextCtrl1::OnKillFocus(wxFocusEvent&) {}

wxBEGIN_EVENT_TABLE(MyTextCtrl2, wxTextCtrl)
    EVT_SET_FOCUS(MyTextCtrl2::OnFocus)
wxEND_EVENT_TABLE()

MyTextCtrl2::MyTextCtrl2(wxWindow* parent, int id, const wxString& text)
    : wxTextCtrl(parent, id, text, wxDefaultPosition, wxSize(-1, -1), wxTE_RICH2) {}

void MyTextCtrl2::OnFocus(wxFocusEvent&) {
    Hide();
    // The hint asks for a key: the click that removed it lands in the entry it covered.
    if (wxWindow* entry = focusAfter) CallAfter([entry] { entry->SetFocus(); });
}

wxBEGIN_EVENT_TABLE(MyField, wxTextCtrl)
    EVT_CHAR(MyField::OnChar)
    EVT_TEXT(wxID_ANY, MyField::OnText)
wxEND_EVENT_TABLE()

MyField::MyField(wxWindow* parent, int id) : wxTextCtrl(parent, id, wxEmptyString) {}

wxUniChar MyField::Accepted(wxUniChar c) {
    if (c >= 'a' && c <= 'z') c = static_cast<wxChar>(c.GetValue() - 32);
    if ((c >= 'A' && c <= 'Z') || c == '#' || c == '$' || c == '%' || c == '@' || c == '~') return c;
    return 0;
}

wxString MyField::Clean(const wxString& text) {
    wxString clean;
    for (wxUniChar c : text)
        if (wxUniChar a = Accepted(c); a != 0) clean += a;
    return clean;
}

void MyField::OnChar(wxKeyEvent& event) {
    // Copy, cut and paste keep working; what a paste brings is cleaned by OnText. Alt with a
    // letter opens its menu, as from any other control.
    if ((event.ControlDown() && !event.AltDown()) || (event.AltDown() && !event.ControlDown())) {
        event.Skip();
        return;
    }
    const int code = event.GetKeyCode();
    const int shown = code >= 'a' && code <= 'z' ? code - 32 : code;
    if (shown >= 0 && shown < 128 && Accepted(static_cast<wxChar>(shown)) != 0) {
        WriteText(wxString(static_cast<wxChar>(shown)));
        return;
    }
    // Editing keys work, and Tab leaves the field as in any other.
    if (code == WXK_DELETE || code == WXK_BACK || code == WXK_LEFT || code == WXK_RIGHT || code == WXK_TAB) {
        event.Skip();
    }
}

void MyField::OnText(wxCommandEvent& event) {
    const wxString text = GetValue();
    const wxString clean = Clean(text);
    if (clean != text) {
        // The caret stays after the characters kept before it.
        const long at = static_cast<long>(Clean(text.Left(static_cast<size_t>(GetInsertionPoint()))).length());
        ChangeValue(clean);
        SetInsertionPoint(at);
    }
    event.Skip();
}
