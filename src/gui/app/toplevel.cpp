#include "gui/app/toplevel.h"

#include <algorithm>

#include <gtk/gtk.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

void UseOwnWindowGroup(wxTopLevelWindow* window) {
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget)) return;
    GtkWindowGroup* group = gtk_window_group_new();
    gtk_window_group_add_window(group, GTK_WINDOW(widget));
    // The window keeps the group alive.
    g_object_unref(group);
}

void ShowActivated(wxTopLevelWindow* window) {
    if (!window) return;
    window->Show(true);
    // Raise presents the window on GTK: the window manager activates it and gives it the focus.
    window->Raise();
}

void GrowToFit(wxTopLevelWindow* window) {
    wxSizer* sizer = window ? window->GetSizer() : nullptr;
    if (!sizer) return;
    const wxSize need = sizer->GetMinSize();
    window->SetMinClientSize(need);
    const wxSize client = window->GetClientSize();
    if (need.x > client.x || need.y > client.y)
        window->SetClientSize(wxSize(std::max(need.x, client.x), std::max(need.y, client.y)));
    window->Layout();
}

void ShowOnWindowList(wxTopLevelWindow* window) {
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (widget && GTK_IS_WINDOW(widget)) gtk_window_set_skip_taskbar_hint(GTK_WINDOW(widget), FALSE);
}
