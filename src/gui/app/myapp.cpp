#include "gui/app/myapp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>
#include <wx/config.h>
#include <wx/cshelp.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/splash.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "core/base/codepage.h"
#include "core/base/host.h"
#include "core/base/paths.h"
#include "core/base/settings.h"
#include "core/base/signalcleanup.h"
#include "gui/app/fonts.h"
#include "gui/app/gtkshell.h"
#include "gui/app/guihost.h"
#include "gui/app/images.h"
#include "gui/app/keyboard.h"
#include "gui/app/toplevel.h"
#include "gui/app/myframe.h"
#include "gui/app/wxconv.h"

const wxString myTitle = wxS("Lumora 4.09 (build 18), Mar 2011");
const int fontsizes[7] = {8, 10, 12, 16, 22, 24, 26};

MyApp& wxGetApp() { return *static_cast<MyApp*>(wxApp::GetInstance()); }

namespace {

void LogAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
               const wxString& msg) {
    wxLogDebug(wxS("assertion %s failed in %s (%s:%d): %s"), cond, func, file, line, msg);
}

// Seconds the start-up image stays: 4, or $JEX_SPLASH_SECONDS.
long splashSeconds() {
    wxString text;
    long seconds = 4;
    if (wxGetEnv(wxS("JEX_SPLASH_SECONDS"), &text) && parseWholeNumber(WxToUtf8(text), seconds))
        return seconds < 0 ? 0 : (seconds > 60 ? 60 : seconds);
    return 4;
}

}  // namespace

void InstallLoggingAssertHandler() { wxSetAssertHandler(LogAssert); }

wxString MyApp::GetBundleSharedSupportDir() { return Utf8ToWx(::GetBundleSharedSupportDir()); }

MyApp::MyApp() {
    // Every top-level window, the toolkit's own included, keeps whole Tab chains past the modal
    // windows opened over it, and comes up wholly on the screen; every text entry keeps its caret
    // and selection while a window or a pass disables it.
    Bind(wxEVT_CREATE, [](wxWindowCreateEvent& event) {
        event.Skip();
        if (auto* top = wxDynamicCast(event.GetEventObject(), wxTopLevelWindow)) {
            KeepTabChainsWhole(top);
            KeepWhollyOnScreen(top);
        } else if (auto* window = wxDynamicCast(event.GetEventObject(), wxWindow)) {
            KeepSelectionWhileDisabled(window);
        }
    });
}

MyApp::~MyApp() {
    diskThread.reset();
    RemoveTempFiles();
}

int MyApp::OnExit() {
    diskThread.reset();
    return wxApp::OnExit();
}

bool MyApp::OnInit() {
    // The base initialisation is not called: the program takes no command-line arguments.
    InstallLoggingAssertHandler();
    return StartUp();
}

bool MyApp::OnExceptionInMainLoop() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        wxMessageBox(Utf8ToWx(kNotEnoughMemory), wxS("Message"), wxOK | wxCENTRE);
        return true;
    } catch (...) {
        return wxApp::OnExceptionInMainLoop();
    }
}

bool MyApp::StartUp() {
    startDir = wxGetCwd();
    // The settings file is the program's own (core/base/settingsstore.h): no toolkit
    // configuration is made behind its back.
    wxConfigBase::DontCreateOnDemand();

    ShowMessageBoxCaptions();
    defaultFont = DefaultFaceFont();
    if (!wxHelpProvider::Get()) wxHelpProvider::Set(new wxHelpControllerHelpProvider);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF)) wxImage::AddHandler(new wxGIFHandler);
    static bool archiveHandler = false;
    if (!archiveHandler) {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        archiveHandler = true;
    }
    frame = nullptr;

    // Temporary result files, reserved until exit. A closed terminal or a kill must not leave
    // them (a page may be hundreds of megabytes); what an instance killed outright left is
    // swept here.
    RemoveTempFiles();
    // One thread for the program's disk work, ended in order at exit; when the system will not
    // make it, the files are written by the window's thread.
    if (!diskThread) diskThread = std::make_unique<DiskThread>();
    const std::string tempDir = WxToUtf8(wxFileName::GetTempDir());
    const std::array<wxString*, 5> paths = TempPaths();
    if (tempInstance.start(tempDir, static_cast<int>(paths.size()), ".htm")) {
        for (size_t i = 0; i < paths.size(); ++i) *paths[i] = Utf8ToWx(tempInstance.files()[i]);
    } else {
        // A temp folder that takes no lock: the files still go with a signal, but a kill leaves them.
        std::vector<std::string> reserved;
        for (wxString* path : paths) {
            reserved.push_back(createTempFile(tempDir, "jex", ".htm"));
            *path = Utf8ToWx(reserved.back());
        }
        RemoveOnFatalSignal(reserved);
    }

    const long seconds = splashSeconds();
    if (seconds > 0) {
        new wxSplashScreen(wxBitmap(jex409splash_xpm), wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT,
                           static_cast<int>(seconds * 1000), nullptr, wxID_ANY, wxDefaultPosition,
                           wxDefaultSize, wxBORDER_SIMPLE | wxSTAY_ON_TOP);
        // Start-up waits while the image shows; events keep it painted.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            wxYield();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    frame = new MyFrame(myTitle, wxPoint(50, 50), wxSize(630, 440), wxDEFAULT_FRAME_STYLE);
    if (auto* provider = dynamic_cast<wxHelpControllerHelpProvider*>(wxHelpProvider::Get()))
        provider->SetHelpController(&frame->help);
    frame->fixedFont = DefaultFaceFont();
    frame->panelFont = DefaultFaceFont();

    if (!frame->fixedFont || !frame->fixedFont->IsOk()) {
        wxMessageBox(wxS("OnInit: ") + Utf8ToWx(jex_default_facename) + wxS(" is not available"),
                     wxS("Message"), wxOK | wxCENTRE);
        frame->Destroy();
        frame = nullptr;
        return false;
    }
    SetTopWindow(frame);
    frame->Show(true);
    frame->Centre(wxBOTH);
    frame->Maximize(true);
    if (!frame->settingsStore.message().empty()) GuiHost().message(frame->settingsStore.message());
    frame->GetSchemes();
    frame->MyEnable(false);
    if (!frame->help.Initialize(GetBundleSharedSupportDir() + wxS("/jexhelp")))
        wxLogError(wxS("Cannot initialize the help system, aborting.1"));
    return true;
}

void MyApp::RemoveTempFiles() {
    RemoveOnFatalSignal({});
    tempInstance.close();
    for (wxString* path : TempPaths()) {
        if (!path->empty()) std::remove(WxToUtf8(*path).c_str());
        path->clear();
    }
}
