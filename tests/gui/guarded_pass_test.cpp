// The one helper every pass in the windows runs under: what it holds while the pass is on, where
// the pass reports, and that all of it is given back however the pass ends.
#include <gtest/gtest.h>

#include <stdexcept>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include "gui/app/frontpanel.h"
#include "gui/app/guardedpass.h"
#include "gui/app/runguard.h"
#include "gui/concordance/concordancepanel.h"
#include "gui_test_support.h"
#include "support/temp_dir.h"

namespace {

const TempDir& scratch() {
    static TempDir dir;
    return dir;
}

class GuardedPasses : public FrameSuite {};

TEST_F(GuardedPasses, HoldWhatThePassNeedsAndGiveItAllBackWhenItThrows) {
    MyFrame* frame = StartedFrame(scratch().file("settings.ini"));
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    wxDialog dialog(frame, wxID_ANY, wxS("A dialog with a pass"));
    auto* ok = new wxButton(&dialog, wxID_OK, wxS("OK"));
    auto* off = new wxButton(&dialog, wxID_ANY, wxS("Off"));
    off->Disable();
    ASSERT_TRUE(page->kwicButton->IsThisEnabled());
    ASSERT_TRUE(frame->menuBar->IsEnabled(wxID_OPEN));
    ASSERT_FALSE(page->stopButton->IsThisEnabled());

    bool stop = true;
    bool running = false;
    try {
        GuardedPass pass(PassSetup(frame, kDefaultCodePage)
                             .stoppedBy(&stop, page->stopButton)
                             .progressIn(page->statusLabel, page->runGauge)
                             .inDialog(&dialog, {ok, off})
                             .marks(&running));
        // The pass starts with Stop not pressed, its Stop button live and everything else held.
        EXPECT_FALSE(stop);
        EXPECT_TRUE(running);
        EXPECT_TRUE(RunGuard::Active());
        EXPECT_TRUE(wxIsBusy());
        EXPECT_TRUE(page->stopButton->IsThisEnabled());
        EXPECT_FALSE(page->kwicButton->IsThisEnabled());
        EXPECT_FALSE(frame->menuBar->IsEnabled(wxID_OPEN));
        EXPECT_FALSE(ok->IsThisEnabled());
        EXPECT_FALSE(dialog.Close());  // the close box is refused
        // It reports where it was told and learns of Stop through its flag.
        pass.host().status("Reading");
        pass.host().progress(5, 10);
        EXPECT_EQ(page->statusLabel->GetLabel(), wxS("Reading"));
        EXPECT_EQ(page->runGauge->GetValue(), 5);
        EXPECT_FALSE(pass.host().stopRequested());
        stop = true;
        EXPECT_TRUE(pass.host().stopRequested());
        pass.endStoppable();
        EXPECT_FALSE(page->stopButton->IsThisEnabled());
        throw std::runtime_error("abandoned");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(running);
    EXPECT_FALSE(RunGuard::Active());
    EXPECT_FALSE(wxIsBusy());
    EXPECT_FALSE(page->stopButton->IsThisEnabled());
    EXPECT_TRUE(page->kwicButton->IsThisEnabled());
    EXPECT_TRUE(frame->menuBar->IsEnabled(wxID_OPEN));
    EXPECT_TRUE(ok->IsThisEnabled());
    EXPECT_FALSE(off->IsThisEnabled());  // as it was before the pass
    EXPECT_TRUE(dialog.Close());
}

}  // namespace
