#include "gui/app/toplevel.h"

#include <algorithm>
#include <cstdlib>

#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

namespace {

// Sends a menu item's command. It stands in for the toolkit's own handler, which drops the
// command while any modal dialog runs.
void activateMenuItem(GtkWidget*, gpointer data) {
    auto* item = static_cast<wxMenuItem*>(data);
    if (!item->IsEnabled()) return;
    item->GetMenu()->SendEvent(item->GetId());
    wxWakeUpIdle();
}

void keepMenuLive(wxMenu* menu) {
    const guint activate = g_signal_lookup("activate", GTK_TYPE_MENU_ITEM);
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        if (wxMenu* sub = item->GetSubMenu()) {
            keepMenuLive(sub);
            continue;
        }
        // Check and radio items keep the toolkit's handler, which keeps their state.
        if (item->IsCheckable()) continue;
        GtkWidget* widget = item->GetMenuItem();
        if (!widget) continue;
        g_signal_handlers_block_matched(widget, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA), activate,
                                        0, nullptr, nullptr, item);
        g_signal_connect(widget, "activate", G_CALLBACK(activateMenuItem), item);
    }
}

// The window manager's own note that a window belongs to another (which keeps it above that one),
// given to the window once it exists on the server.
void noteTransientOnRealize(GtkWidget* widget, gpointer data) {
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(noteTransientOnRealize), data);
    GtkWidget* parent = static_cast<GtkWidget*>(data);
    GdkWindow* parentWindow = parent ? gtk_widget_get_window(parent) : nullptr;
    if (GdkWindow* window = gtk_widget_get_window(widget); window && parentWindow)
        gdk_window_set_transient_for(window, parentWindow);
}

// Raises and activates a window, with the server's time of now: a window manager refuses a
// request older than its own last change of the focus (made when another window closed, say).
void present(GtkWidget* widget) {
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    const guint32 now = gdkWindow && GDK_IS_X11_WINDOW(gdkWindow) ? gdk_x11_get_server_time(gdkWindow) : GDK_CURRENT_TIME;
    gtk_window_present_with_time(GTK_WINDOW(widget), now);
}

gboolean presentOnMap(GtkWidget* widget, GdkEvent*, gpointer) {
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(presentOnMap), nullptr);
    present(widget);
    return FALSE;
}

// Where the window manager put a window (its frame included) and where it belongs: in the middle
// of `area`. Moved there when it is elsewhere. Looked at once, on the first configuration of the
// window at a real size (the toolkit can map it at a few pixels first).
gboolean centreIn(GtkWidget* widget, GdkEventConfigure* event, gpointer callback, wxTopLevelWindow* window,
                  const wxRect& area) {
    if (event->width < 50 || event->height < 50) return FALSE;
    g_signal_handlers_disconnect_by_func(widget, callback, window);
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (!gdkWindow) return FALSE;
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdkWindow, &frame);
    const wxRect screen = wxDisplay(wxDisplay::GetFromWindow(window)).GetClientArea();
    int x = area.x + (area.width - frame.width) / 2, y = area.y + (area.height - frame.height) / 2;
    // Never off the screen, whatever the area.
    x = std::max(screen.x, std::min(x, screen.GetRight() + 1 - frame.width));
    y = std::max(screen.y, std::min(y, screen.GetBottom() + 1 - frame.height));
    if (std::abs(frame.x - x) > 2 || std::abs(frame.y - y) > 2) gtk_window_move(GTK_WINDOW(widget), x, y);
    return FALSE;
}

gboolean centreOnConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
    auto* window = static_cast<wxTopLevelWindow*>(data);
    return centreIn(widget, event, reinterpret_cast<gpointer>(centreOnConfigure), window,
                    wxDisplay(wxDisplay::GetFromWindow(window)).GetClientArea());
}

gboolean centreOnParentOnConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
    auto* window = static_cast<wxTopLevelWindow*>(data);
    wxWindow* parent = window->GetParent() ? wxGetTopLevelParent(window->GetParent()) : nullptr;
    const wxRect area = parent && parent->IsShown() ? parent->GetScreenRect()
                                                    : wxDisplay(wxDisplay::GetFromWindow(window)).GetClientArea();
    return centreIn(widget, event, reinterpret_cast<gpointer>(centreOnParentOnConfigure), window, area);
}

}  // namespace

void UseOwnWindowGroup(wxTopLevelWindow* window) {
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget)) return;
    GtkWindowGroup* group = gtk_window_group_new();
    gtk_window_group_add_window(group, GTK_WINDOW(widget));
    // The window keeps the group alive.
    g_object_unref(group);
}

void FloatOverModalDialog(wxFrame* frame) {
    if (!frame) return;
    // While a dialog runs modally the toolkit moves a window that GTK knows as transient for
    // another back into that one's window group, with an input grab, whenever a scroll bar of
    // the window is realized: the window then loses its input to the dialog's grab, its close
    // box included, as soon as another grab comes and goes. So GTK is not told; only the
    // window manager is, which keeps the frame above the window it floats on.
    GtkWidget* widget = frame->GetHandle();
    if (widget && GTK_IS_WINDOW(widget)) {
        if (GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(widget))) {
            gtk_window_set_transient_for(GTK_WINDOW(widget), nullptr);
            if (gtk_widget_get_realized(widget))
                noteTransientOnRealize(widget, parent);
            else
                g_signal_connect(widget, "realize", G_CALLBACK(noteTransientOnRealize), parent);
        }
    }
    UseOwnWindowGroup(frame);
    // The toolkit honours the close box during a modal dialog only for windows marked as dialogs;
    // on a frame the mark does nothing else.
    frame->SetExtraStyle(frame->GetExtraStyle() | wxWS_EX_BLOCK_EVENTS | wxTOPLEVEL_EX_DIALOG);
    if (wxMenuBar* bar = frame->GetMenuBar())
        for (size_t i = 0; i < bar->GetMenuCount(); ++i) keepMenuLive(bar->GetMenu(i));
}

void ShowActivated(wxTopLevelWindow* window) {
    if (!window) return;
    GtkWidget* widget = window->GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget)) {
        window->Show(true);
        window->Raise();
        return;
    }
    // A window not on the screen yet is activated once the window manager has mapped it: asked
    // before, the request is lost.
    const bool mapped = gtk_widget_get_mapped(widget);
    if (!mapped) g_signal_connect(widget, "map-event", G_CALLBACK(presentOnMap), nullptr);
    window->Show(true);
    if (mapped) present(widget);
}

void HandBackKeyboard(wxTopLevelWindow* window) {
    if (!window || window->IsBeingDeleted()) return;
    wxWeakRef<wxTopLevelWindow> target(window);
    window->CallAfter([target] {
        if (target && !target->IsBeingDeleted()) ShowActivated(target.get());
    });
}

void ActivateBelow(wxTopLevelWindow* window, wxTopLevelWindow* above) {
    ShowActivated(window);
    GtkWidget* widget = above ? above->GetHandle() : nullptr;
    if (GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr) gdk_window_raise(gdkWindow);
}

namespace {

// Centres now, and once more when the window manager has placed the window (see centreIn).
void centreWhenShown(wxTopLevelWindow* window, bool onParent) {
    if (!window) return;
    if (onParent) window->CentreOnParent(wxBOTH);
    else window->CentreOnScreen(wxBOTH);
    GtkWidget* widget = window->GetHandle();
    if (widget && GTK_IS_WINDOW(widget) && !gtk_widget_get_mapped(widget))
        g_signal_connect(widget, "configure-event",
                         onParent ? G_CALLBACK(centreOnParentOnConfigure) : G_CALLBACK(centreOnConfigure), window);
}

}  // namespace

void CentreOnScreenWhenShown(wxTopLevelWindow* window) { centreWhenShown(window, false); }

void CentreOnParentWhenShown(wxTopLevelWindow* window) { centreWhenShown(window, true); }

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
