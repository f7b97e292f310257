// The character inspector: one symbol shown large, with the decimal and hexadecimal code of
// its first byte; a lock picture while it rests.
#pragma once

#include <string>
#include <wx/panel.h>

class wxBitmapButton;
class wxButton;
class wxStaticText;

class SymbolView : public wxPanel {
public:
    SymbolView(wxWindow* parent, int id);

    // Shows a symbol given as project bytes in `codePage`; an empty symbol shows code 0.
    void ShowSymbol(const std::string& symbol, int codePage);
    // Shows the lock; the glyph and the code line keep what they showed.
    void Rest();
    // Shows the symbol shown last as its bytes read in another code page (a project with
    // another page was opened); the code line and the lock stay as they are.
    void ShowInCodePage(int codePage);

    // Its users set the font of the glyph button (the project's or the alphabet's).
    wxButton* glyphButton = nullptr;
    wxStaticText* codeLabel = nullptr;
    wxBitmapButton* lockButton = nullptr;

private:
    std::string symbol_;  // the bytes shown
};
