#include "gui/app/guihost.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>

#include "core/alphabet/codepage.h"
#include "gui/app/wxconv.h"

void GuiHost::message(const std::string& text) {
    wxString shown = isValidUtf8(text) ? Utf8ToWx(text) : ToWx(text, codePage_);
    wxMessageBox(shown, wxS("Message"), wxOK | wxCENTRE);
}

void GuiHost::yield() {
    // The toolkit refuses a yield inside a yield.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop && loop->IsYielding()) return;
    if (wxTheApp) wxTheApp->Yield(true);
}
