// What the program's floating windows need on GTK: input while a modal dialog runs, and a size
// no smaller than GTK's controls need.
#pragma once

class wxFrame;
class wxTopLevelWindow;
class wxWindow;

// GTK lets a modal dialog grab the input of every window of its window group. A modeless window
// opened over a modal dialog (the alphabet editor over the project dialog, and the windows the
// editor opens) is put in a group of its own so that it takes clicks and keys.
void UseOwnWindowGroup(wxTopLevelWindow* window);

// Everything a frame opened over a modal dialog needs to work as any window does: its own window
// group; its close box (and the window manager's close key) closing it, which the toolkit
// otherwise ignores while a modal dialog runs; its menu items, their shortcuts and keyboard
// navigation sending their commands, which the toolkit otherwise drops for every frame while a
// modal dialog runs; and no key or command of the frame passed on to the dialog behind it (the
// dialog takes Escape as its own Cancel). Call it once the frame has its menu bar, if any.
void FloatOverModalDialog(wxFrame* frame);

// Shows a window opened from another and makes it the active one, so that the keys typed next
// reach it rather than the window it was opened from (a window of its own group is otherwise
// shown behind the keyboard focus).
void ShowActivated(wxTopLevelWindow* window);

// Gives the keyboard back to `window` once the events now queued have run (unless the window has
// gone by then): after a window it opened closed (a message, a file, font or help window), the
// window manager would hand it to whichever window it likes, such as the project dialog behind
// the alphabet editor, whose Escape is its Cancel.
void HandBackKeyboard(wxTopLevelWindow* window);

// Gives the keyboard focus back to `control` once `window` has closed (a text entry with its caret
// and selection): a window that keeps the others disabled while it is open (the print preview)
// leaves them with no focus at all. A close the window refuses leaves the keyboard where it is.
void GiveFocusBackOnClose(wxTopLevelWindow* window, wxWindow* control);

// Activates `window` (the keys typed next go to it) and keeps `above` stacked over it: a
// floating window that serves it without taking the keyboard, such as the keypad over the
// window of the key entry it types into.
void ActivateBelow(wxTopLevelWindow* window, wxTopLevelWindow* above);

// Centres a window on the screen, now and again while it is being placed (see KeepWhollyOnScreen):
// at a window's first showing in a run the toolkit can show it at its smallest before it knows
// the window manager's frame, and the window manager then puts it at the corner of the screen.
void CentreOnScreenWhenShown(wxTopLevelWindow* window);
// The same, centred on the window's parent.
void CentreOnParentWhenShown(wxTopLevelWindow* window);
// The same, centred on `over` (a window it does not belong to, such as the main window for the
// help window).
void CentreOnWindowWhenShown(wxTopLevelWindow* window, wxWindow* over);

// Grows a window whose client area is smaller than its sizer needs, and keeps it from being made
// smaller than that. Grown past the screen's edge, it is placed onto the screen again.
void GrowToFit(wxTopLevelWindow* window);

// Keeps `window` above `over` while both are open, whatever the window manager raises. Openbox,
// for one, raises a modal dialog together with the windows transient for it, and a window that
// floats over one of those (the alphabet editor over the project dialog) ends up below it.
void KeepAbove(wxTopLevelWindow* window, wxTopLevelWindow* over);

// Each time the window is shown, keeps it wholly on the screen, its frame included, while it is
// being placed: until the window manager has taken it on and left it still for a moment, each
// move or growth that takes it past the screen's edge (the window manager's own placing after the
// program's, a window mapped small and grown in place) is undone. Afterwards it is left where the
// user puts it. The application does it for every top-level window as it is created.
void KeepWhollyOnScreen(wxTopLevelWindow* window);

// True from the window's showing until it is placed as above.
bool BeingPlaced(wxTopLevelWindow* window);

// Puts a window that stays open beside the main window on the window manager's list, where Alt+Tab
// reaches it (some windows of the toolkit keep themselves off it).
void ShowOnWindowList(wxTopLevelWindow* window);
