// The project dialog under bad conditions: memory running out in its vocabulary pass, Escape,
// file names that are not UTF-8, and titles or markers its code page cannot hold.
#include <gtest/gtest.h>

#include <new>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/base/codepage.h"
#include "core/base/host.h"
#include "core/scanner/scanner.h"
#include "gui/app/frontpanel.h"
#include "gui/app/ids.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/wxconv.h"
#include "gui/project/jexproject.h"
#include "gui_test_support.h"
#include "support/temp_dir.h"
#include "support/test_projects.h"

namespace {

class ProjectDialogFixes : public FrameSuite {};

using ExpectProject = ExpectWindow<JexProject>;

// The directory is a function-local static, made on the first call and kept until the program
// ends, so StartedFrame gets the same settings path from every test in this file.
MyFrame* Frame() {
    static TempDir dir;
    return StartedFrame(dir.file("settings.ini"));
}

// SetValue sends a text event, unlike ChangeValue, and that event is what makes the dialog list
// the folder. The listing must come first, since the two buttons work on the listed files.
void AddAllFiles(JexProject* d, const std::string& folder) {
    d->dirPathText->SetValue(Utf8ToWx(folder));
    Click(d->allButton);
    Click(d->addButton);
}

// The progress label of the pass, made to fail the way exhausted memory does when the pass
// reaches the second file.
class ExhaustingLabel : public wxStaticText {
public:
    using wxStaticText::wxStaticText;
    // The label is used as a hook into the pass: its text begins with "File 2/" once the second
    // file is reached, so the exception comes when the first file has already been worked on.
    // Other texts go on to the base class.
    void SetLabel(const wxString& label) override {
        if (label.StartsWith(wxS("File 2/"))) throw std::bad_alloc();
        wxStaticText::SetLabel(label);
    }
};

}  // namespace

TEST_F(ProjectDialogFixes, ExhaustedMemoryInThePassGivesTheDialogAndTheProjectBack) {
    MyFrame* frame = Frame();
    // The project in use before: its own title, alphabet and compiled scanner.
    project previous;
    // The alphabet strings run in parallel, one position for each symbol: A, a and 1, then B, b
    // and 1. That makes "ab" a word of two letters.
    previous.title = "Previous";
    previous.capital = "AB";
    previous.smaller = "ab";
    previous.codings = "11";
    previous.eol = "/";
    previous.vocabWords = previous.keyWords = {"ab"};
    NullHost quiet;
    ASSERT_TRUE(Create_code_tablesKPM(frame->session.scanner, previous, quiet));
    frame->currentProject = previous;
    frame->distribution.fill(0);
    frame->distribution['a'] = 3;
    // Copied by value before the command runs, so the later comparison is with the earlier state
    // and not with the live scanner.
    const std::string program = frame->session.scanner.kpmprog;
    const bool wasEnabled = frame->frontPanel->IsEnabled();
    wxFont* font = nullptr;

    // Two files are the least that will do, because ExhaustingLabel throws only at the label of
    // the second.
    TempDir dir;
    dir.write("one.txt", "the first file\n");
    dir.write("two.txt", "the second file\n");
    // The expected windows are named in the order they appear. The memory message comes up while
    // the click on OK inside the project callback is still running.
    wxTEST_DIALOG(frame->ProcessCommand(wxID_NEW),
                  ExpectProject([&](JexProject* d) {
                      AddAllFiles(d, dir.path());
                      d->titleText->ChangeValue(wxS("Doomed"));
                      // The pass reports through this pointer, so it has to be exchanged before OK
                      // is clicked. The label it replaces remains a child of the same parent
                      // window, which destroys both.
                      d->progressText = new ExhaustingLabel(d->progressText->GetParent(), wxID_ANY, wxEmptyString);
                      font = frame->chosenFont;  // as the dialog left it before OK
                      Click(d->okButton);
                      // The dialog is usable again, with its edits.
                      EXPECT_FALSE(d->Running());
                      // IsThisEnabled reads the button's own flag and ignores its parents, so a
                      // button left greyed by the pass is found whatever the state of the dialog
                      // around it.
                      for (wxButton* b : {d->okButton, d->saveButton, d->cancelButton})
                          EXPECT_TRUE(b->IsThisEnabled()) << b->GetLabel().utf8_string();
                      EXPECT_EQ(d->titleText->GetValue(), wxS("Doomed"));
                      EXPECT_EQ(d->fileList->GetCount(), 2u);
                      // The session is as it was.
                      EXPECT_EQ(frame->currentProject.title, "Previous");
                      EXPECT_EQ(frame->currentProject.vocabWords, (std::vector<std::string>{"ab"}));
                      EXPECT_EQ(frame->session.scanner.kpmprog, program);
                      EXPECT_EQ(frame->distribution['a'], 3);
                      EXPECT_EQ(frame->frontPanel->IsEnabled(), wasEnabled);
                      EXPECT_EQ(frame->chosenFont, font);
                      // And it closes.
                      Click(d->cancelButton);
                      return d->GetReturnCode();
                  }),
                  ExpectMessage(Utf8ToWx(kNotEnoughMemory)));
    PumpEvents();
    EXPECT_EQ(frame->currentProject.title, "Previous");
    // The restored scanner still reads the previous project's words.
    std::string word, key;
    long code = 0;
    Scanner& scanner = frame->session.scanner;
    // The scanner must load its program before it can be fed text. A failure here would make the
    // word check below meaningless, so the test stops.
    ASSERT_TRUE(scanner.KPMload());
    scanner.feedString("ab");
    scanner.jexGetWord(word, code, key, false);
    EXPECT_EQ(word, "ab");
}

TEST_F(ProjectDialogFixes, EscapeIsCancel) {
    MyFrame* frame = Frame();
    const std::string title = frame->currentProject.title;
    for (int command : {int(wxID_NEW), int(ID_VIEW_PROJECT)}) {
        // Zero differs from wxID_CANCEL, so the check after the dialog also fails if the callback
        // never ran.
        int ended = 0;
        wxTEST_DIALOG(frame->ProcessCommand(command), ExpectProject([&](JexProject* d) {
                          d->titleText->ChangeValue(wxS("Typed, then dropped"));
                          // wxEVT_CHAR_HOOK is the event in which a window sees a key before the
                          // focused control does. The title field is set as its source, as if the
                          // user had been typing there.
                          wxKeyEvent escape(wxEVT_CHAR_HOOK);
                          escape.m_keyCode = WXK_ESCAPE;
                          escape.SetEventObject(d->titleText);
                          d->GetEventHandler()->ProcessEvent(escape);
                          ended = d->GetReturnCode();
                          return ended;
                      }));
        PumpEvents();
        EXPECT_EQ(ended, wxID_CANCEL) << command;
        EXPECT_EQ(frame->currentProject.title, title);
    }
    // The button keeps its id.
    JexProject* d = new JexProject(frame, wxID_ANY, wxS("New Jex Project"), true);
    // By default wxDialog's Escape handling looks for a button whose id is wxID_CANCEL. This
    // button has another id, so Escape needs a link of its own to it.
    EXPECT_EQ(d->cancelButton->GetId(), ID_DLG_CANCEL);
    // Destroy on a top-level window is deferred to the event loop, so the events are pumped before
    // the test ends.
    d->Destroy();
    PumpEvents();
}

TEST_F(ProjectDialogFixes, FileNamesThatAreNotUtf8AreListedAndKeptByteForByte) {
    MyFrame* frame = Frame();
    TempDir dir;
    // In UTF-8 the byte E9 opens a three-byte sequence, and the full stop after it cannot continue
    // one, so the name is not valid UTF-8.
    const std::string latin1 = "caf\xE9.txt";  // made on a Latin-1 system
    dir.write(latin1, "un caf\xE9\n");
    dir.write("plain.txt", "plain words\n");

    // A new project lists the file, takes it and reads it.
    wxTEST_DIALOG(frame->ProcessCommand(wxID_NEW),
                  ExpectProject([&](JexProject* d) {
                      d->dirPathText->SetValue(Utf8ToWx(dir.path()));
                      EXPECT_EQ(d->dirFileList->GetCount(), 2u);
                      // A failed conversion to wxString gives an empty string, which would show up
                      // here as a blank row.
                      for (unsigned i = 0; i < 2; ++i) EXPECT_FALSE(d->dirFileList->GetString(i).empty());
                      Click(d->allButton);
                      Click(d->addButton);
                      Click(d->okButton);
                      return d->GetReturnCode();
                  }),
                  ExpectMessage(wxS("Do you want to save the project?"), wxID_NO));
    PumpEvents();
    std::vector<std::string> files = frame->currentProject.filelist;
    // Sorted because the order of adding is not the point here; "caf" comes before "plain" in the
    // same folder.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{dir.file(latin1), dir.file("plain.txt")}));
    EXPECT_EQ(frame->currentProject.vocabcount, 4);  // caf, plain, un, words

    // View > Project shows it.
    wxTEST_DIALOG(frame->ProcessCommand(ID_VIEW_PROJECT), ExpectProject([&](JexProject* d) {
                      EXPECT_EQ(d->fileList->GetCount(), 2u);
                      bool seen = false;
                      for (unsigned i = 0; i < d->fileList->GetCount(); ++i) {
                          const wxString row = d->fileList->GetString(i);
                          EXPECT_TRUE(row.StartsWith(Utf8ToWx(dir.path() + "/"))) << row.utf8_string();
                          // The row is turned back into a path and compared byte for byte, so the
                          // form shown in the list must be reversible, not just readable.
                          if (PathFromWx(row) == dir.file(latin1)) seen = true;
                      }
                      EXPECT_TRUE(seen);
                      return wxID_CANCEL;
                  }));
    PumpEvents();
}

TEST_F(ProjectDialogFixes, ATitleOrMarkerTheCodePageCannotHoldIsRefused) {
    MyFrame* frame = Frame();
    TempDir dir;
    dir.write("a.txt", "words\n");
    const std::string cp1252 = " which the code page Windows Western European (CP 1252) cannot hold.";
    struct Case {
        // A pointer to member lets each case name its field once and apply it to a dialog that
        // does not exist yet.
        wxTextCtrl* JexProject::*control;
        const char* typed;  // UTF-8
        std::string message;
    };
    // The message names the first character that does not fit. In the last case › exists in CP1252
    // and passes, so ∞, the second character, is the one reported.
    const Case cases[] = {
        {&JexProject::titleText, "\xD0\x96\xD1\x83\xD0\xBA", "The title holds \"\xD0\x96\",",},  // Жук
        {&JexProject::eolText, "\xE2\x86\x92", "The end-of-line marker holds \"\xE2\x86\x92\","},  // →
        {&JexProject::refBeginText, "<\xCE\xB1", "The reference start holds \"\xCE\xB1\","},     // α
        {&JexProject::commentEndText, "\xE2\x80\xBA\xE2\x88\x9E", "The comment end holds \"\xE2\x88\x9E\","},
    };
    for (const Case& c : cases) {
        JexProject* d = new JexProject(frame, wxID_ANY, wxS("New Jex Project"), true);
        // Alphabet and files are filled in before the check, so that the typed text is the one
        // thing left for ValidateProject to refuse.
        d->PresetAlphabet();
        d->Show();
        AddAllFiles(d, dir.path());
        (d->*c.control)->ChangeValue(wxString::FromUTF8(c.typed));
        wxTEST_DIALOG(EXPECT_FALSE(d->ValidateProject()), ExpectMessage(Utf8ToWx(c.message + cp1252)));
        d->Destroy();
    }
    // What the page holds passes: "Café €" in CP1252.
    JexProject* d = new JexProject(frame, wxID_ANY, wxS("New Jex Project"), true);
    d->PresetAlphabet();
    d->Show();
    AddAllFiles(d, dir.path());
    d->titleText->ChangeValue(wxString::FromUTF8("Caf\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_TRUE(d->ValidateProject());
    // The values leave the dialog as bytes of the project's page: é, two bytes in UTF-8, becomes
    // E9, and €, three bytes, becomes 80.
    EXPECT_EQ(d->Values().title, "Caf\xE9 \x80");
    d->Destroy();
    PumpEvents();
}
