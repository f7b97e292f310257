#include "gui/app/helpbook.h"

#include <algorithm>
#include <vector>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>

#include "gui/app/toplevel.h"

namespace {

// How far the right end of the furthest title of a tree, opened out, stands from its left edge.
int widestTitle(wxTreeCtrl* tree) {
    // Its best size lays every item out.
    tree->InvalidateBestSize();
    tree->GetBestSize();
    int widest = 0;
    std::vector<wxTreeItemId> left{tree->GetRootItem()};
    while (!left.empty()) {
        const wxTreeItemId item = left.back();
        left.pop_back();
        wxRect text;
        if (item != tree->GetRootItem() && tree->GetBoundingRect(item, text, true))
            widest = std::max(widest, text.GetRight() + 1);
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk(); child = tree->GetNextChild(item, cookie))
            left.push_back(child);
    }
    return widest;
}

}  // namespace

bool HelpBook::DisplayContents() {
    const bool shown = wxHtmlHelpController::DisplayContents();
    // Over a modal dialog the window runs until it is closed, and has gone by now.
    if (wxHtmlHelpWindow* window = GetFrame() ? GetHelpWindow() : nullptr)
        if (wxTreeCtrl* contents = window->GetTreeCtrl()) contents->SetFocus();
    return shown;
}

wxHtmlHelpFrame* HelpBook::CreateHelpFrame(wxHtmlHelpData* data) {
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    wxWindow* main = wxTheApp->GetTopWindow();
    const wxRect screen = wxDisplay(main).GetClientArea();
    // The toolkit's 700 by 480 leaves a topic's text a narrow strip beside the contents.
    const wxSize wanted = frame->FromDIP(wxSize(960, 720));
    frame->SetSize(std::min(wanted.x, screen.width * 9 / 10), std::min(wanted.y, screen.height * 9 / 10));

    wxHtmlHelpWindow* window = frame->GetHelpWindow();
    if (wxTreeCtrl* contents = window ? window->GetTreeCtrl() : nullptr) {
        contents->ExpandAll();
        // The contents as wide as their longest title, but never more than two fifths of the window.
        if (wxSplitterWindow* split = window->GetSplitterWindow(); split && split->IsSplit()) {
            const int need = widestTitle(contents) + frame->FromDIP(24);
            split->SetSashPosition(std::min(std::max(need, split->GetSashPosition()), frame->GetSize().x * 2 / 5));
        }
    }
    CentreOnWindowWhenShown(frame, main);

    // Closed once the key has been handled: a window that leaves the screen in the middle of its
    // own key press leaves the toolkit misplacing the next one.
    frame->Bind(wxEVT_CHAR_HOOK, [frame](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE)
            frame->CallAfter([frame] { frame->Close(); });
        else
            event.Skip();
    });
    return frame;
}
