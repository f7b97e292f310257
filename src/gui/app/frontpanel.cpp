#include "gui/app/frontpanel.h"

#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "gui/concordance/concordancepanel.h"
#include "gui/reports/statisticspanel.h"
#include "gui/reports/wordlistpanel.h"

FrontPanel::FrontPanel(wxWindow* parent, int id, const wxPoint& position)
    : wxPanel(parent, id, position, wxSize(500, 400)) {
    notebook = new wxNotebook(this, wxID_ANY, position, wxSize(500, 400),
                              wxCLIP_CHILDREN | wxNB_FIXEDWIDTH);
    concordancePanel = new ConcordancePanel(notebook, wxID_ANY);
    // A concordance run shows its gauge while it works.
    concordancePanel->runGauge->Hide();
    wordlistPanel = new WordlistPanel(notebook, wxID_ANY);
    statisticsPanel = new StatisticsPanel(notebook, wxID_ANY);
    notebook->AddPage(concordancePanel, wxS("Concordance"), true);
    notebook->AddPage(wordlistPanel, wxS("Word List"), false);
    notebook->AddPage(statisticsPanel, wxS("Statistics"), false);

    // 500 pixels is where the width starts, not its limit: the pages' own controls count (GTK's
    // are wider than the pages were drawn for). Grids' heights would fill any screen: 400 stays.
    notebook->SetMinSize(wxSize(wxDefaultCoord, 400));
    SetMinSize(wxSize(wxDefaultCoord, 400));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(notebook, 1, wxEXPAND);
    SetSizer(sizer);
    SetAutoLayout(true);
    Layout();
}
