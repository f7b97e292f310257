// The project dialog's view of the project alphabet: its symbols column by column in a grid of
// three rows (capital form, small form, code), and the alphabet's strings, face and encoding
// that the dialog reads back.
#pragma once

#include <string>
#include <vector>
#include <wx/font.h>
#include <wx/panel.h>

class wxGrid;
class wxStaticText;
class wxTextCtrl;

class AlphaPanel : public wxPanel {
public:
    AlphaPanel(wxWindow* parent, int id);

    // The alphabet last given to SetValues: project bytes in the alphabet's code page.
    std::string capital;
    std::string smaller;
    std::string codings;
    wxString facename;

    wxStaticText* alphabetCaption = nullptr;
    wxStaticText* capitalCaption = nullptr;
    wxStaticText* smallCaption = nullptr;
    wxStaticText* codesCaption = nullptr;
    // Hidden boxes holding the three strings as text.
    wxTextCtrl* capitalText = nullptr;
    wxTextCtrl* smallText = nullptr;
    wxTextCtrl* codesText = nullptr;
    wxGrid* rowGrid = nullptr;
    // The symbols of the last split that succeeded.
    std::vector<std::string> capitalSymbols;
    std::vector<std::string> smallSymbols;
    std::vector<std::string> codeSymbols;
    wxFont alphabetFont;
    wxFontEncoding alphabetEncoding;

    // Shows an alphabet. Strings that cannot be split keep the previous symbols on show.
    void SetValues(const std::string& capital, const std::string& smaller, const std::string& codings);
    // Applies a face, font and encoding; the strings are shown again in the new code page.
    void setfont(const wxString& facename, const wxFont& font, wxFontEncoding encoding);
    // The check before the project takes the alphabet; shows the first failure in a box.
    bool ValidateAlphabet();

    // Code-page table index of alphabetEncoding (the default page when not in the table).
    int codePageIndex() const;

private:
    void showSymbols();
};

// The code-page table index of a toolkit encoding, the default page when not in the table.
int codePageOfEncoding(wxFontEncoding encoding);
