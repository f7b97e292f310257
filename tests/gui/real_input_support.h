// Helpers for tests that drive windows with the real pointer and keyboard (the toolkit's input
// simulator, through the X server and GTK as a user's input goes). Nothing waits a fixed time:
// each step waits, within a generous bound, for what it must bring about.
#pragma once

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <wx/app.h>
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
    if (!WaitFor([&] { return wxGetMousePosition() == at; }, 5))
        return testing::AssertionFailure() << "the pointer did not reach " << at.x << "," << at.y;
    return testing::AssertionSuccess();
}

// Puts the pointer on the middle of a window once it is on the screen.
inline testing::AssertionResult PointAtWindow(wxUIActionSimulator& sim, wxWindow* w) {
    if (!WaitFor([w] { return w->IsShownOnScreen() && w->GetScreenRect().GetWidth() > 0; }))
        return testing::AssertionFailure() << "the window is not on screen";
    return MovePointer(sim, MiddleOf(w));
}
