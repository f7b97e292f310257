// What only shows under a window manager, which stacks and activates the windows as a user's
// desktop does: the alphabet editor kept above the project dialog whatever is clicked, and
// Alt+Tab between them. CTest runs this suite on its own under openbox
// (under_window_manager.sh); without a window manager it is skipped.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <vector>
#include <wx/uiaction.h>

#include "gui/alphabet/alphabeteditor.h"
#include "gui_test_support.h"
#include "real_input_support.h"
#include "support/temp_dir.h"

namespace {

const TempDir& scratch() {
    static TempDir dir;
    return dir;
}

Display* XDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// A window property of the root window holding windows (none when it is not set).
std::vector<Window> RootWindows(const char* property) {
    std::vector<Window> windows;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(XDisplay(), DefaultRootWindow(XDisplay()), XInternAtom(XDisplay(), property, False), 0,
                           1024, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* w = reinterpret_cast<const unsigned long*>(data);
        windows.assign(w, w + count);
    }
    if (data) XFree(data);
    return windows;
}

bool WindowManagerRunning() { return !RootWindows("_NET_SUPPORTING_WM_CHECK").empty(); }

Window XidOf(wxWindow* w) { return GDK_WINDOW_XID(gtk_widget_get_window(w->GetHandle())); }

// The window manager has made the window the active one: the keys typed go to it. (GTK's own
// note of the active window was seen to stay behind openbox's after a click on a modal
// dialog's title bar.)
bool ManagerActive(wxWindow* w) {
    const std::vector<Window> active = RootWindows("_NET_ACTIVE_WINDOW");
    return !active.empty() && active.front() == XidOf(w);
}

// Asks the window manager to make the window active, as a click on its title bar would, and waits
// until it is.
bool GiveKeyboard(wxTopLevelWindow* w) {
    GtkWidget* widget = w->GetHandle();
    gtk_window_present_with_time(GTK_WINDOW(widget), gdk_x11_get_server_time(gtk_widget_get_window(widget)));
    return WaitFor([w] { return ManagerActive(w); }, 10);
}

// `upper` stands above `lower` in the window manager's stacking order.
bool StackedAbove(wxWindow* upper, wxWindow* lower) {
    const std::vector<Window> stack = RootWindows("_NET_CLIENT_LIST_STACKING");  // bottom to top
    long up = -1, low = -1;
    for (size_t i = 0; i < stack.size(); ++i) {
        if (stack[i] == XidOf(upper)) up = static_cast<long>(i);
        if (stack[i] == XidOf(lower)) low = static_cast<long>(i);
    }
    return up >= 0 && low >= 0 && up > low;
}

// The window with the window manager's frame around it, on the screen.
wxRect FrameOnScreen(wxWindow* w) {
    GdkRectangle frame;
    gdk_window_get_frame_extents(gtk_widget_get_window(w->GetHandle()), &frame);
    return wxRect(frame.x, frame.y, frame.width, frame.height);
}

class UnderWindowManager : public FrameSuite {
protected:
    void SetUp() override {
        if (!std::getenv("JEX_TEST_WINDOW_MANAGER")) GTEST_SKIP() << "runs under a window manager only";
        ASSERT_TRUE(WaitFor(WindowManagerRunning, 20)) << "no window manager came up";
    }
};

// Where the window's own area (inside the window manager's frame) is on the screen.
wxRect AreaOnScreen(wxWindow* w) {
    GdkWindow* window = gtk_widget_get_window(w->GetHandle());
    int x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    return wxRect(x, y, gdk_window_get_width(window), gdk_window_get_height(window));
}

// A point of `below`'s own area that `above` leaves uncovered (wxDefaultPosition: none).
wxPoint UncoveredPoint(wxWindow* below, wxWindow* above) {
    const wxRect b = AreaOnScreen(below), a = FrameOnScreen(above);
    for (int y = b.y + 10; y < b.GetBottom(); y += 10)
        for (int x = b.x + 10; x < b.GetRight(); x += 10)
            if (!a.Contains(x, y)) return wxPoint(x, y);
    return wxDefaultPosition;
}

// Alt+Tab, Alt held until Tab is released, with a pause as a hand makes so the window manager
// has taken the press before the release: the switch to the window used last.
void AltTab(wxUIActionSimulator& sim) {
    const auto pause = [] {
        const wxLongLong until = wxGetLocalTimeMillis() + 80;
        while (wxGetLocalTimeMillis() < until) PumpEvents();
    };
    sim.KeyDown(WXK_TAB, wxMOD_ALT);
    pause();
    sim.KeyUp(WXK_TAB, wxMOD_ALT);
    pause();
}

// Alt+Tab until `target` is the active window, at most three times. A window left off the
// window manager's list is never reached, however often it is pressed; a press the busy
// window manager drops is given again.
bool AltTabTo(wxUIActionSimulator& sim, wxWindow* target) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        AltTab(sim);
        if (WaitFor([target] { return ManagerActive(target); }, 5)) return true;
    }
    return false;
}

// The editor over the project dialog running modally: a click on the dialog gives it the keyboard
// yet leaves the editor above it; Alt+Tab goes back and forth between them with the editor still
// above; Edit again brings back the one editor.
TEST_F(UnderWindowManager, TheAlphabetEditorStaysAboveTheProjectDialog) {
    MyFrame* frame = StartedFrame(scratch().file("settings.ini"));
    JexProject* d = NewProjectDialog(frame);
    d->Hide();
    const auto steps = [&] {
        wxUIActionSimulator sim;
        ASSERT_TRUE(GiveKeyboard(d));
        Click(d->editButton);
        AlphabetEditorV* ed = Child<AlphabetEditorV>(d);
        ASSERT_NE(ed, nullptr);
        ASSERT_TRUE(WaitFor([ed] { return ManagerActive(ed); }, 10)) << "the editor did not take the keyboard";
        Settle();
        ASSERT_TRUE(StackedAbove(ed, d));

        // A click on the strip of the dialog the editor leaves in sight.
        const wxPoint strip = UncoveredPoint(d, ed);
        ASSERT_NE(strip, wxDefaultPosition);
        ASSERT_TRUE(MovePointer(sim, strip));
        sim.MouseClick();
        ASSERT_TRUE(WaitFor([d] { return ManagerActive(d); }, 10)) << "the click did not reach the dialog";
        Settle();
        EXPECT_TRUE(WaitFor([&] { return StackedAbove(ed, d); }, 5)) << "the click put the dialog over the editor";

        // Alt+Tab to the editor and back.
        EXPECT_TRUE(AltTabTo(sim, ed)) << "Alt+Tab did not reach the editor";
        EXPECT_TRUE(AltTabTo(sim, d)) << "Alt+Tab did not reach the dialog";
        Settle();
        EXPECT_TRUE(WaitFor([&] { return StackedAbove(ed, d); }, 5)) << "Alt+Tab put the dialog over the editor";

        // Edit again, from the dialog: the same editor comes back.
        ASSERT_TRUE(GiveKeyboard(d));
        d->editButton->SetFocus();
        ASSERT_TRUE(WaitFor([d] { return wxWindow::FindFocus() == d->editButton; }));
        sim.Char(' ');
        EXPECT_TRUE(WaitFor([ed] { return ManagerActive(ed); }, 10));
        Settle();
        int editors = 0;
        for (wxWindow* w : d->GetChildren())
            if (dynamic_cast<AlphabetEditorV*>(w) && !w->IsBeingDeleted()) ++editors;
        EXPECT_EQ(editors, 1);
    };
    d->CallAfter([&] {
        steps();
        if (d->IsModal()) d->EndModal(wxID_CANCEL);
    });
    d->ShowModal();
    d->Destroy();
    PumpEvents();
}

}  // namespace
