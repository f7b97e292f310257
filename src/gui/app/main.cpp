#include <wx/init.h>

#include "gui/app/myapp.h"

namespace {
wxAppConsole* CreateJexApp() { return new MyApp; }
}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInitializerFunction(CreateJexApp);
    const int status = wxEntry(argc, argv);
    // A start-up that could not build its window ends with status 1.
    return status < 0 ? 1 : status;
}
