/*
 * Builds the main window and ties its menus, tool bar, key bar and result pages to one current
 * project. The constructor loads the settings first, then makes the controls from the menus down
 * and sizes the window to what they need. Menu items, tools and buttons reach their handlers
 * through the event table by id. MyEnable switches what needs a project on or off, and Setfont
 * empties the pages and gives them the font and code page of currentProject, which must be set by
 * then. The help controllers belong to the frame but are also known outside it, so the destructor
 * undoes those ties.
 */
#include "gui/app/myframe.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/cshelp.h>
#include <wx/grid.h>
#include <wx/html/helpfrm.h>
#include <wx/html/htmprint.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/platinfo.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "core/alphabet/alphabetfile.h"
#include "core/base/codepage.h"
#include "core/base/paths.h"
#include "gui/alphabet/symbolview.h"
#include "gui/app/countsline.h"
#include "gui/app/fonts.h"
#include "gui/app/frontpanel.h"
#include "gui/app/gtkshell.h"
#include "gui/app/guihost.h"
#include "gui/app/htmlwindow.h"
#include "gui/app/ids.h"
#include "gui/app/images.h"
#include "gui/app/keyboard.h"
#include "gui/app/legals.h"
#include "gui/app/myapp.h"
#include "gui/app/optionswindow.h"
#include "gui/app/settingspaths.h"
#include "gui/app/textview.h"
#include "gui/app/toplevel.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/reports/statisticspanel.h"
#include "gui/reports/wordlistpanel.h"

namespace {

// A menu item with no help text, though its id is one the toolkit has a help text of its own for
// ("Show about dialog"), which it puts in place of an empty one.
class HelplessMenuItem : public wxMenuItem {
public:
    // Emptied in the body, after the base constructor has run, and directly in the field, so
    // nothing puts the stock text back.
    HelplessMenuItem(wxMenu* menu, int id, const wxString& label) : wxMenuItem(menu, id, label) { m_help.clear(); }
};

}  // namespace

// A tool sends the same kind of event as a menu item, so a tool that shares an id with an item,
// such as wxID_NEW, runs the same handler without an entry of its own. Both help ids go to OnHelp,
// which tells them apart by the event's id.
wxBEGIN_EVENT_TABLE(MyFrame, wxFrame)
    EVT_SIZE(MyFrame::OnSize)
    EVT_MENU(wxID_NEW, MyFrame::OnFileNew)
    EVT_MENU(wxID_OPEN, MyFrame::OnOpen)
    EVT_MENU(wxID_SAVE, MyFrame::OnFileSave1)
    EVT_MENU(wxID_PRINT_SETUP, MyFrame::OnFilePageSetup)
    EVT_MENU(wxID_PREVIEW, MyFrame::OnFilePreview)
    EVT_MENU(wxID_PRINT, MyFrame::OnFilePrint)
    EVT_MENU(wxID_EXIT, MyFrame::OnExit)
    EVT_MENU(ID_VIEW_PROJECT, MyFrame::OnViewProject)
    EVT_MENU(ID_VIEW_TOOLBAR, MyFrame::OnToggleToolbar)
    EVT_MENU(ID_VIEW_KEYWORDS, MyFrame::OnToggleKeyWords)
    EVT_MENU(ID_VIEW_KEYPAD, MyFrame::OnKeyPad)
    EVT_MENU(ID_TOOLS_STOPLIST, MyFrame::OnToolsStoplist)
    EVT_MENU(ID_TOOLS_IMPORT_KEYS, MyFrame::OnToolsImportKeysTable)
    EVT_MENU(ID_TOOLS_EXPORT_KEYS, MyFrame::OnToolsExportKeysTable)
    EVT_MENU(ID_TOOLS_CLEAR_KEYS, MyFrame::OnToolsClearKeysTable)
    EVT_MENU(ID_TOOLS_OPTIONS, MyFrame::OnToolsOptions)
    EVT_MENU(ID_TOOLS_RUN, MyFrame::OnToolsRun)
    EVT_MENU(ID_HELP_CONTENTS, MyFrame::OnHelp)
    EVT_MENU(ID_HELP_SEARCH, MyFrame::OnHelp)
    EVT_MENU(ID_HELP_LEGALS, MyFrame::OnLegals)
    EVT_MENU(ID_HELP_WEB, MyFrame::OnHelpWeb)
    EVT_MENU(wxID_ABOUT, MyFrame::OnAbout)
    EVT_BUTTON(ID_KEYBAR_KEYWORDS, MyFrame::Onkeyword1click)
    EVT_BUTTON(ID_KEYBAR_FILTER, MyFrame::OnReferenceFilterClick)
    EVT_CHECKBOX(ID_KEYBAR_FILTERED, MyFrame::OnIsFilteredClick)
wxEND_EVENT_TABLE()

MyFrame::MyFrame(const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, style) {
    SetIcon(wxIcon(jex4_xpm));
    // Owned by the frame and deleted in its destructor.
    printer = new wxHtmlEasyPrinting(wxS("JEX results"), this);

    // Read once, within bounds; what had to be done about a damaged file is said once the
    // window shows (MyApp::StartUp).
    settingsStore.load(SettingsFilePath(), GlobalSettingsFilePath());
    session.options = settingsStore.options();
    // What ProjectFont falls back on when the project's own face cannot be made.
    chosenFont = DefaultFaceFont(12);

    // Menus.
    fileMenu = new wxMenu;
    // The last argument is the help shown in the first status field while the item is highlighted.
    // That field's width is measured from these texts further down, so the menus have to be
    // complete before the status bar is set up.
    fileMenu->Append(wxID_NEW, wxS("&New\tCtrl-N"), wxS("New"));
    fileMenu->Append(wxID_OPEN, wxS("&Open\tCtrl-O"), wxS("Open"));
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_SAVE, wxS("&Save\tCtrl-S"), wxS("Save"));
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_PRINT_SETUP, wxS("Page_Set&up"), wxS("Page Setup"));
    fileMenu->Append(wxID_PREVIEW, wxS("Preview"), wxS("Preview"));
    fileMenu->Append(wxID_PRINT, wxS("&Print\tCtrl-P"), wxS("Print"));
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_EXIT, wxS("E&xit\t"), wxS("Exit"));

    viewMenu = new wxMenu;
    viewMenu->Append(ID_VIEW_PROJECT, wxS("&Project"), wxS("Project"));
    viewMenu->AppendCheckItem(ID_VIEW_TOOLBAR, wxS("&Toolbar"), wxS("Toolbar"));
    viewMenu->AppendCheckItem(ID_VIEW_KEYWORDS, wxS("&KeyWords"), wxS("KeyWords"));
    viewMenu->Append(ID_VIEW_KEYPAD, wxS("Ke&yPad\tCtrl-Y"), wxS("KeyPad"));

    toolsMenu = new wxMenu;
    toolsMenu->Append(ID_TOOLS_STOPLIST, wxS("Apply a Stop List"), wxS("Apply a Stop List"));
    toolsMenu->AppendSeparator();
    toolsMenu->Append(ID_TOOLS_IMPORT_KEYS, wxS("Import Keys Table"), wxS("Import Keys Table"));
    toolsMenu->Append(ID_TOOLS_EXPORT_KEYS, wxS("Export Keys Table"), wxS("Export Keys Table"));
    toolsMenu->Append(ID_TOOLS_CLEAR_KEYS, wxS("Clear Keys Table"), wxS("Clear Keys Table"));
    toolsMenu->AppendSeparator();
    toolsMenu->Append(ID_TOOLS_OPTIONS, wxS("Options"), wxS("Options"));

    auto* helpMenu = new wxMenu;
    helpMenu->Append(ID_HELP_CONTENTS, wxS("&Contents"), wxEmptyString);
    helpMenu->Append(ID_HELP_SEARCH, wxS("&Search For Help On..."), wxEmptyString);
    helpMenu->Append(ID_HELP_LEGALS, wxS("Copyright and &Legals"), wxEmptyString);
    helpMenu->AppendSeparator();
    helpMenu->Append(ID_HELP_WEB, wxS("JEX web site"), wxEmptyString);
    helpMenu->AppendSeparator();
    helpMenu->Append(new HelplessMenuItem(helpMenu, wxID_ABOUT, wxS("&About Lumora...")));

    menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, wxS("&File"));
    menuBar->Append(viewMenu, wxS("&View"));
    menuBar->Append(toolsMenu, wxS("&Tools"));
    menuBar->Append(helpMenu, wxS("&Help"));
    SetMenuBar(menuBar);
    // An accelerator is the one a label names: no stock Ctrl+Q on File > Exit.
    DropUnlabelledAccelerators(menuBar);
    // Check items start without a tick, while both bars start visible. The toggle handlers take
    // the tick as the state wanted, so it has to agree with the window from the start.
    viewMenu->Check(ID_VIEW_TOOLBAR, true);
    viewMenu->Check(ID_VIEW_KEYWORDS, true);

    // Status bar: menu help, project file, project title, project summary. The menu help's field
    // fits the longest help, which 20 pixels would cut to its first letter.
    wxStatusBar* statusBar = CreateStatusBar(4, wxSTB_DEFAULT_STYLE, 0);
    // The widest help text decides: one of 120 pixels asks for a field of 136. Separators and
    // items without help count as 16 and change nothing beside a longer text. This comes before
    // setStatusWidths, which reads the result.
    for (size_t m = 0; m < menuBar->GetMenuCount(); ++m)
        for (const wxMenuItem* item : menuBar->GetMenu(m)->GetMenuItems())
            helpFieldWidth_ = std::max(helpFieldWidth_, statusBar->GetTextExtent(item->GetHelp()).x + 16);
    setStatusWidths(60);

    RecreateToolbar();

    // Key bar.
    contentPanel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTAB_TRAVERSAL | wxNO_BORDER);
    // Tab follows the order in which the controls are made, so they are created from left to right
    // as they stand in the row, and the front panel after them.
    keyWordsButton = new wxButton(contentPanel_, ID_KEYBAR_KEYWORDS, wxS("KeyWords"));
    keyWordsField = new wxTextCtrl(contentPanel_, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                   wxSize(170, -1), wxTE_RICH2);
    // The field only shows a summary the program writes; it stays enabled, so its text can still
    // be selected and copied.
    keyWordsField->SetEditable(false);
    // The field stretches with the row, but not past 640 pixels.
    keyWordsField->SetMaxSize(wxSize(640, -1));
    const wxString orders[] = {wxS("Ascending Alphabetic Order"), wxS("Descending Alphabetic Order"),
                               wxS("Increasing Frequency Order"), wxS("Decreasing Frequency Order"),
                               wxS("Increasing Length Order"),    wxS("Decreasing Length Order")};
    sortOrder = new wxComboBox(contentPanel_, wxID_ANY, wxEmptyString, wxDefaultPosition,
                               wxDefaultSize, 6, orders, wxCB_READONLY);
    // A read-only combo box given no value has nothing chosen, so the first order is selected
    // here.
    sortOrder->SetSelection(0);
    OneTabStop(sortOrder);
    invert = new wxCheckBox(contentPanel_, wxID_ANY, wxS("Invert"));
    filtered = new wxCheckBox(contentPanel_, ID_KEYBAR_FILTERED, wxS("Filtered"));
    // A hidden control can stay in the row's sizer, where it takes no room. The filter's text and
    // button are disabled as well.
    filtered->Hide();
    filterText = new wxTextCtrl(contentPanel_, wxID_ANY, wxEmptyString);
    filterText->Hide();
    filterText->Disable();
    filterButton = new wxButton(contentPanel_, ID_KEYBAR_FILTER, wxS("Filter"));
    filterButton->Hide();
    filterButton->Disable();

    frontPanel = new FrontPanel(contentPanel_, wxID_ANY, wxPoint(10, 10));

    auto* keyRow = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* w : std::initializer_list<wxWindow*>{keyWordsButton, keyWordsField, sortOrder,
                                                        invert, filtered, filterText, filterButton}) {
        // The keyword summary takes the row's free width, so its three words show.
        if (w == filterText || w == keyWordsField)
            keyRow->Add(w, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
        else
            keyRow->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    }
    // The key row keeps its own height, and the front panel, with the only proportion above zero,
    // gets all the height left.
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(keyRow, 0, wxEXPAND | wxTOP, 3);
    column->Add(frontPanel, 1, wxEXPAND | wxALL, 5);
    contentPanel_->SetSizer(column);
    contentPanel_->SetAutoLayout(true);
    contentPanel_->Layout();

    // The panel has its own sizer by now, so the minimum asked of the frame's sizer below takes in
    // the key row and the pages.
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(contentPanel_, 1, wxEXPAND);
    SetSizer(frameSizer);
    SetAutoLayout(true);

    // GTK's controls need more room than the given size: the window is never smaller than its
    // content (the Concordance page's controls all shown), as far as the screen allows.
    const wxSize need = frameSizer->GetMinSize();
    // This only limits later resizing; the present size is corrected below.
    SetMinClientSize(need);
    const wxSize client = GetClientSize();
    const wxRect screen = wxGetClientDisplayRect();
    if (need.x > client.x || need.y > client.y) {
        // Width and height are judged apart: with 900 x 300 needed and 630 x 380 there, the client
        // area becomes 900 x 380, so a side that is already large enough is not shrunk.
        SetClientSize(wxSize(std::max(need.x, client.x), std::max(need.y, client.y)));
        wxSize whole = GetSize();
        // Compared with the borders and bars included, as the whole window has to fit. DecTo cuts
        // each side by itself: 1100 x 700 on a 1024 x 768 screen becomes 1024 x 700.
        whole.DecTo(screen.GetSize());
        SetSize(whole);
    }
    Layout();
}

// Sets the text as the base class does and then, for field 2 alone, the project title, fits the
// field to it. The other fields keep their widths whatever they are given.
void MyFrame::SetStatusText(const wxString& text, int number) {
    wxFrame::SetStatusText(text, number);
    wxStatusBar* bar = GetStatusBar();
    if (number != 2 || !bar) return;
    // 60 pixels, or what the title needs, up to a third of the bar.
    const int needed = bar->GetTextExtent(text).x + 16;
    // On a bar of 900 pixels the limit is 300: a title of 200 pixels gets 216, one of 500 gets 300
    // and is cut, and an empty one gets 60. The lower bound is applied last, so on a bar narrower
    // than 180 pixels the field still has 60.
    const int width = std::max(60, std::min(needed, bar->GetSize().x / 3));
    // The widths are set again only when they differ, which spares the bar a new layout for each
    // text.
    if (bar->GetStatusWidth(2) != width) setStatusWidths(width);
}

// The toolkit takes the widths of all four fields at once. Negative ones share what the fixed ones
// leave: on a bar of 1000 pixels with 140 for the help and 60 for the title, the project file and
// the summary get about 400 each.
void MyFrame::setStatusWidths(int titleWidth) {
    const int widths[] = {helpFieldWidth_, -1, titleWidth, -1};
    SetStatusWidths(4, widths);
}

// The help controllers are members and are destroyed only after this body has run, so here they
// can still be used and the outside pointers to them cleared.
MyFrame::~MyFrame() {
    delete printer;
    printer = nullptr;
    // Close open help windows while their controllers still exist: the windows report
    // their closing to them.
    for (wxHtmlHelpController* controller : {&help2, &help})
        if (wxHtmlHelpFrame* helpFrame = controller->GetFrame()) helpFrame->Close(true);
    // The help provider is global and outlives the frame; StartUp gave it the address of this
    // frame's controller. It is cleared only if it still holds that address, and the cast gives
    // null for a provider of another kind or for none.
    if (auto* provider = dynamic_cast<wxHelpControllerHelpProvider*>(wxHelpProvider::Get()))
        if (provider->GetHelpController() == &help) provider->SetHelpController(nullptr);
    // The application's pointer is cleared only if it means this frame. The application object
    // itself may be gone by now, hence the first test.
    if (wxTheApp && wxGetApp().frame == this) wxGetApp().frame = nullptr;
}

// The project's face in the project's encoding, or the default face when the project names none.
// Face names are bytes in the project's code page and are converted by it. If the font cannot be
// made the result is chosenFont; Setfont relies on getting a font, so that fallback has to exist.
wxFont* MyFrame::ProjectFont() const {
    const std::string& face = currentProject.name;
    const wxString faceName =
        face.empty() ? Utf8ToWx(jex_default_facename) : FaceNameToWx(face, currentProject.codePageIndex());
    wxFont* font = FixedFaceFont(faceName, static_cast<wxFontEncoding>(currentProject.encoding));
    return font ? font : chosenFont;
}

// Switches what makes sense only with a project; StartUp calls it with false once the window
// shows. New, Open and Options are not touched, so a project can still be opened. The Concordance
// page is brought to the front in either case.
void MyFrame::MyEnable(bool enable) {
    invert->Enable(enable);
    filtered->Enable(enable);
    keyWordsButton->Enable(enable);
    sortOrder->Enable(enable);
    frontPanel->Enable(enable);
    frontPanel->notebook->SetSelection(FrontPanel::PAGE_CONCORDANCE);
    // Menus are counted from 0, so 1 is View. A menu inserted before it would shift the number.
    menuBar->EnableTop(1, enable);
    for (int id : {wxID_SAVE, wxID_PRINT, wxID_PREVIEW}) menuBar->Enable(id, enable);
    for (int id : {ID_TOOLS_STOPLIST, ID_TOOLS_IMPORT_KEYS, ID_TOOLS_EXPORT_KEYS, ID_TOOLS_CLEAR_KEYS})
        menuBar->Enable(id, enable);
    // There is no tool bar while the user has it switched off.
    if (wxToolBar* toolbar = GetToolBar()) {
        toolbar->EnableTool(wxID_SAVE, enable);
        toolbar->EnableTool(wxID_PRINT, enable);
        toolbar->EnableTool(ID_VIEW_KEYPAD, enable);
        toolbar->EnableTool(ID_WHAT_IS_HELP, false);
    }
    if (enable) {
        // This has to follow the enabling above, as a disabled control cannot take the focus. The
        // entry is on the page just brought to the front.
        frontPanel->concordancePanel->keyEntry->SetFocus();
        // The pages' panels were left out of Tab's way while they were disabled.
        RebuildTabChains(this);
    }
}

// Readies the pages for the current project in two steps: first the results and labels of the
// previous one are cleared, then the controls get the project's font and code page. It reads
// currentProject throughout, so the project has to be in place before the call.
void MyFrame::Setfont() {
    ConcordancePanel* concordance = frontPanel->concordancePanel;
    WordlistPanel* wordlist = frontPanel->wordlistPanel;
    StatisticsPanel* statistics = frontPanel->statisticsPanel;
    LetterFrequencies* letters = statistics->letterFrequencies;

    concordance->resultView->SetPageCodePage(currentProject.codePageIndex());
    concordance->resultView->SetPage(wxEmptyString);
    // The views first: the word list's reads the file that is emptied here.
    wordlist->wordListText->Clear();
    ForgetResultFiles();
    // ChangeValue sends no text event, unlike SetValue, so clearing the entry is not taken for
    // typing.
    concordance->keyEntry->ChangeValue(wxEmptyString);
    statistics->wordProfile->profileText->ChangeValue(wxEmptyString);
    statistics->projectStatistics->reportText->ChangeValue(wxEmptyString);
    // ClearGrid empties the cells but keeps the rows and columns.
    letters->letterGrid->ClearGrid();
    statistics->wordProfile->profileLabel->SetLabel(wxS("Word Frequency Profile"));
    letters->nonLetterGrid->ClearGrid();
    // The heading follows the kind of result chosen now: "Index:" if the index button is on,
    // otherwise "Concordance:".
    concordance->layoutLabel->SetLabel(concordance->indexRadio->GetValue() ? wxS("Index:")
                                                                           : wxS("Concordance:"));
    // The labels over the emptied pages say nothing of the results that were there.
    concordance->counts->Show(wxS(" "));
    wordlist->counts->Show(wxS("Word List:"));
    statistics->projectStatistics->reportLabel->SetLabel(wxS(" "));

    const wxFont& font = *ProjectFont();
    // These controls show text in the project's own face. The concordance page is not among them;
    // it was given its code page above.
    wordlist->wordListText->SetFont(font);
    concordance->keyEntry->SetFont(font);
    letters->letterView->glyphButton->SetFont(font);
    letters->nonLetterView->glyphButton->SetFont(font);
    letters->letterView->ShowInCodePage(currentProject.codePageIndex());
    letters->nonLetterView->ShowInCodePage(currentProject.codePageIndex());
    // Written again so the text already shown takes the new font.
    const wxString summary = keyWordsField->GetValue();
    // The summary was read before the font changes and is written back unchanged.
    keyWordsField->SetFont(font);
    keyWordsField->ChangeValue(summary);

    // The profile and the report use the program's fixed font, whatever face the project has.
    // StartUp sets it after the frame is constructed; without one they keep the font they have.
    if (fixedFont) {
        statistics->wordProfile->profileText->SetFont(*fixedFont);
        statistics->projectStatistics->reportText->SetFont(*fixedFont);
    }
}

// Makes the tool bar afresh, both at construction and when the user switches it on again. Any bar
// still there is deleted first.
void MyFrame::RecreateToolbar() {
    if (wxToolBar* old = GetToolBar()) {
        // The frame must not keep a pointer to the deleted bar, and CreateToolBar expects a frame
        // that has none.
        delete old;
        SetToolBar(nullptr);
    }
    smallToolbar = true;
    horizontalToolbar = true;
    toolbarRows = 1;
    wxToolBar* toolbar =
        CreateToolBar(wxNO_BORDER | wxTB_DOCKABLE | wxTB_FLAT | wxTB_HORIZONTAL, ID_TOOLBAR);
    toolbar->SetMargins(4, 4);
    // The empty label leaves a tool with its picture only; the last text is its tooltip. The ids
    // shared with the menus lead to the same handlers.
    toolbar->AddTool(wxID_NEW, wxEmptyString, wxBitmap(new_xpm), wxS("New file"));
    toolbar->AddTool(wxID_OPEN, wxEmptyString, wxBitmap(open_xpm), wxS("Open file"));
    toolbar->AddTool(wxID_SAVE, wxEmptyString, wxBitmap(save_xpm), wxS("Save As..."));
    toolbar->AddSeparator();
    toolbar->AddTool(wxID_PRINT, wxEmptyString, wxBitmap(print_xpm), wxS("Print"));
    toolbar->AddSeparator();
    toolbar->AddTool(ID_VIEW_KEYPAD, wxEmptyString, wxBitmap(ohatq_xpm), wxS("KeyPad"));
    toolbar->AddTool(ID_WHAT_IS_HELP, wxEmptyString, wxBitmap(help2_xpm), wxS("What Is Help"));
    toolbar->AddSeparator();
    // Realize lays out the tools added so far, so it comes after the last of them.
    toolbar->Realize();
    toolbar->SetRows(toolbarRows);
}

void MyFrame::GetSchemes() {
    // The host is made for the project's code page and lasts for this call only. The leading
    // colons below pick the free functions; without them the names would mean this class's own
    // members.
    GuiHost host(currentProject.codePageIndex());
    ::GetSchemes(session.catalogue, ::GetBundleSharedSupportDir(), host);
}

// Works on the controller it is handed, whose book must have been initialised. An id other than
// the two does nothing.
void MyFrame::ShowHelp(int commandId, wxHtmlHelpController& controller) {
    switch (commandId) {
    case ID_HELP_CONTENTS:
        controller.DisplayContents();
        break;
    case ID_HELP_SEARCH:
        // A search for nothing: the whole index, ready for a keyword. (The toolkit refuses
        // an empty keyword search.)
        controller.DisplayIndex();
        break;
    default:
        break;
    }
}

// The toolkit's version is a macro fixed when the program is compiled, while the port's name, such
// as wxGTK, is asked for at run time.
wxString MyFrame::AboutText() {
    return wxS("Lumora 4.09\nbuild 18(Mar 2011)\nCopyright (C) 2011 The Lumora Authors\nBuilt with ") +
           wxString(wxVERSION_STRING) + wxS(" (") + wxPlatformInfo::Get().GetPortIdName() + wxS(")");
}

// Skip passes the event on to the frame's own handling; without it the sizers would not follow a
// new window size.
void MyFrame::OnSize(wxSizeEvent& event) {
    // The toolkit lays the frame out; GTK ignores notebook tab sizes.
    event.Skip();
}

// The forced close cannot be vetoed by a close handler.
void MyFrame::OnExit(wxCommandEvent&) { Close(true); }

// The item's tick has already changed when the event arrives, so it tells the state to bring
// about.
void MyFrame::OnToggleToolbar(wxCommandEvent&) {
    if (viewMenu->IsChecked(ID_VIEW_TOOLBAR)) {
        RecreateToolbar();
    } else if (wxToolBar* toolbar = GetToolBar()) {
        delete toolbar;
        SetToolBar(nullptr);
    }
    // Either way the room left for the content panel has changed.
    Layout();
}

void MyFrame::OnToggleKeyWords(wxCommandEvent&) {
    // The key bar goes and comes back with its values; the filter controls are never shown.
    const bool show = viewMenu->IsChecked(ID_VIEW_KEYWORDS);
    for (wxWindow* w : std::initializer_list<wxWindow*>{keyWordsButton, keyWordsField, sortOrder, invert})
        w->Show(show);
    // Hidden controls take no room, so a new layout lets the pages grow into the row's height, or
    // gives it back.
    contentPanel_->Layout();
}

void MyFrame::OnToolsOptions(wxCommandEvent&) {
    // Made on the heap with the frame as its parent, so it does not end with this handler, unlike
    // the dialog in OnLegals.
    auto* window = new Options(this);
    // Filled in before it shows, so the user sees the session's options from the start.
    window->SetControls(session.options);
    // It takes the keys typed next, from its first option on.
    ShowActivated(window);
    window->kdotCheck->SetFocus();
}

void MyFrame::OnHelp(wxCommandEvent& event) { ShowHelp(event.GetId(), help); }

void MyFrame::OnLegals(wxCommandEvent&) {
    // It can live on the stack because ShowModal returns only once the dialog is closed. A new
    // object each time means the legal text is looked up again.
    Legals dialog(this, wxID_ANY);
    dialog.ShowModal();
}

void MyFrame::OnHelpWeb(wxCommandEvent&) {
    // The program has no web site: its home page is a page of the help book.
    help.Display(wxS("website.html"));
}

void MyFrame::OnAbout(wxCommandEvent&) {
    wxMessageBox(AboutText(), wxS("About Lumora"), wxOK | wxICON_INFORMATION, this);
}

