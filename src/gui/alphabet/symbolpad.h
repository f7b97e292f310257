// The character pad: 256 keys, one per byte value of a code page, on two notebook pages, each
// key showing its character in the pad's font; pointing at a key shows the character in the
// pad's inspector. The keypad window (View > KeyPad) types the clicked character into the
// Concordance page's key entry; the alphabet editor builds the same pad into its own window.
#pragma once

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>

class SymbolView;
class wxNotebook;
class wxTextCtrl;

// The text control most recently chosen to receive characters (the key entry when a keypad
// opens, an alphabet editor box when it takes the focus).
extern wxTextCtrl* SaveFocus;

// The text a key shows for its byte: the character in `codePage`, nothing for byte 0 and for
// control characters (they would break or hide the label).
wxString KeyLabel(unsigned char code, int codePage);

// One key's button; its click goes up to the window that owns the pad.
class MyButtonK : public wxButton {
public:
    MyButtonK(wxWindow* parent, int id, const wxString& label, int code);

    int charCode;               // the byte 0 to 255 the key stands for
    wxWindow* parentWindow;     // the key panel
    int codePage;               // the page the byte is shown in

    // Shows the key's character in a font and code page.
    void ShowIn(const wxFont& font, int page);

    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

// One key: a small panel holding its button.
class SymbolView1 : public wxPanel {
public:
    SymbolView1(wxWindow* parent, int id, int code);

    MyButtonK* keyButton = nullptr;
    wxWindow* parentWindow;     // the pad page

    void OnButtonClick(wxCommandEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

// Builds the 128 keys first .. first + 127 on a pad page, 16 to a row in byte order: key
// panels with id `panelId`, buttons with the pad-key id, shown in `font` and `codePage`. `keys`,
// when given, receives them at their byte values. The page is one Tab stop; the arrow keys, Home
// and End move between its keys.
void FillPadPage(wxWindow* page, int first, int panelId, const wxFont& font, int codePage,
                 SymbolView1** keys = nullptr);

// Gives the keyboard to a page built by FillPadPage: to its Tab stop, the key last moved to.
void FocusPadPage(wxWindow* page);

// The inspector that the keys of a pad report to: the first window with the pad inspector's id
// under the pad's host (the window holding the pad's notebook).
SymbolView* PadInspector(SymbolView1* key);

// The floating keypad: the font's face and code page, Close, the inspector and the 256 keys.
class KeyPadView1 : public wxFrame {
public:
    KeyPadView1(wxWindow* parent, int id, const wxFont& font, wxFontEncoding encoding, wxTextCtrl* target);

    wxTextCtrl* target;         // receives the characters; not owned
    wxPanel* padPanel = nullptr;
    wxNotebook* padNotebook = nullptr;

    void OnClick(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);

private:
    int codePage_;
    wxDECLARE_EVENT_TABLE();
};
