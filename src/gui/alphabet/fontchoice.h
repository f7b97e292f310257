// The font dialog: a face from the installed fonts and one of the 31 code pages. The page is
// taken by its row of the code-page table, never by a name the toolkit may spell otherwise.
#pragma once

#include <wx/dialog.h>

class wxCheckBox;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;

class FontChoice : public wxDialog {
public:
    FontChoice(wxWindow* parent, int id, const wxString& title);

    wxListCtrl* facenameList = nullptr;
    wxTextCtrl* facenameText = nullptr;
    wxStaticText* facenameCaption = nullptr;
    wxListCtrl* codepageList = nullptr;
    wxTextCtrl* codepageText = nullptr;
    wxStaticText* codepageCaption = nullptr;
    wxCheckBox* fixedWidthCheck = nullptr;
    // Code-page table index of the chosen page.
    int codePage;

    // Fills the code-page list with the 31 pages and chooses the default page.
    void DefaultEncodings();
    // Fills the face list with the installed faces, sorted; fixed-width faces only when asked.
    void FillFontFacenames(bool fixedOnly);
    // Greys the pages that cannot be chosen and, when the chosen page is one of them, the faces.
    void GreyState();

    // What a caller does before showing the dialog: the current face and page chosen and
    // scrolled into view, then the greying.
    void Preset(const wxString& face, int codePageIndex);
    // A face and page that can be combined: every face can show every page whose converter
    // exists.
    static bool IsAvailable(const wxString& face, int codePageIndex);

    void OnSelectList1(wxListEvent& event);
    void OnSelectList2(wxListEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

private:
    void choosePage(int index);
    wxDECLARE_EVENT_TABLE();
};
