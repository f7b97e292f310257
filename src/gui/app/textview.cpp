/*
 * Shows plain text in the inherited page view: bytes from a file or from memory become a PageLines
 * of the Text kind, which showPage takes over.
 */
#include "gui/app/textview.h"

#include <wx/log.h>

#include "core/base/codepage.h"
#include "gui/app/wxconv.h"

TextView::TextView(wxWindow* parent, int id) : HtmlWindow(parent, id) {
    SetName(wxS("textView"));
    // Room for its scroll bars before the sizer gives it its place, as a text box has.
    SetInitialSize(wxSize(120, 80));
    Clear();
}

bool TextView::LoadText(const wxString& path, int codePage, const PageLines::Progress& progress) {
    std::shared_ptr<PageLines> text = PageLines::fromFile(PathFromWx(path), codePage, progress, PageLines::Kind::Text);
    if (!text) {
        // An unreadable file also removes the text shown before, so it cannot pass for the new
        // one.
        Clear();
        wxLogError(wxS("Cannot read file %s"), path);
        return false;
    }
    showPage(std::move(text));
    return true;
}

void TextView::ShowText(std::string bytes, int codePage) {
    showPage(PageLines::fromBytes(std::move(bytes), codePage, PageLines::Kind::Text));
}

void TextView::Clear() { ShowText(std::string(), kDefaultCodePage); }

// Having no page and having a page of zero bytes both count as empty.
bool TextView::IsEmpty() const { return !page() || page()->byteSize() == 0; }

bool TextView::SetFont(const wxFont& font) {
    if (!font.IsOk()) return false;
    setViewFont(font);
    return HtmlWindow::SetFont(font);
}
