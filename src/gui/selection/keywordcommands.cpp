// The key bar's KeyWords button and the Tools menu's stop list: the two commands that change
// the project's keywords.
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "core/project/commit.h"
#include "core/selection/keywordfiles.h"
#include "gui/app/guardedpass.h"
#include "gui/app/myframe.h"
#include "gui/app/runguard.h"
#include "gui/app/wxconv.h"
#include "gui/selection/keywordsdialog.h"
#include "gui/selection/textfilechooser.h"

// The keyword field is rewritten only after OK; any other way out of the dialog returns before
// that line.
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
    // Declared outside the block because the pass is given its address, so it has to outlive the
    // pass.
    bool stop = false;
    StopListResult result;
    {
        // The pass ends with this block, before the outcome is looked at and the field written.
        GuardedPass pass(PassSetup(this, cp).stoppedBy(&stop));
        result = ApplyStopList(session, WxToUtf8(path), pass.host());
    }
    // A run with another outcome leaves the field's text as it was.
    if (result.outcome == RunOutcome::Completed) keyWordsField->SetValue(ToWx(result.summary, cp));
}
