// The Concordance page driven by the real pointer and keyboard (the toolkit's input simulator):
// a key typed into the entry, Kwic clicked, Stop clicked while the run goes on. The events go
// through the X server and GTK like a user's, so a disabled or hidden control takes nothing.
//
// Without a window manager (as CI runs the tests) the windows stay where they are put and the
// keyboard follows the pointer; nothing here waits a fixed time: each step waits, within a
// generous bound, for what it must bring about.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "gui/app/frontpanel.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/concordance/textcontrols.h"
#include "gui/project/jexproject.h"
#include "gui_test_support.h"
#include "real_input_support.h"
#include "support/temp_dir.h"

namespace {

const TempDir& scratch() {
    static TempDir dir;
    return dir;
}

MyFrame* Frame() { return StartedFrame(scratch().file("settings.ini")); }

class RealInput : public FrameSuite {};

// Opens a project of Latin letters over `text` and brings the Concordance page to the front,
// the window raised with its key entry empty.
ConcordancePanel* OpenPage(MyFrame* frame, const std::string& text) {
    const TempDir& dir = scratch();
    const project p = LatinProject("Real input", {dir.write("text.txt", text)});
    OpenBuiltProject(frame, p, dir.path(), dir.file("real.jex"));
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    TurnToPageOf(page->kwicButton);
    frame->Raise();
    page->keyEntry->ChangeValue(wxEmptyString);
    WaitFor([frame] { return frame->IsShownOnScreen(); });
    return page;
}

// Clicks Stop with the real pointer as soon as a run is on: looks every few milliseconds (the
// run's yields let the timer fire) and clicks once.
class StopClicker : public wxTimer {
public:
    explicit StopClicker(ConcordancePanel* page) : page_(page) { Start(5); }
    bool clicked = false;

    void Notify() override {
        if (clicked || !page_->Running() || !page_->stopButton->IsEnabled()) return;
        Stop();
        wxUIActionSimulator sim;
        const wxRect r = page_->stopButton->GetScreenRect();
        sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
        sim.MouseClick();
        clicked = true;
    }

private:
    ConcordancePanel* page_;
};

bool RunEnded(ConcordancePanel* page) {
    return !page->Running() && page->statusLabel->GetLabel().Contains(wxS("citation"));
}

TEST_F(RealInput, AKeyTypedIntoTheEntryAndKwicClickedMakeThePage) {
    MyFrame* frame = Frame();
    ConcordancePanel* page = OpenPage(frame, "the cat sat\non the mat by a cat\n");
    Choose(page->wordRadio);
    wxUIActionSimulator sim;

    // A click in the entry gives it the keyboard; the letters typed land there.
    ASSERT_TRUE(PointAtWindow(sim, page->keyEntry));
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([page] { return wxWindow::FindFocus() == page->keyEntry; }));
    sim.Text("cat");
    ASSERT_TRUE(WaitFor([page] { return page->keyEntry->GetValue() == wxS("cat"); }))
        << page->keyEntry->GetValue().utf8_string();

    ASSERT_TRUE(PointAtWindow(sim, page->kwicButton));
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([page] { return RunEnded(page); })) << page->statusLabel->GetLabel().utf8_string();
    EXPECT_EQ(wxS(" 1 key, 2 citations"), page->statusLabel->GetLabel());
    EXPECT_EQ(1u, frame->keyTexts.size());
    const std::string html = readFileBytes(WxToUtf8(wxGetApp().tempConcordance));
    EXPECT_NE(std::string::npos, html.find("jex kwic results"));
    EXPECT_NE(std::string::npos, html.find("the&nbsp;mat&nbsp;by&nbsp;a&nbsp;cat"));

    // A greyed Kwic takes no click. The keys typed after it are handled after it, so once they
    // are in the entry the click has had its chance.
    page->statusLabel->SetLabel(wxS(" "));
    page->kwicButton->Disable();
    ASSERT_TRUE(PointAtWindow(sim, page->kwicButton));
    sim.MouseClick();
    ASSERT_TRUE(PointAtWindow(sim, page->keyEntry));
    sim.MouseClick();
    sim.Char(WXK_END);
    sim.Text("s");
    ASSERT_TRUE(WaitFor([page] { return page->keyEntry->GetValue() == wxS("cats"); }))
        << page->keyEntry->GetValue().utf8_string();
    EXPECT_EQ(wxS(" "), page->statusLabel->GetLabel());
    page->kwicButton->Enable();
}

TEST_F(RealInput, StopClickedWhileTheRunGoesOnEndsIt) {
    MyFrame* frame = Frame();
    std::string big;
    for (int i = 0; i < 40000; ++i) big += "the cat sat on the mat by the dog\n";
    ConcordancePanel* page = OpenPage(frame, big);
    Choose(page->wordRadio);
    page->keyEntry->ChangeValue(wxS("the"));
    wxUIActionSimulator sim;

    // Once the run yields, the pointer goes to Stop, live now, and clicks it.
    StopClicker stop(page);
    ASSERT_TRUE(PointAtWindow(sim, page->kwicButton));
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([page] { return RunEnded(page); }, 120)) << page->statusLabel->GetLabel().utf8_string();
    stop.Stop();
    EXPECT_TRUE(stop.clicked);
    const wxString counts = page->statusLabel->GetLabel();
    EXPECT_TRUE(counts.StartsWith(wxS(" 1 key, "))) << counts.utf8_string();
    EXPECT_TRUE(counts.EndsWith(wxS(" STOPPED"))) << counts.utf8_string();
    EXPECT_FALSE(page->stopButton->IsEnabled());
    EXPECT_TRUE(page->kwicButton->IsEnabled());
}

// Enter in the new-project dialog's folder field goes to that folder's files; it never presses
// OK, which would commit a project the user had not finished (its files, its alphabet).
TEST_F(RealInput, EnterInTheProjectDialogsFolderFieldGoesToItsFilesAndCommitsNothing) {
    MyFrame* frame = Frame();
    TempDir folder;
    folder.write("psalms.txt", "Blessed is the man\n");
    JexProject* d = NewProjectDialog(frame);
    bool okPressed = false;
    d->okButton->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { okPressed = true; });
    d->Raise();
    wxUIActionSimulator sim;
    ASSERT_TRUE(PointAtWindow(sim, d->dirPathText));
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([d] { return wxWindow::FindFocus() == d->dirPathText; }, 5))
        << "the focus is on " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"nothing")
        << " dialog at " << d->GetScreenPosition().x << "," << d->GetScreenPosition().y << " field at "
        << d->dirPathText->GetScreenPosition().x << "," << d->dirPathText->GetScreenPosition().y;
    d->dirPathText->ChangeValue(wxEmptyString);
    sim.Text(folder.path().c_str());
    ASSERT_TRUE(WaitFor([&] { return d->dirPathText->GetValue() == Utf8ToWx(folder.path()); }))
        << d->dirPathText->GetValue().utf8_string();
    EXPECT_EQ(d->dirFileList->GetCount(), 1u);

    sim.Char(WXK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return okPressed || wxWindow::FindFocus() == d->dirFileList; }, 5));
    EXPECT_FALSE(okPressed) << "Enter in the folder field pressed OK";
    EXPECT_EQ(wxWindow::FindFocus(), d->dirFileList);
    EXPECT_EQ(d->dirPathText->GetValue(), Utf8ToWx(folder.path()));
    d->Destroy();
    PumpEvents();
}

}  // namespace
