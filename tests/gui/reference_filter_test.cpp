// The key bar's hidden reference-filter controls driven directly: the "Filtered" switch, the
// "Filter" button and its dialog (grids, New, the cell check, OK and Cancel), and a KWIC run
// with filtering on.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "core/base/codepage.h"
#include "core/selection/reference_filter.h"
#include "gui/app/frontpanel.h"
#include "gui/app/ids.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/textview.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/reports/statisticspanel.h"
#include "gui/reports/wordlistpanel.h"
#include "gui/selection/referencefilterdialog.h"
#include "fixture_project.h"
#include "gui_test_support.h"

namespace {

// Checks the filter from three sides: the cells shown in the dialog's grids, the filter arrays
// kept on the main frame, and the output of KWIC, Word List and Statistics runs. Data flows from
// the filter text into the frame's arrays, from there into the grids, and back into the arrays
// when OK accepts the cells. The fixture opens a small project with the switch off and the text
// empty before a test body runs. OpenDialog then sets switch and text, clicks the button and runs
// the test's checks while the dialog exists, so edits and clicks on OK or Cancel belong inside
// that callback.
const TempDir& scratch() {
    static TempDir dir;
    return dir;
}

MyFrame* Frame() { return StartedFrame(scratch().file("settings.ini")); }

using ExpectFilterDialog = ExpectWindow<ReferenceFilterDialog>;

class ReferenceFilterControls : public FrameSuite {
protected:
    void SetUp() override {
        // Switch and text are reset here because several tests end with filtering on or with text
        // left in the box.
        MyFrame* frame = Frame();
        // The static local writes the project once and later set-ups reopen the same file.
        // Expected results below depend on its text: "cat" stands under references 1 and 3, "dog"
        // only under 2.
        static const std::string jex =
            WriteFixtureProject(scratch(), "filter.jex", {{"a.txt", "<A 1>the cat\n<A 2>the dog\n<A 3>a cat sat\n"}});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // project that did not open.
        ASSERT_TRUE(frame->GetJexFile(Utf8ToWx(jex)));
        frame->ResetResultPages();
        // The helper flips the switch rather than setting it, so the current value has to be read
        // first.
        if (frame->filtered->GetValue()) ToggleHiddenFilteredSwitch(frame);
        frame->filterText->ChangeValue(wxEmptyString);
    }

    // Opens the dialog for `text` with filtering switched on, as the Filter button does.
    static void OpenDialog(const wxString& text, std::function<void(ReferenceFilterDialog*)> check) {
        MyFrame* frame = Frame();
        // The switch is left on when OpenDialog returns; the next SetUp clears it.
        if (!frame->filtered->GetValue()) ToggleHiddenFilteredSwitch(frame);
        frame->filterText->ChangeValue(text);
        // The expectation answers the dialog in place of a user. The lambda passes on whatever
        // return code the check left on the dialog, so a click on OK or Cancel decides the result.
        wxTEST_DIALOG(ClickHiddenFilterButton(frame), ExpectFilterDialog([&](ReferenceFilterDialog* d) {
                          check(d);
                          return d->GetReturnCode();
                      }));
    }
};

// A State cell comes back as text too: "1" when ticked, an empty string when cleared.
std::vector<wxString> RowOf(wxGrid* grid, int row) {
    std::vector<wxString> cells;
    for (int c = 0; c < grid->GetNumberCols(); ++c) cells.push_back(grid->GetCellValue(row, c));
    return cells;
}

bool HasBoolEditor(wxGrid* grid, int row, int col) {
    wxGridCellEditor* editor = grid->GetCellEditor(row, col);
    const bool isBool = dynamic_cast<wxGridCellBoolEditor*>(editor) != nullptr;
    // GetCellEditor hands over a counted reference that the caller must release. The release comes
    // after the cast, since the editor may not outlive it.
    editor->DecRef();
    return isBool;
}

TEST_F(ReferenceFilterControls, TheSwitchHidesTheWordSetRadiosAndFreesTheFilterControls) {
    MyFrame* frame = Frame();
    WordlistPanel* wordlist = frame->frontPanel->wordlistPanel;
    StatisticsPanel* statistics = frame->frontPanel->statisticsPanel;
    wxWindow* const radios[] = {wordlist->wordListAllRadio, wordlist->wordListKeyWordsRadio,
                                statistics->statisticsAllRadio, statistics->statisticsKeyWordsRadio};
    // Ticked comes first because SetUp leaves the switch off; the second pass clears it again and
    // proves that the radios return.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "ticked" : "cleared");
        ToggleHiddenFilteredSwitch(frame);
        EXPECT_EQ(on, frame->isFiltered);
        for (wxWindow* radio : radios) EXPECT_EQ(!on, radio->IsShown());
        // IsThisEnabled reads the control's own flag and ignores disabled parents, so the result
        // does not depend on the state of the surrounding window.
        EXPECT_EQ(on, frame->filterText->IsThisEnabled());
        EXPECT_EQ(on, frame->filterButton->IsThisEnabled());
        // The controls themselves stay hidden.
        for (wxWindow* w : std::initializer_list<wxWindow*>{frame->filtered, frame->filterText, frame->filterButton})
            EXPECT_FALSE(w->IsShown());
    }
}

TEST_F(ReferenceFilterControls, TheButtonRefusesABadTextAndOpensNoDialogForAnEmptyOne) {
    MyFrame* frame = Frame();
    ToggleHiddenFilteredSwitch(frame);
    // Five is a marker that neither text would produce: it survives if the sets are left alone and
    // is overwritten if they are rebuilt.
    frame->selectRows = 5;
    frame->filterText->ChangeValue(wxS("A:x&B#"));
    wxTEST_DIALOG(ClickHiddenFilterButton(frame), ExpectMessage(wxS("Bad Filter..")));
    EXPECT_EQ(5, frame->selectRows);  // nothing was rebuilt

    // A valid text without letters rebuilds the sets and opens nothing.
    frame->filterText->ChangeValue(wxEmptyString);
    ClickHiddenFilterButton(frame);
    // The marker 5 has become 0, so the click did rebuild the sets even though no dialog appeared.
    EXPECT_EQ(0, frame->selectRows);
    EXPECT_EQ(0, frame->stopRows);
}

TEST_F(ReferenceFilterControls, ADialogForTwoLettersShowsOneSelectRowAndAnEmptyStopPage) {
    OpenDialog(wxS("A:x&B=3"), [](ReferenceFilterDialog* d) {
        EXPECT_EQ(wxS("Filter"), d->GetTitle());
        EXPECT_FALSE(d->HasFlag(wxCLOSE_BOX));
        EXPECT_TRUE(d->HasFlag(wxRESIZE_BORDER));
        EXPECT_EQ(wxS("AB"), d->filterLetters);
        ASSERT_EQ(2u, d->filterNotebook->GetPageCount());
        EXPECT_EQ(wxS("select"), d->filterNotebook->GetPageText(0));
        EXPECT_EQ(wxS("stop"), d->filterNotebook->GetPageText(1));
        EXPECT_EQ(0, d->filterNotebook->GetSelection());

        wxGrid* select = d->selectGrid;
        EXPECT_EQ(ID_FILTER_SELECT_GRID, select->GetId());
        // Row 0 holds the styles and filters start at row 1, so one filter makes two rows.
        ASSERT_EQ(2, select->GetNumberRows());
        ASSERT_EQ(3, select->GetNumberCols());
        EXPECT_EQ(wxS("State"), select->GetColLabelValue(0));
        EXPECT_EQ(wxS("A"), select->GetColLabelValue(1));
        EXPECT_EQ(wxS("B"), select->GetColLabelValue(2));
        EXPECT_EQ(wxS("Style"), select->GetRowLabelValue(0));
        EXPECT_EQ(wxS("Filter"), select->GetRowLabelValue(1));
        // The sign after the letter picks the style: "A:x" gives Pattern and "B=3" gives Formula.
        EXPECT_EQ((std::vector<wxString>{wxS(""), wxS("Pattern"), wxS("Formula")}), RowOf(select, 0));
        EXPECT_EQ((std::vector<wxString>{wxS("1"), wxS("x"), wxS("3")}), RowOf(select, 1));
        EXPECT_TRUE(select->IsReadOnly(0, 1));
        EXPECT_FALSE(select->IsReadOnly(1, 1));
        EXPECT_TRUE(HasBoolEditor(select, 1, 0));

        wxGrid* stop = d->stopGrid;
        EXPECT_EQ(ID_FILTER_STOP_GRID, stop->GetId());
        // Only the style row exists, and it stays blank until New adds the first stop filter.
        ASSERT_EQ(1, stop->GetNumberRows());
        EXPECT_EQ((std::vector<wxString>{wxS(""), wxS(""), wxS("")}), RowOf(stop, 0));
    });
}

TEST_F(ReferenceFilterControls, ColumnsFollowFirstAppearanceAndARepeatedLetterShowsItsLaterValue) {
    // K comes first and keeps its column, but "K=7" replaces both the value and the style of
    // "K!:q*": the cell shows 7 under Formula, with no trace of NotPattern.
    OpenDialog(wxS("K!:q*&A=1-4&K=7"), [](ReferenceFilterDialog* d) {
        EXPECT_EQ(wxS("KA"), d->filterLetters);
        EXPECT_EQ((std::vector<wxString>{wxS(""), wxS("Formula"), wxS("Formula")}), RowOf(d->selectGrid, 0));
        EXPECT_EQ((std::vector<wxString>{wxS("1"), wxS("7"), wxS("1-4")}), RowOf(d->selectGrid, 1));
    });
}

TEST_F(ReferenceFilterControls, NewOnTheStopPageGivesZzzzAndZeroUnderL) {
    OpenDialog(wxS("A:x&L=3"), [](ReferenceFilterDialog* d) {
        wxGrid* stop = d->stopGrid;
        ClickOnItsPage(d->FindWindow(ID_FILTER_NEW_STOP));
        ASSERT_EQ(2, stop->GetNumberRows());
        EXPECT_EQ(wxS("Filter"), stop->GetRowLabelValue(1));
        EXPECT_EQ((std::vector<wxString>{wxS(""), wxS("Pattern"), wxS("Formula")}), RowOf(stop, 0));
        EXPECT_EQ((std::vector<wxString>{wxS("1"), wxS("zzzz"), wxS("0")}), RowOf(stop, 1));
        EXPECT_TRUE(HasBoolEditor(stop, 1, 0));
        // The select page's New gives stars.
        ClickOnItsPage(d->FindWindow(ID_FILTER_NEW_SELECT));
        EXPECT_EQ((std::vector<wxString>{wxS("1"), wxS("*"), wxS("*")}), RowOf(d->selectGrid, 2));
        // A page holds eight rows at most.
        for (int i = 0; i < 10; ++i) d->NewFilterG3();
        // One filter row plus ten more presses would make eleven; the limit of eight, plus the
        // style row, gives nine.
        EXPECT_EQ(9, stop->GetNumberRows());
    });
}

TEST_F(ReferenceFilterControls, AnEmptyCellBlocksOkUntilItIsMended) {
    MyFrame* frame = Frame();
    OpenDialog(wxS("A:x&B=3"), [frame](ReferenceFilterDialog* d) {
        wxGrid* select = d->selectGrid;
        // Taken before the first OK, while no cell has been marked.
        const wxColour normal = select->GetCellBackgroundColour(0, 0);
        d->NewFilterG2();
        // Two cells are bad at once, (2,1) and (1,2), to show which one gets marked; row 1 is read
        // before row 2.
        select->SetCellValue(2, 1, wxS("a**"));
        select->SetCellValue(1, 2, wxEmptyString);
        wxButton* ok = wxDynamicCast(d->FindWindow(wxID_OK), wxButton);
        ASSERT_NE(ok, nullptr);
        Click(ok);
        // The first bad cell in reading order is marked; the sets are untouched.
        EXPECT_EQ(wxTheColourDatabase->Find(wxS("LIGHT GREY")), select->GetCellBackgroundColour(1, 2));
        EXPECT_EQ(normal, select->GetCellBackgroundColour(2, 1));
        // The grid already has two filter rows, yet the frame still holds the one built from the
        // text.
        EXPECT_EQ(1, frame->selectRows);
        EXPECT_EQ("3", frame->selectFilter[0]['B']);

        select->SetCellValue(1, 2, wxS("4"));
        Click(ok);
        // Each OK checks afresh: the mended cell loses its mark and the next bad one gets it. The
        // good value 4 is not stored yet, because one bad cell holds back the whole set.
        EXPECT_EQ(normal, select->GetCellBackgroundColour(1, 2));
        EXPECT_EQ(wxTheColourDatabase->Find(wxS("LIGHT GREY")), select->GetCellBackgroundColour(2, 1));
        EXPECT_EQ(1, frame->selectRows);

        // Two stars are accepted when they are apart; "a**" failed with them side by side.
        select->SetCellValue(2, 1, wxS("*a*"));
        Click(ok);
        EXPECT_EQ(normal, select->GetCellBackgroundColour(2, 1));
        EXPECT_EQ(2, frame->selectRows);
        EXPECT_EQ("4", frame->selectFilter[0]['B']);
        EXPECT_EQ("*a*", frame->selectFilter[1]['A']);
    });
}

TEST_F(ReferenceFilterControls, OkStoresTheRowCountsStatesAndStyles) {
    MyFrame* frame = Frame();
    OpenDialog(wxS("A!:x&B/r"), [frame](ReferenceFilterDialog* d) {
        EXPECT_EQ((std::vector<wxString>{wxS(""), wxS("NotPattern"), wxS("NotRegExpression")}), RowOf(d->selectGrid, 0));
        d->NewFilterG2();
        d->NewFilterG2();
        d->NewFilterG3();
        d->NewFilterG3();
        // Grid row 2 is the second stop filter, stored at index 1, because the style row takes
        // grid row 0.
        d->stopGrid->SetCellValue(2, 0, wxEmptyString);  // its State box cleared
        d->selectGrid->SetCellValue(1, 0, wxEmptyString);
        Click(d->FindWindow(wxID_OK));
    });
    // One select row from the text plus two from New makes three; the stop page started with none,
    // so two presses make two.
    EXPECT_EQ(3, frame->selectRows);
    EXPECT_EQ(2, frame->stopRows);
    EXPECT_FALSE(frame->selectState[0]);
    EXPECT_TRUE(frame->selectState[1]);
    EXPECT_TRUE(frame->stopState[0]);
    EXPECT_FALSE(frame->stopState[1]);
    // New reset the Style row: A is stored as Pattern, B as Pattern too.
    EXPECT_EQ(kStylePattern, frame->selectStyle['A']);
    EXPECT_EQ(kStylePattern, frame->selectStyle['B']);
    // Clearing a row's State box only switches the row off; its cell text is still stored.
    EXPECT_EQ("x", frame->selectFilter[0]['A']);
    EXPECT_EQ("zzzz", frame->stopFilter[1]['B']);

    // Opening again rebuilds the sets from the text; Cancel after edits keeps that.
    OpenDialog(wxS("A!:x&B/r"), [](ReferenceFilterDialog* d) {
        EXPECT_EQ(2, d->selectGrid->GetNumberRows());
        EXPECT_EQ(1, d->stopGrid->GetNumberRows());
        d->NewFilterG2();
        d->selectGrid->SetCellValue(1, 1, wxS("changed"));
        Click(d->FindWindow(wxID_CANCEL));
    });
    // The three select rows stored by the earlier OK are gone too, because the filter text still
    // describes a single one.
    EXPECT_EQ(1, frame->selectRows);
    EXPECT_EQ(0, frame->stopRows);
    EXPECT_EQ(kStyleNotPattern, frame->selectStyle['A']);
    EXPECT_EQ(kStyleNotRegExpression, frame->selectStyle['B']);
    EXPECT_EQ("x", frame->selectFilter[0]['A']);
}

TEST_F(ReferenceFilterControls, ValuesTravelInTheProjectsCodePage) {
    MyFrame* frame = Frame();
    const TempDir dir;
    const int cp = codePageIndexForShortName("CP1251");
    ASSERT_TRUE(frame->GetJexFile(Utf8ToWx(WriteFixtureProject(dir, "cyr.jex", {{"c.txt", "<A \xE4>x\n"}}, cp))));
    // The bytes E4 EE are two Cyrillic letters in CP1251, so the grid must show them as characters
    // and not as raw bytes.
    OpenDialog(ToWx("A:\xE4\xEE*", cp), [](ReferenceFilterDialog* d) {
        EXPECT_EQ(wxString::FromUTF8("\xD0\xB4\xD0\xBE*"), d->selectGrid->GetCellValue(1, 1));  // "до*"
        d->selectGrid->SetCellValue(1, 1, wxString::FromUTF8("\xD0\xB4*"));
        Click(d->FindWindow(wxID_OK));
    });
    // The letter typed in the grid is stored as the single byte E4, not as its two UTF-8 bytes, so
    // it matches the encoding of the project's text.
    EXPECT_EQ("\xE4*", frame->selectFilter[0]['A']);
}

// With the switch on, a KWIC run cites only the references the filter text admits.
TEST_F(ReferenceFilterControls, AFilteredKwicRunCitesOnlyTheAdmittedReferences) {
    MyFrame* frame = Frame();
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    // Citing by A alone makes each citation begin with the plain number of its passage.
    page->referenceFormat->ChangeValue(wxS("A"));
    Choose(page->wordRadio);
    page->keyEntry->ChangeValue(wxS("cat"));
    // The reference that begins each citation line of the page.
    auto citedReferences = [&] {
        page->DoOnKwic();
        std::string refs;
        // Reads the page file the run has just written. A line with "&nbsp;" counts as a citation,
        // and its reference is the text before the first "&".
        for (const wxString& line : wxSplit(Utf8ToWx(readFileBytes(WxToUtf8(wxGetApp().tempConcordance))), '\n'))
            if (line.Contains(wxS("&nbsp;"))) refs += WxToUtf8(line.BeforeFirst('&')) + " ";
        return refs;
    };
    EXPECT_EQ("1 3 ", citedReferences());

    ToggleHiddenFilteredSwitch(frame);
    // An open range from 2 upward admits 2 and 3, but only 3 contains "cat".
    frame->filterText->ChangeValue(wxS("A=2-*"));
    EXPECT_EQ("3 ", citedReferences());
    // Everything except 3 is admitted, which leaves 1 as the only passage with "cat".
    frame->filterText->ChangeValue(wxS("A!:3"));
    EXPECT_EQ("1 ", citedReferences());
    // A bad text stops the run with its message.
    frame->filterText->ChangeValue(wxS("A="));
    wxTEST_DIALOG(page->DoOnKwic(), ExpectMessage(wxS("Bad Filter")));

    // The bad text "A=" is still in the box; with the switch off it is not consulted, and both
    // citations return.
    ToggleHiddenFilteredSwitch(frame);
    EXPECT_EQ("1 3 ", citedReferences());
}

// The switch takes the Word List and Statistics pages to the filtered vocabulary, whichever of
// their hidden radios was chosen.
TEST_F(ReferenceFilterControls, TheSwitchTakesTheWordListToTheAdmittedPassages) {
    MyFrame* frame = Frame();
    WordlistPanel* wordlist = frame->frontPanel->wordlistPanel;
    frame->frontPanel->concordancePanel->referenceFormat->ChangeValue(wxS("A"));
    wordlist->layoutCombo->SetSelection(3);
    // The radio has to be chosen before the switch goes on, because the switch hides it.
    TurnToPageOf(wordlist->wordListKeyWordsRadio);
    Choose(wordlist->wordListKeyWordsRadio);
    ToggleHiddenFilteredSwitch(frame);
    frame->filterText->ChangeValue(wxS("A=2-3"));
    wordlist->DoOnWordList();
    // References 2 and 3 read "the dog" and "a cat sat", five different words occurring once each.
    // KeyWords was chosen, but the filter decides the source.
    EXPECT_EQ(" 1 a\n 1 cat\n 1 dog\n 1 sat\n 1 the\n", wordlist->wordListText->GetValue().utf8_string());
    frame->filterText->ChangeValue(wxS("A=1"));
    StatisticsPanel* statistics = frame->frontPanel->statisticsPanel;
    statistics->DoOnStatistics();
    // Reference 1 reads "the cat", hence two types. The text is changed without touching the
    // switch, so the run must read it anew.
    EXPECT_NE(wxNOT_FOUND, statistics->projectStatistics->reportText->GetValue().Find(wxS("KeyWords selected = 2 types")));
    ToggleHiddenFilteredSwitch(frame);
    // Comes after the switch is off, when the radio is shown again, and puts the source back to
    // All.
    Choose(wordlist->wordListAllRadio);
}

}  // namespace
