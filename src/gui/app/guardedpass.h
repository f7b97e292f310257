// Everything the windows give a pass that yields, for as long as it runs: a busy cursor, the
// engine's host (message boxes; the status line and gauge it reports to; the Stop flag it
// watches, with the Stop button live), the run guard over the main window, and the windows of a
// dialog the pass runs in (its buttons held, its close box refused). However the pass ends, an
// exception included, all of it is given back: every window it disabled is enabled again, the
// Stop button is disabled, and the window's "pass on" flag is cleared.
//
//   GuardedPass pass(PassSetup(frame, codePage).stoppedBy(&stop, stopButton).progressIn(label, gauge));
//   const RunResult result = DoOnKwic(engine, frame->session, settings, pass.host());
#pragma once

#include <memory>
#include <vector>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "core/base/codepage.h"
#include "gui/app/guihost.h"

class MyFrame;
class RunGuard;
class wxCloseEvent;
class wxGauge;
class wxKeyEvent;
class wxStaticText;

// What a pass holds and where it reports, said once where the pass starts.
struct PassSetup {
    // `frame`: the main window whose commands the pass holds (null: none, as for a dialog's
    // own pass; the pass still counts as a run in progress). `codePage`: of messages that are
    // not UTF-8.
    explicit PassSetup(MyFrame* frame, int codePage = kDefaultCodePage) : frame(frame), codePage(codePage) {}

    // The Stop flag (cleared when the pass starts; set by Stop, by Escape and by closing the main
    // window) and the Stop button, live while the pass may be stopped: it has the keyboard focus
    // meanwhile, and Escape in its window presses it.
    PassSetup& stoppedBy(bool* flag, wxWindow* button = nullptr) {
        stop = flag;
        stopButton = button;
        return *this;
    }
    // The status line and gauge the pass reports to.
    PassSetup& progressIn(wxStaticText* label, wxGauge* gaugeShown) {
        status = label;
        gauge = gaugeShown;
        return *this;
    }
    // Windows of the main window's pages that stay live (the run's view and progress line).
    PassSetup& keepLive(std::vector<wxWindow*> windows) {
        live = std::move(windows);
        return *this;
    }
    // A dialog the pass runs in: its close box does nothing and `buttons` are disabled.
    PassSetup& inDialog(wxWindow* dialogWindow, std::vector<wxWindow*> buttons) {
        dialog = dialogWindow;
        held = std::move(buttons);
        return *this;
    }
    // The window's own "a pass is on" flag, true for the length of the pass.
    PassSetup& marks(bool* flag) {
        running = flag;
        return *this;
    }
    // Where the keyboard focus goes when the pass ends if the window that had it when the pass
    // started cannot take it back (gone or disabled).
    PassSetup& focusAfter(wxWindow* window) {
        focusFallback = window;
        return *this;
    }
    // No busy cursor (a wait that only keeps the window live).
    PassSetup& withoutBusyCursor() {
        busyCursor = false;
        return *this;
    }

    MyFrame* frame;
    int codePage;
    bool* stop = nullptr;
    wxWindow* stopButton = nullptr;
    wxStaticText* status = nullptr;
    wxGauge* gauge = nullptr;
    std::vector<wxWindow*> live;
    wxWindow* dialog = nullptr;
    std::vector<wxWindow*> held;
    bool* running = nullptr;
    wxWindow* focusFallback = nullptr;
    bool busyCursor = true;
};

class GuardedPass {
public:
    explicit GuardedPass(const PassSetup& setup);
    ~GuardedPass();
    GuardedPass(const GuardedPass&) = delete;
    GuardedPass& operator=(const GuardedPass&) = delete;

    // The host the pass reports through.
    GuiHost& host() { return host_; }
    // The pass can no longer be stopped (its result is being shown): the Stop button goes off.
    void endStoppable();

private:
    void refuseClose(wxCloseEvent& event);
    void escapeStops(wxKeyEvent& event);

    PassSetup setup_;
    // The window with the keyboard focus when the pass started: it has it again afterwards.
    wxWeakRef<wxWindow> focusBefore_;
    wxWindow* escapeWindow_ = nullptr;
    std::unique_ptr<wxBusyCursor> busy_;
    GuiHost host_;
    std::unique_ptr<RunGuard> guard_;
    std::vector<bool> heldEnabled_;
};
