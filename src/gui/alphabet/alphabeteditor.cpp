#include "gui/alphabet/alphabeteditor.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/html/helpfrm.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "core/base/codepage.h"
#include "gui/alphabet/alphabetfiles.h"
#include "gui/alphabet/alphapanel.h"
#include "gui/alphabet/fontchoice.h"
#include "gui/alphabet/hinttext.h"
#include "gui/alphabet/symbolpad.h"
#include "gui/alphabet/symbolview.h"
#include "gui/app/fonts.h"
#include "gui/app/guihost.h"
#include "gui/app/ids.h"
#include "gui/app/images.h"
#include "gui/app/keyboard.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/toplevel.h"
#include "gui/app/unheldtext.h"
#include "gui/app/wxconv.h"
#include "gui/project/jexproject.h"

using View = AlphabetEditorModel::View;

namespace {

AlphabetEditorV* editorOf(wxWindow* w) { return dynamic_cast<AlphabetEditorV*>(wxGetTopLevelParent(w)); }

View boxView(int id) {
    return id == ID_ALPHA_SMALL ? View::SmallBox : id == ID_ALPHA_CODES ? View::CodesBox : View::CapitalBox;
}

wxFont alphabetFont(const wxString& face, wxFontEncoding encoding) {
    wxFont* f = FixedFaceFont(face, encoding);
    return f && f->IsOk() ? *f : *wxNORMAL_FONT;
}

wxFont codesFont() {
    MyFrame* frame = wxGetApp().frame;
    if (frame && frame->fixedFont && frame->fixedFont->IsOk()) return *frame->fixedFont;
    return alphabetFont(Utf8ToWx(jex_default_facename), static_cast<wxFontEncoding>(jex_default_encoding));
}

// The user chose a box: it receives the pad's characters next.
void boxChosen(wxTextCtrl* box) {
    SaveFocus = box;
    if (AlphabetEditorV* editor = editorOf(box)) {
        editor->model.boxFocused(boxView(box->GetId()));
        editor->ShowPadTarget();
    }
}

// A box is chosen by giving it the focus (a click, the program), by a click in it or a key
// typed in it. A box that Tab passes on the way to another control (the codes box between the
// small box and the pad) is no choice: the pad writes on where it wrote. Enter, which does
// nothing else in a one-line box, chooses the box and goes to the pad, past the controls
// between them, so that a keyboard user who reached the box by Tab writes into it.
void chooseOnUse(wxTextCtrl* box) {
    box->Bind(wxEVT_KEY_DOWN, [box](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers()) {
            boxChosen(box);
            if (AlphabetEditorV* editor = editorOf(box)) editor->KeyboardToPad();
            return;
        }
        event.Skip();
        const bool modifier = key == WXK_SHIFT || key == WXK_CONTROL || key == WXK_RAW_CONTROL || key == WXK_ALT ||
                              key == WXK_WINDOWS_LEFT || key == WXK_WINDOWS_RIGHT;
        // Ctrl and Alt keys are the window's commands.
        if (key != WXK_TAB && !modifier && !event.ControlDown() && !event.AltDown()) boxChosen(box);
    });
    box->Bind(wxEVT_LEFT_DOWN, [box](wxMouseEvent& event) {
        event.Skip();
        boxChosen(box);
    });
}

// A box took the focus.
void boxTookFocus(wxTextCtrl* box) {
    if (!ByTabKey()) boxChosen(box);
    // GTK selects the whole text of a box that takes the focus from code or the keyboard; the
    // pad writes in place of the selection, so the caret goes back where it was.
    const long at = box->GetInsertionPoint();
    box->CallAfter([box, at] {
        long from = 0, to = 0;
        box->GetSelection(&from, &to);
        if (from == 0 && to > 0 && to == box->GetLastPosition()) box->SetInsertionPoint(std::min(at, to));
    });
}

}  // namespace

// ---- the boxes and the list grid ----

wxBEGIN_EVENT_TABLE(MyTextCtrl3, wxTextCtrl)
    EVT_SET_FOCUS(MyTextCtrl3::OnSetFocus)
wxEND_EVENT_TABLE()

MyTextCtrl3::MyTextCtrl3(wxWindow* parent, int id)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_RICH2) {
    chooseOnUse(this);
}

void MyTextCtrl3::OnSetFocus(wxFocusEvent& event) {
    boxTookFocus(this);
    event.Skip();
}

wxBEGIN_EVENT_TABLE(CodingsText, wxTextCtrl)
    EVT_CHAR(CodingsText::OnChar)
    EVT_SET_FOCUS(CodingsText::OnSetFocus)
wxEND_EVENT_TABLE()

CodingsText::CodingsText(wxWindow* parent, int id) : wxTextCtrl(parent, id, wxEmptyString) { chooseOnUse(this); }

void CodingsText::OnChar(wxKeyEvent& event) {
    // Tab and Shift+Tab leave the box as they leave any other: swallowed, they would leave the
    // keyboard user only Escape, which drops every edit.
    if (event.GetKeyCode() == WXK_TAB || codesKeyAccepted(event.GetKeyCode())) event.Skip();
}

void CodingsText::OnSetFocus(wxFocusEvent& event) {
    boxTookFocus(this);
    event.Skip();
}

MyGrid::MyGrid(wxWindow* parent, int id)
    : wxGrid(parent, id, wxDefaultPosition, wxSize(235, 100), wxWANTS_CHARS, wxS("grid")) {
    CreateGrid(AlphabetEditorModel::kColumns, 4, wxGrid::wxGridSelectCells);
    EnableScrolling(false, true);
    for (int c = 0; c < 4; ++c) SetColSize(c, 50);
}

// ---- the editor ----

wxBEGIN_EVENT_TABLE(AlphabetEditorV, wxFrame)
    EVT_GRID_CMD_CELL_CHANGED(ID_ALPHA_ROWGRID, AlphabetEditorV::gGridChanged)
    EVT_GRID_CMD_CELL_CHANGED(ID_ALPHA_LISTGRID, AlphabetEditorV::gridGridChanged)
    EVT_TEXT(ID_ALPHA_CAPITAL, AlphabetEditorV::capitalCount)
    EVT_TEXT(ID_ALPHA_SMALL, AlphabetEditorV::smallerCount)
    EVT_TEXT(ID_ALPHA_CODES, AlphabetEditorV::codingsCount)
    EVT_BUTTON(ID_CHAR_BUTTON, AlphabetEditorV::OnButtonArray)
    EVT_BUTTON(ID_ALPHA_OK, AlphabetEditorV::OnOK)
    EVT_BUTTON(ID_ALPHA_CANCEL, AlphabetEditorV::OnCancel)
    EVT_BUTTON(ID_FONT, AlphabetEditorV::OnSelectFont)
    EVT_COMBOBOX(ID_ALPHA_BASEDON, AlphabetEditorV::OnBasedOn)
    EVT_MENU(wxID_OPEN, AlphabetEditorV::OnFileOpen)
    EVT_MENU(wxID_SAVE, AlphabetEditorV::OnFileSave)
    EVT_MENU(ID_WHAT_IS_HELP, AlphabetEditorV::OnWhatIsHelp)
    EVT_GRID_CMD_CELL_LEFT_CLICK(ID_ALPHA_ROWGRID, AlphabetEditorV::gOnGridCellLeftClick)
    EVT_GRID_CMD_CELL_LEFT_CLICK(ID_ALPHA_LISTGRID, AlphabetEditorV::gridOnGridCellLeftClick)
    EVT_CHAR_HOOK(AlphabetEditorV::OnCharHook)
wxEND_EVENT_TABLE()

AlphabetEditorV::AlphabetEditorV(JexProject* parent, const wxString& title, const wxPoint& position,
                                 const wxSize& size)
    : wxFrame(parent, wxID_ANY, title, position, size,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR),
      currentEncoding(static_cast<wxFontEncoding>(jex_default_encoding)),
      shownCodePage_(kDefaultCodePage) {
    Centre(wxBOTH);
    SetIcon(wxIcon(jex4_xpm));

    auto* fileMenu = new wxMenu;
    fileMenu->Append(wxID_OPEN, wxS("&Open\tCtrl-O"), wxS("Open"));
    fileMenu->Append(wxID_SAVE, wxS("&Save\tCtrl-S"), wxS("Save"));
    auto* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, wxS("&File"));
    SetMenuBar(menuBar);
    // Usable, menus and close box included, while the project dialog runs modally.
    FloatOverModalDialog(this);
    // Alt+Tab reaches it again after the keyboard went to the project dialog.
    ShowOnWindowList(this);
    RecreateToolbar();

    const wxFont startFont = alphabetFont(Utf8ToWx(jex_default_facename), currentEncoding);
    currentFont = startFont;

    mainPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    okButton = new wxButton(mainPanel, ID_ALPHA_OK, wxS("OK"));
    cancelButton = new wxButton(mainPanel, ID_ALPHA_CANCEL, wxS("Cancel"));
    basedOnCombo = new wxComboBox(mainPanel, ID_ALPHA_BASEDON, wxEmptyString, wxDefaultPosition,
                                  wxSize(120, -1), 0, nullptr, wxCB_READONLY);
    basedOnCombo->SetMinSize(wxSize(std::max(120, basedOnCombo->GetBestSize().x), -1));
    basedOnCaption = new wxStaticText(mainPanel, wxID_ANY, wxS("Based on:"));
    nameText = new wxTextCtrl(mainPanel, wxID_ANY, wxS("Custom"));
    nameCaption = new wxStaticText(mainPanel, wxID_ANY, wxS("To be known as:"));
    hintText = new wxTextCtrl(mainPanel, wxID_ANY, wxEmptyString);
    hintCaption = new wxStaticText(mainPanel, wxID_ANY, wxS("Hint:"));
    mainInspector = new SymbolView(mainPanel, ID_ALPHA_INSPECTOR);

    listGrid = new MyGrid(mainPanel, ID_ALPHA_LISTGRID);
    listGrid->SetRowLabelSize(0);
    listGrid->SetColLabelValue(0, wxS("position"));
    listGrid->SetColLabelValue(1, wxS("capital"));
    listGrid->SetColLabelValue(2, wxS("small"));
    listGrid->SetColLabelValue(3, wxS("codes"));
    listGrid->SetColLabelSize(std::max(20, listGrid->GetColLabelSize()));
    // Columns wide enough for their labels.
    for (int c = 0; c < 4; ++c)
        listGrid->SetColSize(c, std::max(50, listGrid->GetTextExtent(listGrid->GetColLabelValue(c)).x + 14));
    listGrid->DisableDragGridSize();
    listGrid->DisableDragColSize();
    listGrid->DisableDragRowSize();
    {
        auto* position = new wxGridCellAttr;
        position->SetReadOnly(true);
        position->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT));
        position->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
        listGrid->SetColAttr(0, position);
        const wxString codes[] = {wxS("0"), wxS("1"), wxS("2"), wxS("3"), wxS("4"), wxS("5"), wxS("6")};
        auto* code = new wxGridCellAttr;
        code->SetEditor(new wxGridCellChoiceEditor(7, codes, false));
        listGrid->SetColAttr(3, code);
    }

    // Its size follows the pad (GTK's keys are larger than the 510 x 290 it was drawn for).
    fontPanel = new wxPanel(mainPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER);
    padNotebook = new wxNotebook(fontPanel, wxID_ANY);
    padPageLow = new wxPanel(padNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER);
    padPageHigh = new wxPanel(padNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER);
    fontFaceText = new wxTextCtrl(fontPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    encodingText = new wxTextCtrl(fontPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    fontButton = new wxButton(fontPanel, ID_FONT, wxS("Font"));
    padInspector = new SymbolView(fontPanel, ID_CHAR_INSPECTOR);
    padTargetCaption = new wxStaticText(fontPanel, wxID_ANY, wxS("Pad writes into:"));
    // Its width is the rest of the row: a longer name moves nothing.
    padTargetText = new wxStaticText(fontPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxST_NO_AUTORESIZE);
    padTargetText->SetFont(padTargetText->GetFont().Bold());
    padTargetText->SetMinSize(wxSize(-1, padTargetText->GetCharHeight()));
    for (wxWindow* w : {static_cast<wxWindow*>(padTargetCaption), static_cast<wxWindow*>(padTargetText)})
        w->SetToolTip(wxS("Click a box or a grid cell, or press Enter in a box, to choose where the pad writes"));

    viewNotebook = new wxNotebook(mainPanel, wxID_ANY);
    auto* textPage = new wxPanel(viewNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* rowPage = new wxPanel(viewNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    capitalCaption = new wxStaticText(textPage, wxID_ANY, wxS("Capital:"));
    smallCaption = new wxStaticText(textPage, wxID_ANY, wxS("  Small:"));
    codesCaption = new wxStaticText(textPage, wxID_ANY, wxS("Codes:"));
    alphabetCaption = new wxStaticText(textPage, wxID_ANY, wxS("Alphabet:"));
    capitalText = new MyTextCtrl3(textPage, ID_ALPHA_CAPITAL);
    smallText = new MyTextCtrl3(textPage, ID_ALPHA_SMALL);
    codesText = new CodingsText(textPage, ID_ALPHA_CODES);
    capitalCountLabel = new wxStaticText(textPage, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(30, -1));
    smallCountLabel = new wxStaticText(textPage, wxID_ANY, wxEmptyString);
    codesCountLabel = new wxStaticText(textPage, wxID_ANY, wxEmptyString);
    // Room for counts such as "123/456" (a longer count widens its label, see ShowModel).
    for (wxStaticText* label : {capitalCountLabel, smallCountLabel, codesCountLabel})
        label->SetMinSize(wxSize(std::max(30, label->GetTextExtent(wxS("000/000")).x + 4), -1));
    // The toolkit takes the scroll offset of a text box longer than its window for a negative
    // margin, so the best width of a box holding a long alphabet (or hint) falls to nothing and
    // its column of the layout collapses, counts and captions over the boxes. Each box keeps the
    // width it has empty.
    for (wxTextCtrl* box : {static_cast<wxTextCtrl*>(capitalText), static_cast<wxTextCtrl*>(smallText),
                            static_cast<wxTextCtrl*>(codesText), nameText, hintText})
        box->SetMinSize(wxSize(box->GetBestSize().x, -1));

    rowGrid = new wxGrid(rowPage, ID_ALPHA_ROWGRID, wxDefaultPosition, wxSize(200, 78), wxWANTS_CHARS);
    rowGrid->CreateGrid(3, AlphabetEditorModel::kColumns, wxGrid::wxGridSelectCells);
    rowGrid->SetColLabelSize(0);
    rowGrid->SetRowLabelValue(0, wxS("Capital:"));
    rowGrid->SetRowLabelValue(1, wxS("Small:"));
    rowGrid->SetRowLabelValue(2, wxS("Code:"));
    rowGrid->SetRowLabelSize(wxGRID_AUTOSIZE);
    rowGrid->EnableGridLines(true);
    rowGrid->SetGridLineColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT));
    rowGrid->EnableEditing(true);
    rowGrid->DisableDragColSize();
    rowGrid->DisableDragRowSize();
    rowGrid->DisableDragGridSize();

    // The pad, in the editor's font (applied again by aeSetffont).
    FillPadPage(padPageLow, 0, ID_CHAR_BUTTON, startFont, kDefaultCodePage, padKeys.data());
    FillPadPage(padPageHigh, 128, ID_CHAR_BUTTON, startFont, kDefaultCodePage, padKeys.data());
    padNotebook->AddPage(padPageLow, wxS("Characters 0-127"), false);
    padNotebook->AddPage(padPageHigh, wxS("Characters 128-255"), false);
    viewNotebook->AddPage(textPage, wxS("abc"), false);
    viewNotebook->AddPage(rowPage, wxS("a|b|c"), false);

    // Pointing at a cell shows its symbol.
    rowGrid->GetGridWindow()->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { gridMotion(rowGrid, e); });
    listGrid->GetGridWindow()->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { gridMotion(listGrid, e); });
    for (wxGrid* grid : {rowGrid, static_cast<wxGrid*>(listGrid)})
        grid->GetGridWindow()->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
            mainInspector->Rest();
            e.Skip();
        });

    // Text page: "Alphabet:" beside the three rows of caption, box and count, each caption
    // level with its box.
    auto* textRows = new wxFlexGridSizer(3, 4, 2, 4);
    textRows->AddGrowableCol(2, 1);
    const std::pair<wxStaticText*, std::pair<wxTextCtrl*, wxStaticText*>> rows[] = {
        {capitalCaption, {capitalText, capitalCountLabel}},
        {smallCaption, {smallText, smallCountLabel}},
        {codesCaption, {codesText, codesCountLabel}}};
    for (const auto& [caption, boxAndCount] : rows) {
        if (caption == smallCaption)
            textRows->Add(alphabetCaption, 0, wxALIGN_CENTER_VERTICAL);
        else
            textRows->AddSpacer(0);
        textRows->Add(caption, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
        textRows->Add(boxAndCount.first, 1, wxEXPAND);
        textRows->Add(boxAndCount.second, 0, wxALIGN_CENTER_VERTICAL);
    }
    auto* textColumn = new wxBoxSizer(wxVERTICAL);
    textColumn->Add(textRows, 1, wxEXPAND | wxALL, 4);
    textPage->SetSizer(textColumn);

    auto* rowPageSizer = new wxBoxSizer(wxVERTICAL);
    rowPageSizer->Add(rowGrid, 1, wxEXPAND);
    rowPage->SetSizer(rowPageSizer);

    // Font panel: face, Font and the inspector; the code page; the pad.
    auto* faceRow = new wxBoxSizer(wxHORIZONTAL);
    faceRow->Add(fontFaceText, 1, wxEXPAND);
    faceRow->Add(fontButton, 0);
    faceRow->Add(padInspector, 0);
    auto* fontColumn = new wxBoxSizer(wxVERTICAL);
    fontColumn->Add(faceRow, 0, wxEXPAND);
    fontColumn->Add(encodingText, 0, wxEXPAND);
    auto* targetRow = new wxBoxSizer(wxHORIZONTAL);
    targetRow->Add(padTargetCaption, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    targetRow->Add(padTargetText, 1, wxALIGN_CENTER_VERTICAL);
    fontColumn->Add(targetRow, 0, wxEXPAND | wxALL, 3);
    fontColumn->Add(padNotebook, 1, wxEXPAND);
    fontPanel->SetSizer(fontColumn);

    // Main panel: views with OK and Cancel; inspector, name and Based on; list grid, hint and pad.
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(okButton, 0, wxEXPAND | wxALL, 2);
    buttons->Add(cancelButton, 0, wxEXPAND | wxALL, 2);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(viewNotebook, 1, wxEXPAND);
    top->Add(buttons, 0);
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    header->Add(mainInspector, 0, wxALIGN_CENTER_VERTICAL);
    header->AddStretchSpacer(1);
    header->Add(nameCaption, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    header->Add(nameText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    header->Add(basedOnCaption, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    header->Add(basedOnCombo, 0, wxALIGN_CENTER_VERTICAL);
    auto* hintRow = new wxBoxSizer(wxHORIZONTAL);
    hintRow->Add(hintCaption, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    hintRow->Add(hintText, 1, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(hintRow, 0, wxEXPAND | wxBOTTOM, 2);
    right->Add(fontPanel, 0);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(listGrid, 1, wxEXPAND | wxRIGHT, 3);
    bottom->Add(right, 0, wxEXPAND);
    auto* mainColumn = new wxBoxSizer(wxVERTICAL);
    mainColumn->Add(top, 0, wxEXPAND | wxALL, 2);
    mainColumn->Add(header, 0, wxEXPAND | wxALL, 2);
    mainColumn->Add(bottom, 1, wxEXPAND | wxALL, 2);
    mainPanel->SetSizer(mainColumn);

    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(mainPanel, 1, wxEXPAND);
    SetSizer(frameSizer);
    SetAutoLayout(true);
    FitToContents();
    // GTK gives the menu bar and the toolbar their height only once the window is shown, which
    // takes it from the client area: the window then grows again to fit.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        const wxSize need = GetSizer()->GetMinSize(), client = GetClientSize();
        if (need.x > client.x || need.y > client.y) CallAfter([this] { FitToContents(); });
    });
    padNotebook->SetSelection(1);

    // Tab as the window reads: the views with OK and Cancel, the name and Based on, the list
    // grid, the hint, the font, the code page and the pad (the inspectors only show). Tab and
    // Shift+Tab leave the grids for the next and previous control.
    viewNotebook->MoveBeforeInTabOrder(okButton);
    nameText->MoveAfterInTabOrder(cancelButton);
    basedOnCombo->MoveAfterInTabOrder(nameText);
    listGrid->MoveAfterInTabOrder(basedOnCombo);
    hintText->MoveAfterInTabOrder(listGrid);
    fontPanel->MoveAfterInTabOrder(hintText);
    fontButton->MoveAfterInTabOrder(fontFaceText);
    encodingText->MoveAfterInTabOrder(fontButton);
    padNotebook->MoveAfterInTabOrder(encodingText);
    OneTabStop(basedOnCombo);
    TabThroughGrid(listGrid);
    TabThroughGrid(rowGrid);
    ShowModel();
}

void AlphabetEditorV::FitToContents() { GrowToFit(this); }

JexProject* AlphabetEditorV::projectDialog() const { return dynamic_cast<JexProject*>(GetParent()); }

int AlphabetEditorV::codePageIndex() const { return codePageOfEncoding(currentEncoding); }

void AlphabetEditorV::RecreateToolbar() {
    if (wxToolBar* old = GetToolBar()) {
        delete old;
        SetToolBar(nullptr);
    }
    wxToolBar* toolbar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_DOCKABLE | wxNO_BORDER, ID_TOOLBAR);
    toolbar->SetMargins(4, 4);
    toolbar->AddTool(wxID_OPEN, wxEmptyString, wxBitmap(open_xpm), wxS("Open file"));
    toolbar->AddTool(wxID_SAVE, wxEmptyString, wxBitmap(save_xpm), wxS("Save As..."));
    toolbar->AddTool(ID_WHAT_IS_HELP, wxEmptyString, wxBitmap(help2_xpm), wxS("What Is Help"));
    toolbar->AddSeparator();
    toolbar->Realize();
    toolbar->SetRows(1);
}

// ---- fonts ----

void AlphabetEditorV::buttonSetFont(const wxFont& font, wxFontEncoding encoding) {
    const int page = codePageOfEncoding(encoding);
    for (SymbolView1* key : padKeys)
        if (key) key->keyButton->ShowIn(font, page);
    currentFont = font;
    currentEncoding = encoding;
}

void AlphabetEditorV::gridSetFont(const wxFont& font, wxFontEncoding) {
    for (int c : {AlphabetEditorModel::kCapitalColumn, AlphabetEditorModel::kSmallColumn}) {
        auto* attr = new wxGridCellAttr;
        attr->SetFont(font);
        attr->SetEditor(new wxGridCellTextEditor);
        listGrid->SetColAttr(c, attr);
    }
    padInspector->glyphButton->SetFont(font);
    mainInspector->glyphButton->SetFont(font);
    sizeGridRows();
    listGrid->ForceRefresh();
}

void AlphabetEditorV::gSetFont(const wxFont& font, wxFontEncoding) {
    for (int r : {AlphabetEditorModel::kCapitalRow, AlphabetEditorModel::kSmallRow}) {
        auto* attr = new wxGridCellAttr;
        attr->SetFont(font);
        rowGrid->SetRowAttr(r, attr);
    }
    sizeGridRows();
    rowGrid->ForceRefresh();
    padInspector->glyphButton->SetFont(font);
    mainInspector->glyphButton->SetFont(font);
}

// Rows tall enough for the alphabet's font, and the row grid tall enough for its three rows.
void AlphabetEditorV::sizeGridRows() {
    wxClientDC dc(listGrid->GetGridWindow());
    dc.SetFont(currentFont);
    const int height = std::max(dc.GetCharHeight(), listGrid->GetCharHeight()) + 6;
    listGrid->SetDefaultRowSize(height, true);
    rowGrid->SetDefaultRowSize(height, true);
    const int gridHeight = 3 * height + wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, rowGrid) + 6;
    rowGrid->SetMinSize(wxSize(200, std::max(78, gridHeight)));
}

void AlphabetEditorV::aeSetffont(const wxFont& font, wxFontEncoding encoding) {
    // The hint is kept as bytes across a change of code page.
    const std::string hint = HintFromWx(hintText->GetValue(), shownCodePage_);
    buttonSetFont(font, encoding);
    model.ready = false;
    capitalText->SetFont(font);
    smallText->SetFont(font);
    codesText->SetFont(codesFont());
    model.ready = true;
    gridSetFont(font, encoding);
    gSetFont(font, encoding);
    fontFaceText->ChangeValue(font.GetFaceName());
    encodingText->ChangeValue(Utf8ToWx(encodingDescription[codePageIndex()]));
    ShowModel();
    hintText->ChangeValue(HintToWx(hint, shownCodePage_));
    FitToContents();
}

// ---- the views shown from the model ----

wxTextCtrl* AlphabetEditorV::boxControl(View box) const {
    switch (box) {
    case View::CapitalBox: return capitalText;
    case View::SmallBox: return smallText;
    case View::CodesBox: return codesText;
    default: return nullptr;
    }
}

void AlphabetEditorV::showGrid(wxGrid* grid, bool list) {
    const int cp = codePageIndex();
    auto show = [grid](int row, int col, const wxString& value) {
        if (grid->GetCellValue(row, col) != value) grid->SetCellValue(row, col, value);
    };
    if (list) {
        const int rows = static_cast<int>(model.listGrid.size());
        if (grid->GetNumberRows() < rows) grid->AppendRows(rows - grid->GetNumberRows());
        if (grid->GetNumberRows() > rows) grid->DeleteRows(rows, grid->GetNumberRows() - rows);
        for (int r = 0; r < rows; ++r) {
            const auto& cells = model.listGrid[static_cast<size_t>(r)];
            show(r, 0, Utf8ToWx(cells[0]));
            for (int c = 1; c < 4; ++c) show(r, c, ToWx(cells[static_cast<size_t>(c)], cp));
        }
        return;
    }
    wxClientDC dc(grid->GetGridWindow());
    for (int c = 0; c < AlphabetEditorModel::kColumns; ++c) {
        const auto& cells = model.rowGrid[static_cast<size_t>(c)];
        int width = 0;
        for (int r = 0; r < 3; ++r) {
            const wxString value = ToWx(cells[static_cast<size_t>(r)], cp);
            show(r, c, value);
            dc.SetFont(grid->GetCellFont(r, c));
            width = std::max(width, dc.GetTextExtent(value).x);
        }
        // Every column fits its symbol.
        const int wanted = std::max(24, width + 10);
        if (grid->GetColSize(c) != wanted) grid->SetColSize(c, wanted);
    }
}

void AlphabetEditorV::ShowModel() {
    mirroring_ = true;
    const int cp = codePageIndex();
    const std::pair<wxTextCtrl*, const std::string*> boxes[] = {
        {codesText, &model.codesText}, {capitalText, &model.capitalText}, {smallText, &model.smallText}};
    for (const auto& [control, text] : boxes) {
        const wxString value = ToWx(*text, cp);
        if (control->GetValue() == value) continue;
        const long at = control->GetInsertionPoint();
        control->ChangeValue(value);
        control->SetInsertionPoint(std::min<long>(at, control->GetLastPosition()));
    }
    bool wider = false;
    const std::pair<wxStaticText*, const std::string*> counts[] = {
        {capitalCountLabel, &model.capitalCount}, {smallCountLabel, &model.smallCount}, {codesCountLabel, &model.codesCount}};
    for (const auto& [label, count] : counts) {
        label->SetLabel(Utf8ToWx(*count));
        const int need = label->GetTextExtent(label->GetLabel()).x + 4;
        if (need > label->GetMinSize().x) {
            label->SetMinSize(wxSize(need, -1));
            wider = true;
        }
    }
    if (wider) capitalText->GetParent()->Layout();
    listGrid->BeginBatch();
    rowGrid->BeginBatch();
    showGrid(listGrid, true);
    showGrid(rowGrid, false);
    rowGrid->EndBatch();
    listGrid->EndBatch();
    shownCodePage_ = cp;
    mirroring_ = false;
    ShowPadTarget();
}

void AlphabetEditorV::ShowPadTarget() {
    const wxString target = Utf8ToWx(model.padTarget());
    if (padTargetText->GetLabel() != target) padTargetText->SetLabel(target);
}

void AlphabetEditorV::KeyboardToPad() {
    FocusPadPage(padNotebook->GetCurrentPage());
}

void AlphabetEditorV::Loadcsc(const std::string& capital, const std::string& smaller, const std::string& codings) {
    model.Loadcsc(capital, smaller, codings);
    ShowModel();
    viewNotebook->Refresh();
    mainPanel->Layout();
}

void AlphabetEditorV::DoOnBasedOn(int n) {
    MyFrame* frame = wxGetApp().frame;
    if (!frame || !model.DoOnBasedOn(frame->catalogue, n)) return;
    ShowModel();
    hintText->ChangeValue(HintToWx(model.hint, codePageIndex()));
    for (wxTextCtrl* box : {static_cast<wxTextCtrl*>(codesText), static_cast<wxTextCtrl*>(smallText),
                            static_cast<wxTextCtrl*>(capitalText)})
        box->SetInsertionPointEnd();
    capitalText->SetFocus();
    mainPanel->Layout();
}

AlphabetEntry AlphabetEditorV::EditedAlphabet() const {
    return {FromWx(nameText->GetValue(), kDefaultCodePage), model.capitalText, model.smallText,
            model.codesText, HintFromWx(hintText->GetValue(), codePageIndex())};
}

bool AlphabetEditorV::RefuseUnheldNameOrHint() {
    wxTextCtrl* refused = nullptr;
    const wxString hint = hintText->GetValue();
    if (RefuseUnheldText("The name", nameText->GetValue(), kDefaultCodePage))
        refused = nameText;
    else if (RefuseUnheldText("The hint", hint, HintPage(hint, codePageIndex())))
        refused = hintText;
    if (!refused) return false;
    refused->SetFocus();
    HandBackKeyboard(this);
    return true;
}

// ---- the user's changes ----

void AlphabetEditorV::boxChanged(View box, wxTextCtrl* control) {
    if (mirroring_) return;
    model.boxEdited(box, FromWx(control->GetValue(), codePageIndex()));
    ShowModel();
}

void AlphabetEditorV::capitalCount(wxCommandEvent&) { boxChanged(View::CapitalBox, capitalText); }
void AlphabetEditorV::smallerCount(wxCommandEvent&) { boxChanged(View::SmallBox, smallText); }
void AlphabetEditorV::codingsCount(wxCommandEvent&) { boxChanged(View::CodesBox, codesText); }

void AlphabetEditorV::gridGridChanged(wxGridEvent& event) {
    const int r = event.GetRow(), c = event.GetCol();
    model.listCellChanged(r, c, FromWx(listGrid->GetCellValue(r, c), codePageIndex()));
    ShowModel();
}

void AlphabetEditorV::gGridChanged(wxGridEvent& event) {
    const int r = event.GetRow(), c = event.GetCol();
    model.rowCellChanged(r, c, FromWx(rowGrid->GetCellValue(r, c), codePageIndex()));
    ShowModel();
}

void AlphabetEditorV::gOnGridCellLeftClick(wxGridEvent& event) {
    // The code row becomes the pad's target without the grid's cursor moving onto it.
    if (model.clickRowGrid(event.GetRow(), event.GetCol())) event.Skip();
    ShowPadTarget();
}

void AlphabetEditorV::gridOnGridCellLeftClick(wxGridEvent& event) {
    if (model.clickListGrid(event.GetRow(), event.GetCol())) event.Skip();
    ShowPadTarget();
}

void AlphabetEditorV::gridMotion(wxGrid* grid, wxMouseEvent& event) {
    event.Skip();
    if (event.Dragging() || event.ButtonIsDown(wxMOUSE_BTN_ANY)) return;
    const wxPoint at = grid->CalcUnscrolledPosition(event.GetPosition());
    OnGridCellMotion(grid->GetId(), grid->YToRow(at.y), grid->XToCol(at.x));
}

void AlphabetEditorV::OnGridCellMotion(int gridId, int row, int col) {
    std::string symbol;
    bool shown = false;
    if (gridId == ID_ALPHA_ROWGRID)
        shown = model.hoverRowGrid(row, col, symbol);
    else if (gridId == ID_ALPHA_LISTGRID)
        shown = model.hoverListGrid(row, col, symbol);
    else
        return;
    if (shown)
        mainInspector->ShowSymbol(symbol, codePageIndex());
    else
        mainInspector->Rest();
}

void AlphabetEditorV::OnButtonArray(wxCommandEvent& event) {
    auto* key = dynamic_cast<MyButtonK*>(event.GetEventObject());
    if (!key) return;
    const AlphabetEditorModel::PadResult result = model.padKey(static_cast<unsigned char>(key->charCode));
    if (result.writeIntoBox) {
        wxTextCtrl* box = boxControl(result.box);
        if (!result.text.empty()) box->WriteText(ToWx(result.text, codePageIndex()));  // comes back as a box edit
        // A click hands the keyboard to the box, to type on there; a key pressed from the
        // keyboard keeps it on the pad, for the next key.
        if (ByPointer()) {
            // Taking the focus must not select the box's text, or the next key would replace it.
            const long at = box->GetInsertionPoint();
            box->SetFocus();
            box->SetInsertionPoint(at);
        }
    }
    if (result.gridsChanged) ShowModel();
    // A key its target does not take (a letter for a code) is heard, its reason named above the pad.
    if (result.writeIntoBox ? result.text.empty() : !result.gridsChanged) wxBell();
}

void AlphabetEditorV::OnBasedOn(wxCommandEvent&) {
    MyFrame* frame = wxGetApp().frame;
    if (!frame) return;
    // By name: another window may have changed the catalogue since the list was filled.
    const int n = frame->catalogue.indexOf(FromWx(basedOnCombo->GetStringSelection(), kDefaultCodePage));
    if (n < 0) return;
    // An alphabet whose hint names its code page is shown in that page.
    const int page = hintCodePage(frame->schemeHint[static_cast<size_t>(n)]);
    if (page >= 0 && page != codePageIndex()) {
        const auto encoding = static_cast<wxFontEncoding>(arrayenc[static_cast<size_t>(page)]);
        aeSetffont(alphabetFont(fontFaceText->GetValue(), encoding), encoding);
    }
    DoOnBasedOn(n);
}

void AlphabetEditorV::OnSelectFont(wxCommandEvent&) {
    FontChoice chooser(this, wxID_ANY, wxS("Font Choice"));
    chooser.DefaultEncodings();
    chooser.FillFontFacenames(fixedWidth);
    chooser.Preset(fontFaceText->GetValue(), codePageIndex());
    chooser.Raise();
    const int answer = chooser.ShowModal();
    HandBackKeyboard(this);
    if (answer != wxID_OK) return;
    fixedWidth = chooser.fixedWidthCheck->GetValue();
    const auto encoding = static_cast<wxFontEncoding>(arrayenc[static_cast<size_t>(chooser.codePage)]);
    aeSetffont(alphabetFont(chooser.facenameText->GetValue(), encoding), encoding);
}

void AlphabetEditorV::OnOK(wxCommandEvent&) {
    MyFrame* frame = wxGetApp().frame;
    JexProject* dialog = projectDialog();
    if (!frame || !dialog) return;
    if (RefuseUnheldNameOrHint()) return;
    const int cp = codePageIndex();
    const AlphabetEntry edited = EditedAlphabet();
    GuiHost host(cp);
    const AlphabetAccepted accepted = AcceptEditedAlphabet(frame->catalogue, edited.name, edited.capital,
                                                           edited.smaller, edited.codings, edited.hint, host, cp);
    if (!accepted.accepted) {
        HandBackKeyboard(this);  // after the message
        return;
    }

    dialog->alphaPanel->SetValues(edited.capital, edited.smaller, edited.codings);
    dialog->alphaPanel->setfont(fontFaceText->GetValue(), currentFont, currentEncoding);
    dialog->fontEncoding = currentEncoding;
    dialog->charset = charsetForCodePage(codePageIndexForEncoding(static_cast<int>(currentEncoding)));
    frame->FillSchemesIntoComboBox(dialog->alphabetCombo, edited.name);
    if (accepted.index >= 0) {
        dialog->alphabetCombo->SetSelection(accepted.index);
        dialog->hintLabel->SetLabel(HintToWx(frame->schemeHint[static_cast<size_t>(accepted.index)], cp) + wxS(" "));
        dialog->encodingText->ChangeValue(encodingText->GetValue());
    }
    dialog->Layout();
    Destroy();
}

void AlphabetEditorV::OnCancel(wxCommandEvent&) { Destroy(); }

void AlphabetEditorV::OnCharHook(wxKeyEvent& event) {
    // Escape in the open menu bar closes the menu.
    if (event.GetKeyCode() != WXK_ESCAPE || event.GetEventObject() == GetMenuBar()) {
        event.Skip();
        return;
    }
    // In a cell being edited Escape ends that edit only: the grid's cell editor takes the key.
    wxWindow* focus = FindFocus();
    for (wxGrid* grid : {rowGrid, static_cast<wxGrid*>(listGrid)})
        if (grid->IsCellEditControlShown() && focus && grid->IsDescendant(focus)) {
            event.Skip();
            return;
        }
    // Closed once the key has been handled: a window that leaves the screen in the middle of its
    // own key press leaves the toolkit misplacing the next one.
    CallAfter([this] { Destroy(); });
}

void AlphabetEditorV::OnFileOpen(wxCommandEvent&) { ShowActivated(new AlphabetOpen(this)); }

void AlphabetEditorV::OnFileSave(wxCommandEvent&) { ShowActivated(new AlphabetSave(this)); }

void AlphabetEditorV::OnWhatIsHelp(wxCommandEvent&) {
    MyFrame* frame = wxGetApp().frame;
    if (!frame) return;
    // Over the modal project dialog the help window takes an input grab of its own and runs
    // until it is closed: Display returns then, and the editor may have gone meanwhile.
    wxWeakRef<AlphabetEditorV> self(this);
    frame->help.Display(wxS("alphabets.html#editor"));
    if (self && !frame->help.GetFrame()) HandBackKeyboard(self.get());
}
