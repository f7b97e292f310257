/*
 * Constructing the guard turns off the menu items, tools, key bar controls and page children it
 * finds enabled and records them; the destructor turns just those back on, so what was already off
 * stays off. In between, a bound close handler can refuse a close, set the run's stop flag and
 * leave the closing to the destructor. The frame, the recorded windows and the flag are held as
 * plain pointers and must outlive the guard.
 */
#include "gui/app/runguard.h"

#include <algorithm>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "gui/app/frontpanel.h"
#include "gui/app/myframe.h"

// A count, not a flag: with two guards alive, Active() stays true until both are gone.
int RunGuard::active_ = 0;

namespace {

bool contains(wxWindow* ancestor, wxWindow* w) {
    for (; w; w = w->GetParent())
        if (w == ancestor) return true;
    return false;
}

}  // namespace

RunGuard::RunGuard(MyFrame* frame, const std::vector<wxWindow*>& keepLive, bool* stop)
    : frame_(frame), keepLive_(keepLive), stop_(stop) {
    // Counted before the null check, as the destructor counts down before its own, so a guard
    // without a frame still balances.
    ++active_;
    if (!frame_) return;

    // Every menu command but Help's.
    if (wxMenuBar* bar = frame_->menuBar) {
        for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
            if (bar->GetMenuLabelText(m) == wxS("Help")) continue;
            for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
                if (item->IsSeparator() || !item->IsEnabled()) continue;
                item->Enable(false);
                menuItems_.push_back(item->GetId());
            }
        }
    }
    if (wxToolBar* toolbar = frame_->GetToolBar()) {
        for (size_t i = 0; i < toolbar->GetToolsCount(); ++i) {
            const wxToolBarToolBase* tool = toolbar->GetToolByPos(static_cast<int>(i));
            if (!tool || tool->IsSeparator() || !tool->IsEnabled()) continue;
            tools_.push_back(tool->GetId());
        }
        for (int id : tools_) toolbar->EnableTool(id, false);
    }
    wxWindow* const keyBar[] = {frame_->keyWordsButton, frame_->sortOrder,  frame_->invert,
                                frame_->filtered,       frame_->filterText, frame_->filterButton};
    for (wxWindow* w : keyBar) {
        // IsThisEnabled asks for the control's own state, whatever its parents' state is.
        if (!w || !w->IsThisEnabled()) continue;
        w->Disable();
        windows_.push_back(w);
    }
    if (frame_->frontPanel && frame_->frontPanel->notebook) {
        wxNotebook* notebook = frame_->frontPanel->notebook;
        for (size_t p = 0; p < notebook->GetPageCount(); ++p) disableWindows(notebook->GetPage(p));
    }
    frame_->Bind(wxEVT_CLOSE_WINDOW, &RunGuard::OnClose, this);
}

RunGuard::~RunGuard() {
    --active_;
    if (!frame_) return;
    frame_->Unbind(wxEVT_CLOSE_WINDOW, &RunGuard::OnClose, this);
    if (wxMenuBar* bar = frame_->menuBar)
        for (int id : menuItems_) bar->Enable(id, true);
    if (wxToolBar* toolbar = frame_->GetToolBar())
        for (int id : tools_) toolbar->EnableTool(id, true);
    for (wxWindow* w : windows_) w->Enable();
    if (closeWanted_) {
        MyFrame* frame = frame_;
        // Posted, not called, so the close comes from the event loop once this handler is unbound;
        // the lambda copies the frame pointer because the guard is gone by then.
        frame->CallAfter([frame] { frame->Close(); });
    }
}

// Disables the children of `parent` that are not kept live and contain nothing kept live;
// labels and gauges start nothing and stay as they are.
void RunGuard::disableWindows(wxWindow* parent) {
    for (wxWindow* child : parent->GetChildren()) {
        if (std::find(keepLive_.begin(), keepLive_.end(), child) != keepLive_.end()) continue;
        // Disabling a parent would disable the live window inside it too, so a panel holding Stop
        // stays enabled and only its other children are turned off.
        if (std::any_of(keepLive_.begin(), keepLive_.end(), [child](wxWindow* w) { return contains(child, w); })) {
            disableWindows(child);
            continue;
        }
        if (!child->IsThisEnabled() || wxDynamicCast(child, wxStaticText) || wxDynamicCast(child, wxGauge)) continue;
        child->Disable();
        windows_.push_back(child);
    }
}

void RunGuard::OnClose(wxCloseEvent& event) {
    // This close cannot be refused: it goes on to the next handler, and closeWanted_ stays false
    // so that no second close is posted.
    if (!event.CanVeto()) {
        if (stop_) *stop_ = true;
        event.Skip();
        return;
    }
    // The run ends at its next look at Stop; the window closes after it.
    event.Veto();
    if (stop_) *stop_ = true;
    closeWanted_ = true;
}
