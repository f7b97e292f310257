// The file chooser of the keys-table, keyword and stop-list files.
#pragma once

#include <wx/filedlg.h>
#include <wx/string.h>

class wxWindow;

// Asks for a text file ("Choose a file", "Text files (*.txt)|*.txt") with `defaultName`
// offered; the chosen file's folder becomes the working folder. Empty when cancelled.
wxString ChooseTextFile(wxWindow* parent, const wxString& defaultName, long style);
