// Helpers shared by the GUI tests.
#pragma once

#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <gtest/gtest.h>

// Keeps logged messages for inspection instead of showing them.
class CapturingLog : public wxLog {
public:
    std::vector<wxString> messages;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { messages.push_back(msg); }
};

extern CapturingLog* g_capturingLog;

// Lets pending events run (layout, idle handlers).
inline void PumpEvents() {
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

// Expects a message box with exactly this text and answers it with `answer`.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog> {
public:
    explicit ExpectMessage(const wxString& text, int answer = wxID_OK)
        : text_(text), answer_(answer) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override {
        EXPECT_EQ(text_.utf8_string(), dlg->GetMessage().utf8_string());
        return answer_;
    }
    wxString GetDefaultDescription() const override { return wxS("message box: ") + text_; }

private:
    wxString text_;
    int answer_;
};
