// The main window and the hub of the program's shared state. The engine's state lives in
// `session`; the frame shows its parts under their own names.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/frame.h>

#include "core/base/settingsstore.h"
#include "core/session/session.h"
#include "gui/app/helpbook.h"

class FrontPanel;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxHtmlEasyPrinting;
class wxPanel;
class wxPrintDialogData;
class ProgramPrintout;
class wxPrintout;
class wxTextCtrl;
struct PageSettings;
struct PaperTwips;
struct RtfFont;

class MyFrame : public wxFrame {
public:
    MyFrame(const wxString& title, const wxPoint& pos, const wxSize& size,
            long style = wxDEFAULT_FRAME_STYLE);
    ~MyFrame() override;

    Session session;

    // Reference-filter sets.
    std::array<bool, kFilterRows>& selectState = session.referenceFilters.select.state;
    std::array<int, 256>& selectStyle = session.referenceFilters.select.style;
    std::array<std::array<std::string, 256>, kFilterRows>& selectFilter = session.referenceFilters.select.filter;
    int& selectRows = session.referenceFilters.select.rows;
    std::array<bool, kFilterRows>& stopState = session.referenceFilters.stop.state;
    std::array<int, 256>& stopStyle = session.referenceFilters.stop.style;
    std::array<std::array<std::string, 256>, kFilterRows>& stopFilter = session.referenceFilters.stop.filter;
    int& stopRows = session.referenceFilters.stop.rows;
    bool& isFiltered = session.referenceFilters.isFiltered;

    wxMenu* viewMenu = nullptr;
    wxMenu* fileMenu = nullptr;
    wxMenu* toolsMenu = nullptr;

    // The options (read from the settings file at start, changed by the Options window). The
    // three texts are UTF-8: optionsInCodePage gives them in the project's code page.
    bool& kdot = session.options.kdot;
    bool& bold = session.options.bold;
    bool& let = session.options.let;
    bool& repeated = session.options.repeated;
    bool& whole = session.options.whole;
    long& context = session.options.context;
    std::string& refSep = session.options.refSep;
    bool& occFreq = session.options.occFreq;
    bool& citRefs = session.options.citRefs;
    bool& leadingZero = session.options.leadingZero;
    std::string& sepWordlist = session.options.sepWordlist;
    std::string& wordlistWidth = session.options.wordlistWidth;
    // The settings file as read at start (once); the Options window saves through it.
    SettingsStore settingsStore;

    // Scanning data.
    std::array<long, 256>& distribution = session.distribution;
    std::array<bool, 256>& letterFlag = session.letterFlag;
    const std::vector<std::string>& rankKeys = session.rankKeys;

    wxMenuBar* menuBar = nullptr;

    // The keys table: kind, modifier and key text of each row.
    std::vector<std::string>& keyChoices = session.keyChoices;
    std::vector<std::string>& keyModifiers = session.keyModifiers;
    std::vector<std::string>& keyTexts = session.keyTexts;

    // The alphabet catalogue: names, capital, small and code strings and hints, parallel,
    // sorted by name.
    AlphabetCatalogue& catalogue = session.catalogue;
    std::vector<std::string>& schemeAlphabet = session.catalogue.schemeAlphabet;
    std::vector<std::string>& schemeCapital = session.catalogue.schemeCapital;
    std::vector<std::string>& schemeSmaller = session.catalogue.schemeSmaller;
    std::vector<std::string>& schemeCodings = session.catalogue.schemeCodings;
    std::vector<std::string>& schemeHint = session.catalogue.schemeHint;

    // Fonts of the toolkit's font list (never deleted here).
    wxFont* chosenFont = nullptr;  // the project dialog's font choice
    wxFont* fixedFont = nullptr;   // fixed-width result views
    wxFont* panelFont = nullptr;   // the alphabet panel's first font

    // The key bar.
    wxButton* keyWordsButton = nullptr;
    wxTextCtrl* keyWordsField = nullptr;  // keyword summary
    wxComboBox* sortOrder = nullptr;      // sort modes 0 to 5
    wxCheckBox* invert = nullptr;         // sort by word endings
    wxCheckBox* filtered = nullptr;       // reference filtering: hidden, so it stays off
    wxTextCtrl* filterText = nullptr;
    wxButton* filterButton = nullptr;

    std::string& openDir = session.openDir;
    project& currentProject = session.currentProject;

    bool smallToolbar = true;
    bool horizontalToolbar = true;
    int toolbarRows = 1;

    FrontPanel* frontPanel = nullptr;
    wxHtmlEasyPrinting* printer = nullptr;
    HelpBook help;
    HelpBook help2;  // never given a book

    // Switches every control, menu item and tool that needs a project on or off.
    void MyEnable(bool enable);
    // Empties the result views and applies the project's font.
    void Setfont();
    // Builds the toolbar anew.
    void RecreateToolbar();
    // Status-bar text; the project title's field (2) grows to show the whole title. The menu
    // help's field (0) is as wide as the longest menu help.
    void SetStatusText(const wxString& text, int number = 0) override;
    // The project's 12-point font (the default face while the project names none).
    wxFont* ProjectFont() const;

    // Reads a project file and makes it the current project: status bar, keyword summary,
    // reference format, compiled scanner, enabled controls, reset views. A file that cannot be
    // read is reported and changes nothing (false).
    bool GetJexFile(const wxString& path);
    // Empties the result pages and sets their choices back, for a new project.
    void ResetResultPages();
    // Starts a new project from one text file through the new-project dialog (as File > Open
    // of a text file does); true when the dialog made the project.
    bool NewProjectFromText(const wxString& path);
    // Runs the script at `path` (gui/reports/scriptrunner.cpp).
    void Evaluate(const wxString& path);
    // The modifier chosen on the Concordance page: "prefix", "suffix", "word" or "anywhere"
    // ("prefix" while KeyWords is chosen). The keys-table commands are in gui/selection.
    wxString FindCode() const;

    // Saving results (gui/reports/savecommands.cpp); page set-up, preview and printing
    // (gui/reports/printcommands.cpp).
    // Exports the result page shown to `path` in the format its extension names, without a
    // dialog; `flag` has no effect.
    void DoOnFileSave1(const wxString& path, bool flag);
    // The page set-up of `printer` in twips, as RTF files are laid out.
    PaperTwips GetPaperSize() const;
    // The project's font as RTF files name it.
    RtfFont ResultRtfFont() const;
    // True when the result page `page` (0 Concordance, 1 Word List, 2 Statistics) has
    // something to save or print.
    bool ResultReady(int page) const;
    // Empties the result files of the views a new project empties, so that nothing of the
    // previous project is saved or printed as this one's.
    void ForgetResultFiles();
    int SelectedResultPage() const;
    int SelectedStatisticsPage() const;
    // The page set-up of `printer` in millimetres: paper, orientation, margins.
    PageSettings PrintPageSettings() const;
    // The printout of the result page shown, its sheets found in one pass over the page (with
    // the Concordance page's gauge and Stop); null when there is nothing to print, or Stop
    // ended the pass.
    std::unique_ptr<ProgramPrintout> MakeResultPrintout();
    // Called as the sheets of a page are counted (tests make memory run out there).
    std::function<void()> whileCountingPages;
    // What the print dialog opens with: the printer's settings, all sheets from 1 to the last.
    wxPrintDialogData PrintDialogDataFor(wxPrintout& printout) const;
    // Prints the page shown through the print dialog, with the progress on the page and Stop
    // live while sheets print. False when nothing was printed (the dialog cancelled, Stop, a
    // failure, which is reported).
    bool PrintResult();
    // Opens the preview of the page shown.
    void PreviewResult();

    // Loads the start-up alphabet catalogue "jex.dat" from the shared-support folder (never
    // leaves the catalogue empty).
    void GetSchemes();
    // Fills a read-only combo box with the catalogue's names in catalogue order and selects
    // `name`, else the first entry (gui/alphabet/alphabetcommands.cpp).
    void FillSchemesIntoComboBox(wxComboBox* combo, const std::string& name);

    void ShowHelp(int commandId, wxHtmlHelpController& controller);

    // Handlers.
    void OnSize(wxSizeEvent& event);
    void OnFileNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnFileSave1(wxCommandEvent& event);
    void OnFilePageSetup(wxCommandEvent& event);
    void OnFilePreview(wxCommandEvent& event);
    void OnFilePrint(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnViewProject(wxCommandEvent& event);
    void OnToggleToolbar(wxCommandEvent& event);
    void OnToggleKeyWords(wxCommandEvent& event);
    void OnKeyPad(wxCommandEvent& event);
    void OnToolsStoplist(wxCommandEvent& event);
    void OnToolsImportKeysTable(wxCommandEvent& event);
    void OnToolsExportKeysTable(wxCommandEvent& event);
    void OnToolsClearKeysTable(wxCommandEvent& event);
    void OnToolsOptions(wxCommandEvent& event);
    void OnToolsRun(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnLegals(wxCommandEvent& event);
    void OnHelpWeb(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void Onkeyword1click(wxCommandEvent& event);
    void OnReferenceFilterClick(wxCommandEvent& event);
    void OnIsFilteredClick(wxCommandEvent& event);

    // The About box's text.
    static wxString AboutText();

private:
    // The file of the page shown, as preview and print put it on paper (a statistics page
    // written into the statistics scratch file first); false when there is nothing to print.
    bool PrintDocument(wxString& path);

    // The status bar's field widths: menu help, file, the title's (`titleWidth`), summary.
    void setStatusWidths(int titleWidth);

    wxPanel* contentPanel_ = nullptr;
    int helpFieldWidth_ = 20;  // wide enough for the longest menu help
    wxDECLARE_EVENT_TABLE();
};
