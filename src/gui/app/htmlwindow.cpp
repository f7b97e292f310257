/*
 * Shows a page of text lines in a scrolled window and lets the reader select and copy from it. A
 * page enters through showPage, which resets the view. Drawing, hit testing and selecting fetch
 * lines through a small cache of decoded lines, keyed by line number, and turn columns into pixels
 * with the measures measureFont takes. The view is kept as a first line and a first column, so it
 * moves by whole lines and character widths, and scrollTo bounds each move. A selection runs
 * between a fixed anchor and a moving caret, in either order.
 */
#include "gui/app/htmlwindow.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>

#include "core/base/codepage.h"
#include "core/base/fileio.h"
#include "gui/app/ids.h"
#include "gui/app/wxconv.h"

namespace {

// Room around the page, in pixels.
constexpr int kMarginX = 6;
constexpr int kMarginY = 3;
// The part of the page kept decoded beyond what is on screen.
constexpr size_t kCacheLines = 512;

// Text of a stretch of the page for the clipboard, made when something asks for it (a
// selection of a whole large page costs nothing until it is pasted) and given as UTF-8.
class PageTextData : public wxTextDataObject {
public:
    // Holds a share of the page, so a selection can still be pasted after the window has moved on
    // to another page.
    PageTextData(std::shared_ptr<PageLines> page, size_t fromLine, size_t fromColumn, size_t toLine, size_t toColumn)
        : page_(std::move(page)), fromLine_(fromLine), fromColumn_(fromColumn), toLine_(toLine), toColumn_(toColumn) {}

    // The clipboard asks for the size first and then has GetDataHere fill a buffer of that size,
    // so both must speak of the same UTF-8 bytes.
    size_t GetDataSize(const wxDataFormat&) const override { return utf8().size(); }
    bool GetDataHere(const wxDataFormat&, void* buf) const override {
        if (!buf) return false;
        std::copy(utf8().begin(), utf8().end(), static_cast<char*>(buf));
        return true;
    }
    size_t GetTextLength() const override { return GetText().length() + 1; }
    wxString GetText() const override { return wxString::FromUTF8(utf8().data(), utf8().size()); }

private:
    // Makes the text at the first request and keeps it. With no page it stays empty, and made_ is
    // set all the same.
    const std::string& utf8() const {
        if (!made_ && page_) text_ = page_->text(fromLine_, fromColumn_, toLine_, toColumn_);
        made_ = true;
        return text_;
    }
    std::shared_ptr<PageLines> page_;
    size_t fromLine_, fromColumn_, toLine_, toColumn_;
    mutable std::string text_;
    mutable bool made_ = false;
};

// Adds one character per code point: cacheLines and drawPage cut this string by columns counted in
// the page line, so the two must match index for index.
wxString wxText(const std::u32string& text) {
    wxString s;
    s.reserve(text.size());
    for (char32_t c : text) s.append(1, static_cast<wxUniChar>(static_cast<wxUint32>(c)));
    return s;
}

// Letters and digits make a word. An apostrophe ends one, so a double click in "don't" picks "don"
// or "t".
bool isWordChar(char32_t c) { return c != U' ' && wxIsalnum(static_cast<wxChar>(c)); }

}  // namespace

wxBEGIN_EVENT_TABLE(HtmlWindow, wxWindow)
    EVT_CONTEXT_MENU(HtmlWindow::OnContextMenu)
    EVT_MENU(ID_HTML_COPY, HtmlWindow::OnCopy)
    EVT_MENU(ID_HTML_SELECT_ALL, HtmlWindow::OnSelectAll)
    EVT_PAINT(HtmlWindow::OnPaint)
    EVT_SIZE(HtmlWindow::OnSize)
    EVT_SCROLLWIN(HtmlWindow::OnScroll)
    EVT_MOUSEWHEEL(HtmlWindow::OnWheel)
    EVT_KEY_DOWN(HtmlWindow::OnKeyDown)
    EVT_LEFT_DOWN(HtmlWindow::OnLeftDown)
    EVT_LEFT_DCLICK(HtmlWindow::OnLeftDouble)
    EVT_MOTION(HtmlWindow::OnMotion)
    EVT_LEFT_UP(HtmlWindow::OnLeftUp)
    EVT_MOUSE_CAPTURE_LOST(HtmlWindow::OnCaptureLost)
    EVT_TIMER(wxID_ANY, HtmlWindow::OnDragTimer)
    EVT_SET_FOCUS(HtmlWindow::OnFocus)
    EVT_KILL_FOCUS(HtmlWindow::OnFocus)
wxEND_EVENT_TABLE()

HtmlWindow::HtmlWindow(wxWindow* parent, int id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize,
               wxSUNKEN_BORDER | wxVSCROLL | wxHSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE,
               wxS("htmlWindow")),
      pageCodePage_(kDefaultCodePage),
      dragTimer_(this) {
    // With this style the toolkit does not erase the background, so OnPaint has to fill the whole
    // window itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // The fonts come before the page: updateScrollbars divides by lineHeight_ and charWidth_,
    // which measureFont sets. It is called here while page_ is still null, which GetLineCount and
    // totalColumns take as an empty page.
    SetFonts(wxEmptyString, wxEmptyString, nullptr);
    page_ = PageLines::fromBytes(std::string(), kUtf8Page);
    updateScrollbars();
}

HtmlWindow::~HtmlWindow() {
    // The toolkit must not be left with a capture that names a destroyed window.
    if (HasCapture()) ReleaseMouse();
}

// ---- pages ----

void HtmlWindow::showPage(std::shared_ptr<PageLines> page) {
    page_ = std::move(page);
    // Entries are keyed by line number alone, so lines of the old page would pass for lines of the
    // new one.
    cache_.clear();
    top_ = 0;
    left_ = 0;
    anchor_ = caret_ = Place();
    // A drag under way ends here. Its mouse capture stays until the button comes up, where
    // OnLeftUp releases it before it looks at selecting_.
    selecting_ = false;
    dragTimer_.Stop();
    updateScrollbars();
    Refresh();
}

void HtmlWindow::ShowResultPage(const std::string& pageBytes, int codePage) {
    showPage(PageLines::fromBytes(pageBytes, codePage));
}

bool HtmlWindow::SetPage(const wxString& html) {
    // The length is passed along with the bytes, so a null character inside the page does not cut
    // it short.
    const wxScopedCharBuffer utf8 = html.utf8_str();
    showPage(PageLines::fromBytes(std::string(utf8.data(), utf8.length()), kUtf8Page));
    return true;
}

// On failure the error is logged and the page shown before stays. The new one replaces it only
// once it has been read.
bool HtmlWindow::LoadPage(const wxString& location, const PageLines::Progress& progress) {
    if (!wxFileName(location).FileExists()) {
        wxLogError(wxS("%s"), Utf8ToWx(cannotOpenFile(WxToUtf8(location), systemReason(ENOENT))));
        return false;
    }
    std::shared_ptr<PageLines> page = PageLines::fromFile(WxToUtf8(location), pageCodePage_, progress);
    if (!page) {
        wxLogError(wxS("Cannot read file %s"), location);
        return false;
    }
    showPage(std::move(page));
    return true;
}

void HtmlWindow::SetFonts(const wxString&, const wxString& fixedFace, const int* sizes) {
    // A given array must have at least three entries, of which only the third is used. No array,
    // or a size of zero or less, gives 12 points.
    const int points = sizes ? sizes[2] : 12;
    wxFontInfo info(points > 0 ? points : 12);
    info.Family(wxFONTFAMILY_TELETYPE);
    if (!fixedFace.empty()) info.FaceName(fixedFace);
    setViewFont(wxFont(info));
}

// The order matters: the font is measured first, then the cache is dropped because its column
// positions are pixels of the old font, and the scroll ranges are worked out last from the new
// measures.
void HtmlWindow::setViewFont(const wxFont& font) {
    font_ = font;
    boldFont_ = font_.Bold();
    measureFont();
    cache_.clear();
    updateScrollbars();
    Refresh();
}

void HtmlWindow::measureFont() {
    // Text can be measured only through a device context, so a one-pixel bitmap stands in for the
    // window.
    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    int height = 0, boldHeight = 0, width = 0;
    dc.SetFont(font_);
    dc.GetTextExtent(wxS("M"), &width, &height);
    // The face is taken as fixed-width when its narrow, wide and blank characters measure the
    // same, in bold too.
    bool fixed = true;
    // Bold is tested against the width of the plain "M" as well: one column width has to serve
    // both weights, or text after a bold run would be drawn in the wrong place.
    for (const wxFont* f : {&font_, &boldFont_}) {
        dc.SetFont(*f);
        for (const wxChar* probe : {wxS("i"), wxS("W"), wxS("m"), wxS(" "), wxS(".")}) {
            int w = 0, h = 0;
            dc.GetTextExtent(probe, &w, &h);
            if (w != width) fixed = false;
            if (f == &boldFont_) boldHeight = std::max(boldHeight, h);
        }
    }
    fixedPitch_ = fixed;
    // In a face of varying widths, a column is the average character.
    charWidth_ = std::max(1, fixed ? width : dc.GetCharWidth());
    // The taller weight sets the line height, with one pixel between lines. The floor of 1 keeps
    // the divisions by it valid.
    lineHeight_ = std::max({height, boldHeight, 1}) + 1;
}

size_t HtmlWindow::GetLineCount() const { return page_ ? page_->lineCount() : 0; }

// ---- text ----

wxString HtmlWindow::ToText() const {
    if (!page_) return wxString();
    const std::string text = page_->text();
    return wxString::FromUTF8(text.data(), text.size());
}

// The caret may stand before the anchor, after a drag upwards for instance, so both orders count.
// Equal places mean that nothing is selected.
bool HtmlWindow::HasSelection() const { return page_ && (anchor_ < caret_ || caret_ < anchor_); }

wxString HtmlWindow::SelectionToText() const {
    if (!HasSelection()) return wxString();
    const Place a = selectionStart(), b = selectionEnd();
    const std::string text = page_->text(a.line, a.column, b.line, b.column);
    return wxString::FromUTF8(text.data(), text.size());
}

void HtmlWindow::SelectAll() {
    if (!page_) return;
    anchor_ = Place();
    caret_.line = page_->lineCount() - 1;
    // The largest size_t lies past the end of any line. columnX, drawPage and extendSelection cut
    // it to the line's real length.
    caret_.column = static_cast<size_t>(-1);  // the end of the last line
    Refresh();
}

void HtmlWindow::SelectNone() {
    // The caret stays where it is, so a later Shift with a key extends from there.
    anchor_ = caret_;
    Refresh();
}

void HtmlWindow::copyTo(bool primary) {
    wxClipboard* clipboard = wxClipboard::Get();
    // The choice between the primary selection and the clipboard is a state of the one shared
    // clipboard object. Each way out sets it back to false, or later copies elsewhere would go to
    // the wrong place.
    clipboard->UsePrimarySelection(primary);
    if (!clipboard->Open()) {
        clipboard->UsePrimarySelection(false);
        // The primary selection is filled as a side effect of selecting, so its failures stay
        // silent; only a copy the user asked for reports one.
        if (!primary) wxMessageBox(wxS("Error opening the clipboard."), wxS("Message"), wxOK | wxCENTRE);
        return;
    }
    if (HasSelection()) {
        const Place a = selectionStart(), b = selectionEnd();
        // SetData takes ownership of the new object. With no selection this is not reached, and
        // the clipboard keeps what it held.
        if (!clipboard->SetData(new PageTextData(page_, a.line, a.column, b.line, b.column)) && !primary)
            wxMessageBox(wxS("Error while copying to the clipboard."), wxS("Message"), wxOK | wxCENTRE);
    }
    clipboard->Close();
    clipboard->UsePrimarySelection(false);
}

// ---- lines and their places ----

void HtmlWindow::cacheLines(size_t first, size_t count) {
    if (!page_) return;
    const size_t n = page_->lineCount();
    if (first >= n) return;
    count = std::min(count, n - first);
    // Only the lines not decoded yet are read, in one go.
    size_t from = first;
    while (from < first + count && cache_.count(from)) ++from;
    // Trimming both ends leaves the missing stretch: with 100 to 139 wanted and 100 to 136 cached
    // after scrolling down three lines, only 137 to 139 are read. Cached lines between two gaps
    // are read again.
    size_t to = first + count;
    while (to > from && cache_.count(to - 1)) --to;
    if (from >= to) return;
    // Past the limit the whole cache goes, so the full stretch must be read, including the ends
    // trimmed above. With 40 lines wanted the limit is 552: 540 cached and 20 missing clears it,
    // 500 cached and 20 missing does not.
    if (cache_.size() + (to - from) > kCacheLines + count) cache_.clear(), from = first, to = first + count;
    std::vector<PageLine> lines = page_->lines(from, to - from);
    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    for (size_t k = 0; k < lines.size(); ++k) {
        Shown& s = cache_[from + k];
        s.line = std::move(lines[k]);
        s.text = wxText(s.line.text);
        // The entry may be an old one being filled again. An empty x also tells columnX to
        // multiply by the character width, which is all a fixed-width face needs.
        s.x.clear();
        if (fixedPitch_) continue;
        // Where each column starts, measured a run of one weight at a time.
        s.x.assign(s.text.length() + 1, 0);
        size_t run = 0;
        int x = 0;
        for (size_t c = 0; c < s.text.length();) {
            const bool bold = run < s.line.bold.size() && s.line.bold[run].first <= c;
            // Each piece ends where the weight changes: in eight characters with bold from 3 to 5
            // the pieces are 0 to 3, 3 to 5 and 5 to 8. The bold runs have to come in order and
            // must not overlap.
            const size_t end = bold ? std::min(s.line.bold[run].second, s.text.length())
                                    : (run < s.line.bold.size() ? s.line.bold[run].first : s.text.length());
            dc.SetFont(bold ? boldFont_ : font_);
            wxArrayInt widths;
            dc.GetPartialTextExtents(s.text.substr(c, end - c), widths);
            // The widths are running totals from the start of this piece, so the pixels of the
            // pieces before it are added. Entry c + 1 is the right edge of character c, and entry
            // 0 stays 0.
            for (size_t k2 = 0; k2 < widths.size(); ++k2) s.x[c + k2 + 1] = x + widths[k2];
            if (!widths.empty()) x += widths.back();
            c = end;
            if (bold) ++run;
        }
    }
}

// Gives a line from the cache, decoding it first if needed. The reference points into the cache,
// so it must not be used after a call that could clear it, such as asking for another line.
const HtmlWindow::Shown& HtmlWindow::shown(size_t line) {
    auto it = cache_.find(line);
    if (it != cache_.end()) return it->second;
    cacheLines(line, 1);
    it = cache_.find(line);
    if (it != cache_.end()) return it->second;
    // Stands for a line that cannot be had, with no page or a number past its end, so callers get
    // an empty line and need no null check.
    static const Shown none;
    return none;
}

const PageLine& HtmlWindow::ShownLine(size_t line) { return shown(line).line; }

// Window position of a column's left edge, less than zero when it is scrolled off to the left.
// With characters 8 wide and left_ at 10, column 12 stands at 6 - 80 + 96 = 22. A column past the
// end counts as the end.
int HtmlWindow::columnX(const Shown& s, size_t column) const {
    const size_t c = std::min(column, s.line.text.size());
    const int x = s.x.empty() ? static_cast<int>(c) * charWidth_ : s.x[c];
    return kMarginX - left_ * charWidth_ + x;
}

wxPoint HtmlWindow::CharPosition(size_t line, size_t column) {
    // Signed arithmetic, because a line above the first one shown has a negative row.
    const long row = static_cast<long>(line) - static_cast<long>(top_);
    return wxPoint(columnX(shown(line), column), kMarginY + static_cast<int>(row) * lineHeight_);
}

// Finds the line and the character boundary nearest to a point, which may lie outside the window
// during a drag. The page must have at least one line for the clamp to hold.
HtmlWindow::Place HtmlWindow::hitTest(const wxPoint& point) {
    Place p;
    if (!page_) return p;
    const long n = static_cast<long>(page_->lineCount());
    const int y = point.y - kMarginY;
    // Division would round a small negative y to row 0. The explicit -1 makes a point above the
    // text mean the line before the first one shown.
    long line = static_cast<long>(top_) + (y < 0 ? -1 : y / lineHeight_);
    line = std::clamp(line, 0L, n - 1);
    p.line = static_cast<size_t>(line);
    const Shown& s = shown(p.line);
    const size_t length = s.line.text.size();
    // The nearest boundary between two characters.
    size_t lo = 0, hi = length;
    // Halves the range on the middles of characters. With two characters 8 wide, edges at 6, 14
    // and 22 and a point at 11: the second's middle, 18, is not left of it, the first's, 10, is,
    // so the result is column 1.
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if ((columnX(s, mid) + columnX(s, mid + 1)) / 2 < point.x) lo = mid + 1;
        else hi = mid;
    }
    p.column = lo;
    return p;
}

// ---- scrolling ----

int HtmlWindow::VisibleLines() const {
    // Counts whole lines only: a client height of 610 with lines of 20 gives 607 / 20 = 30. The
    // result is at least 1, so paging works in a tiny window too.
    const int h = GetClientSize().y - kMarginY;
    return std::max(1, h / lineHeight_);
}

int HtmlWindow::VisibleColumns() const {
    const int w = GetClientSize().x - kMarginX;
    return std::max(1, w / charWidth_);
}

int HtmlWindow::totalColumns() const {
    if (!page_) return 0;
    const size_t columns = page_->maxColumns();
    // In a face of varying widths the widest line is guessed from its length: wide enough for
    // a line of wide characters.
    const double scale = fixedPitch_ ? 1.0 : 1.6;
    // The extra column leaves room at the end of the widest line. Ten columns give 11 in a
    // fixed-width face and 17 in another. The cap keeps the result inside an int.
    return static_cast<int>(std::min<double>(std::ceil(static_cast<double>(columns) * scale) + 1, 1e9));
}

void HtmlWindow::updateScrollbars() {
    const int lines = static_cast<int>(std::min<size_t>(GetLineCount(), 2000000000));
    const int rows = VisibleLines();
    const int columns = totalColumns();
    const int cols = VisibleColumns();
    // After a shorter page, a larger window or a new font the old position may lie too far on.
    // With 100 lines and 30 rows the last allowed first line is 70.
    top_ = static_cast<size_t>(std::clamp<long>(static_cast<long>(top_), 0L, std::max(0L, static_cast<long>(lines) - rows)));
    left_ = std::clamp(left_, 0, std::max(0, columns - cols));
    SetScrollbar(wxVERTICAL, static_cast<int>(top_), rows, lines);
    SetScrollbar(wxHORIZONTAL, left_, cols, columns);
}

// The key, wheel, scroll bar and drag handlers all move the view through here, so they may pass
// positions before the start or past the end and leave the limits to these clamps.
void HtmlWindow::scrollTo(long column, long line) {
    const long lines = static_cast<long>(GetLineCount());
    line = std::clamp(line, 0L, std::max(0L, lines - VisibleLines()));
    column = std::clamp(column, 0L, static_cast<long>(std::max(0, totalColumns() - VisibleColumns())));
    // Without a change there is no repaint, so holding a key at the end of the page costs nothing.
    if (static_cast<size_t>(line) == top_ && column == left_) return;
    top_ = static_cast<size_t>(line);
    left_ = static_cast<int>(column);
    SetScrollPos(wxVERTICAL, static_cast<int>(top_));
    SetScrollPos(wxHORIZONTAL, left_);
    Refresh();
}

// A negative coordinate leaves that direction where it is.
void HtmlWindow::Scroll(int x, int y) { scrollTo(x < 0 ? left_ : x, y < 0 ? static_cast<long>(top_) : y); }

void HtmlWindow::OnSize(wxSizeEvent& event) {
    updateScrollbars();
    Refresh();
    event.Skip();
}

void HtmlWindow::OnScroll(wxScrollWinEvent& event) {
    const bool vertical = event.GetOrientation() == wxVERTICAL;
    const long position = vertical ? static_cast<long>(top_) : left_;
    const long page = vertical ? VisibleLines() : VisibleColumns();
    const long end = vertical ? static_cast<long>(GetLineCount()) : totalColumns();
    const wxEventType type = event.GetEventType();
    long to = position;
    if (type == wxEVT_SCROLLWIN_TOP) to = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM) to = end;
    else if (type == wxEVT_SCROLLWIN_LINEUP) to = position - 1;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN) to = position + 1;
    else if (type == wxEVT_SCROLLWIN_PAGEUP) to = position - std::max(1L, page - 1);
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN) to = position + std::max(1L, page - 1);
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE) to = event.GetPosition();
    if (vertical) scrollTo(left_, to);
    else scrollTo(to, static_cast<long>(top_));
}

void HtmlWindow::OnWheel(wxMouseEvent& event) {
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    // Fine wheels turn by less than a full step, so the parts are summed. At 120 per step and 3
    // lines per step, a turn of -30 adds 0.75 line: the first moves nothing, the second makes 1.5,
    // scrolls one line and keeps 0.5.
    const double steps = static_cast<double>(event.GetWheelRotation()) / delta * event.GetLinesPerAction();
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL || event.ShiftDown()) {
        wheelColumns_ += event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL ? steps : -steps;
        const long whole = static_cast<long>(wheelColumns_);
        wheelColumns_ -= static_cast<double>(whole);
        scrollTo(left_ + whole, static_cast<long>(top_));
    } else {
        wheelLines_ -= steps;
        const long whole = static_cast<long>(wheelLines_);
        wheelLines_ -= static_cast<double>(whole);
        scrollTo(left_, static_cast<long>(top_) + whole);
    }
}

// Shift with a key that moves: the selection's moving end goes that way (from the first line
// shown when nothing is selected and the last place clicked is off the screen), and the page
// follows it. False for other keys.
bool HtmlWindow::extendSelection(int key, bool control) {
    if (!page_) return false;
    const size_t n = page_->lineCount();
    const size_t page = static_cast<size_t>(std::max(1, VisibleLines() - 1));
    const auto length = [this](size_t line) { return shown(line).line.text.size(); };
    // Keeps a selection from starting at a place the reader can no longer see. An existing
    // selection is extended wherever its caret stands.
    if (!HasSelection() && (caret_.line < top_ || caret_.line >= top_ + static_cast<size_t>(VisibleLines())))
        anchor_ = caret_ = Place{top_, 0};
    Place c = caret_;
    // A column past its line's end (Select All's end, a line left upwards) is its end.
    c.column = std::min(c.column, length(c.line));
    const std::u32string& text = shown(c.line).line.text;
    switch (key) {
    case WXK_LEFT: case WXK_NUMPAD_LEFT:
        if (c.column == 0) {
            // At the start of a line the caret goes to the end of the line before, and on the
            // first line it stays. With Control it passes blanks and punctuation, then the word:
            // from the end of "the cat" to column 4.
            if (c.line > 0) c = Place{c.line - 1, length(c.line - 1)};
        } else if (control) {
            while (c.column > 0 && !isWordChar(text[c.column - 1])) --c.column;
            while (c.column > 0 && isWordChar(text[c.column - 1])) --c.column;
        } else {
            --c.column;
        }
        break;
    case WXK_RIGHT: case WXK_NUMPAD_RIGHT:
        if (c.column == text.size()) {
            // The mirror of the step left. With Control it stops at the end of a word: in "the
            // cat" from 0 to 3, then to 7.
            if (c.line + 1 < n) c = Place{c.line + 1, 0};
        } else if (control) {
            while (c.column < text.size() && !isWordChar(text[c.column])) ++c.column;
            while (c.column < text.size() && isWordChar(text[c.column])) ++c.column;
        } else {
            ++c.column;
        }
        break;
    // Line numbers are unsigned, so a step up takes off no more than there is; otherwise the first
    // line would wrap round to a huge number.
    case WXK_UP: case WXK_NUMPAD_UP: c.line -= std::min<size_t>(c.line, 1); break;
    case WXK_DOWN: case WXK_NUMPAD_DOWN: c.line = std::min(n - 1, c.line + 1); break;
    case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: c.line -= std::min(c.line, page); break;
    case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: c.line = std::min(n - 1, c.line + page); break;
    case WXK_HOME: case WXK_NUMPAD_HOME: c = Place{control ? 0 : c.line, 0}; break;
    case WXK_END: case WXK_NUMPAD_END:
        c.line = control ? n - 1 : c.line;
        c.column = length(c.line);
        break;
    default:
        // Nothing but the collapsed selection of an off-screen caret has changed by now, and
        // OnKeyDown goes on to treat the key as if Shift were not held.
        return false;
    }
    caret_ = c;
    scrollToPlace(caret_);
    Refresh();
    if (HasSelection()) copyTo(true);
    return true;
}

// Scrolls as little as brings `place` on screen.
void HtmlWindow::scrollToPlace(const Place& place) {
    const long rows = VisibleLines(), columns = VisibleColumns();
    long line = static_cast<long>(top_), column = left_;
    const long l = static_cast<long>(place.line);
    if (l < line) line = l;
    else if (l >= line + rows) line = l - rows + 1;
    const Shown& s = shown(place.line);
    // Turns the pixel position back into a column of the page: 22 with left_ at 10 and characters
    // 8 wide gives (22 - 6) / 8 + 10 = 12. In a face of varying widths it counts average
    // characters.
    const long c = (columnX(s, place.column) - kMarginX) / charWidth_ + left_;
    if (c < column) column = c;
    else if (c >= column + columns) column = c - columns + 1;
    scrollTo(column, line);
}

void HtmlWindow::OnKeyDown(wxKeyEvent& event) {
    const long line = static_cast<long>(top_);
    const long page = std::max(1, VisibleLines() - 1);
    const bool control = event.ControlDown();
    // Comes before the plain keys, which would otherwise scroll without selecting. Shift+Tab is
    // refused there and reaches the Tab case below.
    if (event.ShiftDown() && extendSelection(event.GetKeyCode(), control)) return;
    switch (event.GetKeyCode()) {
    case WXK_UP: case WXK_NUMPAD_UP: scrollTo(left_, line - 1); return;
    case WXK_DOWN: case WXK_NUMPAD_DOWN: scrollTo(left_, line + 1); return;
    case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: scrollTo(left_, line - page); return;
    case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: case WXK_SPACE: scrollTo(left_, line + page); return;
    case WXK_LEFT: case WXK_NUMPAD_LEFT: scrollTo(left_ - (control ? VisibleColumns() : 1), line); return;
    case WXK_RIGHT: case WXK_NUMPAD_RIGHT: scrollTo(left_ + (control ? VisibleColumns() : 1), line); return;
    case WXK_HOME: case WXK_NUMPAD_HOME:
        if (control) scrollTo(0, 0);
        else scrollTo(0, line);
        return;
    case WXK_END: case WXK_NUMPAD_END:
        // The line count is one past the last line; scrollTo brings it back to the last full view.
        if (control) scrollTo(0, static_cast<long>(GetLineCount()));
        else scrollTo(totalColumns(), line);
        return;
    case WXK_INSERT:
        if (control) {
            copyTo(false);
            return;
        }
        break;
    case 'A':
        if (control) {
            SelectAll();
            return;
        }
        break;
    case 'C':
        if (control) {
            copyTo(false);
            return;
        }
        break;
    case WXK_TAB:
        // The window asks for all keys (wxWANTS_CHARS), Tab included, so it has to pass the focus
        // on itself.
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    default:
        break;
    }
    // Keys not used here go on to the toolkit's own handling and to the parent's.
    event.Skip();
}

// ---- the mouse ----

void HtmlWindow::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    const Place p = hitTest(event.GetPosition());
    // With Shift the anchor stays, so the click extends the selection from where it began.
    if (!event.ShiftDown()) anchor_ = p;
    caret_ = p;
    selecting_ = true;
    // The capture brings the motion and the release here even when the pointer leaves the window.
    // Capturing twice would be an error.
    if (!HasCapture()) CaptureMouse();
    Refresh();
}

void HtmlWindow::OnLeftDouble(wxMouseEvent& event) {
    // The word under the pointer.
    const Place p = hitTest(event.GetPosition());
    const std::u32string& text = shown(p.line).line.text;
    size_t a = std::min(p.column, text.size()), b = a;
    while (a > 0 && isWordChar(text[a - 1])) --a;
    while (b < text.size() && isWordChar(text[b])) ++b;
    // Between words the single character under the pointer is taken; past the end of the line
    // nothing is.
    if (a == b && b < text.size()) ++b;
    anchor_ = Place{p.line, a};
    caret_ = Place{p.line, b};
    Refresh();
    // OnLeftUp copies only after a selection that OnLeftDown began, so the word is copied here.
    if (HasSelection()) copyTo(true);
}

void HtmlWindow::OnMotion(wxMouseEvent& event) {
    if (!selecting_ || !event.LeftIsDown()) return;
    dragPoint_ = event.GetPosition();
    caret_ = hitTest(dragPoint_);
    const wxSize size = GetClientSize();
    const bool outside = dragPoint_.y < 0 || dragPoint_.y >= size.y || dragPoint_.x < 0 || dragPoint_.x >= size.x;
    // A pointer held still outside the window sends no motion events, so a timer goes on scrolling
    // every 50 milliseconds until it comes back or the button is released.
    if (outside && !dragTimer_.IsRunning()) dragTimer_.Start(50);
    else if (!outside) dragTimer_.Stop();
    Refresh();
}

void HtmlWindow::OnDragTimer(wxTimerEvent&) {
    if (!selecting_) {
        dragTimer_.Stop();
        return;
    }
    // A drag past an edge scrolls the page that way.
    const wxSize size = GetClientSize();
    long line = static_cast<long>(top_), column = left_;
    if (dragPoint_.y < 0) --line;
    else if (dragPoint_.y >= size.y) ++line;
    if (dragPoint_.x < 0) column -= 2;
    else if (dragPoint_.x >= size.x) column += 2;
    // Scroll first: hitTest reads the new top_ and left_, so the caret lands on the text now under
    // the pointer's edge.
    scrollTo(column, line);
    caret_ = hitTest(dragPoint_);
    Refresh();
}

void HtmlWindow::OnLeftUp(wxMouseEvent&) {
    if (HasCapture()) ReleaseMouse();
    dragTimer_.Stop();
    if (!selecting_) return;
    selecting_ = false;
    // As elsewhere on the desktop, what is selected can be pasted with the middle button.
    if (HasSelection()) copyTo(true);
}

void HtmlWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The capture is already gone, so there is nothing to release. What was selected stays marked
    // but is not copied.
    selecting_ = false;
    dragTimer_.Stop();
}

void HtmlWindow::OnFocus(wxFocusEvent& event) {
    // The frame round the page is drawn only with the focus, so gaining or losing it needs a
    // repaint.
    Refresh();
    event.Skip();
}

// ---- drawing ----

void HtmlWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxColour background = GetBackgroundColour();
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    drawPage(dc);
    if (HasFocus()) {
        // The keyboard's place, for one who reached the page with Tab and scrolls it by keys.
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), 2));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        const wxSize size = GetClientSize();
        dc.DrawRectangle(1, 1, size.x - 1, size.y - 1);
    }
}

void HtmlWindow::drawPage(wxDC& dc) {
    if (!page_) return;
    const wxSize size = GetClientSize();
    const size_t n = page_->lineCount();
    // Two rows more than fit whole, to cover the cut one at the bottom. Caching them together
    // makes one read of the page instead of one for each line.
    const size_t rows = static_cast<size_t>(size.y / lineHeight_ + 2);
    cacheLines(top_, rows);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const wxColour mark = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxColour markText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    const bool selection = HasSelection();
    const Place selA = selectionStart(), selB = selectionEnd();
    // Columns on screen, with one to spare at each side.
    const long firstColumn = std::max(0L, static_cast<long>(left_) - 1);
    const long lastColumn = static_cast<long>(left_) + size.x / charWidth_ + 2;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(mark));

    for (size_t r = 0; r < rows && top_ + r < n; ++r) {
        const size_t l = top_ + r;
        const Shown& s = shown(l);
        const int y = kMarginY + static_cast<int>(r) * lineHeight_;
        const size_t length = s.line.text.size();
        // The selected columns of this line; a selection that goes on past the line's end
        // marks its end too.
        size_t a = 0, b = 0;
        bool throughEnd = false;
        if (selection && l >= selA.line && l <= selB.line) {
            a = l == selA.line ? std::min(selA.column, length) : 0;
            b = l == selB.line ? std::min(selB.column, length) : length;
            throughEnd = l < selB.line;
            const int x1 = columnX(s, a);
            // Half a character past the end shows that the line break is selected too, and makes
            // an empty line inside a selection visible.
            const int x2 = columnX(s, b) + (throughEnd ? charWidth_ / 2 : 0);
            if (x2 > x1) dc.DrawRectangle(x1, y, x2 - x1, lineHeight_);
        }
        // Pieces of one weight and one colour.
        std::vector<size_t> cuts = {0, length};
        for (const auto& run : s.line.bold) {
            cuts.push_back(std::min(run.first, length));
            cuts.push_back(std::min(run.second, length));
        }
        if (b > a) {
            cuts.push_back(a);
            cuts.push_back(b);
        }
        // Sorted and without repeats, the cuts bound pieces that change neither weight nor colour.
        // Length 10, bold 2 to 5 and selection 4 to 8 give 0, 2, 4, 5, 8, 10: the piece 4 to 5 is
        // bold and selected. An empty line leaves one cut and draws no text.
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        size_t run = 0;
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            size_t from = cuts[k], to = cuts[k + 1];
            while (run < s.line.bold.size() && s.line.bold[run].second <= from) ++run;
            // Decided before the piece is trimmed to the screen, which moves its ends only inwards
            // and so cannot change its weight.
            const bool bold = run < s.line.bold.size() && s.line.bold[run].first <= from;
            if (fixedPitch_) {
                // Only the columns on screen are drawn: a citation may be thousands wide.
                from = std::max<size_t>(from, static_cast<size_t>(firstColumn));
                to = std::min<size_t>(to, static_cast<size_t>(lastColumn));
                if (from >= to) continue;
            } else if (columnX(s, to) < 0 || columnX(s, from) > size.x) {
                continue;
            }
            const bool selected = b > a && from >= a && to <= b;
            dc.SetFont(bold ? boldFont_ : font_);
            dc.SetTextForeground(selected ? markText : text);
            dc.DrawText(s.text.substr(from, to - from), columnX(s, from), y);
        }
    }
}

// ---- the menu and its commands ----

wxMenu* HtmlWindow::CreateViewerMenu() {
    auto* menu = new wxMenu;
    menu->Append(ID_HTML_COPY, wxS("&Copy"), wxS("Copies the selection and puts it on the clipboard."));
    menu->AppendSeparator();
    menu->Append(ID_HTML_SELECT_ALL, wxS("&Select All"), wxS("Selects all text in the window."));
    return menu;
}

void HtmlWindow::ShowViewerMenu(const wxPoint& where) {
    std::unique_ptr<wxMenu> menu(CreateViewerMenu());
    // PopupMenu returns once the menu is closed and does not take it over, so the unique_ptr may
    // free it right after.
    PopupMenu(menu.get(), where);
}

void HtmlWindow::OnContextMenu(wxContextMenuEvent& event) {
    // The event gives screen coordinates, while PopupMenu wants them relative to this window.
    wxPoint where = event.GetPosition();
    if (where == wxDefaultPosition) {
        // A request from the keyboard carries no position: the centre of the viewer.
        const wxSize size = GetSize();
        where = wxPoint(size.x / 2, size.y / 2);
    } else {
        where = ScreenToClient(where);
    }
    ShowViewerMenu(where);
}

void HtmlWindow::OnCopy(wxCommandEvent&) { copyTo(false); }

void HtmlWindow::OnSelectAll(wxCommandEvent&) { SelectAll(); }
