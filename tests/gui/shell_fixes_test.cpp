// The shell as a demanding user meets it: option texts in any project's code page, File > Exit
// without a hidden accelerator, message boxes with their caption, and the pauses of a pass that
// keep the window alive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "core/base/codepage.h"
#include "gui/app/guihost.h"
#include "gui/app/ids.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/optionswindow.h"
#include "gui/app/wxconv.h"
#include "gui_test_support.h"
#include "real_input_support.h"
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

// How many accelerators of the window answer a key.
unsigned AcceleratorsFor(wxWindow* window, guint key, GdkModifierType modifiers) {
    unsigned count = 0;
    for (GSList* g = gtk_accel_groups_from_object(G_OBJECT(window->GetHandle())); g; g = g->next) {
        guint n = 0;
        gtk_accel_group_query(GTK_ACCEL_GROUP(g->data), key, modifiers, &n);
        count += n;
    }
    return count;
}

// The title GTK shows for the next message box; the box is answered with OK.
struct ShownMessageBox {
    std::string title;
    bool seen = false;
    int polls = 0;

    static gboolean poll(gpointer data) {
        auto* self = static_cast<ShownMessageBox*>(data);
        MessageBoxShown shown;
        if (!self->seen && AnswerMessageBox(&shown)) {
            self->title = shown.title;
            self->seen = true;
        }
        return self->seen || ++self->polls > 500 ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
    }
    // Runs `show` (which shows one message box) with the box answered.
    template <class F>
    void around(F show) {
        g_timeout_add(10, &ShownMessageBox::poll, this);
        show();
    }
};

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

// File > Exit names no accelerator, and has none: GTK's stock Ctrl+Q would end the program at
// once. The accelerators the labels name stay.
TEST_F(ShellFixes, ExitHasNoHiddenAccelerator) {
    TempDir dir;
    MyFrame* frame = StartedFrame(dir.file("jex409.ini"));
    ASSERT_NE(frame, nullptr);
    wxMenuItem* exit = frame->menuBar->FindItem(wxID_EXIT);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->GetItemLabel(), wxS("E&xit\t"));
    GList* closures = gtk_widget_list_accel_closures(exit->GetMenuItem());
    EXPECT_EQ(g_list_length(closures), 0u);
    g_list_free(closures);
    EXPECT_EQ(AcceleratorsFor(frame, GDK_KEY_q, GDK_CONTROL_MASK), 0u);
    // Nor does it show one: a label whose closure has left its group reads "-/-".
    for (size_t m = 0; m < frame->menuBar->GetMenuCount(); ++m) {
        for (wxMenuItem* item : frame->menuBar->GetMenu(m)->GetMenuItems()) {
            if (item->IsSeparator()) continue;
            GtkWidget* label = gtk_bin_get_child(GTK_BIN(item->GetMenuItem()));
            if (!label || !GTK_IS_ACCEL_LABEL(label)) continue;
            GClosure* closure = nullptr;
            g_object_get(label, "accel-closure", &closure, nullptr);
            if (closure) {
                EXPECT_NE(gtk_accel_group_from_accel_closure(closure), nullptr) << item->GetItemLabel().utf8_string();
                g_closure_unref(closure);
            }
        }
    }
    // The labelled ones: New, Open, Save, Print and the KeyPad.
    for (guint key : {GDK_KEY_n, GDK_KEY_o, GDK_KEY_s, GDK_KEY_p, GDK_KEY_y})
        EXPECT_EQ(AcceleratorsFor(frame, key, GDK_CONTROL_MASK), 1u) << gdk_keyval_name(key);
}

// Message boxes carry their caption in the title bar ("Message"), and other captions stay.
TEST_F(ShellFixes, MessageBoxesShowTheirCaption) {
    TempDir dir;
    MyFrame* frame = StartedFrame(dir.file("jex409.ini"));
    ASSERT_NE(frame, nullptr);
    ShownMessageBox engine;
    engine.around([] { GuiHost().message("Cannot write /nowhere/p.jex"); });
    EXPECT_TRUE(engine.seen);
    EXPECT_EQ(engine.title, "Message");

    ShownMessageBox question;
    question.around([frame] { wxMessageBox(wxS("Do you want to save the project?"), wxS("Message"), wxYES_NO | wxCENTRE, frame); });
    EXPECT_TRUE(question.seen);
    EXPECT_EQ(question.title, "Message");

    ShownMessageBox about;
    about.around([frame] { wxMessageBox(MyFrame::AboutText(), wxS("About Lumora"), wxOK, frame); });
    EXPECT_TRUE(about.seen);
    EXPECT_EQ(about.title, "About Lumora");
}
