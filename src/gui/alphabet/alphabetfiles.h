// The alphabet editor's Open Alphabet and Save Alphabet windows: a folder, a file name, Browse,
// a choice of two, OK and Cancel. Open reads an alphabet file into the catalogue (merged, or in
// place of it) and refills the editor's "Based on" list and the project dialog's alphabet list;
// Save writes the edited alphabet, alone or after every catalogue alphabet.
#pragma once

#include <wx/frame.h>

class AlphabetEditorV;
class wxButton;
class wxRadioBox;
class wxStaticText;
class wxTextCtrl;

// What both windows share: their controls and layout.
class AlphabetFileWindow : public wxFrame {
public:
    wxStaticText* dirCaption = nullptr;
    wxStaticText* fileCaption = nullptr;
    wxStaticText* dirLabel = nullptr;    // the file's folder; the working directory at first
    wxTextCtrl* fileText = nullptr;      // the file's name; "custom.dat" at first
    wxButton* browseButton = nullptr;
    wxRadioBox* modeBox = nullptr;
    wxButton* cancelButton = nullptr;
    wxButton* okButton = nullptr;

    // The folder and the file name as one path.
    std::string ChosenPath() const;

    // Closes the window and gives the keyboard back to the editor (the window manager would hand
    // it to the project dialog behind).
    bool Destroy() override;

protected:
    AlphabetFileWindow(AlphabetEditorV* editor, const wxString& title, const wxString& first,
                       const wxString& second, bool browseBeforeMode);
    AlphabetEditorV* editor() const;
    // A file dialog preset with the folder and name; the chosen path, empty when cancelled.
    wxString AskFile(long style);
    // Shows a chosen file's folder and name (nothing for an empty path).
    void ShowChosenFile(const wxString& path);
    void OnCancel(wxCommandEvent& event);
    // Escape is Cancel.
    void OnCharHook(wxKeyEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

class AlphabetOpen : public AlphabetFileWindow {
public:
    explicit AlphabetOpen(AlphabetEditorV* editor);
    void OnOK(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

class AlphabetSave : public AlphabetFileWindow {
public:
    explicit AlphabetSave(AlphabetEditorV* editor);
    void OnOK(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};
