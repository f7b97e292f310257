// The helpers the GUI tests press controls with refuse what no user could press: a disabled
// control, a hidden one, one on a notebook page behind another.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>

#include "gui/app/frontpanel.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/reports/wordlistpanel.h"
#include "gui_test_support.h"
#include "support/temp_dir.h"

namespace {

const TempDir& scratch() {
    static TempDir dir;
    return dir;
}

class PressHelpers : public FrameSuite {};

// EXPECT_NONFATAL_FAILURE takes no local variables.
wxButton* g_button = nullptr;
wxCheckBox* g_box = nullptr;
int g_presses = 0;

TEST_F(PressHelpers, RefuseWhatNoUserCouldPress) {
    MyFrame* frame = StartedFrame(scratch().file("settings.ini"));
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    WordlistPanel* words = frame->frontPanel->wordlistPanel;
    frame->MyEnable(true);  // as a project opened makes it
    frame->frontPanel->notebook->SetSelection(FrontPanel::PAGE_CONCORDANCE);
    g_presses = 0;
    auto count = [](wxCommandEvent&) { ++g_presses; };

    // Stop is greyed while no run is on.
    g_button = page->stopButton;
    ASSERT_FALSE(g_button->IsEnabled());
    g_button->Bind(wxEVT_BUTTON, count);
    EXPECT_NONFATAL_FAILURE(Click(g_button), "is disabled");
    EXPECT_EQ(0, g_presses);
    g_button->Unbind(wxEVT_BUTTON, count);

    // The key bar's Filtered switch is never shown: only its own helper reaches it.
    g_box = frame->filtered;
    const bool before = g_box->GetValue();
    EXPECT_NONFATAL_FAILURE(Toggle(g_box), "is not shown on screen");
    EXPECT_EQ(before, g_box->GetValue());

    // The Word List button is behind the Concordance page until its page is turned to.
    g_button = words->wordListButton;
    g_button->Bind(wxEVT_BUTTON, count);
    EXPECT_NONFATAL_FAILURE(Click(g_button), "is not shown on screen");
    EXPECT_EQ(0, g_presses);
    ClickOnItsPage(g_button);
    EXPECT_EQ(1, g_presses);
    EXPECT_EQ(FrontPanel::PAGE_WORDLIST, frame->frontPanel->notebook->GetSelection());
    g_button->Unbind(wxEVT_BUTTON, count);
    frame->frontPanel->notebook->SetSelection(FrontPanel::PAGE_CONCORDANCE);
}

}  // namespace
