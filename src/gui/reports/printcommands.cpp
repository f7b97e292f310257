// Page Setup, Preview and Print: the result page the notebook shows on paper, through the
// program's own printout (gui/reports/resultprintout.h), made in one place for the preview and
// the print. While sheets go to the printer the page's counts line says which, and Stop (or
// Escape) ends the job.
#include <algorithm>
#include <chrono>
#include <string>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/generic/prntdlgg.h>
#include <wx/html/htmprint.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/paper.h>
#include <wx/prntbase.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/base/codepage.h"
#include "core/base/fileio.h"
#include "core/reports/converters.h"
#include "core/reports/printpages.h"
#include "core/reports/saving.h"
#include "gui/app/countsline.h"
#include "gui/app/frontpanel.h"
#include "gui/app/guardedpass.h"
#include "gui/app/guihost.h"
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

// The preview whose Print button says why a print failed, as File > Print does.
class ResultPrintPreview : public wxPrintPreview {
public:
    using wxPrintPreview::wxPrintPreview;

    bool Print(bool interactive) override {
        const bool printed = wxPrintPreview::Print(interactive);
        return !TellPrintFailure(GetPrintoutForPrinting(), GetFrame()) && printed;
    }
};

class ResultPreviewFrame : public wxPreviewFrame {
public:
    using wxPreviewFrame::wxPreviewFrame;

    void CreateControlBar() override {
        long buttons = wxPREVIEW_DEFAULT;
        if (m_printPreview->GetPrintoutForPrinting()) buttons |= wxPREVIEW_PRINT;
        m_controlBar = new PageNumberBar(m_printPreview, buttons, this);
        m_controlBar->CreateButtons();
    }
};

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

// The counts line of the page shown (the Concordance page's, the Word List page's; none for
// the statistics pages), and whether the page has a Stop of its own in sight.
struct PageCounts {
    CountsLine* line = nullptr;
    bool ownStop = false;
};
PageCounts CountsOfPage(MyFrame* frame) {
    switch (frame->SelectedResultPage()) {
    case kConcordancePage:
        return {frame->frontPanel->concordancePanel->counts.get(), true};
    case kWordListPage:
        return {frame->frontPanel->wordlistPanel->counts.get(), false};
    default:
        return {};
    }
}

// The main window for a pass of a print (counting the sheets, printing them): the run guard
// held, the Concordance page's Stop and Escape live, the progress in the page's counts line,
// which says how to stop where the page has no Stop of its own. However the pass ends, the
// line shows the counts again.
class PrintPass {
public:
    PrintPass(MyFrame* frame, const PageCounts& page)
        : page_(page),
          progress_(page.line ? std::make_unique<CountsProgress>(*page.line) : nullptr) {
        ConcordancePanel* concordance = frame->frontPanel->concordancePanel;
        PassSetup setup(frame, frame->currentProject.codePageIndex());
        setup.stoppedBy(&concordance->stopRequested, concordance->stopButton);
        if (progress_) {
            setup.progressIn(progress_->Label(), progress_->Gauge());
            // The progress line reads as live, not greyed with the page's controls.
            setup.keepLive({progress_->Gauge() ? progress_->Label()->GetParent() : progress_->Label()});
        }
        pass_ = std::make_unique<GuardedPass>(setup);
    }

    GuiHost& host() { return pass_->host(); }
    void status(const std::string& line) { host().status(page_.ownStop ? line : line + " (Escape stops)"); }

private:
    PageCounts page_;
    std::unique_ptr<CountsProgress> progress_;
    std::unique_ptr<GuardedPass> pass_;  // ends first: the line is given back last
};

// The main window while sheets go to the printer: "Printing page N of M" in the page's counts
// line and gauge, and Stop live. A stopped print leaves the page at which it stopped beside the
// counts.
class PrintProgress : public PrintWatch {
public:
    explicit PrintProgress(MyFrame* frame) : frame_(frame), page_(CountsOfPage(frame)) {}

    void begin() override {
        stopped_ = {};
        shown_ = {};
        if (page_.line) page_.line->Note(wxString());
        pass_ = std::make_unique<PrintPass>(frame_, page_);
    }

    bool sheet(int sheet, int sheets) override {
        GuiHost& host = pass_->host();
        if (host.stopRequested()) {
            stopped_ = {sheet, sheets};
            return false;
        }
        // Shown a few times a second: the label is laid out anew each time.
        const auto now = std::chrono::steady_clock::now();
        if (sheet == 1 || sheet == sheets || now - shown_ >= std::chrono::milliseconds(100)) {
            shown_ = now;
            pass_->status("Printing page " + std::to_string(sheet) + " of " + std::to_string(sheets));
            host.progress(sheet, sheets);
        }
        return true;
    }

    void end() override {
        if (page_.line && stopped_.first > 0)
            page_.line->Note(Utf8ToWx("print stopped at page " + std::to_string(stopped_.first) + " of " +
                                      std::to_string(stopped_.second)));
        pass_.reset();
    }

private:
    MyFrame* frame_;
    PageCounts page_;
    std::pair<int, int> stopped_;
    std::chrono::steady_clock::time_point shown_;
    std::unique_ptr<PrintPass> pass_;
};

// A printout's job made ready to print with `data`, its progress on the page shown.
void ReadyToPrint(MyFrame* frame, wxPrintout& printout, const wxPrintData& data) {
    PrintJob* job = JobOf(printout);
    // The printer's settings share their GTK settings and print job with `data`'s.
    job->PrintsWith(data);
    job->WatchedBy(std::make_shared<PrintProgress>(frame));
}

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
        PrintPass pass(this, CountsOfPage(this));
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
            const bool stop = first ? clock.force() : clock.due();
            first = false;
            return !stop;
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
    ReadyToPrint(this, *printout, data.GetPrintData());
    const bool printed = printing.Print(this, printout.get(), true);
    // The settings the dialog ended with stay for the next print.
    if (printed || printout->Job().Stopped()) *printer->GetPrintData() = printing.GetPrintDialogData().GetPrintData();
    return !TellPrintFailure(printout.get(), this) && printed;
}

void MyFrame::PreviewResult() {
    std::unique_ptr<ProgramPrintout> shown = MakeResultPrintout();
    if (!shown) return;
    // The preview's Print button prints a copy of the sheets shown.
    std::unique_ptr<ProgramPrintout> printed = shown->Copy();
    wxPrintDialogData data = PrintDialogDataFor(*shown);
    ReadyToPrint(this, *printed, data.GetPrintData());
    auto* preview = new ResultPrintPreview(shown.release(), printed.release(), &data);
    if (!preview->IsOk()) {
        delete preview;
        return;
    }
    wxWindow* opener = FindFocus();
    auto* frame = new ResultPreviewFrame(preview, this, wxS("JEX results Preview"));
    frame->Initialize();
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
