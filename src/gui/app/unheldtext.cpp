/*
 * Puts typed text before the project core's code-page check and shows the refusal, if there is
 * one, in a message box.
 */
#include "gui/app/unheldtext.h"

#include <wx/msgdlg.h>

#include "core/project/commit.h"
#include "gui/app/wxconv.h"

bool RefuseUnheldText(const char* what, const wxString& typed, int codePageIndex) {
    const std::string refusal = CodePageRefusal(what, ToU32(typed), codePageIndex);
    if (refusal.empty()) return false;
    wxMessageBox(Utf8ToWx(refusal), wxS("Message"), wxOK | wxCENTRE);
    return true;
}
