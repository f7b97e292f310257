// The Concordance page's text controls: the key entry, the hint that covers it when a typed key
// gave no word, and the reference-format field that takes only reference characters.
#pragma once

#include <wx/textctrl.h>

// The key entry. Leaving it keeps its selection as it was.
class MyTextCtrl1 : public wxTextCtrl {
public:
    MyTextCtrl1(wxWindow* parent, int id, const wxString& text);
    void OnKillFocus(wxFocusEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

// The hint laid over the key entry: it goes away as soon as it is clicked.
class MyTextCtrl2 : public wxTextCtrl {
public:
    MyTextCtrl2(wxWindow* parent, int id, const wxString& text);
    void OnFocus(wxFocusEvent& event);
    // The window that takes the focus when the hint goes (the key entry).
    wxWindow* focusAfter = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};

// The reference format: capital letters and # $ % @ ~ only; small letters are taken as
// capitals, anything else typed is refused without a sound (Tab still moves on).
class MyField : public wxTextCtrl {
public:
    MyField(wxWindow* parent, int id);
    void OnChar(wxKeyEvent& event);
    // Text that arrives other than by typing (pasted, dropped) is cleaned the same way.
    void OnText(wxCommandEvent& event);

    // The character a typed or pasted character stands for, or 0 when it is refused.
    static wxUniChar Accepted(wxUniChar c);
    static wxString Clean(const wxString& text);

private:
    wxDECLARE_EVENT_TABLE();
};
