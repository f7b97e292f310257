// Helpers shared by the GUI tests.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/testing.h>
#include <wx/utils.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/base/codepage.h"
#include "core/base/host.h"
#include "core/project/projectfile.h"
#include "core/reports/saving.h"
#include "core/scanner/vocabulary.h"
#include "gui/app/frontpanel.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/project/jexproject.h"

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

// Runs `steps` while `d` runs modally; the modal loop ends afterwards (Cancel) if the steps
// left it running.
inline void WhileModal(wxDialog* d, const std::function<void()>& steps) {
    d->CallAfter([d, steps] {
        steps();
        if (d->IsModal()) d->EndModal(wxID_CANCEL);
    });
    d->ShowModal();
}

// Runs `drive` inside the next modal dialog of type T, once its modal loop runs: a key that opens
// the dialog is pressed as any other, and the test goes on in the dialog.
template <class T>
class DuringNextModal : public wxModalDialogHook {
public:
    explicit DuringNextModal(std::function<void(T*)> drive) : drive_(std::move(drive)) { Register(); }
    ~DuringNextModal() override { Unregister(); }
    bool ran = false;

protected:
    int Enter(wxDialog* dialog) override {
        auto* d = dynamic_cast<T*>(dialog);
        if (d && !ran) {
            ran = true;
            d->CallAfter([this, d] { drive_(d); });
        }
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        if (ran && dynamic_cast<T*>(dialog)) exited = true;
    }

public:
    bool exited = false;  // the dialog's modal loop has ended

private:
    std::function<void(T*)> drive_;
};

// The main frame, started the way the program starts it (the splash is off in tests) with its
// settings in `settingsFile`; the one already running when there is one.
inline MyFrame* StartedFrame(const std::string& settingsFile) {
    if (!wxGetApp().frame) {
        ::setenv("JEX_SETTINGS_FILE", settingsFile.c_str(), 1);
        EXPECT_TRUE(wxGetApp().StartUp());
        PumpEvents();
    }
    return wxGetApp().frame;
}

// A suite that ends by closing the main frame, so the tests after it start from a fresh
// start-up.
class FrameSuite : public testing::Test {
protected:
    static void TearDownTestSuite() {
        if (MyFrame* frame = wxGetApp().frame) {
            frame->Destroy();
            PumpEvents();
            wxGetApp().frame = nullptr;
        }
    }
};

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

// The text on the clipboard (not the primary selection).
inline wxString ClipboardText() {
    wxString text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) text = data.GetText();
        wxTheClipboard->Close();
    }
    return text;
}

// What a user could press now: the control and every window holding it enabled, and the
// control shown on screen (shown, in a shown window, on the notebook page in front).
inline testing::AssertionResult UserCanPress(wxWindow* control) {
    if (!control) return testing::AssertionFailure() << "no control";
    const std::string name =
        wxString(control->GetClassInfo()->GetClassName()).utf8_string() + " \"" + control->GetLabel().utf8_string() + "\"";
    if (!control->IsShownOnScreen()) return testing::AssertionFailure() << name << " is not shown on screen";
    if (!control->IsEnabled()) return testing::AssertionFailure() << name << " is disabled";
    return testing::AssertionSuccess();
}

// The last window of type T among a window's children (null: none).
template <class T>
T* Child(wxWindow* parent) {
    T* found = nullptr;
    for (wxWindow* w : parent->GetChildren())
        if (auto* t = dynamic_cast<T*>(w)) found = t;
    return found;
}

// Brings to the front each notebook page that holds the control, as a user clicks their tabs to
// reach it.
inline void TurnToPageOf(wxWindow* control) {
    for (wxWindow* w = control; w && w->GetParent(); w = w->GetParent()) {
        auto* book = wxDynamicCast(w->GetParent(), wxBookCtrlBase);
        if (!book) continue;
        const int page = book->FindPage(w);
        if (page != wxNOT_FOUND && book->GetSelection() != page) book->SetSelection(static_cast<size_t>(page));
    }
}

namespace detail {

// The event a press on the control sends, from the control itself.
inline void SendPress(wxWindow* control, wxEventType type, int value) {
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(value);
    control->GetEventHandler()->ProcessEvent(event);
}

}  // namespace detail

// Presses a button as a user does; a button no user could press fails the test and does
// nothing.
inline void Click(wxWindow* button) {
    EXPECT_TRUE(UserCanPress(button));
    if (UserCanPress(button)) detail::SendPress(button, wxEVT_BUTTON, 0);
}

// Chooses a radio button as a click does (only one a user could click).
inline void Choose(wxRadioButton* radio) {
    EXPECT_TRUE(UserCanPress(radio));
    if (!UserCanPress(radio)) return;
    radio->SetValue(true);
    detail::SendPress(radio, wxEVT_RADIOBUTTON, 1);
}

// Flips a check box as a click does (only one a user could click).
inline void Toggle(wxCheckBox* box) {
    EXPECT_TRUE(UserCanPress(box));
    if (!UserCanPress(box)) return;
    box->SetValue(!box->GetValue());
    detail::SendPress(box, wxEVT_CHECKBOX, box->GetValue() ? 1 : 0);
}

// Picks entry `index` of a combo box as a user does (only in one a user could open).
inline void Pick(wxComboBox* combo, int index) {
    EXPECT_TRUE(UserCanPress(combo));
    if (!UserCanPress(combo)) return;
    combo->SetSelection(index);
    detail::SendPress(combo, wxEVT_COMBOBOX, index);
}

// A click on a control of a notebook page that may be behind another: the page is brought to the
// front first, as a user turns to it.
inline void ClickOnItsPage(wxWindow* control) {
    TurnToPageOf(control);
    Click(control);
}

// The key bar's "Filtered" switch and "Filter" button are never shown: scripts and the tests
// reach them. These press them as a click would, when they are enabled.
inline void ToggleHiddenFilteredSwitch(MyFrame* frame) {
    wxCheckBox* box = frame->filtered;
    EXPECT_FALSE(box->IsShown()) << "the Filtered switch is shown: Toggle it as a user does";
    EXPECT_TRUE(box->IsEnabled()) << "the Filtered switch is disabled";
    if (!box->IsEnabled()) return;
    box->SetValue(!box->GetValue());
    detail::SendPress(box, wxEVT_CHECKBOX, box->GetValue() ? 1 : 0);
}
inline void ClickHiddenFilterButton(MyFrame* frame) {
    wxWindow* button = frame->filterButton;
    EXPECT_FALSE(button->IsShown()) << "the Filter button is shown: Click it as a user does";
    EXPECT_TRUE(button->IsEnabled()) << "the Filter button is disabled";
    if (button->IsEnabled()) detail::SendPress(button, wxEVT_BUTTON, 0);
}

// Runs `f` on a modal window of type T when it is shown and answers with f's result. The window
// is on screen meanwhile, as the user sees it (the test hook answers in place of its modal loop,
// which would show it).
template <class T>
class ExpectWindow : public wxExpectModalBase<T> {
public:
    explicit ExpectWindow(std::function<int(T*)> f) : f_(std::move(f)) {}

protected:
    int OnInvoked(T* window) const override {
        const bool shown = window->IsShown();
        window->Show();
        const int answer = f_(window);
        if (!shown) window->Hide();
        return answer;
    }
    wxString GetDefaultDescription() const override { return wxS("a modal window"); }

private:
    std::function<int(T*)> f_;
};

// A file dialog answered with a path (or cancelled). GTK's chooser takes a path given from code
// only once its folder has loaded, so the events run until it reports the path.
class ExpectFile : public wxExpectModalBase<wxFileDialog> {
public:
    explicit ExpectFile(const std::string& path, int answer = wxID_OK,
                        std::function<void(wxFileDialog*)> check = nullptr)
        : path_(Utf8ToWx(path)), answer_(answer), check_(std::move(check)) {}

protected:
    int OnInvoked(wxFileDialog* dlg) const override {
        if (check_) check_(dlg);
        if (answer_ != wxID_OK) return answer_;
        dlg->SetPath(path_);
        for (int i = 0; i < 400 && dlg->GetPath() != path_; ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
        EXPECT_EQ(dlg->GetPath(), path_);
        return answer_;
    }
    wxString GetDefaultDescription() const override { return wxS("file dialog for ") + path_; }

private:
    wxString path_;
    int answer_;
    std::function<void(wxFileDialog*)> check_;
};

// A file dialog, cancelled. Marked Optional() before the message a command should show instead
// of asking for a file, it keeps a command that asks after all from waiting for a real answer.
class CancelFileDialog : public wxExpectModalBase<wxFileDialog, CancelFileDialog> {
protected:
    int OnInvoked(wxFileDialog*) const override { return wxID_CANCEL; }
    wxString GetDefaultDescription() const override { return wxS("a file dialog, cancelled"); }
};

// A new-project dialog as File > New builds it, on screen (shown without its modal loop).
inline JexProject* NewProjectDialog(MyFrame* frame) {
    auto* d = new JexProject(frame, wxID_ANY, wxS("New Jex Project"), true);
    d->SetDefault();
    d->PresetAlphabet();
    d->jexEnable(true);
    d->Show();
    return d;
}

// A project of the Latin letters A to Z (capitals merged) over these files, references between
// "<" and ">", in code page `codePage`.
inline project LatinProject(const std::string& title, std::vector<std::string> files, int codePage = kDefaultCodePage) {
    project p;
    p.title = title;
    p.filelist = std::move(files);
    p.filecount = static_cast<int>(p.filelist.size());
    p.name = "Liberation Mono";
    p.capital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    p.smaller = "abcdefghijklmnopqrstuvwxyz";
    p.codings = std::string(26, '1');
    p.capitaloption = true;
    p.referoption = true;
    p.begin = "<";
    p.end = ">";
    p.encoding = arrayenc[codePage];
    p.charset = charsetForCodePage(codePage);
    return p;
}

// A project of one file in code page `codePage` whose letters are `capital` and `smaller`, all of
// class 1 with the capitals merged, lines marked by "/".
inline project OneTextProject(const std::string& title, const std::string& file, const std::string& capital,
                              const std::string& smaller, int codePage) {
    project p;
    p.title = title;
    p.filelist = {file};
    p.filecount = 1;
    p.name = "Liberation Mono";
    p.capital = capital;
    p.smaller = smaller;
    p.codings = std::string(capital.size(), '1');
    p.capitaloption = true;
    p.encoding = arrayenc[codePage];
    p.charset = charsetForCodePage(codePage);
    p.eol = "/";
    return p;
}

// Builds the vocabulary of `p` (relative file names taken in `folder`) and saves the project as
// `jexPath`.
inline void SaveBuiltProject(project p, const std::string& folder, const std::string& jexPath) {
    NullHost host;
    std::array<long, 256> distribution{};
    std::array<bool, 256> letterFlag{};
    Scanner scanner;
    ASSERT_EQ(RunOutcome::Completed, GetVocabulary(p, distribution, letterFlag, scanner, folder, host).outcome);
    ASSERT_TRUE(SaveProject(jexPath, p, distribution, SaveStamp{" 5 March 2011", "10:00:00", "Linux"}, host));
}

// The same, then opens that file as File > Open does, with the result pages set back.
inline void OpenBuiltProject(MyFrame* frame, project p, const std::string& folder, const std::string& jexPath) {
    SaveBuiltProject(std::move(p), folder, jexPath);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(frame->GetJexFile(Utf8ToWx(jexPath)));
    frame->ResetResultPages();
}

// A KWIC concordance of a whole word typed on the Concordance page, in code page `codePage`.
inline void RunTypedKwic(MyFrame* frame, const std::string& key, int codePage) {
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    frame->frontPanel->notebook->SetSelection(kConcordancePage);
    Choose(page->wordRadio);
    page->keyEntry->ChangeValue(ToWx(key, codePage));
    Click(page->kwicButton);
    PumpEvents();
}
