// The Tools menu's keys-table commands: import a keys-table file, export the table, clear it.
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/selection/keykinds.h"
#include "core/selection/keystable.h"
#include <wx/gauge.h>

#include "gui/app/frontpanel.h"
#include "gui/app/countsline.h"
#include "gui/app/guardedpass.h"
#include "gui/app/guihost.h"
#include "gui/app/runguard.h"
#include "gui/app/myframe.h"
#include "gui/app/unheldtext.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/selection/textfilechooser.h"

wxString MyFrame::FindCode() const {
    const ConcordancePanel* page = frontPanel->concordancePanel;
    return Utf8ToWx(page->Modifier().empty() ? std::string(kModifierNames[0]) : page->Modifier());
}

void MyFrame::OnToolsImportKeysTable(wxCommandEvent&) {
    if (RunGuard::Active()) return;
    const wxString path = ChooseTextFile(this, wxS("KeysTable.txt"), wxFD_OPEN);
    if (path.empty()) return;
    // A table of a million rows takes a second or so: its progress shows on the Concordance
    // page's status line and gauge, kept live (a disabled line is grey, its gauge not drawn),
    // and the window repaints meanwhile.
    ConcordancePanel* page = frontPanel->concordancePanel;
    int added = 0;
    {
        CountsProgress progress(*page->counts);
        GuardedPass pass(PassSetup(this, currentProject.codePageIndex())
                             .progressIn(progress.Label(), progress.Gauge())
                             .keepLive({page->statusLabel->GetParent()}));
        added = GetKeys(session, WxToUtf8(path), pass.host());
    }
    if (added > 0) page->ShowKeysCount();
}

void MyFrame::OnToolsExportKeysTable(wxCommandEvent&) {
    const ConcordancePanel* page = frontPanel->concordancePanel;
    const int cp = currentProject.codePageIndex();
    // The typed key is written too; as "?" it would come back a wildcard.
    if (RefuseUnheldText("The key", page->keyEntry->GetValue(), cp)) return;
    const wxString path = ChooseTextFile(this, wxS("KeysTable.txt"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path.empty()) return;
    GuiHost host(cp);
    ExportKeys(session, WxToUtf8(path), FromWx(page->keyEntry->GetValue(), cp),
               WxToUtf8(page->keyChoiceBox->GetValue()), WxToUtf8(FindCode()), host);
}

void MyFrame::OnToolsClearKeysTable(wxCommandEvent&) {
    ClearKeys(session);
    frontPanel->concordancePanel->keysCountLabel->SetLabel(wxEmptyString);
}
