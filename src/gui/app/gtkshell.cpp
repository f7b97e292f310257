/*
 * Works on the GTK widgets behind the toolkit's menus and message boxes: one call strips
 * accelerators from a menu bar as it stands, the other hooks GTK's show signal for the whole
 * program. On other platforms both do nothing.
 */
#include "gui/app/gtkshell.h"

#include <memory>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

#ifdef __WXGTK__
void dropAccelerators(wxMenu* menu) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        if (wxMenu* sub = item->GetSubMenu()) dropAccelerators(sub);
        // GetAccel hands over a new entry, which the unique_ptr frees at once.
        if (std::unique_ptr<wxAcceleratorEntry>(item->GetAccel())) continue;  // the label's own
        GtkWidget* widget = item->GetMenuItem();
        if (!widget) continue;
        GList* closures = gtk_widget_list_accel_closures(widget);
        for (GList* c = closures; c; c = c->next) {
            auto* closure = static_cast<GClosure*>(c->data);
            if (GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure))
                gtk_accel_group_disconnect(group, closure);
        }
        // Only the list is freed; the closures in it belong to GTK.
        g_list_free(closures);
        // The label still points at the closure; out of its group, GTK shows it as "-/-".
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
        if (label && GTK_IS_ACCEL_LABEL(label)) gtk_accel_label_set_accel_closure(GTK_ACCEL_LABEL(label), nullptr);
    }
}

// Runs for each widget the program shows, so it changes nothing but untitled message dialogs.
// Returning FALSE would remove the hook.
gboolean captionOnShow(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
    if (count == 0) return TRUE;
    GObject* object = static_cast<GObject*>(g_value_get_object(&params[0]));
    if (object && GTK_IS_MESSAGE_DIALOG(object)) {
        GtkWindow* window = GTK_WINDOW(object);
        const gchar* title = gtk_window_get_title(window);
        if (!title || !*title) gtk_window_set_title(window, wxMessageBoxCaptionStr);
    }
    return TRUE;  // stay installed
}
#endif

}  // namespace

void DropUnlabelledAccelerators(wxMenuBar* bar) {
#ifdef __WXGTK__
    if (!bar) return;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) dropAccelerators(bar->GetMenu(i));
#else
    (void)bar;
#endif
}

void ShowMessageBoxCaptions() {
#ifdef __WXGTK__
    // A second hook would run beside the first, so later calls return early.
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The class must exist before its signals can be looked up.
    g_type_class_unref(g_type_class_ref(GTK_TYPE_WIDGET));
    g_signal_add_emission_hook(g_signal_lookup("show", GTK_TYPE_WIDGET), 0, captionOnShow, nullptr, nullptr);
#endif
}
