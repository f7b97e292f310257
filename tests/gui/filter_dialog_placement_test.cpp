// The reference-filter dialog opened for real (its own modal loop, the toolkit's placement) and
// looked at where it lands on the screen, at its first opening in the run and at later ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/textctrl.h>

#include "gui/selection/referencefilterdialog.h"
#include "fixture_project.h"
#include "gui_test_support.h"
#include "real_input_support.h"

namespace {

const TempDir& scratch() {
    static TempDir dir;
    return dir;
}

MyFrame* Frame() { return StartedFrame(scratch().file("settings.ini")); }

class FilterDialogPlacement : public FrameSuite {};

ReferenceFilterDialog* OpenFilterDialog() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<ReferenceFilterDialog*>(w)) return d;
    return nullptr;
}

TEST_F(FilterDialogPlacement, TheFilterDialogIsCentredOnTheScreenAtEveryOpening) {
    MyFrame* frame = Frame();
    const std::string jex = WriteFixtureProject(scratch(), "placement.jex", {{"a.txt", "<A 1>the cat\n<A 2>the dog\n"}});
    ASSERT_TRUE(frame->GetJexFile(Utf8ToWx(jex)));
    frame->ResetResultPages();
    // The main frame off the centre of the screen, so that centring on it would show.
    frame->SetSize(0, 0, 700, 500);
    Settle();
    if (!frame->filtered->GetValue()) ToggleHiddenFilteredSwitch(frame);
    frame->filterText->ChangeValue(wxS("A:x"));

    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        wxRect shown, screen;
        bool seen = false;
        frame->CallAfter([&] {
            ReferenceFilterDialog* d = nullptr;
            seen = WaitFor([&] { return (d = OpenFilterDialog()) && d->IsShownOnScreen(); });
            if (!d) return;
            Settle();
            shown = d->GetScreenRect();
            screen = wxDisplay(wxDisplay::GetFromWindow(d)).GetClientArea();
            d->EndModal(wxID_CANCEL);
        });
        ClickHiddenFilterButton(frame);
        ASSERT_TRUE(seen) << "the dialog was not shown";
        const wxPoint middle(shown.x + shown.width / 2, shown.y + shown.height / 2);
        const wxPoint screenMiddle(screen.x + screen.width / 2, screen.y + screen.height / 2);
        // A window manager's title bar shifts it by a few pixels, no more.
        EXPECT_LE(std::abs(middle.x - screenMiddle.x), 16) << middle.x << " " << screenMiddle.x;
        EXPECT_LE(std::abs(middle.y - screenMiddle.y), 32) << middle.y << " " << screenMiddle.y;
    }
    if (frame->filtered->GetValue()) ToggleHiddenFilteredSwitch(frame);
    frame->filterText->ChangeValue(wxEmptyString);
}

}  // namespace
