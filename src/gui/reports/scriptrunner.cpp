// The script runner: the command ID_TOOLS_RUN (which no menu item or tool issues) asks for a
// script file and runs it. Each command of the script goes through the operation its button or
// menu command uses, on the pages as they stand.
#include <algorithm>
#include <climits>
#include <wx/checkbox.h>
#include <wx/eventfilter.h>
#include <wx/filedlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include "core/base/codepage.h"
#include "core/concordance/reference.h"
#include "core/project/fileselection.h"
#include "core/reports/script.h"
#include "gui/app/frontpanel.h"
#include "gui/app/guardedpass.h"
#include "gui/app/guihost.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/runguard.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/reports/statisticspanel.h"
#include "gui/reports/wordlistpanel.h"

namespace {

bool scriptRunning = false;

// Notes every attempt to close the main window while a script runs. It looks before any
// handler: a run's guard takes the close in hand (stops the run, closes afterwards) and the
// script must not go on with its next command.
class CloseWatch : public wxEventFilter {
public:
    explicit CloseWatch(wxWindow* frame) : frame_(frame) { wxEvtHandler::AddFilter(this); }
    ~CloseWatch() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_CLOSE_WINDOW && event.GetEventObject() == frame_) closing = true;
        return Event_Skip;
    }
    bool closing = false;

private:
    wxWindow* frame_;
};

// Sends a control's event as a click on it does.
void clickControl(wxWindow* control, wxEventType type, int value) {
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(value);
    control->GetEventHandler()->ProcessEvent(event);
}

class FrameScriptTarget : public ScriptTarget {
public:
    FrameScriptTarget(MyFrame* frame, const CloseWatch& watch) : frame_(frame), watch_(watch) {}

    void message(const std::string& text) override { GuiHost(codePage()).message(text); }

    void wait(long seconds) override {
        if (!alive()) return;
        // The window repaints while nothing else may start; closing it ends the wait.
        bool stop = false;
        GuardedPass pass(PassSetup(frame_, codePage()).stoppedBy(&stop).withoutBusyCursor());
        pass.host().pause(std::min(seconds, LONG_MAX / 1000) * 1000);
    }

    bool closing() const override { return !alive() || watch_.closing; }

    // The project-dependent controls come on with the first project and stay on.
    bool hasProject() const override { return alive() && frame_->frontPanel->IsThisEnabled(); }

    bool openProject(const std::string& path, const std::string& shownName) override {
        if (!alive() || !frame_->GetJexFile(PathToWx(path))) return false;
        frame_->openDir = folderPart(path);
        frame_->Setfont();
        frame_->SetTitle(myTitle + wxS(" - [") + PathToWx(shownName) + wxS("]"));
        return true;
    }

    bool newProject(const std::string& textPath) override {
        if (!alive() || !frame_->NewProjectFromText(PathToWx(textPath))) return false;
        frame_->openDir = folderPart(textPath);
        return true;
    }

    void concordance(bool line, bool keywords) override {
        if (!alive()) return;
        frame_->frontPanel->notebook->SetSelection(FrontPanel::PAGE_CONCORDANCE);
        ConcordancePanel* page = frame_->frontPanel->concordancePanel;
        if (keywords) {
            // As the user would: the keys table let go, then KeyWords chosen, so the page
            // shows the run it makes (Exact off, the typed key's controls locked).
            if (page->keysTableCheck->GetValue()) {
                page->keysTableCheck->SetValue(false);
                clickControl(page->keysTableCheck, wxEVT_CHECKBOX, 0);
            }
            if (!page->keyWordsRadio->GetValue()) {
                page->keyWordsRadio->SetValue(true);
                clickControl(page->keyWordsRadio, wxEVT_RADIOBUTTON, 1);
            }
        }
        if (line) page->DoOnLine();
        else page->DoOnKwic();
    }

    void wordList() override {
        if (!alive()) return;
        frame_->frontPanel->notebook->SetSelection(FrontPanel::PAGE_WORDLIST);
        frame_->frontPanel->wordlistPanel->DoOnWordList();
    }

    void statistics() override {
        if (!alive()) return;
        frame_->frontPanel->notebook->SetSelection(FrontPanel::PAGE_STATISTICS);
        frame_->frontPanel->statisticsPanel->DoOnStatistics();
    }

    int resultPage() const override {
        if (!alive()) return -1;
        const int page = frame_->frontPanel->notebook->GetSelection();
        return page == wxNOT_FOUND ? -1 : page;
    }

    void showStatisticsPage(int page) override {
        if (alive()) frame_->frontPanel->statisticsPanel->statisticsNotebook->SetSelection(static_cast<size_t>(page));
    }

    std::string projectPath() const override {
        wxStatusBar* bar = alive() ? frame_->GetStatusBar() : nullptr;
        return bar ? PathFromWx(bar->GetStatusText(1)) : std::string();
    }

    std::vector<std::string> projectTextFiles() const override {
        std::vector<std::string> files;
        if (!alive()) return files;
        for (const std::string& stored : frame_->currentProject.filelist)
            files.push_back(resolveProjectFile(frame_->openDir, stored));
        return files;
    }

    std::vector<std::string> programFiles() const override {
        MyApp& app = wxGetApp();
        std::vector<std::string> files;
        for (const wxString* temp : app.TempPaths()) files.push_back(PathFromWx(*temp));
        files.push_back(app.tempInstance.lockPath());
        return files;
    }

    void save(const std::string& path) override {
        if (alive()) frame_->DoOnFileSave1(PathToWx(path), false);
    }

    void exit() override {
        if (alive()) frame_->Close(true);
    }

private:
    bool alive() const { return frame_ && !frame_->IsBeingDeleted(); }
    int codePage() const { return alive() ? frame_->currentProject.codePageIndex() : kDefaultCodePage; }

    wxWeakRef<MyFrame> frame_;
    const CloseWatch& watch_;
};

}  // namespace

void MyFrame::OnToolsRun(wxCommandEvent&) {
    // Never beside another run, nor inside a script's own command.
    if (scriptRunning || RunGuard::Active()) return;
    wxFileDialog dialog(this, wxS("Choose a script file"), wxEmptyString, wxEmptyString,
                        wxS("JEX Alphabet files (*.ryk)|*.ryk"), wxFD_OPEN | wxFD_CHANGE_DIR);
    if (dialog.ShowModal() != wxID_OK) return;
    Evaluate(dialog.GetPath());
}

void MyFrame::Evaluate(const wxString& path) {
    if (scriptRunning || RunGuard::Active()) return;
    scriptRunning = true;
    {
        CloseWatch watch(this);
        FrameScriptTarget target(this, watch);
        EvaluateScript(PathFromWx(path), target);
    }
    // The script may have closed the window: nothing of it is touched from here on.
    scriptRunning = false;
}
