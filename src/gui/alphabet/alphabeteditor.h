// The alphabet editor: a floating window over the project dialog in which the user composes an
// alphabet in three views kept in step (the three boxes, a row grid and a list grid), types
// characters from a pad of the alphabet's code page, starts from a catalogue alphabet, changes
// the font and code page, opens and saves alphabet files, and hands the result back to the
// project dialog with OK. The views mirror an AlphabetEditorModel, which holds every rule.
#pragma once

#include <array>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include "core/alphabet/alphabeteditor.h"

class JexProject;
class SymbolView;
class SymbolView1;
class wxButton;
class wxComboBox;
class wxNotebook;
class wxPanel;
class wxStaticText;

// The capital and small boxes: choosing one (the focus given to it, a click or a key in it)
// makes it the pad's target; Enter in it also takes the keyboard to the pad.
class MyTextCtrl3 : public wxTextCtrl {
public:
    MyTextCtrl3(wxWindow* parent, int id);
    void OnSetFocus(wxFocusEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

// The codes box: takes only code characters and editing keys from the keyboard.
class CodingsText : public wxTextCtrl {
public:
    CodingsText(wxWindow* parent, int id);
    void OnChar(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

// The list grid: 256 rows of position, capital, small and codes.
class MyGrid : public wxGrid {
public:
    MyGrid(wxWindow* parent, int id);
};

class AlphabetEditorV : public wxFrame {
public:
    AlphabetEditorV(JexProject* parent, const wxString& title, const wxPoint& position, const wxSize& size);

    // What the views show; every change goes through it and is then shown again.
    AlphabetEditorModel model;

    wxPanel* mainPanel = nullptr;
    std::array<SymbolView1*, 256> padKeys{};
    wxNotebook* viewNotebook = nullptr;
    wxGrid* rowGrid = nullptr;
    wxPanel* padPageLow = nullptr;
    wxPanel* padPageHigh = nullptr;
    wxStaticText* capitalCaption = nullptr;
    wxStaticText* smallCaption = nullptr;
    wxStaticText* codesCaption = nullptr;
    wxStaticText* capitalCountLabel = nullptr;
    wxStaticText* smallCountLabel = nullptr;
    wxStaticText* codesCountLabel = nullptr;
    wxStaticText* alphabetCaption = nullptr;
    MyTextCtrl3* capitalText = nullptr;
    MyTextCtrl3* smallText = nullptr;
    CodingsText* codesText = nullptr;
    wxButton* cancelButton = nullptr;
    wxButton* okButton = nullptr;
    wxFont currentFont;
    wxFontEncoding currentEncoding;
    bool fixedWidth = true;
    wxStaticText* nameCaption = nullptr;
    wxTextCtrl* nameText = nullptr;
    wxStaticText* basedOnCaption = nullptr;
    wxComboBox* basedOnCombo = nullptr;
    wxStaticText* hintCaption = nullptr;
    wxTextCtrl* hintText = nullptr;
    SymbolView* mainInspector = nullptr;
    MyGrid* listGrid = nullptr;
    wxPanel* fontPanel = nullptr;
    wxTextCtrl* fontFaceText = nullptr;
    wxTextCtrl* encodingText = nullptr;
    wxButton* fontButton = nullptr;
    SymbolView* padInspector = nullptr;
    wxNotebook* padNotebook = nullptr;
    // Above the pad: "Pad writes into:" and the view the next key writes into.
    wxStaticText* padTargetCaption = nullptr;
    wxStaticText* padTargetText = nullptr;

    // The project dialog that opened the editor.
    JexProject* projectDialog() const;
    // Code-page table index of currentEncoding.
    int codePageIndex() const;

    // Applies an alphabet font and its code page to the pad, the boxes, the grids and the
    // inspectors, and shows its face and the page's description.
    void aeSetffont(const wxFont& font, wxFontEncoding encoding);
    void buttonSetFont(const wxFont& font, wxFontEncoding encoding);
    void gridSetFont(const wxFont& font, wxFontEncoding encoding);
    void gSetFont(const wxFont& font, wxFontEncoding encoding);
    void RecreateToolbar();

    // Loads an alphabet into every view (names, hint and Based on stay).
    void Loadcsc(const std::string& capital, const std::string& smaller, const std::string& codings);
    // Loads catalogue entry n and its hint; an index that is no entry loads nothing.
    void DoOnBasedOn(int n);
    // Shows the model in the boxes, the count labels, both grids and the pad's target.
    void ShowModel();
    // Names the view the pad writes into next above the pad.
    void ShowPadTarget();
    // Takes the keyboard to the pad, on the key it was last on.
    void KeyboardToPad();
    // Grows the window to what GTK's controls need, where its size would clip them.
    void FitToContents();

    // The user's changes.
    void capitalCount(wxCommandEvent& event);
    void smallerCount(wxCommandEvent& event);
    void codingsCount(wxCommandEvent& event);
    void gridGridChanged(wxGridEvent& event);
    void gGridChanged(wxGridEvent& event);
    void gOnGridCellLeftClick(wxGridEvent& event);
    void gridOnGridCellLeftClick(wxGridEvent& event);
    void OnGridCellMotion(int gridId, int row, int col);
    void OnButtonArray(wxCommandEvent& event);
    void OnBasedOn(wxCommandEvent& event);
    void OnSelectFont(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    // Escape: ends a cell edit, or else is Cancel.
    void OnCharHook(wxKeyEvent& event);
    void OnFileOpen(wxCommandEvent& event);
    void OnFileSave(wxCommandEvent& event);
    void OnWhatIsHelp(wxCommandEvent& event);

    // The alphabet as the editor holds it, for Save Alphabet: name, the boxes and the hint.
    AlphabetEntry EditedAlphabet() const;
    // True, after saying which character, when the name or the hint holds one that its code
    // page cannot hold (names are kept in the default page, a hint in the page it names):
    // stored, it would turn into "?", and a name of question marks can replace another.
    bool RefuseUnheldNameOrHint();

private:
    void boxChanged(AlphabetEditorModel::View box, wxTextCtrl* control);
    void showGrid(wxGrid* grid, bool list);
    void gridMotion(wxGrid* grid, wxMouseEvent& event);
    wxTextCtrl* boxControl(AlphabetEditorModel::View box) const;
    void sizeGridRows();

    // Set while the views are written from the model: their change events are the editor's own.
    bool mirroring_ = false;
    int shownCodePage_;
    wxDECLARE_EVENT_TABLE();
};
