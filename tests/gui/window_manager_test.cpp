// What only shows under a window manager, which stacks, places and activates the windows as a
// user's desktop does: the alphabet editor kept above the project dialog whatever is clicked, and
// Alt+Tab between them; the print preview on the screen wherever the main window stands, and the
// focus back where it was when it closes; the pads keeping the keyboard once Alt+Tab and Tab have
// reached them; the windows centred on the screen or on the main window as they open. CTest runs
// this suite on its own under openbox (under_window_manager.sh); without a window manager it is
// skipped.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/generic/prntdlgg.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/modalhook.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include "close_box.h"
#include "fixture_project.h"
#include "gui/alphabet/alphabeteditor.h"
#include "gui/alphabet/alphapanel.h"
#include "gui/alphabet/symbolpad.h"
#include "gui/app/frontpanel.h"
#include "gui/app/ids.h"
#include "gui/app/legals.h"
#include "gui/app/toplevel.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/project/jexproject.h"
#include "gui/project/letterdialog.h"
#include "gui_test_support.h"
#include "print_support.h"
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

// Where the keys typed now would go, for a failure's message: the window the window manager has
// made active, the windows GTK takes for active, and the kind of widget that has the keyboard in
// the first of those.
std::string WhereTheKeyboardIs() {
    const std::vector<Window> active = RootWindows("_NET_ACTIVE_WINDOW");
    std::string manager, gtk;
    for (wxWindow* top : wxTopLevelWindows) {
        if (!top->IsShown() || !top->GetHandle() || !gtk_widget_get_window(top->GetHandle())) continue;
        const std::string title = "\"" + WxToUtf8(top->GetLabel()) + "\"";
        if (!active.empty() && XidOf(top) == active.front()) manager += title;
        if (IsActiveWindow(top)) gtk += (gtk.empty() ? "" : ", ") + title;
    }
    GtkWidget* focus = KeyboardFocus();
    return "active: " + manager + " (for GTK: " + gtk + "), keyboard in: " + (focus ? G_OBJECT_TYPE_NAME(focus) : "nothing");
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

// Edit pressed in the project dialog, given the keyboard first: the editor once the window
// manager has made it active and `ready` holds of it; none when it does not come so.
AlphabetEditorV* EditorFromDialog(JexProject* d, const std::function<bool(AlphabetEditorV*)>& ready) {
    if (!GiveKeyboard(d)) return nullptr;
    Click(d->editButton);
    AlphabetEditorV* ed = Child<AlphabetEditorV>(d);
    if (!ed || !WaitFor([&] { return ManagerActive(ed) && ready(ed); }, 10)) return nullptr;
    Settle();
    return ed;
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
        AlphabetEditorV* ed = EditorFromDialog(d, [](AlphabetEditorV*) { return true; });
        ASSERT_NE(ed, nullptr) << "the editor did not open and take the keyboard";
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
    WhileModal(d, steps);
    d->Destroy();
    PumpEvents();
}

// A project with a concordance on its page, for File > Preview.
MyFrame* FrameWithConcordance() {
    MyFrame* frame = StartedFrame(scratch().file("settings.ini"));
    const std::string jex = WriteFixtureProject(scratch(), "preview.jex", {{"a.txt", "the cat sat\non the mat\n"}});
    EXPECT_TRUE(frame->GetJexFile(Utf8ToWx(jex)));
    frame->ResetResultPages();
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    page->keyEntry->ChangeValue(wxS("cat"));
    Click(page->kwicButton);
    return frame;
}

// The window manager's work area: the screen less its panels.
wxRect WorkArea(wxWindow* w) { return wxDisplay(wxDisplay::GetFromWindow(w)).GetClientArea(); }

// File > Page Setup by the keyboard menu, the orientation chosen and OK pressed.
void PageSetupByKeys(wxUIActionSimulator& sim, MyFrame* frame, bool landscape) {
    DuringNextModal<wxDialog> hook([landscape](wxDialog* d) {
        auto* setup = dynamic_cast<wxGenericPageSetupDialog*>(d);
        if (!setup || !WaitFor([d] { return d->IsShownOnScreen(); })) return d->EndModal(wxID_CANCEL);
        Settle();
        setup->m_orientationRadioBox->SetSelection(landscape ? 1 : 0);
        Click(d->FindWindow(wxID_OK));
    });
    ASSERT_TRUE(KeysTo(sim, frame, MiddleOf(frame)));
    sim.Char('f', wxMOD_ALT);
    Settle();
    sim.Char('u');  // Page_Set&up
    ASSERT_TRUE(WaitFor([&] { return hook.ran; }, 10)) << "Page Setup did not open";
    ASSERT_TRUE(WaitFor([frame] { return ManagerActive(frame); }, 10)) << "Page Setup did not close";
    EXPECT_EQ(frame->printer->GetPrintData()->GetOrientation(), landscape ? wxLANDSCAPE : wxPORTRAIT);
}

bool Gone(wxWindow* window) {
    for (wxWindow* w : wxTopLevelWindows)
        if (w == window && w->IsShown() && !w->IsBeingDeleted()) return false;
    return true;
}

// Page Setup, then File > Preview, with the main window in each corner of the screen, wholly on
// it or reaching past its edges, in both orientations: once placed, each preview lies wholly on
// the screen, title bar included. (The window manager can place a window again after the program
// has, and the toolkit shows the preview small first and grows it.)
TEST_F(UnderWindowManager, ThePreviewAfterPageSetupLiesWhollyOnTheScreenWhereverTheMainWindowStands) {
    MyFrame* frame = FrameWithConcordance();
    const wxRect screen = WorkArea(frame);
    const wxSize size(845, 555);
    wxUIActionSimulator sim;
    for (int opening = 0; opening < 20; ++opening) {
        const bool right = opening % 2, bottom = opening / 2 % 2, landscape = opening / 4 % 2;
        const int past = opening / 8 % 2 ? 200 : 0;  // how far the main window reaches past the edges
        const wxPoint at(right ? screen.GetRight() + 1 - size.x + past : screen.x - past,
                         bottom ? screen.GetBottom() + 1 - size.y + past : screen.y - past);
        SCOPED_TRACE(testing::Message() << "opening " << opening << ", main window at " << at.x << "," << at.y
                                        << (landscape ? ", landscape" : ", portrait"));
        frame->Maximize(false);
        frame->SetSize(wxRect(at, size));
        ASSERT_TRUE(WaitFor([&] { return FrameOnScreen(frame).GetTopLeft() == at; }, 10))
            << "the main window was not moved: " << FrameOnScreen(frame).x << "," << FrameOnScreen(frame).y;
        PageSetupByKeys(sim, frame, landscape);
        wxTopLevelWindow* preview = PreviewByKeys(sim, [](wxTopLevelWindow* w) { return ManagerActive(w); });
        ASSERT_NE(preview, nullptr) << "no preview became active";
        EXPECT_TRUE(WaitFor([preview] { return !BeingPlaced(preview); }, 10));
        const wxRect placed = FrameOnScreen(preview);
        EXPECT_TRUE(screen.Contains(placed)) << placed.width << "x" << placed.height << "+" << placed.x << "+" << placed.y;
        EXPECT_GT(placed.width, size.x / 2);
        PressCloseBox(preview);
        ASSERT_TRUE(WaitFor([preview] { return Gone(preview); }));
    }
}

// A window the window manager moves past the screen's edge after it was seen on the screen, while
// it is still being placed, comes back onto it.
TEST_F(UnderWindowManager, AWindowMovedPastTheEdgeWhileBeingPlacedComesBack) {
    MyFrame* frame = StartedFrame(scratch().file("settings.ini"));
    const wxRect screen = WorkArea(frame);
    auto* window = new wxFrame(frame, wxID_ANY, wxS("Placed"), wxDefaultPosition, wxSize(400, 300));
    CentreOnScreenWhenShown(window);
    window->Show();
    ASSERT_TRUE(WaitFor([&] { return ManagerActive(window) && screen.Contains(FrameOnScreen(window)); }, 10));
    // Each configuration the window is told of, its own area's top left corner kept.
    std::vector<wxPoint> told;
    const auto tell = +[](GtkWidget*, GdkEventConfigure* event, gpointer data) -> gboolean {
        static_cast<std::vector<wxPoint>*>(data)->emplace_back(event->x, event->y);
        return FALSE;
    };
    g_signal_connect(window->GetHandle(), "configure-event", G_CALLBACK(tell), &told);
    // The window manager's own move, as its placing does it: most of the window off the screen.
    const wxPoint off(screen.GetRight() - 50, screen.GetBottom() - 40);
    XEvent move{};
    move.xclient.type = ClientMessage;
    move.xclient.window = XidOf(window);
    move.xclient.message_type = XInternAtom(XDisplay(), "_NET_MOVERESIZE_WINDOW", False);
    move.xclient.format = 32;
    move.xclient.data.l[0] = (1 << 8) | (1 << 9) | (2 << 12);  // x and y given, by the user's tool
    move.xclient.data.l[1] = off.x;  // the frame's corner: the window's own lies right of and below it
    move.xclient.data.l[2] = off.y;
    XSendEvent(XDisplay(), DefaultRootWindow(XDisplay()), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &move);
    XFlush(XDisplay());
    ASSERT_TRUE(WaitFor(
        [&] { return std::any_of(told.begin(), told.end(), [&](wxPoint p) { return p.x > off.x && p.y > off.y; }); }, 5))
        << "the window manager did not move it";
    EXPECT_TRUE(WaitFor([&] { return !BeingPlaced(window) && screen.Contains(FrameOnScreen(window)); }, 10))
        << FrameOnScreen(window).x << "," << FrameOnScreen(window).y;
    g_signal_handlers_disconnect_by_data(window->GetHandle(), &told);
    window->Destroy();
    PumpEvents();
}

// Help > Copyright and Legals, opened by the keyboard menu from the key entry, and the project
// dialog's Reference Letter Definition, opened by Space on its Letter button, with the window
// they are opened from in each corner of the screen (the main window also reaching past its
// edges), twenty openings each: each comes up wholly on the screen with its middle at the screen's;
// Escape, or the close box, closes it alone (the Letter window's close box being its Cancel);
// the keyboard comes back to the control that opened it.
TEST_F(UnderWindowManager, CopyrightAndTheLetterWindowAreCentredOnTheScreenWhereverTheyAreOpenedFrom) {
    MyFrame* frame = FrameWithConcordance();
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    const wxRect screen = WorkArea(frame);
    const wxPoint middle(screen.x + screen.width / 2, screen.y + screen.height / 2);
    wxUIActionSimulator sim;
    // Where the window opened from stands for an opening: a corner, reaching past the edges every
    // other round when it may (the program keeps its dialogs wholly on the screen).
    const auto cornerFor = [&](int opening, wxSize size, bool mayReachPast) {
        const bool right = opening % 2, bottom = opening / 2 % 2;
        const int past = mayReachPast && opening / 4 % 2 ? 150 : 0;
        return wxPoint(right ? screen.GetRight() + 1 - size.x + past : screen.x - past,
                       bottom ? screen.GetBottom() + 1 - size.y + past : screen.y - past);
    };
    // The modal window of type T that `open` brings up, where it stands once placed; closed by
    // Escape or by its close box (`escape`). Returns the empty rectangle when it never came.
    const auto placedOf = [&](auto* shown, bool escape, const std::function<void()>& open,
                              const std::function<void(decltype(shown))>& meanwhile) {
        using Window = std::remove_pointer_t<decltype(shown)>;
        wxRect placed;
        DuringNextModal<Window> hook([&](Window* d) {
            if (!WaitFor([d] { return ManagerActive(d) && !BeingPlaced(d); }, 10)) return d->EndModal(wxID_CANCEL);
            placed = FrameOnScreen(d);
            meanwhile(d);
            if (escape) sim.Char(WXK_ESCAPE);
            else PressCloseBox(d);
            if (!WaitFor([d] { return !d->IsModal(); }, 10)) d->EndModal(wxID_CANCEL);
        });
        open();
        EXPECT_TRUE(WaitFor([&] { return hook.ran; }, 10)) << "the window did not open";
        return placed;
    };
    const auto centred = [&](const wxRect& placed) {
        const wxPoint centre(placed.x + placed.width / 2, placed.y + placed.height / 2);
        return !placed.IsEmpty() && screen.Contains(placed) && std::abs(centre.x - middle.x) <= 3 &&
               std::abs(centre.y - middle.y) <= 3;
    };

    frame->Maximize(false);
    for (int opening = 0; opening < 20; ++opening) {
        const bool escape = opening % 3 != 2;
        const wxPoint at = cornerFor(opening, wxSize(792, 560), true);
        SCOPED_TRACE(testing::Message() << "Copyright, opening " << opening << " from " << at.x << "," << at.y);
        frame->SetSize(wxRect(at, wxSize(792, 560)));
        ASSERT_TRUE(WaitFor([&] { return FrameOnScreen(frame).GetTopLeft() == at; }, 10));
        ASSERT_TRUE(GiveKeyboard(frame));
        page->keyEntry->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return HasFocusWithin(page->keyEntry); }));
        const wxRect placed = placedOf(
            static_cast<Legals*>(nullptr), escape,
            [&] {
                sim.Char('h', wxMOD_ALT);
                Settle();
                sim.Char('l');  // Copyright and &Legals
            },
            [](Legals*) {});
        EXPECT_TRUE(centred(placed)) << placed.x << "," << placed.y << " " << placed.width << "x" << placed.height;
        EXPECT_TRUE(WaitFor([&] { return ManagerActive(frame) && HasFocusWithin(page->keyEntry); }, 10))
            << "the keyboard is not back in the key entry; " << WhereTheKeyboardIs();
    }

    JexProject* project = NewProjectDialog(frame);
    Choose(project->refType1Radio);
    // Placed first by the program (centred on the main window), then moved about.
    ASSERT_TRUE(WaitFor([project] { return ManagerActive(project) && !BeingPlaced(project); }, 10));
    for (int opening = 0; opening < 20; ++opening) {
        const bool escape = opening % 3 != 2;
        const wxPoint at = cornerFor(opening, FrameOnScreen(project).GetSize(), false);
        SCOPED_TRACE(testing::Message() << "Letter window, opening " << opening << " from " << at.x << "," << at.y);
        project->Move(at);
        // Where it lands: at the corner, give or take the window manager's frame.
        ASSERT_TRUE(WaitFor([&] {
            const wxRect stands = FrameOnScreen(project);
            return std::abs(stands.x - at.x) <= 30 && std::abs(stands.y - at.y) <= 30;
        }, 10)) << FrameOnScreen(project).x << "," << FrameOnScreen(project).y;
        ASSERT_TRUE(GiveKeyboard(project));
        ASSERT_TRUE(FocusOn(sim, project->letterButton));
        const wxRect placed = placedOf(
            static_cast<LetterDialog*>(nullptr), escape, [&] { sim.Char(' '); },
            // A value typed in and then dropped with the window.
            [](LetterDialog* l) { l->referenceGrid->SetCellValue(0, 0, wxS("dropped")); });
        EXPECT_TRUE(centred(placed)) << placed.x << "," << placed.y << " " << placed.width << "x" << placed.height;
        EXPECT_TRUE(WaitFor([&] { return ManagerActive(project) && HasFocusWithin(project->letterButton); }, 10))
            << "the keyboard is not back on Letter; " << WhereTheKeyboardIs();
        EXPECT_TRUE(project->IsShown());
        EXPECT_TRUE(project->letters.value[0].empty());
    }
    project->Destroy();
    PumpEvents();
}

// Help > Contents, by the keyboard menu from the key entry, with the main window maximised, at the
// screen's bottom right corner and at its top left corner: the help window comes up centred on the
// main window as far as the screen allows, wholly on it, its text pane large enough to read a topic
// in, its contents opened out with every title in sight and the keyboard on them. Escape, or the
// close box, closes it alone and gives the keyboard back to the key entry.
TEST_F(UnderWindowManager, HelpOpensCentredOnTheMainWindowWithItsContentsOpen) {
    MyFrame* frame = FrameWithConcordance();
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    const wxRect screen = WorkArea(frame);
    wxUIActionSimulator sim;
    const wxRect mainPlaces[] = {screen, wxRect(screen.GetRight() + 1 - 1000, screen.GetBottom() + 1 - 800, 1000, 800),
                                 wxRect(screen.GetTopLeft(), wxSize(792, 560))};
    for (int opening = 0; opening < 6; ++opening) {
        const wxRect& main = mainPlaces[opening / 2];
        const bool escape = opening % 2 == 0;
        SCOPED_TRACE(testing::Message() << "opening " << opening << ", the main window at " << main.x << "," << main.y
                                        << " " << main.width << "x" << main.height << (escape ? ", Escape" : ", close box"));
        if (main == screen) {
            frame->Maximize(true);
        } else {
            frame->Maximize(false);
            frame->SetSize(main);
        }
        // Where it lands: there, give or take the window manager's frame.
        ASSERT_TRUE(WaitFor([&] {
            const wxRect stands = FrameOnScreen(frame);
            return std::abs(stands.x - main.x) <= 30 && std::abs(stands.y - main.y) <= 30 && !BeingPlaced(frame);
        }, 10)) << FrameOnScreen(frame).x << "," << FrameOnScreen(frame).y;
        ASSERT_TRUE(GiveKeyboard(frame));
        page->keyEntry->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return HasFocusWithin(page->keyEntry); }));
        sim.Char('h', wxMOD_ALT);
        Settle();
        sim.Char('c');  // &Contents
        wxHtmlHelpFrame* help = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (help = frame->help.GetFrame()) && ManagerActive(help) && !BeingPlaced(help); }, 10))
            << "the help window did not open";

        // Centred on the main window, and moved onto the screen where that reaches past its edge.
        const wxRect placed = FrameOnScreen(help);
        wxRect centred = wxRect(placed.GetSize()).CentreIn(FrameOnScreen(frame));
        centred.x = std::max(screen.x, std::min(centred.x, screen.GetRight() + 1 - placed.width));
        centred.y = std::max(screen.y, std::min(centred.y, screen.GetBottom() + 1 - placed.height));
        EXPECT_TRUE(screen.Contains(placed) && std::abs(placed.x - centred.x) <= 3 && std::abs(placed.y - centred.y) <= 3)
            << placed.x << "," << placed.y << " " << placed.width << "x" << placed.height << ", centred "
            << centred.x << "," << centred.y;
        // A topic's text in lines of 70 characters, 30 lines of it.
        wxHtmlWindow* text = frame->help.GetHelpWindow()->GetHtmlWindow();
        EXPECT_GE(text->GetClientSize().x, 70 * text->GetCharWidth());
        EXPECT_GE(text->GetClientSize().y, 30 * text->GetCharHeight());
        // The contents opened out, no title cut off by the text pane, and the keyboard on them.
        wxTreeCtrl* contents = frame->help.GetHelpWindow()->GetTreeCtrl();
        std::vector<std::string> closed, cut;
        std::vector<wxTreeItemId> items{contents->GetRootItem()};
        while (!items.empty()) {
            const wxTreeItemId item = items.back();
            items.pop_back();
            wxTreeItemIdValue cookie;
            for (wxTreeItemId child = contents->GetFirstChild(item, cookie); child.IsOk();
                 child = contents->GetNextChild(item, cookie))
                items.push_back(child);
            if (item == contents->GetRootItem()) continue;
            const std::string title = WxToUtf8(contents->GetItemText(item));
            if (contents->ItemHasChildren(item) && !contents->IsExpanded(item)) closed.push_back(title);
            wxRect at;
            if (!contents->GetBoundingRect(item, at, true) || at.GetRight() >= contents->GetClientSize().x)
                cut.push_back(title);
        }
        EXPECT_EQ(closed, std::vector<std::string>{}) << "closed in the contents";
        EXPECT_EQ(cut, std::vector<std::string>{}) << "cut off in the contents";
        EXPECT_TRUE(HasFocusWithin(contents)) << WhereTheKeyboardIs();

        if (escape) sim.Char(WXK_ESCAPE);
        else PressCloseBox(help);
        EXPECT_TRUE(WaitFor([&] { return !frame->help.GetFrame(); }, 10)) << "the help window stayed open";
        EXPECT_TRUE(WaitFor([&] { return ManagerActive(frame) && HasFocusWithin(page->keyEntry); }, 10))
            << "the keyboard is not back in the key entry; " << WhereTheKeyboardIs();
        EXPECT_TRUE(frame->IsShown());
    }
}

// Closing the preview gives the focus back to the control that had it when File > Preview was
// chosen, by the keyboard menu, as every other window does; an entry keeps its caret and
// selection.
TEST_F(UnderWindowManager, ClosingThePreviewGivesTheFocusBackToTheControlThatOpenedIt) {
    MyFrame* frame = FrameWithConcordance();
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    wxUIActionSimulator sim;
    for (wxWindow* control : std::initializer_list<wxWindow*>{page->keyEntry, page->kwicButton}) {
        SCOPED_TRACE(control == page->keyEntry ? "key entry" : "Kwic");
        ASSERT_TRUE(GiveKeyboard(frame));
        control->SetFocus();
        ASSERT_TRUE(WaitFor([control] { return HasFocusWithin(control); }));
        // The caret at the end of the key, nothing selected.
        page->keyEntry->SetInsertionPointEnd();
        wxTopLevelWindow* preview = PreviewByKeys(sim, [](wxTopLevelWindow* w) { return ManagerActive(w); });
        ASSERT_NE(preview, nullptr) << "no preview became active";
        sim.Char(WXK_ESCAPE);
        ASSERT_TRUE(WaitFor([preview] { return Gone(preview); })) << "Escape left the preview open";
        EXPECT_TRUE(WaitFor([&] { return IsActiveWindow(frame) && HasFocusWithin(control); }, 10))
            << "the focus is not back where it was";
        long from = 0, to = 0;
        page->keyEntry->GetSelection(&from, &to);
        EXPECT_EQ(from, to) << "the key is selected, for the next key typed to replace";
        EXPECT_EQ(to, page->keyEntry->GetLastPosition());
    }
}

// Presses Tab (Shift+Tab when `backward`) until the keyboard is in `target`, at most `limit` times.
bool TabInto(wxUIActionSimulator& sim, wxWindow* target, bool backward = false, int limit = 30) {
    for (int i = 0; i < limit && !HasFocusWithin(target); ++i) {
        const GtkWidget* before = KeyboardFocus();
        sim.Char(WXK_TAB, backward ? wxMOD_SHIFT : wxMOD_NONE);
        WaitFor([before] { return KeyboardFocus() != before; }, 3);
    }
    return HasFocusWithin(target);
}

// Presses a key and waits until `done` holds.
bool Press(wxUIActionSimulator& sim, int key, const std::function<bool()>& done) {
    sim.Char(key);
    return WaitFor(done, 5);
}

// The KeyPad reached with Alt+Tab keeps the keyboard while its keys are pressed: one key after
// another goes into the key entry, no Alt+Tab between them.
TEST_F(UnderWindowManager, TheKeyPadKeepsTheKeyboardForKeyAfterKey) {
    MyFrame* frame = StartedFrame(scratch().file("settings.ini"));
    ASSERT_TRUE(frame->GetJexFile(Utf8ToWx(WriteFixtureProject(scratch(), "pad.jex", {{"a.txt", "the cat\n"}}))));
    frame->ResetResultPages();
    wxTextCtrl* entry = frame->frontPanel->concordancePanel->keyEntry;
    entry->ChangeValue(wxEmptyString);
    wxUIActionSimulator sim;
    ASSERT_TRUE(GiveKeyboard(frame));
    entry->SetFocus();
    ASSERT_TRUE(WaitFor([entry] { return HasFocusWithin(entry); }, 5));
    ASSERT_TRUE(Press(sim, 'k', [entry] { return entry->GetValue() == wxS("k"); }));
    sim.Char('y', wxMOD_CONTROL);
    KeyPadView1* pad = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (pad = Child<KeyPadView1>(frame)) && pad->IsShownOnScreen(); }, 10));
    Settle();
    ASSERT_TRUE(AltTabTo(sim, pad)) << "Alt+Tab did not reach the KeyPad";
    wxWindow* keys = pad->padNotebook->GetCurrentPage();  // bytes 128 to 255
    ASSERT_TRUE(TabInto(sim, keys)) << "Tab did not reach the keys";

    const wxString euro = wxString::FromUTF8("\xE2\x82\xAC"), quote = wxString::FromUTF8("\xE2\x80\x9A");
    ASSERT_TRUE(Press(sim, ' ', [&] { return entry->GetValue() == wxS("k") + euro; })) << entry->GetValue().utf8_string();
    // Two keys on, byte 130, and Space again.
    sim.Char(WXK_RIGHT);
    sim.Char(WXK_RIGHT);
    EXPECT_TRUE(Press(sim, ' ', [&] { return entry->GetValue() == wxS("k") + euro + quote; }))
        << "the second key did not reach the key entry: " << entry->GetValue().utf8_string();
    Settle();
    EXPECT_TRUE(ManagerActive(pad)) << "the pad lost the keyboard";
    EXPECT_TRUE(HasFocusWithin(keys));

    // A click on a key (byte 131) gives the keyboard back to the key entry, to type on there.
    const wxString typed = entry->GetValue() + wxString::FromUTF8("\xC6\x92");
    ASSERT_TRUE(PointAtWindow(sim, static_cast<SymbolView1*>(keys->GetChildren()[3])->keyButton));
    sim.MouseClick();
    EXPECT_TRUE(WaitFor([&] { return entry->GetValue() == typed; }, 5)) << entry->GetValue().utf8_string();
    EXPECT_TRUE(WaitFor([&] { return ManagerActive(frame) && HasFocusWithin(entry); }, 5));
    EXPECT_TRUE(Press(sim, 'z', [&] { return entry->GetValue() == typed + wxS("z"); })) << entry->GetValue().utf8_string();
    pad->Destroy();
    PumpEvents();
}

// Runs `steps` in the editor opened by Edit from a new project's dialog on the alphabet AB, ab,
// 11, once it has the keyboard in its capital box.
void InEditorOnAB(const std::function<void(wxUIActionSimulator&, AlphabetEditorV*)>& steps) {
    MyFrame* frame = StartedFrame(scratch().file("settings.ini"));
    JexProject* d = NewProjectDialog(frame);
    d->Hide();
    d->alphaPanel->SetValues("AB", "ab", "11");
    WhileModal(d, [&] {
        wxUIActionSimulator sim;
        AlphabetEditorV* ed = EditorFromDialog(d, [](AlphabetEditorV* e) { return HasFocusWithin(e->capitalText); });
        ASSERT_NE(ed, nullptr) << "the editor did not open with the keyboard in its capital box";
        steps(sim, ed);
    });
    d->Destroy();
    PumpEvents();
}

// A keyboard user types a pad character into the small box: from the small box Tab (or
// Shift+Tab) passes the codes (or capital) box on the way to the pad, which writes on into the
// small box and keeps the keyboard for the next key.
TEST_F(UnderWindowManager, ThePadTypesIntoTheBoxChosenBeforeTabReachedIt) {
    InEditorOnAB([](wxUIActionSimulator& sim, AlphabetEditorV* ed) {
        wxWindow* keys = ed->padNotebook->GetCurrentPage();  // bytes 128 to 255, 16 to a row
        const auto smallIs = [ed](const char* utf8) { return [ed, utf8] { return ed->smallText->GetValue() == wxString::FromUTF8(utf8); }; };

        // Into the small box, the caret to its end; Tab on round to the pad past the codes box.
        sim.Char(WXK_TAB);
        ASSERT_TRUE(WaitFor([ed] { return HasFocusWithin(ed->smallText); }, 5));
        sim.Char(WXK_END);
        EXPECT_TRUE(WaitFor([ed] { return ed->padTargetText->GetLabel() == wxS("Small"); }, 5));
        ASSERT_TRUE(TabInto(sim, keys)) << "Tab did not reach the pad";
        for (int i = 0; i < 6; ++i) sim.Char(WXK_DOWN);  // byte 224, a grave
        EXPECT_TRUE(Press(sim, ' ', smallIs("ab\xC3\xA0"))) << ed->smallText->GetValue().utf8_string();
        Settle();
        EXPECT_TRUE(ManagerActive(ed) && HasFocusWithin(keys)) << "the pad lost the keyboard";
        EXPECT_TRUE(Press(sim, ' ', smallIs("ab\xC3\xA0\xC3\xA0"))) << ed->smallText->GetValue().utf8_string();

        // Round to the small box again (past the capital box), then Shift+Tab back to the pad.
        ASSERT_TRUE(TabInto(sim, ed->smallText));
        sim.Char(WXK_END);
        ASSERT_TRUE(TabInto(sim, keys, true)) << "Shift+Tab did not reach the pad";
        sim.Char(WXK_RIGHT);  // byte 225, a acute
        EXPECT_TRUE(Press(sim, ' ', smallIs("ab\xC3\xA0\xC3\xA0\xC3\xA1"))) << ed->smallText->GetValue().utf8_string();
        EXPECT_EQ(ed->capitalText->GetValue(), wxS("AB"));
        Settle();
        EXPECT_TRUE(ManagerActive(ed) && HasFocusWithin(keys)) << "the pad lost the keyboard";

        // A click on a key (byte 226) writes there too and hands the keyboard to the small box.
        ASSERT_TRUE(PointAtWindow(sim, ed->padKeys[0xE2]->keyButton));
        sim.MouseClick();
        EXPECT_TRUE(WaitFor(smallIs("ab\xC3\xA0\xC3\xA0\xC3\xA1\xC3\xA2"), 5)) << ed->smallText->GetValue().utf8_string();
        EXPECT_TRUE(WaitFor([ed] { return HasFocusWithin(ed->smallText); }, 5));
        EXPECT_TRUE(Press(sim, 'x', smallIs("ab\xC3\xA0\xC3\xA0\xC3\xA1\xC3\xA2x"))) << ed->smallText->GetValue().utf8_string();
    });
}

// The pad says which box it writes into. A box Tab passes is no choice; Enter in the box Tab
// reached chooses it and takes the keyboard to the pad, whose keys then write into that box.
TEST_F(UnderWindowManager, EnterInABoxMakesItThePadsTargetAndGoesToThePad) {
    InEditorOnAB([](wxUIActionSimulator& sim, AlphabetEditorV* ed) {
        wxWindow* keys = ed->padNotebook->GetCurrentPage();  // bytes 128 to 255, 16 to a row
        const auto target = [ed] { return ed->padTargetText->GetLabel().utf8_string(); };
        EXPECT_EQ(target(), "Capital");

        sim.Char(WXK_TAB);
        ASSERT_TRUE(WaitFor([ed] { return HasFocusWithin(ed->smallText); }, 5));
        Settle();
        EXPECT_EQ(target(), "Capital") << "Tab alone chose the box";
        sim.Char(WXK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return HasFocusWithin(keys); }, 5)) << "Enter did not take the keyboard to the pad";
        EXPECT_EQ(target(), "Small");
        for (int i = 0; i < 6; ++i) sim.Char(WXK_DOWN);  // byte 224, a grave
        EXPECT_TRUE(Press(sim, ' ', [ed] { return ed->smallText->GetValue() == wxString::FromUTF8("ab\xC3\xA0"); }))
            << ed->smallText->GetValue().utf8_string();
        EXPECT_EQ(ed->capitalText->GetValue(), wxS("AB"));

        // The codes box, chosen the same way, is named with what it takes; the pad comes back on
        // the key it was left on, which the codes box does not take.
        ASSERT_TRUE(TabInto(sim, ed->codesText));
        const wxString codes = ed->codesText->GetValue();
        sim.Char(WXK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return HasFocusWithin(ed->padKeys[0xE0]->keyButton); }, 5))
            << "the pad did not take the keyboard back on its last key";
        EXPECT_EQ(target(), "Codes (digits 0 to 6)");
        sim.Char(' ');
        Settle();
        EXPECT_EQ(ed->codesText->GetValue(), codes);
        EXPECT_EQ(ed->smallText->GetValue(), wxString::FromUTF8("ab\xC3\xA0"));
    });
}

// A window `w` holds of type T for which `match` holds (null: none).
template <class T>
T* Inside(wxWindow* w, const std::function<bool(T*)>& match) {
    for (wxWindow* child : w->GetChildren()) {
        if (auto* found = dynamic_cast<T*>(child); found && match(found)) return found;
        if (T* deeper = Inside<T>(child, match)) return deeper;
    }
    return nullptr;
}

// A print from the preview's Print button, as a user prints: the print dialog's Print pressed with
// the pointer, into a PDF file. The preview shows the sheets as they print in a line of its own,
// beside a gauge and a Stop button, and it is the active window: Stop pressed with the pointer,
// or Escape, ends the print there (no file is left), the preview's close box does nothing
// meanwhile, and the preview stays open and active with the keyboard where it was; its line and
// the page's counts say where the print stopped. A print that runs to its end leaves the file and
// no line.
TEST_F(UnderWindowManager, APrintFromThePreviewIsStoppedByStopAndByEscape) {
    MyFrame* frame = StartedFrame(scratch().file("settings.ini"));
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "the cat sat " + std::to_string(i) + "\n";
    ASSERT_TRUE(frame->GetJexFile(Utf8ToWx(WriteFixtureProject(scratch(), "long.jex", {{"long.txt", text}}))));
    frame->ResetResultPages();
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    page->keyEntry->ChangeValue(wxS("cat"));
    Click(page->kwicButton);
    PumpEvents();
    const wxString counts = page->statusLabel->GetLabel();
    wxUIActionSimulator sim;
    for (const char* how : {"Stop", "Escape", "to the end"}) {
        SCOPED_TRACE(how);
        const bool toTheEnd = std::string(how) == "to the end";
        const std::string pdf = scratch().file("preview.pdf");
        PrintIntoFile(frame, pdf);  // the preview prints with the settings it opens with
        ASSERT_TRUE(GiveKeyboard(frame));
        wxTopLevelWindow* preview = PreviewByKeys(sim, [](wxTopLevelWindow* w) { return ManagerActive(w); });
        ASSERT_NE(preview, nullptr) << "no preview became active";
        wxWindow* print = preview->FindWindow(wxID_PREVIEW_PRINT);
        auto* stop = Inside<wxButton>(preview, [](wxButton* b) { return b->GetLabel() == wxS("Stop"); });
        ASSERT_TRUE(print && stop);
        auto* line = Inside<wxStaticText>(stop->GetParent(), [](wxStaticText*) { return true; });
        auto* gauge = Inside<wxGauge>(stop->GetParent(), [](wxGauge*) { return true; });
        ASSERT_TRUE(line && gauge);
        EXPECT_FALSE(stop->IsShownOnScreen()) << "the progress line shows before a print";
        ASSERT_TRUE(WaitFor([print] { return print->IsShownOnScreen(); }));
        Settle();

        std::vector<int> seen;  // the sheet numbers the line showed, the gauge with them
        int pressedAt = 0, sheets = 0;
        bool activeWhilePrinting = false, stayedOpen = false;
        {
            PrintDialogAnswer answer(nullptr, [&] {
                int n = 0, m = 0;
                if (std::sscanf(WxToUtf8(line->GetLabel()).c_str(), "Printing page %d of %d", &n, &m) != 2) return;
                sheets = m;
                EXPECT_TRUE(gauge->IsShownOnScreen() && stop->IsShownOnScreen());
                EXPECT_EQ(n, gauge->GetValue());
                EXPECT_EQ(m, gauge->GetRange());
                if (seen.empty() || seen.back() != n) seen.push_back(n);
                if (toTheEnd || pressedAt || n < 30 || !stop->IsEnabled()) return;
                pressedAt = n;
                activeWhilePrinting = ManagerActive(preview);
                // The close box is refused while the print runs.
                preview->Close();
                stayedOpen = !Gone(preview);
                if (std::string(how) == "Escape") PressKeyNow(XK_Escape);
                else ClickNow(MiddleOf(stop));
            });
            ClickNow(MiddleOf(print));
            ASSERT_TRUE(WaitFor([&] { return answer.pressed && !seen.empty() && !stop->IsEnabled(); }))
                << "the print did not begin or end";
        }
        ASSERT_GE(seen.size(), 2u) << "the gauge did not move";
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_FALSE(Gone(preview)) << "the preview closed under the print";
        // The preview is the active window again, with the keyboard on its Print button.
        EXPECT_TRUE(WaitFor([&] { return ManagerActive(preview) && HasFocusWithin(print); }, 10));
        if (toTheEnd) {
            EXPECT_TRUE(wxFileExists(Utf8ToWx(pdf)));
            EXPECT_FALSE(line->IsShownOnScreen()) << WxToUtf8(line->GetLabel());
            EXPECT_EQ(counts, page->statusLabel->GetLabel());
        } else {
            ASSERT_GT(pressedAt, 0);
            EXPECT_TRUE(activeWhilePrinting) << "the preview did not have the keys while it printed";
            EXPECT_TRUE(stayedOpen) << "the close box closed the preview under the print";
            const std::string said = WxToUtf8(line->GetLabel());
            int stoppedAt = 0, of = 0;
            ASSERT_EQ(2, std::sscanf(said.c_str(), " Print stopped at page %d of %d", &stoppedAt, &of)) << said;
            EXPECT_EQ(sheets, of);
            EXPECT_GE(stoppedAt, pressedAt);
            EXPECT_LE(stoppedAt, pressedAt + 30);
            EXPECT_TRUE(line->IsShownOnScreen() && !gauge->IsShown());
            EXPECT_EQ(WxToUtf8(counts) + "; print stopped at page " + std::to_string(stoppedAt) + " of " +
                          std::to_string(of),
                      WxToUtf8(page->statusLabel->GetLabel()));
            EXPECT_FALSE(wxFileExists(Utf8ToWx(pdf)));
        }
        // Escape closes the preview again, once the print is over.
        sim.Char(WXK_ESCAPE);
        EXPECT_TRUE(WaitFor([preview] { return Gone(preview); })) << "Escape left the preview open";
        EXPECT_TRUE(WaitFor([frame] { return ManagerActive(frame); }, 10));
        Settle();
    }
}

// The key entry keeps the caret and the selection the user left in it when the keyboard comes
// back from a window: the preview closed with Escape, the print dialog of File > Print and the
// Page Setup dialog cancelled with Escape. The next key typed goes where the caret was, or
// replaces only the selection.
TEST_F(UnderWindowManager, TheKeyEntryKeepsItsCaretAndSelectionAfterEveryWindow) {
    MyFrame* frame = FrameWithConcordance();
    wxTextCtrl* entry = frame->frontPanel->concordancePanel->keyEntry;
    wxUIActionSimulator sim;
    struct Place {
        long from, to;
        const char* typed;  // "love" with 'z' typed
    };
    const Place places[] = {{2, 2, "lozve"}, {1, 3, "lze"}};
    const std::map<std::string, std::function<void()>> windows = {
        {"the preview",
         [&] {
             wxTopLevelWindow* preview = PreviewByKeys(sim, [](wxTopLevelWindow* w) { return ManagerActive(w); });
             ASSERT_NE(preview, nullptr) << "no preview became active";
             sim.Char(WXK_ESCAPE);
             ASSERT_TRUE(WaitFor([preview] { return Gone(preview); })) << "Escape left the preview open";
         }},
        {"the print dialog",
         [&] {
             PrintIntoFile(frame, scratch().file("never.pdf"));
             // The dialog runs its own loop inside the command: a timer presses its Escape.
             struct CancelByKey : wxTimer {
                 bool pressed = false;
                 void Notify() override {
                     if (!pressed && ReadyPrintDialog()) {
                         PressKeyNow(XK_Escape);
                         pressed = true;
                     }
                 }
             } cancel;
             cancel.Start(5);
             sim.Char('p', wxMOD_CONTROL);
             ASSERT_TRUE(WaitFor([&] { return cancel.pressed && !ReadyPrintDialog(); })) << "no print dialog";
             EXPECT_FALSE(wxFileExists(Utf8ToWx(scratch().file("never.pdf"))));
         }},
        {"Page Setup",
         [&] {
             DuringNextModal<wxDialog> hook([&](wxDialog* d) {
                 if (WaitFor([d] { return d->IsShownOnScreen(); }) && WaitFor([d] { return ManagerActive(d); }, 10))
                     sim.Char(WXK_ESCAPE);
                 else
                     d->EndModal(wxID_CANCEL);
             });
             sim.Char('f', wxMOD_ALT);
             Settle();
             sim.Char('u');  // Page_Set&up
             ASSERT_TRUE(WaitFor([&] { return hook.exited; }, 10)) << "Page Setup did not open and close";
         }},
    };
    for (const auto& [name, window] : windows) {
        for (const Place& place : places) {
            SCOPED_TRACE(name + ", " + std::to_string(place.from) + " to " + std::to_string(place.to));
            entry->ChangeValue(wxS("love"));
            ASSERT_TRUE(GiveKeyboard(frame));
            entry->SetFocus();
            ASSERT_TRUE(WaitFor([entry] { return HasFocusWithin(entry); }));
            entry->SetSelection(place.from, place.to);
            window();
            if (HasFatalFailure()) return;
            ASSERT_TRUE(WaitFor([&] { return IsActiveWindow(frame) && HasFocusWithin(entry); }, 10))
                << "the keyboard is not back in the key entry; " << WhereTheKeyboardIs();
            Settle();
            long from = -1, to = -1;
            entry->GetSelection(&from, &to);
            EXPECT_EQ(place.from, from);
            EXPECT_EQ(place.to, to);
            sim.Char('z');
            EXPECT_TRUE(WaitFor([&] { return entry->GetValue() != wxS("love"); }, 5));
            EXPECT_EQ(place.typed, WxToUtf8(entry->GetValue()));
        }
    }
}

}  // namespace
