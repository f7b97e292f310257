// The result viewer. It shows the program's own result pages (core/reports/pagelines.h) and
// draws them itself: the page is cut into lines once, and only the lines on screen are decoded
// and drawn, in one face, with bold runs and without wrapping; a horizontal scroll bar reaches
// the ends of long citations. Text is selected with the mouse; Copy and Select All are in its
// menu and on Ctrl+C and Ctrl+A. Pages hold no links it would follow.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>
#include <wx/font.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "core/reports/pagelines.h"

class wxDC;
class wxMenu;

class HtmlWindow : public wxWindow {
public:
    HtmlWindow(wxWindow* parent, int id);
    ~HtmlWindow() override;

    // Shows a result page given as its bytes, written in `codePage`.
    void ShowResultPage(const std::string& pageBytes, int codePage);
    // The code page of pages loaded by file name.
    void SetPageCodePage(int codePage) { pageCodePage_ = codePage; }
    int PageCodePage() const { return pageCodePage_; }
    // Shows a result file, read as bytes in the page code page; `progress` hears how much of
    // it has been read. False (the view unchanged, the error logged) when it cannot be read.
    bool LoadPage(const wxString& location, const PageLines::Progress& progress = nullptr);
    // Shows a page given as text.
    bool SetPage(const wxString& html);
    // The page is shown in the fixed face at the size of the page's normal text (the third of
    // `sizes`). The normal face plays no part: result pages are in the fixed face throughout.
    void SetFonts(const wxString& normalFace, const wxString& fixedFace, const int* sizes = nullptr);

    // The page's plain text, lines joined by LF, and that of the selection.
    wxString ToText() const;
    wxString SelectionToText() const;
    void SelectAll();
    void SelectNone();
    bool HasSelection() const;

    // Scrolls to column x and line y (the first column and line shown).
    void Scroll(int x, int y);
    size_t GetLineCount() const;
    size_t GetTopLine() const { return top_; }
    int GetFirstColumn() const { return left_; }
    // Whole lines and columns the window has room for.
    int VisibleLines() const;
    int VisibleColumns() const;
    // Where a character of the page is drawn (its top-left corner, in client coordinates).
    wxPoint CharPosition(size_t line, size_t column);
    // The line shown at a line of the page (decoded when it was last drawn or asked for).
    const PageLine& ShownLine(size_t line);
    // True when the face gives every character one width, so columns line up.
    bool IsFixedPitch() const { return fixedPitch_; }
    int CharWidth() const { return charWidth_; }
    int LineHeight() const { return lineHeight_; }

    // The viewer's menu: Copy, a separator, Select All.
    static wxMenu* CreateViewerMenu();

    void OnContextMenu(wxContextMenuEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);

protected:
    // Pops the viewer menu up at a point of the viewer's client area.
    virtual void ShowViewerMenu(const wxPoint& where);
    // Shows `page` from its start, nothing selected.
    void showPage(std::shared_ptr<PageLines> page);
    // Shows the page in `font` (bold runs in its bold).
    void setViewFont(const wxFont& font);
    const PageLines* page() const { return page_.get(); }

private:
    struct Place {
        size_t line = 0;
        size_t column = 0;
    };
    friend bool operator<(const Place& a, const Place& b) {
        return a.line < b.line || (a.line == b.line && a.column < b.column);
    }
    // A line ready to draw: its text and, in a face of varying widths, where each column
    // starts.
    struct Shown {
        PageLine line;
        wxString text;
        std::vector<int> x;  // x[c]: column c's offset from the line's start; empty when fixed
    };

    void measureFont();
    const Shown& shown(size_t line);
    void cacheLines(size_t first, size_t count);
    int columnX(const Shown& s, size_t column) const;
    int totalColumns() const;
    void updateScrollbars();
    void scrollTo(long column, long line);
    Place hitTest(const wxPoint& point);
    bool extendSelection(int key, bool control);
    void scrollToPlace(const Place& place);
    Place selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    Place selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    void copyTo(bool primary);

    void OnPaint(wxPaintEvent& event);
    void drawPage(wxDC& dc);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDouble(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnDragTimer(wxTimerEvent& event);
    void OnFocus(wxFocusEvent& event);

    std::shared_ptr<PageLines> page_;
    int pageCodePage_;
    wxFont font_;
    wxFont boldFont_;
    int charWidth_ = 8;
    int lineHeight_ = 16;
    bool fixedPitch_ = true;
    size_t top_ = 0;  // the first line shown
    int left_ = 0;    // the first column shown
    std::map<size_t, Shown> cache_;
    Place anchor_, caret_;
    bool selecting_ = false;
    wxTimer dragTimer_;
    wxPoint dragPoint_;
    double wheelLines_ = 0;
    double wheelColumns_ = 0;
    wxDECLARE_EVENT_TABLE();
};
