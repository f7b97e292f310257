// Page Setup, Preview and Print: the result page the notebook shows on paper, through the
// program's own printout (gui/reports/resultprintout.h), made in one place for the preview and
// the print. While sheets go to the printer the page's counts line (for a print from the
// preview, the preview's own progress line) says which, and Stop (or Escape) ends the job.
#include <algorithm>
#include <chrono>
#include <string>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/generic/prntdlgg.h>
#include <wx/html/htmprint.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/paper.h>
#include <wx/prntbase.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "core/base/codepage.h"
#include "core/base/fileio.h"
#include "core/base/yieldclock.h"
#include "core/reports/converters.h"
#include "core/reports/printpages.h"
#include "core/reports/saving.h"
#include "gui/app/countsline.h"
#include "gui/app/frontpanel.h"
#include "gui/app/guardedpass.h"
#include "gui/app/guihost.h"
#include "gui/app/keyboard.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/toplevel.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/reports/resultprintout.h"
#include "gui/reports/statisticspanel.h"
#include "gui/reports/wordlistpanel.h"

namespace {

// The toolkit sizes the page number box for three digits without the entry's own padding, so on
// GTK a long page's number ("2776") scrolls out of sight: widen it to the largest page number.
class PageNumberBar : public wxPreviewControlBar {
public:
    using wxPreviewControlBar::wxPreviewControlBar;

    void CreateButtons() override {
        wxPreviewControlBar::CreateButtons();
        FitPageBox(GetPrintPreview()->GetMaxPage());
    }

    void SetPageInfo(int minPage, int maxPage) override {
        wxPreviewControlBar::SetPageInfo(minPage, maxPage);
        FitPageBox(maxPage);
    }

private:
    void FitPageBox(int maxPage) {
        auto* box = dynamic_cast<wxTextCtrl*>(FindWindow(wxID_PREVIEW_GOTO));
        if (!box) return;
        // Room for every digit of the last page number (digits share one width), and for the caret.
        const size_t digits = std::max<size_t>(std::to_string(maxPage).size(), 3);
        const int text = box->GetTextExtent(wxString(wxS('0'), digits)).x;
        const int width = box->GetSizeFromTextSize(text + box->GetCharWidth()).x;
        if (box->GetMinSize().x >= width && box->GetSize().x >= width) return;
        box->SetMinSize(wxSize(width, box->GetMinSize().y));
        box->SetSize(wxSize(width, box->GetSize().y));
        Layout();
    }
};

// Says why the print system could not print, when it could not; true when it failed.
bool TellPrintFailure(wxPrintout* printout, wxWindow* parent) {
    PrintJob* job = printout ? JobOf(*printout) : nullptr;
    if (!job || job->Failure().empty()) return false;
    wxMessageBox(wxS("Cannot print: ") + job->Failure(), wxS("Message"), wxOK | wxCENTRE, parent);
    return true;
}

// Point sizes of the HTML font sizes 1 to 7 on paper.
const int kPrintFontSizes[7] = {4, 6, 8, 10, 12, 20, 24};

// Until a paper is chosen the printing object names none; A4, which the RTF files assume too,
// so that the page set-up shows what preview, print and RTF use.
void choosePaperOnce(wxHtmlEasyPrinting& printer) {
    wxPrintData& print = *printer.GetPrintData();
    if (print.GetPaperId() == wxPAPER_NONE) print.SetPaperId(wxPAPER_A4);
}

// The letter tables, the project's bytes shown in its code page.
std::shared_ptr<const std::vector<PrintTable>> LetterTablesOf(const LetterTables& cells, int cp) {
    auto tables = std::make_shared<std::vector<PrintTable>>(2);
    PrintTable& letters = (*tables)[0];
    letters.title = wxS("LETTERS");
    letters.heads = {wxS("Capital"), wxS("Frequency"), wxS("Small"), wxS("Frequency")};
    for (const auto& row : cells.letters) {
        letters.rows.emplace_back();
        for (const std::string& cell : row) letters.rows.back().push_back(ToWx(cell, cp));
    }
    PrintTable& others = (*tables)[1];
    others.title = wxS("NON-LETTERS");
    others.heads = {wxS("Symbol"), wxS("Frequency")};
    for (const auto& row : cells.nonLetters) {
        others.rows.emplace_back();
        for (const std::string& cell : row) others.rows.back().push_back(ToWx(cell, cp));
    }
    return tables;
}

// Where a print shows its progress and hears Stop: for File > Print the counts line of the page
// shown (the Concordance page's, the Word List page's; none for the statistics pages) and the
// Concordance page's Stop; for the preview's Print button the preview's own progress line and
// Stop. A stopped print says where it stopped in its line, and in the page's counts line, which
// the user sees when the preview has gone.
struct PrintPlace {
    CountsLine* line = nullptr;
    CountsLine* pageLine = nullptr;
    bool* stop = nullptr;
    wxWindow* stopButton = nullptr;
    // Stop is in sight beside the line; otherwise the line says that Escape stops.
    bool stopInSight = false;
};

PrintPlace PlaceOfPage(MyFrame* frame) {
    ConcordancePanel* concordance = frame->frontPanel->concordancePanel;
    PrintPlace place;
    place.stop = &concordance->stopRequested;
    place.stopButton = concordance->stopButton;
    switch (frame->SelectedResultPage()) {
    case kConcordancePage:
        place.line = concordance->counts.get();
        place.stopInSight = true;
        break;
    case kWordListPage:
        place.line = frame->frontPanel->wordlistPanel->counts.get();
        break;
    default:
        break;
    }
    place.pageLine = place.line;
    return place;
}

// The main window for a pass of a print (counting the sheets, printing them): the run guard
// held, Stop and Escape live, the progress in the place's line, which says how to stop where no
// Stop is in sight. However the pass ends, the line shows what it showed before again.
class PrintPass {
public:
    PrintPass(MyFrame* frame, const PrintPlace& place)
        : place_(place), progress_(place.line ? std::make_unique<CountsProgress>(*place.line) : nullptr) {
        PassSetup setup(frame, frame->currentProject.codePageIndex());
        setup.stoppedBy(place.stop, place.stopButton);
        if (progress_) {
            setup.progressIn(progress_->Label(), progress_->Gauge());
            // The progress line reads as live, not greyed with the page's controls.
            setup.keepLive({progress_->Gauge() ? progress_->Label()->GetParent() : progress_->Label()});
        }
        pass_ = std::make_unique<GuardedPass>(setup);
    }

    GuiHost& host() { return pass_->host(); }
    void status(const std::string& line) { host().status(place_.stopInSight ? line : line + " (Escape stops)"); }

private:
    PrintPlace place_;
    std::unique_ptr<CountsProgress> progress_;
    std::unique_ptr<GuardedPass> pass_;  // ends first: the line is given back last
};

// While sheets go to the printer: "Printing page N of M" in the place's line and gauge, and Stop
// live. A stopped print leaves the page at which it stopped beside the counts.
class PrintProgress : public PrintWatch {
public:
    PrintProgress(MyFrame* frame, const PrintPlace& place) : frame_(frame), place_(place) {}

    void begin() override {
        stopped_ = {};
        shown_ = {};
        note(wxString());
        pass_ = std::make_unique<PrintPass>(frame_, place_);
    }

    bool sheetStopped(int sheet, int sheets) override {
        GuiHost& host = pass_->host();
        if (host.stopRequested()) {
            stopped_ = {sheet, sheets};
            return true;
        }
        // Shown a few times a second: the label is laid out anew each time.
        const auto now = std::chrono::steady_clock::now();
        if (sheet == 1 || sheet == sheets || now - shown_ >= std::chrono::milliseconds(100)) {
            shown_ = now;
            pass_->status("Printing page " + std::to_string(sheet) + " of " + std::to_string(sheets));
            host.progress(sheet, sheets);
        }
        return false;
    }

    void end() override {
        if (stopped_.first > 0)
            note(Utf8ToWx("print stopped at page " + std::to_string(stopped_.first) + " of " +
                          std::to_string(stopped_.second)));
        pass_.reset();
    }

private:
    void note(const wxString& text) {
        for (CountsLine* line : {place_.line, place_.pageLine != place_.line ? place_.pageLine : nullptr})
            if (line) line->Note(text);
    }

    MyFrame* frame_;
    PrintPlace place_;
    std::pair<int, int> stopped_;
    std::chrono::steady_clock::time_point shown_;
    std::unique_ptr<PrintPass> pass_;
};

// A printout's job made ready to print with `data`, its progress shown in `place`.
void ReadyToPrint(MyFrame* frame, wxPrintout& printout, const wxPrintData& data, const PrintPlace& place) {
    PrintJob* job = JobOf(printout);
    // The printer's settings share their GTK settings and print job with `data`'s.
    job->PrintsWith(data);
    job->WatchedBy(std::make_shared<PrintProgress>(frame, place));
}

// The preview window. Its Print button prints as File > Print does, with the progress in a line
// of the preview's own under the sheets, beside a Stop button: the preview covers the main
// window. For the length of a print the preview's controls are held, Escape presses Stop (it
// would close the preview), and the preview does not close; when the print ends, the preview is
// the active window again with the keyboard where it was.
class ResultPreviewFrame : public wxPreviewFrame {
public:
    ResultPreviewFrame(wxPrintPreviewBase* preview, MyFrame* main, const wxString& title)
        : wxPreviewFrame(preview, main, title), main_(main) {}

    void Initialize() override {
        wxPreviewFrame::Initialize();
        strip_ = new wxPanel(this);
        label_ = new wxStaticText(strip_, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
        gauge_ = new wxGauge(strip_, wxID_ANY, 100, wxDefaultPosition, wxSize(FromDIP(240), -1));
        stop_ = new wxButton(strip_, wxID_ANY, wxS("Stop"));
        stop_->Disable();
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(label_, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, FromDIP(6));
        row->Add(gauge_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
        row->Add(stop_, 0, wxALL, FromDIP(3));
        strip_->SetSizer(row);
        GetSizer()->Add(strip_, 0, wxEXPAND);
        gauge_->Hide();
        strip_->Hide();
        // The line comes with the gauge, as a print begins: the preview takes the keys again from
        // the print dialog's window, for Escape to reach its Stop.
        line_ = std::make_unique<CountsLine>(label_, gauge_, [this](bool show) {
            gauge_->Show(show);
            if (show) {
                strip_->Show();
                ShowActivated(this);
            }
            Layout();
        });
        stop_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { stopRequested_ = true; });
        Bind(wxEVT_CHAR_HOOK, &ResultPreviewFrame::OnKeyWhilePrinting, this);
        Bind(wxEVT_CLOSE_WINDOW, &ResultPreviewFrame::OnCloseWhilePrinting, this);
    }

    void CreateControlBar() override {
        long buttons = wxPREVIEW_DEFAULT;
        if (m_printPreview->GetPrintoutForPrinting()) buttons |= wxPREVIEW_PRINT;
        m_controlBar = new PageNumberBar(m_printPreview, buttons, this);
        m_controlBar->CreateButtons();
    }

    PrintPlace Place() {
        PrintPlace place;
        place.line = line_.get();
        place.pageLine = PlaceOfPage(main_).line;
        place.stop = &stopRequested_;
        place.stopButton = stop_;
        place.stopInSight = true;
        return place;
    }

    // For the length of a print from the Print button; false while one is on.
    bool BeginPrint() {
        if (printing_) return false;
        printing_ = true;
        closeWanted_ = false;
        focusBefore_ = FindFocus();
        m_controlBar->Disable();
        m_previewCanvas->Disable();
        return true;
    }

    void EndPrint() {
        printing_ = false;
        m_controlBar->Enable();
        m_previewCanvas->Enable();
        // A stopped print's line stays, saying where it stopped.
        if (wxString(line_->Shown()).Trim().empty()) strip_->Hide();
        Layout();
        if (closeWanted_) {
            // Not now: the print's caller is still on its way out of the preview.
            wxWeakRef<wxWindow> self(this);
            CallAfter([self] {
                if (self) self->Close(true);
            });
            return;
        }
        ShowActivated(this);
        wxWindow* back = focusBefore_.get();
        GiveFocusBack(back && back->IsEnabled() ? back : m_previewCanvas);
    }

private:
    void OnKeyWhilePrinting(wxKeyEvent& event) {
        if (!printing_ || event.GetKeyCode() != WXK_ESCAPE) return event.Skip();
        if (stop_->IsEnabled()) stopRequested_ = true;
    }

    void OnCloseWhilePrinting(wxCloseEvent& event) {
        if (!printing_) return event.Skip();
        if (event.CanVeto()) return event.Veto();
        // A close that cannot be refused stops the print and closes the window after it.
        stopRequested_ = true;
        closeWanted_ = true;
    }

    MyFrame* main_;
    wxPanel* strip_ = nullptr;
    wxStaticText* label_ = nullptr;
    wxGauge* gauge_ = nullptr;
    wxButton* stop_ = nullptr;
    std::unique_ptr<CountsLine> line_;
    bool stopRequested_ = false;
    bool printing_ = false;
    bool closeWanted_ = false;
    wxWeakRef<wxWindow> focusBefore_;
};

// The preview whose Print button prints as File > Print does, and says why a print failed.
class ResultPrintPreview : public wxPrintPreview {
public:
    using wxPrintPreview::wxPrintPreview;

    bool Print(bool interactive) override {
        auto* frame = dynamic_cast<ResultPreviewFrame*>(GetFrame());
        if (frame && !frame->BeginPrint()) return false;
        struct Held {
            ResultPreviewFrame* frame;
            ~Held() {
                if (frame) frame->EndPrint();
            }
        } held{frame};
        const bool printed = wxPrintPreview::Print(interactive);
        return !TellPrintFailure(GetPrintoutForPrinting(), GetFrame()) && printed;
    }
};

}  // namespace

PageSettings MyFrame::PrintPageSettings() const {
    PageSettings settings;
    const wxPageSetupDialogData& setup = *printer->GetPageSetupData();
    const wxPrintData& print = *printer->GetPrintData();
    settings.orientation = print.GetOrientation() == wxLANDSCAPE ? kLandscape : kPortrait;
    // The paper as it stands in portrait, in millimetres (the paper table holds tenths: Letter
    // is 215.9 by 279.4).
    double width = 210, height = 297;  // no paper chosen yet: A4
    if (const wxPrintPaperType* type = wxThePrintPaperDatabase->FindPaperType(print.GetPaperId())) {
        width = type->GetWidth() / 10.0;
        height = type->GetHeight() / 10.0;
    } else if (print.GetPaperSize().x > 0 && print.GetPaperSize().y > 0) {
        width = print.GetPaperSize().x;
        height = print.GetPaperSize().y;
    } else if (setup.GetPaperSize().x > 0 && setup.GetPaperSize().y > 0) {
        width = setup.GetPaperSize().x;
        height = setup.GetPaperSize().y;
    }
    settings.paperWidth = std::max(0.0, std::min(width, height));
    settings.paperHeight = std::max(0.0, std::max(width, height));
    settings.left = setup.GetMarginTopLeft().x;
    settings.top = setup.GetMarginTopLeft().y;
    settings.right = setup.GetMarginBottomRight().x;
    settings.bottom = setup.GetMarginBottomRight().y;
    return settings;
}

PaperTwips MyFrame::GetPaperSize() const { return ::GetPaperSize(PrintPageSettings()); }

bool MyFrame::PrintDocument(wxString& path) {
    MyApp& app = wxGetApp();
    const int page = SelectedResultPage();
    if (!ResultReady(page)) return false;
    if (page == kConcordancePage || page == kWordListPage) {
        path = page == kConcordancePage ? app.tempConcordance : app.tempWordlist;
        return true;
    }
    // A statistics page is written for the occasion into the statistics scratch file.
    StatisticsPanel* statistics = frontPanel->statisticsPanel;
    const int cp = currentProject.codePageIndex();
    std::string bytes;
    switch (SelectedStatisticsPage()) {
    case kWordProfilePage:
        bytes = statisticsTextHtml(FromWx(statistics->wordProfile->profileText->GetValue(), cp));
        break;
    case kProjectStatisticsPage:
        bytes = statisticsTextHtml(FromWx(statistics->projectStatistics->reportText->GetValue(), cp));
        break;
    case kLetterFrequenciesPage:
        bytes = letterFrequencyPage(statistics->letterFrequencies->Tables(cp), array[cp],
                                    ResultRtfFont().faceName);
        break;
    default:
        return false;
    }
    GuiHost host(cp);
    path = app.tempStatistics;
    return writeResultFile(WxToUtf8(path), bytes, host);
}

std::unique_ptr<ProgramPrintout> MyFrame::MakeResultPrintout() {
    wxString path;
    if (!PrintDocument(path)) return nullptr;
    choosePaperOnce(*printer);
    const int cp = currentProject.codePageIndex();
    const wxString face = ProjectFont()->GetFaceName();
    const wxString title = wxS("JEX results");
    const PageSettings setup = PrintPageSettings();
    if (SelectedResultPage() == kStatisticsPage && SelectedStatisticsPage() == kLetterFrequenciesPage)
        return std::make_unique<TablesPrintout>(
            LetterTablesOf(frontPanel->statisticsPanel->letterFrequencies->Tables(cp), cp), face, kPrintFontSizes[3],
            setup, title);

    // The page's breaks, found in one pass over its file, with the page's gauge moving and Stop
    // live.
    const PrintGeometry geometry = printGeometry(setup, kPrintFontSizes[2]);
    std::shared_ptr<PrintedPages> pages;
    {
        PrintPass pass(this, PlaceOfPage(this));
        GuiHost& host = pass.host();
        constexpr long kRange = 10000;
        pass.status("Counting pages");
        host.progress(0, kRange);
        YieldClock clock(host);
        bool first = true;
        pages = PrintedPages::fromFile(WxToUtf8(path), cp, geometry, [&](uint64_t done, uint64_t total) {
            if (whileCountingPages) whileCountingPages();
            host.progress(total > 0 ? static_cast<long>(static_cast<double>(done) / total * kRange) : kRange, kRange);
            // The window breathes as the count begins, so Stop is heard on a page of any size.
            if (first) clock.yieldNow();
            else clock.breathe();
            first = false;
            return clock.stopRequested();
        });
        if (!pages && !host.stopRequested()) host.message("Cannot open file " + WxToUtf8(path));
    }
    if (!pages) return nullptr;
    return std::make_unique<ResultPrintout>(pages, face, kPrintFontSizes[2], setup, title);
}

wxPrintDialogData MyFrame::PrintDialogDataFor(wxPrintout& printout) const {
    wxPrintDialogData data(*printer->GetPrintData());
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    data.SetMinPage(std::max(1, minPage));
    data.SetMaxPage(std::max(1, maxPage));
    data.SetFromPage(from > 0 ? from : 1);
    data.SetToPage(to > 0 ? to : std::max(1, maxPage));
    data.SetAllPages(true);
    return data;
}

bool MyFrame::PrintResult() {
    std::unique_ptr<ProgramPrintout> printout = MakeResultPrintout();
    if (!printout) return false;
    wxPrintDialogData data = PrintDialogDataFor(*printout);
    wxPrinter printing(&data);
    ReadyToPrint(this, *printout, data.GetPrintData(), PlaceOfPage(this));
    const bool printed = printing.Print(this, printout.get(), true);
    // The settings the dialog ended with stay for the next print.
    if (printed || printout->Job().Stopped()) *printer->GetPrintData() = printing.GetPrintDialogData().GetPrintData();
    return !TellPrintFailure(printout.get(), this) && printed;
}

void MyFrame::PreviewResult() {
    // Where the keyboard was, before the sheets are counted.
    wxWindow* opener = FindFocus();
    std::unique_ptr<ProgramPrintout> shown = MakeResultPrintout();
    if (!shown) return;
    // The preview's Print button prints a copy of the sheets shown.
    std::unique_ptr<ProgramPrintout> printed = shown->Copy();
    ProgramPrintout* printing = printed.get();
    wxPrintDialogData data = PrintDialogDataFor(*shown);
    auto* preview = new ResultPrintPreview(shown.release(), printed.release(), &data);
    if (!preview->IsOk()) {
        delete preview;
        return;
    }
    auto* frame = new ResultPreviewFrame(preview, this, wxS("JEX results Preview"));
    frame->Initialize();
    ReadyToPrint(this, *printing, data.GetPrintData(), frame->Place());
    // The toolkit's preview window comes up too small to read on GTK: give it most of the
    // main window.
    const wxRect area = GetScreenRect();
    frame->SetSize(area.Deflate(area.width / 10, area.height / 12));
    frame->Layout();
    CentreOnParentWhenShown(frame);
    // Alt+Tab reaches it, and it takes the keys typed next, on its pages (they scroll by keys).
    ShowOnWindowList(frame);
    GiveFocusBackOnClose(frame, opener);
    ShowActivated(frame);
    for (wxWindow* child : frame->GetChildren())
        if (wxDynamicCast(child, wxPreviewCanvas)) child->SetFocus();
}

void MyFrame::OnFilePreview(wxCommandEvent&) { PreviewResult(); }

void MyFrame::OnFilePrint(wxCommandEvent&) { PrintResult(); }

void MyFrame::OnFilePageSetup(wxCommandEvent&) {
    // The generic dialog, which has margins (GTK's own has none); what it holds applies to
    // later previews, prints and RTF files.
    choosePaperOnce(*printer);
    wxPageSetupDialogData& setup = *printer->GetPageSetupData();
    setup.SetPrintData(*printer->GetPrintData());
    wxGenericPageSetupDialog dialog(this, &setup);
    if (dialog.ShowModal() != wxID_OK) return;
    setup = dialog.GetPageSetupDialogData();
    *printer->GetPrintData() = setup.GetPrintData();
}
