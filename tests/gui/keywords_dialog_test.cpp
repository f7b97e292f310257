// The keyword dialog driven through its real windows: the selections, OK and Cancel, the key
// bar's summary, keyword files through the file choosers, the stop list of the Tools menu and
// a keyword run on the Concordance page.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/base/codepage.h"
#include "core/base/host.h"
#include "core/project/projectfile.h"
#include "core/scanner/vocabulary.h"
#include "core/selection/keywords.h"
#include "core/session/session.h"
#include "gui/app/frontpanel.h"
#include "gui/app/htmlwindow.h"
#include "gui/app/ids.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/selection/keywordsdialog.h"
#include "gui_test_support.h"
#include "support/temp_dir.h"

namespace {

using Strings = std::vector<std::string>;

const TempDir& scratch() {
    static TempDir dir;
    return dir;
}

MyFrame* Frame() { return StartedFrame(scratch().file("settings.ini")); }

class KeywordDialog : public FrameSuite {};
class KeywordCommands : public FrameSuite {};

// A project of one text with its vocabulary, saved and opened as File > Open does: every word
// a keyword. Letters a-z in code page `cp` plus `extra` capital and small letters.
void OpenProject(MyFrame* frame, const TempDir& dir, const std::string& text, bool merged = true,
                 const std::string& extraCapital = "", const std::string& extraSmall = "",
                 int cp = kDefaultCodePage) {
    Session s;
    project& p = s.currentProject;
    p.title = "Keywords";
    p.filelist = {dir.write("text.txt", text)};
    p.filecount = 1;
    p.name = "Liberation Mono";
    p.capital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ" + extraCapital;
    p.smaller = "abcdefghijklmnopqrstuvwxyz" + extraSmall;
    p.codings = std::string(p.capital.size(), '1');
    p.capitaloption = merged;
    p.encoding = arrayenc[cp];
    p.charset = charsetForCodePage(cp);
    p.eol = "/";
    p.commentoption = true;
    p.begincomment = "{";
    p.endcomment = "}";
    NullHost host;
    ASSERT_EQ(RunOutcome::Completed, GetVocabulary(s, "", host).outcome);
    const std::string jex = dir.file("keywords.jex");
    ASSERT_TRUE(SaveProject(jex, p, s.distribution, SaveStamp{" 5 March 2011", "10:00:00", "Linux"}, host));
    ASSERT_TRUE(frame->GetJexFile(Utf8ToWx(jex)));
    frame->ResetResultPages();
}

Strings Keywords(MyFrame* frame) { return frame->currentProject.keyWords; }

// The words the required list shows, row by row.
Strings RequiredRows(KeyWords1* d, int cp = kDefaultCodePage) {
    Strings rows;
    for (int r = 0; r < d->requiredList->GetActualCount(); ++r)
        rows.push_back(FromWx(d->requiredList->OnGetItem(static_cast<size_t>(r)), cp));
    return rows;
}

// Opens the dialog from the key bar and runs `f` in it; `f` answers with the dialog's code.
void WithDialog(MyFrame* frame, std::function<int(KeyWords1*)> f) {
    wxTEST_DIALOG(Click(frame->keyWordsButton), ExpectWindow<KeyWords1>(std::move(f)));
}

// The dialog on screen without a modal loop of its own, for looking at it and clicking in it.
KeyWords1* ShownModeless(MyFrame* frame) {
    auto* d = new KeyWords1(frame, wxID_ANY, wxS("KeyWords Required"), frame->session, *frame->ProjectFont());
    d->Show();
    PumpEvents();
    return d;
}

void DoubleClick(KeywordListBase* list, int row) {
    wxCommandEvent event(wxEVT_LISTBOX_DCLICK, list->GetId());
    event.SetEventObject(list);
    event.SetInt(row);
    list->GetEventHandler()->ProcessEvent(event);
}

// A file chooser answered with a path that is then taken away before the command uses it, as
// when a file goes (or a folder is removed) while the chooser is open.
class ExpectVanishingPath : public wxExpectModalBase<wxFileDialog> {
public:
    explicit ExpectVanishingPath(std::string path, std::string remove)
        : path_(std::move(path)), remove_(std::move(remove)) {}

protected:
    int OnInvoked(wxFileDialog* dlg) const override {
        const wxString path = Utf8ToWx(path_);
        dlg->SetPath(path);
        for (int i = 0; i < 400 && dlg->GetPath() != path; ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
        EXPECT_EQ(dlg->GetPath(), path);
        EXPECT_EQ(std::remove(remove_.c_str()), 0);
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return Utf8ToWx("file dialog for " + path_); }

private:
    std::string path_, remove_;
};

bool AllFlagsCommitted(const project& p) {
    for (long f : p.vocabFlag)
        if (f != 0 && f != 1) return false;
    return true;
}

std::string PageFile() { return readFileBytes(WxToUtf8(wxGetApp().tempConcordance)); }

const char* const kText = "the cat sat on the mat\nthe end of a cat tale\ncatalogue\n";

}  // namespace

TEST_F(KeywordDialog, ChooseByFrequencyThenOkWritesTheSummary) {
    MyFrame* frame = Frame();
    TempDir dir;
    OpenProject(frame, dir, kText);
    ASSERT_EQ(Keywords(frame), (Strings{"a", "cat", "catalogue", "end", "mat", "of", "on", "sat", "tale", "the"}));
    EXPECT_EQ(frame->keyWordsField->GetValue(), wxS("10 words: a,cat,catalogue,"));

    WithDialog(frame, [](KeyWords1* d) {
        // A fresh dialog: the described defaults, every keyword in the required list.
        EXPECT_EQ(d->GetTitle(), wxS("KeyWords Required"));
        EXPECT_EQ(d->vocabCount->GetValue(), wxS("10 words"));
        EXPECT_EQ(d->requiredCount->GetValue(), wxS("10 words"));
        EXPECT_FALSE(d->vocabCount->IsEditable());
        EXPECT_FALSE(d->requiredCount->IsEditable());
        const wxTextCtrl* boxes[] = {d->freqAboveText, d->freqBelowText,   d->freqEqualText,
                                     d->prefixText,    d->suffixText,      d->anywhereText,
                                     d->lengthAboveText, d->lengthBelowText, d->lengthEqualText};
        const wxString values[] = {wxS("10"), wxS("10"), wxS("1"), wxS(""), wxS(""), wxS(""), wxS("5"), wxS("5"), wxS("5")};
        for (int i = 0; i < 9; ++i) EXPECT_EQ(boxes[i]->GetValue(), values[i]) << i;
        EXPECT_TRUE(d->addRadio->GetValue());
        EXPECT_EQ(d->addByBox->GetLabel(), wxS("Add by"));
        EXPECT_EQ(d->vocabList->GetItemCount(), 10u);
        EXPECT_EQ(d->vocabList->SelectedRowCount(), 0u);

        Click(d->clearButton);
        EXPECT_EQ(d->requiredCount->GetValue(), wxS("0 words"));
        // "abc" reads as 0: every word occurs more often than that.
        d->freqAboveText->ChangeValue(wxS("abc"));
        Click(d->doButtons[0]);
        EXPECT_EQ(d->requiredCount->GetValue(), wxS("10 words"));
        Click(d->clearButton);
        d->freqAboveText->ChangeValue(wxS("1"));
        Click(d->doButtons[0]);
        EXPECT_EQ(RequiredRows(d), (Strings{"cat", "the"}));
        EXPECT_EQ(d->requiredCount->GetValue(), wxS("2 words"));
        Click(d->okButton);
        return wxID_OK;
    });
    EXPECT_EQ(Keywords(frame), (Strings{"cat", "the"}));
    EXPECT_EQ(frame->currentProject.keyWordFreq, (std::vector<long>{2, 3}));
    EXPECT_EQ(frame->currentProject.keyWordIndex, (std::vector<long>{1, 9}));
    EXPECT_EQ(frame->keyWordsField->GetValue(), wxS("2 words: cat,the,"));
    EXPECT_TRUE(AllFlagsCommitted(frame->currentProject));

    // The next press starts afresh from the keywords, and OK straight away keeps them.
    WithDialog(frame, [](KeyWords1* d) {
        EXPECT_EQ(RequiredRows(d), (Strings{"cat", "the"}));
        EXPECT_EQ(d->freqAboveText->GetValue(), wxS("10"));
        Click(d->okButton);
        return wxID_OK;
    });
    EXPECT_EQ(Keywords(frame), (Strings{"cat", "the"}));
    EXPECT_EQ(frame->keyWordsField->GetValue(), wxS("2 words: cat,the,"));
}

TEST_F(KeywordDialog, CancelAndTheCloseBoxKeepTheOldKeywords) {
    MyFrame* frame = Frame();
    TempDir dir;
    OpenProject(frame, dir, kText);
    const Strings before = Keywords(frame);
    const std::vector<long> flags = frame->currentProject.vocabFlag;
    const wxString summary = frame->keyWordsField->GetValue();

    // Cancel, the title bar's close box, and a dialog that ends without either.
    const std::function<int(KeyWords1*)> endings[] = {
        [](KeyWords1* d) {
            Click(d->cancelButton);
            return d->GetReturnCode();
        },
        [](KeyWords1* d) {
            // The close box acts on a dialog on screen.
            d->Show();
            d->Close();
            return d->GetReturnCode();
        },
        [](KeyWords1*) { return static_cast<int>(wxID_CANCEL); },
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        WithDialog(frame, [&](KeyWords1* d) {
            // Remove mode takes words out of the working selection only.
            Choose(d->removeRadio);
            EXPECT_EQ(d->addByBox->GetLabel(), wxS("Remove by"));
            Click(d->doButtons[2]);  // frequency = 1
            EXPECT_EQ(RequiredRows(d), (Strings{"cat", "the"}));
            Click(d->clearButton);
            const int code = endings[i](d);
            EXPECT_EQ(code, wxID_CANCEL);
            return code;
        });
        EXPECT_EQ(Keywords(frame), before);
        EXPECT_EQ(frame->currentProject.vocabFlag, flags);
        EXPECT_EQ(frame->keyWordsField->GetValue(), summary);
    }
}

TEST_F(KeywordDialog, ListsPatternsDoubleClicksAndFilter) {
    MyFrame* frame = Frame();
    TempDir dir;
    OpenProject(frame, dir, kText);
    WithDialog(frame, [](KeyWords1* d) {
        Click(d->clearButton);
        // An empty pattern box does nothing.
        Click(d->doButtons[3]);
        EXPECT_EQ(d->requiredCount->GetValue(), wxS("0 words"));
        d->prefixText->ChangeValue(wxS("cat"));
        Click(d->doButtons[3]);
        EXPECT_EQ(RequiredRows(d), (Strings{"cat", "catalogue"}));
        d->suffixText->ChangeValue(wxS("?at"));
        Click(d->doButtons[4]);
        EXPECT_EQ(RequiredRows(d), (Strings{"cat", "catalogue", "mat", "sat"}));

        // A row stays selected by its word when rows come and go before it.
        d->requiredList->SelectRow(2);  // mat
        d->anywhereText->ChangeValue(wxS("n"));
        Click(d->doButtons[5]);  // end, on
        EXPECT_EQ(RequiredRows(d), (Strings{"cat", "catalogue", "end", "mat", "on", "sat"}));
        EXPECT_EQ(d->requiredList->SelectedVocabIndices(), (std::vector<size_t>{4}));
        EXPECT_TRUE(d->requiredList->IsRowSelected(3));

        // Double-clicks move one word, whatever the mode.
        DoubleClick(d->vocabList, 9);  // the
        EXPECT_EQ(d->requiredCount->GetValue(), wxS("7 words"));
        DoubleClick(d->vocabList, 9);  // already there: nothing changes
        EXPECT_EQ(d->requiredCount->GetValue(), wxS("7 words"));
        Choose(d->removeRadio);
        DoubleClick(d->vocabList, 0);  // a
        EXPECT_EQ(RequiredRows(d), (Strings{"a", "cat", "catalogue", "end", "mat", "on", "sat", "the"}));
        DoubleClick(d->requiredList, 1);  // cat
        EXPECT_EQ(RequiredRows(d), (Strings{"a", "catalogue", "end", "mat", "on", "sat", "the"}));

        // Filter: the selected vocabulary rows in Add mode, the selected required rows in Remove mode.
        Choose(d->addRadio);
        d->vocabList->SelectRow(5);  // of
        d->vocabList->SelectRow(8);  // tale
        Click(d->filterButton);
        EXPECT_EQ(RequiredRows(d), (Strings{"a", "catalogue", "end", "mat", "of", "on", "sat", "tale", "the"}));
        EXPECT_EQ(d->vocabList->SelectedRowCount(), 2u);  // selections stay
        Click(d->vocabNoneButton);
        EXPECT_EQ(d->vocabList->SelectedRowCount(), 0u);
        Click(d->vocabAllButton);
        EXPECT_EQ(d->vocabList->SelectedRowCount(), 10u);
        Click(d->keysNoneButton);
        EXPECT_EQ(d->requiredList->SelectedRowCount(), 0u);
        // All beside the required list, then Filter in Remove mode, empties it like Clear.
        Click(d->keysAllButton);
        Choose(d->removeRadio);
        Click(d->filterButton);
        EXPECT_EQ(d->requiredCount->GetValue(), wxS("0 words"));
        EXPECT_EQ(d->requiredList->GetItemCount(), 0u);

        // Length: more than 3 letters.
        Choose(d->addRadio);
        d->lengthAboveText->ChangeValue(wxS("3"));
        Click(d->doButtons[6]);
        EXPECT_EQ(RequiredRows(d), (Strings{"catalogue", "tale"}));
        d->lengthEqualText->ChangeValue(wxS("-3"));
        Click(d->doButtons[8]);  // no word is -3 letters long
        EXPECT_EQ(RequiredRows(d), (Strings{"catalogue", "tale"}));
        d->lengthBelowText->ChangeValue(wxS("2"));
        Click(d->doButtons[7]);
        EXPECT_EQ(RequiredRows(d), (Strings{"a", "catalogue", "tale"}));
        Click(d->okButton);
        return wxID_OK;
    });
    EXPECT_EQ(frame->keyWordsField->GetValue(), wxS("3 words: a,catalogue,tale,"));
}

// A pattern with a character the project's code page cannot hold is refused: made "???", it
// chose every word of three letters or more. The number boxes keep reading their leading digits.
TEST_F(KeywordDialog, APatternTheCodePageCannotHoldIsRefused) {
    MyFrame* frame = Frame();
    TempDir dir;
    OpenProject(frame, dir, kText);
    WithDialog(frame, [](KeyWords1* d) {
        Click(d->clearButton);
        const wxString refusal = wxString::FromUTF8(
            "The pattern holds \"\xD0\x96\", which the code page Windows Western European (CP 1252) cannot hold.");
        const std::pair<wxTextCtrl*, int> boxes[] = {{d->prefixText, 3}, {d->suffixText, 4}, {d->anywhereText, 5}};
        for (const auto& [box, button] : boxes) {
            box->ChangeValue(wxString::FromUTF8("\xD0\x96\xD1\x83\xD0\xBA"));
            wxTEST_DIALOG(Click(d->doButtons[button]), ExpectMessage(refusal));
            EXPECT_EQ(d->requiredCount->GetValue(), wxS("0 words"));
            box->ChangeValue(wxEmptyString);
        }
        d->freqAboveText->ChangeValue(wxString::FromUTF8("0\xD0\x96"));
        Click(d->doButtons[0]);
        EXPECT_EQ(d->requiredCount->GetValue(), wxS("10 words"));
        Click(d->cancelButton);
        return wxID_CANCEL;
    });
}

TEST_F(KeywordDialog, RowsAreSelectedByMouseAndKeys) {
    MyFrame* frame = Frame();
    TempDir dir;
    OpenProject(frame, dir, kText);
    KeyWords1* d = ShownModeless(frame);
    KeyList* list = d->vocabList;
    auto click = [list](int row, bool shift = false, bool ctrl = false) {
        wxMouseEvent event(wxEVT_LEFT_DOWN);
        event.SetPosition(wxPoint(5, list->GetItemRect(static_cast<size_t>(row)).y + 2));
        event.SetShiftDown(shift);
        event.SetControlDown(ctrl);
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
    };
    auto key = [list](int code, bool shift = false, bool ctrl = false) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetShiftDown(shift);
        event.SetControlDown(ctrl);
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
    };
    auto selected = [list] { return list->SelectedVocabIndices(); };
    using Rows = std::vector<size_t>;

    click(1);
    EXPECT_EQ(selected(), (Rows{1}));
    EXPECT_EQ(list->GetSelection(), 1);
    click(3, true);
    EXPECT_EQ(selected(), (Rows{1, 2, 3}));
    click(2, false, true);
    EXPECT_EQ(selected(), (Rows{1, 3}));
    click(5, false, true);
    EXPECT_EQ(selected(), (Rows{1, 3, 5}));
    click(0);
    EXPECT_EQ(selected(), (Rows{0}));
    key(WXK_DOWN);
    EXPECT_EQ(selected(), (Rows{1}));
    key(WXK_DOWN, true);
    key(WXK_DOWN, true);
    EXPECT_EQ(selected(), (Rows{1, 2, 3}));
    key(WXK_DOWN, false, true);  // Ctrl moves the current row alone
    EXPECT_EQ(list->GetSelection(), 4);
    key(WXK_SPACE);
    EXPECT_EQ(selected(), (Rows{1, 2, 3, 4}));
    key('A', false, true);
    EXPECT_EQ(list->SelectedRowCount(), 10u);
    key(WXK_HOME);
    EXPECT_EQ(selected(), (Rows{0}));

    // Rows of the required list keep their selection by word while others come and go.
    KeyList2* required = d->requiredList;
    required->SelectRow(9);  // the
    Click(d->clearButton);
    EXPECT_EQ(required->SelectedRowCount(), 0u);
    DoubleClick(list, 9);
    DoubleClick(list, 4);
    EXPECT_EQ(required->SelectedVocabIndices(), (Rows{9}));
    EXPECT_TRUE(required->IsRowSelected(1));
    d->Destroy();
    PumpEvents();
}

TEST_F(KeywordDialog, LaidOutWithNothingClipped) {
    MyFrame* frame = Frame();
    TempDir dir;
    OpenProject(frame, dir, kText);
    KeyWords1* d = ShownModeless(frame);
    const wxRect client(wxPoint(0, 0), d->GetClientSize());
    EXPECT_GE(d->GetSize().x, 635);
    EXPECT_GE(d->GetSize().y, 400);
    wxWindow* const controls[] = {d->okButton,       d->cancelButton,    d->vocabCount,       d->requiredCount,
                                  d->lengthEqualText, d->doButtons[8],    d->importRemoveButton, d->filterButton,
                                  d->vocabAllButton, d->keysAllButton,   d->addRadio,         d->removeRadio};
    for (wxWindow* w : controls) {
        const wxRect r(d->ScreenToClient(w->GetScreenPosition()), w->GetSize());
        EXPECT_TRUE(client.Contains(r)) << w->GetLabel().utf8_string() << " " << r.x << "," << r.y << " " << r.width
                                        << "x" << r.height;
        EXPECT_GE(w->GetSize().y, w->GetBestSize().y) << w->GetLabel().utf8_string();
    }
    d->Destroy();
    PumpEvents();
    EXPECT_TRUE(AllFlagsCommitted(frame->currentProject));
}

TEST_F(KeywordDialog, ExportReplaceAddRemoveThroughTheChoosers) {
    MyFrame* frame = Frame();
    TempDir dir;
    OpenProject(frame, dir, kText);
    const std::string file = dir.file("keywords.txt");
    const std::string missing = dir.file("missing.txt");
    WithDialog(frame, [&](KeyWords1* d) {
        Click(d->clearButton);
        d->suffixText->ChangeValue(wxS("at"));
        Click(d->doButtons[4]);
        wxTEST_DIALOG(Click(d->exportButton), ExpectFile(file, wxID_OK, [](wxFileDialog* chooser) {
                          EXPECT_EQ(chooser->GetMessage(), wxS("Choose a file"));
                          EXPECT_EQ(chooser->GetFilename(), wxS("keywords.txt"));
                          EXPECT_EQ(chooser->GetWildcard(), wxS("Text files (*.txt)|*.txt"));
                          EXPECT_TRUE(chooser->HasFlag(wxFD_SAVE));
                          EXPECT_TRUE(chooser->HasFlag(wxFD_OVERWRITE_PROMPT));
                      }));
        EXPECT_BYTES_EQ("cat\nmat\nsat\n", readFileBytes(file));

        Click(d->clearButton);
        d->prefixText->ChangeValue(wxS("t"));
        Click(d->doButtons[3]);
        wxTEST_DIALOG(Click(d->replaceButton), ExpectFile(file));
        EXPECT_EQ(RequiredRows(d), (Strings{"cat", "mat", "sat"}));

        dir.write("more.txt", "THE END\nzebra\n");
        wxTEST_DIALOG(Click(d->importAddButton), ExpectFile(dir.file("more.txt")));
        EXPECT_EQ(RequiredRows(d), (Strings{"cat", "end", "mat", "sat", "the"}));
        wxTEST_DIALOG(Click(d->importRemoveButton), ExpectFile(file));
        EXPECT_EQ(RequiredRows(d), (Strings{"end", "the"}));
        EXPECT_EQ(d->requiredCount->GetValue(), wxS("2 words"));

        // A file that cannot be read is reported; Replace has not emptied the selection.
        dir.write("missing.txt", "end");
        wxTEST_DIALOG(Click(d->replaceButton), ExpectVanishingPath(missing, missing),
                      ExpectMessage(Utf8ToWx("Cannot open file " + missing + ": No such file or directory")));
        EXPECT_EQ(RequiredRows(d), (Strings{"end", "the"}));
        // A cancelled chooser changes nothing.
        wxTEST_DIALOG(Click(d->replaceButton), ExpectFile(file, wxID_CANCEL));
        EXPECT_EQ(RequiredRows(d), (Strings{"end", "the"}));
        // A file that cannot be written says so.
        EXPECT_EQ(::mkdir(dir.file("gone").c_str(), 0700), 0);
        const std::string unwritable = dir.file("gone/keywords.txt");
        wxTEST_DIALOG(Click(d->exportButton), ExpectVanishingPath(unwritable, dir.file("gone")),
                      ExpectMessage(Utf8ToWx("Cannot write " + unwritable + ": No such file or directory")));
        Click(d->okButton);
        return wxID_OK;
    });
    EXPECT_EQ(Keywords(frame), (Strings{"end", "the"}));
}

TEST_F(KeywordDialog, WordsInAnotherCodePageKeepTheirBytes) {
    MyFrame* frame = Frame();
    TempDir dir;
    // Greek in CP1253: alpha beta gamma as capital and small letters.
    const int cp = codePageIndexForShortName("CP1253");
    OpenProject(frame, dir, "\xe1\xe2\xe3 \xe1\xe2 \xc1\xc2\n", true, "\xc1\xc2\xc3", "\xe1\xe2\xe3", cp);
    ASSERT_EQ(frame->currentProject.codePageIndex(), cp);
    const std::string file = dir.file("greek.txt");
    WithDialog(frame, [&](KeyWords1* d) {
        Click(d->clearButton);
        d->prefixText->ChangeValue(ToWx("\xe1\xe2", cp));
        Click(d->doButtons[3]);
        EXPECT_EQ(RequiredRows(d, cp), (Strings{"\xe1\xe2", "\xe1\xe2\xe3"}));
        wxTEST_DIALOG(Click(d->exportButton), ExpectFile(file));
        Click(d->okButton);
        return wxID_OK;
    });
    EXPECT_BYTES_EQ("\xe1\xe2\n\xe1\xe2\xe3\n", readFileBytes(file));
    EXPECT_EQ(frame->keyWordsField->GetValue(), ToWx("2 words: \xe1\xe2,\xe1\xe2\xe3,", cp));
}

TEST_F(KeywordCommands, AKeywordRunCitesExactlyTheChosenWords) {
    MyFrame* frame = Frame();
    TempDir dir;
    OpenProject(frame, dir, kText);
    WithDialog(frame, [](KeyWords1* d) {
        Click(d->clearButton);
        d->prefixText->ChangeValue(wxS("cat"));
        Click(d->doButtons[3]);
        Click(d->okButton);
        return wxID_OK;
    });
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    Choose(page->keyWordsRadio);
    Click(page->kwicButton);
    EXPECT_EQ(page->statusLabel->GetLabel(), wxS(" 2 keys, 3 citations"));
    const wxString shown = page->resultView->ToText();
    EXPECT_TRUE(shown.Contains(wxS("the cat sat"))) << shown;
    EXPECT_TRUE(shown.Contains(wxS("catalogue"))) << shown;
    // The page's headings are the keywords, and the cited lines hold them.
    Strings headings;
    std::string cited;
    for (const wxString& line : wxSplit(shown, '\n')) {
        if (line.empty()) continue;
        if (wxIsdigit(line[0]) || line[0] == ' ') cited += line.Strip(wxString::leading).Left(1).utf8_string();
        else headings.push_back(line.utf8_string());
    }
    EXPECT_EQ(headings, (Strings{"cat", "catalogue"})) << shown;
    EXPECT_EQ(cited, "123") << shown;
    EXPECT_NE(PageFile().find("catalogue<BR></BR>\n3&nbsp;"), std::string::npos);
    Choose(page->prefixRadio);
}

TEST_F(KeywordCommands, StopListFromTheToolsMenu) {
    MyFrame* frame = Frame();
    TempDir dir;
    OpenProject(frame, dir, kText);
    const std::string stop = dir.write("stoplist.txt", "The OF a\n{cat} on\nzebra\n");
    wxTEST_DIALOG(frame->ProcessCommand(ID_TOOLS_STOPLIST), ExpectFile(stop, wxID_OK, [](wxFileDialog* chooser) {
                      EXPECT_EQ(chooser->GetFilename(), wxS("stoplist.txt"));
                      EXPECT_TRUE(chooser->HasFlag(wxFD_OPEN));
                  }));
    // Comments in a stop list are passed over: "cat" stays.
    EXPECT_EQ(Keywords(frame), (Strings{"cat", "catalogue", "end", "mat", "sat", "tale"}));
    EXPECT_EQ(frame->keyWordsField->GetValue(), wxS("6 words: cat,catalogue,end,"));
    // The dialog then starts from what the stop list left.
    WithDialog(frame, [](KeyWords1* d) {
        EXPECT_EQ(d->requiredCount->GetValue(), wxS("6 words"));
        Click(d->cancelButton);
        return wxID_CANCEL;
    });

    // A cancelled chooser, and a file that cannot be read, change nothing.
    wxTEST_DIALOG(frame->ProcessCommand(ID_TOOLS_STOPLIST), ExpectFile(stop, wxID_CANCEL));
    const std::string missing = dir.write("gone.txt", "cat");
    wxTEST_DIALOG(frame->ProcessCommand(ID_TOOLS_STOPLIST), ExpectVanishingPath(missing, missing),
                  ExpectMessage(Utf8ToWx("Cannot open file " + missing + ": No such file or directory")));
    EXPECT_EQ(frame->keyWordsField->GetValue(), wxS("6 words: cat,catalogue,end,"));
    // The menu item works again after the run.
    EXPECT_TRUE(frame->menuBar->IsEnabled(ID_TOOLS_STOPLIST));

    const std::string all = dir.write("all.txt", "cat catalogue end mat sat tale");
    wxTEST_DIALOG(frame->ProcessCommand(ID_TOOLS_STOPLIST), ExpectFile(all));
    EXPECT_EQ(frame->keyWordsField->GetValue(), wxS("No words selected"));
    EXPECT_TRUE(Keywords(frame).empty());
}
