/*
 * Two small frames share a base that builds the controls, asks for a path and closes the window;
 * each derived window adds its texts and what OK and Browse do. Browse only fills in the folder
 * label and the name box. At OK, Open joins those two into a path and reads that file into the
 * main frame's catalogue, while Save asks for the path once more and writes there. The editor is
 * reached as the window's parent. When the read or write returns false, the window stays open, and
 * otherwise it destroys itself.
 */
#include "gui/alphabet/alphabetfiles.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "core/alphabet/alphabetfile.h"
#include "core/base/codepage.h"
#include "gui/alphabet/alphabeteditor.h"
#include "gui/app/guihost.h"
#include "gui/app/ids.h"
#include "gui/app/images.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/toplevel.h"
#include "gui/app/wxconv.h"
#include "gui/project/jexproject.h"

namespace {

const wxString kWildcard = wxS("JEX Alphabet files (*.dat)|*.dat");

}  // namespace

// Both derived tables name this class as their base, so Cancel and Escape are handled here for
// Open and Save alike.
wxBEGIN_EVENT_TABLE(AlphabetFileWindow, wxFrame)
    EVT_BUTTON(wxID_CANCEL, AlphabetFileWindow::OnCancel)
    EVT_CHAR_HOOK(AlphabetFileWindow::OnCharHook)
wxEND_EVENT_TABLE()

AlphabetFileWindow::AlphabetFileWindow(AlphabetEditorV* editor, const wxString& title, const wxString& first,
                                       const wxString& second, bool browseBeforeMode)
    : wxFrame(editor, wxID_ANY, title, wxDefaultPosition, wxSize(300, 200),
              wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxFRAME_NO_TASKBAR) {
    FloatOverModalDialog(this);
    SetIcon(wxIcon(jex4_xpm));
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    dirCaption = new wxStaticText(panel, wxID_ANY, wxS("Directory:"));
    // AskFile passes wxFD_CHANGE_DIR, so a folder chosen in an earlier file dialog can be the
    // starting folder here.
    dirLabel = new wxStaticText(panel, wxID_ANY, wxGetCwd());
    fileCaption = new wxStaticText(panel, wxID_ANY, wxS("Filename:"));
    fileText = new wxTextCtrl(panel, wxID_ANY, wxS("custom.dat"));
    const wxString choices[] = {first, second};
    // Creation order is Tab order in wxWidgets, while the sizers below place these two controls
    // the same way in both windows. The browseBeforeMode flag therefore changes the keyboard order
    // and not the layout.
    auto makeBrowse = [&] { browseButton = new wxButton(panel, ID_ALPHAFILE_BROWSE, wxS("Browse")); };
    auto makeMode = [&] {
        modeBox = new wxRadioBox(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 2, choices, 1,
                                 wxRA_SPECIFY_COLS);
    };
    if (browseBeforeMode) {
        makeBrowse();
        makeMode();
    } else {
        makeMode();
        makeBrowse();
    }
    // The first choice is preselected: merging for Open, the custom alphabet alone for Save. The
    // OnOK handlers compare the selection index, so the order of the two texts passed to the
    // constructor carries meaning.
    modeBox->SetSelection(0);
    okButton = new wxButton(panel, wxID_OK, wxS("OK"));
    cancelButton = new wxButton(panel, wxID_CANCEL, wxS("Cancel"));
    // Enter in the file name is OK.
    okButton->SetDefault();

    auto* dirRow = new wxBoxSizer(wxHORIZONTAL);
    dirRow->Add(dirCaption, 0, wxTOP | wxBOTTOM, 5);
    dirRow->Add(dirLabel, 0, wxALL, 5);
    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    fileRow->Add(fileCaption, 0, wxALIGN_CENTER_VERTICAL);
    fileRow->Add(fileText, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
    fileRow->Add(browseButton, 0, wxALIGN_CENTER_VERTICAL);
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->AddStretchSpacer(1);
    buttonRow->Add(cancelButton, 0, wxALL, 3);
    buttonRow->Add(okButton, 0, wxALL, 3);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(dirRow, 0, wxALL, 5);
    column->Add(fileRow, 0, wxEXPAND | wxALL, 5);
    column->Add(modeBox, 0, wxLEFT, 5);
    column->AddStretchSpacer(1);
    column->Add(buttonRow, 0, wxEXPAND);
    panel->SetSizer(column);

    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(panel, 1, wxEXPAND);
    SetSizer(frameSizer);
    GrowToFit(this);
    Centre(wxBOTH);
}

// Gives null when the parent is not an alphabet editor, so callers test the result before using
// it.
AlphabetEditorV* AlphabetFileWindow::editor() const { return dynamic_cast<AlphabetEditorV*>(GetParent()); }

// Folder "/data" and name "greek.dat" give "/data/greek.dat" in UTF-8. The name is read as it
// stands in the box, so a typed name counts as much as a browsed one.
std::string AlphabetFileWindow::ChosenPath() const {
    return WxToUtf8(dirLabel->GetLabel() + wxS("/") + fileText->GetValue());
}

wxString AlphabetFileWindow::AskFile(long style) {
    wxFileDialog chooser(this, wxS("Choose a file"), dirLabel->GetLabel(), fileText->GetValue(), kWildcard,
                         style | wxFD_CHANGE_DIR, wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    if (chooser.ShowModal() != wxID_OK) return wxString();
    return chooser.GetPath();
}

void AlphabetFileWindow::ShowChosenFile(const wxString& path) {
    if (path.empty()) return;
    const wxFileName name(path);
    // GetPath leaves out the file name and GetFullName keeps the extension, so ChosenPath can join
    // the two again.
    dirLabel->SetLabel(name.GetPath());
    fileText->ChangeValue(name.GetFullName());
    // A long folder name widens the window.
    GrowToFit(this);
}

bool AlphabetFileWindow::Destroy() {
    AlphabetEditorV* ed = editor();
    // The keyboard is handed over before the base call, while this window still exists, and not
    // again once deletion has begun. The base class normally puts off deleting a top-level window
    // until idle time, so the handlers here can call Destroy from their own events.
    if (ed && !IsBeingDeleted()) HandBackKeyboard(ed);
    return wxFrame::Destroy();
}

void AlphabetFileWindow::OnCancel(wxCommandEvent&) { Destroy(); }

void AlphabetFileWindow::OnCharHook(wxKeyEvent& event) {
    // Closed once the key has been handled: a window that leaves the screen in the middle of its
    // own key press leaves the toolkit misplacing the next one.
    if (event.GetKeyCode() == WXK_ESCAPE)
        CallAfter([this] { Destroy(); });
    else
        event.Skip();
}

// ---- Open Alphabet ----

wxBEGIN_EVENT_TABLE(AlphabetOpen, AlphabetFileWindow)
    EVT_BUTTON(wxID_OK, AlphabetOpen::OnOK)
    EVT_BUTTON(ID_ALPHAFILE_BROWSE, AlphabetOpen::OnBrowse)
wxEND_EVENT_TABLE()

AlphabetOpen::AlphabetOpen(AlphabetEditorV* editor)
    : AlphabetFileWindow(editor, wxS("Open Alphabet"), wxS("Merge alphabets with current list"),
                         wxS("Overwrite the current list"), true) {}

// Nothing is read yet; the catalogue changes only at OK.
void AlphabetOpen::OnBrowse(wxCommandEvent&) { ShowChosenFile(AskFile(wxFD_OPEN)); }

void AlphabetOpen::OnOK(wxCommandEvent&) {
    MyFrame* frame = wxGetApp().frame;
    AlphabetEditorV* ed = editor();
    if (!frame || !ed) return;
    const bool merge = modeBox->GetSelection() == 0;
    GuiHost host;
    // A file that cannot be read is reported and changes nothing: the window stays for another
    // choice.
    if (!GetSchemesFromFile(frame->catalogue, ChosenPath(), merge, host)) {
        HandBackKeyboard(this);  // after the message
        return;
    }
    // The name is taken before the lists are refilled, and the same name then goes to both. It is
    // converted to the default code page because alphabet names are kept in that page.
    const std::string shown = FromWx(ed->basedOnCombo->GetValue(), kDefaultCodePage);
    frame->FillSchemesIntoComboBox(ed->basedOnCombo, shown);
    if (JexProject* dialog = ed->projectDialog()) frame->FillSchemesIntoComboBox(dialog->alphabetCombo, shown);
    Destroy();
}

// ---- Save Alphabet ----

wxBEGIN_EVENT_TABLE(AlphabetSave, AlphabetFileWindow)
    EVT_BUTTON(wxID_OK, AlphabetSave::OnOK)
    EVT_BUTTON(ID_ALPHAFILE_BROWSE, AlphabetSave::OnBrowse)
wxEND_EVENT_TABLE()

AlphabetSave::AlphabetSave(AlphabetEditorV* editor)
    : AlphabetFileWindow(editor, wxS("Save Alphabet"), wxS("Only save the custom alphabet"),
                         wxS("Save all alphabets"), false) {}

void AlphabetSave::OnBrowse(wxCommandEvent&) { ShowChosenFile(AskFile(wxFD_SAVE | wxFD_OVERWRITE_PROMPT)); }

void AlphabetSave::OnOK(wxCommandEvent&) {
    MyFrame* frame = wxGetApp().frame;
    AlphabetEditorV* ed = editor();
    if (!frame || !ed) return;
    // Checked before a path is asked for, so a refused name or hint leaves the window open and no
    // file touched.
    if (ed->RefuseUnheldNameOrHint()) return;
    // Asked even after Browse, with the folder and name shown in the window as the preset. An
    // empty result means the file dialog was cancelled, and the window then closes without
    // writing.
    const wxString path = AskFile(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path.empty()) {
        Destroy();
        return;
    }
    const bool saveAll = modeBox->GetSelection() == 1;
    GuiHost host;
    wxBusyCursor busy;
    // A file that cannot be written is reported ("Cannot write ..."); the window stays so the
    // alphabet can be saved elsewhere.
    if (!SaveAlphabetFile(WxToUtf8(path), frame->catalogue, saveAll, ed->EditedAlphabet(), host)) {
        // The failed path is shown so that the next file dialog starts from it.
        ShowChosenFile(path);
        HandBackKeyboard(this);  // after the message
        return;
    }
    Destroy();
}
