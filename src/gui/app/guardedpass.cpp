#include "gui/app/guardedpass.h"

#include <wx/event.h>
#include <wx/window.h>

#include "gui/app/runguard.h"

GuardedPass::GuardedPass(const PassSetup& setup) : setup_(setup), host_(setup.codePage) {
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
    if (setup_.stopButton) setup_.stopButton->Enable();
    std::vector<wxWindow*> live = setup_.live;
    if (setup_.stopButton) live.push_back(setup_.stopButton);
    guard_ = std::make_unique<RunGuard>(setup_.frame, live, setup_.stop);
}

GuardedPass::~GuardedPass() {
    guard_.reset();
    endStoppable();
    if (setup_.running) *setup_.running = false;
    if (setup_.dialog) setup_.dialog->Unbind(wxEVT_CLOSE_WINDOW, &GuardedPass::refuseClose, this);
    for (size_t i = 0; i < setup_.held.size(); ++i) setup_.held[i]->Enable(heldEnabled_[i]);
}

void GuardedPass::endStoppable() {
    if (setup_.stopButton) setup_.stopButton->Disable();
}

void GuardedPass::refuseClose(wxCloseEvent& event) {
    if (event.CanVeto()) event.Veto();
    else event.Skip();
}
