#include "gui/app/myapp.h"

#include <wx/log.h>

#include "gui/app/myframe.h"

const wxString myTitle = wxS("Lumora 4.09 (build 18), Mar 2011");

MyApp& wxGetApp() { return *static_cast<MyApp*>(wxApp::GetInstance()); }

namespace {
void LogAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
               const wxString& msg) {
    wxLogDebug(wxS("assertion %s failed in %s (%s:%d): %s"), cond, func, file, line, msg);
}
}  // namespace

void InstallLoggingAssertHandler() { wxSetAssertHandler(LogAssert); }

bool MyApp::OnInit() {
    InstallLoggingAssertHandler();
    frame = new MyFrame(myTitle, wxPoint(50, 50), wxSize(630, 440));
    frame->Show(true);
    SetTopWindow(frame);
    return true;
}

int MyApp::OnExit() { return wxApp::OnExit(); }
