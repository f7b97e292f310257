/*
 * Runs one modal file dialog and returns the chosen path, or an empty string for any result but
 * OK.
 */
#include "gui/selection/textfilechooser.h"

wxString ChooseTextFile(wxWindow* parent, const wxString& defaultName, long style) {
    wxFileDialog chooser(parent, wxS("Choose a file"), wxEmptyString, defaultName, wxS("Text files (*.txt)|*.txt"),
                         style | wxFD_CHANGE_DIR);
    if (chooser.ShowModal() != wxID_OK) return wxEmptyString;
    return chooser.GetPath();
}
