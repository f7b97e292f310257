/*
 * Ties window cleanup to gtest's end-of-test event, destroying leftover windows in rounds.
 */
#include "fresh_start.h"

#include <vector>
#include <wx/toplevel.h>

#include "gui_test_support.h"

void CloseEveryWindow() {
    // Until none is left: destroying a window can close others it owns.
    for (int round = 0; round < 10 && !wxTopLevelWindows.empty(); ++round) {
        // Iterates over a copy because destroying windows can change wxTopLevelWindows.
        std::vector<wxWindow*> open(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
        for (wxWindow* w : open)
            if (!w->IsBeingDeleted()) w->Destroy();
        PumpEvents();
    }
    // StartedFrame starts the program only when this is null.
    wxGetApp().frame = nullptr;
}

namespace {

class FreshStart : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { CloseEveryWindow(); }
};

}  // namespace

// The listener list owns and deletes the appended object.
void StartEachTestAfresh() { testing::UnitTest::GetInstance()->listeners().Append(new FreshStart); }
