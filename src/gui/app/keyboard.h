// What the keyboard needs on GTK so that every window is used without the mouse: Tab moves
// through each window's controls once each and never sticks, Escape and Enter do what the
// window's buttons do.
#pragma once

class wxComboBox;
class wxGrid;
class wxTopLevelWindow;
class wxWindow;

// GTK keeps, for each container, the chain of children that Tab moves through, built from the
// toolkit's windows when the container was filled. A panel whose controls were all disabled at
// that moment (the result pages before a project is loaded) is left out of it and Tab never
// reaches its controls. This has the chains under `root` built again from the windows' state now
// (at the next idle time): call it when such a panel's controls are enabled.
void RebuildTabChains(wxWindow* root);

// The print preview keeps every other top-level window disabled while it is open (a modal
// dialog takes GTK's grab instead). Chains built again meanwhile (a pass that ended as the
// preview opened asks for that) leave out every panel, none of whose controls is enabled then,
// and enabling the window again asks for no new chains: Tab would go round the few controls
// outside the panels for good. This has the window's chains built again whenever it is enabled
// again. The application does it for every top-level window as it is created, whichever window
// disables it.
void KeepTabChainsWhole(wxTopLevelWindow* window);

// A read-only combo box is one Tab stop, as the box a user sees: GTK would also stop at its
// drop-down button.
void OneTabStop(wxComboBox* combo);

// Both grid helpers below also mark where the keyboard is: the cursor's cell is framed boldly
// while the grid has the focus.

// A grid that only shows: Tab and Shift+Tab leave it at once (the arrow keys move in it).
void TabLeavesGrid(wxGrid* grid);

// An editable grid: Tab and Shift+Tab take the next (previous) cell, row after row, while a cell
// is edited (its text kept), and otherwise pass on to the next control: typing along moves
// through the cells, a second Tab leaves. Escape while a cell is edited ends that edit only (its
// text as before), not the window.
void TabThroughGrid(wxGrid* grid);

// GTK clears the selection of an entry as it is disabled (a modal window disables every other
// window while it is open, a pass the controls of its page), and an entry given the focus selects
// its whole text, which the next key typed would replace. The two helpers below keep the caret
// and the selection a user left in an entry wherever a window or a pass gives the keyboard back.

// The entry's caret and selection come back as they were when it is enabled again, unless its
// text changed meanwhile. The application does it for every text entry as it is created.
void KeepSelectionWhileDisabled(wxWindow* entry);

// Gives `control` the keyboard focus back: a text entry keeps its caret and selection as the
// user left them.
void GiveFocusBack(wxWindow* control);

// What brought about the event being handled now (a button's press, a control taking the
// focus), as GTK's event under way tells: the pointer (a click or a touch), or Tab or Shift+Tab.
// A button pressed by Space or Enter, or by the program, was not pressed by the pointer.
bool ByPointer();
bool ByTabKey();
