// The labels and counts lines over the result pages say what their pages hold: after File > New,
// File > Open of a project or of a text, the pages are empty and so is what stands over them.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/base/fileio.h"
#include "gui/app/frontpanel.h"
#include "gui/app/htmlwindow.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/textview.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/project/jexproject.h"
#include "gui/reports/statisticspanel.h"
#include "gui/reports/wordlistpanel.h"
#include "fixture_project.h"
#include "gui_test_support.h"

namespace {

class PageLabels : public FrameSuite {};

MyFrame* Frame() {
    static TempDir dir;
    return StartedFrame(dir.file("settings.ini"));
}

const FixtureTexts kCats = {{"cats.txt", "The cat sat on the mat.\nA cat and a dog.\n"}};
const FixtureTexts kBirds = {{"birds.txt", "An owl and a lark.\n"}};

// A run on each page of the open project; its labels then tell of it.
void FillPages(MyFrame* frame) {
    ConcordancePanel* concordance = frame->frontPanel->concordancePanel;
    TurnToPageOf(concordance->wordRadio);
    Choose(concordance->wordRadio);
    concordance->keyEntry->ChangeValue(wxS("a"));  // a word of every text here
    Click(concordance->kwicButton);
    const wxString counts = concordance->statusLabel->GetLabel();
    ASSERT_TRUE(counts.StartsWith(wxS(" 1 key, ")) && !counts.EndsWith(wxS(" 0 citations"))) << counts;
    ASSERT_TRUE(concordance->resultView->ToText().Contains(wxS(" a "))) << concordance->resultView->ToText();

    WordlistPanel* wordlist = frame->frontPanel->wordlistPanel;
    ClickOnItsPage(wordlist->wordListButton);
    ASSERT_TRUE(wordlist->wordListLabel->GetLabel().StartsWith(wxS("Word List:  "))) << wordlist->wordListLabel->GetLabel();
    ASSERT_FALSE(wordlist->wordListText->IsEmpty());

    StatisticsPanel* statistics = frame->frontPanel->statisticsPanel;
    ClickOnItsPage(statistics->statisticsButton);
    ASSERT_TRUE(statistics->projectStatistics->reportLabel->GetLabel().StartsWith(wxS("Statistics of ")));
    ASSERT_TRUE(statistics->wordProfile->profileLabel->GetLabel().StartsWith(wxS("Word Frequency Profile of ")));
    ASSERT_FALSE(statistics->projectStatistics->reportText->IsEmpty());
}

// Every page empty, and every label over one as a fresh window shows it.
void ExpectEmptyPages(MyFrame* frame, const char* after) {
    SCOPED_TRACE(after);
    ConcordancePanel* concordance = frame->frontPanel->concordancePanel;
    EXPECT_EQ(wxString(), concordance->resultView->ToText().Strip(wxString::both));
    EXPECT_EQ(wxS(" "), concordance->statusLabel->GetLabel());
    EXPECT_EQ("", readFileBytes(WxToUtf8(wxGetApp().tempConcordance)));

    WordlistPanel* wordlist = frame->frontPanel->wordlistPanel;
    EXPECT_TRUE(wordlist->wordListText->IsEmpty());
    EXPECT_EQ(wxS("Word List:"), wordlist->wordListLabel->GetLabel());

    StatisticsPanel* statistics = frame->frontPanel->statisticsPanel;
    EXPECT_TRUE(statistics->projectStatistics->reportText->IsEmpty());
    EXPECT_EQ(wxS(" "), statistics->projectStatistics->reportLabel->GetLabel());
    EXPECT_TRUE(statistics->wordProfile->profileText->IsEmpty());
    EXPECT_EQ(wxS("Word Frequency Profile"), statistics->wordProfile->profileLabel->GetLabel());
    wxGrid* letters = statistics->letterFrequencies->letterGrid;
    for (int r = 0; r < letters->GetNumberRows(); ++r)
        for (int c = 0; c < letters->GetNumberCols(); ++c) EXPECT_EQ(wxString(), letters->GetCellValue(r, c));
}

}  // namespace

TEST_F(PageLabels, NewAndOpenLeaveNoLabelOfAnotherResult) {
    MyFrame* frame = Frame();
    const TempDir dir;
    const std::string cats = WriteFixtureProject(dir, "Cats.jex", kCats);
    const std::string birds = WriteFixtureProject(dir, "Birds.jex", kBirds);

    wxTEST_DIALOG(frame->ProcessCommand(wxID_OPEN), ExpectFile(cats));
    ExpectEmptyPages(frame, "the first project opened");
    FillPages(frame);

    // Another project, then the same one again.
    for (const std::string& jex : {birds, cats}) {
        wxTEST_DIALOG(frame->ProcessCommand(wxID_OPEN), ExpectFile(jex));
        ExpectEmptyPages(frame, "File > Open of a project");
        FillPages(frame);
        if (::testing::Test::HasFatalFailure()) return;
    }

    // A new project from a text file.
    const std::string text = dir.write("notes.txt", "A cat, a note.\n");
    wxTEST_DIALOG(frame->ProcessCommand(wxID_OPEN), ExpectFile(text),
                  ExpectWindow<JexProject>([](JexProject* d) {
                      Click(d->okButton);
                      return d->GetReturnCode();
                  }),
                  ExpectMessage(wxS("Do you want to save the project?"), wxID_NO));
    ExpectEmptyPages(frame, "File > Open of a text");
    FillPages(frame);

    // File > New.
    wxTEST_DIALOG(frame->ProcessCommand(wxID_NEW), ExpectWindow<JexProject>([&](JexProject* d) {
                      d->fileList->Append(Utf8ToWx(dir.file("cats.txt")));
                      Click(d->okButton);
                      return d->GetReturnCode();
                  }),
                  ExpectMessage(wxS("Do you want to save the project?"), wxID_NO));
    ExpectEmptyPages(frame, "File > New");
}

// A run with nothing to search writes its zero counts over an empty page, not over the last
// run's citations.
TEST_F(PageLabels, ZeroCountsStandOverAnEmptyPage) {
    MyFrame* frame = Frame();
    const TempDir dir;
    wxTEST_DIALOG(frame->ProcessCommand(wxID_OPEN), ExpectFile(WriteFixtureProject(dir, "Cats.jex", kCats)));
    FillPages(frame);
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    TurnToPageOf(page->keyEntry);
    page->keyEntry->ChangeValue(wxS("..."));
    Click(page->kwicButton);
    EXPECT_EQ(wxS(" 0 keys, 0 citations"), page->statusLabel->GetLabel());
    EXPECT_EQ(wxString(), page->resultView->ToText().Strip(wxString::both));
    EXPECT_EQ("", readFileBytes(WxToUtf8(wxGetApp().tempConcordance)));
}
