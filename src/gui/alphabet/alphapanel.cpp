/*
 * Shows an alphabet as a grid that cannot be edited, with one column per symbol and rows for
 * capital, small and code. SetValues keeps the three strings as bytes, copies them into text boxes
 * that the constructor hides, splits them into symbols and has showSymbols draw them. How the
 * bytes read depends on the code page behind alphabetEncoding, so setfont, which can change it,
 * sends the stored strings through SetValues again. ValidateAlphabet checks those same stored
 * strings, not the split symbols.
 */
#include "gui/alphabet/alphapanel.h"

#include <algorithm>
#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/alphabet/alphabet.h"
#include "core/base/codepage.h"
#include "gui/app/fonts.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/wxconv.h"

namespace {

// The grid is created with this many columns and never grows, so showSymbols stops here: of 300
// symbols it would draw the first 256.
constexpr int kColumns = 256;

// Takes a pointer to member so that one function serves each of the main frame's fonts. The points
// argument matters only when there is no frame or its font is unset or invalid; then the default
// face is used, and the stock normal font if that is null too.
wxFont frameFont(wxFont* MyFrame::*which, int points) {
    if (MyFrame* frame = wxGetApp().frame)
        if (wxFont* f = frame->*which; f && f->IsOk()) return *f;
    wxFont* f = DefaultFaceFont(points);
    return f ? *f : *wxNORMAL_FONT;
}

}  // namespace

// A negative index means the encoding has no entry in the code-page table; the default page stands
// in, so callers always get a page to convert with.
int codePageOfEncoding(wxFontEncoding encoding) {
    const int index = codePageIndexForEncoding(static_cast<int>(encoding));
    return index < 0 ? kDefaultCodePage : index;
}

AlphaPanel::AlphaPanel(wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(-1, 78), wxTAB_TRAVERSAL | wxNO_BORDER),
      alphabetEncoding(static_cast<wxFontEncoding>(jex_default_encoding)) {
    rowGrid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 78), wxWANTS_CHARS);
    rowGrid->CreateGrid(3, kColumns, wxGrid::wxGridSelectCells);
    rowGrid->SetColLabelSize(0);
    rowGrid->SetRowLabelValue(0, wxS("Capital:"));
    rowGrid->SetRowLabelValue(1, wxS("Small:"));
    rowGrid->SetRowLabelValue(2, wxS("Code:"));
    // Autosizing measures the labels at the moment of the call, so it has to follow the three
    // label texts.
    rowGrid->SetRowLabelSize(wxGRID_AUTOSIZE);
    rowGrid->EnableGridLines(false);
    rowGrid->SetGridLineColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT));
    rowGrid->EnableEditing(false);
    rowGrid->DisableDragColSize();
    rowGrid->DisableDragRowSize();
    rowGrid->DisableDragGridSize();
    for (int c = 0; c < kColumns; ++c) rowGrid->SetColSize(c, 15);
    // Room for the three rows and the horizontal scroll bar (GTK rows are taller than the
    // 78 pixels the panel was drawn for).
    int rowsHeight = 0;
    for (int r = 0; r < 3; ++r) rowsHeight += rowGrid->GetRowSize(r);
    // With rows of 25 pixels and a scroll bar of 15, this gives 75 + 15 + 6 = 96 instead of 78.
    const int height = std::max(78, rowsHeight + wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, rowGrid) + 6);
    rowGrid->SetMinSize(wxSize(200, height));

    alphabetCaption = new wxStaticText(this, wxID_ANY, wxS("Alphabet:"));
    capitalCaption = new wxStaticText(this, wxID_ANY, wxS("Capital:"));
    smallCaption = new wxStaticText(this, wxID_ANY, wxS("  Small:"));
    codesCaption = new wxStaticText(this, wxID_ANY, wxS("Codes:"));
    capitalText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxTE_RICH2 | wxTE_READONLY);
    smallText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_RICH2 | wxTE_READONLY);
    codesText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_READONLY);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(capitalCaption, 0, wxLEFT, 20);
    left->Add(alphabetCaption, 0);
    left->Add(smallCaption, 0, wxLEFT, 20);
    left->Add(5, 5);
    left->Add(codesCaption, 0, wxLEFT, 20);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(capitalText, 0, wxEXPAND);
    right->Add(smallText, 0, wxEXPAND);
    right->Add(codesText, 0, wxEXPAND);
    right->Add(rowGrid, 1, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(left, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(right, 1, wxEXPAND);
    SetSizer(row);
    SetAutoLayout(true);
    // Sizers give hidden windows no space, so the grid gets the full height of the right column.
    // SetValues and setfont still keep the hidden boxes up to date.
    for (wxWindow* w : std::initializer_list<wxWindow*>{capitalText, smallText, codesText,
                                                        capitalCaption, smallCaption, codesCaption})
        w->Hide();
    rowGrid->Show();
    Layout();

    // Runs last because it writes to the boxes and the grid, which must exist by then.
    setfont(Utf8ToWx(jex_default_facename), frameFont(&MyFrame::panelFont, 10),
            static_cast<wxFontEncoding>(jex_default_encoding));
}

int AlphaPanel::codePageIndex() const { return codePageOfEncoding(alphabetEncoding); }

void AlphaPanel::SetValues(const std::string& newCapital, const std::string& newSmaller,
                           const std::string& newCodings) {
    capital = newCapital;
    smaller = newSmaller;
    codings = newCodings;
    const int cp = codePageIndex();
    codesText->ChangeValue(ToWx(codings, cp));
    capitalText->ChangeValue(ToWx(capital, cp));
    smallText->ChangeValue(ToWx(smaller, cp));
    int errorCode = 0;
    alphabet2symbols(capital, smaller, codings, capitalSymbols, smallSymbols, codeSymbols, errorCode);
    showSymbols();
}

void AlphaPanel::showSymbols() {
    const int cp = codePageIndex();
    const wxFont fixed = frameFont(&MyFrame::fixedFont, 12);
    rowGrid->BeginBatch();
    // Clears the text in every column, so symbols left from a longer alphabet disappear. Fonts and
    // column widths are not reset.
    rowGrid->ClearGrid();
    wxClientDC dc(rowGrid->GetGridWindow());
    // The capitals set the count, and the small and code lists are read with the same index, so
    // they must be at least as long.
    const int n = std::min<int>(static_cast<int>(capitalSymbols.size()), kColumns);
    for (int i = 0; i < n; ++i) {
        // Every symbol in the alphabet's font, also those of an alphabet longer than the last.
        rowGrid->SetCellFont(0, i, alphabetFont);
        rowGrid->SetCellFont(1, i, alphabetFont);
        rowGrid->SetCellFont(2, i, fixed);
        const wxString cap = ToWx(capitalSymbols[i], cp), sml = ToWx(smallSymbols[i], cp);
        rowGrid->SetCellValue(0, i, cap);
        rowGrid->SetCellValue(1, i, sml);
        rowGrid->SetCellValue(2, i, ToWx(codeSymbols[i], cp));
        // 15 pixels a character, or what the glyphs need where that would clip them.
        const size_t chars = std::max(capitalSymbols[i].size(), smallSymbols[i].size());
        // One font serves to measure both letters, since rows 0 and 1 were just given the same
        // one.
        dc.SetFont(rowGrid->GetCellFont(0, i));
        const int needed = std::max(dc.GetTextExtent(cap).x, dc.GetTextExtent(sml).x) + 6;
        // For a symbol of two bytes the base width is 30; if its wider form measures 28 pixels,
        // the 6 pixel margin makes 34 and the column becomes 34 wide.
        rowGrid->SetColSize(i, std::max(static_cast<int>(15 * chars), needed));
    }
    rowGrid->EndBatch();
    rowGrid->ForceRefresh();
    Layout();
}

// The encoding must be stored before SetValues runs, because the conversion there looks up its
// code page. Codes keep the fixed font whatever alphabet font is passed.
void AlphaPanel::setfont(const wxString& newFacename, const wxFont& font, wxFontEncoding encoding) {
    facename = newFacename;
    alphabetFont = font;
    alphabetEncoding = encoding;
    const wxFont fixed = frameFont(&MyFrame::fixedFont, 12);
    capitalText->SetFont(font);
    smallText->SetFont(font);
    codesText->SetFont(fixed);
    // Shown again: the bytes read differently in another code page, and the fonts and widths
    // follow.
    SetValues(std::string(capital), std::string(smaller), std::string(codings));
}

bool AlphaPanel::ValidateAlphabet() {
    // An empty message means the alphabet is valid. Otherwise the user sees the message first, and
    // false is returned after it is dismissed, so callers need not report the problem themselves.
    const std::string problem = ValidateAlphabetMessage(capital, smaller, codings, codePageIndex());
    if (problem.empty()) return true;
    wxMessageBox(Utf8ToWx(problem), wxS("Message"), wxOK | wxCENTRE);
    return false;
}
