// While a long run yields to the event loop nothing else may start: a second run would
// overwrite the run's page and shared state, and a new project would pull the files from under
// it. The guard disables every command that scans, builds pages, saves, prints or changes the
// project (menus, tools, the key bar, the result pages) and puts each back as it was when the
// run ends. The windows it is told to keep (Stop, the run's own view and progress) stay live.
#pragma once

#include <vector>

class MyFrame;
class wxCloseEvent;
class wxWindow;

class RunGuard {
public:
    // `stop` is the run's stop flag: closing the main window while the run is on presses Stop
    // and closes the window when the run has ended.
    // A pass in the windows takes the guard through GuardedPass (gui/app/guardedpass.h).
    RunGuard(MyFrame* frame, const std::vector<wxWindow*>& keepLive, bool* stop);
    ~RunGuard();
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

    // True while a guarded run is on.
    static bool Active() { return active_ > 0; }

private:
    void disableWindows(wxWindow* parent);
    void OnClose(wxCloseEvent& event);

    MyFrame* frame_;
    std::vector<wxWindow*> keepLive_;
    bool* stop_;
    bool closeWanted_ = false;
    std::vector<wxWindow*> windows_;
    std::vector<int> menuItems_;
    std::vector<int> tools_;
    static int active_;
};
