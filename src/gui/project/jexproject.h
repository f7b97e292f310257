// The project dialog: the working copy of a project while it is made (new mode) or looked at
// (view mode). Its controls are the project until OK or Save commits them into the main
// frame's record.
#pragma once

#include <string>
#include <vector>
#include <wx/dialog.h>
#include <wx/dirctrl.h>

#include "core/project/commit.h"
#include "core/project/referenceletters.h"

class AlphaPanel;
class MyFrame;
class project;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxGauge;
class wxListBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class wxTreeEvent;

// The folder tree of the project dialog (folders only, from "/"). Its selection events go on
// to the dialog.
class DirList : public wxGenericDirCtrl {
public:
    DirList(wxWindow* parent, int id, const wxString& dir);
    void OnDirlist1(wxTreeEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

class JexProject : public wxDialog {
public:
    JexProject(wxWindow* parent, int id, const wxString& title, bool newProject);

    MyFrame* parentFrame = nullptr;
    wxStaticText* titleLabel = nullptr;
    wxTextCtrl* encodingText = nullptr;     // description of fontEncoding
    wxTextCtrl* projectPathText = nullptr;  // the project file's full path
    wxButton* saveButton = nullptr;
    wxButton* save2Button = nullptr;        // hidden
    wxButton* cancelButton = nullptr;
    wxButton* okButton = nullptr;
    wxButton* allButton = nullptr;
    wxFontEncoding fontEncoding;
    int charset = 0;                        // the code page's own RTF number
    bool fixedWidth = true;                 // the font dialog lists fixed-width faces only
    wxButton* noneButton = nullptr;
    wxListBox* dirFileList = nullptr;       // text files of the listed folder
    wxButton* addButton = nullptr;
    wxChoice* filterChoice = nullptr;       // shown only
    wxTextCtrl* dirPathText = nullptr;      // the folder whose files are listed
    DirList* dirTree = nullptr;
    wxButton* browseButton = nullptr;
    wxStaticText* eolLabel = nullptr;
    wxTextCtrl* eolText = nullptr;
    wxStaticText* joinLabel = nullptr;
    wxTextCtrl* joinText = nullptr;
    wxStaticText* endHyphenLabel = nullptr;
    wxTextCtrl* endHyphenText = nullptr;
    wxButton* fontButton = nullptr;
    wxStaticText* hintLabel = nullptr;      // the alphabet's hint and a blank
    wxComboBox* alphabetCombo = nullptr;    // catalogue names in catalogue order
    wxStaticText* referencesLabel = nullptr;
    wxRadioButton* refNoneRadio = nullptr;
    wxRadioButton* refType1Radio = nullptr;
    wxTextCtrl* refBeginText = nullptr;
    wxStaticText* commentsLabel = nullptr;
    wxRadioButton* commentNoneRadio = nullptr;
    wxRadioButton* commentOnRadio = nullptr;
    wxTextCtrl* commentBeginText = nullptr;
    wxTextCtrl* commentEndText = nullptr;
    wxButton* letterButton = nullptr;
    wxStaticText* refTextLabel = nullptr;
    wxTextCtrl* refEndText = nullptr;
    wxButton* editButton = nullptr;         // opens the alphabet editor
    wxListBox* fileList = nullptr;          // full paths of the project's files
    wxCheckBox* buildVocabCheck = nullptr;
    wxRadioButton* mergeCapsRadio = nullptr;
    wxRadioButton* separateCapsRadio = nullptr;
    wxStaticText* progressText = nullptr;   // progress of the vocabulary pass
    wxGauge* progressGauge = nullptr;
    wxTextCtrl* fontNameText = nullptr;
    bool newProject;
    wxTextCtrl* titleText = nullptr;
    AlphaPanel* alphaPanel = nullptr;

    // The reference letters the Letter button edits: a new project's start empty and reach
    // the frame's record only when the project is confirmed; a viewed project's are the
    // record's own.
    ReferenceLetters letters;

    // The defaults of a new project in the controls and the frame's fonts.
    void SetDefault();
    // Fills the controls from a project, for viewing it.
    void SetUp(const project& p);
    // The check before a commit or a save; shows the first problem in a box.
    bool ValidateProject();
    // Enables (new mode) or disables (view mode) the editing controls.
    void jexEnable(bool enable);
    // The alphabet a new project starts with: the catalogue in the combo, "English" (or the
    // first alphabet) chosen and shown in the default code page with the chosen font.
    void PresetAlphabet();
    // Opens the alphabet editor on the panel's alphabet; its OK writes back into this dialog.
    void DoOnVEdit();
    // Refills the folder's file list from the folder in dirPathText.
    void TextChange();

    // The controls' values as the commit takes them (texts in the project's code page).
    ProjectDialogValues Values() const;
    // Code-page table index of fontEncoding.
    int codePageIndex() const;

    // The commit: the dialog into the frame's record, the scanner compiled, the vocabulary
    // built when asked for, the status bar; with askSave the offer to save. False when the
    // project could not be taken (reported); nothing then changed.
    bool doOk(bool askSave);
    // Writes the committed project to `path` after checking the dialog again. False (reported)
    // when nothing was written.
    bool SaveProject(const wxString& path);
    // The vocabulary pass over the committed project, with its progress in this dialog. While
    // it runs (a GuardedPass), OK, Save, Cancel and the close box do nothing. True when it
    // completed.
    bool GetVocabulary();
    // True while the vocabulary pass runs.
    bool Running() const { return running_; }
    // True once a commit (OK, or Save) made this dialog's project the current one.
    bool Committed() const { return committed_; }

    void OnSave(wxCommandEvent& event);
    void OnSave2(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnBuildVocab(wxCommandEvent& event);
    void OnAll(wxCommandEvent& event);
    void OnVEdit(wxCommandEvent& event);
    void OnNone(wxCommandEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnFont(wxCommandEvent& event);
    void OnLetter(wxCommandEvent& event);
    void OnFilelist(wxCommandEvent& event);
    void OnList(wxCommandEvent& event);
    void OnAlphabets(wxCommandEvent& event);
    void OnDirlist(wxTreeEvent& event);
    void OnCommentClick(wxCommandEvent& event);
    void OnCommentType1Click(wxCommandEvent& event);
    void OnRefClick(wxCommandEvent& event);
    void OnRefType1Click(wxCommandEvent& event);
    void OnTextChange(wxCommandEvent& event);
    void OnDirectoryEnter(wxCommandEvent& event);

private:
    // Ends the dialog with `code` (only records it when the dialog is not shown modally).
    void finish(int code);
    // Save and the hidden second save: the save dialog, the commit, the file.
    void saveWithDialog();
    // Asks for a project file name; empty when cancelled.
    wxString askProjectPath();
    void setRefControls(bool on);
    void setCommentControls(bool on);
    // Shows a chosen alphabet's hint; a hint naming a code page selects that page.
    void useHintedCodePage(const std::string& hint);

    bool running_ = false;
    bool committed_ = false;
    bool followingText_ = false;
    // The folder the file list was last filled from: files are added from there.
    std::string listedDir_;
    wxDECLARE_EVENT_TABLE();
};
