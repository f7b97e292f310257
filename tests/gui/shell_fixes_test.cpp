// The shell as a demanding user meets it: option texts in any project's code page, File > Exit
// without a hidden accelerator, message boxes with their caption, and the pauses of a pass that
// keep the window alive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "core/alphabet/codepage.h"
#include "gui/app/guihost.h"
#include "gui/app/ids.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/optionswindow.h"
#include "gui/app/wxconv.h"
#include "gui_test_support.h"
#include "support/temp_dir.h"

namespace {

class ShellFixes : public FrameSuite {};

// A main frame started afresh with its settings in `settingsFile`.
MyFrame* FrameWithSettings(const std::string& settingsFile) {
    if (MyFrame* old = wxGetApp().frame) {
        old->Destroy();
        PumpEvents();
        wxGetApp().frame = nullptr;
    }
    return StartedFrame(settingsFile);
}

// Tools > Options; the window it opened.
Options* OpenedOptions(MyFrame* frame) {
    EXPECT_TRUE(frame->ProcessCommand(ID_TOOLS_OPTIONS));
    Options* newest = nullptr;
    for (wxWindow* w : frame->GetChildren())
        if (auto* o = dynamic_cast<Options*>(w); o && !wxPendingDelete.Member(o)) newest = o;
    EXPECT_NE(newest, nullptr);
    return newest;
}

void UseCodePage(MyFrame* frame, const char* shortName) {
    frame->currentProject.encoding = arrayenc[codePageIndexForShortName(shortName)];
}

}  // namespace

// Option texts are settings: the same characters in every project, and the settings file
// keeps them in UTF-8 whatever page was open when they were saved.
TEST_F(ShellFixes, OptionTextsStayTheSameCharactersInEveryCodePage) {
    TempDir dir;
    const std::string settings = dir.write("jex409.ini", "[options]\nRefSep=\xE2\x82\xAC\n");  // €
    MyFrame* frame = FrameWithSettings(settings);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->refSep, "\xE2\x82\xAC");

    // A Russian project: the window shows the euro sign, and OK writes it back as it was.
    UseCodePage(frame, "CP1251");
    Options* window = OpenedOptions(frame);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->refSepText->GetValue(), wxString::FromUTF8("\xE2\x82\xAC"));
    window->sepWordlistText->ChangeValue(wxString::FromUTF8("\xD0\xB4 "));  // д and a blank
    Click(window->FindWindow(wxID_OK));
    PumpEvents();
    const std::string saved = readFileBytes(settings);
    EXPECT_NE(saved.find("RefSep=\xE2\x82\xAC\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("SepWordlist=\xD0\xB4 "), std::string::npos) << saved;

    // The next start (no project: the Western page) reads the Cyrillic separator back whole.
    frame = FrameWithSettings(settings);
    EXPECT_EQ(frame->sepWordlist, "\xD0\xB4 ");
    window = OpenedOptions(frame);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->sepWordlistText->GetValue(), wxString::FromUTF8("\xD0\xB4 "));
    EXPECT_EQ(window->refSepText->GetValue(), wxString::FromUTF8("\xE2\x82\xAC"));
    Click(window->FindWindow(wxID_CANCEL));
    PumpEvents();
}

// A pass that keeps a message on show ("BAD File ...") waits with the event loop running, and
// Stop ends the wait.
TEST_F(ShellFixes, APauseKeepsTheWindowLiveAndGivesWayToStop) {
    TempDir dir;
    MyFrame* frame = StartedFrame(dir.file("jex409.ini"));
    ASSERT_NE(frame, nullptr);
    GuiHost host;
    bool stop = false;
    host.watchStop(&stop);
    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (++ticks == 3) stop = true;  // the user presses Stop
    });
    timer.Start(20);
    host.pause(600000);  // ten minutes, unless Stop ends it
    timer.Stop();
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(host.stopRequested());
}
