// The main frame's project commands: File > New, File > Open (a project file, or a text file
// that starts a new project) and View > Project, and the reading of a project file.
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "core/project/commit.h"
#include "core/project/fileselection.h"
#include "core/project/projectfile.h"
#include "gui/app/frontpanel.h"
#include "gui/app/guihost.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/textview.h"
#include "gui/app/toplevel.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/project/jexproject.h"
#include "gui/reports/statisticspanel.h"
#include "gui/reports/wordlistpanel.h"

namespace {

wxString titleFor(const wxString& projectPath) {
    return myTitle + wxS(" - [") + Utf8ToWx(fileNamePart(WxToUtf8(projectPath))) + wxS("]");
}

// A new-project dialog as File > New and File > Open of a text file build it.
JexProject* newProjectDialog(MyFrame* frame) {
    auto* dialog = new JexProject(frame, wxID_ANY, wxS("New Jex Project"), true);
    dialog->SetDefault();
    dialog->parentFrame = frame;
    return dialog;
}

// After the dialog: let the event loop finish with it, then let it go.
void closeDialog(JexProject* dialog) {
    GuiHost().yield();
    dialog->Destroy();
}

}  // namespace

bool MyFrame::GetJexFile(const wxString& path) {
    GuiHost host(currentProject.codePageIndex());
    const ProjectLoadResult result = ::GetJexFile(session, WxToUtf8(path), host);
    if (!result.ok) return false;
    const int cp = currentProject.codePageIndex();
    SetStatusText(Utf8ToWx(result.statusPath), 1);
    SetStatusText(ToWx(result.statusTitle, cp), 2);
    SetStatusText(Utf8ToWx(result.statusSummary), 3);
    keyWordsField->SetValue(ToWx(result.keyWordsSummary, cp));
    frontPanel->concordancePanel->referenceFormat->ChangeValue(ToWx(result.referenceFormat, cp));
    MyEnable(true);
    Setfont();
    return true;
}

void MyFrame::ResetResultPages() {
    WordlistPanel* wordlist = frontPanel->wordlistPanel;
    wordlist->wordListText->Clear();
    wordlist->wordListAllRadio->SetValue(true);
    wordlist->layoutCombo->SetSelection(0);
    wordlist->frequenciesCheck->SetValue(true);

    StatisticsPanel* statistics = frontPanel->statisticsPanel;
    statistics->statisticsAllRadio->SetValue(true);
    statistics->wordProfile->profileText->ChangeValue(wxEmptyString);
    statistics->projectStatistics->reportText->ChangeValue(wxEmptyString);
    statistics->letterFrequencies->letterGrid->ClearGrid();
    statistics->letterFrequencies->nonLetterGrid->ClearGrid();

    frontPanel->concordancePanel->CleanUp();
}

void MyFrame::OnFileNew(wxCommandEvent&) {
    JexProject* dialog = newProjectDialog(this);
    dialog->PresetAlphabet();
    CentreOnParentWhenShown(dialog);
    dialog->Layout();
    dialog->jexEnable(true);
    // Save commits too: a dialog cancelled after it leaves its project the current one, and the
    // window must say so.
    if (dialog->ShowModal() == wxID_OK || dialog->Committed()) {
        ResetResultPages();
        SetTitle(titleFor(dialog->projectPathText->GetValue()));
        currentProject.refsused['L'] = 1;
        frontPanel->concordancePanel->referenceFormat->ChangeValue(
            ToWx(ReferenceFormatText(currentProject), currentProject.codePageIndex()));
    }
    closeDialog(dialog);
}

void MyFrame::OnOpen(wxCommandEvent&) {
    wxFileDialog chooser(this, wxS("Choose a file"), wxEmptyString, wxEmptyString,
                         wxS("Jex projects (*.jex)|*.jex|Text files (*.ans;*.asc;*.txt)|*.ans;*.asc;*.txt"),
                         wxFD_OPEN | wxFD_CHANGE_DIR);
    if (chooser.ShowModal() != wxID_OK) return;
    const wxString path = chooser.GetPath();
    const std::string file = WxToUtf8(path);
    openDir = folderPart(file);

    switch (openKindFor(file)) {
    case OpenKind::Project:
        // A file that could not be read changed nothing; neither do the font and title.
        if (GetJexFile(path)) {
            Setfont();
            SetTitle(titleFor(path));
        }
        break;
    case OpenKind::Text:
        NewProjectFromText(path);
        break;
    case OpenKind::Other:
        break;
    }
}

bool MyFrame::NewProjectFromText(const wxString& path) {
    const std::string file = WxToUtf8(path);
    JexProject* dialog = newProjectDialog(this);
    dialog->fileList->Append(path);
    dialog->titleText->ChangeValue(Utf8ToWx(titleForTextFile(file)));
    dialog->projectPathText->ChangeValue(Utf8ToWx(projectPathForTextFile(file)));
    dialog->PresetAlphabet();
    CentreOnParentWhenShown(dialog);
    // A dialog that committed through Save made the project current as OK does.
    const bool made = dialog->ShowModal() == wxID_OK || dialog->Committed();
    if (made) {
        ResetResultPages();
        SetTitle(titleFor(dialog->projectPathText->GetValue()));
    }
    closeDialog(dialog);
    return made;
}

void MyFrame::OnViewProject(wxCommandEvent&) {
    auto* dialog = new JexProject(this, wxID_ANY, wxS("Jex Project"), false);
    dialog->SetUp(currentProject);
    dialog->projectPathText->ChangeValue(GetStatusBar() ? GetStatusBar()->GetStatusText(1) : wxString());
    dialog->jexEnable(false);
    CentreOnParentWhenShown(dialog);
    dialog->ShowModal();
    dialog->Destroy();
}
