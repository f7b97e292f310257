/*
 * Shows the project dialog's 26 reference letters in a grid, one row per letter, and writes edited
 * rows back into that dialog. The constructor turns the stored strings into grid text with the
 * dialog's code page, and OnOk converts them back the same way, so until then edits live in the
 * grid alone. OK and Cancel both end with code 0: a caller learns the outcome from the letters,
 * not from the return code.
 */
#include "gui/project/letterdialog.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>

#include "gui/app/keyboard.h"
#include "gui/app/toplevel.h"
#include "gui/app/unheldtext.h"
#include "gui/app/wxconv.h"
#include "gui/project/jexproject.h"

wxBEGIN_EVENT_TABLE(LetterDialog, wxDialog)
    EVT_BUTTON(wxID_OK, LetterDialog::OnOk)
    EVT_BUTTON(wxID_CANCEL, LetterDialog::OnCancel)
wxEND_EVENT_TABLE()

LetterDialog::LetterDialog(JexProject* parent, bool canEdit)
    : wxDialog(parent, wxID_ANY, wxS("Reference Letter Definition"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      editable(canEdit), project_(parent) {
    referenceGrid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(350, 200), wxWANTS_CHARS);
    referenceGrid->CreateGrid(26, 2, wxGrid::wxGridSelectCells);
    referenceGrid->SetColLabelValue(0, wxS("Value"));
    referenceGrid->SetColLabelValue(1, wxS("Meaning"));
    referenceGrid->SetRowLabelSize(50);
    // The header row follows the font but is at least 20 pixels high: a character height of 10
    // gives 20, one of 16 gives 24.
    referenceGrid->SetColLabelSize(std::max(20, referenceGrid->GetCharHeight() + 8));
    referenceGrid->DisableDragGridSize();
    referenceGrid->DisableDragRowSize();
    referenceGrid->DisableDragColSize();
    referenceGrid->SetColSize(0, 80);
    referenceGrid->SetColSize(1, 80);
    TabThroughGrid(referenceGrid);
    if (!editable) referenceGrid->Disable();
    const int cp = parent->codePageIndex();
    for (int r = 0; r < 26; ++r) {
        referenceGrid->SetCellValue(r, 0, ToWx(parent->letters.value[r], cp));
        referenceGrid->SetCellValue(r, 1, ToWx(parent->letters.meaning[r], cp));
        referenceGrid->SetRowLabelValue(r, wxString(static_cast<wxUniChar>('A' + r)));
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_CANCEL, wxS("Cancel")), 0, wxRIGHT | wxTOP, 5);
    // Without editing there is no OK button, which leaves Cancel as the one button.
    if (editable) buttons->Add(new wxButton(this, wxID_OK, wxS("OK")), 0, wxRIGHT | wxTOP, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(referenceGrid, 1, wxEXPAND | wxALL, 5);
    column->Add(buttons, 0, wxEXPAND);
    SetSizer(column);
    // Fits the window to its contents and makes that size the minimum, so the later centring works
    // with the real size.
    column->SetSizeHints(this);
    SetAutoLayout(true);
    Layout();
    // Centred at the size the layout gave it, and again once the window manager has framed it.
    CentreOnScreenWhenShown(this);
}

void LetterDialog::OnOk(wxCommandEvent&) {
    if (editable) {
        // A value still being typed in a cell counts.
        if (referenceGrid->IsCellEditControlEnabled()) {
            // The loops below read the grid's cells, not the open editor, so its text has to reach
            // the cell first.
            referenceGrid->SaveEditControlValue();
            referenceGrid->DisableCellEditControl();
        }
        const int cp = project_->codePageIndex();
        // A character the code page cannot hold would be kept as "?": nothing is written then,
        // and the dialog stays at that cell.
        for (int r = 0; r < 26; ++r) {
            for (int c = 0; c < 2; ++c) {
                // Names the cell for the message: r = 2, c = 1 gives "The meaning of C".
                const std::string what = std::string(c == 0 ? "The value of " : "The meaning of ") +
                                         static_cast<char>('A' + r);
                if (RefuseUnheldText(what.c_str(), referenceGrid->GetCellValue(r, c), cp)) {
                    referenceGrid->SetGridCursor(r, c);
                    referenceGrid->MakeCellVisible(r, c);
                    return;
                }
            }
        }
        // Writing waits until all 52 cells have passed; in a single loop, a refusal at Z would
        // leave A to Y already changed.
        for (int r = 0; r < 26; ++r) {
            project_->letters.value[r] = FromWx(referenceGrid->GetCellValue(r, 0), cp);
            project_->letters.meaning[r] = FromWx(referenceGrid->GetCellValue(r, 1), cp);
        }
    }
    // EndModal is valid only inside a modal loop; otherwise the code is just recorded.
    if (IsModal())
        EndModal(0);
    else
        SetReturnCode(0);
}

void LetterDialog::OnCancel(wxCommandEvent&) {
    // Closes an open cell editor before the dialog ends. Whatever text it leaves in the grid is
    // dropped, since nothing here copies cells to the project's letters.
    if (referenceGrid->IsCellEditControlEnabled()) referenceGrid->DisableCellEditControl();
    if (IsModal())
        EndModal(0);
    else
        SetReturnCode(0);
}
