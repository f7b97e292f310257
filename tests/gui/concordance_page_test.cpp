// The Concordance page driven through its real windows: the key-source rules, the reference
// format field, Kwic and Line on projects in several code pages, Stop and the run guard, the
// keys-table dialog and the Tools menu's keys-table commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include "core/base/codepage.h"
#include "core/base/host.h"
#include "core/project/projectfile.h"
#include "core/scanner/kpm.h"
#include "gui/app/frontpanel.h"
#include "gui/app/htmlwindow.h"
#include "gui/app/ids.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/runguard.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/reports/wordlistpanel.h"
#include "gui/selection/keystabledialog.h"
#include "gui_test_support.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace {

const TempDir& scratch() {
    static TempDir dir;
    return dir;
}

MyFrame* Frame() { return StartedFrame(scratch().file("settings.ini")); }

ConcordancePanel* Page() { return Frame()->frontPanel->concordancePanel; }

// Every suite here ends by closing the main frame.
class ConcordanceKeys : public FrameSuite {};
class ConcordanceRuns : public FrameSuite {};
class KeysTableDialog : public FrameSuite {};

struct Files {
    std::vector<std::pair<std::string, std::string>> named;
};

// Makes a project of the files (written into `dir`) with the alphabet given as capital and
// small letters in code page `cp`, line references, and opens it as File > Open does.
void OpenProject(MyFrame* frame, const TempDir& dir, const Files& files, const std::string& capital,
                 const std::string& smaller, int cp) {
    project p;
    p.title = "Fixture";
    for (const auto& f : files.named) p.filelist.push_back(dir.write(f.first, f.second));
    p.filecount = static_cast<int>(p.filelist.size());
    p.name = "Liberation Mono";
    p.capital = capital;
    p.smaller = smaller;
    p.codings = std::string(capital.size(), '1');
    p.encoding = arrayenc[cp];
    p.charset = charsetForCodePage(cp);
    p.refsused['L'] = 1;
    p.maxdigits = 1;
    NullHost host;
    const std::string jex = dir.file("fixture.jex");
    ASSERT_TRUE(SaveProject(jex, p, {}, SaveStamp{" 5 March 2011", "10:00:00", "Linux"}, host));
    ASSERT_TRUE(frame->GetJexFile(Utf8ToWx(jex)));
    ASSERT_EQ(frame->currentProject.codePageIndex(), cp);
    frame->ResetResultPages();
}

const std::string kLatinCapital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string kLatinSmall = "abcdefghijklmnopqrstuvwxyz";

void OpenLatinProject(MyFrame* frame, const TempDir& dir, const Files& files) {
    OpenProject(frame, dir, files, kLatinCapital, kLatinSmall, kDefaultCodePage);
}

std::string PageFile() { return readFileBytes(WxToUtf8(wxGetApp().tempConcordance)); }

void SetKeysTable(MyFrame* frame, const std::vector<std::vector<std::string>>& rows) {
    frame->keyChoices.clear();
    frame->keyModifiers.clear();
    frame->keyTexts.clear();
    for (const auto& r : rows) {
        frame->keyChoices.push_back(r[0]);
        frame->keyModifiers.push_back(r[1]);
        frame->keyTexts.push_back(r[2]);
    }
    frame->frontPanel->concordancePanel->ShowKeysCount();
}

std::vector<std::vector<std::string>> KeysTableRows(MyFrame* frame) {
    std::vector<std::vector<std::string>> rows;
    for (size_t i = 0; i < frame->keyTexts.size(); ++i)
        rows.push_back({frame->keyChoices[i], frame->keyModifiers[i], frame->keyTexts[i]});
    return rows;
}

size_t NonEmptyLines(const wxString& text) {
    size_t n = 0;
    for (const wxString& line : wxSplit(text, '\n'))
        if (!line.Strip(wxString::both).empty()) ++n;
    return n;
}

bool SendChar(wxWindow* w, int code, bool alt = false) {
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = code;
    event.m_altDown = alt;
    event.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(event);
    return event.GetSkipped();
}

}  // namespace

// ---- the key source ----

TEST_F(ConcordanceKeys, KeyWordsAndModifiersPutExactBack) {
    ConcordancePanel* page = Page();
    Frame()->MyEnable(true);
    for (bool exact : {true, false}) {
        SCOPED_TRACE(exact ? "Exact checked" : "Exact unchecked");
        if (page->exactCheck->GetValue() != exact) Toggle(page->exactCheck);
        EXPECT_EQ(page->savedExact, exact);
        Choose(page->keyWordsRadio);
        EXPECT_FALSE(page->exactCheck->GetValue());
        for (wxWindow* w : std::initializer_list<wxWindow*>{page->exactCheck, page->keyEntry, page->keyChoiceBox,
                                                            page->keysTableButton, page->keysTableCheck})
            EXPECT_FALSE(w->IsThisEnabled());
        EXPECT_EQ(page->Modifier(), "");
        EXPECT_EQ(Frame()->FindCode(), wxS("prefix"));
        Choose(page->wordRadio);
        EXPECT_EQ(page->exactCheck->GetValue(), exact);
        for (wxWindow* w : std::initializer_list<wxWindow*>{page->exactCheck, page->keyEntry, page->keyChoiceBox,
                                                            page->keysTableButton, page->keysTableCheck})
            EXPECT_TRUE(w->IsThisEnabled());
        EXPECT_EQ(Frame()->FindCode(), wxS("word"));
    }
}

TEST_F(ConcordanceKeys, TheKeysTableBoxLocksTheKeyControls) {
    ConcordancePanel* page = Page();
    Frame()->MyEnable(true);  // as a project loaded
    Choose(page->prefixRadio);
    wxWindow* const locked[] = {page->keyWordsRadio, page->prefixRadio, page->suffixRadio, page->wordRadio,
                                page->anywhereRadio, page->keyEntry,    page->keyChoiceBox};
    Toggle(page->keysTableCheck);
    for (wxWindow* w : locked) EXPECT_FALSE(w->IsThisEnabled());
    EXPECT_TRUE(page->keysTableLock->IsShown());
    EXPECT_TRUE(page->exactCheck->IsThisEnabled());
    EXPECT_TRUE(page->keysTableButton->IsThisEnabled());

    // A new project's reset frees the entry and the kind but keeps the table mode.
    page->indexRadio->SetValue(true);
    page->kwicOrderBox->SetSelection(2);
    page->keyEntry->ChangeValue(wxS("kept"));
    page->referenceFormat->ChangeValue(wxS("L"));
    page->CleanUp();
    EXPECT_TRUE(page->concordanceRadio->GetValue());
    EXPECT_TRUE(page->prefixRadio->GetValue());
    EXPECT_EQ(page->kwicOrderBox->GetValue(), wxS("As it occurs"));
    EXPECT_EQ(page->keyChoiceBox->GetValue(), wxS("Keys"));
    EXPECT_EQ(page->statusLabel->GetLabel(), wxS(" "));
    EXPECT_FALSE(page->runGauge->IsShown());
    EXPECT_TRUE(page->keyEntry->IsThisEnabled());
    EXPECT_FALSE(page->prefixRadio->IsThisEnabled());
    EXPECT_TRUE(page->keysTableCheck->GetValue());
    EXPECT_TRUE(page->keysTableLock->IsShown());
    EXPECT_EQ(page->keyEntry->GetValue(), wxS("kept"));
    EXPECT_EQ(page->referenceFormat->GetValue(), wxS("L"));

    Toggle(page->keysTableCheck);
    for (wxWindow* w : locked) EXPECT_TRUE(w->IsThisEnabled());
    EXPECT_FALSE(page->keysTableLock->IsShown());

    Choose(page->indexRadio);
    EXPECT_EQ(page->layoutLabel->GetLabel(), wxS("Index:"));
    Choose(page->concordanceRadio);
    EXPECT_EQ(page->layoutLabel->GetLabel(), wxS("Concordance:"));
}

TEST_F(ConcordanceKeys, TheReferenceFormatTakesOnlyReferenceCharacters) {
    MyField* field = Page()->referenceFormat;
    field->ChangeValue(wxEmptyString);
    for (int code : std::initializer_list<int>{'a', '1', ' ', '&', '*', 'Z', '#', '$', '%', '@', '~', 0xE9})
        EXPECT_FALSE(SendChar(field, code)) << code;  // taken or refused here, never passed on
    EXPECT_EQ(field->GetValue(), wxS("AZ#$%@~"));
    for (int code : {WXK_BACK, WXK_DELETE, WXK_LEFT, WXK_RIGHT}) EXPECT_TRUE(SendChar(field, code)) << code;
    // Alt with a letter is the menus' (Alt+V opens View), no letter of the format.
    EXPECT_TRUE(SendChar(field, 'v', true));
    EXPECT_EQ(field->GetValue(), wxS("AZ#$%@~"));

    // Text that arrives other than by typing is cleaned the same way, the caret after what it kept.
    field->ChangeValue(wxS("AB"));
    field->SetInsertionPoint(1);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(wxS("x 1-y")));
    wxTheClipboard->Close();
    field->Paste();
    PumpEvents();
    EXPECT_EQ(field->GetValue(), wxS("AXYB"));
    EXPECT_EQ(field->GetInsertionPoint(), 3);
    field->SetValue(wxS("l;k&#"));
    EXPECT_EQ(field->GetValue(), wxS("LK#"));
}

// ---- runs ----

TEST_F(ConcordanceRuns, KwicAndLineShowTheirPageAndCounts) {
    MyFrame* frame = Frame();
    TempDir dir;
    OpenLatinProject(frame, dir, {{{"a.txt", "the cat sat\non the mat\n"}, {"b.txt", "a cat and a dog\nthe cat\n"}}});
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    frame->context = 20;
    SetKeysTable(frame, {});
    page->keyEntry->ChangeValue(wxS("cat"));
    Click(page->kwicButton);
    EXPECT_EQ(page->statusLabel->GetLabel(), wxS(" 1 key, 3 citations"));
    const std::string kwic = PageFile();
    EXPECT_EQ(kwic.rfind("<HTML>\n<HEAD>\n<TITLE>jex kwic results</TITLE>\n", 0), 0u);
    // The reserved page stays readable by its owner only.
    struct stat st;
    ASSERT_EQ(::stat(WxToUtf8(wxGetApp().tempConcordance).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const wxString shown = page->resultView->ToText();
    EXPECT_TRUE(shown.Contains(wxS("the cat sat"))) << shown;
    EXPECT_TRUE(shown.Contains(wxS("a cat and a dog"))) << shown;
    EXPECT_EQ(NonEmptyLines(shown), 4u) << shown;  // the heading and three citations
    EXPECT_FALSE(page->stopButton->IsThisEnabled());
    EXPECT_FALSE(page->runGauge->IsShown());
    EXPECT_EQ(page->keysCountLabel->GetLabel(), wxS("1"));
    EXPECT_EQ(frame->keyTexts, std::vector<std::string>{"cat"});

    Click(page->lineButton);
    EXPECT_EQ(page->statusLabel->GetLabel(), wxS(" 1 key, 3 citations"));
    EXPECT_EQ(PageFile().rfind("<HTML>\n<HEAD>\n<TITLE>jex line results</TITLE>\n", 0), 0u);
    EXPECT_TRUE(page->resultView->ToText().Contains(wxS("4 the cat"))) << page->resultView->ToText();
    EXPECT_EQ(page->keysCountLabel->GetLabel(), wxS("1"));  // the same key adds no row

    // A key of no word: no page, the hint over the entry, the key still recorded. The zero
    // counts do not stand over the previous run's page, in the view or in the page file.
    page->keyChoiceBox->SetValue(wxS("anyKey"));
    page->keyEntry->ChangeValue(wxS("!;"));
    Click(page->kwicButton);
    EXPECT_EQ(page->statusLabel->GetLabel(), wxS(" anyKey, 0 citations"));
    EXPECT_EQ(page->resultView->ToText().Strip(wxString::both), wxString()) << page->resultView->ToText();
    EXPECT_EQ(PageFile(), "");
    EXPECT_TRUE(page->keyHint->IsShown());
    EXPECT_EQ(page->keyHint->GetRect(), page->keyEntry->GetRect());
    EXPECT_EQ(page->keyHint->GetValue(), wxS(" <==Please type a key here."));
    EXPECT_EQ(page->keysCountLabel->GetLabel(), wxS("2"));
    wxFocusEvent focus(wxEVT_SET_FOCUS, page->keyHint->GetId());
    page->keyHint->GetEventHandler()->ProcessEvent(focus);
    EXPECT_FALSE(page->keyHint->IsShown());

    // A page that cannot be written is reported, and the view does not go on showing the old one.
    const wxString saved = wxGetApp().tempConcordance;
    wxGetApp().tempConcordance = Utf8ToWx(dir.file("missing/page.htm"));
    page->keyChoiceBox->SetValue(wxS("Keys"));
    page->keyEntry->ChangeValue(wxS("cat"));
    wxTEST_DIALOG(Click(page->kwicButton), ExpectMessage(Utf8ToWx("The results could not be written to " +
                                                              dir.file("missing") + ": No such file or directory")));
    wxGetApp().tempConcordance = saved;
    EXPECT_EQ(page->statusLabel->GetLabel(), wxS(" 1 key, 3 citations; the page was not written"));
    EXPECT_FALSE(page->resultView->ToText().Contains(wxS("cat"))) << page->resultView->ToText();
}

// The temp folder fills during a run (a file-size limit stands in for it), while the records or
// while the page made from them are written: one box names the folder and the reason, the counts
// line says the page was not written, and no page is shown or left to be saved or printed.
TEST_F(ConcordanceRuns, AFullTempFolderIsOneBoxAndTheCountsLine) {
    MyFrame* frame = Frame();
    TempDir dir;
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "the cat sat on the mat " + std::to_string(i) + "\n";
    OpenLatinProject(frame, dir, {{{"a.txt", text}}});
    ConcordancePanel* page = Page();
    SetKeysTable(frame, {});
    page->keyChoiceBox->SetValue(wxS("Keys"));
    page->prefixRadio->SetValue(true);
    page->keyEntry->ChangeValue(wxS("the"));
    Click(page->kwicButton);
    ASSERT_EQ(page->statusLabel->GetLabel(), wxS(" 1 key, 4000 citations"));
    // The records are emptied once a run is over. Each citation of the page holds its record's
    // reference and context and more (padding, a line break of 10 bytes for the record's 3):
    // the records take less than the page less a byte a citation.
    const off_t pageSize = static_cast<off_t>(PageFile().size()), records = pageSize - 4000;
    const wxString said = wxS("The results could not be written to ") +
                          wxFileName(wxGetApp().tempConcordance).GetPath() + wxS(": File too large");
    const struct {
        off_t limit;
        const wxString counts;
    } cases[] = {
        {records / 2, wxS(" 1 key; the page was not written")},
        {records, wxS(" 1 key, 4000 citations; the page was not written")},
    };
    for (const auto& c : cases) {
        Click(page->kwicButton);
        ASSERT_TRUE(frame->ResultReady(kConcordancePage));
        {
            FileSizeLimit limit(static_cast<rlim_t>(c.limit));
            wxTEST_DIALOG(Click(page->kwicButton), ExpectMessage(said));
        }
        EXPECT_EQ(page->statusLabel->GetLabel(), c.counts) << c.limit;
        EXPECT_FALSE(page->resultView->ToText().Contains(wxS("cat"))) << c.limit;
        EXPECT_FALSE(frame->ResultReady(kConcordancePage)) << c.limit;
    }
}

// A pass over a corpus of many damaged files stops once, at its end, not at every file: the
// files' notes come in one box, the first ten in full.
TEST_F(ConcordanceRuns, TheNotesOfManyFilesComeInOneBoxAtTheEnd) {
    MyFrame* frame = Frame();
    TempDir dir;
    Files files;
    for (int i = 0; i < 12; ++i) files.named.push_back({"t" + std::to_string(10 + i) + ".txt", "the cat\n"});
    OpenLatinProject(frame, dir, files);
    // Eleven of the texts go away after the project is made; the first stays.
    std::vector<std::string> notes;
    for (int i = 1; i < 12; ++i) {
        const std::string path = dir.file("t" + std::to_string(10 + i) + ".txt");
        ASSERT_EQ(0, ::unlink(path.c_str()));
        notes.push_back("Cannot open file " + path + ": No such file or directory");
    }
    std::string expected;
    for (size_t i = 0; i < 10; ++i) expected += (i ? "\n" : "") + notes[i];
    expected += "\n... and 1 more file: 1 not opened.";
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    SetKeysTable(frame, {});
    page->keyEntry->ChangeValue(wxS("cat"));
    // One box: a second would fail the expectation as unexpected.
    wxTEST_DIALOG(Click(page->kwicButton), ExpectMessage(Utf8ToWx(expected)));
    EXPECT_EQ(page->statusLabel->GetLabel(), wxS(" 1 key, 1 citation"));
    // The box came after the run: the page's controls are live again.
    EXPECT_TRUE(page->kwicButton->IsEnabled());
}

// Beyond the ten notes shown, the box names each kind of note the other files have, not only
// the kind of the ones shown.
TEST_F(ConcordanceRuns, TheNotesBoxNamesTheKindsItDoesNotShow) {
    MyFrame* frame = Frame();
    TempDir dir;
    Files files;
    files.named.push_back({"t10.txt", "the cat\n"});
    for (int i = 11; i < 21; ++i) files.named.push_back({"t" + std::to_string(i) + ".txt", "the cat\n"});
    // Marked UTF-8 with a stray byte, twice.
    files.named.push_back({"t21.txt", "\xEF\xBB\xBF" "the \x93" "cat\n"});
    files.named.push_back({"t22.txt", "\xEF\xBB\xBF" "a cat\x94\n"});
    // One UTF-8 character among more bytes that are no UTF-8: read as 8-bit, with a note.
    files.named.push_back({"t23.txt", "caf\xC3\xA9 cat \xE9t\xE9 \xE0 \xE8\n"});
    // A line longer than the machine keeps.
    files.named.push_back({"t24.txt", "cat " + std::string(kLineCap + 10, 'x') + "\n"});
    OpenLatinProject(frame, dir, files);
    std::string expected;
    for (int i = 11; i < 21; ++i) {
        const std::string path = dir.file("t" + std::to_string(i) + ".txt");
        ASSERT_EQ(0, ::unlink(path.c_str()));
        expected += (i > 11 ? "\n" : "") + ("Cannot open file " + path + ": No such file or directory");
    }
    expected += "\n... and 4 more files: 2 with unexpected bytes, 1 read as 8-bit, 1 with lines cut.";
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    SetKeysTable(frame, {});
    page->keyEntry->ChangeValue(wxS("cat"));
    wxTEST_DIALOG(Click(page->kwicButton), ExpectMessage(Utf8ToWx(expected)));
    EXPECT_TRUE(page->kwicButton->IsEnabled());
}

TEST_F(ConcordanceRuns, PagesInAnyCodePageShowTheirCharactersAndKeepTheirBytes) {
    struct Case {
        const char* page;
        std::string capital, smaller, text, key;
        const char* shown;       // UTF-8, in the viewer
        const char* references;  // in the saved page
    };
    const Case cases[] = {
        // да даа: Cyrillic
        {"CP1251", "\xC0\xC4", "\xE0\xE4", "\xE4\xE0 \xE4\xE0\xE0\n", "\xE4\xE0", "\xD0\xB4\xD0\xB0 \xD0\xB4\xD0\xB0\xD0\xB0",
         "&#228;&#224;"},
        // αβγ αβ: Greek
        {"CP1253", "\xC1\xC2\xC3", "\xE1\xE2\xE3", "\xE1\xE2\xE3 \xE1\xE2\n", "\xE1\xE2\xE3",
         "\xCE\xB1\xCE\xB2\xCE\xB3 \xCE\xB1\xCE\xB2", "&#225;&#226;&#227;"},
        // “cat” costs 5€
        {"CP1252", kLatinCapital, kLatinSmall, "\x93" "cat\x94 costs 5\x80\n", "cat",
         "\xE2\x80\x9C" "cat\xE2\x80\x9D costs 5\xE2\x82\xAC", "&#147;cat&#148;&nbsp;costs&nbsp;5&#128;"},
    };
    MyFrame* frame = Frame();
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        TempDir dir;
        const int cp = codePageIndexForShortName(c.page);
        OpenProject(frame, dir, {{{"t.txt", c.text}}}, c.capital, c.smaller, cp);
        frame->context = 40;
        Choose(page->wordRadio);
        page->keyEntry->ChangeValue(ToWx(c.key, cp));
        Click(page->kwicButton);
        EXPECT_EQ(page->statusLabel->GetLabel(), wxS(" 1 key, 1 citation"));
        EXPECT_TRUE(page->resultView->ToText().Contains(wxString::FromUTF8(c.shown)))
            << page->resultView->ToText().utf8_string();
        const std::string saved = PageFile();
        EXPECT_NE(saved.find(c.references), std::string::npos) << saved;
        EXPECT_NE(saved.find(std::string("charset=") + array[cp] + "\""), std::string::npos) << saved;
        for (unsigned char b : saved) ASSERT_LT(b, 0x80) << "the page is written in references, not raw bytes";
    }
}

// A key with a character the project's code page cannot hold is refused: turned into "?", a
// wildcard, "Жук" found every word of three letters. Nothing runs, nothing is recorded.
TEST_F(ConcordanceRuns, AKeyTheCodePageCannotHoldIsRefused) {
    struct Case {
        const char* page;
        std::string capital, smaller, text;
        const char* key;     // UTF-8, as typed
        const char* held;    // a key of the same page that runs
        const char* refusal;
    };
    const Case cases[] = {
        {"CP1252", kLatinCapital, kLatinSmall, "the cat sat\n", "\xD0\x96\xD1\x83\xD0\xBA", "cat",
         "The key holds \"\xD0\x96\", which the code page Windows Western European (CP 1252) cannot hold."},
        // кот; café typed in it
        {"CP1251", "\xCA\xCE\xD2", "\xEA\xEE\xF2", "\xEA\xEE\xF2 caf\n", "caf\xC3\xA9", "\xD0\xBA\xD0\xBE\xD1\x82",
         "The key holds \"\xC3\xA9\", which the code page Windows Cyrillic (CP 1251) cannot hold."},
    };
    MyFrame* frame = Frame();
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        TempDir dir;
        OpenProject(frame, dir, {{{"t.txt", c.text}}}, c.capital, c.smaller, codePageIndexForShortName(c.page));
        SetKeysTable(frame, {});
        if (page->keysTableCheck->GetValue()) Toggle(page->keysTableCheck);
        Choose(page->wordRadio);
        page->keyEntry->ChangeValue(wxString::FromUTF8(c.held));
        Click(page->kwicButton);
        ASSERT_EQ(page->statusLabel->GetLabel(), wxS(" 1 key, 1 citation"));
        const std::string before = PageFile();
        const wxString shown = page->resultView->ToText();

        page->keyEntry->ChangeValue(wxString::FromUTF8(c.key));
        for (wxWindow* button : {page->kwicButton, page->lineButton}) {
            wxTEST_DIALOG(Click(button), ExpectMessage(wxString::FromUTF8(c.refusal)));
            EXPECT_EQ(page->statusLabel->GetLabel(), wxS(" 1 key, 1 citation"));
            EXPECT_EQ(PageFile(), before);
            EXPECT_EQ(page->resultView->ToText(), shown);
            EXPECT_EQ(frame->keyTexts.size(), 1u);
        }
        // Beside the keys table the typed key would be recorded and searched too.
        Toggle(page->keysTableCheck);
        wxTEST_DIALOG(Click(page->kwicButton), ExpectMessage(wxString::FromUTF8(c.refusal)));
        EXPECT_EQ(frame->keyTexts.size(), 1u);
        EXPECT_EQ(PageFile(), before);
        Toggle(page->keysTableCheck);
        // The keywords do not read the key entry.
        Choose(page->keyWordsRadio);
        Click(page->kwicButton);
        EXPECT_TRUE(page->statusLabel->GetLabel().EndsWith(wxS(" citations"))) << page->statusLabel->GetLabel();
        Choose(page->wordRadio);
    }
}

// A long run over the keys table, stopped from inside its first yield: the guard holds while it
// runs, Stop ends it with " STOPPED" and everything comes back as it was.
TEST_F(ConcordanceRuns, StopEndsALongRunAndTheGuardHoldsMeanwhile) {
    MyFrame* frame = Frame();
    TempDir dir;
    std::string big;
    for (int i = 0; i < 40000; ++i) big += "the cat sat on the mat by the dog\n";
    OpenLatinProject(frame, dir, {{{"big.txt", big}}});
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    page->keyEntry->ChangeValue(wxEmptyString);
    SetKeysTable(frame, {{"Keys", "prefix", "cat"}, {"Keys", "prefix", "dog"}});
    if (!page->keysTableCheck->GetValue()) Toggle(page->keysTableCheck);
    frame->menuBar->Enable(wxID_SAVE, false);  // off before the run: stays off after it

    bool sawRun = false;
    page->CallAfter([&] {
        sawRun = true;
        EXPECT_TRUE(RunGuard::Active());
        EXPECT_TRUE(page->Running());
        EXPECT_TRUE(page->runGauge->IsShown());
        EXPECT_EQ(page->statusLabel->GetLabel(), wxS("File 1/1 big.txt"));
        for (wxWindow* w : std::initializer_list<wxWindow*>{page->kwicButton, page->lineButton, page->exactCheck,
                                                            page->keysTableButton, page->referenceFormat,
                                                            page->indexRadio, frame->keyWordsButton,
                                                            frame->sortOrder, frame->invert,
                                                            frame->frontPanel->wordlistPanel->wordListButton})
            EXPECT_FALSE(w->IsEnabled()) << w->GetClassInfo()->GetClassName();
        for (int id : std::initializer_list<int>{wxID_NEW, wxID_OPEN, wxID_SAVE, wxID_PRINT, wxID_PREVIEW, ID_VIEW_PROJECT,
                       ID_TOOLS_IMPORT_KEYS, ID_TOOLS_EXPORT_KEYS, ID_TOOLS_CLEAR_KEYS, ID_TOOLS_STOPLIST, wxID_EXIT})
            EXPECT_FALSE(frame->menuBar->IsEnabled(id)) << id;
        EXPECT_TRUE(frame->menuBar->IsEnabled(wxID_ABOUT));
        EXPECT_FALSE(frame->GetToolBar()->GetToolEnabled(wxID_OPEN));
        // A second run asked for meanwhile starts nothing.
        page->DoOnLine();
        EXPECT_TRUE(page->stopButton->IsEnabled());
        Click(page->stopButton);
    });
    Click(page->kwicButton);
    ASSERT_TRUE(sawRun);
    const wxString counts = page->statusLabel->GetLabel();
    EXPECT_TRUE(counts.StartsWith(wxS(" 2 Entries, "))) << counts;
    EXPECT_TRUE(counts.EndsWith(wxS(" STOPPED"))) << counts;
    EXPECT_TRUE(PageFile().find("jex kwic results") != std::string::npos);
    EXPECT_FALSE(RunGuard::Active());
    EXPECT_FALSE(page->stopButton->IsEnabled());
    EXPECT_TRUE(page->kwicButton->IsEnabled());
    EXPECT_TRUE(frame->keyWordsButton->IsEnabled());
    EXPECT_TRUE(frame->frontPanel->wordlistPanel->wordListButton->IsEnabled());
    EXPECT_TRUE(frame->menuBar->IsEnabled(wxID_OPEN));
    EXPECT_FALSE(frame->menuBar->IsEnabled(wxID_SAVE));
    EXPECT_TRUE(frame->GetToolBar()->GetToolEnabled(wxID_OPEN));
    frame->menuBar->Enable(wxID_SAVE, true);

    // Stop during the search of a typed key: what was found is written, and the counts line
    // says that they are not all.
    Toggle(page->keysTableCheck);
    page->keyEntry->ChangeValue(wxS("cat"));
    page->CallAfter([page] { Click(page->stopButton); });
    Click(page->kwicButton);
    const wxString partial = page->statusLabel->GetLabel();
    EXPECT_TRUE(partial.StartsWith(wxS(" 1 key, "))) << partial;
    EXPECT_TRUE(partial.EndsWith(wxS(" STOPPED"))) << partial;
    EXPECT_FALSE(partial.Contains(wxS(" 40000 "))) << partial;
}

// Rows of one made-up word each ("wa", "wb" ...), as many as asked.
std::vector<std::vector<std::string>> WordRows(int rows) {
    std::vector<std::vector<std::string>> out;
    for (int i = 0; i < rows; ++i) {
        std::string w;
        for (int n = i; w.empty() || n > 0; n /= 26) w.insert(w.begin(), static_cast<char>('a' + n % 26));
        out.push_back({"Keys", "word", "w" + w});
    }
    return out;
}

// A run over a large keys table (its indexing several of the clock's intervals long) says what it
// does from its start, with Stop live, while the keys are read and indexed; Stop pressed while
// they are indexed ends it before the text is read.
TEST_F(ConcordanceRuns, StopIsLiveWhileALargeKeysTableIsIndexed) {
    MyFrame* frame = Frame();
    TempDir dir;
    OpenLatinProject(frame, dir, {{{"a.txt", "wa the cat\n"}}});
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    page->keyEntry->ChangeValue(wxEmptyString);
    SetKeysTable(frame, WordRows(600000));
    if (!page->keysTableCheck->GetValue()) Toggle(page->keysTableCheck);
    // The run yields to the event loop; a timer watches its status line meanwhile.
    std::vector<wxString> seen;
    bool stopLive = false;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const wxString label = page->statusLabel->GetLabel();
        if (seen.empty() || seen.back() != label) seen.push_back(label);
        if (label.StartsWith(wxS("Indexing")) && !stopLive) {
            stopLive = page->stopButton->IsEnabled();
            Click(page->stopButton);
        }
    });
    watch.Start(2);
    Click(page->kwicButton);
    watch.Stop();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), wxS("Reading the keys of 600000 rows"));
    EXPECT_NE(std::find(seen.begin(), seen.end(), wxS("Indexing 600000 keys")), seen.end());
    EXPECT_TRUE(stopLive);
    EXPECT_EQ(std::find(seen.begin(), seen.end(), wxS("File 1/1 a.txt")), seen.end());
    EXPECT_EQ(page->statusLabel->GetLabel(), wxS(" 600000 Entries, 0 citations STOPPED"));
    SetKeysTable(frame, {});
}

// Tools > Import Keys Table shows its progress on the Concordance page: the status line stays
// live (not greyed) and the gauge fills as the file is read.
TEST_F(ConcordanceRuns, TheImportsGaugeFillsAsTheTableIsRead) {
    MyFrame* frame = Frame();
    TempDir dir;
    OpenLatinProject(frame, dir, {{{"a.txt", "the cat\n"}}});
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    SetKeysTable(frame, {});
    std::string file = "Keys:word\n";
    // Enough rows for several yields while the file is read, however fast the machine.
    for (const auto& row : WordRows(1000000)) file += row[2] + "\n";
    const std::string path = dir.write("KeysTable.txt", file);
    std::vector<int> values;
    bool lineLive = true, labelShown = false;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (page->statusLabel->GetLabel() != wxS("Importing keys")) return;
        labelShown = true;
        lineLive = lineLive && page->statusLabel->IsEnabled() && page->runGauge->IsEnabled();
        values.push_back(page->runGauge->GetValue());
    });
    watch.Start(2);
    wxTEST_DIALOG(frame->ProcessCommand(ID_TOOLS_IMPORT_KEYS), ExpectFile(path));
    watch.Stop();
    EXPECT_EQ(frame->keyTexts.size(), 1000000u);
    EXPECT_TRUE(labelShown);
    EXPECT_TRUE(lineLive);
    EXPECT_TRUE(std::any_of(values.begin(), values.end(), [&](int v) { return v > 0 && v < page->runGauge->GetRange(); }))
        << ::testing::PrintToString(values);
    SetKeysTable(frame, {});
}

// Stop pressed while the citations are being written: the page file ends after the last one
// written, with its foot, the view shows that page, and the counts line says so.
TEST_F(ConcordanceRuns, APageWrittenInPartsByStop) {
    MyFrame* frame = Frame();
    TempDir dir;
    // Enough citations that writing them takes several of the run's yields.
    std::string big;
    for (int i = 0; i < 200000; ++i) big += "a cat sat cat on cat\n";
    OpenLatinProject(frame, dir, {{{"big.txt", big}}});
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    SetKeysTable(frame, {});
    if (page->keysTableCheck->GetValue()) Toggle(page->keysTableCheck);
    frame->context = 20;
    page->keyEntry->ChangeValue(wxS("cat"));
    // The run yields to the event loop; a timer watches its progress line meanwhile.
    std::vector<wxString> seen;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const wxString label = page->statusLabel->GetLabel();
        if (seen.empty() || seen.back() != label) seen.push_back(label);
        // Once some are written: the step yields as it begins, before the first.
        if (label == wxS("Writing citations") && page->runGauge->GetValue() > 0 && page->stopButton->IsEnabled())
            Click(page->stopButton);
    });
    watch.Start(2);
    Click(page->kwicButton);
    watch.Stop();
    EXPECT_NE(std::find(seen.begin(), seen.end(), wxS("File 1/1 big.txt")), seen.end());
    ASSERT_NE(std::find(seen.begin(), seen.end(), wxS("Writing citations")), seen.end());

    const wxString counts = page->statusLabel->GetLabel();
    ASSERT_TRUE(counts.EndsWith(wxS(" citations STOPPED"))) << counts;
    long citations = 0;
    ASSERT_TRUE(counts.AfterFirst(',').Trim(false).BeforeFirst(' ').ToLong(&citations)) << counts;
    EXPECT_GT(citations, 0);
    EXPECT_LT(citations, 600000);
    const std::string file = PageFile();
    const std::string foot = "\n</TT></FONT></P></BODY>\n</HTML>\n";
    ASSERT_GE(file.size(), foot.size());
    EXPECT_EQ(file.substr(file.size() - foot.size()), foot);
    size_t written = 0;
    for (size_t at = file.find("<BR></BR>"); at != std::string::npos; at = file.find("<BR></BR>", at + 1)) ++written;
    EXPECT_EQ(written, static_cast<size_t>(citations) + 1);  // the heading's break and one a citation
    // The view shows that page: the heading, the citations, the line after the last.
    EXPECT_EQ(page->resultView->GetLineCount(), static_cast<size_t>(citations) + 2);
    EXPECT_TRUE(page->resultView->ToText().StartsWith(wxS("cat\n1 "))) << page->resultView->ToText().Left(40);
    EXPECT_FALSE(page->runGauge->IsShown());
    EXPECT_FALSE(page->stopButton->IsEnabled());
}

// Closing the window during a run stops the run and closes the window after it.
TEST_F(ConcordanceRuns, ClosingTheWindowDuringARunWaitsForIt) {
    MyFrame* frame = Frame();
    TempDir dir;
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "the cat sat on the mat\n";
    OpenLatinProject(frame, dir, {{{"big.txt", big}}});
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    page->keyEntry->ChangeValue(wxS("cat"));
    bool closed = true;
    page->CallAfter([&] { closed = frame->Close(); });
    Click(page->kwicButton);
    EXPECT_FALSE(closed);  // refused while the run was on ...
    EXPECT_TRUE(page->statusLabel->GetLabel().StartsWith(wxS(" 1 key, ")));
    PumpEvents();
    EXPECT_EQ(wxGetApp().frame, nullptr);  // ... and done once it ended
}

// ---- the keys table ----

TEST_F(KeysTableDialog, BuiltFromTwoRowsAClickMarksARowAndOkRebuildsTheTable) {
    MyFrame* frame = Frame();
    frame->MyEnable(true);
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    Choose(page->prefixRadio);
    SetKeysTable(frame, {{"Keys", "prefix", "cat"}, {"Phrase", "word", "the end"}});
    page->keyEntry->ChangeValue(wxS("the end"));
    wxTEST_DIALOG(Click(page->keysTableButton), ExpectWindow<KeysTable>([&](KeysTable* d) {
                      wxGrid* grid = d->grid;
                      EXPECT_EQ(d->GetTitle(), wxS("Keys Table"));
                      EXPECT_EQ(grid->GetNumberRows(), 9);
                      EXPECT_EQ(grid->GetNumberCols(), 4);
                      const wxString labels[] = {wxS("X"), wxS("Key Choice"), wxS("Modifier"), wxS("Keys")};
                      for (int c = 0; c < 4; ++c) EXPECT_EQ(grid->GetColLabelValue(c), labels[c]);
                      EXPECT_EQ(grid->GetCellValue(1, 1), wxS("Phrase"));
                      EXPECT_EQ(grid->GetCellValue(1, 2), wxS("word"));
                      for (int r = 2; r < 9; ++r) {
                          EXPECT_EQ(grid->GetCellValue(r, 1), wxS("Keys"));
                          EXPECT_EQ(grid->GetCellValue(r, 2), wxS("prefix"));
                          EXPECT_EQ(grid->GetCellValue(r, 3), wxEmptyString);
                      }
                      // The typed key's row carries the mark.
                      EXPECT_EQ(grid->GetCellValue(1, 0), wxS("X"));
                      EXPECT_EQ(grid->GetCellValue(0, 0), wxEmptyString);
                      EXPECT_TRUE(grid->IsReadOnly(0, 0));
                      wxGridCellEditor* editor = grid->GetCellEditor(0, 1);
                      EXPECT_NE(dynamic_cast<wxGridCellChoiceEditor*>(editor), nullptr);
                      editor->DecRef();

                      auto clickCell = [grid](int row, int col) {
                          wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, row, col);
                          grid->GetEventHandler()->ProcessEvent(click);
                      };
                      clickCell(0, 0);
                      clickCell(1, 3);  // another column leaves the mark
                      for (int r = 0; r < 9; ++r) EXPECT_EQ(grid->GetCellValue(r, 0), r == 0 ? wxS("X") : wxS("")) << r;

                      // A key still being typed in a new row when OK is pressed.
                      grid->SetCellValue(2, 2, wxS("anywhere"));
                      grid->SetGridCursor(2, 3);
                      grid->EnableCellEditControl();
                      wxGridCellEditor* keyEditor = grid->GetCellEditor(2, 3);
                      auto* text = dynamic_cast<wxTextCtrl*>(keyEditor->GetControl());
                      keyEditor->DecRef();
                      EXPECT_NE(text, nullptr);
                      if (text) text->ChangeValue(wxS("dog"));
                      Click(d->FindWindow(wxID_OK));
                      return d->GetReturnCode();
                  }));
    EXPECT_EQ(KeysTableRows(frame), (std::vector<std::vector<std::string>>{
                                        {"Keys", "prefix", "cat"}, {"Phrase", "word", "the end"}, {"Keys", "anywhere", "dog"}}));
    EXPECT_EQ(page->keyEntry->GetValue(), wxS("cat"));
    EXPECT_EQ(page->keyChoiceBox->GetValue(), wxS("Keys"));
    EXPECT_TRUE(page->prefixRadio->GetValue());
    EXPECT_EQ(page->keysCountLabel->GetLabel(), wxS("3"));

    // Cancel after editing changes nothing.
    wxTEST_DIALOG(Click(page->keysTableButton), ExpectWindow<KeysTable>([&](KeysTable* d) {
                      EXPECT_EQ(d->grid->GetCellValue(0, 0), wxS("X"));
                      d->grid->SetCellValue(0, 3, wxEmptyString);
                      Click(d->FindWindow(wxID_CANCEL));
                      return d->GetReturnCode();
                  }));
    EXPECT_EQ(frame->keyTexts.size(), 3u);
    EXPECT_EQ(page->keyEntry->GetValue(), wxS("cat"));
}

// A table of many rows opens with all of them, the typed key's row marked; a click marks another
// and an edit far down changes that row alone, the rest written back as they were.
TEST_F(KeysTableDialog, ATableOfManyRowsIsShownAndWrittenBackWhole) {
    MyFrame* frame = Frame();
    frame->MyEnable(true);
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    std::vector<std::vector<std::string>> table;
    for (int i = 0; i < 200000; ++i) table.push_back({i % 3 ? "Keys" : "anyKey", "word", "k" + std::to_string(i)});
    SetKeysTable(frame, table);
    page->keyEntry->ChangeValue(wxS("k150000"));
    wxTEST_DIALOG(Click(page->keysTableButton), ExpectWindow<KeysTable>([&](KeysTable* d) {
                      wxGrid* grid = d->grid;
                      EXPECT_EQ(grid->GetNumberRows(), 200007);
                      EXPECT_EQ(grid->GetCellValue(150000, 0), wxS("X"));
                      EXPECT_EQ(grid->GetCellValue(199999, 3), wxS("k199999"));
                      EXPECT_EQ(grid->GetCellValue(199998, 1), wxS("anyKey"));
                      EXPECT_EQ(grid->GetCellValue(199999, 1), wxS("Keys"));
                      EXPECT_EQ(grid->GetCellValue(200000, 1), wxS("Keys"));
                      wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, 199999, 0);
                      grid->GetEventHandler()->ProcessEvent(click);
                      EXPECT_EQ(grid->GetCellValue(150000, 0), wxEmptyString);
                      EXPECT_EQ(grid->GetCellValue(199999, 0), wxS("X"));
                      grid->SetCellValue(199999, 2, wxS("prefix"));
                      grid->SetCellValue(5, 3, wxEmptyString);  // dropped
                      grid->SetCellValue(200003, 3, wxS("new"));
                      Click(d->FindWindow(wxID_OK));
                      return d->GetReturnCode();
                  }));
    table.erase(table.begin() + 5);
    table.back()[1] = "prefix";
    table.push_back({"Keys", "prefix", "new"});
    EXPECT_EQ(KeysTableRows(frame), table);
    EXPECT_EQ(page->keyEntry->GetValue(), wxS("k199999"));
    EXPECT_EQ(page->keyChoiceBox->GetValue(), wxS("Keys"));
    EXPECT_TRUE(page->prefixRadio->GetValue());
    EXPECT_EQ(page->keysCountLabel->GetLabel(), wxS("200000"));
}

TEST_F(KeysTableDialog, AnEmptyTableShowsSevenRowsAndOkLeavesItEmpty) {
    MyFrame* frame = Frame();
    frame->MyEnable(true);  // as a project loaded
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    SetKeysTable(frame, {});
    page->keyEntry->ChangeValue(wxS("unlisted"));
    Choose(page->suffixRadio);
    page->keyChoiceBox->SetValue(wxS("Series"));
    wxTEST_DIALOG(Click(page->keysTableButton), ExpectWindow<KeysTable>([&](KeysTable* d) {
                      EXPECT_EQ(d->grid->GetNumberRows(), 7);
                      EXPECT_EQ(d->grid->GetCellValue(0, 0), wxS("X"));
                      Click(d->FindWindow(wxID_OK));
                      return d->GetReturnCode();
                  }));
    EXPECT_TRUE(frame->keyTexts.empty());
    EXPECT_EQ(page->keyEntry->GetValue(), wxEmptyString);
    EXPECT_EQ(page->keyChoiceBox->GetValue(), wxS("Keys"));
    EXPECT_TRUE(page->prefixRadio->GetValue());
    EXPECT_EQ(page->keysCountLabel->GetLabel(), wxS(" "));
}

// A key the project's code page cannot hold would become a wildcard in the table: OK refuses it
// and leaves the table as it was, the dialog open at that key.
TEST_F(KeysTableDialog, OkRefusesAKeyTheCodePageCannotHold) {
    MyFrame* frame = Frame();
    TempDir dir;
    OpenLatinProject(frame, dir, {{{"t.txt", "the cat\n"}}});
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    SetKeysTable(frame, {{"Keys", "prefix", "cat"}});
    page->keyEntry->ChangeValue(wxS("cat"));
    bool refused = false;
    wxTEST_DIALOG(Click(page->keysTableButton), ExpectWindow<KeysTable>([&](KeysTable* d) {
                      d->grid->SetCellValue(2, 3, wxString::FromUTF8("\xD0\x96\xD1\x83\xD0\xBA"));
                      wxTEST_DIALOG(Click(d->FindWindow(wxID_OK)),
                                    ExpectMessage(wxString::FromUTF8("The key holds \"\xD0\x96\", which the code page "
                                                                     "Windows Western European (CP 1252) cannot hold.")));
                      refused = d->GetReturnCode() != wxID_OK;  // OK did not end the dialog
                      EXPECT_EQ(d->grid->GetGridCursorRow(), 2);
                      EXPECT_EQ(d->grid->GetGridCursorCol(), 3);
                      EXPECT_EQ(KeysTableRows(frame), (std::vector<std::vector<std::string>>{{"Keys", "prefix", "cat"}}));
                      d->grid->SetCellValue(2, 3, wxS("bug"));
                      Click(d->FindWindow(wxID_OK));
                      return d->GetReturnCode();
                  }));
    EXPECT_TRUE(refused);
    EXPECT_EQ(KeysTableRows(frame), (std::vector<std::vector<std::string>>{{"Keys", "prefix", "cat"}, {"Keys", "prefix", "bug"}}));
    EXPECT_EQ(page->keysCountLabel->GetLabel(), wxS("2"));
}

// The NUL bytes of an imported file are left out and said in one box, after the import; the
// count shows the rows that were added.
TEST_F(KeysTableDialog, AnImportSaysItsNulBytesOnce) {
    MyFrame* frame = Frame();
    frame->MyEnable(true);
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    SetKeysTable(frame, {});
    TempDir dir;
    using namespace std::string_literals;
    const std::string file = dir.write("KeysTable.txt", "Keys:word\nx\n\0\0\0\nlo\0rd\n"s);
    wxTEST_DIALOG(frame->ProcessCommand(ID_TOOLS_IMPORT_KEYS), ExpectFile(file),
                  ExpectMessage(wxString::FromUTF8("Line 3 of the keys-table file " + file +
                                                   " holds a NUL byte, which no key can hold: the file's 4 NUL "
                                                   "bytes were left out.")));
    EXPECT_EQ(KeysTableRows(frame), (std::vector<std::vector<std::string>>{{"Keys", "word", "x"}, {"Keys", "word", "lord"}}));
    EXPECT_EQ(page->keysCountLabel->GetLabel(), wxS("2"));
    SetKeysTable(frame, {});
}

TEST_F(KeysTableDialog, ToolsExportClearAndImportRoundTrip) {
    MyFrame* frame = Frame();
    frame->MyEnable(true);
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    SetKeysTable(frame, {{"Keys", "prefix", "love"}, {"Keys", "prefix", "hate"}, {"Phrase", "word", "the end"}});
    page->keyEntry->ChangeValue(wxS("dream"));
    page->keyChoiceBox->SetValue(wxS("Keys"));
    Choose(page->wordRadio);
    TempDir dir;
    const std::string file = dir.file("KeysTable.txt");
    wxTEST_DIALOG(frame->ProcessCommand(ID_TOOLS_EXPORT_KEYS), ExpectFile(file));
    EXPECT_EQ(readFileBytes(file), "Keys:prefix\nlove\nhate\nPhrase:word\nthe end\nKeys:word:\ndream\n");
    EXPECT_EQ(frame->keyTexts.size(), 3u);  // the typed key is written, not added

    frame->ProcessCommand(ID_TOOLS_CLEAR_KEYS);
    EXPECT_TRUE(frame->keyTexts.empty());
    EXPECT_EQ(page->keysCountLabel->GetLabel(), wxEmptyString);

    wxTEST_DIALOG(frame->ProcessCommand(ID_TOOLS_IMPORT_KEYS), ExpectFile(file));
    EXPECT_EQ(KeysTableRows(frame), (std::vector<std::vector<std::string>>{{"Keys", "prefix", "love"},
                                                                           {"Keys", "prefix", "hate"},
                                                                           {"Phrase", "word", "the end"},
                                                                           {"Keys", "word", "dream"}}));
    EXPECT_EQ(page->keysCountLabel->GetLabel(), wxS("4"));

    // A cancelled chooser does nothing; a second import of the same file adds nothing.
    wxTEST_DIALOG(frame->ProcessCommand(ID_TOOLS_IMPORT_KEYS), ExpectFile(file, wxID_CANCEL));
    wxTEST_DIALOG(frame->ProcessCommand(ID_TOOLS_IMPORT_KEYS), ExpectFile(file));
    EXPECT_EQ(frame->keyTexts.size(), 4u);

    // A typed key the code page cannot hold is not written as question marks (a wildcard when
    // imported): the export is refused before a file is chosen.
    page->keyEntry->ChangeValue(wxString::FromUTF8("\xD0\x96\xD1\x83\xD0\xBA"));
    wxTEST_DIALOG(frame->ProcessCommand(ID_TOOLS_EXPORT_KEYS), CancelFileDialog().Optional(),
                  ExpectMessage(wxString::FromUTF8("The key holds \"\xD0\x96\", which the code page "
                                                   "Windows Western European (CP 1252) cannot hold.")));
    EXPECT_EQ(readFileBytes(file), "Keys:prefix\nlove\nhate\nPhrase:word\nthe end\nKeys:word:\ndream\n");
}
