#include "gui/app/keyboard.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "gui/app/wxgtkinternals.h"

namespace {

void markTabChains(wxWindow* w) {
    if (!w) return;
    wxgtk::MarkTabOrderDirty(w);
    for (wxWindow* child : w->GetChildren())
        if (!child->IsTopLevel()) markTabChains(child);
}

void dropFocusOfButtons(GtkWidget* widget, gpointer) {
    if (GTK_IS_TOGGLE_BUTTON(widget)) gtk_widget_set_can_focus(widget, FALSE);
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), dropFocusOfButtons, nullptr);
}

}  // namespace

void RebuildTabChains(wxWindow* root) {
    markTabChains(root);
    if (wxTheApp) wxTheApp->WakeUpIdle();
}

namespace {

void rebuildWhenSensitive(GtkWidget* widget, GParamSpec*, gpointer) {
    if (!gtk_widget_get_sensitive(widget)) return;
    // Looked up rather than carried along: the widget can outlive its window by a little.
    for (wxWindow* top : wxTopLevelWindows)
        if (top->GetHandle() == widget && !top->IsBeingDeleted()) RebuildTabChains(top);
}

}  // namespace

void KeepTabChainsWhole(wxTopLevelWindow* window) {
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget)) return;
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(rebuildWhenSensitive), nullptr);
    g_signal_connect(widget, "notify::sensitive", G_CALLBACK(rebuildWhenSensitive), nullptr);
}

void OneTabStop(wxComboBox* combo) {
    GtkWidget* widget = combo ? combo->GetHandle() : nullptr;
    if (widget && GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), dropFocusOfButtons, nullptr);
}

namespace {

// Moves the keyboard from the grid to the next (or previous) control of its window. The focus may
// be on the window of the grid's cells, inside the grid: GTK would first stop at the grid around
// them, so the grid takes it before it passes it on.
void leaveGrid(wxGrid* grid, bool forward) {
    if (grid->IsCellEditControlEnabled()) grid->DisableCellEditControl();
    // GTK's own focus: the toolkit may still count the grid as focused while its cells are.
    if (GtkWidget* own = wxgtk::ClientAreaWidget(grid); own && !gtk_widget_has_focus(own)) gtk_widget_grab_focus(own);
    grid->Navigate(forward ? wxNavigationKeyEvent::IsForward : wxNavigationKeyEvent::IsBackward);
}

// The cursor's cell is framed boldly in the selection colour while the grid has the keyboard,
// thinly in grey otherwise: the toolkit frames it the same either way, and a read-only cell
// with a single pixel.
void showFocus(wxGrid* grid) {
    const auto mark = [grid](bool focused) {
        grid->SetCellHighlightColour(wxSystemSettings::GetColour(focused ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_GRAYTEXT));
        grid->SetCellHighlightPenWidth(focused ? 3 : 1);
        grid->SetCellHighlightROPenWidth(focused ? 3 : 1);
    };
    mark(false);
    // Tab gives the focus to the grid itself, a click to the window of its cells.
    for (wxWindow* w : {static_cast<wxWindow*>(grid), grid->GetGridWindow()}) {
        w->Bind(wxEVT_SET_FOCUS, [mark](wxFocusEvent& event) {
            event.Skip();
            mark(true);
        });
        w->Bind(wxEVT_KILL_FOCUS, [mark](wxFocusEvent& event) {
            event.Skip();
            mark(false);
        });
    }
}

}  // namespace

void TabLeavesGrid(wxGrid* grid) {
    showFocus(grid);
    grid->Bind(wxEVT_GRID_TABBING, [grid](wxGridEvent& event) { leaveGrid(grid, !event.ShiftDown()); });
}

void TabThroughGrid(wxGrid* grid) {
    showFocus(grid);
    grid->Bind(wxEVT_GRID_TABBING, [grid](wxGridEvent& event) {
        const bool forward = !event.ShiftDown();
        if (!grid->IsCellEditControlShown()) return leaveGrid(grid, forward);
        // Typing along: the cell keeps what was typed and the next cell, row after row, is next;
        // past the last (or first) cell the grid is left.
        const int cols = grid->GetNumberCols();
        const int at = grid->GetGridCursorRow() * cols + grid->GetGridCursorCol() + (forward ? 1 : -1);
        if (at < 0 || at >= grid->GetNumberRows() * cols) return leaveGrid(grid, forward);
        grid->DisableCellEditControl();
        grid->GoToCell(at / cols, at % cols);
    });
    // The window's Escape (its Cancel) would see the key first: while a cell is edited it puts
    // the cell's text back and ends the edit instead.
    grid->Bind(wxEVT_CHAR_HOOK, [grid](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_ESCAPE || !grid->IsCellEditControlShown()) return event.Skip();
        wxGridCellEditor* editor = grid->GetCellEditor(grid->GetGridCursorRow(), grid->GetGridCursorCol());
        editor->Reset();
        editor->DecRef();
        grid->DisableCellEditControl();
    });
}

namespace {

// The type of GTK's event under way (GDK_NOTHING: none), and its key for a key event.
GdkEventType currentEvent(guint* key = nullptr) {
    GdkEvent* event = gtk_get_current_event();
    if (!event) return GDK_NOTHING;
    const GdkEventType type = event->type;
    if (key && (type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE)) *key = event->key.keyval;
    gdk_event_free(event);
    return type;
}

}  // namespace

namespace {

// An entry's caret and selection as the user left them, noted while it is enabled.
struct EntryPlace {
    gint cursor = 0;
    gint bound = 0;
    bool known = false;
};

const char* const kEntryPlace = "jex-entry-place";

// The GTK entry of a text control or of a combo box with one; null for any other window.
GtkWidget* entryOf(wxWindow* window) {
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (widget && GTK_IS_COMBO_BOX(widget) && gtk_combo_box_get_has_entry(GTK_COMBO_BOX(widget)))
        widget = gtk_bin_get_child(GTK_BIN(widget));
    return widget && GTK_IS_ENTRY(widget) ? widget : nullptr;
}

EntryPlace* placeOf(GtkWidget* entry) { return static_cast<EntryPlace*>(g_object_get_data(G_OBJECT(entry), kEntryPlace)); }

EntryPlace placeNow(GtkWidget* entry) {
    EntryPlace place;
    g_object_get(entry, "cursor-position", &place.cursor, "selection-bound", &place.bound, nullptr);
    place.known = true;
    return place;
}

// The caret put at `cursor` and the selection's other end at `bound`.
void putPlace(GtkWidget* entry, const EntryPlace& place) {
    gtk_editable_select_region(GTK_EDITABLE(entry), place.bound, place.cursor);
}

// The place GTK moves the caret to while the entry is disabled is not the user's.
void notePlace(GtkWidget* entry, GParamSpec*, gpointer) {
    if (EntryPlace* place = placeOf(entry); place && gtk_widget_is_sensitive(entry)) *place = placeNow(entry);
}

void forgetPlaceOnChange(GtkEditable* entry, gpointer) {
    if (EntryPlace* place = placeOf(GTK_WIDGET(entry)); place && !gtk_widget_is_sensitive(GTK_WIDGET(entry)))
        place->known = false;
}

void givePlaceBack(GtkWidget* entry, GtkStateFlags before, gpointer) {
    EntryPlace* place = placeOf(entry);
    if (!place || !place->known || !(before & GTK_STATE_FLAG_INSENSITIVE) || !gtk_widget_is_sensitive(entry)) return;
    putPlace(entry, *place);
}

}  // namespace

void KeepSelectionWhileDisabled(wxWindow* window) {
    GtkWidget* entry = entryOf(window);
    if (!entry || placeOf(entry)) return;
    auto* place = new EntryPlace(placeNow(entry));
    g_object_set_data_full(G_OBJECT(entry), kEntryPlace, place, [](gpointer p) { delete static_cast<EntryPlace*>(p); });
    g_signal_connect(entry, "notify::cursor-position", G_CALLBACK(notePlace), nullptr);
    g_signal_connect(entry, "notify::selection-bound", G_CALLBACK(notePlace), nullptr);
    g_signal_connect(entry, "changed", G_CALLBACK(forgetPlaceOnChange), nullptr);
    g_signal_connect_after(entry, "state-flags-changed", G_CALLBACK(givePlaceBack), nullptr);
}

void GiveFocusBack(wxWindow* control) {
    if (!control) return;
    GtkWidget* entry = entryOf(control);
    EntryPlace place;
    if (entry) {
        // While the entry is still disabled GTK's caret is not the user's: the one noted is.
        const EntryPlace* noted = placeOf(entry);
        place = noted && noted->known && !gtk_widget_is_sensitive(entry) ? *noted : placeNow(entry);
    }
    control->SetFocus();
    if (entry) putPlace(entry, place);
}

bool ByPointer() {
    switch (currentEvent()) {
        case GDK_BUTTON_PRESS:
        case GDK_2BUTTON_PRESS:
        case GDK_3BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
        case GDK_TOUCH_BEGIN:
        case GDK_TOUCH_END:
            return true;
        default:
            return false;
    }
}

bool ByTabKey() {
    guint key = 0;
    return currentEvent(&key) == GDK_KEY_PRESS &&
           (key == GDK_KEY_Tab || key == GDK_KEY_ISO_Left_Tab || key == GDK_KEY_KP_Tab);
}
