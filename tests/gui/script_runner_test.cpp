// The script runner driven through the main window: the run command (posted, as nothing else
// issues it), open of project and text files, the concordance scopes, waits the window can be
// closed in, and a whole script whose saved files are compared with the pages.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "core/base/fileio.h"
#include "core/base/paths.h"
#include "core/reports/converters.h"
#include "gui/app/frontpanel.h"
#include "gui/app/ids.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/runguard.h"
#include "gui/app/textview.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/project/jexproject.h"
#include "gui/reports/statisticspanel.h"
#include "gui/reports/wordlistpanel.h"
#include "fixture_project.h"
#include "gui_test_support.h"

namespace {

const TempDir& scratch() {
    static TempDir dir;
    return dir;
}

MyFrame* Frame() { return StartedFrame(scratch().file("settings.ini")); }

class ScriptRunner : public FrameSuite {};
class ScriptRunnerClosing : public FrameSuite {};

const FixtureTexts kPoems = {{"poems.txt", "<A 1>The cat sat\n<A 2>on the mat\n"}};

// Posts a menu command (the frame's ProcessCommand takes only the ids of its menu items) and
// lets it run.
void PostCommand(MyFrame* frame, int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    wxPostEvent(frame, command);
    PumpEvents();
}

// Posts the run command, answers its file chooser with `script` and expects the box that shows
// the script's path before the windows `expectations` name, in order.
template <class... Expectations>
void RunScript(const std::string& script, const Expectations&... expectations) {
    MyFrame* frame = Frame();
    wxTestingModalHook hook(__FILE__, __LINE__, "RunScript");
    const ExpectFile chooser(script);
    const ExpectMessage path(Utf8ToWx(script));
    hook.AddExpectation(chooser);
    hook.AddExpectation(path);
    (hook.AddExpectation(expectations), ...);
    PostCommand(frame, ID_TOOLS_RUN);
    hook.CheckUnmetExpectations();
}

// Writes a script of these elements into `dir`.
std::string WriteScript(const TempDir& dir, const std::string& name, const std::string& elements) {
    return dir.write(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ryk>\n" + elements + "\n</ryk>\n");
}

wxString StatusField(int field) { return Frame()->GetStatusBar()->GetStatusText(field); }

TEST_F(ScriptRunner, TheRunCommandIsIssuedByNoMenuItemOrTool) {
    MyFrame* frame = Frame();
    EXPECT_EQ(nullptr, frame->menuBar->FindItem(ID_TOOLS_RUN));
    ASSERT_NE(nullptr, frame->GetToolBar());
    EXPECT_EQ(nullptr, frame->GetToolBar()->FindById(ID_TOOLS_RUN));
    // Its chooser asks for a script; a cancelled chooser runs nothing.
    wxTEST_DIALOG(PostCommand(frame, ID_TOOLS_RUN),
                  ExpectFile("", wxID_CANCEL, [](wxFileDialog* d) {
                      EXPECT_EQ(wxS("Choose a script file"), d->GetMessage());
                      EXPECT_EQ(wxS("JEX Alphabet files (*.ryk)|*.ryk"), d->GetWildcard());
                      EXPECT_TRUE(d->HasFlag(wxFD_CHANGE_DIR));
                  }));
}

TEST_F(ScriptRunner, OpenReadsAProjectAndTitlesTheWindowWithTheScriptsText) {
    const TempDir dir;
    ::mkdir(dir.file("sub").c_str(), 0700);
    const std::string jex = WriteFixtureProject(dir, "sub/Poems.JEX", kPoems);
    const std::string script = WriteScript(dir, "open.ryk", "<open>sub/Poems.JEX</open><echo>opened</echo>");
    RunScript(script, ExpectMessage(wxS("opened")));
    MyFrame* frame = Frame();
    EXPECT_EQ(myTitle + wxS(" - [sub/Poems.JEX]"), frame->GetTitle());
    EXPECT_EQ(Utf8ToWx(jex), StatusField(1));
    EXPECT_EQ(dir.file("sub"), frame->openDir);
    EXPECT_TRUE(frame->frontPanel->IsThisEnabled());
}

// A main window of its own, with no project open.
MyFrame* FreshFrame() {
    if (MyFrame* frame = wxGetApp().frame) {
        frame->Destroy();
        PumpEvents();
        wxGetApp().frame = nullptr;
    }
    return Frame();
}

// A project the script cannot open changes nothing: the commands after it run on the project
// that stays open, and save beside its file.
TEST_F(ScriptRunner, AProjectThatCannotBeOpenedLeavesTheOpenOne) {
    const TempDir dir;
    MyFrame* frame = Frame();
    const std::string jex = WriteFixtureProject(dir, "Kept.jex", kPoems);
    ASSERT_TRUE(frame->GetJexFile(Utf8ToWx(jex)));
    frame->SetTitle(wxS("before"));
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    page->keyEntry->ChangeValue(wxS("kept"));
    const std::string bad = dir.write("Bad.jex", "not a project\n");
    const std::string script = WriteScript(dir, "bad.ryk", "<open>Bad.jex</open><kwic/><save/>");
    RunScript(script, ExpectMessage(wxS("not a project")));
    EXPECT_EQ(wxS("before"), frame->GetTitle());
    EXPECT_EQ(wxS("kept"), page->keyEntry->GetValue());  // the font was not reset
    EXPECT_EQ(Utf8ToWx(jex), StatusField(1));
    // The keywords (every word of the fixture) were cited from the kept project's text.
    EXPECT_TRUE(page->keyWordsRadio->GetValue());
    EXPECT_EQ(wxS(" 5 keys, 6 citations"), page->statusLabel->GetLabel());
    std::string saved;
    ASSERT_TRUE(readWholeFile(dir.file("Kept.concordance.txt"), saved));
    EXPECT_NE(std::string::npos, saved.find("The cat sat")) << saved;
}

TEST_F(ScriptRunner, OpenOfATextFileShowsTheNewProjectDialog) {
    const TempDir dir;
    const std::string text = dir.write("notes.TXT", "Some notes\n");
    const std::string script = WriteScript(dir, "new.ryk", "<open>notes.TXT</open><wordlist/>");
    // With no project open, a cancelled dialog leaves the later commands none to work on.
    const wxString titleBefore = FreshFrame()->GetTitle();
    RunScript(script, ExpectWindow<JexProject>([&](JexProject* d) {
                  EXPECT_EQ(wxS("New Jex Project"), d->GetTitle());
                  EXPECT_EQ(1u, d->fileList->GetCount());
                  EXPECT_EQ(Utf8ToWx(text), d->fileList->GetString(0));
                  EXPECT_EQ(wxS("notes"), d->titleText->GetValue());
                  EXPECT_EQ(Utf8ToWx(dir.file("notes.jex")), d->projectPathText->GetValue());
                  EXPECT_EQ(wxS("English"), d->alphabetCombo->GetValue());
                  return wxID_CANCEL;
              }),
              ExpectMessage(wxS("The script's \"wordlist\" command needs a project, and none is open.")));
    EXPECT_EQ(titleBefore, Frame()->GetTitle());

    // With one open, they run on it.
    MyFrame* frame = Frame();
    ASSERT_TRUE(frame->GetJexFile(Utf8ToWx(WriteFixtureProject(dir, "Poems.jex", kPoems))));
    RunScript(script, ExpectWindow<JexProject>([](JexProject*) { return wxID_CANCEL; }));
    EXPECT_EQ(wxS("Word List:  5 words"), frame->frontPanel->wordlistPanel->wordListLabel->GetLabel());
}

TEST_F(ScriptRunner, KwicTakesTheKeywordsUnlessItsScopeSaysOtherwise) {
    const TempDir dir;
    MyFrame* frame = Frame();
    ASSERT_TRUE(frame->GetJexFile(Utf8ToWx(WriteFixtureProject(dir, "Poems.jex", kPoems))));
    frame->ResetResultPages();
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    Choose(page->wordRadio);
    page->keyEntry->ChangeValue(wxS("cat"));
    Toggle(page->exactCheck);
    frame->frontPanel->notebook->SetSelection(FrontPanel::PAGE_STATISTICS);

    // Another scope leaves the page's key source: the typed key is searched.
    RunScript(WriteScript(dir, "typed.ryk", "<kwic scope=\"word\"/>"));
    EXPECT_EQ(FrontPanel::PAGE_CONCORDANCE, frame->frontPanel->notebook->GetSelection());
    EXPECT_TRUE(page->wordRadio->GetValue());
    EXPECT_TRUE(page->exactCheck->GetValue());
    EXPECT_EQ(wxS(" 1 key, 1 citation"), page->statusLabel->GetLabel());

    // The default scope chooses KeyWords as a click does (Exact off with it) and lets the keys
    // table go: every keyword of the project is cited.
    Toggle(page->keysTableCheck);
    RunScript(WriteScript(dir, "keywords.ryk", "<kwic/>"));
    EXPECT_TRUE(page->keyWordsRadio->GetValue());
    EXPECT_FALSE(page->keysTableCheck->GetValue());
    EXPECT_FALSE(page->exactCheck->GetValue());
    EXPECT_FALSE(page->keyEntry->IsThisEnabled());
    EXPECT_EQ(wxS(" 5 keys, 6 citations"), page->statusLabel->GetLabel());
    // Back on the typed key, Exact is as the user left it.
    Choose(page->wordRadio);
    EXPECT_TRUE(page->exactCheck->GetValue());
    Toggle(page->exactCheck);

    // A line concordance likewise.
    RunScript(WriteScript(dir, "line.ryk", "<line scope=\"\"/>"));
    EXPECT_TRUE(page->wordRadio->GetValue());
    EXPECT_EQ(wxS(" 1 key, 1 citation"), page->statusLabel->GetLabel());
    EXPECT_NE(std::string::npos, readFileBytes(WxToUtf8(wxGetApp().tempConcordance)).find("jex line results"));
}

TEST_F(ScriptRunner, WordListAndStatisticsFillTheirPages) {
    const TempDir dir;
    MyFrame* frame = Frame();
    WriteFixtureProject(dir, "Poems.jex", kPoems);
    frame->frontPanel->wordlistPanel->layoutCombo->SetSelection(3);
    RunScript(WriteScript(dir, "reports.ryk", "<open>Poems.jex</open><wordlist/><echo>listed</echo><statistics/>"),
              ExpectWindow<wxMessageDialog>([frame](wxMessageDialog*) {
                  EXPECT_EQ(FrontPanel::PAGE_WORDLIST, frame->frontPanel->notebook->GetSelection());
                  return wxID_OK;
              }));
    // A project opened by a script keeps the pages' choices, as File > Open does.
    EXPECT_EQ(" 1 cat\n 1 mat\n 1 on\n 1 sat\n 2 the\n",
              frame->frontPanel->wordlistPanel->wordListText->GetValue().utf8_string());
    EXPECT_EQ(FrontPanel::PAGE_STATISTICS, frame->frontPanel->notebook->GetSelection());
    EXPECT_NE(wxNOT_FOUND, frame->frontPanel->statisticsPanel->projectStatistics->reportText->GetValue().Find(
                               wxS("Total vocabulary = 5 types")));
}

// A save with a text writes that name in the format its extension names, beside the project
// file; the project file itself is never written.
TEST_F(ScriptRunner, ASaveWithANameTakesItsFormatFromTheExtension) {
    const TempDir dir;
    const std::string jex = WriteFixtureProject(dir, "Poems.jex", kPoems);
    const std::string projectBytes = readFileBytes(jex);
    RunScript(WriteScript(dir, "named.ryk",
                          "<open>Poems.jex</open><kwic/><save>out.htm</save><save>out.rtf</save>"
                          "<save>Poems.jex</save><save>out.doc</save>"),
              ExpectMessage(Utf8ToWx("The script's save command would overwrite the project file " + jex + ".")),
              ExpectMessage(wxS("File extension not allowed")));
    EXPECT_EQ(0u, readFileBytes(dir.file("out.htm")).find("<HTML>"));
    EXPECT_EQ(0u, readFileBytes(dir.file("out.rtf")).find("{\\rtf1"));
    EXPECT_FALSE(fileExists(dir.file("out.doc")));
    EXPECT_BYTES_EQ(projectBytes, readFileBytes(jex));
}

// Nor over a file the program itself holds: the page on show stays the page, not its export.
TEST_F(ScriptRunner, ASaveNeverWritesTheProgramsOwnFiles) {
    const TempDir dir;
    Frame();  // the files are reserved at start-up
    WriteFixtureProject(dir, "Poems.jex", kPoems);
    MyApp& app = wxGetApp();
    const std::string own[] = {PathFromWx(app.tempConcordance), PathFromWx(app.tempContext),
                               PathFromWx(app.tempWordlist), app.tempInstance.lockPath()};
    ASSERT_FALSE(own[3].empty());
    std::string saves;
    for (const std::string& path : own) saves += "<save>" + path + "</save>";
    auto refused = [](const std::string& path) {
        return ExpectMessage(Utf8ToWx("The script's save command would overwrite the program's own file " + path + "."));
    };
    RunScript(WriteScript(dir, "own.ryk", "<open>Poems.jex</open><kwic/>" + saves), refused(own[0]), refused(own[1]),
              refused(own[2]), refused(own[3]));
    EXPECT_EQ(0u, readFileBytes(own[0]).find("<HTML>"));
    EXPECT_NE(std::string::npos, readFileBytes(own[0]).find("jex kwic results"));
}

TEST_F(ScriptRunner, AScriptNeverStartsWhileARunIsOn) {
    const TempDir dir;
    MyFrame* frame = Frame();
    const std::string script = WriteScript(dir, "busy.ryk", "<echo>never</echo>");
    bool stop = false;
    RunGuard guard(frame, {}, &stop);
    wxTestingModalHook noWindow(__FILE__, __LINE__, "AScriptNeverStartsWhileARunIsOn");
    frame->Evaluate(Utf8ToWx(script));
    PostCommand(frame, ID_TOOLS_RUN);
    noWindow.CheckUnmetExpectations();
}

// The whole road: the run command posted, a project opened, a concordance, a word list and the
// statistics each saved beside it, and exit. What the pages hold when the script ends is what
// the files hold.
TEST_F(ScriptRunnerClosing, ASampleScriptSavesWhatThePagesHold) {
    const TempDir dir;
    MyFrame* frame = Frame();
    WriteFixtureProject(dir, "Poems.jex", kPoems);
    frame->frontPanel->wordlistPanel->layoutCombo->SetSelection(3);
    const std::string script = WriteScript(dir, "sample.ryk",
                                           "  <open>Poems.jex</open>\n"
                                           "  <kwic/>\n"
                                           "  <save prefix=\"p1-\" suffix=\"-final\"/>\n"
                                           "  <wordlist/>\n"
                                           "  <save/>\n"
                                           "  <statistics/>\n"
                                           "  <save/>\n"
                                           "  <echo>saved</echo>\n"
                                           "  <exit/>\n"
                                           "  <echo>never</echo>");
    // The pages as they stand before exit closes the window.
    std::string concordancePage, wordList, profile, report;
    std::vector<std::vector<wxString>> letterCells;
    RunScript(script, ExpectWindow<wxMessageDialog>([&](wxMessageDialog* box) {
                  EXPECT_EQ(wxS("saved"), box->GetMessage());
                  concordancePage = readFileBytes(WxToUtf8(wxGetApp().tempConcordance));
                  FrontPanel* front = frame->frontPanel;
                  wordList = WxToUtf8(front->wordlistPanel->wordListText->GetValue());
                  profile = WxToUtf8(front->statisticsPanel->wordProfile->profileText->GetValue());
                  report = WxToUtf8(front->statisticsPanel->projectStatistics->reportText->GetValue());
                  wxGrid* letters = front->statisticsPanel->letterFrequencies->letterGrid;
                  for (int r = 0; r < letters->GetNumberRows(); ++r) {
                      letterCells.emplace_back();
                      for (int c = 0; c < letters->GetNumberCols(); ++c) letterCells.back().push_back(letters->GetCellValue(r, c));
                  }
                  EXPECT_EQ(2, front->statisticsPanel->statisticsNotebook->GetSelection());  // left on Letter Frequencies
                  return wxID_OK;
              }));
    PumpEvents();
    EXPECT_EQ(nullptr, wxGetApp().frame);  // exit closed the window; nothing ran after it

    // The concordance of every keyword as text, in the page's order.
    const std::string concordance = readFileBytes(dir.file("Poems.p1-concordance-final.txt"));
    EXPECT_BYTES_EQ(std::string("cat\n"
                                "1 1                                The cat sat on the mat \n\n"
                                "mat\n"
                                "2 2                 The cat sat on the mat \n\n"
                                "on\n"
                                "2 2                        The cat sat on the mat \n\n"
                                "sat\n"
                                "1 1                            The cat sat on the mat \n\n"
                                "the\n"
                                "1 1                                    The cat sat on the mat \n"
                                "2 2                     The cat sat on the mat \n\n"),
                    concordance);
    EXPECT_BYTES_EQ(htmlPageToText(concordancePage), concordance);
    EXPECT_BYTES_EQ(std::string(" 1 cat\n 1 mat\n 1 on\n 1 sat\n 2 the\n"), wordList);
    EXPECT_BYTES_EQ(wordList + "\n", readFileBytes(dir.file("Poems.wordlist.txt")));
    EXPECT_NE(std::string::npos, report.find("Total vocabulary = 5 types\nProject wordcount = 6 tokens\n"));
    EXPECT_BYTES_EQ(profile + "\n", readFileBytes(dir.file("Poems.statistics1.txt")));
    EXPECT_BYTES_EQ(report + "\n", readFileBytes(dir.file("Poems.statistics2.txt")));
    std::string letterTable = "LETTERS\n";
    for (const auto& row : letterCells) letterTable += WxToUtf8(wxJoin(wxArrayString(row.size(), row.data()), '\t')) + "\n";
    ASSERT_EQ(26u, letterCells.size());
    EXPECT_EQ(0u, readFileBytes(dir.file("Poems.statistics3.txt")).find(letterTable + "NON-LETTERS\n"));
    EXPECT_EQ(wxS("T"), letterCells[19][0]);
    EXPECT_EQ(wxS("4"), letterCells[19][3]);
}

// While a script waits, the window repaints and nothing else may start; closing the window
// ends the wait and the script, and the window closes once the script has stopped.
TEST_F(ScriptRunnerClosing, ClosingTheWindowDuringAWaitEndsTheScript) {
    const TempDir dir;
    MyFrame* frame = Frame();
    const std::string script = WriteScript(dir, "wait.ryk", "<delay>600</delay><echo>never</echo>");
    bool sawGuard = false;
    // Once the script runs (its path shown), the wait's first look at the events closes.
    wxTEST_DIALOG(frame->Evaluate(Utf8ToWx(script)), ExpectWindow<wxMessageDialog>([&](wxMessageDialog* box) {
                      EXPECT_EQ(Utf8ToWx(script), box->GetMessage());
                      frame->CallAfter([frame, &sawGuard] {
                          sawGuard = RunGuard::Active() && !frame->menuBar->IsEnabled(wxID_OPEN);
                          frame->Close();
                      });
                      return wxID_OK;
                  }));
    EXPECT_EQ(frame, wxGetApp().frame);  // it closes once the script has ended
    EXPECT_TRUE(sawGuard);
    PumpEvents();
    EXPECT_EQ(nullptr, wxGetApp().frame);
}

}  // namespace
