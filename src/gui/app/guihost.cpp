#include "gui/app/guihost.h"

#include <algorithm>
#include <exception>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include "core/base/codepage.h"
#include "gui/app/wxconv.h"

namespace {

wxString shownText(const std::string& text, int codePage) {
    return isValidUtf8(text) ? Utf8ToWx(text) : ToWx(text, codePage);
}

}  // namespace

GuiHost::~GuiHost() { flushNotes(); }

void GuiHost::message(const std::string& text) {
    wxMessageBox(shownText(text, codePage_), wxS("Message"), wxOK | wxCENTRE);
}

void GuiHost::fileNote(unsigned kinds, const std::string& text) { notes_.push_back({kinds, text}); }

void GuiHost::flushNotes() {
    // Called from destructors: while an exception unwinds (memory ran out) no modal box may run
    // its event loop, and the user is told of the failure, not of the files' notes.
    if (std::uncaught_exceptions() > 0) notes_.clear();
    if (notes_.empty()) return;
    std::string text;
    const size_t shown = std::min(notes_.size(), kShownNotes);
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0) text += "\n";
        text += notes_[i].text;
    }
    if (notes_.size() > shown) {
        // The rest by kind, a file counted under each kind its note holds: the ones shown may
        // be of quite another kind.
        static const struct {
            unsigned kind;
            const char* said;
        } kinds[] = {
            {kCannotOpen, "not opened"},
            {kUnexpectedBytes, "with unexpected bytes"},
            {kReadAs8Bit, "read as 8-bit"},
            {kLinesCut, "with lines cut"},
        };
        const size_t more = notes_.size() - shown;
        text += "\n... and " + std::to_string(more) + " more file" + (more > 1 ? "s" : "") + ":";
        const char* comma = " ";
        for (const auto& k : kinds) {
            const size_t files = static_cast<size_t>(std::count_if(
                notes_.begin() + static_cast<std::ptrdiff_t>(shown), notes_.end(),
                [&](const Note& n) { return (n.kinds & k.kind) != 0; }));
            if (files == 0) continue;
            text += comma + std::to_string(files) + " " + k.said;
            comma = ", ";
        }
        text += ".";
    }
    notes_.clear();
    message(text);
}

void GuiHost::status(const std::string& text) {
    // The same line again costs the window nothing.
    if (!statusLabel_) return;
    const wxString shown = shownText(text, codePage_);
    if (statusLabel_->GetLabel() != shown) statusLabel_->SetLabel(shown);
}

void GuiHost::progress(long value, long range) {
    if (!gauge_ || range <= 0) return;
    if (gauge_->GetRange() != range) gauge_->SetRange(static_cast<int>(range));
    const int at = static_cast<int>(std::clamp(value, 0L, range));
    if (gauge_->GetValue() != at) gauge_->SetValue(at);
}

void GuiHost::yield() {
    // The toolkit refuses a yield inside a yield.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop && loop->IsYielding()) return;
    if (wxTheApp) wxTheApp->Yield(true);
}
