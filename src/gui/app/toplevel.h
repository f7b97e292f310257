// What the program's floating windows need on GTK: input while a modal dialog runs, and a size
// no smaller than GTK's controls need.
#pragma once

class wxTopLevelWindow;

// GTK lets a modal dialog grab the input of every window of its window group. A modeless window
// opened over a modal dialog (the alphabet editor over the project dialog, and the windows the
// editor opens) is put in a group of its own so that it takes clicks and keys.
void UseOwnWindowGroup(wxTopLevelWindow* window);

// Shows a window opened from another and makes it the active one, so that the keys typed next
// reach it rather than the window it was opened from (a window of its own group is otherwise
// shown behind the keyboard focus).
void ShowActivated(wxTopLevelWindow* window);

// Grows a window whose client area is smaller than its sizer needs, and keeps it from being made
// smaller than that.
void GrowToFit(wxTopLevelWindow* window);

// Puts a window that stays open beside the main window on the window manager's list, where Alt+Tab
// reaches it (some windows of the toolkit keep themselves off it).
void ShowOnWindowList(wxTopLevelWindow* window);
