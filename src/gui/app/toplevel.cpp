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

#include "gui/app/keyboard.h"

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

// The 32-bit items of a property of an X window, of the given type; none when the window or the
// property is missing or of another form.
std::vector<unsigned long> windowProperty(GdkDisplay* display, Window window, const char* name, Atom type,
                                          long length) {
    Atom got = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    gdk_x11_display_error_trap_push(display);
    const int status = XGetWindowProperty(GDK_DISPLAY_XDISPLAY(display), window, gdk_x11_get_xatom_by_name(name), 0,
                                          length, False, type, &got, &format, &count, &after, &data);
    gdk_x11_display_error_trap_pop_ignored(display);
    std::vector<unsigned long> items;
    if (status == Success && data && format == 32) {
        const auto* first = reinterpret_cast<const unsigned long*>(data);
        items.assign(first, first + count);
    }
    if (data) XFree(data);
    return items;
}

// Restacks each kept window that the window manager has put below the one it is kept above: the
// manager's list of its windows, bottom to top, says where each stands.
void restackKeptWindows() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display) || keptAbove().empty()) return;
    const std::vector<unsigned long> stack = windowProperty(
        display, DefaultRootWindow(GDK_DISPLAY_XDISPLAY(display)), "_NET_CLIENT_LIST_STACKING", XA_WINDOW, LONG_MAX / 4);
    const auto place = [&](Window w) -> long {
        const auto at = std::find(stack.begin(), stack.end(), w);
        return at == stack.end() ? -1 : static_cast<long>(at - stack.begin());
    };
    for (const auto& [window, over] : keptAbove()) {
        const long at = place(xidOf(window)), overAt = place(xidOf(over));
        if (at >= 0 && overAt >= 0 && at < overAt)
            gdk_window_restack(gtk_widget_get_window(window), gtk_widget_get_window(over), TRUE);
    }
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

// ---- windows placed wholly on the screen ----

// A window is being placed from each mapping (and each growing by the program) until the window
// manager has taken it on and left it still for a while: a window manager can place a window again
// after it was seen where the program put it (openbox centres a window shown small on its parent,
// and the toolkit grows it in place afterwards, far past the screen's edge). Meanwhile each
// configuration, and a last look once the window keeps still, puts the window, its frame
// included, where it belongs (centred, when asked) and wholly on the screen; after that it stays
// where the user puts it.
struct Placing {
    enum class Centre { none, onScreen, onWindow };
    wxTopLevelWindow* window = nullptr;
    Centre centre = Centre::none;
    wxWeakRef<wxWindow> over;  // the window it is centred on (onWindow), while that is shown
    bool shownUnmapped = false;  // shown by the program, not yet mapped by the server
    int movesLeft = 0;  // 0: placed. Few, so that a window manager that insists is not fought for ever.
    gint64 giveUpAt = 0;
    guint stillTimer = 0;
};

const char* const kPlacing = "jex-placing";
// How long a window keeps still before it counts as placed, and how long placing lasts at most
// when the window manager never takes the window on.
constexpr guint kStillMs = 300;
constexpr gint64 kLongestPlacingUs = 5 * G_USEC_PER_SEC;

void forgetPlacing(gpointer data) {
    auto* placing = static_cast<Placing*>(data);
    if (placing->stillTimer) g_source_remove(placing->stillTimer);
    delete placing;
}

Placing* placingOf(GtkWidget* widget) { return static_cast<Placing*>(g_object_get_data(G_OBJECT(widget), kPlacing)); }

// A window manager runs.
bool windowManagerRuns(GdkDisplay* display) {
    return !windowProperty(display, DefaultRootWindow(GDK_DISPLAY_XDISPLAY(display)), "_NET_SUPPORTING_WM_CHECK",
                           XA_WINDOW, 1)
                .empty();
}

// The window manager has taken the window on (given it its state and, if it tells frame sizes at
// all, told the size of this one's frame), or none runs. Until the frame's size is told, GTK takes
// the window's own area for its frame, and a window centred by that stands half a title bar too
// low.
bool takenOnByWindowManager(GdkWindow* window) {
    GdkDisplay* display = gdk_window_get_display(window);
    if (!GDK_IS_X11_DISPLAY(display) || !windowManagerRuns(display)) return true;
    const Window xid = GDK_WINDOW_XID(window);
    const std::vector<unsigned long> state =
        windowProperty(display, xid, "WM_STATE", gdk_x11_get_xatom_by_name("WM_STATE"), 2);
    // The state's first word: 1, shown as a normal window.
    if (state.empty() || state[0] != 1) return false;
    return !gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(window),
                                                gdk_atom_intern_static_string("_NET_FRAME_EXTENTS")) ||
           !windowProperty(display, xid, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4).empty();
}

// The window with its frame on the screen.
GdkRectangle frameOf(GtkWidget* widget) {
    GdkRectangle frame{};
    if (GdkWindow* w = gtk_widget_get_window(widget)) gdk_window_get_frame_extents(w, &frame);
    return frame;
}

// Puts the window where it belongs; true when it was moved.
bool placeWindow(GtkWidget* widget, Placing& placing) {
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (!gdkWindow || placing.movesLeft <= 0) return false;
    const GdkRectangle frame = frameOf(widget);
    // The toolkit can map a window a few pixels large before it gives it its size.
    if (frame.width < 50 || frame.height < 50) return false;
    GdkRectangle screen;
    gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gdk_window_get_display(gdkWindow), gdkWindow), &screen);
    int x = frame.x, y = frame.y;
    GdkRectangle area = screen;
    bool centred = placing.centre != Placing::Centre::none;
    if (placing.centre == Placing::Centre::onWindow) {
        wxWindow* over = placing.over.get();
        if (over && over->IsShown() && over->GetHandle()) area = frameOf(over->GetHandle());
    }
    if (centred) {
        x = area.x + (area.width - frame.width) / 2;
        y = area.y + (area.height - frame.height) / 2;
    }
    // Wholly on the screen; a window larger than the screen from its top left corner.
    x = std::max(screen.x, std::min(x, screen.x + screen.width - frame.width));
    y = std::max(screen.y, std::min(y, screen.y + screen.height - frame.height));
    // A window manager's title bar may shift a centred window by a pixel or two.
    const int slack = centred ? 2 : 0;
    if (std::abs(frame.x - x) <= slack && std::abs(frame.y - y) <= slack) return false;
    --placing.movesLeft;
    gtk_window_move(GTK_WINDOW(widget), x, y);
    return true;
}

gboolean lookWhenStill(gpointer data);

void restartStillTimer(GtkWidget* widget, Placing& placing) {
    if (placing.stillTimer) g_source_remove(placing.stillTimer);
    placing.stillTimer = g_timeout_add(kStillMs, lookWhenStill, widget);
}

// The window kept still: placed, once the window manager has taken it on and it stands where it
// belongs; otherwise looked at again.
gboolean lookWhenStill(gpointer data) {
    auto* widget = static_cast<GtkWidget*>(data);
    Placing* placing = placingOf(widget);
    if (!placing) return G_SOURCE_REMOVE;
    placing->stillTimer = 0;
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    const bool over = !gdkWindow || !gtk_widget_get_mapped(widget) || g_get_monotonic_time() > placing->giveUpAt;
    if (!over && (placeWindow(widget, *placing) || !takenOnByWindowManager(gdkWindow))) {
        restartStillTimer(widget, *placing);
        return G_SOURCE_REMOVE;
    }
    placing->movesLeft = 0;
    placing->centre = Placing::Centre::none;
    return G_SOURCE_REMOVE;
}

void startPlacing(GtkWidget* widget) {
    Placing* placing = placingOf(widget);
    if (!placing) return;
    placing->movesLeft = 6;
    placing->giveUpAt = g_get_monotonic_time() + kLongestPlacingUs;
    placeWindow(widget, *placing);
    restartStillTimer(widget, *placing);
}

// From the program's showing of the window to the server's mapping of it (which the window
// manager may already have made active), the window counts as being placed.
void noteShown(GtkWidget* widget, gpointer) {
    if (Placing* placing = placingOf(widget)) placing->shownUnmapped = true;
}

void noteHidden(GtkWidget* widget, gpointer) {
    if (Placing* placing = placingOf(widget)) placing->shownUnmapped = false;
}

gboolean placeOnMap(GtkWidget* widget, GdkEvent*, gpointer) {
    if (Placing* placing = placingOf(widget)) placing->shownUnmapped = false;
    startPlacing(widget);
    return FALSE;
}

gboolean placeOnConfigure(GtkWidget* widget, GdkEventConfigure*, gpointer) {
    Placing* placing = placingOf(widget);
    if (!placing || placing->movesLeft <= 0) return FALSE;
    placeWindow(widget, *placing);
    restartStillTimer(widget, *placing);
    return FALSE;
}

void forgetPlacingOnDestroy(GtkWidget* widget, gpointer) { g_object_set_data(G_OBJECT(widget), kPlacing, nullptr); }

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
    if (!widget || !GTK_IS_WINDOW(widget) || placingOf(widget)) return;
    auto* placing = new Placing;
    placing->window = window;
    g_object_set_data_full(G_OBJECT(widget), kPlacing, placing, forgetPlacing);
    g_signal_connect(widget, "map", G_CALLBACK(noteShown), nullptr);
    g_signal_connect(widget, "unmap", G_CALLBACK(noteHidden), nullptr);
    g_signal_connect(widget, "map-event", G_CALLBACK(placeOnMap), nullptr);
    g_signal_connect(widget, "configure-event", G_CALLBACK(placeOnConfigure), nullptr);
    g_signal_connect(widget, "destroy", G_CALLBACK(forgetPlacingOnDestroy), nullptr);
    if (gtk_widget_get_mapped(widget)) startPlacing(widget);
}

bool BeingPlaced(wxTopLevelWindow* window) {
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    const Placing* placing = widget && GTK_IS_WINDOW(widget) ? placingOf(widget) : nullptr;
    return placing && (placing->shownUnmapped || placing->movesLeft > 0);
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

void GiveFocusBackOnClose(wxTopLevelWindow* window, wxWindow* control) {
    if (!window || !control) return;
    wxWeakRef<wxWindow> back(control);
    wxWeakRef<wxTopLevelWindow> closing(window);
    window->Bind(wxEVT_CLOSE_WINDOW, [back, closing](wxCloseEvent& event) {
        event.Skip();
        if (!back) return;
        // Once the window has gone and the others are enabled again.
        back->CallAfter([back, closing] {
            // A close refused (a print still running) leaves the keyboard where it is.
            if (closing && !closing->IsBeingDeleted() && closing->IsShown()) return;
            auto* top = back ? dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(back.get())) : nullptr;
            if (!top || top->IsBeingDeleted() || !back->IsShownOnScreen() || !back->IsEnabled()) return;
            ShowActivated(top);
            GiveFocusBack(back.get());
        });
    });
}

void ActivateBelow(wxTopLevelWindow* window, wxTopLevelWindow* above) {
    ShowActivated(window);
    GtkWidget* widget = above ? above->GetHandle() : nullptr;
    if (GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr) gdk_window_raise(gdkWindow);
}

namespace {

// Centres now, on `over` (on the screen when there is none), and again while the window is being
// placed (see Placing).
void centreWhenShown(wxTopLevelWindow* window, wxWindow* over) {
    if (!window) return;
    if (over && over->IsShown()) {
        const wxRect screen = wxDisplay(over).GetClientArea();
        wxRect placed = wxRect(window->GetSize()).CentreIn(over->GetRect());
        placed.x = std::max(screen.x, std::min(placed.x, screen.GetRight() + 1 - placed.width));
        placed.y = std::max(screen.y, std::min(placed.y, screen.GetBottom() + 1 - placed.height));
        window->Move(placed.GetPosition());
    } else {
        window->CentreOnScreen(wxBOTH);
    }
    KeepWhollyOnScreen(window);
    GtkWidget* widget = window->GetHandle();
    if (Placing* placing = widget && GTK_IS_WINDOW(widget) ? placingOf(widget) : nullptr) {
        placing->centre = over ? Placing::Centre::onWindow : Placing::Centre::onScreen;
        placing->over = over;
        if (gtk_widget_get_mapped(widget)) startPlacing(widget);
    }
}

}  // namespace

void CentreOnScreenWhenShown(wxTopLevelWindow* window) { centreWhenShown(window, nullptr); }

void CentreOnParentWhenShown(wxTopLevelWindow* window) {
    if (window) centreWhenShown(window, window->GetParent() ? wxGetTopLevelParent(window->GetParent()) : nullptr);
}

void CentreOnWindowWhenShown(wxTopLevelWindow* window, wxWindow* over) { centreWhenShown(window, over); }

void GrowToFit(wxTopLevelWindow* window) {
    wxSizer* sizer = window ? window->GetSizer() : nullptr;
    if (!sizer) return;
    const wxSize need = sizer->GetMinSize();
    window->SetMinClientSize(need);
    const wxSize client = window->GetClientSize();
    if (need.x > client.x || need.y > client.y) {
        window->SetClientSize(wxSize(std::max(need.x, client.x), std::max(need.y, client.y)));
        // Grown past the screen's edge, it comes back onto it.
        GtkWidget* widget = window->GetHandle();
        if (widget && GTK_IS_WINDOW(widget) && gtk_widget_get_mapped(widget)) startPlacing(widget);
    }
    window->Layout();
}

void ShowOnWindowList(wxTopLevelWindow* window) {
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (widget && GTK_IS_WINDOW(widget)) gtk_window_set_skip_taskbar_hint(GTK_WINDOW(widget), FALSE);
}
