// The Word List and Statistics pages driven through their real windows: the Word List button in
// each layout and source, the Statistics button filling its three pages, the letter inspectors
// following the pointer, the reference-filtered source under the run guard, and the font reset
// clearing the pages, and a large list built while the window answers.
#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "core/base/codepage.h"
#include "core/base/host.h"
#include "core/base/yieldclock.h"
#include "core/project/projectfile.h"
#include "core/reports/wordlist.h"
#include "core/scanner/wordtree.h"
#include "core/scanner/vocabulary.h"
#include "gui/alphabet/symbolview.h"
#include "gui/app/frontpanel.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/runguard.h"
#include "gui/app/textview.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/concordance/textcontrols.h"
#include "gui/reports/statisticspanel.h"
#include "gui/reports/wordlistpanel.h"
#include "gui_test_support.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace {

const TempDir& scratch() {
    static TempDir dir;
    return dir;
}

MyFrame* Frame() { return StartedFrame(scratch().file("settings.ini")); }
WordlistPanel* WordPage() { return Frame()->frontPanel->wordlistPanel; }
StatisticsPanel* StatsPage() { return Frame()->frontPanel->statisticsPanel; }

class ReportPages : public FrameSuite {
protected:
    void SetUp() override { OpenFixture(); }

    // The vocabulary a, bird, cat, dog (counts 2, 1, 2, 1; 6 tokens) of one CP1252 text with a
    // reference "<A q>" before its second line and a non-letter byte 0xA7; opened as File >
    // Open opens a project, its vocabulary read from the project file.
    static void OpenFixture() {
        const TempDir& dir = scratch();
        MyFrame* frame = Frame();
        const project p = LatinProject("Reports", {dir.write("text.txt", "Cat dog cat a\n<A q>a bird \xA7\n")});
        OpenBuiltProject(frame, p, dir.path(), dir.file("reports.jex"));
        frame->sortOrder->SetSelection(0);
        frame->invert->SetValue(false);
        frame->isFiltered = false;
    }
};

// The row of the non-letter grid that shows `symbol` (bytes of the fixture's CP1252); -1 when none.
int NonLetterRow(LetterFrequencies* lf, const std::string& symbol) {
    const wxGrid* others = lf->nonLetterGrid;
    for (int r = 0; r < others->GetNumberRows(); ++r)
        if (others->GetCellValue(r, 0) == ToWx(symbol, kDefaultCodePage)) return r;
    return -1;
}

std::string TextFile() { return readFileBytes(WxToUtf8(wxGetApp().tempText)); }
std::string PageFile() { return readFileBytes(WxToUtf8(wxGetApp().tempWordlist)); }

}  // namespace

TEST_F(ReportPages, WordListButtonFillsTheTextAndLabelInEachLayout) {
    WordlistPanel* page = WordPage();
    ASSERT_EQ(4u, Frame()->currentProject.vocabWords.size());
    struct Case {
        int layout;
        const char* text;
    };
    const Case cases[] = {
        {0, "2 a      1 bird   2 cat    1 dog    \n"},
        {1, "      2 a   1 bird    2 cat    1 dog\n"},
        {2, "2 a, 1 bird, 2 cat, 1 dog, \n"},
        {3, " 2 a\n 1 bird\n 2 cat\n 1 dog\n"},
    };
    for (const Case& c : cases) {
        page->layoutCombo->SetSelection(c.layout);
        ClickOnItsPage(page->wordListButton);
        EXPECT_EQ(c.text, page->wordListText->GetValue().utf8_string()) << c.layout;
        EXPECT_EQ(c.text, TextFile());
        EXPECT_EQ(0u, page->wordListText->GetTopLine());
        EXPECT_EQ("Word List:  4 words", page->wordListLabel->GetLabel().utf8_string());
        const std::string html = PageFile();
        EXPECT_EQ(0u, html.find("<HTML><HEAD>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                                "charset=WINDOWS-1252\">\n</HEAD><BODY><PRE>\n"));
        EXPECT_NE(std::string::npos, html.find(std::string(c.text) + "</PRE></BODY></HTML>\n"));
    }

    // The key bar's order and Invert, the Frequencies box and the KeyWords source.
    Toggle(page->frequenciesCheck);
    Frame()->sortOrder->SetSelection(3);
    ClickOnItsPage(page->wordListButton);
    EXPECT_EQ("a\ncat\nbird\ndog\n", TextFile());
    Frame()->sortOrder->SetSelection(0);
    Frame()->invert->SetValue(true);
    ClickOnItsPage(page->wordListButton);
    EXPECT_EQ("a\nbird\ndog\ncat\n", TextFile());  // by endings: a, d, g, t
    Frame()->invert->SetValue(false);

    project& p = Frame()->currentProject;
    p.keyWords = {"bird"};
    p.keyWordFreq = {1};
    p.keyWordIndex = {1};
    Choose(page->wordListKeyWordsRadio);
    ClickOnItsPage(page->wordListButton);
    EXPECT_EQ("bird\n", page->wordListText->GetValue().utf8_string());
    EXPECT_EQ("Word List:  1/4 words (KeyWords)", page->wordListLabel->GetLabel().utf8_string());
    Choose(page->wordListAllRadio);
}

// A full temp folder (a file-size limit stands in for it): one box names the folder and the
// reason, the label says the page was not written, and neither the list nor its page is left to
// be saved or printed as this run's. A statistics page written for a preview says the same.
TEST_F(ReportPages, ResultsThatCannotBeWrittenAreSaidOnce) {
    MyFrame* frame = Frame();
    WordlistPanel* page = WordPage();
    page->layoutCombo->SetSelection(0);
    ClickOnItsPage(page->wordListButton);
    ASSERT_TRUE(frame->ResultReady(kWordListPage));
    const wxString said =
        wxS("The results could not be written to ") + wxFileName(wxGetApp().tempWordlist).GetPath() + wxS(": File too large");
    {
        FileSizeLimit limit(16);
        wxTEST_DIALOG(ClickOnItsPage(page->wordListButton), ExpectMessage(said));
    }
    EXPECT_EQ("Word List:  4 words; the page was not written", page->wordListLabel->GetLabel().utf8_string());
    EXPECT_EQ("", page->wordListText->GetValue().utf8_string());
    EXPECT_EQ("", PageFile());
    EXPECT_EQ("", TextFile());
    EXPECT_FALSE(frame->ResultReady(kWordListPage));
    ClickOnItsPage(page->wordListButton);
    EXPECT_EQ("Word List:  4 words", page->wordListLabel->GetLabel().utf8_string());

    ClickOnItsPage(StatsPage()->statisticsButton);
    frame->frontPanel->notebook->SetSelection(kStatisticsPage);
    {
        FileSizeLimit limit(16);
        wxTEST_DIALOG(frame->ProcessCommand(wxID_PREVIEW), ExpectMessage(said));
    }
}

TEST_F(ReportPages, StatisticsButtonFillsTheThreePages) {
    StatisticsPanel* page = StatsPage();
    ClickOnItsPage(page->statisticsButton);
    EXPECT_EQ("Word Frequency Profile of 4 words based on the whole vocabulary",
              page->wordProfile->profileLabel->GetLabel().utf8_string());
    EXPECT_EQ("     Word       Number    Cumulative    Cumulative    Percentage    Percentage\n"
              "Frequency     of Words    Vocabulary    Word Count    Vocabulary    Word Count\n"
              "        1            2             2             2      50.00000      33.33333\n"
              "        2            2             4             6     100.00000     100.00000\n",
              page->wordProfile->profileText->GetValue().utf8_string());
    EXPECT_EQ("Statistics of 4 words based on the whole vocabulary",
              page->projectStatistics->reportLabel->GetLabel().utf8_string());
    EXPECT_EQ("Analysis based on the whole vocabulary\n"
              "Total vocabulary = 4 types\n"
              "Project wordcount = 6 tokens\n"
              "Types/tokens = 0.66666667\n"
              "Types/sqrt(tokens) = 1.63299316\n"
              "Yule's k = 1111.11111111",
              page->projectStatistics->reportText->GetValue().utf8_string());

    wxGrid* letters = page->letterFrequencies->letterGrid;
    ASSERT_EQ(26, letters->GetNumberRows());
    EXPECT_EQ("A", letters->GetCellValue(0, 0).utf8_string());
    EXPECT_EQ("0", letters->GetCellValue(0, 1).utf8_string());
    EXPECT_EQ("a", letters->GetCellValue(0, 2).utf8_string());
    EXPECT_EQ("4", letters->GetCellValue(0, 3).utf8_string());  // a, a and the two of cat
    EXPECT_EQ("1", letters->GetCellValue(2, 1).utf8_string());  // the capital of "Cat"
    wxGrid* others = page->letterFrequencies->nonLetterGrid;
    bool sawSection = false;
    for (int r = 0; r < others->GetNumberRows(); ++r) {
        if (others->GetCellValue(r, 0) != ToWx("\xA7", kDefaultCodePage)) continue;
        sawSection = true;
        EXPECT_EQ("1", others->GetCellValue(r, 1).utf8_string());
    }
    EXPECT_TRUE(sawSection);

    // No column title and no count is cut off.
    for (wxGrid* grid : {letters, others}) {
        wxClientDC dc(grid);
        for (int c = 0; c < grid->GetNumberCols(); ++c) {
            dc.SetFont(grid->GetLabelFont());
            EXPECT_GT(grid->GetColSize(c), dc.GetTextExtent(grid->GetColLabelValue(c)).x);
            for (int r = 0; r < grid->GetNumberRows(); ++r) {
                dc.SetFont(grid->GetCellFont(r, c));
                EXPECT_GT(grid->GetColSize(c), dc.GetTextExtent(grid->GetCellValue(r, c)).x);
            }
        }
    }

    // The radios are read when the button is pressed.
    Choose(page->statisticsKeyWordsRadio);
    EXPECT_EQ("Statistics of 4 words based on the whole vocabulary",
              page->projectStatistics->reportLabel->GetLabel().utf8_string());
    Frame()->currentProject.keyWordFreq = {2, 2};
    ClickOnItsPage(page->statisticsButton);
    EXPECT_EQ("Word Frequency Profile of 2/4 words based on the KeyWords",
              page->wordProfile->profileLabel->GetLabel().utf8_string());
    EXPECT_EQ(0u, page->projectStatistics->reportText->GetValue().find(wxS("Analysis based on the KeyWords\n")));
    Choose(page->statisticsAllRadio);
}

TEST_F(ReportPages, LetterInspectorsFollowThePointer) {
    StatisticsPanel* page = StatsPage();
    LetterFrequencies* lf = page->letterFrequencies;
    Frame()->frontPanel->notebook->SetSelection(FrontPanel::PAGE_STATISTICS);
    page->statisticsNotebook->SetSelection(2);
    PumpEvents();

    // Before a run the cells are empty: code 0.
    lf->OnGridCellMotion(1, 5, 0);
    EXPECT_EQ("0  0", lf->letterView->codeLabel->GetLabel().utf8_string());
    EXPECT_FALSE(lf->letterView->lockButton->IsShown());

    ClickOnItsPage(page->statisticsButton);
    PumpEvents();
    // A real pointer movement over the small letter of row 2.
    wxGrid* grid = lf->letterGrid;
    const wxRect cell = grid->CellToRect(2, 2);
    wxMouseEvent motion(wxEVT_MOTION);
    const wxPoint at = grid->CalcScrolledPosition(cell.GetPosition() + wxPoint(3, 3));
    motion.m_x = at.x;
    motion.m_y = at.y;
    motion.SetEventObject(grid->GetGridWindow());
    grid->GetGridWindow()->GetEventHandler()->ProcessEvent(motion);
    EXPECT_EQ("c", lf->letterView->glyphButton->GetLabel().utf8_string());
    EXPECT_EQ("99  63", lf->letterView->codeLabel->GetLabel().utf8_string());
    EXPECT_FALSE(lf->letterView->lockButton->IsShown());
    // The widest code line fits its label.
    EXPECT_GE(lf->letterView->codeLabel->GetSize().x, lf->letterView->codeLabel->GetTextExtent(wxS("255  ff")).x);

    // Its Frequency cell shows the lock and keeps the letter.
    lf->OnGridCellMotion(1, 2, 3);
    EXPECT_TRUE(lf->letterView->lockButton->IsShown());
    EXPECT_EQ("c", lf->letterView->glyphButton->GetLabel().utf8_string());
    lf->OnGridCellMotion(1, 0, 0);
    EXPECT_EQ("A", lf->letterView->glyphButton->GetLabel().utf8_string());
    EXPECT_EQ("65  41", lf->letterView->codeLabel->GetLabel().utf8_string());
    // Below the last row: an empty cell.
    lf->OnGridCellMotion(1, grid->GetNumberRows(), 2);
    EXPECT_EQ("0  0", lf->letterView->codeLabel->GetLabel().utf8_string());

    // The non-letter grid has its own inspector; a byte above 127 shows its code.
    const int row = NonLetterRow(lf, "\xA7");
    ASSERT_GE(row, 0);
    lf->OnGridCellMotion(2, row, 0);
    EXPECT_EQ("167  a7", lf->nonLetterView->codeLabel->GetLabel().utf8_string());
    EXPECT_EQ(ToWx("\xA7", kDefaultCodePage), lf->nonLetterView->glyphButton->GetLabel());
    lf->OnGridCellMotion(2, row, 1);
    EXPECT_TRUE(lf->nonLetterView->lockButton->IsShown());
    EXPECT_EQ("0  0", lf->letterView->codeLabel->GetLabel().utf8_string());
}

// An inspector keeps the byte it shows: when another project's code page is applied, the glyph
// is that byte in the new page, as its code line says (not a character of the old page).
TEST_F(ReportPages, InspectorsShowTheirByteInTheProjectsCodePage) {
    MyFrame* frame = Frame();
    StatisticsPanel* page = StatsPage();
    LetterFrequencies* lf = page->letterFrequencies;
    ClickOnItsPage(page->statisticsButton);
    const int row = NonLetterRow(lf, "\xA7");
    ASSERT_GE(row, 0);
    lf->OnGridCellMotion(2, row, 0);
    lf->OnGridCellMotion(1, 0, 0);
    lf->OnGridCellMotion(1, 0, 1);  // the lock shown, the letter kept
    ASSERT_EQ(wxString(wxS("\u00A7")), lf->nonLetterView->glyphButton->GetLabel());

    const int cp866 = codePageIndexForShortName("CP866");
    frame->currentProject.encoding = arrayenc[cp866];
    frame->Setfont();
    EXPECT_EQ(wxString(wxS("\u0437")), lf->nonLetterView->glyphButton->GetLabel());  // з
    EXPECT_EQ("167  a7", lf->nonLetterView->codeLabel->GetLabel().utf8_string());
    EXPECT_FALSE(lf->nonLetterView->lockButton->IsShown());
    EXPECT_EQ("A", lf->letterView->glyphButton->GetLabel().utf8_string());
    EXPECT_TRUE(lf->letterView->lockButton->IsShown());
}

TEST_F(ReportPages, FilteredSourceRunsUnderTheGuard) {
    MyFrame* frame = Frame();
    WordlistPanel* words = WordPage();
    StatisticsPanel* stats = StatsPage();
    frame->frontPanel->concordancePanel->referenceFormat->ChangeValue(wxS("A"));
    words->layoutCombo->SetSelection(3);
    ClickOnItsPage(words->wordListButton);
    const wxString before = words->wordListText->GetValue();
    frame->isFiltered = true;

    frame->filterText->ChangeValue(wxS("A:"));
    {
        ExpectMessage box(wxS("Bad Filter"));
        wxTEST_DIALOG(ClickOnItsPage(words->wordListButton), box);
    }
    EXPECT_EQ(before, words->wordListText->GetValue());
    EXPECT_EQ("Word List:  4 words", words->wordListLabel->GetLabel().utf8_string());

    frame->filterText->ChangeValue(wxS("A:q"));
    bool guarded = false;
    frame->CallAfter([&] { guarded = RunGuard::Active() && !words->wordListButton->IsEnabled(); });
    ClickOnItsPage(words->wordListButton);
    EXPECT_TRUE(guarded);
    EXPECT_TRUE(words->wordListButton->IsEnabled());
    EXPECT_EQ(" 1 a\n 1 bird\n", words->wordListText->GetValue().utf8_string());
    EXPECT_EQ("Word List:  2/4 words Filtered", words->wordListLabel->GetLabel().utf8_string());

    ClickOnItsPage(stats->statisticsButton);
    EXPECT_EQ("Statistics of 2/4 words based on the Filter",
              stats->projectStatistics->reportLabel->GetLabel().utf8_string());
    EXPECT_EQ(0u, stats->projectStatistics->reportText->GetValue().find(wxS("Analysis based on the Selection\n")));
    frame->isFiltered = false;
}

TEST_F(ReportPages, SetfontClearsThePages) {
    MyFrame* frame = Frame();
    WordlistPanel* words = WordPage();
    StatisticsPanel* stats = StatsPage();
    ClickOnItsPage(words->wordListButton);
    ClickOnItsPage(stats->statisticsButton);
    ASSERT_FALSE(words->wordListText->GetValue().empty());
    ASSERT_EQ("Word List:  4 words", words->wordListLabel->GetLabel().utf8_string());

    // The captions go with the results they named.
    frame->Setfont();
    EXPECT_TRUE(words->wordListText->GetValue().empty());
    EXPECT_EQ("Word List:", words->wordListLabel->GetLabel().utf8_string());
    EXPECT_TRUE(stats->wordProfile->profileText->GetValue().empty());
    EXPECT_EQ("Word Frequency Profile", stats->wordProfile->profileLabel->GetLabel().utf8_string());
    EXPECT_TRUE(stats->projectStatistics->reportText->GetValue().empty());
    EXPECT_EQ(" ", stats->projectStatistics->reportLabel->GetLabel().utf8_string());
    wxGrid* letters = stats->letterFrequencies->letterGrid;
    EXPECT_EQ(26, letters->GetNumberRows());
    for (int r = 0; r < letters->GetNumberRows(); ++r)
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(letters->GetCellValue(r, c).empty());
}

// A list of a hundred thousand words, with Invert, is sorted, written and put in its box while
// the window answers: the event loop runs many times during the run, the run guard holds every
// time (no command starts meanwhile), and the box ends with the list the core writes, the list
// before it gone.
TEST_F(ReportPages, ALargeWordListIsBuiltWhileTheWindowAnswers) {
    MyFrame* frame = Frame();
    WordlistPanel* page = WordPage();
    project& p = frame->currentProject;
    const project kept = p;
    p.vocabWords.clear();
    p.vocabFreq.clear();
    p.vocabIndex.clear();
    for (int i = 0; i < 100000; ++i) {
        std::string w;
        for (int n = i; w.empty() || n > 0; n /= 26) w.insert(w.begin(), static_cast<char>('a' + n % 26));
        p.vocabWords.push_back("w" + w);
        p.vocabFreq.push_back(1 + i % 7);
        p.vocabIndex.push_back(i);
    }
    p.maxwordwidth = 5;
    page->layoutCombo->SetSelection(0);
    frame->sortOrder->SetSelection(4);
    frame->invert->SetValue(true);
    ClickOnItsPage(page->wordListButton);
    const std::string first = TextFile();
    // The list before was read on: the next one is shown from its start.
    page->wordListText->Scroll(3, 1000);
    ASSERT_EQ(1000u, page->wordListText->GetTopLine());

    long answered = 0, unguarded = 0;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++answered;
        if (!RunGuard::Active() || page->wordListButton->IsEnabled() ||
            frame->frontPanel->concordancePanel->kwicButton->IsEnabled())
            ++unguarded;
    });
    watch.Start(1);
    frame->sortOrder->SetSelection(2);
    ClickOnItsPage(page->wordListButton);
    watch.Stop();
    EXPECT_GE(answered, 3);
    EXPECT_EQ(0, unguarded);

    QuietClock clock;
    WordListFormat format;
    format.sortMode = 2;
    format.maxwordwidth = 5;
    std::vector<std::string> inverted;
    std::vector<long> freqs, indices;
    MakeInvertedArray(frame->session.scanner, p.vocabWords, p.vocabFreq, inverted, freqs, p.capitaloption,
                      frame->session.options.let, clock);
    for (size_t i = 0; i < inverted.size(); ++i) indices.push_back(static_cast<long>(i));
    const std::string expected = DoWordList(inverted, freqs, indices, format, clock).text;
    ASSERT_NE(first, expected);
    EXPECT_EQ(expected, TextFile());
    EXPECT_TRUE(page->wordListText->GetValue() == ToWx(expected, kDefaultCodePage));
    EXPECT_EQ(0u, page->wordListText->GetTopLine());
    EXPECT_EQ(0, page->wordListText->GetFirstColumn());

    frame->invert->SetValue(false);
    frame->sortOrder->SetSelection(0);
    p = kept;
}
