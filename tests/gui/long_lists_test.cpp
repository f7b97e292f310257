// Windows over many rows: a folder of hundreds of text files in the project dialog, and a Word
// List of a hundred and fifty thousand lines with a run pressed right after it.
#include <gtest/gtest.h>
#include <cstdio>
#include <glib.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "gui/app/frontpanel.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/runguard.h"
#include "gui/app/textview.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/concordance/textcontrols.h"
#include "gui/project/jexproject.h"
#include "gui/reports/wordlistpanel.h"
#include "gui_test_support.h"
#include "real_input_support.h"
#include "support/temp_dir.h"

namespace {

class LongLists : public FrameSuite {};

MyFrame* Frame() {
    static TempDir dir;
    return StartedFrame(dir.file("settings.ini"));
}

std::vector<std::string> Rows(wxListBox* list) {
    std::vector<std::string> rows;
    for (unsigned i = 0; i < list->GetCount(); ++i) rows.push_back(WxToUtf8(list->GetString(i)));
    return rows;
}

// All selects every file of a large folder, None none; Add appends those the project lacks in
// the folder's order, after the files it had.
TEST_F(LongLists, AllAndAddOverAFolderOfManyFiles) {
    MyFrame* frame = Frame();
    TempDir dir;
    constexpr int kFiles = 400;
    std::vector<std::string> expected;
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "part%03d.txt", i);
        dir.write(name, "some words\n");
        expected.push_back(dir.path() + "/" + name);
    }
    JexProject* d = NewProjectDialog(frame);
    d->fileList->Append(Utf8ToWx(expected[7]));
    d->dirPathText->SetValue(Utf8ToWx(dir.path()));
    ASSERT_EQ(d->dirFileList->GetCount(), static_cast<unsigned>(kFiles));

    Click(d->allButton);
    wxArrayInt selected;
    EXPECT_EQ(d->dirFileList->GetSelections(selected), kFiles);
    for (int i = 0; i < kFiles; ++i) EXPECT_TRUE(d->dirFileList->IsSelected(i)) << i;

    Click(d->addButton);
    std::vector<std::string> rows = {expected[7]};
    for (int i = 0; i < kFiles; ++i)
        if (i != 7) rows.push_back(expected[i]);
    EXPECT_EQ(Rows(d->fileList), rows);
    Click(d->addButton);  // nothing twice
    EXPECT_EQ(d->fileList->GetCount(), static_cast<unsigned>(kFiles));

    Click(d->noneButton);
    EXPECT_EQ(d->dirFileList->GetSelections(selected), 0);
    d->dirFileList->SetSelection(kFiles - 1);
    Click(d->allButton);
    EXPECT_EQ(d->dirFileList->GetSelections(selected), kFiles);
    d->Destroy();
}

// Counts the turns of the toolkit's main loop: a source of the highest priority, looked at as
// every turn begins (and as the loop is asked whether work is pending) and never run.
class LoopTurns {
public:
    LoopTurns() {
        static GSourceFuncs funcs = {
            [](GSource* s, gint* timeout) -> gboolean {
                ++reinterpret_cast<Counter*>(s)->turns;
                *timeout = -1;
                return FALSE;
            },
            [](GSource*) -> gboolean { return FALSE; },
            [](GSource*, GSourceFunc, gpointer) -> gboolean { return G_SOURCE_CONTINUE; },
            nullptr, nullptr, nullptr};
        counter_ = reinterpret_cast<Counter*>(g_source_new(&funcs, sizeof(Counter)));
        counter_->turns = 0;
        g_source_set_priority(&counter_->source, G_PRIORITY_HIGH - 100);
        g_source_attach(&counter_->source, nullptr);
    }
    ~LoopTurns() {
        g_source_destroy(&counter_->source);
        g_source_unref(&counter_->source);
    }
    LoopTurns(const LoopTurns&) = delete;
    LoopTurns& operator=(const LoopTurns&) = delete;
    long turns() const { return counter_->turns; }

private:
    struct Counter {
        GSource source;
        long turns;
    };
    Counter* counter_;
};

}  // namespace

// Kwic pressed at once after a Word List of 150,000 lines: the list leaves the window no work
// that the run's first turn to the event loop would have to carry out (a text box would hand the
// toolkit the whole list to lay out then), and the run completes with its counts. While the list
// is sorted, written and read into its view the window answers with the guard holding, and then
// it scrolls, selects and copies by real keys.
TEST_F(LongLists, ARunPressedRightAfterALargeWordListIsNotHeldByIt) {
    MyFrame* frame = Frame();
    TempDir dir;
    OpenBuiltProject(frame, LatinProject("Long list", {dir.write("text.txt", "Cat dog cat a\n<A q>a bird\n")}),
                     dir.path(), dir.file("long.jex"));
    project& p = frame->currentProject;
    const project kept = p;
    constexpr size_t kWords = 150000;
    p.vocabWords.clear();
    p.vocabFreq.clear();
    p.vocabIndex.clear();
    for (size_t i = 0; i < kWords; ++i) {
        std::string w;
        for (size_t n = i; w.empty() || n > 0; n /= 26) w.insert(w.begin(), static_cast<char>('a' + n % 26));
        p.vocabWords.push_back("w" + w);
        p.vocabFreq.push_back(1 + static_cast<long>(i % 7));
        p.vocabIndex.push_back(static_cast<long>(i));
    }
    p.maxwordwidth = 5;
    ConcordancePanel* conc = frame->frontPanel->concordancePanel;
    TurnToPageOf(conc->kwicButton);
    Choose(conc->wordRadio);
    conc->keyEntry->ChangeValue(wxS("cat"));
    WordlistPanel* words = frame->frontPanel->wordlistPanel;
    TurnToPageOf(words->wordListButton);
    Pick(words->layoutCombo, 3);  // One Column: a line a word
    frame->invert->SetValue(true);

    long answered = 0, unguarded = 0;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++answered;
        if (!RunGuard::Active() || words->wordListButton->IsEnabled() || conc->kwicButton->IsEnabled()) ++unguarded;
    });
    watch.Start(1);
    Click(words->wordListButton);
    watch.Stop();
    EXPECT_GE(answered, 3);
    EXPECT_EQ(0, unguarded);
    TextView* list = words->wordListText;
    ASSERT_EQ(kWords + 1, list->GetLineCount());

    long firstTurn = -1;
    {
        LoopTurns loop;
        // Carried out at the end of the run's first yield.
        frame->CallAfter([&] { firstTurn = loop.turns(); });
        ClickOnItsPage(conc->kwicButton);
    }
    EXPECT_EQ(" 1 key, 2 citations", WxToUtf8(conc->statusLabel->GetLabel()));
    ASSERT_GE(firstTurn, 0);
    EXPECT_LT(firstTurn, 200) << "turns of the toolkit's loop before the run's first yield came back";
    frame->invert->SetValue(false);

    const std::string text = readFileBytes(WxToUtf8(wxGetApp().tempText));
    const size_t second = text.find('\n', text.find('\n') + 1);
    wxUIActionSimulator sim;
    TurnToPageOf(list);
    ASSERT_TRUE(FocusOn(sim, list));
    sim.Char(WXK_END, wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([&] { return list->GetTopLine() + static_cast<size_t>(list->VisibleLines()) == kWords + 1; }));
    sim.Char(WXK_HOME, wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([&] { return list->GetTopLine() == 0; }));
    sim.Char(WXK_DOWN, wxMOD_SHIFT);
    sim.Char(WXK_DOWN, wxMOD_SHIFT);
    EXPECT_TRUE(WaitFor([&] { return list->SelectionToText() == Utf8ToWx(text.substr(0, second + 1)); }))
        << list->SelectionToText();
    wxTheClipboard->UsePrimarySelection(false);
    sim.Char('c', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([&] { return ClipboardText() == Utf8ToWx(text.substr(0, second + 1)); })) << ClipboardText();
    p = kept;
}
