#include <wx/init.h>

#include "gui/app/myapp.h"

namespace {
wxAppConsole* CreateJexApp() { return new MyApp; }
}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInitializerFunction(CreateJexApp);
    return wxEntry(argc, argv);
}
