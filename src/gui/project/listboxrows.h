// Filling and selecting the rows of a list box in one step: one row at a time, a list of
// thousands of files costs a pass over every row per row.
#pragma once

#include <string>
#include <vector>

class wxListBox;

// Selects every row of a multiple-selection list box, sending no selection event.
void SelectAllRows(wxListBox* list);

// Appends the paths (file-system names) as rows, in order.
void AppendPathRows(wxListBox* list, const std::vector<std::string>& paths);
