// The few places where the program reaches into wxGTK's own state, which no public call offers.
// Each was read and tried against wxWidgets 3.2.2 as Debian 12 installs it (libwxgtk3.2-dev
// 3.2.2+dfsg-2). The 3.2 series keeps these members as they are; another series may rename or
// drop them, so the build stops there until they are checked again.
#pragma once

#include <wx/defs.h>

#if !defined(__WXGTK__) || !wxCHECK_VERSION(3, 2, 0) || wxCHECK_VERSION(3, 3, 0)
#error "wxgtkinternals.h was checked against wxGTK 3.2 only: check each use below against this wx before building"
#endif

#include <gtk/gtk.h>
#include <wx/listbox.h>
#include <wx/window.h>

namespace wxgtk {

// Has GTK's Tab chain of the window's client area built again from its children at the next
// idle time (wxWindowGTK::RealizeTabOrder, run by OnInternalIdle while the flag is set).
inline void MarkTabOrderDirty(wxWindow* window) { window->m_dirtyTabOrder = true; }

// The widget of the window's client area (a grid's own widget around its cell windows), which
// GTK can count as focused while a child holds the toolkit's focus. Null for a native control.
inline GtkWidget* ClientAreaWidget(wxWindow* window) { return window->m_wxwindow; }

// The tree view behind a list box (null when it has none yet).
inline GtkTreeView* ListBoxTreeView(wxListBox* list) { return list->m_treeview; }

}  // namespace wxgtk
