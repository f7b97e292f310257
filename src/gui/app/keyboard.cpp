#include "gui/app/keyboard.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/window.h>

namespace {

void markTabChains(wxWindow* w) {
    if (!w) return;
    w->m_dirtyTabOrder = true;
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

void OneTabStop(wxComboBox* combo) {
    GtkWidget* widget = combo ? combo->GetHandle() : nullptr;
    if (widget && GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), dropFocusOfButtons, nullptr);
}

void TabLeavesGrid(wxGrid* grid) {
    grid->Bind(wxEVT_GRID_TABBING, [grid](wxGridEvent& event) {
        grid->Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
    });
}

void TabThroughGrid(wxGrid* grid) {
    grid->SetTabBehaviour(wxGrid::Tab_Leave);
    // The window's Escape (its Cancel) sees the key first: while a cell is edited it goes on to
    // the cell's editor instead, which puts the cell's text back and ends the edit.
    grid->Bind(wxEVT_CHAR_HOOK, [grid](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && grid->IsCellEditControlShown()) {
            event.DoAllowNextEvent();
            return;
        }
        event.Skip();
    });
}
