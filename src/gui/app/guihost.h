// The program's side of the engine's host: message boxes, the event loop, and Stop.
#pragma once

#include <string>
#include <vector>

#include "core/base/host.h"

class wxGauge;
class wxStaticText;

class GuiHost : public Host {
public:
    // Project code page, for message text that is not valid UTF-8.
    explicit GuiHost(int codePageIndex = 2) : codePage_(codePageIndex) {}
    // Shows the notes still gathered.
    ~GuiHost() override;
    GuiHost(const GuiHost&) = delete;
    GuiHost& operator=(const GuiHost&) = delete;
    void message(const std::string& text) override;
    // Gathered, and shown together in one box when the pass ends (flushNotes).
    void fileNote(unsigned kinds, const std::string& text) override;
    // Shows the gathered notes in one "Message" box, the first kShownNotes of them in full and
    // how many files of each kind the rest hold.
    void flushNotes();
    static constexpr size_t kShownNotes = 10;
    void status(const std::string& text) override;
    void progress(long value, long range) override;
    void yield() override;
    bool stopRequested() const override { return stop_ != nullptr && *stop_; }
    void clearStop() override {
        if (stop_) *stop_ = false;
    }
    // The flag a Stop button sets while a pass runs.
    void watchStop(bool* stop) { stop_ = stop; }
    // Where the pass's status line and progress are shown; either may be null.
    void showProgressIn(wxStaticText* label, wxGauge* gauge) {
        statusLabel_ = label;
        gauge_ = gauge;
    }

private:
    int codePage_;
    struct Note {
        unsigned kinds;
        std::string text;
    };
    std::vector<Note> notes_;
    bool* stop_ = nullptr;
    wxStaticText* statusLabel_ = nullptr;
    wxGauge* gauge_ = nullptr;
};
