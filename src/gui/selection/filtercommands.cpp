// The key bar's reference-filter controls: the "Filtered" switch and the "Filter" button that
// opens the filter dialog. Both controls are created hidden.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "core/selection/reference_filter.h"
#include "gui/app/frontpanel.h"
#include "gui/app/guihost.h"
#include "gui/app/myframe.h"
#include "gui/app/runguard.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/reports/statisticspanel.h"
#include "gui/reports/wordlistpanel.h"
#include "gui/selection/referencefilterdialog.h"

void MyFrame::OnReferenceFilterClick(wxCommandEvent&) {
    // The sets a run is reading are not rebuilt under it.
    if (RunGuard::Active()) return;
    const int cp = currentProject.codePageIndex();
    const std::string text = FromWx(filterText->GetValue(), cp);
    std::string letters;
    if (!Testfilter(text, letters)) {
        wxMessageBox(wxS("Bad Filter.."), wxS("Message"), wxOK | wxCENTRE, this);
        return;
    }
    GuiHost host(cp);
    session.referenceFilters.Setfilter(text, host);
    if (letters.empty()) return;
    ReferenceFilterDialog dialog(this, Utf8ToWx(letters));
    dialog.ShowModal();
}

void MyFrame::OnIsFilteredClick(wxCommandEvent&) {
    if (RunGuard::Active()) {
        // A run reads the switch as it goes: it keeps the state it started with.
        filtered->SetValue(isFiltered);
        return;
    }
    isFiltered = filtered->GetValue();
    WordlistPanel* wordlist = frontPanel->wordlistPanel;
    StatisticsPanel* statistics = frontPanel->statisticsPanel;
    // While filtering is on the word list and statistics take the filtered vocabulary: the
    // choice between all words and the keywords does not apply.
    for (wxWindow* radio : std::initializer_list<wxWindow*>{wordlist->wordListAllRadio, wordlist->wordListKeyWordsRadio,
                                                            statistics->statisticsAllRadio,
                                                            statistics->statisticsKeyWordsRadio})
        radio->Show(!isFiltered);
    filterText->Enable(isFiltered);
    filterButton->Enable(isFiltered);
    for (wxWindow* page : std::initializer_list<wxWindow*>{wordlist, statistics, frontPanel->concordancePanel}) {
        page->Refresh();
        page->Update();
    }
}
