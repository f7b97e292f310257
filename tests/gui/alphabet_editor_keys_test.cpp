// The alphabet editor over the project dialog running modally, as the program runs it, driven
// with the real keyboard and pointer: Escape in a cell edit, in the editor and in the Open and
// Save Alphabet windows; the File menu's shortcuts and keyboard navigation; the close box. The
// project dialog must stay open with its fields whatever the editor's windows do. Also the
// keypad: the keys typed after it opens go on into the key entry.
//
// The close box is pressed the way a window manager presses it: a WM_DELETE_WINDOW message of
// the WM_PROTOCOLS kind sent to the window through the X server.
#include <gtest/gtest.h>

#include <functional>
#include <wx/grid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "gui/alphabet/alphabeteditor.h"
#include "gui/alphabet/alphabetfiles.h"
#include "gui/alphabet/alphapanel.h"
#include "gui/alphabet/symbolpad.h"
#include "gui/app/frontpanel.h"
#include "gui/concordance/concordancepanel.h"
#include "fixture_project.h"
#include "gui_test_support.h"
#include "close_box.h"
#include "real_input_support.h"

namespace {

const TempDir& scratch() {
    static TempDir dir;
    return dir;
}

MyFrame* Frame() { return StartedFrame(scratch().file("settings.ini")); }

class EditorKeys : public FrameSuite {};
class KeyPadKeys : public FrameSuite {};

bool HasFocusIn(wxWindow* window) {
    wxWindow* focus = wxWindow::FindFocus();
    return focus && (focus == window || window->IsDescendant(focus));
}

// A new project's dialog with a title and a file of its own, the fields that must outlive
// whatever the editor does.
JexProject* DialogWithFields(MyFrame* frame) {
    JexProject* d = NewProjectDialog(frame);
    d->titleText->ChangeValue(wxS("Psalms"));
    d->fileList->Append(Utf8ToWx(scratch().file("psalms.txt")));
    return d;
}

testing::AssertionResult DialogKeptItsFields(JexProject* d) {
    if (!d->IsModal()) return testing::AssertionFailure() << "the project dialog ended";
    if (!d->IsShown()) return testing::AssertionFailure() << "the project dialog is hidden";
    if (d->titleText->GetValue() != wxS("Psalms") || d->fileList->GetCount() != 1u)
        return testing::AssertionFailure() << "the project dialog lost its fields";
    return testing::AssertionSuccess();
}

// The Edit button pressed: the editor shown, active, its capital box holding the keyboard.
AlphabetEditorV* OpenEditorForKeys(JexProject* d) {
    Click(d->editButton);
    AlphabetEditorV* ed = Child<AlphabetEditorV>(d);
    if (!ed) return nullptr;
    WaitFor([ed] { return ed->IsShownOnScreen() && HasFocusIn(ed->capitalText); });
    Settle();
    return ed;
}

wxPoint CellMiddle(wxGrid* grid, int row, int col) {
    const wxRect cell = grid->CellToRect(row, col);
    const wxPoint at = grid->CalcScrolledPosition(cell.GetPosition()) + wxPoint(cell.width / 2, cell.height / 2);
    return grid->GetGridWindow()->ClientToScreen(at);
}

TEST_F(EditorKeys, EscapeEndsACellEditThenCancelsTheEditorAloneTheDialogKeepsItsFields) {
    JexProject* d = DialogWithFields(Frame());
    wxWeakRef<AlphabetEditorV> editor;
    WhileModal(d, [&] {
        editor = OpenEditorForKeys(d);
        ASSERT_TRUE(editor);
        wxGrid* grid = editor->listGrid;
        const wxString before = grid->GetCellValue(0, 1);
        wxUIActionSimulator sim;

        // A double click on a capital cell opens its edit; a letter is typed into it.
        ASSERT_TRUE(MovePointer(sim, CellMiddle(grid, 0, 1)));
        sim.MouseDblClick();
        ASSERT_TRUE(WaitFor([grid] { return grid->IsCellEditControlShown(); }));
        wxGridCellEditor* cellEditor = grid->GetCellEditor(0, 1);
        auto* control = dynamic_cast<wxTextCtrl*>(cellEditor->GetControl());
        cellEditor->DecRef();
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(WaitFor([control] { return HasFocusIn(control); }));
        sim.Char('q');
        ASSERT_TRUE(WaitFor([control] { return control->GetValue().Contains(wxS("q")); }))
            << control->GetValue().utf8_string();

        // Escape ends the edit and nothing else: the cell as it was, the editor open.
        sim.Char(WXK_ESCAPE);
        ASSERT_TRUE(WaitFor([grid] { return !grid->IsCellEditControlShown(); }));
        Settle();
        ASSERT_TRUE(editor) << "Escape in a cell edit closed the editor";
        EXPECT_EQ(grid->GetCellValue(0, 1), before);
        EXPECT_EQ(editor->model.capitalText, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        EXPECT_TRUE(DialogKeptItsFields(d));

        // Escape again, in the grid: the editor's Cancel. It alone closes.
        ASSERT_TRUE(WaitFor([grid] { return HasFocusIn(grid); }));
        sim.Char(WXK_ESCAPE);
        EXPECT_TRUE(WaitFor([&] { return !editor; })) << "Escape in the editor did not close it";
        Settle();
        EXPECT_TRUE(DialogKeptItsFields(d));
        EXPECT_EQ(d->alphaPanel->capital, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    });
    d->Destroy();
    PumpEvents();
}

// Tab and Shift+Tab go round the editor as it reads, each control once, out of its grids and the
// codes box alike, so OK is reached both ways; the pad is one stop. On the row-grid page the grid
// stands where the boxes do.
TEST_F(EditorKeys, TabGoesRoundTheEditorBothWaysOutOfItsGridsAndTheCodesBox) {
    JexProject* d = DialogWithFields(Frame());
    WhileModal(d, [&] {
        AlphabetEditorV* ed = OpenEditorForKeys(d);
        ASSERT_TRUE(ed);
        const auto stops = [ed](const std::vector<TabStop>& view) {
            std::vector<TabStop> all = {{ed->viewNotebook, "views"}};
            all.insert(all.end(), view.begin(), view.end());
            const std::vector<TabStop> rest = {{ed->okButton, "OK"},
                                               {ed->cancelButton, "Cancel"},
                                               {ed->nameText, "name"},
                                               {ed->basedOnCombo, "Based on"},
                                               {ed->listGrid, "list grid"},
                                               {ed->hintText, "hint"},
                                               {ed->fontFaceText, "face"},
                                               {ed->fontButton, "Font"},
                                               {ed->encodingText, "code page"},
                                               {ed->padNotebook, "pad pages"},
                                               {ed->padNotebook->GetCurrentPage(), "pad"}};
            all.insert(all.end(), rest.begin(), rest.end());
            return all;
        };
        {
            SCOPED_TRACE("the boxes page");
            ExpectRoundsBothWays(stops({{ed->capitalText, "capital"}, {ed->smallText, "small"}, {ed->codesText, "codes"}}));
        }
        {
            SCOPED_TRACE("the row grid page");
            ed->viewNotebook->SetSelection(1);
            ExpectRoundsBothWays(stops({{ed->rowGrid, "row grid"}}));
        }
    });
    d->Destroy();
    PumpEvents();
}

// Edit pressed again while the editor is open gives that editor the keyboard: no second editor
// opens to write over the first one's alphabet.
TEST_F(EditorKeys, EditAgainBringsBackTheOpenEditor) {
    JexProject* d = DialogWithFields(Frame());
    WhileModal(d, [&] {
        AlphabetEditorV* ed = OpenEditorForKeys(d);
        ASSERT_TRUE(ed);
        wxUIActionSimulator sim;
        ASSERT_TRUE(FocusOn(sim, d->editButton));
        ASSERT_FALSE(IsActiveWindow(ed));
        sim.Char(' ');
        EXPECT_TRUE(WaitFor([ed] { return IsActiveWindow(ed); }, 5)) << "the editor did not come back";
        Settle();
        int editors = 0;
        for (wxWindow* w : d->GetChildren())
            if (dynamic_cast<AlphabetEditorV*>(w) && !w->IsBeingDeleted()) ++editors;
        EXPECT_EQ(editors, 1);
        EXPECT_TRUE(DialogKeptItsFields(d));
    });
    d->Destroy();
    PumpEvents();
}

TEST_F(EditorKeys, ShortcutsAndTheKeyboardMenuOpenTheFileWindowsEscapeClosesThemAlone) {
    JexProject* d = DialogWithFields(Frame());
    WhileModal(d, [&] {
        wxWeakRef<AlphabetEditorV> editor(OpenEditorForKeys(d));
        ASSERT_TRUE(editor);
        wxUIActionSimulator sim;
        ASSERT_TRUE(PointAtWindow(sim, editor->capitalText));

        // Each way into a file window, and Escape out of it: the editor has the keyboard back.
        struct Way {
            const char* name;
            std::function<void()> press;
            bool open;  // Open Alphabet, else Save Alphabet
        };
        const Way ways[] = {
            {"Ctrl+O", [&] { sim.Char('o', wxMOD_CONTROL); }, true},
            {"Ctrl+S", [&] { sim.Char('s', wxMOD_CONTROL); }, false},
            {"F10, Down, Return", [&] {
                 sim.Char(WXK_F10);
                 sim.Char(WXK_DOWN);
                 sim.Char(WXK_RETURN);
             }, true},
            {"F10, Down, Down, Return", [&] {
                 sim.Char(WXK_F10);
                 sim.Char(WXK_DOWN);
                 sim.Char(WXK_DOWN);
                 sim.Char(WXK_RETURN);
             }, false},
        };
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            way.press();
            wxWeakRef<AlphabetFileWindow> window;
            ASSERT_TRUE(WaitFor([&] {
                window = way.open ? static_cast<AlphabetFileWindow*>(Child<AlphabetOpen>(editor))
                                  : static_cast<AlphabetFileWindow*>(Child<AlphabetSave>(editor));
                return window && HasFocusIn(window->fileText);
            })) << "no window took the keyboard";
            EXPECT_EQ(window->GetTitle(), way.open ? wxS("Open Alphabet") : wxS("Save Alphabet"));
            sim.Char(WXK_ESCAPE);
            ASSERT_TRUE(WaitFor([&] { return !window; })) << "Escape did not close the window";
            Settle();
            ASSERT_TRUE(editor) << "Escape in the file window closed the editor";
            EXPECT_TRUE(DialogKeptItsFields(d));
            EXPECT_TRUE(WaitFor([&] { return HasFocusIn(editor); })) << "the editor did not get the keyboard back";
        }

        // Escape in the open menu closes the menu only: the letter typed next lands in the box.
        ASSERT_TRUE(PointAtWindow(sim, editor->capitalText));
        sim.MouseClick();
        ASSERT_TRUE(WaitFor([&] { return HasFocusIn(editor->capitalText); }));
        sim.Char(WXK_F10);
        sim.Char(WXK_ESCAPE);
        sim.Char(WXK_END);
        sim.Char('R', wxMOD_SHIFT);
        ASSERT_TRUE(WaitFor([&] { return !editor || editor->capitalText->GetValue().EndsWith(wxS("R")); }));
        ASSERT_TRUE(editor) << "Escape in the menu closed the editor";
        EXPECT_TRUE(DialogKeptItsFields(d));
    });
    d->Destroy();
    PumpEvents();
}

TEST_F(EditorKeys, TheCloseBoxIsCancelForTheEditorAndItsFileWindows) {
    JexProject* d = DialogWithFields(Frame());
    WhileModal(d, [&] {
        wxWeakRef<AlphabetEditorV> editor(OpenEditorForKeys(d));
        ASSERT_TRUE(editor);
        editor->capitalText->ChangeValue(wxS("XYZ"));  // an edit the close box drops

        wxUIActionSimulator sim;
        ASSERT_TRUE(PointAtWindow(sim, editor->capitalText));
        sim.Char('s', wxMOD_CONTROL);
        wxWeakRef<AlphabetSave> save;
        ASSERT_TRUE(WaitFor([&] { return (save = Child<AlphabetSave>(editor)) != nullptr; }));
        ASSERT_TRUE(WaitFor([&] { return save->IsShownOnScreen(); }));
        PressCloseBox(save.get());
        ASSERT_TRUE(WaitFor([&] { return !save; })) << "the close box did not close Save Alphabet";
        Settle();
        ASSERT_TRUE(editor);

        PressCloseBox(editor.get());
        ASSERT_TRUE(WaitFor([&] { return !editor; })) << "the close box did not close the editor";
        Settle();
        EXPECT_TRUE(DialogKeptItsFields(d));
        EXPECT_EQ(d->alphaPanel->capital, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    });
    d->Destroy();
    PumpEvents();
}

TEST_F(KeyPadKeys, KeysTypedAfterTheKeypadOpensGoIntoTheKeyEntry) {
    MyFrame* frame = Frame();
    const std::string jex = WriteFixtureProject(scratch(), "keypad.jex", {{"a.txt", "the cafe\n"}});
    ASSERT_TRUE(frame->GetJexFile(Utf8ToWx(jex)));
    frame->ResetResultPages();
    ConcordancePanel* page = frame->frontPanel->concordancePanel;
    wxTextCtrl* entry = page->keyEntry;
    TurnToPageOf(entry);
    entry->ChangeValue(wxEmptyString);
    frame->Raise();
    wxUIActionSimulator sim;
    ASSERT_TRUE(PointAtWindow(sim, entry));
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([entry] { return HasFocusIn(entry); }));

    // View > KeyPad by its shortcut; then letters typed, a pad key clicked, letters typed.
    sim.Char('y', wxMOD_CONTROL);
    KeyPadView1* pad = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (pad = Child<KeyPadView1>(frame)) && pad->IsShownOnScreen(); }));
    Settle();
    sim.Text("ca");
    EXPECT_TRUE(WaitFor([entry] { return entry->GetValue() == wxS("ca"); })) << entry->GetValue().utf8_string();
    MyButtonK* key = nullptr;
    for (wxWindow* panel : pad->padNotebook->GetPage(1)->GetChildren())
        if (auto* k = dynamic_cast<SymbolView1*>(panel); k && k->keyButton->charCode == 0xE9) key = k->keyButton;
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(PointAtWindow(sim, key));
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([entry] { return entry->GetValue() == wxString::FromUTF8("ca\xC3\xA9"); }))
        << entry->GetValue().utf8_string();
    Settle();
    sim.Text("s");
    EXPECT_TRUE(WaitFor([entry] { return entry->GetValue() == wxString::FromUTF8("ca\xC3\xA9s"); }))
        << entry->GetValue().utf8_string();
    pad->Destroy();
    PumpEvents();
}

}  // namespace
