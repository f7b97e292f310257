// The key bar's KeyWords button and the Tools menu's stop list: the two commands that change
// the project's keywords.
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "core/project/commit.h"
#include "core/selection/keywordfiles.h"
#include "gui/app/guihost.h"
#include "gui/app/myframe.h"
#include "gui/app/runguard.h"
#include "gui/app/wxconv.h"
#include "gui/selection/keywordsdialog.h"
#include "gui/selection/textfilechooser.h"

void MyFrame::Onkeyword1click(wxCommandEvent&) {
    if (RunGuard::Active()) return;
    KeyWords1 dialog(this, wxID_ANY, wxS("KeyWords Required"), session, *ProjectFont());
    if (dialog.ShowModal() != wxID_OK) return;
    keyWordsField->SetValue(ToWx(KeywordSummary(currentProject), currentProject.codePageIndex()));
}

void MyFrame::OnToolsStoplist(wxCommandEvent&) {
    if (RunGuard::Active()) return;
    const wxString path = ChooseTextFile(this, wxS("stoplist.txt"), wxFD_OPEN);
    if (path.empty()) return;
    const int cp = currentProject.codePageIndex();
    wxBusyCursor busy;
    GuiHost host(cp);
    bool stop = false;
    host.watchStop(&stop);
    StopListResult result;
    {
        RunGuard guard(this, {}, &stop);
        result = ApplyStopList(session, WxToUtf8(path), host);
    }
    if (result.applied) keyWordsField->SetValue(ToWx(result.summary, cp));
}
