#include "gui/app/toplevel.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/Xatom.h>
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

// ---- windows kept above others ----

// Each pair: a window and the one it is kept above, as their GTK widgets.
std::vector<std::pair<GtkWidget*, GtkWidget*>>& keptAbove() {
    static std::vector<std::pair<GtkWidget*, GtkWidget*>> pairs;
    return pairs;
}

Window xidOf(GtkWidget* widget) {
    GdkWindow* window = gtk_widget_get_window(widget);
    return window && GDK_IS_X11_WINDOW(window) ? GDK_WINDOW_XID(window) : None;
}

// Restacks each kept window that the window manager has put below the one it is kept above: the
// manager's list of its windows, bottom to top, says where each stands.
void restackKeptWindows() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display) || keptAbove().empty()) return;
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    gdk_x11_display_error_trap_push(display);
    const int status = XGetWindowProperty(x, DefaultRootWindow(x), gdk_x11_get_xatom_by_name("_NET_CLIENT_LIST_STACKING"),
                                          0, LONG_MAX / 4, False, XA_WINDOW, &type, &format, &count, &after, &data);
    gdk_x11_display_error_trap_pop_ignored(display);
    if (status != Success || !data || format != 32) {
        if (data) XFree(data);
        return;
    }
    const auto* stack = reinterpret_cast<const unsigned long*>(data);
    const auto place = [&](Window w) -> long {
        for (unsigned long i = 0; i < count; ++i)
            if (stack[i] == w) return static_cast<long>(i);
        return -1;
    };
    for (const auto& [window, over] : keptAbove()) {
        const long at = place(xidOf(window)), overAt = place(xidOf(over));
        if (at >= 0 && overAt >= 0 && at < overAt)
            gdk_window_restack(gtk_widget_get_window(window), gtk_widget_get_window(over), TRUE);
    }
    XFree(data);
}

GdkFilterReturn watchStacking(GdkXEvent* xevent, GdkEvent*, gpointer) {
    const auto* event = static_cast<const XEvent*>(xevent);
    if (event->type == PropertyNotify &&
        event->xproperty.atom == gdk_x11_get_xatom_by_name("_NET_CLIENT_LIST_STACKING"))
        restackKeptWindows();
    return GDK_FILTER_CONTINUE;
}

void forgetKeptWindow(GtkWidget* widget, gpointer) {
    auto& pairs = keptAbove();
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [widget](const auto& p) { return p.first == widget || p.second == widget; }),
                pairs.end());
}

// ---- windows kept on the screen ----

// A window is being placed from its mapping until it is first seen, at its real size, wholly on
// the screen; each configuration meanwhile that shows it reaching past the screen moves it in
// (a few times at most, so a window larger than the screen is not chased).
const char* const kPlacing = "jex-placing";

gboolean armPlacing(GtkWidget* widget, GdkEvent*, gpointer) {
    g_object_set_data(G_OBJECT(widget), kPlacing, GINT_TO_POINTER(3));
    return FALSE;
}

gboolean keepOnScreen(GtkWidget* widget, GdkEventConfigure* event, gpointer) {
    const int movesLeft = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), kPlacing));
    if (movesLeft <= 0 || event->width < 50 || event->height < 50) return FALSE;
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (!gdkWindow) return FALSE;
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdkWindow, &frame);
    GdkRectangle screen;
    gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gdk_window_get_display(gdkWindow), gdkWindow), &screen);
    const int x = std::max(screen.x, std::min(frame.x, screen.x + screen.width - frame.width));
    const int y = std::max(screen.y, std::min(frame.y, screen.y + screen.height - frame.height));
    if (x == frame.x && y == frame.y) {
        g_object_set_data(G_OBJECT(widget), kPlacing, GINT_TO_POINTER(0));
        return FALSE;
    }
    g_object_set_data(G_OBJECT(widget), kPlacing, GINT_TO_POINTER(movesLeft - 1));
    gtk_window_move(GTK_WINDOW(widget), x, y);
    return FALSE;
}

}  // namespace

void KeepAbove(wxTopLevelWindow* window, wxTopLevelWindow* over) {
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    GtkWidget* below = over ? over->GetHandle() : nullptr;
    if (!widget || !below || !GTK_IS_WINDOW(widget) || !GTK_IS_WINDOW(below)) return;
    static bool watching = false;
    if (!watching) {
        // The window manager rewrites its list of windows in stacking order on the root window
        // whenever it restacks one: property changes there are listened to as well as what the
        // toolkit listens to already.
        GdkDisplay* display = gdk_display_get_default();
        if (!display || !GDK_IS_X11_DISPLAY(display)) return;
        Display* x = GDK_DISPLAY_XDISPLAY(display);
        XWindowAttributes root;
        if (XGetWindowAttributes(x, DefaultRootWindow(x), &root))
            XSelectInput(x, DefaultRootWindow(x), root.your_event_mask | PropertyChangeMask);
        gdk_window_add_filter(gdk_get_default_root_window(), watchStacking, nullptr);
        watching = true;
    }
    auto& pairs = keptAbove();
    if (std::find(pairs.begin(), pairs.end(), std::make_pair(widget, below)) == pairs.end())
        pairs.emplace_back(widget, below);
    // One handler a window, however many windows it is kept above or below.
    for (GtkWidget* w : {widget, below}) {
        g_signal_handlers_disconnect_by_func(w, reinterpret_cast<gpointer>(forgetKeptWindow), nullptr);
        g_signal_connect(w, "destroy", G_CALLBACK(forgetKeptWindow), nullptr);
    }
}

void KeepWhollyOnScreen(wxTopLevelWindow* window) {
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget)) return;
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(armPlacing), nullptr);
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(keepOnScreen), nullptr);
    g_signal_connect(widget, "map-event", G_CALLBACK(armPlacing), nullptr);
    g_signal_connect(widget, "configure-event", G_CALLBACK(keepOnScreen), nullptr);
    if (gtk_widget_get_mapped(widget)) armPlacing(widget, nullptr, nullptr);
}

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
    // A window manager may raise the modal dialog with the windows that stand for it, and this
    // frame, which belongs to it only at one remove, below it.
    if (wxWindow* parent = frame->GetParent())
        KeepAbove(frame, dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(parent)));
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
