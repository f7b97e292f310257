// GTK lets a modal dialog grab the input of every window of its window group. A modeless window
// opened over a modal dialog (the alphabet editor over the project dialog, and the windows the
// editor opens) is put in a group of its own so that it takes clicks and keys.
#pragma once

class wxTopLevelWindow;

void UseOwnWindowGroup(wxTopLevelWindow* window);
