#include "gui/project/listboxrows.h"

#include <wx/arrstr.h>
#include <wx/listbox.h>

#ifdef __WXGTK__
#include "gui/app/wxgtkinternals.h"
#endif

#include "gui/app/wxconv.h"

void SelectAllRows(wxListBox* list) {
#ifdef __WXGTK__
    // The toolkit's SetSelection rereads the whole selection after each row, which makes
    // selecting n rows cost n squared; GTK selects them all at once.
    if (GtkTreeView* view = wxgtk::ListBoxTreeView(list)) {
        list->GTKDisableEvents();
        gtk_tree_selection_select_all(gtk_tree_view_get_selection(view));
        list->GTKEnableEvents();
        return;
    }
#endif
    for (unsigned i = 0; i < list->GetCount(); ++i) list->SetSelection(static_cast<int>(i));
}

void AppendPathRows(wxListBox* list, const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    wxArrayString rows;
    rows.reserve(paths.size());
    for (const std::string& path : paths) rows.Add(PathToWx(path));
    list->Append(rows);
}
