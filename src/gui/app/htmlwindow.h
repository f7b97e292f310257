// The result viewer: an HTML view with Copy and Select All, whose pages never follow links.
#pragma once

#include <string>
#include <wx/html/htmlwin.h>

class wxMenu;

class HtmlWindow : public wxHtmlWindow {
public:
    HtmlWindow(wxWindow* parent, int id);

    // Shows a result page given as its bytes, written in `codePage`. The bytes stay as they
    // are on disk; the view gets their display copy.
    void ShowResultPage(const std::string& pageBytes, int codePage);
    // The code page of pages loaded by file name.
    void SetPageCodePage(int codePage) { pageCodePage_ = codePage; }
    int PageCodePage() const { return pageCodePage_; }
    // A result file is read as bytes and shown through its display copy: the toolkit would
    // show a ".htm" file loaded by name as source text.
    bool LoadPage(const wxString& location) override;

    bool OnCellClicked(wxHtmlCell* cell, wxCoord x, wxCoord y, const wxMouseEvent& event) override;

    // The viewer's menu: Copy, a separator, Select All.
    static wxMenu* CreateViewerMenu();

    void OnContextMenu(wxContextMenuEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);

protected:
    // Pops the viewer menu up at a point of the viewer's client area.
    virtual void ShowViewerMenu(const wxPoint& where);

private:
    int pageCodePage_;
    wxDECLARE_EVENT_TABLE();
};
