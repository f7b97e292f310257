#include "gui/alphabet/symbolpad.h"

#include <gtk/gtk.h>
#include <wx/bmpbuttn.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "core/base/codepage.h"
#include "gui/alphabet/alphapanel.h"
#include "gui/alphabet/symbolview.h"
#include "gui/app/ids.h"
#include "gui/app/keyboard.h"
#include "gui/app/myframe.h"
#include "gui/app/toplevel.h"
#include "gui/app/wxconv.h"
#include "gui/app/frontpanel.h"
#include "gui/concordance/concordancepanel.h"

wxTextCtrl* SaveFocus = nullptr;

wxString KeyLabel(unsigned char code, int page) {
    const char32_t ch = codePage(page).toUnicode(code);
    const bool control = ch < 0x20 || (ch >= 0x7F && ch < 0xA0);
    const bool undefined = ch >= kUndefinedBase && ch < kUndefinedBase + 256;
    if (code == 0 || control || undefined) return wxString();
    return ToWx(std::string(1, static_cast<char>(code)), page);
}

// ---- MyButtonK ----

wxBEGIN_EVENT_TABLE(MyButtonK, wxButton)
    EVT_ENTER_WINDOW(MyButtonK::OnEnter)
    EVT_LEAVE_WINDOW(MyButtonK::OnLeave)
wxEND_EVENT_TABLE()

MyButtonK::MyButtonK(wxWindow* parent, int id, const wxString& label, int code)
    : wxButton(parent, id, label, wxDefaultPosition, wxSize(29, 20), wxBU_EXACTFIT),
      charCode(code), parentWindow(parent), codePage(kDefaultCodePage) {}

void MyButtonK::ShowIn(const wxFont& font, int page) {
    codePage = page;
    SetFont(font);
    // A label's "&" marks a mnemonic: written twice, it shows itself.
    SetLabel(wxControl::EscapeMnemonics(KeyLabel(static_cast<unsigned char>(charCode), page)));
}

void MyButtonK::OnEnter(wxMouseEvent&) {
    if (SymbolView* inspector = PadInspector(dynamic_cast<SymbolView1*>(parentWindow)))
        inspector->ShowSymbol(std::string(1, static_cast<char>(charCode)), codePage);
}

void MyButtonK::OnLeave(wxMouseEvent&) {
    if (SymbolView* inspector = PadInspector(dynamic_cast<SymbolView1*>(parentWindow))) inspector->Rest();
}

// ---- SymbolView1 ----

wxBEGIN_EVENT_TABLE(SymbolView1, wxPanel)
    EVT_BUTTON(ID_CHAR_BUTTON, SymbolView1::OnButtonClick)
    EVT_ENTER_WINDOW(SymbolView1::OnEnter)
    EVT_LEAVE_WINDOW(SymbolView1::OnLeave)
wxEND_EVENT_TABLE()

SymbolView1::SymbolView1(wxWindow* parent, int id, int code)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(20, 20), wxTAB_TRAVERSAL | wxNO_BORDER),
      parentWindow(parent) {
    keyButton = new MyButtonK(this, ID_CHAR_BUTTON,
                              wxControl::EscapeMnemonics(KeyLabel(static_cast<unsigned char>(code), kDefaultCodePage)),
                              code);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(keyButton, 1, wxEXPAND, 0);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
}

void SymbolView1::OnButtonClick(wxCommandEvent& event) {
    // The window that owns the pad handles the key.
    event.Skip();
}

void SymbolView1::OnEnter(wxMouseEvent&) {
    if (SymbolView* inspector = PadInspector(this)) {
        inspector->lockButton->Hide();
        inspector->Layout();
    }
}

void SymbolView1::OnLeave(wxMouseEvent&) {
    if (SymbolView* inspector = PadInspector(this)) inspector->Rest();
}

SymbolView* PadInspector(SymbolView1* key) {
    // key panel -> page -> notebook -> host
    wxWindow* page = key ? key->parentWindow : nullptr;
    wxWindow* notebook = page ? page->GetParent() : nullptr;
    wxWindow* host = notebook ? notebook->GetParent() : nullptr;
    if (!host) return nullptr;
    if (host->GetId() == ID_CHAR_INSPECTOR) return dynamic_cast<SymbolView*>(host);
    return dynamic_cast<SymbolView*>(host->FindWindow(ID_CHAR_INSPECTOR));
}

namespace {

constexpr int kPadColumns = 16;
constexpr int kPadKeys = 128;

MyButtonK* keyAt(wxWindow* page, int index) {
    return static_cast<SymbolView1*>(page->GetChildren()[static_cast<size_t>(index)])->keyButton;
}

// The arrow keys, Home and End move the keyboard from key `index` of the page to another; the
// key moved to becomes the page's one Tab stop.
void moveBetweenKeys(wxWindow* page, int index, wxKeyEvent& event) {
    const int column = index % kPadColumns;
    int to = -1;
    switch (event.GetKeyCode()) {
        case WXK_LEFT: to = index - 1; break;
        case WXK_RIGHT: to = index + 1; break;
        case WXK_UP: to = index - kPadColumns; break;
        case WXK_DOWN: to = index + kPadColumns; break;
        case WXK_HOME: to = index - column; break;
        case WXK_END: to = index - column + kPadColumns - 1; break;
        default: event.Skip(); return;
    }
    if (to < 0 || to >= kPadKeys || to == index) return;  // at the pad's edge the key stays
    MyButtonK* next = keyAt(page, to);
    next->SetCanFocus(true);
    next->SetFocus();
    keyAt(page, index)->SetCanFocus(false);
}

}  // namespace

void FocusPadPage(wxWindow* page) {
    if (!page) return;
    for (wxWindow* child : page->GetChildren()) {
        auto* key = dynamic_cast<SymbolView1*>(child);
        GtkWidget* button = key ? key->keyButton->GetHandle() : nullptr;
        if (button && gtk_widget_get_can_focus(button)) {
            key->keyButton->SetFocus();
            return;
        }
    }
}

void FillPadPage(wxWindow* page, int first, int panelId, const wxFont& font, int codePage,
                 SymbolView1** keys) {
    auto* grid = new wxFlexGridSizer(8, kPadColumns, 0, 0);
    for (int k = first; k < first + kPadKeys; ++k) {
        auto* key = new SymbolView1(page, panelId, k);
        key->keyButton->ShowIn(font, codePage);
        grid->Add(key, 0, 0, 0);
        if (keys) keys[k] = key;
        // The page's keys are one Tab stop: only the key last moved to takes the focus from Tab
        // (the first at the start), the arrow keys go from key to key, Space or Enter presses one.
        const int index = k - first;
        key->keyButton->SetCanFocus(index == 0);
        key->keyButton->Bind(wxEVT_KEY_DOWN, [page, index](wxKeyEvent& event) { moveBetweenKeys(page, index, event); });
    }
    page->SetSizer(grid);
    grid->SetSizeHints(page);
}

// ---- KeyPadView1 ----

wxBEGIN_EVENT_TABLE(KeyPadView1, wxFrame)
    EVT_BUTTON(ID_CHAR_BUTTON, KeyPadView1::OnClick)
    EVT_BUTTON(ID_KEYPAD_CLOSE, KeyPadView1::OnClose)
wxEND_EVENT_TABLE()

KeyPadView1::KeyPadView1(wxWindow* parent, int id, const wxFont& font, wxFontEncoding encoding,
                         wxTextCtrl* targetControl)
    : wxFrame(parent, id, wxS("KeyPad"), wxDefaultPosition, wxSize(460, 266),
              wxCAPTION | wxSTAY_ON_TOP),
      target(targetControl), codePage_(codePageOfEncoding(encoding)) {
    padPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* faceText = new wxTextCtrl(padPanel, wxID_ANY, font.GetFaceName(), wxDefaultPosition,
                                    wxDefaultSize, wxTE_READONLY);
    auto* encodingText = new wxTextCtrl(padPanel, wxID_ANY, Utf8ToWx(encodingDescription[codePage_]),
                                        wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    auto* closeButton = new wxButton(padPanel, ID_KEYPAD_CLOSE, wxS("Close"));
    auto* inspector = new SymbolView(padPanel, ID_CHAR_INSPECTOR);
    inspector->glyphButton->SetFont(font);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(faceText, 1, wxEXPAND, 0);
    top->Add(closeButton, 0, 0, 0);
    top->Add(inspector, 0, 0, 0);

    padNotebook = new wxNotebook(padPanel, wxID_ANY);
    auto* low = new wxPanel(padNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* high = new wxPanel(padNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    FillPadPage(low, 0, wxID_ANY, font, codePage_);
    FillPadPage(high, 128, wxID_ANY, font, codePage_);
    padNotebook->AddPage(low, wxS("Characters 0-127"), false);
    padNotebook->AddPage(high, wxS("Characters 128-255"), false);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND | wxALL, 2);
    column->Add(encodingText, 0, wxEXPAND, 0);
    column->Add(padNotebook, 1, wxEXPAND | wxTOP, 2);
    padPanel->SetSizer(column);
    column->SetSizeHints(padPanel);
    padPanel->Layout();

    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(padPanel, 1, wxEXPAND, 0);
    SetSizer(frameSizer);
    frameSizer->SetSizeHints(this);
    Layout();
    Centre(wxBOTH);
    padNotebook->SetSelection(1);

    // Tab as the window reads: the face, Close, the code page, the pages and the keys of the page
    // shown, one stop (the inspector only shows). Escape is Close.
    closeButton->MoveAfterInTabOrder(faceText);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_ESCAPE) return event.Skip();
        Destroy();
    });
}

void KeyPadView1::OnClick(wxCommandEvent& event) {
    auto* key = dynamic_cast<MyButtonK*>(event.GetEventObject());
    // The key of byte 0 stands for no character.
    if (!key || !target || key->charCode == 0) return;
    target->WriteText(ToWx(std::string(1, static_cast<char>(key->charCode)), codePage_));
    // A key pressed from the keyboard keeps it on the pad, for the next key. A click made the pad
    // the active window; the keys typed next belong to the window of the key entry, which gets
    // the keyboard back.
    if (!ByPointer()) return;
    wxWeakRef<wxTextCtrl> entry(target);
    CallAfter([this, entry] {
        if (entry) ActivateBelow(static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(entry.get())), this);
    });
}

void KeyPadView1::OnClose(wxCommandEvent&) { Destroy(); }

// ---- View > KeyPad ----

void MyFrame::OnKeyPad(wxCommandEvent&) {
    SaveFocus = frontPanel->concordancePanel->keyEntry;
    auto* pad = new KeyPadView1(this, wxID_ANY, *ProjectFont(),
                                static_cast<wxFontEncoding>(currentProject.encoding), SaveFocus);
    const int x = (GetSize().x - pad->GetSize().x) / 2;
    pad->Move(x, 180);
    // The keyboard stays with the key entry: keys typed next go on where the pad's clicks go.
    pad->ShowWithoutActivating();
    ActivateBelow(this, pad);
    // Its selection is kept for the pad to replace.
    if (FindFocus() != SaveFocus) GiveFocusBack(SaveFocus);
}
