// The help book's controller: the toolkit's HTML help controller, whose window opens where a
// reader can use it.
#pragma once

#include <wx/html/helpctrl.h>

// Each time its window opens, it stands centred on the main window (and wholly on the screen),
// large enough to show a topic's text beside the contents, with the contents opened out and wide
// enough for their titles. Contents gives the contents the keyboard; Escape closes the window, as
// its close box does.
class HelpBook : public wxHtmlHelpController {
public:
    bool DisplayContents() override;

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;
};
