#include "gui/app/guardedpass.h"

#include <wx/event.h>
#include <wx/window.h>

#include "gui/app/keyboard.h"
#include "gui/app/runguard.h"

GuardedPass::GuardedPass(const PassSetup& setup) : setup_(setup), host_(setup.codePage) {
    focusBefore_ = wxWindow::FindFocus();
    if (setup_.busyCursor) busy_ = std::make_unique<wxBusyCursor>();
    if (setup_.stop) *setup_.stop = false;
    host_.watchStop(setup_.stop);
    host_.showProgressIn(setup_.status, setup_.gauge);
    for (wxWindow* w : setup_.held) {
        heldEnabled_.push_back(w->IsThisEnabled());
        w->Disable();
    }
    if (setup_.dialog) setup_.dialog->Bind(wxEVT_CLOSE_WINDOW, &GuardedPass::refuseClose, this);
    if (setup_.running) *setup_.running = true;
    std::vector<wxWindow*> live = setup_.live;
    if (setup_.stopButton) {
        setup_.stopButton->Enable();
        live.push_back(setup_.stopButton);
    }
    guard_ = std::make_unique<RunGuard>(setup_.frame, live, setup_.stop);
    if (setup_.stopButton && setup_.stop) {
        // The control that started the pass is disabled now: the keyboard goes to Stop.
        setup_.stopButton->SetFocus();
        escapeWindow_ = wxGetTopLevelParent(setup_.stopButton);
        if (escapeWindow_) escapeWindow_->Bind(wxEVT_CHAR_HOOK, &GuardedPass::escapeStops, this);
    }
}

GuardedPass::~GuardedPass() {
    if (escapeWindow_) escapeWindow_->Unbind(wxEVT_CHAR_HOOK, &GuardedPass::escapeStops, this);
    guard_.reset();
    endStoppable();
    if (setup_.running) *setup_.running = false;
    if (setup_.dialog) setup_.dialog->Unbind(wxEVT_CLOSE_WINDOW, &GuardedPass::refuseClose, this);
    for (size_t i = 0; i < setup_.held.size(); ++i) setup_.held[i]->Enable(heldEnabled_[i]);
    // The keyboard goes back where it was (an entry's caret and selection with it), or where the
    // pass says.
    wxWindow* back = focusBefore_.get();
    if (!back || !back->IsEnabled() || !back->IsShown()) back = setup_.focusFallback;
    if (back && back->IsEnabled() && back->IsShown() && wxWindow::FindFocus() != back) GiveFocusBack(back);
    // The files' notes come once the window is live again, together, without the busy cursor.
    busy_.reset();
    host_.flushNotes();
}

void GuardedPass::escapeStops(wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_ESCAPE || !setup_.stopButton->IsEnabled()) return event.Skip();
    *setup_.stop = true;
}

void GuardedPass::endStoppable() {
    if (setup_.stopButton) setup_.stopButton->Disable();
}

void GuardedPass::refuseClose(wxCloseEvent& event) {
    if (event.CanVeto()) event.Veto();
    else event.Skip();
}
