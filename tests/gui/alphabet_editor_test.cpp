// The alphabet side driven through its real windows: the editor over the project dialog (a
// real click and real keys while the dialog runs modally), its views, pad, Based on, Font and
// OK; the Open and Save Alphabet windows; the keypad; and the code page a chosen alphabet's
// hint selects in the project dialog.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "core/alphabet/alphabet.h"
#include "core/base/codepage.h"
#include "gui/alphabet/alphabeteditor.h"
#include "gui/alphabet/alphabetfiles.h"
#include "gui/alphabet/alphapanel.h"
#include "gui/alphabet/fontchoice.h"
#include "gui/alphabet/symbolpad.h"
#include "gui/alphabet/symbolview.h"
#include "gui/app/frontpanel.h"
#include "gui/app/ids.h"
#include "gui/app/myframe.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/project/jexproject.h"
#include "gui_test_support.h"
#include "support/temp_dir.h"

namespace {

const TempDir& scratch() {
    static TempDir dir;
    return dir;
}

MyFrame* Frame() { return StartedFrame(scratch().file("settings.ini")); }

class AlphabetEditor : public FrameSuite {};
class AlphabetFiles : public FrameSuite {};
class KeyPad : public FrameSuite {};
class AlphabetChoice : public FrameSuite {};

const int kCp1251 = codePageIndexForShortName("CP1251");
const int kCp1253 = codePageIndexForShortName("CP1253");

template <class T>
int CountChildren(wxWindow* parent) {
    int n = 0;
    for (wxWindow* w : parent->GetChildren())
        if (dynamic_cast<T*>(w)) ++n;
    return n;
}

// The Edit button pressed: the editor it opened.
AlphabetEditorV* OpenEditor(JexProject* d) {
    Click(d->editButton);
    return Child<AlphabetEditorV>(d);
}

// A new project's dialog with the editor its Edit button opened; the dialog, and the editor
// with it, go when the test ends.
struct EditorOnNewProject {
    MyFrame* frame = Frame();
    JexProject* d = NewProjectDialog(frame);
    AlphabetEditorV* ed = OpenEditor(d);
    ~EditorOnNewProject() {
        d->Destroy();
        PumpEvents();
    }
};

void ChooseInCombo(wxComboBox* combo, const wxString& name) {
    const int index = combo->FindString(name, true);
    ASSERT_NE(index, wxNOT_FOUND) << name.utf8_string();
    Pick(combo, index);
}

MyButtonK* PadKey(AlphabetEditorV* ed, int code) { return ed->padKeys[static_cast<size_t>(code)]->keyButton; }

// Presses a pad key as a user does: turns the pad to the page that holds it first.
void PressPadKey(AlphabetEditorV* ed, int code) {
    TurnToPageOf(PadKey(ed, code));
    Click(PadKey(ed, code));
}

// Clicks a cell as a user does: the grid's page of the views turned to the front first.
void ClickCell(wxGrid* grid, int row, int col) {
    TurnToPageOf(grid);
    EXPECT_TRUE(UserCanPress(grid));
    if (!UserCanPress(grid)) return;
    wxGridEvent event(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, row, col);
    grid->GetEventHandler()->ProcessEvent(event);
}

// Lets the toolkit show a window and settle where it is.
void WaitShown(wxWindow* w) {
    for (int i = 0; i < 200 && !w->IsShownOnScreen(); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

wxPoint CentreOf(wxWindow* w) {
    const wxRect r = w->GetScreenRect();
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
}

// ---- the editor ----

// While the dialog runs modally: its Edit button pressed, the editor shown holding the
// alphabet "PQ"; without an editor the dialog ends and null comes back.
AlphabetEditorV* OpenEditorOnPQ(JexProject* d) {
    AlphabetEditorV* editor = OpenEditor(d);
    if (!editor) {
        d->EndModal(wxID_CANCEL);
        return nullptr;
    }
    WaitShown(editor);
    editor->Loadcsc("PQ", "pq", "11");
    return editor;
}

TEST_F(AlphabetEditor, OverTheModalProjectDialogItTakesRealClicksAndKeys) {
    MyFrame* frame = Frame();
    JexProject* d = NewProjectDialog(frame);
    wxWeakRef<AlphabetEditorV> editor;
    wxString codesAfterTyping;
    d->CallAfter([&] {
        editor = OpenEditorOnPQ(d);
        if (!editor) return;
        wxUIActionSimulator sim;
        // A click at the end of the capital box, then 'R' typed there.
        const wxRect box = editor->capitalText->GetScreenRect();
        sim.MouseMove(box.GetRight() - 4, box.y + box.height / 2);
        sim.MouseClick();
        WaitShown(editor);
        sim.Char(WXK_END);
        sim.Char('R', wxMOD_SHIFT);
        WaitShown(editor);
        codesAfterTyping = editor->codesText->GetValue();
        // A click on Cancel closes the editor.
        sim.MouseMove(CentreOf(editor->cancelButton));
        sim.MouseClick();
        for (int i = 0; i < 200 && editor; ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
        d->EndModal(wxID_CANCEL);
    });
    d->ShowModal();
    EXPECT_EQ(codesAfterTyping, wxS("111"));
    EXPECT_FALSE(editor) << "the simulated click on Cancel did not reach the editor";
    d->Destroy();
    PumpEvents();
}

// A window that opens takes the keys typed next, wherever the pointer rests: the editor over
// the project dialog, and its Save Alphabet window over the editor. Keys typed into the window
// left behind would land in the wrong place (a file name typed into a cell of the alphabet).
TEST_F(AlphabetEditor, AWindowItOpensTakesTheKeysTypedNext) {
    MyFrame* frame = Frame();
    JexProject* d = NewProjectDialog(frame);
    wxWeakRef<AlphabetEditorV> editor;
    wxString capitalAfterTyping, fileNameAfterTyping, capitalAfterSaveTyping;
    d->CallAfter([&] {
        wxUIActionSimulator sim;
        // The pointer on the dialog, outside where the editor will open.
        const wxRect dialog = d->GetScreenRect();
        sim.MouseMove(dialog.x + 20, dialog.GetBottom() - 12);
        WaitShown(d);
        editor = OpenEditorOnPQ(d);
        if (!editor) return;
        editor->capitalText->SetInsertionPointEnd();
        EXPECT_FALSE(editor->GetScreenRect().Contains(wxPoint(dialog.x + 20, dialog.GetBottom() - 12)));
        sim.Char('R', wxMOD_SHIFT);
        WaitShown(editor);
        capitalAfterTyping = editor->capitalText->GetValue();

        // Save Alphabet from the File menu, the pointer still outside it.
        editor->ProcessCommand(wxID_SAVE);
        AlphabetSave* save = Child<AlphabetSave>(editor);
        if (save) {
            WaitShown(save);
            EXPECT_FALSE(save->GetScreenRect().Contains(wxPoint(dialog.x + 20, dialog.GetBottom() - 12)));
            sim.Char('z');
            WaitShown(save);
            fileNameAfterTyping = save->fileText->GetValue();
            capitalAfterSaveTyping = editor->capitalText->GetValue();
            save->Destroy();
        }
        editor->Destroy();
        PumpEvents();
        d->EndModal(wxID_CANCEL);
    });
    d->ShowModal();
    EXPECT_EQ(capitalAfterTyping, wxS("PQR"));
    EXPECT_TRUE(fileNameAfterTyping.Contains(wxS("z"))) << fileNameAfterTyping.utf8_string();
    EXPECT_EQ(capitalAfterSaveTyping, wxS("PQR"));
    d->Destroy();
    PumpEvents();
}

TEST_F(AlphabetEditor, OpensOnTheDialogsAlphabetAndKeepsItsViewsInStep) {
    MyFrame* frame = Frame();
    JexProject* d = NewProjectDialog(frame);
    d->alphaPanel->SetValues("ABCD", "abcd", "1111");
    AlphabetEditorV* ed = OpenEditor(d);
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->GetTitle(), wxS("Alphabet Editor"));
    EXPECT_TRUE(ed->IsShown());
    EXPECT_EQ(ed->nameText->GetValue(), wxS("Custom"));
    EXPECT_EQ(ed->basedOnCombo->GetCount(), d->alphabetCombo->GetCount());
    EXPECT_EQ(ed->basedOnCombo->GetValue(), wxS("English"));
    EXPECT_EQ(ed->hintText->GetValue(), Utf8ToWx(frame->schemeHint[static_cast<size_t>(frame->catalogue.indexOf("English"))]));
    EXPECT_EQ(ed->capitalText->GetValue(), wxS("ABCD"));  // the dialog's alphabet, not the catalogue's
    EXPECT_EQ(ed->listGrid->GetCellValue(3, 1), wxS("D"));
    EXPECT_EQ(ed->rowGrid->GetCellValue(1, 3), wxS("d"));
    EXPECT_EQ(ed->listGrid->GetCellValue(13, 0), wxS("14"));
    EXPECT_EQ(ed->capitalCountLabel->GetLabel(), wxS("4"));
    EXPECT_EQ(ed->viewNotebook->GetSelection(), 0);
    EXPECT_EQ(ed->padNotebook->GetSelection(), 1);
    EXPECT_EQ(ed->encodingText->GetValue(), d->encodingText->GetValue());
    EXPECT_EQ(ed->fontFaceText->GetValue(), d->fontNameText->GetValue());

    // The pad writes into a box at its insertion point once the box took the focus.
    auto focusBox = [](wxTextCtrl* box) {
        box->SetFocus();
        wxFocusEvent focus(wxEVT_SET_FOCUS, box->GetId());
        focus.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(focus);
        box->SetInsertionPointEnd();
    };
    focusBox(ed->smallText);
    EXPECT_EQ(SaveFocus, ed->smallText);
    EXPECT_EQ(ed->padTargetText->GetLabel(), wxS("Small"));
    PressPadKey(ed, 'e');
    EXPECT_EQ(ed->smallText->GetValue(), wxS("abcde"));
    EXPECT_EQ(ed->codesText->GetValue(), wxS("11111"));
    focusBox(ed->capitalText);
    PressPadKey(ed, 'E');
    EXPECT_EQ(ed->capitalText->GetValue(), wxS("ABCDE"));
    EXPECT_EQ(ed->listGrid->GetCellValue(4, 1), wxS("E"));
    EXPECT_EQ(ed->rowGrid->GetCellValue(1, 4), wxS("e"));
    EXPECT_EQ(ed->capitalCountLabel->GetLabel(), wxS("5"));

    // A cell of the list grid edited: every view follows.
    ed->listGrid->SetCellValue(5, 1, wxS("F"));
    wxGridEvent changed(ID_ALPHA_LISTGRID, wxEVT_GRID_CELL_CHANGED, ed->listGrid, 5, 1);
    ed->listGrid->GetEventHandler()->ProcessEvent(changed);
    EXPECT_EQ(ed->capitalText->GetValue(), wxS("ABCDEF"));
    EXPECT_EQ(ed->smallText->GetValue(), wxS("abcde"));
    EXPECT_EQ(ed->codesText->GetValue(), wxS("111111"));
    EXPECT_EQ(ed->rowGrid->GetCellValue(0, 5), wxS("F"));
    EXPECT_EQ(ed->listGrid->GetCellValue(5, 3), wxS("1"));

    // The pad writes a digraph into a clicked cell of the list grid...
    ClickCell(ed->listGrid, 6, 1);
    EXPECT_EQ(ed->padTargetText->GetLabel(), wxS("list grid: capital of position 7"));
    PressPadKey(ed, 'C');
    PressPadKey(ed, 'h');
    EXPECT_EQ(ed->listGrid->GetCellValue(6, 1), wxS("Ch"));
    EXPECT_EQ(ed->rowGrid->GetCellValue(0, 6), wxS("Ch"));
    EXPECT_EQ(ed->capitalText->GetValue(), wxS("ABCDEFCh"));
    EXPECT_EQ(ed->codesText->GetValue(), wxS("1111111^"));
    EXPECT_EQ(ed->capitalCountLabel->GetLabel(), wxS("7/8"));
    // ... only code digits into a code cell, and nothing from the key of byte 0.
    ClickCell(ed->rowGrid, 2, 0);
    EXPECT_EQ(ed->padTargetText->GetLabel(), wxS("row grid: Code of position 1 (digits 0 to 6)"));
    PressPadKey(ed, '9');
    PressPadKey(ed, 0);
    EXPECT_EQ(ed->rowGrid->GetCellValue(2, 0), wxS("1"));
    PressPadKey(ed, '2');
    EXPECT_EQ(ed->listGrid->GetCellValue(0, 3), wxS("2"));
    EXPECT_EQ(ed->codesText->GetValue(), wxS("2111111^"));

    // The codes box refuses letters from the keyboard; Tab passes on, to leave the box.
    for (int key : {static_cast<int>('a'), static_cast<int>('7'), static_cast<int>(WXK_RETURN)}) {
        wxKeyEvent typed(wxEVT_CHAR);
        typed.m_keyCode = key;
        ed->codesText->OnChar(typed);
        EXPECT_FALSE(typed.GetSkipped()) << key;
    }
    for (int key : {static_cast<int>('3'), static_cast<int>('^'), static_cast<int>(WXK_LEFT), static_cast<int>(WXK_TAB)}) {
        wxKeyEvent typed(wxEVT_CHAR);
        typed.m_keyCode = key;
        ed->codesText->OnChar(typed);
        EXPECT_TRUE(typed.GetSkipped()) << key;
    }

    // Pointing at a cell shows its symbol; the position column rests the inspector.
    const wxRect cell = ed->listGrid->CellToRect(6, 1);
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(ed->listGrid->CalcScrolledPosition(cell.GetPosition()) + wxPoint(3, 3));
    ed->listGrid->GetGridWindow()->GetEventHandler()->ProcessEvent(motion);
    EXPECT_EQ(ed->mainInspector->glyphButton->GetLabel(), wxS("Ch"));
    EXPECT_EQ(ed->mainInspector->codeLabel->GetLabel(), wxS("67  43"));
    EXPECT_FALSE(ed->mainInspector->lockButton->IsShown());
    ed->OnGridCellMotion(ID_ALPHA_LISTGRID, 6, 0);
    EXPECT_TRUE(ed->mainInspector->lockButton->IsShown());

    // The "What Is Help" tool shows the help book's page on the editor.
    wxCommandEvent whatIs(wxEVT_MENU, ID_WHAT_IS_HELP);
    ed->ProcessWindowEvent(whatIs);
    PumpEvents();
    wxHtmlHelpFrame* helpFrame = frame->help.GetFrame();
    ASSERT_NE(helpFrame, nullptr);
    EXPECT_TRUE(helpFrame->IsShown());
    wxHtmlWindow* helpPage = frame->help.GetHelpWindow()->GetHtmlWindow();
    EXPECT_TRUE(helpPage->GetOpenedPage().Contains(wxS("alphabets.html")));
    EXPECT_EQ(helpPage->GetOpenedAnchor(), wxS("editor"));
    helpFrame->Close(true);
    PumpEvents();

    // Cancel leaves the dialog as it was.
    wxWeakRef<AlphabetEditorV> ref(ed);
    Click(ed->cancelButton);
    PumpEvents();
    EXPECT_FALSE(ref);
    EXPECT_EQ(d->alphaPanel->capital, "ABCD");
    d->Destroy();
    PumpEvents();
}

TEST_F(AlphabetEditor, BasedOnAndFontShowTheAlphabetInItsCodePage) {
    EditorOnNewProject opened;
    ASSERT_NE(opened.ed, nullptr);
    MyFrame* frame = opened.frame;
    AlphabetEditorV* ed = opened.ed;
    const size_t russian = static_cast<size_t>(frame->catalogue.indexOf("Russian"));
    ChooseInCombo(ed->basedOnCombo, wxS("Russian"));
    EXPECT_EQ(ed->currentEncoding, wxFONTENCODING_CP1251);
    EXPECT_EQ(ed->encodingText->GetValue(), wxS("Windows Cyrillic (CP 1251)"));
    EXPECT_EQ(ed->capitalText->GetValue(), ToWx(frame->schemeCapital[russian], kCp1251));
    EXPECT_EQ(ed->listGrid->GetCellValue(0, 1), wxString::FromUTF8("\xD0\x90"));  // А
    EXPECT_EQ(ed->hintText->GetValue(), ToWx(frame->schemeHint[russian], kCp1251));
    EXPECT_EQ(PadKey(ed, 0xE6)->GetLabel(), wxString::FromUTF8("\xD0\xB6"));  // ж
    EXPECT_EQ(ed->nameText->GetValue(), wxS("Custom"));

    // Font: Greek; the bytes stay, their characters follow the page.
    wxTEST_DIALOG(Click(ed->fontButton), ExpectWindow<FontChoice>([&](FontChoice* chooser) {
                      chooser->Preset(wxS("Liberation Mono"), kCp1253);
                      return wxID_OK;
                  }));
    EXPECT_EQ(ed->currentEncoding, wxFONTENCODING_CP1253);
    EXPECT_EQ(ed->fontFaceText->GetValue(), wxS("Liberation Mono"));
    EXPECT_EQ(ed->model.capitalText, frame->schemeCapital[russian]);
    EXPECT_EQ(ed->capitalText->GetValue(), ToWx(frame->schemeCapital[russian], kCp1253));
    EXPECT_EQ(PadKey(ed, 0xE1)->GetLabel(), wxString::FromUTF8("\xCE\xB1"));  // α
    EXPECT_EQ(ed->listGrid->GetCellFont(0, 1).GetFaceName(), wxS("Liberation Mono"));
    // Cancelled: nothing changes.
    wxTEST_DIALOG(Click(ed->fontButton), ExpectWindow<FontChoice>([](FontChoice*) { return wxID_CANCEL; }));
    EXPECT_EQ(ed->currentEncoding, wxFONTENCODING_CP1253);

    // An alphabet longer than the row grid keeps its tail through the views.
    std::string cap, sml, cod;
    for (int i = 0; i < 300; ++i) {
        cap += std::string{static_cast<char>('A' + i % 26), static_cast<char>('0' + i / 26)};
        sml += std::string{static_cast<char>('a' + i % 26), static_cast<char>('0' + i / 26)};
        cod += "1~";
    }
    ed->Loadcsc(cap, sml, cod);
    EXPECT_GE(ed->listGrid->GetNumberRows(), 300);
    EXPECT_EQ(ed->rowGrid->GetNumberCols(), 256);
    ClickCell(ed->rowGrid, 0, 0);
    PressPadKey(ed, 'Q');
    EXPECT_EQ(ed->model.capitalSymbols.size(), 300u);
    EXPECT_EQ(ed->model.capitalSymbols.back(), cap.substr(598));
}

TEST_F(AlphabetEditor, OkStoresTheAlphabetAndWritesBackIntoTheDialog) {
    EditorOnNewProject opened;
    ASSERT_NE(opened.ed, nullptr);
    MyFrame* frame = opened.frame;
    JexProject* d = opened.d;
    AlphabetEditorV* ed = opened.ed;
    ChooseInCombo(ed->basedOnCombo, wxS("Russian"));
    const size_t russian = static_cast<size_t>(frame->catalogue.indexOf("Russian"));
    const size_t before = frame->catalogue.size();

    // A duplicate symbol is refused with its message; the editor stays.
    ed->codesText->SetValue(wxS("11"));
    ed->smallText->SetValue(ToWx("\xE0\xE0", kCp1251));
    ed->capitalText->SetValue(ToWx("\xC0\xE0", kCp1251));
    wxWeakRef<AlphabetEditorV> ref(ed);
    wxTEST_DIALOG(Click(ed->okButton), ExpectMessage(wxString::FromUTF8("a duplicate symbol (\xD0\xB0) has been found")));
    PumpEvents();
    ASSERT_TRUE(ref);
    EXPECT_EQ(frame->catalogue.size(), before);

    ChooseInCombo(ed->basedOnCombo, wxS("Russian"));
    ed->nameText->SetValue(wxS("Russki"));
    ed->hintText->SetValue(wxString::FromUTF8("CP1251 - \xD0\xBC\xD0\xBE\xD0\xB9"));  // "мой"
    Click(ed->okButton);
    PumpEvents();
    EXPECT_FALSE(ref);
    const int stored = frame->catalogue.indexOf("Russki");
    ASSERT_GE(stored, 0);
    EXPECT_EQ(frame->catalogue.size(), before + 1);
    EXPECT_EQ(frame->schemeCapital[static_cast<size_t>(stored)], frame->schemeCapital[russian]);
    EXPECT_EQ(frame->schemeHint[static_cast<size_t>(stored)], "CP1251 - \xEC\xEE\xE9");
    EXPECT_EQ(d->alphaPanel->capital, frame->schemeCapital[russian]);
    EXPECT_EQ(d->alphaPanel->alphabetEncoding, wxFONTENCODING_CP1251);
    EXPECT_EQ(d->alphabetCombo->GetCount(), before + 1);
    EXPECT_EQ(d->alphabetCombo->GetSelection(), stored);
    EXPECT_EQ(d->alphabetCombo->GetValue(), wxS("Russki"));
    EXPECT_EQ(d->hintLabel->GetLabel(), wxString::FromUTF8("CP1251 - \xD0\xBC\xD0\xBE\xD0\xB9 "));
    EXPECT_EQ(d->fontEncoding, wxFONTENCODING_CP1251);
    EXPECT_EQ(d->charset, 204);
    EXPECT_EQ(d->encodingText->GetValue(), wxS("Windows Cyrillic (CP 1251)"));
    // What the commit takes: the hint's own bytes.
    EXPECT_EQ(d->Values().hintLabel, "CP1251 - \xEC\xEE\xE9 ");
    EXPECT_EQ(d->Values().encoding, wxFONTENCODING_CP1251);

    // "russki" next to "Russki": OK selects its own entry, not the first equal ignoring case.
    ed = OpenEditor(d);
    ed->nameText->SetValue(wxS("russki"));
    Click(ed->okButton);
    PumpEvents();
    EXPECT_EQ(d->alphabetCombo->GetValue(), wxS("russki"));
    EXPECT_EQ(d->alphabetCombo->GetSelection(), frame->catalogue.indexOf("russki"));
}

// A name or hint holding a character its code page cannot hold is refused by OK and by Save
// Alphabet: stored, "Болгарс" and "Русский" both became "???????", the second replacing the
// first in the catalogue.
TEST_F(AlphabetEditor, ANameOrHintItsCodePageCannotHoldIsRefused) {
    TempDir dir;
    EditorOnNewProject opened;
    ASSERT_NE(opened.ed, nullptr);
    MyFrame* frame = opened.frame;
    AlphabetEditorV* ed = opened.ed;
    ChooseInCombo(ed->basedOnCombo, wxS("Russian"));
    const size_t before = frame->catalogue.size();
    wxWeakRef<AlphabetEditorV> ref(ed);

    ed->nameText->SetValue(wxString::FromUTF8("\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9"));
    const wxString nameRefusal = wxString::FromUTF8(
        "The name holds \"\xD0\xA0\", which the code page Windows Western European (CP 1252) cannot hold.");
    wxTEST_DIALOG(Click(ed->okButton), ExpectMessage(nameRefusal));
    PumpEvents();
    ASSERT_TRUE(ref);
    ed->ProcessCommand(wxID_SAVE);
    AlphabetSave* save = Child<AlphabetSave>(ed);
    ASSERT_NE(save, nullptr);
    // Refused before any file is chosen (a file dialog shown instead is cancelled).
    wxTEST_DIALOG(Click(save->okButton), CancelFileDialog().Optional(), ExpectMessage(nameRefusal));
    PumpEvents();
    ASSERT_EQ(Child<AlphabetSave>(ed), save);
    EXPECT_EQ(frame->catalogue.size(), before);
    EXPECT_EQ(frame->catalogue.indexOf("???????"), -1);

    // A hint is held by the page it names: Cyrillic in a CP1251 hint, not in a CP1250 one.
    ed->nameText->SetValue(wxS("Russkaya"));
    ed->hintText->SetValue(wxString::FromUTF8("CP1250 - \xD0\xBC\xD0\xBE\xD0\xB9"));
    wxTEST_DIALOG(Click(ed->okButton),
                  ExpectMessage(wxString::FromUTF8(
                      "The hint holds \"\xD0\xBC\", which the code page Windows Central European (CP 1250) cannot hold.")));
    PumpEvents();
    ASSERT_TRUE(ref);
    EXPECT_EQ(frame->catalogue.indexOf("Russkaya"), -1);

    ed->hintText->SetValue(wxString::FromUTF8("CP1251 - \xD0\xBC\xD0\xBE\xD0\xB9"));
    const std::string file = dir.file("russkaya.dat");
    wxTEST_DIALOG(Click(save->okButton), ExpectFile(file));
    PumpEvents();
    EXPECT_NE(readFileBytes(file).find("<alphabet>Russkaya</alphabet>"), std::string::npos);
    Click(ed->okButton);
    PumpEvents();
    EXPECT_FALSE(ref);
    EXPECT_GE(frame->catalogue.indexOf("Russkaya"), 0);
}

// ---- Open and Save Alphabet ----

TEST_F(AlphabetFiles, SaveAllThenOpenWithOverwriteRestoresTheCatalogue) {
    TempDir dir;
    EditorOnNewProject opened;
    ASSERT_NE(opened.ed, nullptr);
    MyFrame* frame = opened.frame;
    JexProject* d = opened.d;
    AlphabetEditorV* ed = opened.ed;
    ed->nameText->SetValue(wxS("Mine"));
    ChooseInCombo(ed->basedOnCombo, wxS("German"));
    const AlphabetCatalogue before = frame->catalogue;

    ed->ProcessCommand(wxID_SAVE);
    AlphabetSave* save = Child<AlphabetSave>(ed);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->GetTitle(), wxS("Save Alphabet"));
    EXPECT_EQ(save->dirLabel->GetLabel(), wxGetCwd());
    EXPECT_EQ(save->fileText->GetValue(), wxS("custom.dat"));
    EXPECT_EQ(save->modeBox->GetSelection(), 0);
    EXPECT_EQ(save->modeBox->GetString(1), wxS("Save all alphabets"));
    save->modeBox->SetSelection(1);
    const std::string all = dir.file("all.dat");
    wxTEST_DIALOG(Click(save->okButton), ExpectFile(all));
    PumpEvents();
    EXPECT_EQ(Child<AlphabetSave>(ed), nullptr);
    ASSERT_EQ(CountChildren<AlphabetSave>(ed), 0);
    std::string bytes = readFileBytes(all);
    EXPECT_NE(bytes.find("<alphabet>Mine</alphabet>"), std::string::npos);
    EXPECT_EQ(bytes.rfind("<block>\n<alphabet>Mine</alphabet>"), bytes.rfind("<block>"));  // last

    // The catalogue changed meanwhile; Open with Overwrite brings the saved one back, with Mine.
    frame->catalogue.AddScheme("Zulu", "Z", "z", "1", "");
    frame->FillSchemesIntoComboBox(ed->basedOnCombo, "German");
    ed->ProcessCommand(wxID_OPEN);
    AlphabetOpen* open = Child<AlphabetOpen>(ed);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetTitle(), wxS("Open Alphabet"));
    EXPECT_EQ(open->modeBox->GetString(0), wxS("Merge alphabets with current list"));
    // A missing file is reported and changes nothing; the window stays for another try.
    open->dirLabel->SetLabel(Utf8ToWx(dir.path()));
    open->fileText->ChangeValue(wxS("missing.dat"));
    open->modeBox->SetSelection(1);
    wxTEST_DIALOG(Click(open->okButton), ExpectMessage(Utf8ToWx("Cannot open file " + dir.file("missing.dat") + ": No such file or directory")));
    PumpEvents();
    EXPECT_EQ(Child<AlphabetOpen>(ed), open);
    EXPECT_GE(frame->catalogue.indexOf("Zulu"), 0);
    open->fileText->ChangeValue(wxS("all.dat"));
    Click(open->okButton);
    PumpEvents();
    EXPECT_EQ(Child<AlphabetOpen>(ed), nullptr);
    AlphabetCatalogue expected = before;
    expected.AddScheme(ed->EditedAlphabet());
    EXPECT_EQ(frame->schemeAlphabet, expected.schemeAlphabet);
    EXPECT_EQ(frame->schemeCapital, expected.schemeCapital);
    EXPECT_EQ(frame->schemeHint, expected.schemeHint);
    // Both lists refilled in catalogue order, showing what "Based on" showed.
    ASSERT_EQ(ed->basedOnCombo->GetCount(), frame->catalogue.size());
    ASSERT_EQ(d->alphabetCombo->GetCount(), frame->catalogue.size());
    for (unsigned i = 0; i < ed->basedOnCombo->GetCount(); ++i) {
        EXPECT_EQ(ed->basedOnCombo->GetString(i), Utf8ToWx(frame->schemeAlphabet[i]));
        EXPECT_EQ(d->alphabetCombo->GetString(i), Utf8ToWx(frame->schemeAlphabet[i]));
    }
    EXPECT_EQ(ed->basedOnCombo->GetValue(), wxS("German"));
    EXPECT_EQ(d->alphabetCombo->GetValue(), wxS("German"));
}

TEST_F(AlphabetFiles, AFailedSaveSaysSoAndKeepsItsWindow) {
    TempDir dir;
    const std::string taken = dir.file("taken.dat");
    ASSERT_EQ(::mkdir(taken.c_str(), 0755), 0);  // a folder where the file should go
    EditorOnNewProject opened;
    AlphabetEditorV* ed = opened.ed;
    ASSERT_NE(ed, nullptr);
    ed->ProcessCommand(wxID_SAVE);
    AlphabetSave* save = Child<AlphabetSave>(ed);
    ASSERT_NE(save, nullptr);
    wxTEST_DIALOG(Click(save->okButton), ExpectFile(taken), ExpectMessage(Utf8ToWx("Cannot write " + taken + ": Is a directory")));
    PumpEvents();
    EXPECT_EQ(Child<AlphabetSave>(ed), save);
    EXPECT_EQ(save->fileText->GetValue(), wxS("taken.dat"));
    // Cancelling the file dialog writes nothing and closes the window.
    wxTEST_DIALOG(Click(save->okButton), ExpectFile("", wxID_CANCEL));
    PumpEvents();
    EXPECT_EQ(Child<AlphabetSave>(ed), nullptr);
}

// ---- the keypad ----

TEST_F(KeyPad, TypesALetterOfTheProjectsCodePageIntoTheKeyEntry) {
    MyFrame* frame = Frame();
    frame->currentProject.encoding = wxFONTENCODING_CP1251;
    frame->currentProject.name = "Liberation Mono";
    frame->MyEnable(true);
    frame->Setfont();
    wxTextCtrl* entry = frame->frontPanel->concordancePanel->keyEntry;
    entry->ChangeValue(wxS("abc"));
    entry->SetSelection(0, 1);

    frame->ProcessCommand(ID_VIEW_KEYPAD);
    KeyPadView1* pad = Child<KeyPadView1>(frame);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetTitle(), wxS("KeyPad"));
    EXPECT_EQ(pad->target, entry);
    EXPECT_EQ(SaveFocus, entry);
    EXPECT_EQ(pad->padNotebook->GetSelection(), 1);
    EXPECT_EQ(pad->GetPosition().y, 180);
    EXPECT_EQ(pad->GetPosition().x, (frame->GetSize().x - pad->GetSize().x) / 2);

    // The keys of both pages: byte order, the page's characters.
    std::vector<MyButtonK*> keys(256, nullptr);
    std::function<void(wxWindow*)> collect = [&](wxWindow* w) {
        if (auto* k = dynamic_cast<MyButtonK*>(w)) keys[static_cast<size_t>(k->charCode)] = k;
        for (wxWindow* c : w->GetChildren()) collect(c);
    };
    collect(pad);
    for (MyButtonK* k : keys) ASSERT_NE(k, nullptr);
    MyButtonK* zhe = keys[0xE6];
    EXPECT_EQ(zhe->GetLabel(), wxString::FromUTF8("\xD0\xB6"));
    EXPECT_EQ(zhe->GetFont().GetFaceName(), wxS("Liberation Mono"));
    EXPECT_EQ(keys[0]->GetLabel(), wxEmptyString);

    // A click replaces the selection; the key of byte 0 types nothing.
    Click(zhe);
    EXPECT_EQ(entry->GetValue(), wxString::FromUTF8("\xD0\xB6" "bc"));
    TurnToPageOf(keys[0]);  // the first page, as a user turns to it
    Click(keys[0]);
    TurnToPageOf(keys[0xE0]);
    Click(keys[0xE0]);
    EXPECT_EQ(entry->GetValue(), wxString::FromUTF8("\xD0\xB6\xD0\xB0" "bc"));
    EXPECT_EQ(FromWx(entry->GetValue(), kCp1251), "\xE6\xE0" "bc");

    // Pointing at a key shows it in the inspector; leaving brings the lock back.
    auto* inspector = dynamic_cast<SymbolView*>(pad->FindWindow(ID_CHAR_INSPECTOR));
    ASSERT_NE(inspector, nullptr);
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    zhe->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(inspector->glyphButton->GetLabel(), wxString::FromUTF8("\xD0\xB6"));
    EXPECT_EQ(inspector->codeLabel->GetLabel(), wxS("230  e6"));
    EXPECT_FALSE(inspector->lockButton->IsShown());
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    zhe->GetEventHandler()->ProcessEvent(leave);
    EXPECT_TRUE(inspector->lockButton->IsShown());
    EXPECT_EQ(inspector->codeLabel->GetLabel(), wxS("230  e6"));

    // Every command opens one more; Close closes one.
    frame->ProcessCommand(ID_VIEW_KEYPAD);
    EXPECT_EQ(CountChildren<KeyPadView1>(frame), 2);
    Click(pad->FindWindow(ID_KEYPAD_CLOSE));
    PumpEvents();
    EXPECT_EQ(CountChildren<KeyPadView1>(frame), 1);
    Child<KeyPadView1>(frame)->Destroy();
    PumpEvents();
}

// ---- choosing an alphabet in the project dialog ----

TEST_F(AlphabetChoice, AHintsCodePageIsSelectedWithItsAlphabet) {
    MyFrame* frame = Frame();
    frame->catalogue.AddScheme("Plain", "XY", "xy", "11", "letters without a page");
    JexProject* d = NewProjectDialog(frame);
    EXPECT_EQ(d->fontEncoding, wxFONTENCODING_CP1252);  // English

    ChooseInCombo(d->alphabetCombo, wxS("Russian"));
    const size_t russian = static_cast<size_t>(frame->catalogue.indexOf("Russian"));
    EXPECT_EQ(d->fontEncoding, wxFONTENCODING_CP1251);
    EXPECT_EQ(d->charset, 204);
    EXPECT_EQ(d->encodingText->GetValue(), wxS("Windows Cyrillic (CP 1251)"));
    EXPECT_EQ(d->alphaPanel->alphabetEncoding, wxFONTENCODING_CP1251);
    EXPECT_EQ(d->alphaPanel->rowGrid->GetCellValue(0, 0), wxString::FromUTF8("\xD0\x90"));  // А
    EXPECT_EQ(d->hintLabel->GetLabel(), ToWx(frame->schemeHint[russian], kCp1251) + wxS(" "));
    EXPECT_NE(d->hintLabel->GetLabel().Find(wxString::FromUTF8("\xD1\x91")), wxNOT_FOUND);  // ё, not a Western letter
    EXPECT_EQ(d->Values().hintLabel, frame->schemeHint[russian] + " ");
    EXPECT_EQ(d->Values().encoding, wxFONTENCODING_CP1251);

    // A hint naming no page changes nothing; a Western alphabet brings CP1252 back.
    ChooseInCombo(d->alphabetCombo, wxS("Plain"));
    EXPECT_EQ(d->fontEncoding, wxFONTENCODING_CP1251);
    EXPECT_EQ(d->hintLabel->GetLabel(), wxS("letters without a page "));
    ChooseInCombo(d->alphabetCombo, wxS("Welsh"));
    EXPECT_EQ(d->encodingText->GetValue(), wxS("Celtic (ISO-8859-14)"));
    EXPECT_EQ(d->charset, 0);
    ChooseInCombo(d->alphabetCombo, wxS("English"));
    EXPECT_EQ(d->fontEncoding, wxFONTENCODING_CP1252);
    EXPECT_EQ(d->encodingText->GetValue(), wxS("Windows Western European (CP 1252)"));

    // A hint longer than its line (Czech's, in the dialog as it opens) ends in an ellipsis and
    // shows whole as the tooltip, instead of being cut off.
    d->Show();
    PumpEvents();
    ChooseInCombo(d->alphabetCombo, wxS("Czech"));
    PumpEvents();
    const wxString czech = ToWx(frame->schemeHint[static_cast<size_t>(frame->catalogue.indexOf("Czech"))],
                                codePageIndexForShortName("CP1250"));
    EXPECT_EQ(d->hintLabel->GetLabel(), czech + wxS(" "));
    EXPECT_GT(d->hintLabel->GetTextExtent(czech).x, d->hintLabel->GetSize().x);
    EXPECT_TRUE(d->hintLabel->HasFlag(wxST_ELLIPSIZE_END));
    EXPECT_EQ(d->hintLabel->GetToolTipText(), czech);
    ChooseInCombo(d->alphabetCombo, wxS("English"));
    EXPECT_EQ(d->hintLabel->GetToolTipText(), wxS("CP1252 - English: the letters A to Z"));
    d->Hide();
    d->Destroy();

    // Every catalogue hint names a page, shown in it.
    for (size_t i = 0; i < frame->catalogue.size(); ++i) {
        if (frame->schemeAlphabet[i] == "Plain") continue;
        EXPECT_GE(hintCodePage(frame->schemeHint[i]), 0) << frame->schemeAlphabet[i];
    }
    PumpEvents();
}

}  // namespace
