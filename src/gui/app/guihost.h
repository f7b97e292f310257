// The program's side of the engine's host: message boxes, the event loop, and Stop.
#pragma once

#include "core/app/host.h"

class GuiHost : public Host {
public:
    // Project code page, for message text that is not valid UTF-8.
    explicit GuiHost(int codePageIndex = 2) : codePage_(codePageIndex) {}
    void message(const std::string& text) override;
    void yield() override;
    bool stopRequested() const override { return stop_ != nullptr && *stop_; }
    void clearStop() override {
        if (stop_) *stop_ = false;
    }
    // The flag a Stop button sets while a pass runs.
    void watchStop(bool* stop) { stop_ = stop; }

private:
    int codePage_;
    bool* stop_ = nullptr;
};
