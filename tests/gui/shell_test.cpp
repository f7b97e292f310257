// The application shell driven through its real windows: start-up, the main frame, enabling,
// the font reset, the options and their settings file, the result viewer, help, About, the
// legal text, the toolbar and exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/fileconf.h>
#include <wx/gauge.h>
#include <wx/grid.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "core/base/codepage.h"
#include "core/base/paths.h"
#include "gui/alphabet/symbolview.h"
#include "gui/app/frontpanel.h"
#include "gui/app/htmlwindow.h"
#include "gui/app/ids.h"
#include "gui/app/legals.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/optionswindow.h"
#include "core/base/settingsstore.h"
#include "gui/app/settingspaths.h"
#include "gui/app/textview.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/reports/statisticspanel.h"
#include "gui/reports/wordlistpanel.h"
#include "gui_test_support.h"
#include "support/temp_dir.h"

namespace {

// The settings file of every test run: a scratch file, never the user's.
const TempDir& settingsDir() {
    // Built on the first call and kept until the program ends, so the tests share one folder and
    // the settings file is still there when a later test reads it again.
    static TempDir dir;
    return dir;
}
std::string settingsPath() { return settingsDir().file("jex409.ini"); }

// Replaces the whole file that settingsPath() names. The file name is spelled out in both
// functions, so a change to one needs the same change in the other.
void writeSettings(const std::string& text) { settingsDir().write("jex409.ini", text); }

// Passes the scratch path on to StartedFrame. A test that wants its settings read at start-up has
// to call writeSettings first, as the first test does. Tests that alter options, project or
// folders put them back before they end.
MyFrame* Frame() { return StartedFrame(settingsPath()); }

// The options as a fresh start reads them from the settings file.
CommandOptions ReadSettings() {
    // A new store holds nothing from the frame, so the values returned can only have come from the
    // files or from the defaults. A load that leaves a message fails the test here instead of
    // passing as a set of defaults.
    SettingsStore store;
    store.load(SettingsFilePath(), GlobalSettingsFilePath());
    EXPECT_EQ("", store.message());
    return store.options();
}

// Counts the captured messages that contain the text. The list carries over from test to test, so
// a caller that expects a new message notes the count first and then looks for that count plus
// one.
size_t LogCount(const wxString& text) {
    size_t n = 0;
    for (const wxString& m : g_capturingLog->messages)
        if (m.Contains(text)) ++n;
    return n;
}

// Finds the new window by comparing the frame's children before and after the command, because
// several Options windows can be open at once. If none appears, the test is marked as failed and
// null comes back, so a caller that uses the pointer must assert it first.
Options* OpenOptions(MyFrame* frame) {
    std::vector<Options*> before;
    for (wxWindow* w : frame->GetChildren())
        if (auto* o = dynamic_cast<Options*>(w)) before.push_back(o);
    EXPECT_TRUE(frame->ProcessCommand(ID_TOOLS_OPTIONS));
    for (wxWindow* w : frame->GetChildren())
        if (auto* o = dynamic_cast<Options*>(w))
            if (std::find(before.begin(), before.end(), o) == before.end()) return o;
    ADD_FAILURE() << "no Options window opened";
    return nullptr;
}

// Looks for the pointer among the frame's children and does not follow it, so it can be asked
// about a window that has already been deleted. A window that waits for its deferred deletion
// counts as closed.
bool IsOpen(MyFrame* frame, Options* window) {
    for (wxWindow* w : frame->GetChildren())
        if (w == window && !wxPendingDelete.Member(w)) return true;
    return false;
}

TEST(ShellStartUp, BuildsTheFrameWithProjectControlsDisabled) {
    // Written before Frame(), so that the start-up below can read it. It names just two options;
    // the others have to come from the defaults, as the check of `whole` shows.
    writeSettings("[options]\nContext=500\nRefSep=$HOME\n");
    MyFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), myTitle);
    // The constant alone would agree with itself after a change, so the title is also compared
    // with its full text. A new version or build date has to be entered here too.
    EXPECT_EQ(frame->GetTitle(), wxS("Lumora 4.09 (build 18), Mar 2011"));
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(wxGetApp().GetTopWindow(), frame);

    // Options come from the settings file, taken literally.
    EXPECT_EQ(frame->context, 500);
    // A reader that expands environment variables, as wxFileConfig does by default, would give the
    // path of the home folder here.
    EXPECT_EQ(frame->refSep, "$HOME");
    EXPECT_TRUE(frame->whole);

    // Menus: titles, labels, ids and order.
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar, frame->menuBar);
    // Fatal on purpose: the title loop and GetMenu(3) further down index the menus by position and
    // rely on four being there.
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    const wxString titles[] = {wxS("&File"), wxS("&View"), wxS("&Tools"), wxS("&Help")};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
    struct Item {
        int id;
        const char* label;
        const char* help;
    };
    // Compares a menu with a table position by position, so an item that has moved fails just as a
    // missing one does. The size is asserted first, which keeps the loop inside both lists. A
    // failed assertion leaves just this lambda, and the checks after the call still run.
    auto expectMenu = [](wxMenu* menu, std::vector<Item> items) {
        ASSERT_EQ(menu->GetMenuItemCount(), items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            wxMenuItem* item = menu->FindItemByPosition(i);
            // A separator is told by its id, and the rest of its row is not looked at; the empty
            // strings there are fillers.
            if (items[i].id == wxID_SEPARATOR) {
                EXPECT_TRUE(item->IsSeparator()) << "position " << i;
                continue;
            }
            EXPECT_EQ(item->GetId(), items[i].id) << "position " << i;
            EXPECT_EQ(item->GetItemLabel().utf8_string(), items[i].label);
            // An empty string is still compared, so the Help menu's rows demand that the item has
            // no help text of its own. Just a null pointer would skip the check.
            if (items[i].help) {
                EXPECT_EQ(item->GetHelp().utf8_string(), items[i].help);
            }
        }
    };
    const int sep = wxID_SEPARATOR;
    // The labels are the full ones, with the mnemonic's & and, after the tab, the accelerator. A
    // changed shortcut therefore fails here even when the visible words stay the same.
    expectMenu(frame->fileMenu, {{wxID_NEW, "&New\tCtrl-N", "New"},
                                 {wxID_OPEN, "&Open\tCtrl-O", "Open"},
                                 {sep, "", ""},
                                 {wxID_SAVE, "&Save\tCtrl-S", "Save"},
                                 {sep, "", ""},
                                 {wxID_PRINT_SETUP, "Page_Set&up", "Page Setup"},
                                 {wxID_PREVIEW, "Preview", "Preview"},
                                 {wxID_PRINT, "&Print\tCtrl-P", "Print"},
                                 {sep, "", ""},
                                 {wxID_EXIT, "E&xit\t", "Exit"}});
    expectMenu(frame->viewMenu, {{ID_VIEW_PROJECT, "&Project", "Project"},
                                 {ID_VIEW_TOOLBAR, "&Toolbar", "Toolbar"},
                                 {ID_VIEW_KEYWORDS, "&KeyWords", "KeyWords"},
                                 {ID_VIEW_KEYPAD, "Ke&yPad\tCtrl-Y", "KeyPad"}});
    expectMenu(frame->toolsMenu, {{ID_TOOLS_STOPLIST, "Apply a Stop List", "Apply a Stop List"},
                                  {sep, "", ""},
                                  {ID_TOOLS_IMPORT_KEYS, "Import Keys Table", "Import Keys Table"},
                                  {ID_TOOLS_EXPORT_KEYS, "Export Keys Table", "Export Keys Table"},
                                  {ID_TOOLS_CLEAR_KEYS, "Clear Keys Table", "Clear Keys Table"},
                                  {sep, "", ""},
                                  {ID_TOOLS_OPTIONS, "Options", "Options"}});
    expectMenu(bar->GetMenu(3), {{ID_HELP_CONTENTS, "&Contents", ""},
                                 {ID_HELP_SEARCH, "&Search For Help On...", ""},
                                 {ID_HELP_LEGALS, "Copyright and &Legals", ""},
                                 {sep, "", ""},
                                 {ID_HELP_WEB, "JEX web site", ""},
                                 {sep, "", ""},
                                 {wxID_ABOUT, "&About Lumora...", ""}});
    EXPECT_TRUE(frame->viewMenu->FindItem(ID_VIEW_TOOLBAR)->IsCheckable());
    EXPECT_TRUE(frame->viewMenu->IsChecked(ID_VIEW_TOOLBAR));
    EXPECT_TRUE(frame->viewMenu->IsChecked(ID_VIEW_KEYWORDS));
    EXPECT_EQ(bar->FindItem(ID_TOOLS_RUN), nullptr);  // the script runner has no menu item

    // Status bar: four fields, menu help in the first.
    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetFieldsCount(), 4);
    // A negative width is a share of the space left over and a positive one is in pixels. Fields 1
    // and 3 therefore split the remainder equally, while field 2 starts with a fixed 60 pixels.
    EXPECT_EQ(status->GetStatusWidth(1), -1);
    EXPECT_EQ(status->GetStatusWidth(2), 60);
    EXPECT_EQ(status->GetStatusWidth(3), -1);
    EXPECT_EQ(frame->GetStatusBarPane(), 0);
    // A Help menu item, highlighted, leaves the menu help's field empty (the toolkit has a help
    // text of its own for About).
    for (int id : {int(ID_HELP_CONTENTS), int(wxID_ABOUT)}) {
        // The field is filled first, so that a highlight which leaves it untouched fails the
        // check. The highlight event is sent straight to the frame, with no menu open.
        status->SetStatusText(wxS("before"), 0);
        wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, id);
        frame->ProcessWindowEvent(highlight);
        EXPECT_EQ(status->GetStatusText(0), wxEmptyString) << id;
        status->SetStatusText(wxEmptyString, 0);
    }
    // The menu help's field shows the longest help whole (20 pixels showed its first letter).
    wxRect helpField;
    ASSERT_TRUE(status->GetFieldRect(0, helpField));
    // Measures each item's help in the status bar's own font and asks for four pixels to spare: a
    // text 90 pixels wide needs a field of at least 94. A longer help text added to a menu is
    // covered without a change here.
    for (size_t m = 0; m < bar->GetMenuCount(); ++m)
        for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
            EXPECT_GE(helpField.width, status->GetTextExtent(item->GetHelp()).x + 4) << item->GetHelp().utf8_string();

    // The window is never smaller than what its controls need (GTK's are larger than the
    // window was drawn for), and never smaller than 630 x 440.
    const wxSize need = frame->GetSizer()->GetMinSize();
    EXPECT_GE(frame->GetClientSize().x, need.x);
    EXPECT_GE(frame->GetClientSize().y, need.y);
    EXPECT_GE(frame->GetSize().x, 630);
    EXPECT_GE(frame->GetSize().y, 440);
    wxWindow* page = frame->frontPanel->concordancePanel;
    // The page lies inside the notebook, so a frame that is wide enough does not by itself prove
    // that the page gets the width its controls ask for.
    EXPECT_GE(page->GetSize().x, page->GetBestSize().x);

    // Key bar.
    EXPECT_EQ(frame->keyWordsButton->GetLabel(), wxS("KeyWords"));
    EXPECT_EQ(frame->keyWordsButton->GetId(), ID_KEYBAR_KEYWORDS);
    EXPECT_FALSE(frame->keyWordsField->IsEditable());
    EXPECT_EQ(frame->sortOrder->GetCount(), 6u);
    // Selection 0 is the first of the six orders and index 5 the last, so these checks pin both
    // ends of the list. The order matters to code that works with the selection's number.
    EXPECT_EQ(frame->sortOrder->GetSelection(), 0);
    EXPECT_EQ(frame->sortOrder->GetValue(), wxS("Ascending Alphabetic Order"));
    EXPECT_EQ(frame->sortOrder->GetString(5), wxS("Decreasing Length Order"));
    EXPECT_TRUE(frame->sortOrder->HasFlag(wxCB_READONLY));
    EXPECT_EQ(frame->invert->GetLabel(), wxS("Invert"));
    EXPECT_FALSE(frame->invert->GetValue());
    // The filter controls start out hidden, and the text and button disabled as well.
    // MyEnable(true) does not bring them into view, as the state table in the next suite checks.
    EXPECT_FALSE(frame->filtered->IsShown());
    EXPECT_FALSE(frame->filterText->IsShown());
    EXPECT_FALSE(frame->filterText->IsEnabled());
    EXPECT_FALSE(frame->filterButton->IsShown());
    EXPECT_FALSE(frame->filterButton->IsEnabled());

    // Result notebook.
    wxNotebook* notebook = frame->frontPanel->notebook;
    ASSERT_EQ(notebook->GetPageCount(), 3u);
    EXPECT_EQ(notebook->GetPageText(0), wxS("Concordance"));
    EXPECT_EQ(notebook->GetPageText(1), wxS("Word List"));
    EXPECT_EQ(notebook->GetPageText(2), wxS("Statistics"));
    EXPECT_EQ(notebook->GetPage(0), frame->frontPanel->concordancePanel);
    EXPECT_EQ(notebook->GetPage(1), frame->frontPanel->wordlistPanel);
    EXPECT_EQ(notebook->GetPage(2), frame->frontPanel->statisticsPanel);
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_FALSE(frame->frontPanel->concordancePanel->runGauge->IsShown());

    // Project-dependent controls are off until a project exists.
    EXPECT_FALSE(frame->frontPanel->IsEnabled());
    EXPECT_FALSE(bar->IsEnabledTop(1));
    EXPECT_FALSE(bar->IsEnabled(wxID_SAVE));
    EXPECT_TRUE(bar->IsEnabled(wxID_NEW));
    EXPECT_TRUE(bar->IsEnabled(wxID_PRINT_SETUP));
    EXPECT_TRUE(bar->IsEnabled(ID_TOOLS_OPTIONS));

    // Shared state.
    EXPECT_EQ(frame->rankKeys[0], "0000");
    EXPECT_EQ(frame->rankKeys[7], "0007");
    EXPECT_EQ(frame->rankKeys[9999], "9999");
    EXPECT_EQ(frame->stopFilter[3]['A'], "zzzz");
    EXPECT_EQ(frame->stopFilter[9]['L'], "0");
    EXPECT_EQ(frame->selectFilter[5]['L'], "*");
    EXPECT_EQ(frame->selectStyle['L'], 2);
    EXPECT_EQ(frame->stopStyle['A'], 1);
    EXPECT_EQ(frame->selectRows, 1);
    EXPECT_TRUE(frame->keyChoices.empty());
    // Asserted because the next line uses the font through this pointer.
    ASSERT_NE(frame->fixedFont, nullptr);
    EXPECT_TRUE(frame->fixedFont->IsOk());
    ASSERT_NE(frame->printer, nullptr);

    // The alphabet catalogue comes from jex.dat in the shared-support folder.
    EXPECT_EQ(frame->schemeAlphabet.size(), 20u);
    EXPECT_EQ(frame->schemeAlphabet.size(), frame->schemeHint.size());
    EXPECT_EQ(frame->catalogue.presetIndex(), frame->catalogue.indexOf("English"));
    // A result of -1 means that the name is not in the catalogue. "Roman" is the name GetSchemes()
    // uses when jex.dat cannot be opened, so finding it here would mean that the file was not
    // read.
    EXPECT_EQ(frame->catalogue.indexOf("Roman"), -1);
    EXPECT_GE(frame->catalogue.indexOf("Russian"), 0);

    // The help book opened.
    EXPECT_EQ(LogCount(wxS("Cannot initialize the help system")), 0u);
    EXPECT_FALSE(frame->help.GetHelpData()->GetBookRecArray().IsEmpty());

    // Five distinct temporary files, reserved until exit.
    MyApp& app = wxGetApp();
    // The paths are taken from the application object, which holds them for the whole run; the
    // exit test at the end checks that the files are gone.
    std::vector<wxString> temps = {app.tempConcordance, app.tempWordlist, app.tempText,
                                   app.tempStatistics, app.tempContext};
    for (size_t i = 0; i < temps.size(); ++i) {
        wxFileName name(temps[i]);
        EXPECT_TRUE(name.GetName().StartsWith(wxS("jex"))) << temps[i];
        EXPECT_EQ(name.GetExt(), wxS("htm"));
        EXPECT_TRUE(fileExists(WxToUtf8(temps[i])));
        // Compares each name with the earlier ones, so a pair is looked at once: five names give
        // ten comparisons.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(temps[i], temps[j]);
    }
}

TEST(ShellMainFrame, MyEnableStateTable) {
    MyFrame* frame = Frame();
    wxMenuBar* bar = frame->menuBar;
    // Checks the whole window for one state. What follows the switch is compared with `on`, and
    // what must not follow it is compared with a fixed value, so a control that moves from one
    // group to the other fails in one of the two calls.
    auto expectState = [&](bool on) {
        SCOPED_TRACE(on ? "enabled" : "disabled");
        for (wxWindow* w : std::initializer_list<wxWindow*>{frame->invert, frame->keyWordsButton,
                                                            frame->sortOrder, frame->frontPanel})
            EXPECT_EQ(w->IsEnabled(), on);
        // IsThisEnabled() gives the control's own flag, whatever the state of its parents. The box
        // stays hidden in both states although its flag follows the switch.
        EXPECT_EQ(frame->filtered->IsThisEnabled(), on);
        EXPECT_FALSE(frame->filtered->IsShown());
        EXPECT_EQ(bar->IsEnabledTop(1), on);
        for (int id : std::initializer_list<int>{wxID_SAVE, wxID_PRINT, wxID_PREVIEW, ID_TOOLS_STOPLIST, ID_TOOLS_IMPORT_KEYS,
                       ID_TOOLS_EXPORT_KEYS, ID_TOOLS_CLEAR_KEYS})
            EXPECT_EQ(bar->IsEnabled(id), on) << id;
        // Starting or opening a project, page setup, options, help and exit make sense without a
        // project, so these items stay on in both states.
        for (int id : std::initializer_list<int>{wxID_NEW, wxID_OPEN, wxID_PRINT_SETUP, wxID_EXIT, ID_TOOLS_OPTIONS,
                       ID_HELP_CONTENTS, ID_HELP_SEARCH, ID_HELP_LEGALS, ID_HELP_WEB, wxID_ABOUT})
            EXPECT_TRUE(bar->IsEnabled(id)) << id;
        wxToolBar* tools = frame->GetToolBar();
        ASSERT_NE(tools, nullptr);
        EXPECT_EQ(tools->GetToolEnabled(wxID_SAVE), on);
        EXPECT_EQ(tools->GetToolEnabled(wxID_PRINT), on);
        EXPECT_EQ(tools->GetToolEnabled(ID_VIEW_KEYPAD), on);
        // Off even when a project is open, unlike the tools around it. A rebuilt toolbar starts
        // with this tool on, and it takes a call of MyEnable to switch it off.
        EXPECT_FALSE(tools->GetToolEnabled(ID_WHAT_IS_HELP));
        EXPECT_TRUE(tools->GetToolEnabled(wxID_NEW));
        EXPECT_TRUE(tools->GetToolEnabled(wxID_OPEN));
        EXPECT_TRUE(frame->keyWordsField->IsEnabled());
        EXPECT_FALSE(frame->filterText->IsShown());
        EXPECT_FALSE(frame->filterButton->IsThisEnabled());
        // MyEnable brings the first page to the front. The caller selects page 2 and then page 1
        // before the first two calls, so the switch really has something to undo.
        EXPECT_EQ(frame->frontPanel->notebook->GetSelection(), 0);
    };
    frame->frontPanel->notebook->SetSelection(2);
    frame->MyEnable(true);
    // The focus change passes through the toolkit's event queue, so the events have to be handled
    // before FindFocus() is asked below.
    PumpEvents();
    expectState(true);
    EXPECT_EQ(wxWindow::FindFocus(), frame->frontPanel->concordancePanel->keyEntry);
    frame->frontPanel->notebook->SetSelection(1);
    frame->MyEnable(false);
    expectState(false);
    frame->MyEnable(true);
    expectState(true);
}

TEST(ShellMainFrame, SetfontClearsTheViewsAndKeepsTheKeywordSummary) {
    MyFrame* frame = Frame();
    FrontPanel* front = frame->frontPanel;
    ConcordancePanel* conc = front->concordancePanel;
    StatisticsPanel* stats = front->statisticsPanel;
    LetterFrequencies* letters = stats->letterFrequencies;

    // Puts a recognisable text into the views first, since a view that was empty from the start
    // would pass the checks below without being cleared.
    conc->resultView->SetPage(wxS("<HTML><BODY>old results</BODY></HTML>"));
    conc->keyEntry->ChangeValue(wxS("lond*"));
    front->wordlistPanel->wordListText->ShowText("apple, banana", kDefaultCodePage);
    stats->wordProfile->profileText->ChangeValue(wxS("1 120"));
    stats->wordProfile->profileLabel->SetLabel(wxS("Profile of 120 words"));
    stats->projectStatistics->reportText->ChangeValue(wxS("Tokens 4711"));
    letters->letterGrid->SetCellValue(0, 0, wxS("A"));
    // Row 255 is the last of the 256 rows. With row 0 filled above, a loop that misses either end
    // of the grid leaves a text behind.
    letters->letterGrid->SetCellValue(255, 3, wxS("9"));
    letters->nonLetterGrid->SetCellValue(3, 1, wxS("12"));
    frame->keyWordsField->ChangeValue(wxS("3 words: London,Paris,Rome,"));
    // `name` is used as the name of the font's face, not as the project's title. When it is empty,
    // Setfont() falls back to Courier New, which the checks inside the loop expect.
    frame->currentProject.name.clear();  // a project whose font is not set yet

    for (bool index : {true, false}) {
        SCOPED_TRACE(index ? "index" : "concordance");
        (index ? conc->indexRadio : conc->concordanceRadio)->SetValue(true);
        for (int round = 0; round < 2; ++round) {  // twice gives the same state as once
            frame->Setfont();
            EXPECT_EQ(conc->resultView->ToText(), wxEmptyString);
            EXPECT_EQ(conc->keyEntry->GetValue(), wxEmptyString);
            EXPECT_EQ(front->wordlistPanel->wordListText->GetValue(), wxEmptyString);
            EXPECT_EQ(stats->wordProfile->profileText->GetValue(), wxEmptyString);
            EXPECT_EQ(stats->wordProfile->profileLabel->GetLabel(), wxS("Word Frequency Profile"));
            EXPECT_EQ(stats->projectStatistics->reportText->GetValue(), wxEmptyString);
            EXPECT_EQ(letters->letterGrid->GetCellValue(0, 0), wxEmptyString);
            EXPECT_EQ(letters->letterGrid->GetCellValue(255, 3), wxEmptyString);
            // Clearing empties the cells but keeps the rows and the column headings, so code that
            // fills the grid later can write to any of rows 0 to 255 without adding them.
            EXPECT_EQ(letters->letterGrid->GetNumberRows(), 256);
            EXPECT_EQ(letters->letterGrid->GetColLabelValue(0), wxS("Capital"));
            EXPECT_EQ(letters->nonLetterGrid->GetCellValue(3, 1), wxEmptyString);
            // The label follows the radio button chosen before the call, so Setfont() must read
            // the layout and not reset it.
            EXPECT_EQ(conc->layoutLabel->GetLabel(), index ? wxS("Index:") : wxS("Concordance:"));
            // The keyword summary is the one text in this test that survives. It gets the new font
            // but keeps its words.
            EXPECT_EQ(frame->keyWordsField->GetValue(), wxS("3 words: London,Paris,Rome,"));
            EXPECT_EQ(conc->keyEntry->GetFont().GetFaceName(), wxS("Courier New"));
            EXPECT_EQ(frame->keyWordsField->GetFont().GetFaceName(), wxS("Courier New"));
        }
    }

    // The project's own face reaches the views that show project text.
    frame->currentProject.name = "Liberation Serif";
    frame->Setfont();
    for (wxWindow* w : std::initializer_list<wxWindow*>{
             conc->keyEntry, front->wordlistPanel->wordListText, frame->keyWordsField,
             letters->letterView->glyphButton, letters->nonLetterView->glyphButton}) {
        EXPECT_EQ(w->GetFont().GetFaceName(), wxS("Liberation Serif"));
        EXPECT_EQ(w->GetFont().GetPointSize(), 12);
    }
    // The word profile stays in the frame's fixed font whatever face the project names.
    EXPECT_EQ(stats->wordProfile->profileText->GetFont().GetFaceName(),
              frame->fixedFont->GetFaceName());
    EXPECT_EQ(conc->resultView->PageCodePage(), frame->currentProject.codePageIndex());

    // A Cyrillic project: the viewer decodes its pages through CP1251.
    const int cp1251 = codePageIndexForShortName("CP1251");
    // arrayenc turns a code page index into the encoding that a project stores, and
    // codePageIndex() goes the other way. After Setfont() the viewer must report the index this
    // started from.
    frame->currentProject.encoding = arrayenc[cp1251];
    frame->Setfont();
    EXPECT_EQ(conc->resultView->PageCodePage(), cp1251);
    EXPECT_EQ(conc->keyEntry->GetFont().GetFaceName(), wxS("Liberation Serif"));
    // The tests share the frame, so the project goes back to a fresh one, and Setfont() is needed
    // once more to carry that to the views.
    frame->currentProject = project();
    frame->Setfont();
}

TEST(ShellMainFrame, TheTitleFieldShowsTheWholeTitle) {
    MyFrame* frame = Frame();
    wxStatusBar* status = frame->GetStatusBar();
    // True when the field has room for the text plus eight pixels: a title 150 pixels wide needs a
    // field of at least 158.
    auto fits = [status](const wxString& text) {
        return status->GetStatusWidth(2) >= status->GetTextExtent(text).x + 8;
    };
    const wxString title = wxS("Collected essays of 1911");
    const int helpWidth = status->GetStatusWidth(0);
    frame->SetStatusText(title, 2);
    EXPECT_EQ(status->GetStatusText(2), title);
    EXPECT_TRUE(fits(title)) << status->GetStatusWidth(2);
    // The room for the title has to come from the fields with a share of the leftover space. The
    // help field keeps its width, or long menu helps would be cut off.
    EXPECT_EQ(status->GetStatusWidth(0), helpWidth);
    EXPECT_EQ(status->GetStatusWidth(1), -1);
    EXPECT_EQ(status->GetStatusWidth(3), -1);
    // A short title gives the field its 60 pixels back; other fields leave it alone.
    frame->SetStatusText(wxS("T"), 2);
    EXPECT_EQ(status->GetStatusWidth(2), 60);
    // A text that would widen field 2 is put into field 3, which shows that the resizing depends
    // on the field number and not just on the length of the text.
    frame->SetStatusText(title + title, 3);
    EXPECT_EQ(status->GetStatusWidth(2), 60);
    frame->SetStatusText(wxEmptyString, 2);
    frame->SetStatusText(wxEmptyString, 3);
}

TEST(ShellMainFrame, ViewKeyWordsFlipsItsMarkAndKeepsTheSummary) {
    MyFrame* frame = Frame();
    // The View menu is greyed until a project exists, so this brings the window into the state in
    // which a user can reach the command.
    frame->MyEnable(true);
    // Starts from whatever mark it finds and compares with that, so the test does not depend on
    // the ones before it. The second command at the end puts the mark and the key bar back.
    const bool before = frame->viewMenu->IsChecked(ID_VIEW_KEYWORDS);
    const wxString summary = frame->keyWordsField->GetValue();
    EXPECT_TRUE(frame->ProcessCommand(ID_VIEW_KEYWORDS));
    EXPECT_NE(frame->viewMenu->IsChecked(ID_VIEW_KEYWORDS), before);
    EXPECT_EQ(frame->keyWordsField->GetValue(), summary);
    EXPECT_EQ(frame->keyWordsField->IsShown(), !before);  // the key bar follows the mark
    frame->ProcessCommand(ID_VIEW_KEYWORDS);
    EXPECT_EQ(frame->viewMenu->IsChecked(ID_VIEW_KEYWORDS), before);
    EXPECT_EQ(frame->keyWordsField->IsShown(), before);
}

TEST(ShellMainFrame, ViewToolbarRemovesAndRebuildsTheToolbar) {
    MyFrame* frame = Frame();
    frame->MyEnable(true);
    ASSERT_NE(frame->GetToolBar(), nullptr);

    EXPECT_TRUE(frame->ProcessCommand(ID_VIEW_TOOLBAR));
    PumpEvents();
    EXPECT_FALSE(frame->viewMenu->IsChecked(ID_VIEW_TOOLBAR));
    // Hiding removes the toolbar altogether, so code that wants to reach a tool has to allow for a
    // null pointer. The next call checks that MyEnable does.
    EXPECT_EQ(frame->GetToolBar(), nullptr);
    frame->MyEnable(true);  // without a toolbar the rest is still switched

    EXPECT_TRUE(frame->ProcessCommand(ID_VIEW_TOOLBAR));
    PumpEvents();
    EXPECT_TRUE(frame->viewMenu->IsChecked(ID_VIEW_TOOLBAR));
    // Fetched again, because the toolbar from the start of the test is gone and this is a new
    // window with the same id.
    wxToolBar* tools = frame->GetToolBar();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->GetId(), ID_TOOLBAR);
    struct Tool {
        int id;
        const char* tip;
    };
    const Tool expected[] = {{wxID_NEW, "New file"},   {wxID_OPEN, "Open file"},
                             {wxID_SAVE, "Save As..."}, {wxID_SEPARATOR, ""},
                             {wxID_PRINT, "Print"},     {wxID_SEPARATOR, ""},
                             {ID_VIEW_KEYPAD, "KeyPad"}, {ID_WHAT_IS_HELP, "What Is Help"},
                             {wxID_SEPARATOR, ""}};
    // The count includes separators: six tools and three separators make nine, the same as the
    // rows of the table, which the loop then reads by position.
    ASSERT_EQ(tools->GetToolsCount(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        const wxToolBarToolBase* tool = tools->GetToolByPos(static_cast<int>(i));
        if (expected[i].id == wxID_SEPARATOR) {
            EXPECT_TRUE(tool->IsSeparator()) << i;
            continue;
        }
        EXPECT_EQ(tool->GetId(), expected[i].id) << i;
        EXPECT_EQ(tool->GetShortHelp().utf8_string(), expected[i].tip);
        EXPECT_TRUE(tool->GetLongHelp().empty());
        EXPECT_TRUE(tool->GetLabel().empty());
        // A fresh toolbar has every tool enabled, What Is Help included.
        EXPECT_TRUE(tool->IsEnabled()) << i;
    }
    frame->MyEnable(true);
    // The fresh toolbar knows nothing of the current state, so MyEnable has to run after a rebuild
    // to bring its tools into line with the menus.
    EXPECT_FALSE(tools->GetToolEnabled(ID_WHAT_IS_HELP));
    EXPECT_TRUE(tools->GetToolEnabled(wxID_SAVE));
    // What Is Help has no handler: a click does nothing.
    EXPECT_FALSE(frame->GetEventHandler()->ProcessEvent(
        *std::make_unique<wxCommandEvent>(wxEVT_TOOL, ID_WHAT_IS_HELP)));
}

TEST(ShellSettings, SettingsFileTable) {
    struct Case {
        const char* file;  // contents of the [options] group; nullptr: no file at all
        bool whole;
        bool kdot;
        long context;
        const char* refSep;
        const char* sepWordlist;
    };
    // The rows show three rules. A value that is no number ("yes", "abc") leaves the default, so
    // Whole stays true, Kdot false and Context 60. For a switch just 1 means on: Whole=2 gives
    // false although its default is true. Quotes around a text are taken off and the blanks inside
    // them stay.
    const Case cases[] = {
        {nullptr, true, false, 60, ",", ", "},
        {"Whole=yes\nKdot=yes\n", true, false, 60, ",", ", "},
        {"Whole=2\nKdot=2\n", false, false, 60, ",", ", "},
        {"Whole=1\nKdot=1\n", true, true, 60, ",", ", "},
        {"Context=500\n", true, false, 500, ",", ", "},
        {"Context=abc\n", true, false, 60, ",", ", "},
        {"RefSep=$HOME\n", true, false, 60, "$HOME", ", "},
        {"SepWordlist=\", \"\n", true, false, 60, ",", ", "},
    };
    TempDir dir;
    // This test uses a file of its own. The variable set on the next line makes SettingsFilePath()
    // point to it, and the last line of the test points it back to the shared scratch file for the
    // tests that follow.
    const std::string path = dir.file("settings");
    ::setenv("JEX_SETTINGS_FILE", path.c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        // Clears away the previous row's file, without which the row for "no file" would read the
        // settings of the row before it.
        std::remove(path.c_str());
        if (c.file) dir.write("settings", std::string("[options]\n") + c.file);
        CommandOptions o = ReadSettings();
        EXPECT_EQ(o.whole, c.whole);
        EXPECT_EQ(o.kdot, c.kdot);
        EXPECT_EQ(o.context, c.context);
        EXPECT_EQ(o.refSep, c.refSep);
        EXPECT_EQ(o.sepWordlist, c.sepWordlist);
        // No row of the table names these two, so they must keep their defaults whatever else the
        // file holds. The width is a text, not a number.
        EXPECT_TRUE(o.citRefs);
        EXPECT_EQ(o.wordlistWidth, "80");
    }

    // Written and read back through the file: switches as numbers, texts with their blanks.
    CommandOptions o;
    // The values set here differ from the defaults (60 for the context, "," for the separator), so
    // a save that loses one cannot be hidden by the default when the file is read back.
    o.bold = true;
    o.whole = false;
    o.context = 33;
    o.refSep = "$HOME";
    o.sepWordlist = " ; ";
    {
        SettingsStore store;
        // save() is given no path, so the store has to learn it from load() first. The block ends
        // before the file is read, and with it the store.
        store.load(SettingsFilePath());
        std::string message;
        EXPECT_TRUE(store.save(o, message)) << message;
    }
    const std::string text = readFileBytes(path);
    EXPECT_NE(text.find("[options]"), std::string::npos) << text;
    EXPECT_NE(text.find("Bold=1"), std::string::npos) << text;
    EXPECT_NE(text.find("Whole=0"), std::string::npos) << text;
    EXPECT_NE(text.find("Context=33"), std::string::npos) << text;
    CommandOptions back = ReadSettings();
    EXPECT_TRUE(back.bold);
    EXPECT_FALSE(back.whole);
    EXPECT_EQ(back.context, 33);
    EXPECT_EQ(back.refSep, "$HOME");
    // The blanks at both ends must survive: " ; " comes back as three characters. A reader that
    // trims its values would return just the semicolon.
    EXPECT_EQ(back.sepWordlist, " ; ");
    ::setenv("JEX_SETTINGS_FILE", settingsPath().c_str(), 1);
}

TEST(ShellOptions, WindowShowsTheFrameValuesAndOkAppliesAndSaves) {
    MyFrame* frame = Frame();
    ::setenv("JEX_SETTINGS_FILE", settingsPath().c_str(), 1);
    writeSettings("[options]\n");
    // Reset first and change afterwards, so that the window has to show the defaults together with
    // the two values set below, and none left over from an earlier test.
    frame->session.options = CommandOptions();
    frame->context = 17;  // applied earlier without saving: the window shows it
    frame->refSep = ";";

    Options* window = OpenOptions(frame);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetTitle(), wxS("Options for Commands"));
    EXPECT_EQ(window->GetParent(), frame);
    // 17 is neither in the file nor the default of 60, so it can only have come from the frame.
    EXPECT_EQ(window->contextSpin->GetValue(), 17);
    EXPECT_EQ(window->refSepText->GetValue(), wxS(";"));
    EXPECT_TRUE(window->wholeCheck->GetValue());
    EXPECT_TRUE(window->citRefsCheck->GetValue());
    EXPECT_FALSE(window->kdotCheck->GetValue());
    EXPECT_EQ(window->sepWordlistText->GetValue(), wxS(", "));
    EXPECT_EQ(window->wordlistWidthText->GetValue(), wxS("80"));
    // Saving is ticked when the window opens, so a plain OK also writes the file. The next test
    // unticks it to see Apply work without saving.
    EXPECT_TRUE(window->saveSettingsCheck->GetValue());
    EXPECT_TRUE(window->applyButton->IsEnabled());
    EXPECT_EQ(window->kdotCheck->GetLabel(), wxS("Replace Keyword by K. in Context"));
    EXPECT_EQ(window->contextLabel->GetLabel(), wxS("Bytes of context in a KWIC concordance"));
    // The context box stands off the page's border, as the word-list page's boxes do.
    EXPECT_GE(window->contextSpin->GetPosition().x, window->sepWordlistText->GetPosition().x);
    EXPECT_GE(window->contextSpin->GetPosition().x, 5);

    Toggle(window->kdotCheck);
    Toggle(window->wholeCheck);
    window->contextSpin->SetValue(42);
    // ChangeValue sets the text without raising a text event, so OK has to read the controls
    // themselves and cannot rely on having been told of a change.
    window->refSepText->ChangeValue(wxS(" | "));
    window->wordlistWidthText->ChangeValue(wxEmptyString);  // taken unchecked
    Click(window->FindWindow(wxID_OK));
    // The window is destroyed through the event queue, so the events are handled before asking
    // whether it is still open.
    PumpEvents();
    EXPECT_FALSE(IsOpen(frame, window));
    EXPECT_TRUE(frame->kdot);
    EXPECT_FALSE(frame->whole);
    EXPECT_EQ(frame->context, 42);
    EXPECT_EQ(frame->refSep, " | ");
    EXPECT_EQ(frame->wordlistWidth, "");

    // Saved: a new read of the file gives the same values.
    CommandOptions saved = ReadSettings();
    EXPECT_TRUE(saved.kdot);
    EXPECT_FALSE(saved.whole);
    EXPECT_EQ(saved.context, 42);
    EXPECT_EQ(saved.refSep, " | ");
    // An empty value in the file is not the same as a missing key: it comes back empty, while a
    // file without the key gives "80".
    EXPECT_EQ(saved.wordlistWidth, "");
}

TEST(ShellOptions, ApplyCancelDefaultAndUnsavedChanges) {
    MyFrame* frame = Frame();
    // The file holds 25, the default is 60 and Apply will set 80. The three differ, so each check
    // below shows which source a value came from.
    writeSettings("[options]\nContext=25\n");
    frame->session.options = CommandOptions();

    Options* window = OpenOptions(frame);
    ASSERT_NE(window, nullptr);
    // Apply without saving: the values act now, the file keeps its own.
    Toggle(window->saveSettingsCheck);
    EXPECT_TRUE(window->applyButton->IsEnabled());
    Toggle(window->boldCheck);
    window->contextSpin->SetValue(80);
    Click(window->applyButton);
    EXPECT_FALSE(window->applyButton->IsEnabled());
    EXPECT_TRUE(IsOpen(frame, window));
    EXPECT_TRUE(frame->bold);
    EXPECT_EQ(frame->context, 80);
    // Compares the bytes and not the parsed values, so even a rewrite that keeps Context=25 but
    // adds other keys would be noticed.
    EXPECT_EQ(readFileBytes(settingsPath()), "[options]\nContext=25\n");

    // A change enables Apply again; Cancel drops it and keeps what Apply took.
    Toggle(window->letCheck);
    EXPECT_TRUE(window->applyButton->IsEnabled());
    Click(window->FindWindow(wxID_CANCEL));
    PumpEvents();
    EXPECT_FALSE(IsOpen(frame, window));
    EXPECT_FALSE(frame->let);
    EXPECT_TRUE(frame->bold);
    EXPECT_EQ(frame->context, 80);

    // Default fills the controls only; Cancel then changes nothing.
    window = OpenOptions(frame);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->boldCheck->GetValue());
    // Pressed just to switch the button off, since it is enabled in a new window. That it is on
    // again after Default then proves that Default counts as a change.
    Click(window->applyButton);
    EXPECT_FALSE(window->applyButton->IsEnabled());
    Click(window->defaultButton);
    EXPECT_TRUE(window->applyButton->IsEnabled());
    EXPECT_FALSE(window->boldCheck->GetValue());
    EXPECT_EQ(window->contextSpin->GetValue(), 60);
    EXPECT_EQ(window->refSepText->GetValue(), wxS(","));
    EXPECT_EQ(window->sepWordlistText->GetValue(), wxS(", "));
    EXPECT_EQ(window->wordlistWidthText->GetValue(), wxS("80"));
    EXPECT_TRUE(window->wholeCheck->GetValue());
    // The control shows false while the frame still holds true: Default has not passed through
    // Apply or OK.
    EXPECT_TRUE(frame->bold);
    Click(window->FindWindow(wxID_CANCEL));
    PumpEvents();
    EXPECT_TRUE(frame->bold);
    EXPECT_EQ(frame->context, 80);

    // Two windows: each OK takes all twelve values, the last one wins.
    Options* first = OpenOptions(frame);
    Options* second = OpenOptions(frame);
    ASSERT_TRUE(first && second);
    first->contextSpin->SetValue(11);
    second->contextSpin->SetValue(22);
    // The second window's OK sets 22, then the first window's OK sets 11. The first window was
    // opened before that change and still writes its own values, so 11 is what the frame and the
    // file end up with.
    Click(second->FindWindow(wxID_OK));
    Click(first->FindWindow(wxID_OK));
    PumpEvents();
    EXPECT_EQ(frame->context, 11);
    EXPECT_EQ(ReadSettings().context, 11);
    frame->session.options = CommandOptions();
}

// A viewer that records where its menu would pop up instead of running the popup.
class RecordingViewer : public HtmlWindow {
public:
    using HtmlWindow::HtmlWindow;
    std::vector<wxPoint> popups;

protected:
    // A real popup menu would wait for the user and hold up the test. The viewer still works out
    // the point itself, and this override just notes it, so the tests can check the position.
    void ShowViewerMenu(const wxPoint& where) override { popups.push_back(where); }
};

// Sends the command straight to the window's event handler, with no menu open. ProcessEvent
// returns after the handler has run, so the caller can check the result at once.
void MenuCommand(wxWindow* window, int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// The clipboard takes ownership of the data object, so it must not be deleted here. If the
// clipboard cannot be opened, its content stays as it was and nothing is reported.
void SetClipboardText(const wxString& text) {
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    }
}

// Gives each test a viewer in a window of its own, apart from the main frame. The viewer is the
// window's child and is deleted with it, so the two raw pointers own nothing.
struct ViewerFixture : testing::Test {
    void SetUp() override {
        window = new wxFrame(nullptr, wxID_ANY, wxS("viewer"), wxDefaultPosition, wxSize(400, 300));
        viewer = new RecordingViewer(window, wxID_ANY);
        window->Show();
        // Lets the window appear and lay itself out. Before that the viewer has no final size, and
        // the tests below work with positions inside it.
        PumpEvents();
    }
    void TearDown() override {
        window->Destroy();
        // Destroy() merely marks the window for deletion; handling the events here removes it
        // before the next test opens its own.
        PumpEvents();
    }
    wxFrame* window = nullptr;
    RecordingViewer* viewer = nullptr;
};

TEST_F(ViewerFixture, CopyAndSelectAll) {
    viewer->SetPage(wxS("<HTML><BODY><B>Alpha</B> beta<BR>gamma</BODY></HTML>"));
    PumpEvents();
    // A known text, so that the copy without a selection can be seen to leave the clipboard alone.
    SetClipboardText(wxS("before"));
    // Nothing selected: the clipboard stays as it was and no box is shown.
    MenuCommand(viewer, ID_HTML_COPY);
    EXPECT_EQ(ClipboardText(), wxS("before"));

    MenuCommand(viewer, ID_HTML_SELECT_ALL);
    MenuCommand(viewer, ID_HTML_COPY);
    // The copy is plain text: the bold tag leaves no trace and the line break tag becomes a
    // newline.
    EXPECT_EQ(ClipboardText(), wxS("Alpha beta\ngamma"));
}

TEST_F(ViewerFixture, MenuAndContextRequests) {
    // The menu is attached to no window that would delete it, so whoever creates it owns it.
    std::unique_ptr<wxMenu> menu(HtmlWindow::CreateViewerMenu());
    ASSERT_EQ(menu->GetMenuItemCount(), 3u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), ID_HTML_COPY);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabel(), wxS("&Copy"));
    EXPECT_EQ(menu->FindItemByPosition(0)->GetHelp(),
              wxS("Copies the selection and puts it on the clipboard."));
    EXPECT_TRUE(menu->FindItemByPosition(1)->IsSeparator());
    EXPECT_EQ(menu->FindItemByPosition(2)->GetId(), ID_HTML_SELECT_ALL);
    EXPECT_EQ(menu->FindItemByPosition(2)->GetItemLabel(), wxS("&Select All"));
    EXPECT_EQ(menu->FindItemByPosition(2)->GetHelp(), wxS("Selects all text in the window."));

    // From the keyboard (no position): the centre of the whole window.
    wxContextMenuEvent keyboard(wxEVT_CONTEXT_MENU, viewer->GetId(), wxDefaultPosition);
    keyboard.SetEventObject(viewer);
    viewer->GetEventHandler()->ProcessEvent(keyboard);
    // From the mouse: the point, in the viewer's own coordinates.
    const wxPoint screen = viewer->ClientToScreen(wxPoint(30, 40));
    wxContextMenuEvent mouse(wxEVT_CONTEXT_MENU, viewer->GetId(), screen);
    mouse.SetEventObject(viewer);
    viewer->GetEventHandler()->ProcessEvent(mouse);
    ASSERT_EQ(viewer->popups.size(), 2u);
    const wxSize size = viewer->GetSize();
    // The centre is that of the outer size, halved in whole pixels: a viewer of 400 x 300 would
    // give (200, 150).
    EXPECT_EQ(viewer->popups[0], wxPoint(size.x / 2, size.y / 2));
    EXPECT_EQ(viewer->popups[1], wxPoint(30, 40));
}

// Clicks the first piece of text of a page, as the mouse does.
void ClickFirstWord(wxHtmlWindow* view) {
    // The first terminal is the first cell that shows something itself and is not a container; on
    // the page used here it is the word inside the link. A page without content has none, and the
    // assertion then ends this helper but not the test that called it.
    wxHtmlCell* cell = view->GetInternalRepresentation()->GetFirstTerminal();
    ASSERT_NE(cell, nullptr);
    const wxPoint at = cell->GetAbsPos() + wxPoint(cell->GetWidth() / 2, cell->GetHeight() / 2);
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        // The cell's position is measured from the top of the page, but a mouse event counts from
        // the top of the window, so the scroll offset has to be taken off.
        event.SetPosition(view->CalcScrolledPosition(at));
        event.SetEventObject(view);
        event.SetLeftDown(type == wxEVT_LEFT_DOWN);
        view->GetEventHandler()->ProcessEvent(event);
    }
}

TEST_F(ViewerFixture, LinksAreNeverFollowed) {
    const wxString page = wxS("<HTML><BODY><A HREF=\"other.htm\">Followme</A> text</BODY></HTML>");
    int linkEvents = 0;
    auto countLinks = [&linkEvents](wxHtmlLinkEvent&) { ++linkEvents; };

    // The toolkit's own view raises a link event for this click ...
    auto* plain = new wxHtmlWindow(window, wxID_ANY, wxPoint(0, 0), wxSize(400, 150));
    plain->Bind(wxEVT_HTML_LINK_CLICKED, countLinks);
    plain->SetPage(page);
    PumpEvents();
    ClickFirstWord(plain);
    // The control for the test: it proves that a click built this way does raise a link event,
    // without which the zero expected from the viewer below would mean nothing.
    EXPECT_EQ(linkEvents, 1);

    // ... the result viewer shows the link's text, takes the click and raises nothing.
    linkEvents = 0;
    viewer->Bind(wxEVT_HTML_LINK_CLICKED, countLinks);
    viewer->SetPage(page);
    PumpEvents();
    // A point inside the word "Followme", from the viewer's own text positions: one pixel to the
    // right and half a line down, so that it falls on the letter and not on its edge.
    const wxPoint at = viewer->CharPosition(0, 2) + wxPoint(1, viewer->LineHeight() / 2);
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(viewer);
        event.SetLeftDown(type == wxEVT_LEFT_DOWN);
        viewer->GetEventHandler()->ProcessEvent(event);
    }
    EXPECT_EQ(linkEvents, 0);
    EXPECT_EQ(viewer->ToText(), wxS("Followme text"));
    EXPECT_TRUE(viewer->popups.empty());
}

TEST_F(ViewerFixture, ResultPagesAreShownThroughTheirCodePage) {
    const int cp1251 = codePageIndexForShortName("CP1251");
    // д as a raw byte and as a reference, declared in the page's own charset.
    const std::string page =
        "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">"
        "</HEAD><BODY>\xE4\xE0 &#228;&#224;</BODY></HTML>";
    viewer->ShowResultPage(page, cp1251);
    // Both spellings give the same word. Byte E4 is д in CP1251, and the reference &#228; is the
    // same number, 228, also read through the code page. Read as Unicode it would be ä, and the
    // second half of the text would differ.
    EXPECT_EQ(viewer->ToText(), wxString::FromUTF8("\xD0\xB4\xD0\xB0 \xD0\xB4\xD0\xB0"));

    TempDir dir;
    const std::string path = dir.write("result.htm", page);
    // LoadPage is given just a path, so the code page has to be set before it.
    viewer->SetPageCodePage(cp1251);
    EXPECT_TRUE(viewer->LoadPage(Utf8ToWx(path)));
    EXPECT_EQ(viewer->ToText(), wxString::FromUTF8("\xD0\xB4\xD0\xB0 \xD0\xB4\xD0\xB0"));
    EXPECT_EQ(readFileBytes(path), page);  // the file keeps its bytes

    const size_t errors = LogCount(wxS("Cannot open file"));
    EXPECT_FALSE(viewer->LoadPage(Utf8ToWx(dir.file("missing.htm"))));
    EXPECT_EQ(LogCount(wxS("Cannot open file")), errors + 1);
}

TEST(ShellStartUp, WithoutTheCatalogueFileOnlyRomanIsOffered) {
    MyFrame* frame = Frame();
    // An empty folder takes the place of the shared-support folder, so jex.dat cannot be found
    // there. The old setting is kept so that it can be put back.
    TempDir shared;
    wxString savedShared;
    wxGetEnv(wxS("JEX_SHARED_DIR"), &savedShared);
    ::setenv("JEX_SHARED_DIR", shared.path().c_str(), 1);
    frame->catalogue.clear();  // as at start-up
    wxTEST_DIALOG(frame->GetSchemes(),
                  ExpectMessage(Utf8ToWx("Cannot open file " + shared.file("jex.dat") + ": No such file or directory")));
    ASSERT_EQ(frame->schemeAlphabet.size(), 1u);
    EXPECT_EQ(frame->schemeAlphabet[0], "Roman");
    EXPECT_EQ(frame->schemeCapital[0], "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // One '1' for each of the 26 capitals above; the two strings run in parallel and must stay
    // equally long.
    EXPECT_EQ(frame->schemeCodings[0], std::string(26, '1'));

    ::setenv("JEX_SHARED_DIR", WxToUtf8(savedShared).c_str(), 1);
    // Reads the catalogue again from the restored folder, since the tests share the frame and
    // later ones need the full list.
    frame->GetSchemes();
    EXPECT_EQ(frame->schemeAlphabet.size(), 20u);
}

// Used with wxTEST_DIALOG: when the dialog is about to be shown modally, wxWidgets calls OnInvoked
// instead of waiting for a user, and the value returned becomes the dialog's result. The window's
// contents are therefore checked inside that call.
class ExpectLegals : public wxExpectModalBase<Legals> {
public:
    explicit ExpectLegals(const wxString& text) : text_(text) {}

protected:
    int OnInvoked(Legals* dialog) const override {
        EXPECT_EQ(dialog->GetTitle(), wxS("Copyright and Legals"));
        EXPECT_EQ(dialog->titleLabel->GetLabel(), wxS("JEX - Lumora 4.0.9"));
        EXPECT_FALSE(dialog->legalText->IsEditable());
        EXPECT_TRUE(dialog->legalText->IsMultiLine());
        EXPECT_EQ(dialog->legalText->GetValue().utf8_string(), text_.utf8_string());
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return wxS("legal text dialog"); }

private:
    wxString text_;
};

TEST(ShellHelpMenu, LegalsWithAndWithoutTheFile) {
    MyFrame* frame = Frame();
    MyApp& app = wxGetApp();
    TempDir start;
    TempDir shared;
    const wxString savedStart = app.startDir;
    wxString savedShared;
    wxGetEnv(wxS("JEX_SHARED_DIR"), &savedShared);
    // Both places where the text is looked for are now empty folders, so the files written below
    // decide what the dialog shows.
    app.startDir = Utf8ToWx(start.path());
    ::setenv("JEX_SHARED_DIR", shared.path().c_str(), 1);

    // Missing everywhere: an empty box and an error in the log.
    const size_t errors = LogCount(wxS("Cannot open file copyrigh.txt"));
    wxTEST_DIALOG(frame->ProcessCommand(ID_HELP_LEGALS), ExpectLegals(wxEmptyString));
    EXPECT_EQ(LogCount(wxS("Cannot open file copyrigh.txt")), errors + 1);

    // The shared-support copy, then the one in the starting folder, read afresh each time.
    shared.write("copyrigh.txt", "Shared terms\n");
    wxTEST_DIALOG(frame->ProcessCommand(ID_HELP_LEGALS), ExpectLegals(wxS("Shared terms\n")));
    // The shared copy is still there, so this also shows that the starting folder comes first.
    start.write("copyrigh.txt", "Terms \xC2\xA9 2011\n");
    wxTEST_DIALOG(frame->ProcessCommand(ID_HELP_LEGALS),
                  ExpectLegals(wxString::FromUTF8("Terms \xC2\xA9 2011\n")));
    // A lone byte A9 cannot occur in UTF-8, so the text is decoded as Western instead, where A9 is
    // the © sign; in UTF-8 that is C2 A9, as the expected text has it.
    start.write("copyrigh.txt", "Edited \xA9\n");  // not UTF-8: the Western code page
    wxTEST_DIALOG(frame->ProcessCommand(ID_HELP_LEGALS),
                  ExpectLegals(wxString::FromUTF8("Edited \xC2\xA9\n")));
    // The count has not moved since the first call, so finding the text in one place logs nothing
    // about the other.
    EXPECT_EQ(LogCount(wxS("Cannot open file copyrigh.txt")), errors + 1);

    // Without buttons, Escape closes it as its close box does.
    auto* legals = new Legals(frame, wxID_ANY);
    // Shown without a modal loop, so that the test keeps control and can send the keys itself.
    legals->Show();
    PumpEvents();
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(legals->legalText);
    // The key goes to the text box, where the focus would be, and a wxEVT_CHAR_HOOK event travels
    // up from there to the dialog, which has to act on it.
    legals->legalText->GetEventHandler()->ProcessEvent(escape);
    EXPECT_FALSE(legals->IsShown());
    wxKeyEvent letter(wxEVT_CHAR_HOOK);
    letter.m_keyCode = 'A';
    // Escape has hidden the window but not deleted it, so it can be shown again to check that
    // another key leaves it open.
    legals->Show();
    legals->GetEventHandler()->ProcessEvent(letter);
    EXPECT_TRUE(legals->IsShown());
    legals->Destroy();
    PumpEvents();

    app.startDir = savedStart;
    ::setenv("JEX_SHARED_DIR", WxToUtf8(savedShared).c_str(), 1);
}

TEST(ShellHelpMenu, AboutBox) {
    MyFrame* frame = Frame();
    const wxString text = MyFrame::AboutText();
    // The third argument switches off the escape character, which is a backslash by default, so
    // the text is split at each newline and at nothing else.
    wxArrayString lines = wxSplit(text, '\n', 0);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], wxS("Lumora 4.09"));
    EXPECT_EQ(lines[1], wxS("build 18(Mar 2011)"));
    EXPECT_TRUE(lines[2].StartsWith(wxS("Copyright")));
    EXPECT_TRUE(lines[3].Contains(wxS("wxWidgets 3.2")));
    frame->currentProject.title = "Another project";  // the box does not depend on the project
    wxTEST_DIALOG(frame->ProcessCommand(wxID_ABOUT), ExpectMessage(text));
    // Taken back because the tests share the project.
    frame->currentProject.title.clear();
}

TEST(ShellHelpMenu, ContentsSearchAndWebPageOpenTheHelpBook) {
    MyFrame* frame = Frame();
    frame->ProcessCommand(ID_HELP_CONTENTS);
    PumpEvents();
    // Asked for after the command, since it is the command that brings the help frame up. `page`
    // below then stays valid for the later commands, which show their pages in the same window.
    wxHtmlHelpFrame* helpFrame = frame->help.GetFrame();
    ASSERT_NE(helpFrame, nullptr);
    EXPECT_TRUE(helpFrame->IsShown());
    wxHtmlHelpWindow* helpWindow = frame->help.GetHelpWindow();
    ASSERT_NE(helpWindow, nullptr);
    wxHtmlWindow* page = helpWindow->GetHtmlWindow();
    // Shown as a page, not as its source text.
    EXPECT_TRUE(page->GetOpenedPage().Contains(wxS("index.html")));
    EXPECT_EQ(page->GetOpenedPageTitle(), wxS("Welcome to Lumora"));
    EXPECT_FALSE(page->ToText().Contains(wxS("<H1>")));

    // Search lists the whole index.
    frame->ProcessCommand(ID_HELP_SEARCH);
    PumpEvents();
    // A std::function, because the lambda has to call itself. It searches the window and its
    // children depth first and returns the first notebook, or null when there is none.
    std::function<wxNotebook*(wxWindow*)> findNotebook = [&](wxWindow* w) -> wxNotebook* {
        if (auto* nb = dynamic_cast<wxNotebook*>(w)) return nb;
        for (wxWindow* child : w->GetChildren())
            if (wxNotebook* nb = findNotebook(child)) return nb;
        return nullptr;
    };
    wxNotebook* navigation = findNotebook(helpWindow);
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(navigation->GetPageText(navigation->GetSelection()), wxS("Index"));

    // The web-site item shows the book's own page.
    frame->ProcessCommand(ID_HELP_WEB);
    PumpEvents();
    EXPECT_TRUE(page->GetOpenedPage().Contains(wxS("website.html")));
    EXPECT_EQ(page->GetOpenedPageTitle(), wxS("Lumora on the web"));

    // The book holds a page for each part of the program.
    const std::pair<const char*, const char*> pages[] = {
        {"projects.html", "Projects"},         {"alphabets.html", "Alphabets"},
        {"concordances.html", "Concordances"}, {"wordlists.html", "Word lists"},
        {"statistics.html", "Statistics"},     {"saving.html", "Saving and printing"}};
    for (const auto& p : pages) {
        // Display() looks the page up by its file name, and the title checked afterwards comes
        // from the page itself, so a renamed file and a changed title both fail here.
        EXPECT_TRUE(frame->help.Display(wxString::FromUTF8(p.first)));
        PumpEvents();
        EXPECT_EQ(page->GetOpenedPageTitle(), wxString::FromUTF8(p.second));
    }
    helpFrame->Close(true);
    PumpEvents();
}

// Last: exit closes the frame at once and leaves no temporary file behind.
TEST(ShellZExit, ExitClosesTheFrameAndRemovesTheTemporaryFiles) {
    MyFrame* frame = Frame();
    MyApp& app = wxGetApp();
    // Copies, since RemoveTempFiles() empties the application's own names and the files could not
    // be looked up afterwards.
    const std::vector<wxString> temps = {app.tempConcordance, app.tempWordlist, app.tempText,
                                         app.tempStatistics, app.tempContext};
    // Results on screen, a written result file, an Options window and the help window open.
    frame->frontPanel->concordancePanel->resultView->SetPage(wxS("<P>results</P>"));
    TempDir dir;
    // The stream is a temporary and is closed at the end of this statement, so the file is on disk
    // and no longer held open when exit comes to remove it.
    std::ofstream(WxToUtf8(app.tempConcordance)) << "<HTML></HTML>";
    // Other windows are open on purpose: they must not keep the frame alive or hold exit up with a
    // question.
    OpenOptions(frame);
    frame->ProcessCommand(ID_HELP_CONTENTS);
    PumpEvents();

    EXPECT_TRUE(frame->ProcessCommand(wxID_EXIT));
    // The frame is deleted through the event queue, so the pointer and the list of top-level
    // windows are checked after the events have been handled. `frame` must not be used from here
    // on.
    PumpEvents();
    EXPECT_EQ(app.frame, nullptr);
    for (wxWindow* w : wxTopLevelWindows) EXPECT_FALSE(dynamic_cast<MyFrame*>(w) != nullptr);

    app.RemoveTempFiles();  // what the application object does at exit
    for (const wxString& path : temps) EXPECT_FALSE(fileExists(WxToUtf8(path))) << path;
    EXPECT_TRUE(app.tempConcordance.empty());
}

}  // namespace

// A command that runs out of memory is abandoned with a message, and the program goes on.
TEST(ShellMainFrame, ExhaustedMemoryEndsOnlyTheCommand) {
    // GoogleTest runs the tests of a suite together, in the order in which the suites first
    // appear. This one therefore runs with the other ShellMainFrame tests, ahead of the exit test
    // above it, and still finds the frame alive.
    MyFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    // A handler of its own, so that no real command has to be made to fail.
    wxEvtHandler command;
    command.Bind(wxEVT_MENU, [](wxCommandEvent&) { throw std::bad_alloc(); });
    wxCommandEvent event(wxEVT_MENU, wxID_ANY);
    // SafelyProcessEvent catches what a handler throws and hands it to the application object,
    // which shows the message; the event then counts as not processed. ProcessEvent would let the
    // exception out into the test.
    wxTEST_DIALOG(EXPECT_FALSE(command.SafelyProcessEvent(event)),
                  ExpectMessage(wxS("There is not enough memory to finish this command.")));
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(wxGetApp().frame, frame);
}
