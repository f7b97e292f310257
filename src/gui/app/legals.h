// The "Copyright and Legals" dialog: the legal text "copyrigh.txt", read afresh each time.
#pragma once

#include <wx/dialog.h>

class wxStaticText;
class wxTextCtrl;

class Legals : public wxDialog {
public:
    Legals(wxWindow* parent, int id);

    // Where the legal text is: the folder the program started in, then the shared-support
    // folder (file dialogs change the working directory). Empty when it is in neither.
    static wxString FindLegalText(const wxString& startDir, const wxString& sharedDir);

    wxStaticText* titleLabel = nullptr;
    wxTextCtrl* legalText = nullptr;
};
