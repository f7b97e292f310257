// The reference letters A to Z of the project dialog's project: a value and a meaning each,
// in a grid of 26 rows. Editable for a new project, read-only when a project is viewed.
#pragma once

#include <wx/dialog.h>

class JexProject;
class wxGrid;

class LetterDialog : public wxDialog {
public:
    LetterDialog(JexProject* parent, bool editable);

    bool editable;
    wxGrid* referenceGrid = nullptr;

    // Writes the 26 rows into the project dialog's letters, as they stand (an edit still
    // open in a cell included), and closes.
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

private:
    JexProject* project_;
    wxDECLARE_EVENT_TABLE();
};
