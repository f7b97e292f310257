// Helpers for tests that drive windows with the real pointer and keyboard (the toolkit's input
// simulator, through the X server and GTK as a user's input goes). Nothing waits a fixed time:
// each step waits, within a generous bound, for what it must bring about. The tests run without
// a window manager: a window takes the keys once GTK has made it the active one.
#pragma once

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/grid.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

// Lets the toolkit work until `done` holds, for at most `seconds`; says whether it holds.
inline bool WaitFor(const std::function<bool()>& done, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
    return true;
}

// Lets the toolkit finish what it has queued (layout, the window manager's replies): runs the
// events until a round passes with nothing left to do, a few times over.
inline void Settle() {
    for (int quiet = 0, round = 0; quiet < 5 && round < 500; ++round) {
        const bool busy = wxTheApp->Pending() || wxTheApp->HasPendingEvents();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        quiet = busy ? 0 : quiet + 1;
        wxMilliSleep(2);
    }
}

// The middle of a window on the screen.
inline wxPoint MiddleOf(wxWindow* w) {
    const wxRect r = w->GetScreenRect();
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
}

// Puts the pointer on `at` and waits until the server has it there.
inline testing::AssertionResult MovePointer(wxUIActionSimulator& sim, const wxPoint& at) {
    sim.MouseMove(at);
    if (!WaitFor([&] { return wxGetMousePosition() == at; }))
        return testing::AssertionFailure() << "the pointer did not reach " << at.x << "," << at.y;
    return testing::AssertionSuccess();
}

// Puts the pointer on the middle of a window once it is on the screen.
inline testing::AssertionResult PointAtWindow(wxUIActionSimulator& sim, wxWindow* w) {
    if (!WaitFor([w] { return w->IsShownOnScreen() && w->GetScreenRect().GetWidth() > 0; }))
        return testing::AssertionFailure() << "the window is not on screen";
    return MovePointer(sim, MiddleOf(w));
}

// True when GTK has made the window holding `w` the active one: it has the keyboard.
inline bool IsActiveWindow(wxWindow* w) {
    wxWindow* top = w ? wxGetTopLevelParent(w) : nullptr;
    return top && top->GetHandle() && GTK_IS_WINDOW(top->GetHandle()) &&
           gtk_window_is_active(GTK_WINDOW(top->GetHandle()));
}

// The GTK widget with the keyboard focus in the active window (null: none). Parts of composite
// controls (the button of a combo box) hold it without a window of the toolkit of their own.
inline GtkWidget* KeyboardFocus() {
    for (wxWindow* top : wxTopLevelWindows)
        if (top->IsShown() && IsActiveWindow(top)) return gtk_window_get_focus(GTK_WINDOW(top->GetHandle()));
    return nullptr;
}

// `w` or a part of it has the keyboard focus.
inline bool HasFocusWithin(wxWindow* w) {
    GtkWidget* focus = KeyboardFocus();
    GtkWidget* handle = w ? w->GetHandle() : nullptr;
    return focus && handle && (focus == handle || gtk_widget_is_ancestor(focus, handle));
}

// Makes the window's top-level window the active one, as a click on its title bar would, with
// the pointer resting on it (a few pixels inside its top-left corner, or at `at`), and waits
// until it takes the keys.
inline bool KeysTo(wxUIActionSimulator& sim, wxWindow* w, wxPoint at = wxDefaultPosition) {
    wxWindow* top = wxGetTopLevelParent(w);
    if (!top || !WaitFor([top] { return top->IsShownOnScreen() && top->GetScreenRect().GetWidth() > 0; }))
        return false;
    if (at == wxDefaultPosition) at = top->GetScreenRect().GetTopLeft() + wxPoint(3, 3);
    if (!MovePointer(sim, at)) return false;
    // With the server's time of now: the X server refuses a focus change older than its last
    // one, and GTK would date the request by the last key or click, which a window given the
    // keyboard since (see ShowActivated) has overtaken.
    if (!IsActiveWindow(top)) {
        GtkWidget* widget = top->GetHandle();
        gtk_window_present_with_time(GTK_WINDOW(widget), gdk_x11_get_server_time(gtk_widget_get_window(widget)));
    }
    return WaitFor([top] { return IsActiveWindow(top); });
}

// Gives `w` the focus as a click would and waits until it has it.
inline bool FocusOn(wxUIActionSimulator& sim, wxWindow* w) {
    if (!KeysTo(sim, w)) return false;
    w->SetFocus();
    return WaitFor([w] { return HasFocusWithin(w); });
}

// A control a Tab walk may land on, with the name the walk reports it by.
struct TabStop {
    wxWindow* window;
    std::string name;
};

// The name of the listed control that holds the keyboard focus (the focused widget is the
// control's or inside it), "(class)" for one not listed, "(nothing)" when no widget has it.
inline std::string FocusedStop(const std::vector<TabStop>& stops) {
    GtkWidget* focus = KeyboardFocus();
    if (!focus) return "(nothing)";
    for (GtkWidget* g = focus; g; g = gtk_widget_get_parent(g))
        for (const TabStop& s : stops)
            if (s.window->GetHandle() == g) return s.name;
    return std::string("(") + G_OBJECT_TYPE_NAME(focus) + ")";
}

// Where the keyboard is: the focused widget and, in a grid, the cursor's cell.
struct KeyboardPlace {
    GtkWidget* focus = nullptr;
    int row = -1;
    int col = -1;
    bool operator==(const KeyboardPlace& o) const { return focus == o.focus && row == o.row && col == o.col; }
};

inline KeyboardPlace KeyboardPlaceNow() {
    KeyboardPlace place;
    place.focus = KeyboardFocus();
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (auto* grid = wxDynamicCast(w, wxGrid)) {
            place.row = grid->GetGridCursorRow();
            place.col = grid->GetGridCursorCol();
            break;
        }
    return place;
}

// Presses Tab (Shift+Tab when `backward`) from the first stop, with the real keyboard, until the
// focus comes back to it, stays where it is (a trap) or has made `limit` moves. Returns the
// names of the stops visited in order, the start again last when the walk came round, or
// "stuck at NAME" where the focus would not move on. Tab moving from cell to cell in a grid is
// no new stop.
inline std::vector<std::string> TabWalk(wxUIActionSimulator& sim, const std::vector<TabStop>& stops, bool backward,
                                        size_t limit = 60) {
    if (stops.empty() || !FocusOn(sim, stops.front().window)) return {"(the first stop takes no focus)"};
    std::vector<std::string> walk;
    const std::string start = FocusedStop(stops);
    for (size_t i = 0; i < limit; ++i) {
        const KeyboardPlace before = KeyboardPlaceNow();
        const std::string from = FocusedStop(stops);
        sim.Char(WXK_TAB, backward ? wxMOD_SHIFT : wxMOD_NONE);
        if (!WaitFor([&before] { return !(KeyboardPlaceNow() == before); }, 3)) {
            walk.push_back("stuck at " + from);
            return walk;
        }
        // Moves from cell to cell of a grid are no step (Tab leaves the grid from its edge).
        if (KeyboardFocus() == before.focus) continue;
        walk.push_back(FocusedStop(stops));
        if (walk.back() == start) return walk;
    }
    walk.push_back("(no way back to the start)");
    return walk;
}

// The names of the stops after the first, in order (reversed when `backward`), then the first
// again: the walk that visits each once and comes round.
inline std::vector<std::string> Round(const std::vector<TabStop>& stops, bool backward) {
    std::vector<std::string> names;
    if (stops.empty()) return names;
    if (backward) {
        for (size_t i = stops.size() - 1; i > 0; --i) names.push_back(stops[i].name);
    } else {
        for (size_t i = 1; i < stops.size(); ++i) names.push_back(stops[i].name);
    }
    names.push_back(stops.front().name);
    return names;
}

// Both walks of a window: forward from the first stop, then backward, each round once.
inline void ExpectRoundsBothWays(const std::vector<TabStop>& stops, size_t limit = 60) {
    wxUIActionSimulator sim;
    EXPECT_EQ(TabWalk(sim, stops, false, limit), Round(stops, false));
    EXPECT_EQ(TabWalk(sim, stops, true, limit), Round(stops, true));
}

// What a message box shows: its title and its text.
struct MessageBoxShown {
    std::string title, text;
};

// Answers a message box shown now with OK; false when none is shown. `seen` gets what it said.
inline bool AnswerMessageBox(MessageBoxShown* seen = nullptr) {
    bool answered = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w && !answered; w = w->next) {
        if (!GTK_IS_MESSAGE_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
        if (seen) {
            const gchar* title = gtk_window_get_title(GTK_WINDOW(w->data));
            gchar* text = nullptr;
            g_object_get(w->data, "text", &text, nullptr);
            *seen = {title ? title : "", text ? text : ""};
            g_free(text);
        }
        gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_OK);
        answered = true;
    }
    g_list_free(windows);
    return answered;
}

// File > Preview by the keyboard menu of the window that has the keyboard: the window it opens,
// once `ready` holds of it; none when no such window comes.
inline wxTopLevelWindow* PreviewByKeys(wxUIActionSimulator& sim,
                                       const std::function<bool(wxTopLevelWindow*)>& ready) {
    std::set<wxWindow*> before;
    for (wxWindow* w : wxTopLevelWindows)
        if (w->IsShown()) before.insert(w);
    sim.Char('f', wxMOD_ALT);
    Settle();
    for (int i = 0; i < 4; ++i) sim.Char(WXK_DOWN);  // New, Open, Save, Page_Setup, Preview
    Settle();
    sim.Char(WXK_RETURN);
    wxTopLevelWindow* preview = nullptr;
    const bool came = WaitFor(
        [&] {
            for (wxWindow* w : wxTopLevelWindows)
                if (w->IsShown() && !w->IsBeingDeleted() && !before.count(w)) preview = dynamic_cast<wxTopLevelWindow*>(w);
            return preview && ready(preview);
        },
        10);
    return came ? preview : nullptr;
}
