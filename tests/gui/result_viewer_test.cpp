// The result viewer on its own: a golden page's lines and bold runs as drawn, long citations
// unwrapped, the mouse selection and Copy, Select All and Copy of a hundred thousand lines,
// characters of two code pages, scrolling to the last citation, selecting by keys, and the plain
// text view of the word list.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "core/base/codepage.h"
#include "gui/app/htmlwindow.h"
#include "gui/app/ids.h"
#include "gui/app/textview.h"
#include "gui/app/wxconv.h"
#include "gui_test_support.h"
#include "real_input_support.h"
#include "support/marked_lines.h"
#include "support/temp_dir.h"

namespace {

struct ResultViewer : testing::Test {
    void SetUp() override {
        window = new wxFrame(nullptr, wxID_ANY, wxS("viewer"), wxDefaultPosition, wxSize(500, 300));
        view = new HtmlWindow(window, wxID_ANY);
        view->SetFonts(wxS("Liberation Mono"), wxS("Liberation Mono"), nullptr);
        window->Show();
        PumpEvents();
    }
    void TearDown() override {
        window->Destroy();
        PumpEvents();
    }
    // A point inside a character of the page, as the mouse gives it.
    wxPoint At(size_t line, size_t column) { return view->CharPosition(line, column) + wxPoint(1, view->LineHeight() / 2); }
    void Mouse(wxEventType type, const wxPoint& at, bool shift = false) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(view);
        event.SetLeftDown(type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION || type == wxEVT_LEFT_DCLICK);
        event.SetShiftDown(shift);
        view->GetEventHandler()->ProcessEvent(event);
    }
    void Key(int code, bool control = false, bool shift = false) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetControlDown(control);
        event.SetShiftDown(shift);
        event.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(event);
    }
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(event);
    }
    // The line as shown, with its bold columns in brackets.
    std::string Shown(size_t line) { return marked(view->ShownLine(line)); }
    wxFrame* window = nullptr;
    HtmlWindow* view = nullptr;
};

const std::string kHead =
    "<HTML>\n<HEAD>\n<TITLE>jex kwic results</TITLE>\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=WINDOWS-1252\">\n"
    "</HEAD>\n<BODY><P><FONT><TT>\n";
const std::string kFoot = "\n</TT></FONT></P></BODY>\n</HTML>\n";

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

// A KWIC page with bold keys as the program writes it: the lines and bold runs shown, the keys
// of every citation in one column, and a citation far wider than the window on one line.
TEST_F(ResultViewer, AGoldenPageShowsItsLinesAndBoldRunsWithTheKeysInOneColumn) {
    const std::string longRight = Repeat("&nbsp;and&nbsp;on", 40);
    const std::string page = kHead +
                             "2&nbsp;<B>cat</B><BR></BR>\n"
                             "1&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;the&nbsp;<B>cat</B>&nbsp;sat<BR></BR>\n"
                             "12&nbsp;my&nbsp;fat&nbsp;<B>cat</B>" + longRight + "<BR></BR>\n" + kFoot;
    TempDir dir;
    const std::string path = dir.write("page.htm", page);
    view->SetPageCodePage(kDefaultCodePage);
    ASSERT_TRUE(view->LoadPage(Utf8ToWx(path)));
    PumpEvents();

    ASSERT_EQ(view->GetLineCount(), 4u);
    EXPECT_EQ(Shown(0), "2 [cat]");
    EXPECT_EQ(Shown(1), "1     the [cat] sat");
    EXPECT_EQ(Shown(2), "12 my fat [cat]" + Repeat(" and on", 40));
    EXPECT_EQ(Shown(3), "");
    EXPECT_TRUE(view->IsFixedPitch());
    // The keys line up, and the columns after them too.
    EXPECT_EQ(view->CharPosition(1, 10).x, view->CharPosition(2, 10).x);
    EXPECT_EQ(view->CharPosition(1, 14).x, view->CharPosition(2, 14).x);
    EXPECT_EQ(view->CharPosition(2, 10).x - view->CharPosition(2, 0).x, 10 * view->CharWidth());
    // Lines follow each other a line apart: nothing wraps.
    EXPECT_EQ(view->CharPosition(3, 0).y - view->CharPosition(2, 0).y, view->LineHeight());
    // The horizontal scroll bar reaches the end of the long citation.
    const size_t widest = 13 + 7 * 40;  // "12 my fat cat" and the rest
    EXPECT_GE(static_cast<size_t>(view->GetScrollRange(wxHORIZONTAL)), widest);
    Key(WXK_END);
    EXPECT_GT(view->GetFirstColumn(), 0);
    EXPECT_LE(view->CharPosition(2, widest).x, view->GetClientSize().x);
    EXPECT_EQ(view->GetScrollPos(wxHORIZONTAL), view->GetFirstColumn());
    Key(WXK_HOME);
    EXPECT_EQ(view->GetFirstColumn(), 0);
    // The page's text as Copy gives it.
    EXPECT_EQ(view->ToText(), wxString::FromUTF8("2 cat\n1     the cat sat\n12 my fat cat" + Repeat(" and on", 40) + "\n"));
}

// In a fixed-width face and in a face of varying widths (a project may choose one for its
// script), the mouse selects the characters under it.
TEST_F(ResultViewer, MouseSelectionAndCopyGiveThePagesText) {
    for (const wxString face : {wxS("Liberation Mono"), wxS("Liberation Serif")}) {
        SCOPED_TRACE(face.utf8_string());
        view->SetFonts(face, face, nullptr);
        view->ShowResultPage("alpha <B>beta</B> gamma<BR>delta epsilon<BR>zeta eta theta", kDefaultCodePage);
        PumpEvents();
        EXPECT_EQ(view->IsFixedPitch(), face == wxS("Liberation Mono"));
        // Columns move right character by character, bold ones too.
        for (size_t c = 1; c <= 16; ++c) EXPECT_GT(view->CharPosition(0, c).x, view->CharPosition(0, c - 1).x) << c;

        wxTheClipboard->UsePrimarySelection(false);
        if (wxTheClipboard->Open()) {
            wxTheClipboard->SetData(new wxTextDataObject(wxS("before")));
            wxTheClipboard->Close();
        }
        // Nothing selected: Copy leaves the clipboard alone.
        Command(ID_HTML_COPY);
        EXPECT_EQ(ClipboardText(), wxS("before"));

        // A drag from inside "beta" to inside "eta" of the third line.
        Mouse(wxEVT_LEFT_DOWN, At(0, 8));
        Mouse(wxEVT_MOTION, At(1, 3));
        Mouse(wxEVT_MOTION, At(2, 6));
        Mouse(wxEVT_LEFT_UP, At(2, 6));
        EXPECT_EQ(view->SelectionToText(), wxS("ta gamma\ndelta epsilon\nzeta e"));
        Command(ID_HTML_COPY);
        EXPECT_EQ(ClipboardText(), wxS("ta gamma\ndelta epsilon\nzeta e"));

        // Shift and a click move the selection's far end; dragging backwards selects too.
        Mouse(wxEVT_LEFT_DOWN, At(1, 6), true);
        Mouse(wxEVT_LEFT_UP, At(1, 6), true);
        EXPECT_EQ(view->SelectionToText(), wxS("ta gamma\ndelta "));
        Mouse(wxEVT_LEFT_DOWN, At(2, 4));
        Mouse(wxEVT_MOTION, At(1, 6));
        Mouse(wxEVT_LEFT_UP, At(1, 6));
        EXPECT_EQ(view->SelectionToText(), wxS("epsilon\nzeta"));
        // A double click takes a word; Ctrl+C copies it.
        Mouse(wxEVT_LEFT_DCLICK, At(2, 10));
        EXPECT_EQ(view->SelectionToText(), wxS("theta"));
        Key('C', true);
        EXPECT_EQ(ClipboardText(), wxS("theta"));
        // Ctrl+A selects the page.
        Key('A', true);
        EXPECT_EQ(view->SelectionToText(), view->ToText());
        EXPECT_EQ(view->ToText(), wxS("alpha beta gamma\ndelta epsilon\nzeta eta theta"));
        // A plain click selects nothing.
        Mouse(wxEVT_LEFT_DOWN, At(0, 2));
        Mouse(wxEVT_LEFT_UP, At(0, 2));
        EXPECT_FALSE(view->HasSelection());
        EXPECT_EQ(view->SelectionToText(), wxEmptyString);
    }
}

TEST_F(ResultViewer, SelectAllAndCopyOfAHundredThousandLines) {
    std::string page = kHead;
    wxString expected;
    for (int i = 0; i < 100000; ++i) {
        const std::string n = std::to_string(i);
        page += n + "&nbsp;&nbsp;the&nbsp;<B>cat</B>&nbsp;sat&nbsp;&#233;<BR></BR>\n";
        expected += wxString::FromUTF8(n + "  the cat sat \xC3\xA9\n");
    }
    page += kFoot;
    TempDir dir;
    const std::string path = dir.write("big.htm", page);
    uint64_t lastDone = 0, lastTotal = 0;
    int calls = 0;
    ASSERT_TRUE(view->LoadPage(Utf8ToWx(path), [&](uint64_t done, uint64_t total) {
        EXPECT_GT(done, lastDone);
        lastDone = done;
        lastTotal = total;
        ++calls;
    }));
    EXPECT_GE(calls, 2);
    EXPECT_EQ(lastDone, page.size());
    EXPECT_EQ(lastTotal, page.size());
    ASSERT_EQ(view->GetLineCount(), 100001u);
    Command(ID_HTML_SELECT_ALL);
    Command(ID_HTML_COPY);
    const wxString copied = ClipboardText();
    ASSERT_EQ(copied.length(), expected.length());
    EXPECT_TRUE(copied == expected);
}

TEST_F(ResultViewer, BytesAbove127ShowAsTheCodePagesCharacters) {
    struct Case {
        const char* page;
        std::string bytes;
        const char* shown;  // UTF-8
    };
    const Case cases[] = {
        // "да" as bytes and as references, Ж, and the page's word in bold.
        {"CP1251", "\xE4\xE0&nbsp;&#228;&#224;&nbsp;<B>&#198;\xC6</B>", "да да [ЖЖ]"},
        // “cat” costs 5€, é as a byte and a reference.
        {"CP1252", "&#147;cat&#148;&nbsp;costs&nbsp;5&#128;&nbsp;\xE9&#233;", "“cat” costs 5€ éé"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        TempDir dir;
        const std::string path = dir.write("page.htm", kHead + c.bytes + "<BR></BR>\n" + kFoot);
        view->SetPageCodePage(codePageIndexForShortName(c.page));
        ASSERT_TRUE(view->LoadPage(Utf8ToWx(path)));
        EXPECT_EQ(Shown(0), c.shown);
        // The file keeps its bytes; only the view decodes them.
        EXPECT_EQ(readFileBytes(path), kHead + c.bytes + "<BR></BR>\n" + kFoot);
    }
}

TEST_F(ResultViewer, ScrollsToTheLastCitation) {
    std::string page = kHead;
    for (int i = 0; i < 5000; ++i) page += "citation&nbsp;" + std::to_string(i) + "<BR></BR>\n";
    page += "the&nbsp;last<BR></BR>\n" + kFoot;
    view->ShowResultPage(page, kDefaultCodePage);
    PumpEvents();
    const size_t lines = view->GetLineCount();
    ASSERT_EQ(lines, 5002u);
    const int rows = view->VisibleLines();
    ASSERT_GT(rows, 3);
    EXPECT_EQ(view->GetScrollRange(wxVERTICAL), 5002);
    EXPECT_EQ(view->GetScrollThumb(wxVERTICAL), rows);

    Key(WXK_DOWN);
    EXPECT_EQ(view->GetTopLine(), 1u);
    Key(WXK_PAGEDOWN);
    EXPECT_EQ(view->GetTopLine(), 1u + static_cast<size_t>(rows - 1));
    Key(WXK_UP);
    EXPECT_EQ(view->GetTopLine(), static_cast<size_t>(rows - 1));
    // The wheel: three lines a notch.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    view->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(view->GetTopLine(), static_cast<size_t>(rows + 2));
    // Dragging the scroll bar's thumb.
    wxScrollWinEvent thumb(wxEVT_SCROLLWIN_THUMBTRACK, 2500, wxVERTICAL);
    view->GetEventHandler()->ProcessEvent(thumb);
    EXPECT_EQ(view->GetTopLine(), 2500u);
    EXPECT_EQ(Shown(2500), "citation 2500");

    // Ctrl+End: the last citation is on screen, at the bottom.
    Key(WXK_END, true);
    EXPECT_EQ(view->GetTopLine(), lines - static_cast<size_t>(rows));
    EXPECT_EQ(view->GetScrollPos(wxVERTICAL), static_cast<int>(lines) - rows);
    EXPECT_EQ(Shown(lines - 2), "the last");
    const wxPoint last = view->CharPosition(lines - 2, 0);
    EXPECT_GE(last.y, 0);
    EXPECT_LE(last.y + 2 * view->LineHeight(), view->GetClientSize().y + view->LineHeight());
    // Further down is not possible; Ctrl+Home goes back to the start.
    Key(WXK_PAGEDOWN);
    EXPECT_EQ(view->GetTopLine(), lines - static_cast<size_t>(rows));
    Key(WXK_HOME, true);
    EXPECT_EQ(view->GetTopLine(), 0u);
    // A new page starts at its top.
    Key(WXK_END, true);
    view->SetPage(wxS("<P>short</P>"));
    EXPECT_EQ(view->GetTopLine(), 0u);
    EXPECT_EQ(view->GetLineCount(), 1u);
}

// Shift with the keys that move takes the selection's moving end that way, from where the mouse
// last put it (or the first line shown), and scrolls the page after it; Tab still goes on.
TEST_F(ResultViewer, ShiftAndTheMovingKeysSelect) {
    std::string page = kHead;
    for (int i = 0; i < 300; ++i) page += "line&nbsp;" + std::to_string(i) + "&nbsp;of&nbsp;words<BR></BR>\n";
    view->ShowResultPage(page + kFoot, kDefaultCodePage);
    PumpEvents();
    const int rows = view->VisibleLines();
    ASSERT_GT(rows, 3);
    struct Step {
        int key;
        bool control;
        const char* selected;
    };
    // From a click between "line 2" and " of".
    const Step steps[] = {
        {WXK_RIGHT, false, " "},
        {WXK_RIGHT, true, " of"},
        {WXK_DOWN, false, " of words\nline 3 of"},
        {WXK_END, false, " of words\nline 3 of words"},
        {WXK_RIGHT, false, " of words\nline 3 of words\n"},
        {WXK_LEFT, false, " of words\nline 3 of words"},
        {WXK_LEFT, true, " of words\nline 3 of "},
        {WXK_UP, false, " of "},
        {WXK_UP, false, "words\nline 2"},
        {WXK_HOME, false, "line 1 of words\nline 2"},
        {WXK_HOME, true, "line 0 of words\nline 1 of words\nline 2"},
    };
    Mouse(wxEVT_LEFT_DOWN, At(2, 6));
    Mouse(wxEVT_LEFT_UP, At(2, 6));
    for (const Step& s : steps) {
        Key(s.key, s.control, true);
        EXPECT_EQ(view->SelectionToText().utf8_string(), s.selected) << s.key << (s.control ? " with Ctrl" : "");
    }
    // Down a page and to the end: the page follows the moving end.
    Key(WXK_PAGEDOWN, false, true);
    EXPECT_TRUE(view->SelectionToText().EndsWith(wxString::Format(wxS("\nline %d of words\n"), rows - 2)));
    Key(WXK_END, true, true);
    EXPECT_EQ(view->GetTopLine(), view->GetLineCount() - static_cast<size_t>(rows));
    EXPECT_TRUE(view->SelectionToText().EndsWith(wxS("line 299 of words\n")));
    // Nothing selected and the click scrolled away: from the first line shown.
    Mouse(wxEVT_LEFT_DOWN, At(view->GetTopLine() + 1, 0));
    Mouse(wxEVT_LEFT_UP, At(view->GetTopLine() + 1, 0));
    Key(WXK_HOME, true);
    Key(WXK_PAGEDOWN);
    const size_t top = view->GetTopLine();
    Key(WXK_DOWN, false, true);
    EXPECT_EQ(view->SelectionToText(), wxString::Format(wxS("line %zu of words\n"), top));
}

// The word list's view: a plain text in the project's code page and face, each byte one
// character ('<' and '&' as they stand), shown, selected and copied as the result viewer shows
// its pages.
TEST_F(ResultViewer, ThePlainTextViewShowsTheBytesOfAText) {
    auto* text = new TextView(window, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(text, 1, wxEXPAND);
    view->Hide();
    window->SetSizer(sizer);
    window->Layout();
    struct Case {
        const char* page;
        std::string bytes;
        const char* shown;  // UTF-8
    };
    const Case cases[] = {
        {"CP1252", " 2 <b>&amp;   1 caf\xE9\n 3 x&nbsp;\n", " 2 <b>&amp;   1 café\n 3 x&nbsp;\n"},
        {"CP1251", "12 \xE4\xE0, 3 \xC6\xE5\xED\xE0, \n", "12 да, 3 Жена, \n"},
        {"CP1253", "\xE1\xE2\xE3\n\n\xC1\n", "αβγ\n\nΑ\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string path = dir.write("list.txt", c.bytes);
        ASSERT_TRUE(text->LoadText(Utf8ToWx(path), codePageIndexForShortName(c.page)));
        EXPECT_EQ(text->GetValue().utf8_string(), c.shown);
        text->SelectAll();
        wxCommandEvent copy(wxEVT_MENU, ID_HTML_COPY);
        text->GetEventHandler()->ProcessEvent(copy);
        EXPECT_EQ(ClipboardText().utf8_string(), c.shown);
        EXPECT_FALSE(text->IsEmpty());
    }
    text->SetFont(wxFont(wxFontInfo(14).FaceName(wxS("Liberation Serif"))));
    EXPECT_EQ(text->GetFont().GetFaceName(), wxS("Liberation Serif"));
    EXPECT_FALSE(text->IsFixedPitch());
    text->SetFont(wxFont(wxFontInfo(14).FaceName(wxS("Liberation Mono"))));
    EXPECT_TRUE(text->IsFixedPitch());
    text->Clear();
    EXPECT_TRUE(text->IsEmpty());
    EXPECT_EQ(text->GetLineCount(), 1u);
    EXPECT_FALSE(text->LoadText(Utf8ToWx(dir.file("missing.txt")), kDefaultCodePage));
    EXPECT_TRUE(text->IsEmpty());
}

// A keyboard user who reaches the page with Tab sees where the keys go: a frame in the highlight
// colour while the page has the focus, none when it has gone.
TEST_F(ResultViewer, TheFocusedPageIsFramed) {
    auto* other = new wxButton(window, wxID_ANY, wxS("other"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    sizer->Add(other, 0);
    window->SetSizer(sizer);
    window->Layout();
    view->ShowResultPage(kHead + "a&nbsp;line<BR></BR>\n" + kFoot, kDefaultCodePage);
    const wxColour mark = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    ASSERT_NE(mark, view->GetBackgroundColour());
    // The colour drawn at the middle of the page's left edge.
    const auto edge = [&] {
        view->Refresh();
        view->Update();
        PumpEvents();
        wxBitmap shot(4, 4);
        wxMemoryDC memory(shot);
        wxClientDC screen(view);
        memory.Blit(0, 0, 4, 4, &screen, 0, view->GetClientSize().y / 2);
        wxColour c;
        memory.GetPixel(1, 1, &c);
        return c;
    };
    wxUIActionSimulator sim;
    ASSERT_TRUE(FocusOn(sim, view));
    EXPECT_EQ(mark, edge());
    ASSERT_TRUE(FocusOn(sim, other));
    EXPECT_EQ(view->GetBackgroundColour(), edge());
}
