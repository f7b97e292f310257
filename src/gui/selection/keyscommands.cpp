// The Tools menu's keys-table commands: import a keys-table file, export the table, clear it.
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/selection/keykinds.h"
#include "core/selection/keystable.h"
#include "gui/app/frontpanel.h"
#include "gui/app/guihost.h"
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
    const wxString path = ChooseTextFile(this, wxS("KeysTable.txt"), wxFD_OPEN);
    if (path.empty()) return;
    GuiHost host(currentProject.codePageIndex());
    if (GetKeys(session, WxToUtf8(path), host) > 0) frontPanel->concordancePanel->ShowKeysCount();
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
