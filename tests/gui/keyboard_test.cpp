// Every window used with the keyboard alone, through the real keyboard (the toolkit's input
// simulator): Tab and Shift+Tab visit each enabled control once, in the order the window reads,
// and come round; Enter and Escape do what the window's buttons do and lose nothing.
#include <gtest/gtest.h>

#include <gdk/gdkx.h>

#include <set>
#include <string>
#include <vector>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/prntbase.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "gui/alphabet/alphapanel.h"
#include "gui/alphabet/symbolpad.h"
#include "gui/alphabet/symbolview.h"
#include "gui/app/frontpanel.h"
#include "gui/app/htmlwindow.h"
#include "gui/app/legals.h"
#include "gui/app/ids.h"
#include "gui/app/keyboard.h"
#include "gui/app/optionswindow.h"
#include "gui/app/textview.h"
#include "gui/app/toplevel.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/project/jexproject.h"
#include "gui/project/letterdialog.h"
#include "gui/reports/statisticspanel.h"
#include "gui/reports/wordlistpanel.h"
#include "gui/selection/keystabledialog.h"
#include "gui/selection/keywordsdialog.h"
#include "gui/selection/referencefilterdialog.h"
#include "fixture_project.h"
#include "gui_test_support.h"
#include "close_box.h"
#include "real_input_support.h"
#include "support/temp_dir.h"

namespace {

const TempDir& scratch() {
    static TempDir dir;
    return dir;
}

class TabWalks : public FrameSuite {};
class KeyboardOnly : public FrameSuite {};

// The main frame with a small project loaded (as File > Open leaves it), on the Concordance page.
MyFrame* LoadedFrame(const FixtureTexts& texts = {{"a.txt", "the cat sat\non the mat\n"}}) {
    MyFrame* frame = StartedFrame(scratch().file("settings.ini"));
    const std::string jex = WriteFixtureProject(scratch(), "keyboard.jex", texts);
    EXPECT_TRUE(frame->GetJexFile(Utf8ToWx(jex)));
    frame->ResetResultPages();
    return frame;
}

// The text in the grid's open cell editor; empty when no cell is edited.
wxString EditorText(wxGrid* grid) {
    if (!grid->IsCellEditControlShown()) return wxString();
    wxGridCellEditor* editor = grid->GetCellEditor(grid->GetGridCursorRow(), grid->GetGridCursorCol());
    auto* text = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    editor->DecRef();
    return text ? text->GetValue() : wxString();
}

// The grid's cursor is on (row, col), no cell is edited, and the keys go to its cells: the next
// key typed starts an edit there.
bool ReadyAt(wxGrid* grid, int row, int col) {
    return !grid->IsCellEditControlShown() && grid->GetGridCursorRow() == row && grid->GetGridCursorCol() == col &&
           HasFocusWithin(grid) && !GTK_IS_ENTRY(KeyboardFocus());
}

// Types `text` into cell (row, col), the cursor being there, and waits until the edit shows it.
bool TypeIntoCell(wxUIActionSimulator& sim, wxGrid* grid, int row, int col, const char* text) {
    if (!WaitFor([=] { return ReadyAt(grid, row, col); })) return false;
    sim.Text(text);
    return WaitFor([=] { return EditorText(grid) == wxString::FromUTF8(text); });
}

// The top-level windows shown now.
std::set<wxWindow*> ShownWindows() {
    std::set<wxWindow*> shown;
    for (wxWindow* w : wxTopLevelWindows)
        if (w->IsShown() && !w->IsBeingDeleted()) shown.insert(w);
    return shown;
}

bool IsClosed(wxWindow* window) { return ShownWindows().count(window) == 0; }

template <class T>
T* ChildOf(wxWindow* parent) {
    for (wxWindow* w : parent->GetChildren())
        if (auto* found = dynamic_cast<T*>(w); found && !w->IsBeingDeleted()) return found;
    return nullptr;
}

// A modal dialog, once shown, given the keyboard as a window manager gives it a new window;
// then `beforeEscape`, if any, and Escape. A native dialog runs its own loop, so it is ended as
// its Cancel would be if it fails.
void EscapeIn(wxUIActionSimulator& sim, wxDialog* d, const std::function<void()>& beforeEscape = nullptr) {
    GtkWidget* w = d->GetHandle();
    if (!WaitFor([w] { return gtk_widget_get_mapped(w); })) return ADD_FAILURE() << "not shown";
    Settle();
    gtk_window_present_with_time(GTK_WINDOW(w), gdk_x11_get_server_time(gtk_widget_get_window(w)));
    if (!WaitFor([w] { return gtk_window_is_active(GTK_WINDOW(w)); }, 5)) {
        ADD_FAILURE() << "the dialog did not take the keyboard";
        if (GTK_IS_DIALOG(w)) return gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_CANCEL);
        return d->EndModal(wxID_CANCEL);
    }
    if (beforeEscape) beforeEscape();
    sim.Char(WXK_ESCAPE);
}

// ---- Tab walks ----

// The Concordance page's controls and the key bar's, in Tab order from the key entry.
std::vector<TabStop> ConcordancePageStops(MyFrame* frame) {
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    return {{page->keyEntry, "key"},
            {page->keysTableButton, "keys table opener"},
            {page->keysTableCheck, "keys table box"},
            {page->prefixRadio, "key source"},
            {page->kwicOrderBox, "KWIC order"},
            {page->kwicButton, "Kwic"},
            {page->lineOrderBox, "LINE order"},
            {page->lineButton, "Line"},
            {page->referenceFormat, "reference format"},
            {page->concordanceRadio, "layout"},
            {page->resultView, "result view"},
            {frame->keyWordsButton, "KeyWords"},
            {frame->keyWordsField, "keyword summary"},
            {frame->sortOrder, "sort order"},
            {frame->invert, "Invert"},
            {frame->frontPanel->notebook, "result pages"},
            {page->exactCheck, "Exact"},
            {page->keyChoiceBox, "key kind"}};
}

TEST_F(TabWalks, TheConcordancePageAndTheKeyBar) { ExpectRoundsBothWays(ConcordancePageStops(LoadedFrame())); }

TEST_F(TabWalks, TheWordListAndLetterFrequencyPages) {
    MyFrame* frame = LoadedFrame();
    wxNotebook* pages = frame->frontPanel->notebook;
    const std::vector<TabStop> keyBar = {{frame->keyWordsButton, "KeyWords"},
                                         {frame->keyWordsField, "keyword summary"},
                                         {frame->sortOrder, "sort order"},
                                         {frame->invert, "Invert"}};
    {
        SCOPED_TRACE("Word List");
        WordlistPanel* words = frame->frontPanel->wordlistPanel;
        TurnToPageOf(words->wordListButton);
        std::vector<TabStop> stops = {{pages, "result pages"},
                                      {words->layoutCombo, "layout"},
                                      {words->frequenciesCheck, "Frequencies"},
                                      {words->wordListAllRadio, "word set"},
                                      {words->wordListButton, "Word List"},
                                      {words->wordListText, "word list"}};
        stops.insert(stops.end(), keyBar.begin(), keyBar.end());
        ExpectRoundsBothWays(stops);
    }
    {
        SCOPED_TRACE("Letter Frequencies");
        StatisticsPanel* statistics = frame->frontPanel->statisticsPanel;
        LetterFrequencies* letters = statistics->letterFrequencies;
        TurnToPageOf(letters->letterGrid);
        std::vector<TabStop> stops = {{statistics->statisticsAllRadio, "word set"},
                                      {statistics->statisticsButton, "Statistics"},
                                      {statistics->statisticsNotebook, "statistics pages"},
                                      {letters->letterGrid, "letters"},
                                      {letters->nonLetterGrid, "non-letters"}};
        stops.insert(stops.end(), keyBar.begin(), keyBar.end());
        stops.push_back({pages, "result pages"});
        ExpectRoundsBothWays(stops);
    }
}

TEST_F(TabWalks, TheProjectDialogWithEveryRuleOn) {
    MyFrame* frame = StartedFrame(scratch().file("settings.ini"));
    JexProject* d = NewProjectDialog(frame);
    Choose(d->commentOnRadio);
    Choose(d->refType1Radio);
    ExpectRoundsBothWays({{d->titleText, "title"},
                          {d->projectPathText, "project file"},
                          {d->saveButton, "Save"},
                          {d->cancelButton, "Cancel"},
                          {d->okButton, "OK"},
                          {d->allButton, "All"},
                          {d->noneButton, "None"},
                          {d->dirFileList, "folder's files"},
                          {d->addButton, "Add"},
                          {d->filterChoice, "file types"},
                          {d->fileList, "project's files"},
                          {d->dirPathText, "folder"},
                          {d->browseButton, "Browse"},
                          {d->dirTree, "folder tree"},
                          {d->buildVocabCheck, "Build Vocabulary"},
                          {d->mergeCapsRadio, "capitals"},
                          {d->alphaPanel->rowGrid, "alphabet grid"},
                          {d->editButton, "Edit"},
                          {d->commentOnRadio, "comments"},
                          {d->commentBeginText, "comment start"},
                          {d->commentEndText, "comment end"},
                          {d->refType1Radio, "references"},
                          {d->refBeginText, "reference start"},
                          {d->letterButton, "Letter"},
                          {d->refEndText, "reference end"},
                          {d->eolText, "end of line"},
                          {d->joinText, "join"},
                          {d->endHyphenText, "end hyphen"},
                          {d->alphabetCombo, "alphabet"},
                          {d->fontNameText, "font"},
                          {d->fontButton, "Font"},
                          {d->encodingText, "code page"}});
    d->Destroy();
}

TEST_F(TabWalks, TheGridDialogsLeaveTheirGridsForTheirButtons) {
    MyFrame* frame = LoadedFrame();
    {
        SCOPED_TRACE("Reference Letter Definition");
        JexProject* d = NewProjectDialog(frame);
        auto* letters = new LetterDialog(d, true);
        letters->Show();
        ExpectRoundsBothWays({{letters->referenceGrid, "letters"},
                              {letters->FindWindow(wxID_CANCEL), "Cancel"},
                              {letters->FindWindow(wxID_OK), "OK"}});
        letters->Destroy();
        d->Destroy();
    }
    {
        SCOPED_TRACE("Keys Table");
        auto* keys = new KeysTable(frame, wxID_ANY, frame->session);
        keys->Show();
        ExpectRoundsBothWays({{keys->grid, "keys"},
                              {keys->FindWindow(wxID_CANCEL), "Cancel"},
                              {keys->FindWindow(wxID_OK), "OK"}});
        keys->Destroy();
    }
    {
        SCOPED_TRACE("Filter");
        auto* filter = new ReferenceFilterDialog(frame, wxS("L"));
        filter->Show();
        ExpectRoundsBothWays({{filter->filterNotebook, "pages"},
                              {filter->selectGrid, "select filters"},
                              {filter->FindWindow(ID_FILTER_NEW_SELECT), "New"},
                              {filter->FindWindow(wxID_CANCEL), "Cancel"},
                              {filter->FindWindow(wxID_OK), "OK"}});
        filter->Destroy();
    }
}

TEST_F(TabWalks, TheOptionsAndKeyPadWindows) {
    MyFrame* frame = LoadedFrame();
    {
        SCOPED_TRACE("Options");
        ASSERT_TRUE(frame->ProcessCommand(ID_TOOLS_OPTIONS));
        Options* o = ChildOf<Options>(frame);
        ASSERT_NE(o, nullptr);
        ExpectRoundsBothWays({{o->kdotCheck, "K."},
                              {o->boldCheck, "Bold"},
                              {o->letCheck, "Let"},
                              {o->repeatedCheck, "Repeated"},
                              {o->wholeCheck, "Whole"},
                              {o->contextSpin, "context"},
                              {o->refSepText, "reference separator"},
                              {o->occFreqCheck, "Occurrence Frequencies"},
                              {o->citRefsCheck, "with Citations"},
                              {o->leadingZeroCheck, "leading zero"},
                              {o->saveSettingsCheck, "Save settings"},
                              {o->defaultButton, "Default"},
                              {o->FindWindow(wxID_OK), "OK"},
                              {o->FindWindow(wxID_CANCEL), "Cancel"},
                              {o->applyButton, "Apply"},
                              {o->contextSpin->GetParent()->GetParent(), "pages"}});
        o->Destroy();
    }
    {
        SCOPED_TRACE("KeyPad");
        ASSERT_TRUE(frame->ProcessCommand(ID_VIEW_KEYPAD));
        KeyPadView1* pad = ChildOf<KeyPadView1>(frame);
        ASSERT_NE(pad, nullptr);
        std::vector<wxTextCtrl*> boxes;
        for (wxWindow* w : pad->padPanel->GetChildren())
            if (auto* box = dynamic_cast<wxTextCtrl*>(w)) boxes.push_back(box);
        ASSERT_EQ(boxes.size(), 2u);
        // The keys of the page shown are one stop, at its first key; the inspector is no stop.
        const std::vector<TabStop> stops = {{boxes[0], "face"},
                                            {pad->FindWindow(ID_KEYPAD_CLOSE), "Close"},
                                            {boxes[1], "code page"},
                                            {pad->padNotebook, "pages"},
                                            {pad->padNotebook->GetCurrentPage()->GetChildren().front(), "keys"}};
        // It opens leaving the keyboard with the key entry; the walk starts once it is given it.
        ShowActivated(pad);
        ASSERT_TRUE(WaitFor([pad] { return IsActiveWindow(pad); }, 5));
        ExpectRoundsBothWays(stops);
        pad->Destroy();
    }
}

// The keyword dialog: each control once, and round.
TEST_F(TabWalks, TheKeywordDialog) {
    MyFrame* frame = LoadedFrame();
    auto* d = new KeyWords1(frame, wxID_ANY, wxS("KeyWords"), frame->session, *frame->ProjectFont());
    d->Show();
    std::vector<TabStop> stops = {{d->okButton, "OK"},
                                  {d->vocabAllButton, "vocabulary All"},
                                  {d->vocabNoneButton, "vocabulary None"},
                                  {d->vocabList, "vocabulary"},
                                  {d->requiredList, "keywords"},
                                  {d->vocabCount, "vocabulary count"},
                                  {d->requiredCount, "keyword count"},
                                  {d->addRadio, "Add or Remove"},
                                  {d->filterButton, "Filter"}};
    wxTextCtrl* const boxes[] = {d->freqAboveText,  d->freqBelowText,   d->freqEqualText,
                                 d->prefixText,     d->suffixText,      d->anywhereText,
                                 d->lengthAboveText, d->lengthBelowText, d->lengthEqualText};
    for (size_t i = 0; i < 9; ++i) {
        stops.push_back({boxes[i], "value " + std::to_string(i)});
        stops.push_back({d->doButtons[i], "Do " + std::to_string(i)});
    }
    for (wxButton* b : {d->keysAllButton, d->keysNoneButton, d->clearButton, d->exportButton, d->replaceButton,
                        d->importAddButton, d->importRemoveButton, d->cancelButton})
        stops.push_back({b, "keywords " + b->GetLabel().utf8_string()});
    wxUIActionSimulator sim;
    const std::vector<std::string> walk = TabWalk(sim, stops, false);
    ASSERT_FALSE(walk.empty());
    EXPECT_EQ(walk.back(), "OK");
    std::multiset<std::string> visited(walk.begin(), walk.end()), expected;
    for (const TabStop& s : stops) expected.insert(s.name);
    EXPECT_EQ(visited, expected);
    d->Destroy();
}

// Tab reaching a grid or a list shows where the keyboard is: the project dialog's alphabet grid
// frames its cursor's cell boldly while it has the keyboard and thinly once Tab has left it; the
// keyword window's vocabulary takes a current row (which the focus frame marks), selecting nothing.
TEST_F(TabWalks, AGridOrAListShowsTheKeyboardOnIt) {
    MyFrame* frame = LoadedFrame();
    wxUIActionSimulator sim;
    {
        SCOPED_TRACE("the alphabet grid");
        JexProject* d = NewProjectDialog(frame);
        wxGrid* grid = d->alphaPanel->rowGrid;
        const auto widths = [grid] {
            return std::vector<int>{grid->GetCellHighlightPenWidth(), grid->GetCellHighlightROPenWidth()};
        };
        // Once the new dialog has put the keyboard on its first control.
        ASSERT_TRUE(KeysTo(sim, d));
        Settle();
        ASSERT_TRUE(FocusOn(sim, d->mergeCapsRadio));
        sim.Char(WXK_TAB);
        ASSERT_TRUE(WaitFor([grid] { return HasFocusWithin(grid); }));
        EXPECT_EQ(widths(), (std::vector<int>{3, 3}));
        sim.Char(WXK_TAB);
        ASSERT_TRUE(WaitFor([d] { return HasFocusWithin(d->editButton); }));
        EXPECT_EQ(widths(), (std::vector<int>{1, 1}));
        d->Destroy();
    }
    {
        SCOPED_TRACE("the vocabulary list");
        auto* d = new KeyWords1(frame, wxID_ANY, wxS("KeyWords"), frame->session, *frame->ProjectFont());
        d->Show();
        ASSERT_EQ(d->vocabList->GetSelection(), wxNOT_FOUND);
        ASSERT_TRUE(FocusOn(sim, d->vocabNoneButton));
        sim.Char(WXK_TAB);
        ASSERT_TRUE(WaitFor([d] { return HasFocusWithin(d->vocabList); }));
        EXPECT_TRUE(WaitFor([d] { return d->vocabList->GetSelection() == 0; }));
        EXPECT_EQ(d->vocabList->SelectedRowCount(), 0u);
        d->Destroy();
    }
}

// ---- Enter and Escape ----

// Enter in either file list of the project dialog acts on that list and never presses OK, which
// would commit the project the user is still putting together.
TEST_F(KeyboardOnly, EnterInTheProjectDialogsFileListsCommitsNothing) {
    MyFrame* frame = LoadedFrame();
    const std::string titleBefore = frame->currentProject.title;
    TempDir folder;
    folder.write("psalms.txt", "Blessed is the man\n");
    folder.write("proverbs.txt", "The fear of the Lord\n");
    JexProject* d = NewProjectDialog(frame);
    bool okPressed = false;
    d->okButton->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { okPressed = true; });
    d->dirPathText->SetValue(Utf8ToWx(folder.path()));
    ASSERT_EQ(d->dirFileList->GetCount(), 2u);
    wxUIActionSimulator sim;

    // In the folder's files Enter adds the file the cursor is on, as a double-click does.
    ASSERT_TRUE(FocusOn(sim, d->dirFileList));
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return okPressed || d->fileList->GetCount() == 1; }));
    sim.Char(WXK_DOWN);
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return okPressed || d->fileList->GetCount() == 2; }));
    const wxArrayString added = d->fileList->GetStrings();
    EXPECT_NE(added.Index(Utf8ToWx(folder.file("psalms.txt"))), wxNOT_FOUND);
    EXPECT_NE(added.Index(Utf8ToWx(folder.file("proverbs.txt"))), wxNOT_FOUND);

    // In the project's files Enter drops the file the cursor is on, as a double-click does; with
    // none left it does nothing. Nor does it in the title.
    ASSERT_TRUE(FocusOn(sim, d->fileList));
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return okPressed || d->fileList->GetCount() == 1; }));
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return okPressed || d->fileList->IsEmpty(); }));
    sim.Char(WXK_RETURN);
    WaitFor([&] { return okPressed; }, 0.5);
    ASSERT_TRUE(FocusOn(sim, d->titleText));
    sim.Char(WXK_RETURN);
    WaitFor([&] { return okPressed; }, 0.5);

    EXPECT_FALSE(okPressed) << "Enter in a file list pressed OK";
    EXPECT_FALSE(d->Committed());
    EXPECT_TRUE(d->IsShown());
    EXPECT_EQ(frame->currentProject.title, titleBefore);
    d->Destroy();
}

// The reference letters typed and confirmed without the mouse: Letter pressed with Space, values
// and meanings typed with Tab between them, Tab out of the grid to OK, Enter. Escape in a cell
// edit ends the edit only; a second Escape is the dialog's Cancel.
TEST_F(KeyboardOnly, TheReferenceLettersAreTypedAndConfirmed) {
    MyFrame* frame = StartedFrame(scratch().file("settings.ini"));
    JexProject* d = NewProjectDialog(frame);
    Choose(d->refType1Radio);
    wxUIActionSimulator sim;
    std::vector<std::string> seen;  // what the dialog showed at each check, in order

    DuringNextModal<LetterDialog> fill([&](LetterDialog* l) {
        wxGrid* grid = l->referenceGrid;
        if (!KeysTo(sim, l) || !WaitFor([grid] { return HasFocusWithin(grid); })) {
            ADD_FAILURE() << "the grid has no keyboard focus";
            return l->EndModal(wxID_CANCEL);
        }
        grid->SetGridCursor(0, 0);
        // Typing along: A's value, Tab, its meaning, Tab: both kept, B's value is next.
        TypeIntoCell(sim, grid, 0, 0, "Book");
        sim.Char(WXK_TAB);
        TypeIntoCell(sim, grid, 0, 1, "Chapter");
        sim.Char(WXK_TAB);
        // B's value begun, then Escape: that edit ends, nothing else.
        TypeIntoCell(sim, grid, 1, 0, "xyz");
        sim.Char(WXK_ESCAPE);
        WaitFor([grid] { return ReadyAt(grid, 1, 0); });
        seen.push_back("after Escape: modal " + std::to_string(l->IsModal()) + ", B value '" +
                       grid->GetCellValue(1, 0).utf8_string() + "', A '" + grid->GetCellValue(0, 0).utf8_string() +
                       "' '" + grid->GetCellValue(0, 1).utf8_string() + "'");
        // Tab, no cell edited, leaves the grid: Cancel, then OK; Enter.
        sim.Char(WXK_TAB);
        WaitFor([l] { return HasFocusWithin(l->FindWindow(wxID_CANCEL)); });
        sim.Char(WXK_TAB);
        WaitFor([l] { return HasFocusWithin(l->FindWindow(wxID_OK)); });
        sim.Char(WXK_RETURN);
        WaitFor([l] { return !l->IsModal(); }, 5);
        if (l->IsModal()) l->EndModal(wxID_CANCEL);
    });
    ASSERT_TRUE(FocusOn(sim, d->letterButton));
    sim.Char(' ');
    ASSERT_TRUE(WaitFor([&] { return fill.ran && !ChildOf<LetterDialog>(d); }));
    EXPECT_EQ(seen, std::vector<std::string>{"after Escape: modal 1, B value '', A 'Book' 'Chapter'"});
    EXPECT_EQ(d->letters.value[0], "Book");
    EXPECT_EQ(d->letters.meaning[0], "Chapter");
    EXPECT_EQ(d->letters.value[1], "");

    // Escape in an edit, then Escape again: the dialog is cancelled and writes nothing.
    DuringNextModal<LetterDialog> cancel([&](LetterDialog* l) {
        wxGrid* grid = l->referenceGrid;
        if (!KeysTo(sim, l) || !WaitFor([grid] { return HasFocusWithin(grid); })) {
            ADD_FAILURE() << "the grid has no keyboard focus";
            return l->EndModal(wxID_CANCEL);
        }
        grid->SetGridCursor(0, 0);
        TypeIntoCell(sim, grid, 0, 0, "Verse");
        sim.Char(WXK_ESCAPE);
        WaitFor([grid] { return ReadyAt(grid, 0, 0); });
        seen.push_back("after one Escape: modal " + std::to_string(l->IsModal()) + ", A value '" +
                       grid->GetCellValue(0, 0).utf8_string() + "'");
        sim.Char(WXK_ESCAPE);
        WaitFor([l] { return !l->IsModal(); }, 5);
        if (l->IsModal()) l->EndModal(wxID_CANCEL);
    });
    seen.clear();
    ASSERT_TRUE(FocusOn(sim, d->letterButton));
    sim.Char(' ');
    ASSERT_TRUE(WaitFor([&] { return cancel.ran && !ChildOf<LetterDialog>(d); }));
    EXPECT_EQ(seen, std::vector<std::string>{"after one Escape: modal 1, A value 'Book'"});
    EXPECT_EQ(d->letters.value[0], "Book");
    EXPECT_TRUE(d->IsShown());
    d->Destroy();
}

// The keys table opened from the Concordance page with Tab and Space, two keys typed, the second
// row marked with Space, confirmed with Enter on OK; Escape in a cell edit keeps the rows typed.
TEST_F(KeyboardOnly, TheKeysTableIsFilledAndConfirmed) {
    MyFrame* frame = LoadedFrame();
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    frame->ProcessCommand(ID_TOOLS_CLEAR_KEYS);
    wxUIActionSimulator sim;
    std::vector<std::string> seen;

    DuringNextModal<KeysTable> fill([&](KeysTable* k) {
        wxGrid* grid = k->grid;
        if (!KeysTo(sim, k) || !WaitFor([grid] { return HasFocusWithin(grid); })) {
            ADD_FAILURE() << "the grid has no keyboard focus";
            return k->EndModal(wxID_CANCEL);
        }
        const int key = KeysTable::COL_KEY, mark = KeysTable::COL_MARK;
        grid->SetGridCursor(0, mark);
        for (int i = 0; i < 3; ++i) sim.Char(WXK_RIGHT);
        TypeIntoCell(sim, grid, 0, key, "cat");
        sim.Char(WXK_RETURN);
        TypeIntoCell(sim, grid, 1, key, "dog");
        sim.Char(WXK_RETURN);
        TypeIntoCell(sim, grid, 2, key, "zzz");
        sim.Char(WXK_ESCAPE);  // the third key is dropped, the dialog stays
        WaitFor([grid, key] { return ReadyAt(grid, 2, key); });
        seen.push_back("after Escape: modal " + std::to_string(k->IsModal()) + ", keys '" +
                       grid->GetCellValue(0, key).utf8_string() + "' '" + grid->GetCellValue(1, key).utf8_string() +
                       "' '" + grid->GetCellValue(2, key).utf8_string() + "'");
        // Up to "dog", over to the mark column, Space marks the row.
        sim.Char(WXK_UP);
        for (int i = 0; i < 3; ++i) sim.Char(WXK_LEFT);
        WaitFor([grid, mark] { return ReadyAt(grid, 1, mark); });
        sim.Char(' ');
        WaitFor([grid, mark] { return grid->GetCellValue(1, mark) == wxS("X"); });
        // Tab, no cell edited, leaves the grid: Cancel, then OK; Enter.
        sim.Char(WXK_TAB);
        WaitFor([k] { return HasFocusWithin(k->FindWindow(wxID_CANCEL)); });
        sim.Char(WXK_TAB);
        WaitFor([k] { return HasFocusWithin(k->FindWindow(wxID_OK)); });
        sim.Char(WXK_RETURN);
        WaitFor([k] { return !k->IsModal(); }, 5);
        if (k->IsModal()) k->EndModal(wxID_CANCEL);
    });
    // From the key entry, Tab reaches the opener.
    ASSERT_TRUE(FocusOn(sim, page->keyEntry));
    sim.Char(WXK_TAB);
    ASSERT_TRUE(WaitFor([page] { return HasFocusWithin(page->keysTableButton); }));
    sim.Char(' ');
    ASSERT_TRUE(WaitFor([&] { return fill.ran && !ChildOf<KeysTable>(page); }));
    EXPECT_EQ(seen, std::vector<std::string>{"after Escape: modal 1, keys 'cat' 'dog' ''"});
    EXPECT_EQ(frame->keyTexts, (std::vector<std::string>{"cat", "dog"}));
    EXPECT_EQ(page->keyEntry->GetValue(), wxS("dog"));
    EXPECT_EQ(page->keysCountLabel->GetLabel(), wxS("2"));

    // Escape twice: the edit, then the dialog; the table stays.
    DuringNextModal<KeysTable> cancel([&](KeysTable* k) {
        wxGrid* grid = k->grid;
        if (!KeysTo(sim, k) || !WaitFor([grid] { return HasFocusWithin(grid); })) {
            ADD_FAILURE() << "the grid has no keyboard focus";
            return k->EndModal(wxID_CANCEL);
        }
        grid->SetGridCursor(0, KeysTable::COL_KEY);
        TypeIntoCell(sim, grid, 0, KeysTable::COL_KEY, "qq");
        sim.Char(WXK_ESCAPE);
        WaitFor([grid] { return ReadyAt(grid, 0, KeysTable::COL_KEY); });
        seen.push_back("after one Escape: modal " + std::to_string(k->IsModal()) + ", key '" +
                       grid->GetCellValue(0, KeysTable::COL_KEY).utf8_string() + "'");
        sim.Char(WXK_ESCAPE);
        WaitFor([k] { return !k->IsModal(); }, 5);
        if (k->IsModal()) k->EndModal(wxID_CANCEL);
    });
    seen.clear();
    ASSERT_TRUE(FocusOn(sim, page->keysTableButton));
    sim.Char(' ');
    ASSERT_TRUE(WaitFor([&] { return cancel.ran && !ChildOf<KeysTable>(page); }));
    EXPECT_EQ(seen, std::vector<std::string>{"after one Escape: modal 1, key 'cat'"});
    EXPECT_EQ(frame->keyTexts, (std::vector<std::string>{"cat", "dog"}));
}

// A run started from the keyboard: Stop has the keyboard meanwhile and Escape presses it; the
// button that started the run has the keyboard again after it; the result view scrolls by keys.
TEST_F(KeyboardOnly, ARunByKeyboardEscapeStopsItAndTheFocusComesBack) {
    std::string big;
    for (int i = 0; i < 40000; ++i) big += "the cat sat on the mat by the dog\n";
    MyFrame* frame = LoadedFrame({{"big.txt", big}});
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    wxUIActionSimulator sim;
    auto ended = [page] { return !page->Running() && page->statusLabel->GetLabel().Contains(wxS("citation")); };

    // A short run: Kwic pressed with Space; the focus is on Kwic again after it.
    page->keyEntry->ChangeValue(wxS("dog"));
    ASSERT_TRUE(FocusOn(sim, page->kwicButton));
    sim.Char(' ');
    ASSERT_TRUE(WaitFor(ended, 120)) << page->statusLabel->GetLabel().utf8_string();
    EXPECT_EQ(page->statusLabel->GetLabel(), wxS(" 1 key, 40000 citations"));
    EXPECT_TRUE(WaitFor([page] { return HasFocusWithin(page->kwicButton); }, 5));

    // The page scrolls from the keyboard.
    ASSERT_TRUE(FocusOn(sim, page->resultView));
    sim.Char(WXK_PAGEDOWN);
    EXPECT_TRUE(WaitFor([page] { return page->resultView->GetTopLine() > 0; }, 5));
    sim.Char(WXK_END, wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([page] { return page->resultView->GetTopLine() > 30000; }, 5))
        << page->resultView->GetTopLine();

    // A long run: Escape while it goes on stops it; the focus comes back to Line.
    page->statusLabel->SetLabel(wxS(" "));
    page->keyEntry->ChangeValue(wxS("the"));
    bool stopHadFocus = false, escapePressed = false;
    wxTimer escape;
    escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (escapePressed || !page->Running()) return;
        stopHadFocus = HasFocusWithin(page->stopButton);
        sim.Char(WXK_ESCAPE);
        escapePressed = true;
    });
    escape.Start(5);
    ASSERT_TRUE(FocusOn(sim, page->lineButton));
    sim.Char(' ');
    ASSERT_TRUE(WaitFor(ended, 120)) << page->statusLabel->GetLabel().utf8_string();
    escape.Stop();
    EXPECT_TRUE(escapePressed);
    EXPECT_TRUE(stopHadFocus);
    EXPECT_TRUE(page->statusLabel->GetLabel().EndsWith(wxS(" STOPPED"))) << page->statusLabel->GetLabel().utf8_string();
    EXPECT_TRUE(WaitFor([page] { return HasFocusWithin(page->lineButton); }, 5));
    EXPECT_FALSE(page->stopButton->IsEnabled());
}

// Options opens as the active window with the keyboard on its first control; Options and KeyPad
// are on the window list (Alt+Tab) and close on Escape; Options takes Enter as OK.
TEST_F(KeyboardOnly, OptionsAndKeyPadTakeTheKeyboardWhenOpened) {
    MyFrame* frame = LoadedFrame();
    wxUIActionSimulator sim;
    // The keyboard on the main window, the pointer away from where the windows open.
    ASSERT_TRUE(KeysTo(sim, frame));
    const bool kdot = frame->session.options.kdot;
    {
        SCOPED_TRACE("Options, Space then Enter");
        ASSERT_TRUE(frame->ProcessCommand(ID_TOOLS_OPTIONS));
        Options* o = ChildOf<Options>(frame);
        ASSERT_NE(o, nullptr);
        EXPECT_FALSE(gtk_window_get_skip_taskbar_hint(GTK_WINDOW(o->GetHandle()))) << "Alt+Tab passes it by";
        ASSERT_TRUE(WaitFor([o] { return IsActiveWindow(o) && HasFocusWithin(o->kdotCheck); }, 5));
        sim.Char(' ');
        ASSERT_TRUE(WaitFor([o, kdot] { return o->kdotCheck->GetValue() != kdot; }));
        sim.Char(WXK_RETURN);
        EXPECT_TRUE(WaitFor([o] { return IsClosed(o); }));
        EXPECT_NE(frame->session.options.kdot, kdot);
    }
    {
        SCOPED_TRACE("Options, Space then Escape");
        ASSERT_TRUE(frame->ProcessCommand(ID_TOOLS_OPTIONS));
        Options* o = ChildOf<Options>(frame);
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(WaitFor([o] { return IsActiveWindow(o) && HasFocusWithin(o->kdotCheck); }, 5));
        sim.Char(' ');
        ASSERT_TRUE(WaitFor([o, kdot] { return o->kdotCheck->GetValue() == kdot; }));
        sim.Char(WXK_ESCAPE);
        EXPECT_TRUE(WaitFor([o] { return IsClosed(o); }));
        EXPECT_NE(frame->session.options.kdot, kdot);  // as the first window left it
    }
    {
        SCOPED_TRACE("KeyPad");
        ConcordancePanel* page = frame->frontPanel->concordancePanel;
        page->keyEntry->ChangeValue(wxEmptyString);
        ASSERT_TRUE(frame->ProcessCommand(ID_VIEW_KEYPAD));
        KeyPadView1* pad = ChildOf<KeyPadView1>(frame);
        ASSERT_NE(pad, nullptr);
        EXPECT_FALSE(gtk_window_get_skip_taskbar_hint(GTK_WINDOW(pad->GetHandle()))) << "Alt+Tab passes it by";
        // The pad is an aid to typing: the keys typed next still go into the key entry.
        ASSERT_TRUE(WaitFor([page] { return HasFocusWithin(page->keyEntry); }, 5));
        sim.Char('k');
        EXPECT_TRUE(WaitFor([page] { return page->keyEntry->GetValue() == wxS("k"); }))
            << page->keyEntry->GetValue().utf8_string();
        // Reached with the keyboard (as Alt+Tab gives it), Space types its key and Escape closes it.
        ShowActivated(pad);
        pad->padNotebook->GetCurrentPage()->GetChildren().front()->SetFocus();
        ASSERT_TRUE(WaitFor([pad] { return IsActiveWindow(pad) && HasFocusWithin(pad->padNotebook->GetCurrentPage()); }, 5));
        // The first key of the page shown, 128 (the euro sign).
        sim.Char(' ');
        EXPECT_TRUE(WaitFor([page] { return page->keyEntry->GetValue() == wxString::FromUTF8("k\xE2\x82\xAC"); }))
            << page->keyEntry->GetValue().utf8_string();
        // The pressed key keeps the keyboard on the pad: Space types it again.
        Settle();
        EXPECT_TRUE(IsActiveWindow(pad));
        EXPECT_TRUE(HasFocusWithin(pad->padNotebook->GetCurrentPage()));
        sim.Char(' ');
        EXPECT_TRUE(WaitFor([page] { return page->keyEntry->GetValue() == wxString::FromUTF8("k\xE2\x82\xAC\xE2\x82\xAC"); }))
            << page->keyEntry->GetValue().utf8_string();
        ASSERT_TRUE(WaitFor([pad] { return IsActiveWindow(pad) && HasFocusWithin(pad); }, 5));
        sim.Char(WXK_ESCAPE);
        EXPECT_TRUE(WaitFor([pad] { return IsClosed(pad); }));
    }
}

// File > Preview opens its window as the active one, on the window list (Alt+Tab).
TEST_F(KeyboardOnly, ThePreviewTakesTheKeyboardWhenOpened) {
    MyFrame* frame = LoadedFrame();
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    page->keyEntry->ChangeValue(wxS("cat"));
    Click(page->kwicButton);
    // The keyboard on the main window, the pointer away from where the preview opens.
    wxUIActionSimulator sim;
    ASSERT_TRUE(KeysTo(sim, frame));
    const std::set<wxWindow*> before = ShownWindows();
    ASSERT_TRUE(frame->ProcessCommand(wxID_PREVIEW));
    wxWindow* preview = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (wxWindow* w : ShownWindows())
            if (!before.count(w)) preview = w;
        return preview != nullptr;
    }));
    EXPECT_TRUE(WaitFor([preview] { return IsActiveWindow(preview); }, 5));
    EXPECT_FALSE(gtk_window_get_skip_taskbar_hint(GTK_WINDOW(preview->GetHandle()))) << "Alt+Tab passes it by";
    preview->Close(true);
    PumpEvents();
}

// Whatever window the main window opens, once it is closed Tab from the key entry goes round the
// whole main window again, Kwic and the result view included. While each window is open the main
// window's Tab chains are built anew, as a pass that ends as the window opens has them built
// (File > Preview's does): built while the preview kept the main window disabled, they left its
// pages out for good.
TEST_F(KeyboardOnly, AfterEachWindowTheMainWindowOpensTabGoesRoundItAgain) {
    MyFrame* frame = LoadedFrame();
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    page->keyEntry->ChangeValue(wxS("cat"));
    Click(page->kwicButton);
    wxUIActionSimulator sim;
    const std::vector<TabStop> stops = ConcordancePageStops(frame);
    const auto chainsBuiltAnew = [frame] {
        RebuildTabChains(frame);
        Settle();
    };
    const auto tabGoesRound = [&] { EXPECT_EQ(TabWalk(sim, stops, false), Round(stops, false)); };
    // A modal dialog that the keys `open` open, closed with Escape.
    const auto modal = [&](auto* hook, const std::function<void()>& open) {
        ASSERT_TRUE(KeysTo(sim, frame));
        open();
        EXPECT_TRUE(WaitFor([hook] { return hook->ran && hook->exited; })) << "no dialog, or Escape left it open";
        tabGoesRound();
    };
    // A window beside the main window, given the keyboard on `control`, closed with Escape.
    const auto beside = [&](wxTopLevelWindow* window, wxWindow* control) {
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(WaitFor([window] { return window->IsShownOnScreen(); }));
        Settle();
        ShowActivated(window);
        control->SetFocus();
        ASSERT_TRUE(WaitFor([window, control] { return IsActiveWindow(window) && HasFocusWithin(control); }, 5));
        chainsBuiltAnew();
        sim.Char(WXK_ESCAPE);
        ASSERT_TRUE(WaitFor([window] { return IsClosed(window); }));
        tabGoesRound();
    };
    {
        SCOPED_TRACE("Preview");
        ASSERT_TRUE(KeysTo(sim, frame));
        wxTopLevelWindow* preview = PreviewByKeys(sim, [](wxTopLevelWindow*) { return true; });
        ASSERT_NE(preview, nullptr);
        wxWindow* canvas = nullptr;
        for (wxWindow* child : preview->GetChildren())
            if (wxDynamicCast(child, wxPreviewCanvas)) canvas = child;
        ASSERT_NE(canvas, nullptr);
        beside(preview, canvas);
    }
    {
        SCOPED_TRACE("Options");
        ASSERT_TRUE(KeysTo(sim, frame));
        sim.Char('t', wxMOD_ALT);
        Settle();
        sim.Char(WXK_END);  // Tools > Options, the last item
        Settle();
        sim.Char(WXK_RETURN);
        Options* o = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (o = ChildOf<Options>(frame)) != nullptr; }));
        beside(o, o->kdotCheck);
    }
    {
        SCOPED_TRACE("KeyPad");
        ASSERT_TRUE(KeysTo(sim, frame));
        sim.Char('y', wxMOD_CONTROL);
        KeyPadView1* pad = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (pad = ChildOf<KeyPadView1>(frame)) != nullptr; }));
        beside(pad, pad->padNotebook);
    }
    {
        SCOPED_TRACE("Keys Table");
        DuringNextModal<KeysTable> hook([&](KeysTable* k) { EscapeIn(sim, k, chainsBuiltAnew); });
        modal(&hook, [&] {
            ASSERT_TRUE(FocusOn(sim, page->keysTableButton));
            sim.Char(' ');
        });
    }
    {
        SCOPED_TRACE("KeyWords");
        DuringNextModal<KeyWords1> hook([&](KeyWords1* d) { EscapeIn(sim, d, chainsBuiltAnew); });
        modal(&hook, [&] {
            ASSERT_TRUE(FocusOn(sim, frame->keyWordsButton));
            sim.Char(' ');
        });
    }
    {
        SCOPED_TRACE("Project");
        DuringNextModal<JexProject> hook([&](JexProject* d) { EscapeIn(sim, d, chainsBuiltAnew); });
        modal(&hook, [&] {
            sim.Char('v', wxMOD_ALT);
            Settle();
            sim.Char(WXK_RETURN);  // View > Project
        });
    }
    {
        SCOPED_TRACE("Reference Letter Definition, over a new project's dialog");
        bool letterClosed = false;
        DuringNextModal<JexProject> hook([&](JexProject* d) {
            EscapeIn(sim, d, [&] {
                Choose(d->refType1Radio);
                DuringNextModal<LetterDialog> letter([&](LetterDialog* l) { EscapeIn(sim, l, chainsBuiltAnew); });
                if (FocusOn(sim, d->letterButton)) sim.Char(' ');
                letterClosed = WaitFor([&] { return letter.ran && letter.exited; });
                KeysTo(sim, d);
            });
        });
        modal(&hook, [&] { sim.Char('n', wxMOD_CONTROL); });
        EXPECT_TRUE(letterClosed);
    }
    {
        SCOPED_TRACE("About");
        DuringNextModal<wxMessageDialog> hook([&](wxMessageDialog* d) { EscapeIn(sim, d, chainsBuiltAnew); });
        modal(&hook, [&] {
            sim.Char('h', wxMOD_ALT);
            Settle();
            sim.Char(WXK_END);
            Settle();
            sim.Char(WXK_RETURN);
        });
    }
}

// ---- what the windows show ----

// "&" on the keypad and in its inspector is shown as itself: GTK reads a single "&" as the mark of
// a mnemonic and shows nothing.
TEST_F(KeyboardOnly, TheKeyPadShowsTheAmpersand) {
    MyFrame* frame = LoadedFrame();
    ASSERT_TRUE(frame->ProcessCommand(ID_VIEW_KEYPAD));
    KeyPadView1* pad = ChildOf<KeyPadView1>(frame);
    ASSERT_NE(pad, nullptr);
    wxWindow* low = pad->padNotebook->GetPage(0);
    auto* key = static_cast<SymbolView1*>(low->GetChildren()[static_cast<size_t>('&')])->keyButton;
    ASSERT_EQ(key->charCode, '&');
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(key->GetHandle())), "&");
    EXPECT_EQ(key->GetLabelText(), wxS("&"));
    auto* inspector = dynamic_cast<SymbolView*>(pad->FindWindow(ID_CHAR_INSPECTOR));
    ASSERT_NE(inspector, nullptr);
    inspector->ShowSymbol("&", kDefaultCodePage);
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(inspector->glyphButton->GetHandle())), "&");
    for (const wxString& m : g_capturingLog->messages) EXPECT_FALSE(m.Contains(wxS("Invalid label"))) << m;
}

// Made as small as it goes, the main window still shows every control of the Concordance page
// whole.
TEST_F(KeyboardOnly, TheMainWindowKeepsTheConcordancePageWhole) {
    MyFrame* frame = LoadedFrame();
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    frame->Maximize(false);
    frame->SetSize(wxSize(300, 200));
    WaitFor([] { return false; }, 0.3);
    PumpEvents();
    const wxRect client(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
    const wxRect shown = page->GetScreenRect();
    EXPECT_TRUE(client.Contains(shown)) << "the page reaches past the window";
    for (wxWindow* w : std::initializer_list<wxWindow*>{
             page->exactCheck, page->keyChoiceBox, page->keyEntry, page->keysTableButton, page->keysTableCheck,
             page->keyWordsRadio, page->prefixRadio, page->suffixRadio, page->wordRadio, page->anywhereRadio,
             page->kwicOrderBox, page->kwicButton, page->lineOrderBox, page->lineButton, page->stopButton,
             page->referenceFormat, page->layoutLabel, page->indexRadio, page->concordanceRadio, page->resultView}) {
        const wxRect r = w->GetScreenRect();
        EXPECT_TRUE(shown.Contains(r)) << w->GetClassInfo()->GetClassName() << " \"" << w->GetLabel() << "\" is cut off";
        EXPECT_GE(r.width, w->GetBestSize().x * 9 / 10) << w->GetClassInfo()->GetClassName() << " \"" << w->GetLabel()
                                                        << "\" is squeezed";
    }
}

// ---- Escape, the close box and the main window's keys ----

// A window opened from the main window closes by its close box, and that is its Cancel: what was
// changed in it is dropped, and the window it was opened from stays.
TEST_F(KeyboardOnly, TheCloseBoxIsEachWindowsCancel) {
    MyFrame* frame = LoadedFrame();
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    wxUIActionSimulator sim;
    ASSERT_TRUE(KeysTo(sim, frame));
    // In a modal dialog: the dialog active, something changed, then the close box.
    const auto closeModal = [&](auto* hook, const std::function<void()>& open) {
        open();
        EXPECT_TRUE(WaitFor([hook] { return hook->ran && hook->exited; })) << "the close box left the dialog open";
        EXPECT_TRUE(frame->IsShown());
    };
    {
        SCOPED_TRACE("Keys Table");
        frame->ProcessCommand(ID_TOOLS_CLEAR_KEYS);
        DuringNextModal<KeysTable> hook([&](KeysTable* k) {
            if (!WaitFor([k] { return k->IsShownOnScreen(); })) return k->EndModal(wxID_CANCEL);
            Settle();
            k->grid->SetCellValue(0, KeysTable::COL_KEY, wxS("cat"));
            PressCloseBox(k);
            WaitFor([k] { return !k->IsModal(); }, 5);
            if (k->IsModal()) k->EndModal(wxID_OK);
        });
        closeModal(&hook, [&] { Click(page->keysTableButton); });
        EXPECT_TRUE(frame->keyTexts.empty()) << "the close box kept a row";
    }
    {
        SCOPED_TRACE("Reference filter");
        if (!frame->filtered->GetValue()) ToggleHiddenFilteredSwitch(frame);
        frame->filterText->ChangeValue(wxS("A:x"));
        DuringNextModal<ReferenceFilterDialog> hook([&](ReferenceFilterDialog* d) {
            if (!WaitFor([d] { return d->IsShownOnScreen(); })) return d->EndModal(wxID_CANCEL);
            Settle();
            PressCloseBox(d);
            WaitFor([d] { return !d->IsModal(); }, 5);
            if (d->IsModal()) d->EndModal(wxID_OK);
        });
        closeModal(&hook, [&] { ClickHiddenFilterButton(frame); });
        EXPECT_EQ(frame->filterText->GetValue(), wxS("A:x"));
        ToggleHiddenFilteredSwitch(frame);
        frame->filterText->ChangeValue(wxEmptyString);
    }
    for (int command : {int(ID_HELP_LEGALS), int(wxID_ABOUT)}) {
        SCOPED_TRACE(command == ID_HELP_LEGALS ? "Copyright and Legals" : "About");
        DuringNextModal<wxDialog> hook([&](wxDialog* d) {
            GtkWidget* w = d->GetHandle();
            if (!WaitFor([w] { return gtk_widget_get_mapped(w); })) return ADD_FAILURE() << "not shown";
            Settle();
            PressCloseBox(w);
        });
        closeModal(&hook, [&] { frame->ProcessCommand(command); });
    }
    {
        SCOPED_TRACE("Options");
        const bool kdot = frame->session.options.kdot;
        ASSERT_TRUE(frame->ProcessCommand(ID_TOOLS_OPTIONS));
        Options* o = ChildOf<Options>(frame);
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(WaitFor([o] { return IsActiveWindow(o) && HasFocusWithin(o->kdotCheck); }, 5));
        sim.Char(' ');
        ASSERT_TRUE(WaitFor([o, kdot] { return o->kdotCheck->GetValue() != kdot; }));
        PressCloseBox(o);
        EXPECT_TRUE(WaitFor([o] { return IsClosed(o); }));
        EXPECT_EQ(frame->session.options.kdot, kdot) << "the close box kept the change";
    }
    {
        SCOPED_TRACE("KeyPad");
        ASSERT_TRUE(frame->ProcessCommand(ID_VIEW_KEYPAD));
        KeyPadView1* pad = ChildOf<KeyPadView1>(frame);
        ASSERT_NE(pad, nullptr);
        ASSERT_TRUE(WaitFor([pad] { return pad->IsShownOnScreen(); }));
        Settle();
        PressCloseBox(pad);
        EXPECT_TRUE(WaitFor([pad] { return IsClosed(pad); }));
    }
    {
        SCOPED_TRACE("Preview");
        page->keyEntry->ChangeValue(wxS("cat"));
        Click(page->kwicButton);
        const std::set<wxWindow*> before = ShownWindows();
        ASSERT_TRUE(frame->ProcessCommand(wxID_PREVIEW));
        wxWindow* preview = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            for (wxWindow* w : ShownWindows())
                if (!before.count(w)) preview = w;
            return preview && preview->IsShownOnScreen();
        }));
        Settle();
        PressCloseBox(static_cast<wxTopLevelWindow*>(preview));
        EXPECT_TRUE(WaitFor([preview] { return IsClosed(preview); }));
    }
    EXPECT_TRUE(frame->IsShown());
}

// The main window's shortcuts and its menus by keyboard open their windows, each of which
// Escape closes alone: the main window stays with its project.
TEST_F(KeyboardOnly, TheMainWindowsKeysOpenItsWindowsAndEscapeClosesEachAlone) {
    MyFrame* frame = LoadedFrame();
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    page->keyEntry->ChangeValue(wxS("cat"));
    Click(page->kwicButton);
    const wxString title = frame->GetTitle();
    wxUIActionSimulator sim;
    ASSERT_TRUE(KeysTo(sim, frame));

    // A modal dialog opened by `keys`: shown and active, then Escape ends it.
    const auto escapes = [&](auto* hook, const std::function<void()>& keys) {
        keys();
        EXPECT_TRUE(WaitFor([hook] { return hook->ran && hook->exited; })) << "no dialog, or Escape left it open";
        EXPECT_TRUE(frame->IsShown());
        EXPECT_EQ(frame->GetTitle(), title);
        ASSERT_TRUE(KeysTo(sim, frame));
    };
    const auto escapeIn = [&](wxDialog* d) { EscapeIn(sim, d); };
    {
        SCOPED_TRACE("Ctrl+N");
        DuringNextModal<JexProject> hook([&](JexProject* d) {
            d->titleText->ChangeValue(wxS("Typed, then dropped"));
            escapeIn(d);
        });
        escapes(&hook, [&] { sim.Char('n', wxMOD_CONTROL); });
    }
    for (const char key : {'o', 's'}) {
        SCOPED_TRACE(std::string("Ctrl+") + key);
        DuringNextModal<wxFileDialog> hook([&](wxFileDialog* d) { escapeIn(d); });
        escapes(&hook, [&] { sim.Char(key, wxMOD_CONTROL); });
    }
    {
        SCOPED_TRACE("Help > About by the keyboard menu");
        DuringNextModal<wxMessageDialog> hook([&](wxMessageDialog* d) { escapeIn(d); });
        escapes(&hook, [&] {
            sim.Char('h', wxMOD_ALT);
            Settle();
            sim.Char(WXK_END);
            Settle();
            sim.Char(WXK_RETURN);
        });
    }
    {
        SCOPED_TRACE("Ctrl+Y");
        sim.Char('y', wxMOD_CONTROL);
        KeyPadView1* pad = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (pad = ChildOf<KeyPadView1>(frame)) && pad->IsShownOnScreen(); }));
        Settle();
        ShowActivated(pad);
        pad->padNotebook->SetFocus();
        ASSERT_TRUE(WaitFor([pad] { return IsActiveWindow(pad) && HasFocusWithin(pad); }, 5));
        sim.Char(WXK_ESCAPE);
        EXPECT_TRUE(WaitFor([pad] { return IsClosed(pad); }));
        ASSERT_TRUE(KeysTo(sim, frame));
    }
    {
        SCOPED_TRACE("File > Preview by the keyboard menu");
        const std::set<wxWindow*> before = ShownWindows();
        sim.Char('f', wxMOD_ALT);
        Settle();
        // New, Open, Save, Page_Setup, Preview.
        for (int i = 0; i < 4; ++i) sim.Char(WXK_DOWN);
        Settle();
        sim.Char(WXK_RETURN);
        wxWindow* preview = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            for (wxWindow* w : ShownWindows())
                if (!before.count(w)) preview = w;
            return preview && IsActiveWindow(preview);
        }));
        Settle();
        sim.Char(WXK_ESCAPE);
        EXPECT_TRUE(WaitFor([preview] { return IsClosed(preview); }));
    }
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), title);
}

// The keypad's keys are one Tab stop: the arrow keys, Home and End move between them (at the
// pad's edge the keyboard stays), and Space types the key it is on into the key entry.
TEST_F(KeyboardOnly, TheArrowKeysMoveOnTheKeyPadAndSpaceTypesTheKey) {
    MyFrame* frame = LoadedFrame();
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    page->keyEntry->ChangeValue(wxEmptyString);
    ASSERT_TRUE(frame->ProcessCommand(ID_VIEW_KEYPAD));
    KeyPadView1* pad = ChildOf<KeyPadView1>(frame);
    ASSERT_NE(pad, nullptr);
    wxWindow* keys = pad->padNotebook->GetCurrentPage();  // bytes 128 to 255, 16 to a row
    const auto key = [keys](int code) { return static_cast<SymbolView1*>(keys->GetChildren()[code - 128])->keyButton; };
    const auto keyWithFocus = [&] {
        for (int code = 128; code < 256; ++code)
            if (HasFocusWithin(key(code))) return code;
        return -1;
    };
    ShowActivated(pad);
    ASSERT_TRUE(WaitFor([pad] { return IsActiveWindow(pad); }, 5));
    wxUIActionSimulator sim;
    // Tab from the pages' tabs reaches the keys at their first.
    ASSERT_TRUE(FocusOn(sim, pad->padNotebook));
    sim.Char(WXK_TAB);
    ASSERT_TRUE(WaitFor([&] { return keyWithFocus() == 128; }, 5));
    // Each key pressed, and the key the keyboard is on afterwards.
    const std::vector<std::pair<int, int>> moves = {{WXK_RIGHT, 129}, {WXK_DOWN, 145}, {WXK_END, 159},
                                                    {WXK_HOME, 144},  {WXK_LEFT, 143}, {WXK_UP, 143},
                                                    {WXK_HOME, 128},  {WXK_LEFT, 128}, {WXK_DOWN, 144},
                                                    {WXK_RIGHT, 145}, {WXK_RIGHT, 146}};
    std::vector<int> expected, visited;
    for (const auto& [keyCode, to] : moves) {
        const int from = keyWithFocus();
        sim.Char(keyCode);
        if (to == from) Settle();
        else WaitFor([&] { return keyWithFocus() == to; }, 3);
        expected.push_back(to);
        visited.push_back(keyWithFocus());
    }
    EXPECT_EQ(visited, expected);
    // Byte 146 of the project's CP1252 is the right quotation mark.
    sim.Char(' ');
    EXPECT_TRUE(WaitFor([page] { return page->keyEntry->GetValue() == wxString::FromUTF8("\xE2\x80\x99"); }))
        << page->keyEntry->GetValue().utf8_string();
    pad->Destroy();
}

}  // namespace
