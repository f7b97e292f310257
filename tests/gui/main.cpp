// GUI test runner: starts the toolkit once with an application object derived from MyApp,
// runs every test, then cleans up. Asserts fail the test; logged errors are captured instead
// of opening boxes that would hang a headless run.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "gui/app/myapp.h"
#include "fresh_start.h"
#include "gui_test_support.h"

namespace {

class TestApp : public MyApp {
public:
    bool OnInit() override { return true; }  // each test builds the windows it needs
};

void FailingAssertHandler(const wxString& file, int line, const wxString& func,
                          const wxString& cond, const wxString& msg) {
    ADD_FAILURE() << "wx assertion " << cond.utf8_string() << " in " << func.utf8_string() << " ("
                  << file.utf8_string() << ":" << line << "): " << msg.utf8_string();
}

}  // namespace

CapturingLog* g_capturingLog = nullptr;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv)) return 2;
    wxTheApp->CallOnInit();
    wxSetAssertHandler(FailingAssertHandler);
    g_capturingLog = new CapturingLog;
    delete wxLog::SetActiveTarget(g_capturingLog);
    StartEachTestAfresh();
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
