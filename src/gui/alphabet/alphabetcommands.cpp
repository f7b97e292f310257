// The main frame's alphabet-catalogue operations that windows call.
#include <wx/combobox.h>

#include "core/base/codepage.h"
#include "gui/app/myframe.h"
#include "gui/app/wxconv.h"

// The index from comboSelection is used as a position in the list just filled, so both must share
// one order; a negative index selects nothing.
void MyFrame::FillSchemesIntoComboBox(wxComboBox* combo, const std::string& name) {
    combo->Clear();
    for (const std::string& n : schemeAlphabet) combo->Append(ToWx(n, kDefaultCodePage));
    const int selection = catalogue.comboSelection(name);
    if (selection >= 0) combo->SetSelection(selection);
}
