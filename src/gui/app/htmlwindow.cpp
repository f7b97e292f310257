#include "gui/app/htmlwindow.h"

#include <memory>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "core/alphabet/codepage.h"
#include "core/reports/displaycopy.h"
#include "gui/app/ids.h"
#include "gui/app/wxconv.h"

wxBEGIN_EVENT_TABLE(HtmlWindow, wxHtmlWindow)
    EVT_CONTEXT_MENU(HtmlWindow::OnContextMenu)
    EVT_MENU(ID_HTML_COPY, HtmlWindow::OnCopy)
    EVT_MENU(ID_HTML_SELECT_ALL, HtmlWindow::OnSelectAll)
wxEND_EVENT_TABLE()

HtmlWindow::HtmlWindow(wxWindow* parent, int id)
    : wxHtmlWindow(parent, id, wxDefaultPosition, wxDefaultSize,
                   wxSUNKEN_BORDER | wxHW_SCROLLBAR_AUTO, wxS("htmlWindow")),
      pageCodePage_(kDefaultCodePage) {}

void HtmlWindow::ShowResultPage(const std::string& pageBytes, int codePage) {
    const std::string shown = htmlDisplayCopy(pageBytes, codePage);
    SetPage(wxString::FromUTF8(shown.data(), shown.size()));
}

bool HtmlWindow::LoadPage(const wxString& location) {
    wxFileName name(location);
    if (!name.FileExists()) {
        wxLogError(wxS("Cannot open file %s"), location);
        return false;
    }
    wxFFile file(location, wxS("rb"));
    std::string bytes;
    if (file.IsOpened()) {
        const wxFileOffset length = file.Length();
        if (length > 0) {
            bytes.resize(static_cast<size_t>(length));
            bytes.resize(file.Read(&bytes[0], bytes.size()));
        }
    }
    if (!file.IsOpened() || file.Error()) {
        wxLogError(wxS("Cannot read file %s"), location);
        return false;
    }
    ShowResultPage(bytes, pageCodePage_);
    return true;
}

wxMenu* HtmlWindow::CreateViewerMenu() {
    auto* menu = new wxMenu;
    menu->Append(ID_HTML_COPY, wxS("&Copy"), wxS("Copies the selection and puts it on the clipboard."));
    menu->AppendSeparator();
    menu->Append(ID_HTML_SELECT_ALL, wxS("&Select All"), wxS("Selects all text in the window."));
    return menu;
}

void HtmlWindow::ShowViewerMenu(const wxPoint& where) {
    std::unique_ptr<wxMenu> menu(CreateViewerMenu());
    PopupMenu(menu.get(), where);
}

void HtmlWindow::OnContextMenu(wxContextMenuEvent& event) {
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

bool HtmlWindow::OnCellClicked(wxHtmlCell*, wxCoord, wxCoord, const wxMouseEvent&) {
    // Every click is taken here, so a link is never followed. The right button's menu comes
    // from the context-menu request the toolkit sends for the same click.
    return true;
}

void HtmlWindow::OnCopy(wxCommandEvent&) {
    wxClipboard* clipboard = wxClipboard::Get();
    clipboard->UsePrimarySelection(false);
    if (!clipboard->Open()) {
        wxMessageBox(wxS("Error opening the clipboard."), wxS("Message"), wxOK | wxCENTRE);
        return;
    }
    const wxString text = SelectionToText();
    if (!text.empty() && !clipboard->SetData(new wxTextDataObject(text)))
        wxMessageBox(wxS("Error while copying to the clipboard."), wxS("Message"), wxOK | wxCENTRE);
    clipboard->Close();
}

void HtmlWindow::OnSelectAll(wxCommandEvent&) { SelectAll(); }
