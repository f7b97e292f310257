// The project dialog and the project commands driven through their real windows: the alphabet
// panel, the font dialog, the file selection, the reference letters, the commit with its
// vocabulary pass, and File > New, File > Open and View > Project.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/gauge.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "core/base/codepage.h"
#include "core/base/host.h"
#include "core/base/paths.h"
#include "core/project/fileselection.h"
#include "core/project/projectfile.h"
#include "gui/alphabet/alphapanel.h"
#include "gui/alphabet/fontchoice.h"
#include "gui/app/frontpanel.h"
#include "gui/app/ids.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/project/jexproject.h"
#include "gui/project/letterdialog.h"
#include "gui/reports/wordlistpanel.h"
#include "gui_test_support.h"
#include "support/temp_dir.h"

namespace {

// Built on the first call and kept until the program ends, so the settings path made from it is
// the same for each frame started here.
const TempDir& scratch() {
    static TempDir dir;
    return dir;
}

MyFrame* Frame() { return StartedFrame(scratch().file("settings.ini")); }

// A fresh main frame, as right after start-up.
MyFrame* RestartedFrame() {
    // Destroy only schedules the deletion of a top-level window. The events are pumped so that the
    // old frame is gone before a new one is started.
    if (MyFrame* old = wxGetApp().frame) {
        old->Destroy();
        PumpEvents();
    }
    // Cleared before Frame() runs, as the pointer would otherwise still name the destroyed window.
    wxGetApp().frame = nullptr;
    return Frame();
}

// The five fixtures add no state of their own; they only give each area a suite name by which its
// tests can be selected.
class AlphaPanelView : public FrameSuite {};
class FontDialog : public FrameSuite {};
class ProjectDialog : public FrameSuite {};
class ReferenceLetters : public FrameSuite {};
class ProjectCommands : public FrameSuite {};

// ProcessEvent calls the handlers before it returns, so a test can check the result on the next
// line. The row travels in the event's integer and need not be selected in the list.
void DoubleClick(wxListBox* list, int item) {
    wxCommandEvent event(wxEVT_LISTBOX_DCLICK, list->GetId());
    event.SetEventObject(list);
    event.SetInt(item);
    list->GetEventHandler()->ProcessEvent(event);
}

// With the rows as UTF-8 strings, one comparison with a vector covers their text, their number and
// their order.
std::vector<std::string> Items(wxListBox* list) {
    std::vector<std::string> items;
    for (unsigned i = 0; i < list->GetCount(); ++i) items.push_back(WxToUtf8(list->GetString(i)));
    return items;
}

using ExpectProject = ExpectWindow<JexProject>;

// A message box whatever its text, answered with OK; the text is kept.
class ExpectAnyMessage : public wxExpectModalBase<wxMessageDialog> {
public:
    // The caller owns the string and must keep it alive until the dialog has been answered.
    explicit ExpectAnyMessage(wxString* text) : text_(text) {}

protected:
    // This override is const, so the text leaves through the pointer. The returned id is what the
    // code that opened the box sees as the user's answer.
    int OnInvoked(wxMessageDialog* dlg) const override {
        *text_ = dlg->GetMessage();
        return wxID_OK;
    }
    // wxWidgets puts this description into its failure report when the expected box does not
    // appear.
    wxString GetDefaultDescription() const override { return wxS("any message box"); }

private:
    wxString* text_;
};

// A folder of text files for the dialog to list.
struct TextFolder {
    // Of the four names only a.txt and B.TXT match the dialog's filter. Together they hold 2 + 1 =
    // 3 lines and 9 + 5 = 14 words. With capitals merged, 8 of these are different: a, and, cat,
    // dog, mat, on, sat, the.
    TempDir dir;
    TextFolder() {
        dir.write("a.txt", "The cat sat on the mat.\nThe dog sat.\n");
        dir.write("B.TXT", "A cat and a dog.\n");
        dir.write("c.csv", "x,y\n");
        dir.write("noext", "plain\n");
    }
};

// SetValue is needed here because it sends the text event on which the dialog lists the folder;
// ChangeValue would alter the text silently.
void ListFolder(JexProject* d, const std::string& dir) { d->dirPathText->SetValue(Utf8ToWx(dir)); }

// All selects the listed files and Add copies the selected ones to the project, so a folder must
// have been listed before.
void AddAll(JexProject* d) {
    Click(d->allButton);
    Click(d->addButton);
}

// ---- alphabet panel ----

TEST_F(AlphaPanelView, ShowsSymbolsColumnByColumnAndValidates) {
    MyFrame* frame = Frame();
    // The panel is tried in a plain window of its own, without the project dialog around it. The
    // window owns the panel, and destroying it at the end removes both.
    auto* window = new wxFrame(frame, wxID_ANY, wxS("panel"));
    auto* panel = new AlphaPanel(window, wxID_ANY);
    window->Show();
    EXPECT_TRUE(panel->capital.empty());
    EXPECT_EQ(panel->facename, wxS("Courier New"));
    EXPECT_EQ(panel->alphabetEncoding, wxFONTENCODING_CP1252);
    EXPECT_EQ(panel->rowGrid->GetNumberCols(), 256);
    EXPECT_EQ(panel->rowGrid->GetRowLabelValue(1), wxS("Small:"));
    EXPECT_TRUE(panel->alphabetCaption->IsShown());
    EXPECT_FALSE(panel->capitalText->IsShown());

    // The two alphabets are five characters long and the codes four, so the strings do not match
    // up and the grid stays empty.
    panel->SetValues("ACH~B", "ach~b", "11~1");  // wrong lengths: nothing split
    EXPECT_EQ(panel->rowGrid->GetCellValue(0, 0), wxEmptyString);
    panel->SetValues("ACHB", "achb", "11~1");
    // A tilde in the codes joins its letter to the one before. With ACHB and 11~1, A takes 1, C
    // takes 1, H takes the tilde and so belongs to C, and B takes 1: three symbols, with CH in
    // column 1.
    ASSERT_EQ(panel->capitalSymbols.size(), 3u);
    EXPECT_EQ(panel->rowGrid->GetCellValue(0, 1), wxS("CH"));
    EXPECT_EQ(panel->rowGrid->GetCellValue(1, 1), wxS("ch"));
    EXPECT_EQ(panel->rowGrid->GetCellValue(2, 2), wxS("1"));
    EXPECT_GE(panel->rowGrid->GetColSize(0), 15);
    // The two-letter symbol CH must get twice the least width of the single letter in column 0.
    EXPECT_GE(panel->rowGrid->GetColSize(1), 30);
    EXPECT_TRUE(panel->ValidateAlphabet());

    // Unequal strings keep the last alphabet on show; the check reports them.
    panel->SetValues("AB", "a", "11");
    // The panel's strings and its grid may differ: the grid still shows CH from the last strings
    // that could be split, while ValidateAlphabet judges the new ones.
    EXPECT_EQ(panel->rowGrid->GetCellValue(0, 1), wxS("CH"));
    wxTEST_DIALOG(EXPECT_FALSE(panel->ValidateAlphabet()),
                  ExpectMessage(wxS("Length of capital alphabet, small alphabet, and codes must be made equal")));
    // The three lengths agree here, so the check gets past them and on to the repeated symbol.
    panel->SetValues("Aa", "aa", "11");
    wxTEST_DIALOG(EXPECT_FALSE(panel->ValidateAlphabet()), ExpectMessage(wxS("a duplicate symbol (a) has been found")));

    // Another code page shows the same bytes as that page's characters.
    panel->SetValues("\xC1\xC2", "\xE1\xE2", "11");
    // In CP1252 the byte C1 is Á, whose Unicode number is also C1. The same byte is looked at
    // again below under the Greek page.
    EXPECT_EQ(panel->rowGrid->GetCellValue(0, 0), wxString(wxUniChar(0xC1)));
    wxFont* greek = wxTheFontList->FindOrCreateFont(12, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL,
                                                    wxFONTWEIGHT_NORMAL, false, wxS("Liberation Mono"),
                                                    wxFONTENCODING_CP1253);
    // No SetValues call follows, so changing the font must itself redraw the grid: byte C1 turns
    // into U+0391 and byte E2 into U+03B2.
    panel->setfont(wxS("Liberation Mono"), *greek, wxFONTENCODING_CP1253);
    EXPECT_EQ(panel->rowGrid->GetCellValue(0, 0), wxString(wxUniChar(0x0391)));  // Α
    EXPECT_EQ(panel->rowGrid->GetCellValue(1, 1), wxString(wxUniChar(0x03B2)));  // β
    EXPECT_EQ(panel->rowGrid->GetCellFont(0, 0).GetFaceName(), wxS("Liberation Mono"));
    // Only the display depends on the page; the stored alphabet keeps its bytes.
    EXPECT_EQ(panel->capital, "\xC1\xC2");
    // A longer alphabet shown later: its new symbols are in the alphabet's font too.
    panel->SetValues("\xC1\xC2\xC3\xC4", "\xE1\xE2\xE3\xE4", "1111");
    // The alphabet grows from two symbols to four, so columns 2 and 3 had no symbols when the font
    // was set. Row 2 holds the codes, which stay in the frame's fixed font.
    for (int col = 0; col < 4; ++col) {
        EXPECT_EQ(panel->rowGrid->GetCellFont(1, col).GetFaceName(), wxS("Liberation Mono")) << col;
        EXPECT_EQ(panel->rowGrid->GetCellFont(2, col).GetFaceName(), frame->fixedFont->GetFaceName()) << col;
    }
    window->Destroy();
    PumpEvents();
}

// ---- font dialog ----

TEST_F(FontDialog, ListsThe31PagesInTableOrderAndRefusesAPageWithoutConverter) {
    // The result is not used; the call just makes sure that the main frame is up before the
    // chooser is built.
    Frame();
    FontChoice chooser(nullptr, wxID_ANY, wxS("Font Choice"));
    chooser.FillFontFacenames(true);
    chooser.Show();  // as its modal loop shows it
    // The loop below reads rows 0 to 30, so a list of another length ends the test here.
    ASSERT_EQ(chooser.codepageList->GetItemCount(), 31);
    // The row number is also the index into the page tables, so a list in another order would make
    // a click choose the wrong page.
    for (int i = 0; i < 31; ++i) EXPECT_EQ(chooser.codepageList->GetItemText(i), Utf8ToWx(array[i])) << i;
    EXPECT_EQ(chooser.codepageList->GetItemText(3, 1), wxS("Windows Greek (CP 1253)"));
    EXPECT_EQ(chooser.codePage, 2);
    EXPECT_EQ(chooser.codepageText->GetValue(), wxS("WINDOWS-1252"));
    EXPECT_TRUE(chooser.fixedWidthCheck->GetValue());
    // Both columns of the code-page list are in view: no description is cut.
    EXPECT_GE(chooser.codepageList->GetSize().x,
              chooser.codepageList->GetColumnWidth(0) + chooser.codepageList->GetColumnWidth(1));
    EXPECT_GE(chooser.GetSize().x, 600);

    // Faces sorted by code, fixed-width ones only.
    ASSERT_GT(chooser.facenameList->GetItemCount(), 0);
    // Strictly smaller, not just in order, so a face listed twice fails as well. Cmp compares by
    // character code and does not ignore case.
    for (int i = 1; i < chooser.facenameList->GetItemCount(); ++i)
        EXPECT_LT(chooser.facenameList->GetItemText(i - 1).Cmp(chooser.facenameList->GetItemText(i)), 0);
    const int fixedCount = chooser.facenameList->GetItemCount();
    Toggle(chooser.fixedWidthCheck);
    // Without the fixed-width limit the proportional faces join the list. This needs at least one
    // such face installed on the machine that runs the test.
    EXPECT_GT(chooser.facenameList->GetItemCount(), fixedCount);

    // ISO-8859-12 has no converter: greyed, and OK refuses it.
    const int iso12 = codePageIndexForShortName("ISO8859_12");
    // Preset takes a row of the page table. The row is looked up by its short name, so the test
    // does not depend on where the page stands.
    chooser.Preset(wxS("Liberation Mono"), iso12);
    EXPECT_EQ(chooser.codepageList->GetItemBackgroundColour(iso12), wxColour(wxS("LIGHT GREY")));
    EXPECT_NE(chooser.codepageList->GetItemBackgroundColour(3), wxColour(wxS("LIGHT GREY")));
    wxTEST_DIALOG(Click(chooser.FindWindow(wxID_OK)),
                  ExpectMessage(wxS("This combination of font facename(Liberation Mono) and codepage(ISO-8859-12) is not valid - try again")));

    // A row chosen with the mouse is taken by its table row.
    EXPECT_TRUE(UserCanPress(chooser.codepageList));
    // The event is built by hand and reaches the handler whatever state the control is in, which
    // is why a separate check on the list comes before it.
    wxListEvent select(wxEVT_LIST_ITEM_SELECTED, chooser.codepageList->GetId());
    select.m_itemIndex = 3;
    chooser.ProcessWindowEvent(select);
    EXPECT_EQ(chooser.codePage, 3);
    EXPECT_EQ(chooser.codepageText->GetValue(), wxS("WINDOWS-1253"));
}

TEST_F(FontDialog, TheProjectDialogTakesFaceEncodingAndThePagesOwnCharset) {
    MyFrame* frame = Frame();
    JexProject* d = NewProjectDialog(frame);
    struct Case {
        const char* page;
        int charset;
    };
    // The order brings leftovers to light: CP1252 with 0 follows CP1253 with 161, and ISO8859_7
    // with 0 follows CP1250 with 238. A charset kept from the page before would fail.
    for (const Case& c : {Case{"CP1253", 161}, Case{"CP1252", 0}, Case{"CP1250", 238}, Case{"ISO8859_7", 0},
                          Case{"CP874", 222}}) {
        // One row number serves arrayenc and encodingDescription alike, so the encoding and its
        // description are checked against the same page.
        const int row = codePageIndexForShortName(c.page);
        wxTEST_DIALOG(Click(d->fontButton), ExpectWindow<FontChoice>([&](FontChoice* chooser) {
                          EXPECT_EQ(chooser->GetTitle(), wxS("Font Choice"));
                          chooser->Preset(wxS("Liberation Mono"), row);
                          // SetValue on a check box sends no event, so the list of faces is not
                          // refilled; the dialog picks the new value up once the chooser has
                          // closed.
                          chooser->fixedWidthCheck->SetValue(false);
                          return wxID_OK;
                      }));
        EXPECT_EQ(d->charset, c.charset) << c.page;
        EXPECT_EQ(d->fontEncoding, arrayenc[row]);
        EXPECT_EQ(d->fontNameText->GetValue(), wxS("Liberation Mono"));
        EXPECT_EQ(d->encodingText->GetValue(), Utf8ToWx(encodingDescription[row]));
        EXPECT_EQ(d->alphaPanel->alphabetEncoding, arrayenc[row]);
        // The chosen font belongs to the frame and not to the dialog, so the choice shows there at
        // once, before any OK in the project dialog.
        EXPECT_EQ(frame->chosenFont->GetFaceName(), wxS("Liberation Mono"));
        EXPECT_FALSE(d->fixedWidth);
    }
    // Cancel changes nothing, not even the fixed-width choice.
    wxTEST_DIALOG(Click(d->fontButton), ExpectWindow<FontChoice>([&](FontChoice* chooser) {
                      // Face, page and width all differ from what the project dialog now holds, so
                      // anything taken over in spite of Cancel would show.
                      chooser->Preset(wxS("DejaVu Sans"), 1);
                      chooser->fixedWidthCheck->SetValue(true);
                      return wxID_CANCEL;
                  }));
    // CP874 was the last page of the loop above, and its encoding must still be in place.
    EXPECT_EQ(d->fontEncoding, wxFONTENCODING_CP874);
    EXPECT_FALSE(d->fixedWidth);
    d->Destroy();
    PumpEvents();
}

// ---- the dialog ----

TEST_F(ProjectDialog, ANewProjectsDefaults) {
    MyFrame* frame = Frame();
    // Set to something other than 1 first, so that the reset made by opening the dialog can be
    // seen.
    frame->selectRows = 4;
    JexProject* d = NewProjectDialog(frame);
    EXPECT_EQ(frame->selectRows, 1);
    EXPECT_EQ(frame->stopRows, 1);
    EXPECT_EQ(d->GetTitle(), wxS("New Jex Project"));
    EXPECT_EQ(d->titleText->GetValue(), wxS("Project1"));
    // The default path depends on the working directory, so the expected text is worked out with
    // the same function and not written down.
    EXPECT_EQ(d->projectPathText->GetValue(), Utf8ToWx(defaultProjectPath(WxToUtf8(wxGetCwd()))));
    EXPECT_EQ(d->eolText->GetValue(), wxS("/"));
    EXPECT_EQ(d->joinText->GetValue(), wxEmptyString);
    EXPECT_EQ(d->refBeginText->GetValue(), wxS("<"));
    EXPECT_EQ(d->refEndText->GetValue(), wxS(">"));
    EXPECT_EQ(d->commentBeginText->GetValue(), wxS("(("));
    EXPECT_EQ(d->commentEndText->GetValue(), wxS("))"));
    // The markers already hold their default texts but are greyed, because a new project starts
    // with neither references nor comments.
    for (wxWindow* w : std::initializer_list<wxWindow*>{d->refBeginText, d->refEndText, d->commentBeginText,
                                                        d->commentEndText, d->letterButton, d->refTextLabel})
        EXPECT_FALSE(w->IsThisEnabled());
    EXPECT_TRUE(d->refNoneRadio->GetValue());
    EXPECT_TRUE(d->commentNoneRadio->GetValue());
    EXPECT_TRUE(d->buildVocabCheck->GetValue());
    EXPECT_TRUE(d->mergeCapsRadio->GetValue());
    EXPECT_FALSE(d->save2Button->IsShown());
    EXPECT_TRUE(d->editButton->IsThisEnabled());   // the alphabet editor
    EXPECT_EQ(d->charset, 0);                       // CP1252's own number
    EXPECT_EQ(d->fontEncoding, wxFONTENCODING_CP1252);
    EXPECT_EQ(d->fontNameText->GetValue(), wxS("Courier New"));
    EXPECT_EQ(d->encodingText->GetValue(), wxS("Windows Western European (CP 1252)"));
    // The gauge has a fixed scale that does not depend on the number of files; a finished pass
    // leaves it at this value.
    EXPECT_EQ(d->progressGauge->GetRange(), 15000);
    EXPECT_EQ(d->filterChoice->GetString(0), wxS("*.ans;*.asc;*.txt"));
    EXPECT_EQ(frame->chosenFont->GetPointSize(), 12);
    EXPECT_EQ(frame->panelFont->GetPointSize(), 10);
    // The alphabet preset: the catalogue in order, English chosen.
    ASSERT_EQ(d->alphabetCombo->GetCount(), frame->schemeAlphabet.size());
    const int english = frame->session.catalogue.presetIndex();
    EXPECT_EQ(d->alphabetCombo->GetSelection(), english);
    EXPECT_EQ(d->alphaPanel->capital, frame->schemeCapital[english]);
    EXPECT_EQ(d->hintLabel->GetLabel(), Utf8ToWx(frame->schemeHint[english]) + wxS(" "));
    // Another alphabet chosen in the combo.
    Pick(d->alphabetCombo, 0);
    // Picking an entry must bring the matching alphabet into the panel, and not just change the
    // text in the combo.
    EXPECT_EQ(d->alphaPanel->capital, frame->schemeCapital[0]);
    d->Destroy();
    PumpEvents();
}

TEST_F(ProjectDialog, ValidateMessagesAndTheEnableRules) {
    MyFrame* frame = Frame();
    JexProject* d = NewProjectDialog(frame);
    // Each step below mends the fault reported before it and so uncovers the next check: first the
    // title, then the files, then the alphabet.
    d->titleText->ChangeValue(wxEmptyString);
    wxTEST_DIALOG(EXPECT_FALSE(d->ValidateProject()), ExpectMessage(wxS("Please supply a title for this project")));
    d->titleText->ChangeValue(wxS("T"));
    // This time the check is reached through OK, which must run the same validation and leave the
    // dialog open when it fails.
    wxTEST_DIALOG(Click(d->okButton), ExpectMessage(wxS("No files in the project")));
    // The file does not exist, and validation still passes further down: the check asks for an
    // entry in the list, not for a readable file.
    d->fileList->Append(wxS("/x/a.txt"));
    // All three strings have three characters, so the check on their lengths is passed and the
    // space is what gets reported.
    d->alphaPanel->SetValues("A B", "a b", "1.1");
    wxTEST_DIALOG(EXPECT_FALSE(d->ValidateProject()), ExpectMessage(wxS("Spaces are not allowed in the capital alphabet")));
    d->alphaPanel->SetValues("AB", "ab", "11");
    EXPECT_TRUE(d->ValidateProject());

    // Choosing a reference type enables its markers, the letters button and the label; going back
    // to none greys them again. The comment markers follow their own pair of radio buttons in the
    // same way.
    Choose(d->refType1Radio);
    for (wxWindow* w : std::initializer_list<wxWindow*>{d->refBeginText, d->refEndText, d->letterButton, d->refTextLabel})
        EXPECT_TRUE(w->IsThisEnabled());
    Choose(d->refNoneRadio);
    EXPECT_FALSE(d->letterButton->IsThisEnabled());
    Choose(d->commentOnRadio);
    EXPECT_TRUE(d->commentBeginText->IsThisEnabled());
    Choose(d->commentNoneRadio);
    EXPECT_FALSE(d->commentEndText->IsThisEnabled());
    EXPECT_EQ(d->commentEndText->GetValue(), wxS("))"));  // kept while greyed

    // Chosen before the vocabulary box is switched off, so that the end of the test can show that
    // the choice outlived the time it was greyed.
    Choose(d->separateCapsRadio);
    // Toggle flips whatever state it finds, so the state at the start has to be certain or the two
    // checks would trade places.
    ASSERT_TRUE(d->buildVocabCheck->GetValue());
    Toggle(d->buildVocabCheck);
    EXPECT_FALSE(d->mergeCapsRadio->IsThisEnabled());
    EXPECT_FALSE(d->separateCapsRadio->IsThisEnabled());
    Toggle(d->buildVocabCheck);
    EXPECT_TRUE(d->separateCapsRadio->IsThisEnabled());
    EXPECT_TRUE(d->separateCapsRadio->GetValue());
    d->Destroy();
    PumpEvents();
}

TEST_F(ProjectDialog, FileSelectionListsTextFilesAndAddsEachOnce) {
    MyFrame* frame = Frame();
    TextFolder folder, other;
    JexProject* d = NewProjectDialog(frame);
    ListFolder(d, folder.dir.path());
    // The extension is matched without regard to case, so B.TXT is listed, and the sorting ignores
    // case too: by byte value B would come before a.
    EXPECT_EQ(Items(d->dirFileList), (std::vector<std::string>{"a.txt", "B.TXT"}));
    EXPECT_EQ(d->dirTree->GetPath(), Utf8ToWx(folder.dir.path()));  // the tree followed

    AddAll(d);
    const std::string a = folder.dir.path() + "/a.txt", b = folder.dir.path() + "/B.TXT";
    EXPECT_EQ(Items(d->fileList), (std::vector<std::string>{a, b}));
    // Because the rows are still selected, the next click on Add offers the same two files again,
    // as does the double-click after it.
    EXPECT_TRUE(d->dirFileList->IsSelected(0));  // the selection stays
    Click(d->addButton);
    DoubleClick(d->dirFileList, 0);
    EXPECT_EQ(Items(d->fileList).size(), 2u);  // no duplicates

    // The folder typed with a trailing slash gives the same single-slash paths.
    d->fileList->Clear();
    // The field keeps the slash as typed, so it has to be dropped when folder and name are joined;
    // otherwise the path would hold two slashes and differ from b.
    ListFolder(d, folder.dir.path() + "/");
    EXPECT_EQ(d->dirPathText->GetValue(), Utf8ToWx(folder.dir.path() + "/"));
    DoubleClick(d->dirFileList, 1);
    EXPECT_EQ(Items(d->fileList), (std::vector<std::string>{b}));

    // Text that names no folder changes nothing; files still come from the listed folder.
    d->dirPathText->SetValue(Utf8ToWx(folder.dir.path() + "/no"));
    // The unfinished path does not clear the list. Adding a.txt below shows that the dialog
    // remembers the listed folder apart from the text in the field.
    EXPECT_EQ(Items(d->dirFileList).size(), 2u);
    Click(d->noneButton);
    EXPECT_FALSE(d->dirFileList->IsSelected(0));
    d->dirFileList->SetSelection(0);
    Click(d->addButton);
    // Files stand in the order in which they were added and are not sorted: b came in by the
    // double-click, a after it.
    EXPECT_EQ(Items(d->fileList), (std::vector<std::string>{b, a}));

    // Double-clicking a project file removes it.
    DoubleClick(d->fileList, 0);
    EXPECT_EQ(Items(d->fileList), (std::vector<std::string>{a}));

    // A click in the tree lists that folder.
    d->dirTree->ExpandPath(Utf8ToWx(other.dir.path()));
    // Expanding a path selects that folder in the tree. The events are pumped so that the dialog
    // can take the change over into its path field and list.
    PumpEvents();
    EXPECT_EQ(d->dirPathText->GetValue(), Utf8ToWx(other.dir.path()));
    // Both folders hold the same names, so the count shows only that the list was filled; the path
    // above tells which folder it is.
    EXPECT_EQ(Items(d->dirFileList).size(), 2u);
    d->Destroy();
    PumpEvents();
}

TEST_F(ProjectDialog, BrowseAsksForAFolderAndCancelChangesNothing) {
    MyFrame* frame = Frame();
    TextFolder folder;
    JexProject* d = NewProjectDialog(frame);
    // A folder is listed first, so that a change made in spite of Cancel would have something to
    // spoil.
    ListFolder(d, folder.dir.path());
    // (GTK's folder chooser tells its choice only after a real click on OK: that half is not
    // driven here.)
    wxTEST_DIALOG(Click(d->browseButton), ExpectWindow<wxDirDialog>([](wxDirDialog* chooser) {
                      EXPECT_EQ(chooser->GetMessage(), wxS("Choose a directory"));
                      // With this flag the chooser accepts only folders that already exist.
                      EXPECT_TRUE(chooser->HasFlag(wxDD_DIR_MUST_EXIST));
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(d->dirPathText->GetValue(), Utf8ToWx(folder.dir.path()));
    EXPECT_EQ(Items(d->dirFileList), (std::vector<std::string>{"a.txt", "B.TXT"}));
    d->Destroy();
    PumpEvents();
}

// ---- reference letters ----

TEST_F(ReferenceLetters, OkKeepsAnOpenCellEditAndCancelKeepsTheLetters) {
    MyFrame* frame = Frame();
    JexProject* d = NewProjectDialog(frame);
    // The letters button is greyed until a reference type is chosen, so this has to come before
    // the click.
    Choose(d->refType1Radio);
    wxTEST_DIALOG(Click(d->letterButton), ExpectWindow<LetterDialog>([&](LetterDialog* letters) {
                      wxGrid* grid = letters->referenceGrid;
                      // There is one row for each letter, numbered from zero: B is row 1, C is row
                      // 2 and Z is row 25. Column 0 holds the value and column 1 the meaning.
                      EXPECT_EQ(grid->GetNumberRows(), 26);
                      EXPECT_EQ(grid->GetRowLabelValue(25), wxS("Z"));
                      EXPECT_EQ(grid->GetColLabelValue(1), wxS("Meaning"));
                      EXPECT_EQ(grid->GetCellValue(1, 0), wxEmptyString);
                      grid->SetCellValue(25, 1, wxS("zone"));
                      // B's value still being typed when OK is pressed.
                      grid->SetGridCursor(1, 0);
                      grid->EnableCellEditControl();
                      wxGridCellEditor* editor = grid->GetCellEditor(1, 0);
                      auto* text = dynamic_cast<wxTextCtrl*>(editor->GetControl());
                      // GetCellEditor hands out a counted reference that the caller must release.
                      // The text control stays usable afterwards because the grid still holds its
                      // own reference.
                      editor->DecRef();
                      if (text) text->ChangeValue(wxS("12"));
                      // The typed text is so far only in the open editor and not in the cell, so
                      // OK has to close the editor before it reads the grid.
                      EXPECT_EQ(grid->GetCellValue(1, 0), wxEmptyString);
                      Click(letters->FindWindow(wxID_OK));
                      return letters->GetReturnCode();
                  }));
    EXPECT_EQ(d->letters.value[1], "12");
    EXPECT_EQ(d->letters.meaning[25], "zone");
    // Reopened: the grid shows what OK wrote; Cancel writes nothing.
    wxTEST_DIALOG(Click(d->letterButton), ExpectWindow<LetterDialog>([&](LetterDialog* letters) {
                      EXPECT_EQ(letters->referenceGrid->GetCellValue(1, 0), wxS("12"));
                      // The change is made in the grid alone. Since Cancel does not copy the grid
                      // back, the dialog's letters keep 12.
                      letters->referenceGrid->SetCellValue(1, 0, wxS("99"));
                      Click(letters->FindWindow(wxID_CANCEL));
                      return letters->GetReturnCode();
                  }));
    EXPECT_EQ(d->letters.value[1], "12");

    // A value the project's code page cannot hold is refused, not kept as "?".
    wxTEST_DIALOG(Click(d->letterButton), ExpectWindow<LetterDialog>([&](LetterDialog* letters) {
                      wxGrid* grid = letters->referenceGrid;
                      // A good change is made beside the bad one below, to show that OK takes all
                      // of them or none: B stays 12 until the meaning of C has been put right.
                      grid->SetCellValue(1, 0, wxS("13"));
                      grid->SetCellValue(2, 1, wxString::FromUTF8("\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0"));
                      wxTEST_DIALOG(Click(letters->FindWindow(wxID_OK)),
                                    ExpectMessage(wxString::FromUTF8("The meaning of C holds \"\xD0\x93\", which the code "
                                                                     "page Windows Western European (CP 1252) cannot hold.")));
                      // After the refusal the cursor is on the cell at fault, row 2 and column 1,
                      // which is the meaning of C.
                      EXPECT_EQ(grid->GetGridCursorRow(), 2);
                      EXPECT_EQ(grid->GetGridCursorCol(), 1);
                      EXPECT_EQ(d->letters.value[1], "12");  // nothing written yet
                      grid->SetCellValue(2, 1, wxS("Chapter"));
                      Click(letters->FindWindow(wxID_OK));
                      return letters->GetReturnCode();
                  }));
    EXPECT_EQ(d->letters.value[1], "13");
    EXPECT_EQ(d->letters.meaning[2], "Chapter");
    d->Destroy();
    PumpEvents();
}

TEST_F(ReferenceLetters, AViewedProjectShowsItsLettersReadOnly) {
    MyFrame* frame = Frame();
    frame->MyEnable(true);
    frame->currentProject.referoption = true;
    // The project indexes its letters by the character itself, while the dialog and its grid count
    // from A as zero, so 'C' here is row 2 there.
    frame->currentProject.refValue['C'] = "3";
    wxTEST_DIALOG(frame->ProcessCommand(ID_VIEW_PROJECT),
                  ExpectProject([&](JexProject* d) {
                      EXPECT_TRUE(d->letterButton->IsThisEnabled());
                      EXPECT_FALSE(d->refBeginText->IsThisEnabled());  // set from code: no rule ran
                      Click(d->letterButton);
                      return wxID_CANCEL;
                  }),
                  ExpectWindow<LetterDialog>([&](LetterDialog* letters) {
                      EXPECT_FALSE(letters->referenceGrid->IsThisEnabled());
                      // A viewed project cannot be changed, so the window has no OK button at all
                      // and the callback ends it with a plain 0.
                      EXPECT_EQ(letters->FindWindow(wxID_OK), nullptr);
                      EXPECT_EQ(letters->referenceGrid->GetCellValue(2, 0), wxS("3"));
                      return 0;
                  }));
    PumpEvents();
    EXPECT_EQ(frame->currentProject.refValue['C'], "3");
}

TEST_F(ProjectCommands, NewThenCancelKeepsTheCurrentReferenceLetters) {
    MyFrame* frame = Frame();
    frame->currentProject.refValue['B'] = "12";
    frame->currentProject.refMeaning['K'] = "chapter";
    wxTEST_DIALOG(frame->ProcessCommand(wxID_NEW), ExpectProject([&](JexProject* d) {
                      // The dialog works on letters of its own and starts them blank; those of the
                      // current project are left alone until a commit.
                      EXPECT_EQ(d->letters.value[1], "");  // a new project starts blank
                      Click(d->cancelButton);
                      return d->GetReturnCode();
                  }));
    PumpEvents();
    EXPECT_EQ(frame->currentProject.refValue['B'], "12");
    EXPECT_EQ(frame->currentProject.refMeaning['K'], "chapter");
}

// ---- commit and commands ----

TEST_F(ProjectCommands, NewWithTwoFilesOkAndNoSave) {
    MyFrame* frame = Frame();
    TextFolder folder;
    // A letter from an earlier project, planted so that the commit can be seen to replace the
    // whole set and not merge the two.
    frame->currentProject.refValue['B'] = "old";
    wxTEST_DIALOG(frame->ProcessCommand(wxID_NEW),
                  ExpectProject([&](JexProject* d) {
                      EXPECT_EQ(d->GetTitle(), wxS("New Jex Project"));
                      ListFolder(d, folder.dir.path());
                      AddAll(d);
                      d->letters.value['R' - 'A'] = "7";
                      Click(d->okButton);
                      // A finished pass leaves the gauge full and the label on the last file. Both
                      // are read before the callback returns, while the dialog still exists.
                      EXPECT_EQ(d->progressGauge->GetValue(), 15000);
                      EXPECT_TRUE(d->progressText->GetLabel().StartsWith(wxS("File 2/2 ")));
                      return d->GetReturnCode();
                  }),
                  ExpectMessage(wxS("Do you want to save the project?"), wxID_NO));
    PumpEvents();
    // The question about saving was answered with No, so the project has no file: the brackets are
    // empty, and so is the status field for its path.
    EXPECT_EQ(frame->GetTitle(), wxS("Lumora 4.09 (build 18), Mar 2011 - []"));
    wxStatusBar* status = frame->GetStatusBar();
    EXPECT_EQ(status->GetStatusText(1), wxEmptyString);
    EXPECT_EQ(status->GetStatusText(2), wxS("Project1"));
    EXPECT_EQ(status->GetStatusText(3), wxS("2 files, 3 lines, 14 words, 8 word vocabulary"));
    // The field gives the full count but spells out only the first three of the eight words, each
    // with a comma after it.
    EXPECT_EQ(frame->keyWordsField->GetValue(), wxS("8 words: a,and,cat,"));
    EXPECT_TRUE(frame->frontPanel->IsEnabled());
    EXPECT_TRUE(frame->menuBar->IsEnabledTop(1));
    const project& p = frame->currentProject;
    EXPECT_EQ(p.filecount, 2);
    EXPECT_EQ(p.refValue['B'], "");  // the new project's letters replaced the old ones
    EXPECT_EQ(p.refValue['R'], "7");
    // Giving a letter a value also marks it as used.
    EXPECT_EQ(p.refsused['R'], 1);
    EXPECT_EQ(p.charset, 0);
    // The format names the used letters in alphabetical order, so R, which was given a value,
    // comes after L.
    EXPECT_EQ(frame->frontPanel->concordancePanel->referenceFormat->GetValue(), wxS("LR"));
    EXPECT_EQ(frame->frontPanel->wordlistPanel->layoutCombo->GetSelection(), 0);
    EXPECT_TRUE(frame->frontPanel->wordlistPanel->frequenciesCheck->GetValue());
}

TEST_F(ProjectCommands, WithoutVocabularyTheSummaryIsTheFileCount) {
    MyFrame* frame = Frame();
    TextFolder folder;
    wxTEST_DIALOG(frame->ProcessCommand(wxID_NEW),
                  ExpectProject([&](JexProject* d) {
                      ListFolder(d, folder.dir.path());
                      // Only a.txt is selected, which accounts for the single file in the summary.
                      d->dirFileList->SetSelection(0);
                      Click(d->addButton);
                      d->buildVocabCheck->SetValue(false);
                      d->eolText->ChangeValue(wxEmptyString);
                      Click(d->okButton);
                      return d->GetReturnCode();
                  }),
                  ExpectMessage(wxS("Do you want to save the project?"), wxID_NO));
    PumpEvents();
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(3), wxS("1 file"));
    EXPECT_EQ(frame->keyWordsField->GetValue(), wxS("No words selected"));
    // An empty end-of-line marker is stored as one space, so the project never holds an empty
    // string there.
    EXPECT_EQ(frame->currentProject.eol, " ");
    EXPECT_TRUE(frame->currentProject.vocabWords.empty());
}

TEST_F(ProjectCommands, TheVocabularyPassLocksTheDialogWhileItRuns) {
    MyFrame* frame = Frame();
    TextFolder folder;
    // The checks inside the callback are skipped if the pass is not running, so without this flag
    // the test could pass having checked nothing.
    bool sawRunning = false;
    wxTEST_DIALOG(frame->ProcessCommand(wxID_NEW),
                  ExpectProject([&](JexProject* d) {
                      ListFolder(d, folder.dir.path());
                      AddAll(d);
                      // The call is queued and runs when the event loop is next served, which the
                      // pass does during the click on OK below. It has to be queued before that
                      // click, because the click returns only after the pass has ended.
                      d->CallAfter([&sawRunning, d] {
                          if (!d->Running()) return;
                          sawRunning = true;
                          for (wxWindow* w : std::initializer_list<wxWindow*>{d->okButton, d->saveButton, d->cancelButton})
                              EXPECT_FALSE(w->IsThisEnabled());
                          // Close returns false when the window vetoes the request.
                          EXPECT_FALSE(d->Close());  // the close box is refused
                          // and Escape, the keyboard's Cancel, does nothing
                          wxKeyEvent escape(wxEVT_CHAR_HOOK);
                          escape.m_keyCode = WXK_ESCAPE;
                          escape.SetEventObject(d);
                          d->GetEventHandler()->ProcessEvent(escape);
                      });
                      Click(d->okButton);
                      EXPECT_FALSE(d->Running());
                      EXPECT_TRUE(d->cancelButton->IsThisEnabled());
                      return d->GetReturnCode();
                  }),
                  ExpectMessage(wxS("Do you want to save the project?"), wxID_NO));
    PumpEvents();
    EXPECT_TRUE(sawRunning);
    // The full totals show that neither the close request nor Escape cut the pass short.
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(3), wxS("2 files, 3 lines, 14 words, 8 word vocabulary"));
}

TEST_F(ProjectCommands, AGreekProjectSavedAndReopenedStaysCp1253) {
    MyFrame* frame = Frame();
    TempDir dir;
    // In CP1253 these bytes are αβγ and αβ, two words made from the three letters that the
    // alphabet below defines.
    dir.write("greek.txt", "\xE1\xE2\xE3 \xE1\xE2\n");
    const std::string jex = dir.file("greek.jex");
    const int cp1253 = codePageIndexForShortName("CP1253");
    // The windows are expected in the order they open: the font chooser comes from inside the
    // project callback, then the question about saving and the file dialog follow the OK.
    wxTEST_DIALOG(frame->ProcessCommand(wxID_NEW),
                  ExpectProject([&](JexProject* d) {
                      ListFolder(d, dir.path());
                      AddAll(d);
                      // The alphabet is given as bytes, so it can be set before the page is
                      // chosen; the page only decides which characters the bytes show.
                      d->alphaPanel->SetValues("\xC1\xC2\xC3", "\xE1\xE2\xE3", "111");
                      d->titleText->ChangeValue(ToWx("\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC", cp1253));  // not yet Greek
                      Click(d->fontButton);
                      // Set again once the Greek page is in force, so that the text can be turned
                      // into the project's bytes when OK commits it.
                      d->titleText->ChangeValue(ToWx("\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC", cp1253));
                      Click(d->okButton);
                      return d->GetReturnCode();
                  }),
                  ExpectWindow<FontChoice>([&](FontChoice* chooser) {
                      chooser->Preset(wxS("Liberation Mono"), cp1253);
                      return wxID_OK;
                  }),
                  ExpectMessage(wxS("Do you want to save the project?"), wxID_YES),
                  ExpectFile(jex));
    PumpEvents();
    ASSERT_TRUE(fileExists(jex));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), Utf8ToWx(jex));
    EXPECT_EQ(frame->GetTitle(), myTitle + wxS(" - [greek.jex]"));
    EXPECT_EQ(frame->currentProject.charset, 161);
    // The shorter word comes first. The expected text is converted through CP1253, since the words
    // are kept as bytes of that page.
    EXPECT_EQ(frame->keyWordsField->GetValue(), ToWx("2 words: \xE1\xE2,\xE1\xE2\xE3,", cp1253));

    frame->currentProject.encoding = jex_default_encoding;  // the read must bring the page back
    wxTEST_DIALOG(frame->ProcessCommand(wxID_OPEN), ExpectFile(jex));
    EXPECT_EQ(frame->currentProject.encoding, wxFONTENCODING_CP1253);
    EXPECT_EQ(frame->currentProject.charset, 161);
    EXPECT_EQ(frame->currentProject.title, "\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), ToWx("\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC", cp1253));
    EXPECT_EQ(frame->openDir, dir.path());

    // Viewing it shows its own alphabet, page and letters, read-only.
    wxTEST_DIALOG(frame->ProcessCommand(ID_VIEW_PROJECT), ExpectProject([&](JexProject* d) {
                      EXPECT_EQ(d->GetTitle(), wxS("Jex Project"));
                      EXPECT_EQ(d->alphaPanel->capital, "\xC1\xC2\xC3");
                      // Every symbol in the project's font.
                      for (int col = 0; col < 3; ++col) {
                          EXPECT_EQ(d->alphaPanel->rowGrid->GetCellFont(0, col).GetFaceName(), wxS("Liberation Mono"));
                          // Row 1 shows the small letters; column by column the bytes E1, E2 and
                          // E3 must appear as the Greek characters they stand for in CP1253.
                          EXPECT_EQ(d->alphaPanel->rowGrid->GetCellValue(1, col), ToWx(std::string(1, char(0xE1 + col)), cp1253));
                      }
                      // When viewing, the combo holds one entry and not the whole catalogue.
                      EXPECT_EQ(d->alphabetCombo->GetCount(), 1u);
                      EXPECT_EQ(d->fontEncoding, wxFONTENCODING_CP1253);
                      EXPECT_EQ(d->projectPathText->GetValue(), Utf8ToWx(jex));
                      EXPECT_FALSE(d->okButton->IsThisEnabled());
                      EXPECT_FALSE(d->saveButton->IsThisEnabled());
                      EXPECT_FALSE(d->fontButton->IsThisEnabled());
                      EXPECT_TRUE(d->cancelButton->IsThisEnabled());
                      // In a new project, entry 0 loads the first alphabet of the catalogue. Here
                      // the same number means the project's own alphabet, which must stay as it
                      // is.
                      Pick(d->alphabetCombo, 0);
                      EXPECT_EQ(d->alphaPanel->capital, "\xC1\xC2\xC3");  // not the catalogue's first
                      return wxID_CANCEL;
                  }));
    PumpEvents();
}

TEST_F(ProjectCommands, OpeningAProjectFileFillsTheStatusBarAndEnables) {
    // A new frame is needed because one used by an earlier test may already have its panel
    // enabled, and then the change made by opening would not be seen.
    MyFrame* frame = RestartedFrame();
    ASSERT_FALSE(frame->frontPanel->IsEnabled());
    TempDir dir;
    project p;
    p.title = "Essays";
    p.filelist = {dir.write("e.txt", "x\n")};
    // The totals are invented and do not fit the one-word file above, so the status text further
    // down can only come from the numbers stored in the project.
    p.filecount = 1;
    p.totallinecount = 4;
    p.wordcount = 9;
    p.vocabcount = 7;
    p.name = "Courier New";
    p.capital = "AB";
    p.smaller = "ab";
    p.codings = "11";
    p.keyWords = {"ab", "ba"};
    // Runs parallel to keyWords: ab occurs twice and ba once.
    p.keyWordFreq = {2, 1};
    // L is marked as used without a value and K with one, and both must appear in the reference
    // format, as KL.
    p.refsused['L'] = 1;
    p.refValue['K'] = "9";
    p.refsused['K'] = 1;
    NullHost host;
    // The ending is in capitals, so recognising a project file must not depend on case.
    const std::string jex = dir.file("Essays.JEX");
    ASSERT_TRUE(SaveProject(jex, p, {}, SaveStamp{" 5 March 2011", "10:00:00", "Linux"}, host));
    wxTEST_DIALOG(frame->ProcessCommand(wxID_OPEN), ExpectFile(jex));
    wxStatusBar* status = frame->GetStatusBar();
    EXPECT_EQ(status->GetStatusText(1), Utf8ToWx(jex));
    EXPECT_EQ(status->GetStatusText(2), wxS("Essays"));
    EXPECT_EQ(status->GetStatusText(3), wxS("1 file, 4 lines, 9 words, 7 word vocabulary"));
    EXPECT_EQ(frame->keyWordsField->GetValue(), wxS("2 words: ab,ba,"));
    EXPECT_EQ(frame->frontPanel->concordancePanel->referenceFormat->GetValue(), wxS("KL"));
    EXPECT_EQ(frame->GetTitle(), myTitle + wxS(" - [Essays.JEX]"));
    EXPECT_TRUE(frame->frontPanel->IsEnabled());
    EXPECT_TRUE(frame->menuBar->IsEnabled(wxID_SAVE));
    EXPECT_EQ(frame->currentProject.refValue['K'], "9");
}

TEST_F(ProjectCommands, ADamagedProjectFileRightAfterStartUpChangesNothing) {
    MyFrame* frame = RestartedFrame();
    TempDir dir;
    // The text breaks off inside the title element, so reading fails at a point where part of a
    // project has already been seen.
    const std::string jex = dir.write("broken.jex", "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<!DOCTYPE jex [\r\n]>\r\n"
                                                    "<jex producedby=\"jex4.0\">\r\n<parameters>\r\n<project>\r\n<title>Cut");
    const std::string before = frame->currentProject.title;
    wxString message;
    wxTEST_DIALOG(frame->ProcessCommand(wxID_OPEN), ExpectFile(jex),
                  ExpectAnyMessage(&message));
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(frame->GetTitle(), myTitle);
    EXPECT_FALSE(frame->frontPanel->IsEnabled());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), wxEmptyString);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(3), wxEmptyString);
    // The fragment "Cut" must not reach the current project, although it stands in the file before
    // the break.
    EXPECT_EQ(frame->currentProject.title, before);
    // The folder is remembered even though reading failed, because the file dialog itself was
    // accepted.
    EXPECT_EQ(frame->openDir, dir.path());
}

TEST_F(ProjectCommands, OpeningATextFileStartsANewProject) {
    MyFrame* frame = Frame();
    TempDir dir;
    const std::string story = dir.write("story.TXT", "Once upon a time.\n");
    // Handed to ExpectFile as an extra step, so that the prompt and the filters are checked on the
    // dialog itself.
    auto openFilters = [](wxFileDialog* dlg) {
        EXPECT_EQ(dlg->GetMessage(), wxS("Choose a file"));
        EXPECT_EQ(dlg->GetWildcard(),
                  wxS("Jex projects (*.jex)|*.jex|Text files (*.ans;*.asc;*.txt)|*.ans;*.asc;*.txt"));
    };
    wxTEST_DIALOG(frame->ProcessCommand(wxID_OPEN), ExpectFile(story, wxID_OK, openFilters),
                  ExpectProject([&](JexProject* d) {
                      EXPECT_EQ(d->GetTitle(), wxS("New Jex Project"));
                      EXPECT_EQ(Items(d->fileList), (std::vector<std::string>{story}));
                      // Title and project path both come from the text file: story.TXT gives the
                      // title "story" and the path story.jex in the same folder.
                      EXPECT_EQ(d->titleText->GetValue(), wxS("story"));
                      EXPECT_EQ(d->projectPathText->GetValue(), Utf8ToWx(dir.file("story.jex")));
                      EXPECT_FALSE(d->alphaPanel->capital.empty());
                      Click(d->okButton);
                      return d->GetReturnCode();
                  }),
                  ExpectMessage(wxS("Do you want to save the project?"), wxID_YES),
                  // The save dialog starts in the project's folder, with its file name.
                  ExpectFile("", wxID_CANCEL, [&dir](wxFileDialog* dlg) {
                      EXPECT_EQ(dlg->GetDirectory(), Utf8ToWx(dir.path()));
                      EXPECT_EQ(dlg->GetFilename(), wxS("story.jex"));
                      EXPECT_EQ(dlg->GetWildcard(), wxS("Jex projects (*.jex)|*.jex"));
                  }));
    PumpEvents();
    // A cancelled save dialog keeps the proposed path in the title and the status bar.
    EXPECT_EQ(frame->GetTitle(), myTitle + wxS(" - [story.jex]"));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), Utf8ToWx(dir.file("story.jex")));
    // "Once upon a time." is one line of four words, none repeated, so the vocabulary has four
    // words too.
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(3), wxS("1 file, 1 line, 4 words, 4 word vocabulary"));
    EXPECT_FALSE(fileExists(dir.file("story.jex")));

    // Any other extension only records the folder.
    const std::string doc = dir.write("notes.doc", "x");
    wxTEST_DIALOG(frame->ProcessCommand(wxID_OPEN), ExpectFile(doc));
    EXPECT_EQ(frame->openDir, dir.path());
    EXPECT_EQ(frame->GetTitle(), myTitle + wxS(" - [story.jex]"));
}

TEST_F(ProjectCommands, SaveKeepsTheDialogOpenAndWritesTheFile) {
    MyFrame* frame = Frame();
    TextFolder folder;
    const std::string jex = folder.dir.file("kept.jex");
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    // The title and the label get recognisable old contents, so that the checks at the end can
    // tell a real update from text that was never touched.
    frame->SetTitle(myTitle + wxS(" - [earlier.jex]"));
    page->statusLabel->SetLabel(wxS(" 1 key, 3 citations"));
    wxTEST_DIALOG(frame->ProcessCommand(wxID_NEW),
                  ExpectProject([&](JexProject* d) {
                      ListFolder(d, folder.dir.path());
                      AddAll(d);
                      d->titleText->ChangeValue(wxS("Kept"));
                      Choose(d->refType1Radio);
                      d->letters.value['B' - 'A'] = "2";
                      // Save commits the project and writes the file but leaves the dialog open,
                      // so the path field and the reference format can be checked from inside it.
                      Click(d->saveButton);
                      EXPECT_EQ(d->projectPathText->GetValue(), Utf8ToWx(jex));
                      EXPECT_EQ(frame->frontPanel->concordancePanel->referenceFormat->GetValue(), wxS("BL"));
                      Click(d->cancelButton);  // the project stays committed
                      return d->GetReturnCode();
                  }),
                  ExpectFile(jex));
    PumpEvents();
    ASSERT_TRUE(fileExists(jex));
    const std::string bytes = readFileBytes(jex);
    // The file is searched as raw text, so these checks do not rely on the program's own reader.
    EXPECT_NE(bytes.find("<title>Kept</title>"), std::string::npos);
    EXPECT_NE(bytes.find("<row><symbol>B</symbol><value>2</value>"), std::string::npos);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), Utf8ToWx(jex));
    EXPECT_EQ(frame->currentProject.title, "Kept");
    // Cancelled after its Save, the dialog's project is the current one: the window names it
    // and no longer shows the results of the one before.
    EXPECT_EQ(frame->GetTitle(), myTitle + wxS(" - [kept.jex]"));
    // A single space is the label's cleared state, as the old results belong to the project
    // before.
    EXPECT_EQ(page->statusLabel->GetLabel(), wxS(" "));
    EXPECT_EQ(page->referenceFormat->GetValue(), wxS("BL"));

    // Cancel without a Save changes neither.
    wxTEST_DIALOG(frame->ProcessCommand(wxID_NEW), ExpectProject([&](JexProject* d) {
                      Click(d->cancelButton);
                      return d->GetReturnCode();
                  }));
    PumpEvents();
    EXPECT_EQ(frame->GetTitle(), myTitle + wxS(" - [kept.jex]"));
    EXPECT_EQ(frame->currentProject.title, "Kept");
}

TEST_F(ProjectCommands, ASaveThatCannotBeWrittenIsReportedAndKeepsThePath) {
    MyFrame* frame = Frame();
    TextFolder folder;
    JexProject* d = NewProjectDialog(frame);
    ListFolder(d, folder.dir.path());
    AddAll(d);
    // The same path is put into the field and the status bar, so that the test can tell whether
    // the failed save altered either of them.
    d->projectPathText->ChangeValue(wxS("/kept/path.jex"));
    frame->SetStatusText(wxS("/kept/path.jex"), 1);
    // The folders in between do not exist, so opening the file for writing fails and the system's
    // own error text ends up in the message.
    const std::string missing = folder.dir.file("no/such/folder/p.jex");
    // The method is called directly with a path, so no file dialog has to be expected, only the
    // error message.
    wxTEST_DIALOG(EXPECT_FALSE(d->SaveProject(Utf8ToWx(missing))),
                  ExpectMessage(Utf8ToWx("Cannot write " + missing + ": No such file or directory")));
    EXPECT_EQ(d->projectPathText->GetValue(), wxS("/kept/path.jex"));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), wxS("/kept/path.jex"));
    EXPECT_FALSE(fileExists(missing));
    // The status text was set by this test and not by the dialog, so it is cleared again for tests
    // that use the same frame later.
    frame->SetStatusText(wxEmptyString, 1);
    d->Destroy();
    PumpEvents();
}

TEST_F(ProjectCommands, AnEmptyCatalogueCannotCrashNew) {
    MyFrame* frame = Frame();
    // A full copy, put back at the end, because the session belongs to the frame and later tests
    // need the alphabets again.
    const AlphabetCatalogue saved = frame->session.catalogue;
    frame->session.catalogue.clear();
    wxTEST_DIALOG(frame->ProcessCommand(wxID_NEW), ExpectProject([&](JexProject* d) {
                      EXPECT_EQ(d->alphabetCombo->GetCount(), 0u);
                      EXPECT_TRUE(d->alphaPanel->capital.empty());
                      // No entry a user could pick: the event goes to the handler directly, as
                      // the toolkit could send it, and must be harmless.
                      wxCommandEvent pick(wxEVT_COMBOBOX, ID_PROJECT_ALPHABET);
                      // In an empty catalogue even index 0 is out of range, so the handler must
                      // check it before it looks up an alphabet.
                      pick.SetInt(0);
                      d->ProcessWindowEvent(pick);
                      return wxID_CANCEL;
                  }));
    PumpEvents();
    frame->session.catalogue = saved;
}

}  // namespace
