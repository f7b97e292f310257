// The result notebook's host: the Concordance, Word List and Statistics pages.
#pragma once

#include <wx/panel.h>

class ConcordancePanel;
class StatisticsPanel;
class WordlistPanel;
class wxNotebook;

class FrontPanel : public wxPanel {
public:
    FrontPanel(wxWindow* parent, int id, const wxPoint& position);

    // Page indexes, in tab order.
    enum { PAGE_CONCORDANCE = 0, PAGE_WORDLIST = 1, PAGE_STATISTICS = 2 };

    wxNotebook* notebook = nullptr;
    WordlistPanel* wordlistPanel = nullptr;
    StatisticsPanel* statisticsPanel = nullptr;
    ConcordancePanel* concordancePanel = nullptr;
};
