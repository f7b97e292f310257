// The reference-filter and project dialogs opened for real (their own modal loops, the toolkit's
// placement) and looked at where they land on the screen, at the first opening in the run and at
// later ones; a window grown past the screen's edge as it is shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "gui/app/ids.h"
#include "gui/app/optionswindow.h"
#include "gui/app/toplevel.h"
#include "gui/project/jexproject.h"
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

template <class Dialog>
Dialog* OpenDialog() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<Dialog*>(w)) return d;
    return nullptr;
}

// Opens a modal dialog of the class Dialog with `open`, and gives its place on the screen once it
// is there (an empty rectangle when it never showed).
template <class Dialog>
wxRect PlaceOfDialog(MyFrame* frame, const std::function<void()>& open) {
    wxRect shown;
    frame->CallAfter([&] {
        Dialog* d = nullptr;
        // Placing goes on until the window manager has left the window still.
        const bool seen = WaitFor([&] { return (d = OpenDialog<Dialog>()) && d->IsShownOnScreen() && !BeingPlaced(d); });
        if (!d) return;
        Settle();
        if (seen) shown = d->GetScreenRect();
        d->EndModal(wxID_CANCEL);
    });
    open();
    return shown;
}

// A window manager's title bar shifts a window by a few pixels, no more.
void ExpectCentredIn(const wxRect& shown, const wxRect& area) {
    ASSERT_FALSE(shown.IsEmpty()) << "the dialog was not shown";
    const wxPoint middle(shown.x + shown.width / 2, shown.y + shown.height / 2);
    const wxPoint areaMiddle(area.x + area.width / 2, area.y + area.height / 2);
    EXPECT_LE(std::abs(middle.x - areaMiddle.x), 16) << middle.x << " " << areaMiddle.x;
    EXPECT_LE(std::abs(middle.y - areaMiddle.y), 32) << middle.y << " " << areaMiddle.y;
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

    const wxRect screen = wxDisplay(wxDisplay::GetFromWindow(frame)).GetClientArea();
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        ExpectCentredIn(PlaceOfDialog<ReferenceFilterDialog>(frame, [&] { ClickHiddenFilterButton(frame); }), screen);
    }
    if (frame->filtered->GetValue()) ToggleHiddenFilteredSwitch(frame);
    frame->filterText->ChangeValue(wxEmptyString);
}

TEST_F(FilterDialogPlacement, TheProjectDialogIsCentredOnTheMainWindowAtEveryOpening) {
    MyFrame* frame = Frame();
    // Larger than the dialog, away from the middle of the screen.
    frame->SetSize(0, 0, 1000, 800);
    Settle();
    const std::string text = scratch().write("opened.txt", "the cat\n");
    const std::function<void()> openers[] = {[&] { frame->ProcessCommand(wxID_NEW); },
                                             [&] { frame->NewProjectFromText(Utf8ToWx(text)); }};
    for (int opening = 1; opening <= 4; ++opening) {
        SCOPED_TRACE(opening);
        ExpectCentredIn(PlaceOfDialog<JexProject>(frame, openers[opening % 2]), frame->GetScreenRect());
    }
}

TEST_F(FilterDialogPlacement, OptionsIsCentredOnTheScreenAtEveryOpening) {
    MyFrame* frame = Frame();
    // The main frame off the centre of the screen, so that centring on it would show.
    frame->Maximize(false);
    frame->SetSize(0, 0, 700, 500);
    Settle();
    const wxRect screen = wxDisplay(wxDisplay::GetFromWindow(frame)).GetClientArea();
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(frame->ProcessCommand(ID_TOOLS_OPTIONS));
        Options* options = nullptr;
        for (wxWindow* w : frame->GetChildren())
            if (auto* o = dynamic_cast<Options*>(w); o && !o->IsBeingDeleted()) options = o;
        ASSERT_NE(options, nullptr);
        ASSERT_TRUE(WaitFor([options] { return options->IsShownOnScreen() && !BeingPlaced(options); }, 10));
        Settle();
        ExpectCentredIn(options->GetScreenRect(), screen);
        options->Destroy();
        PumpEvents();
    }
}

// A window shown a few pixels large and grown in place reaching past the screen's edge comes to
// lie wholly on the screen: so the print preview once came up right after Page Setup, placed by
// the window manager in the middle of the screen for its first, tiny size.
TEST_F(FilterDialogPlacement, AWindowGrownPastTheScreensEdgeComesWhollyOntoIt) {
    MyFrame* frame = Frame();
    const wxRect screen = wxDisplay(wxDisplay::GetFromWindow(frame)).GetClientArea();
    const wxPoint middle(screen.x + screen.width / 2, screen.y + screen.height / 2);
    auto* window = new wxFrame(frame, wxID_ANY, wxS("Grown"), middle, wxSize(8, 8));
    window->Show();
    GtkWidget* widget = window->GetHandle();
    ASSERT_TRUE(WaitFor([widget] { return gtk_widget_get_mapped(widget); }));
    Settle();
    window->SetSize(wxSize(screen.width * 4 / 5, screen.height * 4 / 5));
    const auto placed = [widget] {
        GdkRectangle r;
        gdk_window_get_frame_extents(gtk_widget_get_window(widget), &r);
        return wxRect(r.x, r.y, r.width, r.height);
    };
    EXPECT_TRUE(WaitFor([&] { return placed().GetWidth() > screen.width / 2 && screen.Contains(placed()); }, 5))
        << placed().x << "," << placed().y << " " << placed().width << "x" << placed().height;
    window->Destroy();
}

}  // namespace
