// File > Save, Page Setup, Preview and Print: the result page the notebook shows leaves the
// program as a file or on paper. Saved files keep the page's bytes; preview and print show
// its display copy in the project's code page.
#include <algorithm>
#include <string>

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/generic/prntdlgg.h>
#include <wx/grid.h>
#include <wx/html/htmprint.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/paper.h>
#include <wx/prntbase.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "core/base/codepage.h"
#include "core/base/fileio.h"
#include "core/reports/converters.h"
#include "core/reports/displaycopy.h"
#include "core/reports/printpages.h"
#include "core/reports/saving.h"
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

std::string pathOf(const wxString& path) { return WxToUtf8(path); }

// A result file holds a result once a run has written it: the files are reserved (and empty)
// from start-up, and emptied again when another project's results replace the views.
bool holdsResult(const wxString& path) {
    wxFileName name(path);
    return !path.empty() && name.FileExists() && name.GetSize() > 0;
}

LetterTables letterTables(const LetterFrequencies& page, int cp) {
    LetterTables tables;
    const wxGrid& letters = *page.letterGrid;
    const wxGrid& others = *page.nonLetterGrid;
    tables.letters.resize(static_cast<size_t>(letters.GetNumberRows()));
    for (int r = 0; r < letters.GetNumberRows(); ++r)
        for (int c = 0; c < 4 && c < letters.GetNumberCols(); ++c)
            tables.letters[static_cast<size_t>(r)][static_cast<size_t>(c)] = FromWx(letters.GetCellValue(r, c), cp);
    tables.nonLetters.resize(static_cast<size_t>(others.GetNumberRows()));
    for (int r = 0; r < others.GetNumberRows(); ++r)
        for (int c = 0; c < 2 && c < others.GetNumberCols(); ++c)
            tables.nonLetters[static_cast<size_t>(r)][static_cast<size_t>(c)] = FromWx(others.GetCellValue(r, c), cp);
    return tables;
}

// Until a paper is chosen the printing object names none; A4, which the RTF files assume too,
// so that the page set-up shows what preview, print and RTF use.
void choosePaperOnce(wxHtmlEasyPrinting& printer) {
    wxPrintData& print = *printer.GetPrintData();
    if (print.GetPaperId() == wxPAPER_NONE) print.SetPaperId(wxPAPER_A4);
}

}  // namespace

int MyFrame::SelectedResultPage() const { return frontPanel->notebook->GetSelection(); }

int MyFrame::SelectedStatisticsPage() const {
    return frontPanel->statisticsPanel->statisticsNotebook->GetSelection();
}

PaperTwips MyFrame::GetPaperSize() const {
    PageSettings settings;
    const wxPageSetupDialogData& setup = *printer->GetPageSetupData();
    const wxPrintData& print = *printer->GetPrintData();
    settings.orientation = print.GetOrientation() == wxLANDSCAPE ? 2 : 1;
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
    return ::GetPaperSize(settings);
}

RtfFont MyFrame::ResultRtfFont() const {
    const int cp = currentProject.codePageIndex();
    return RtfFont{FromWx(ProjectFont()->GetFaceName(), cp), currentProject.charset, cp};
}

void MyFrame::ForgetResultFiles() {
    MyApp& app = wxGetApp();
    for (const wxString* path : {&app.tempConcordance, &app.tempWordlist, &app.tempText}) {
        if (path->empty()) continue;
        if (std::FILE* f = std::fopen(pathOf(*path).c_str(), "wb")) std::fclose(f);
    }
}

bool MyFrame::ResultReady(int page) const {
    MyApp& app = wxGetApp();
    switch (page) {
    case kConcordancePage:
        return holdsResult(app.tempConcordance);
    case kWordListPage:
        // The run writes the page and the text together; an empty list has an empty text.
        return holdsResult(app.tempWordlist);
    case kStatisticsPage:
        return true;
    default:
        return false;
    }
}

void MyFrame::OnFileSave1(wxCommandEvent&) {
    if (!ResultReady(SelectedResultPage())) return;
    wxFileDialog dialog(this, wxS("Choose a file"), wxEmptyString, wxEmptyString,
                        wxS("Rtf files (*.rtf)|*.rtf|Html files (*.htm)|*.htm|Text files (*.txt)|*.txt"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
    if (dialog.ShowModal() != wxID_OK) return;
    wxFileName name(dialog.GetPath());
    if (!name.HasExt()) {
        // A name typed without an extension takes the chosen type's; the chooser only asked
        // about replacing the name as typed.
        name.SetExt(Utf8ToWx(filterExtension(dialog.GetFilterIndex())));
        if (name.FileExists() &&
            wxMessageBox(wxS("A file named \"") + name.GetFullName() +
                             wxS("\" already exists. Do you want to replace it?"),
                         wxS("Message"), wxYES_NO | wxNO_DEFAULT | wxCENTRE, this) != wxYES)
            return;
    }
    DoOnFileSave1(name.GetFullPath(), true);
}

void MyFrame::DoOnFileSave1(const wxString& path, bool) {
    const int page = SelectedResultPage();
    if (!ResultReady(page)) return;
    const SaveAction action = saveActionFor(page, WxToUtf8(wxFileName(path).GetExt()));
    if (action == SaveAction::Nothing) return;
    if (action == SaveAction::ExtensionNotAllowed) {
        wxMessageBox(wxS("File extension not allowed"), wxS("Message"), wxOK | wxCENTRE);
        return;
    }

    MyApp& app = wxGetApp();
    const int cp = currentProject.codePageIndex();
    const std::string target = pathOf(path);
    const RtfFont font = ResultRtfFont();
    GuiHost host(cp);
    wxBusyCursor busy;

    if (page == kConcordancePage) {
        const std::string source = pathOf(app.tempConcordance);
        if (action == SaveAction::Rtf) {
            htmlFile2rtfFile(source, target, font, GetPaperSize(), host);
        } else if (action == SaveAction::Text) {
            htmlFile2TextFile(source, target, host);
        } else {
            htmlFile2HtmlCopy(source, target, cp, host);
        }
        return;
    }

    if (page == kWordListPage) {
        const std::string source = pathOf(app.tempText);
        if (action == SaveAction::Rtf) {
            TextFile2RtfFile(target, source, font, GetPaperSize(), host);
            return;
        }
        std::string text, why;
        if (!readWholeFile(source, text, &why)) {
            host.message(cannotOpenFile(source, why));
            return;
        }
        writeFileAtomically(target, action == SaveAction::Html ? wordListHtml(text, array[cp]) : wordListTextCopy(text),
                            host);
        return;
    }

    // The Statistics page: the page shown in its own notebook.
    StatisticsPanel* statistics = frontPanel->statisticsPanel;
    // RTF is made in memory and written at the target: a full temp folder is never the reason
    // a save names an internal file.
    const int shown = SelectedStatisticsPage();
    if (shown == kLetterFrequenciesPage) {
        const LetterTables tables = letterTables(*statistics->letterFrequencies, cp);
        if (action == SaveAction::Html) {
            writeFileAtomically(target, letterFrequencyPage(tables, array[cp], font.faceName), host);
        } else if (action == SaveAction::Text) {
            writeFileAtomically(target, letterFrequencyText(tables), host);
        } else {
            writeFileAtomically(target, textToRtf(letterFrequencyText(tables), font, GetPaperSize()), host);
        }
        return;
    }
    if (shown != kWordProfilePage && shown != kProjectStatisticsPage) return;
    const wxTextCtrl* box = shown == kWordProfilePage ? statistics->wordProfile->profileText
                                                      : statistics->projectStatistics->reportText;
    const std::string boxText = FromWx(box->GetValue(), cp);
    const std::string text = boxText + "\n";
    if (action == SaveAction::Html) {
        writeFileAtomically(target, statisticsTextHtml(boxText), host);
    } else if (action == SaveAction::Text) {
        writeFileAtomically(target, text, host);
    } else {
        // The profile and the report are figures: the program's default face, character set 0.
        writeFileAtomically(target, textToRtf(text, RtfFont{jex_default_facename, 0, cp}, GetPaperSize()), host);
    }
}

PageSettings MyFrame::PrintPageSettings() const {
    PageSettings settings;
    const wxPageSetupDialogData& setup = *printer->GetPageSetupData();
    const wxPrintData& print = *printer->GetPrintData();
    settings.orientation = print.GetOrientation() == wxLANDSCAPE ? 2 : 1;
    settings.paperWidth = 210;
    settings.paperHeight = 297;
    if (const wxPrintPaperType* type = wxThePrintPaperDatabase->FindPaperType(print.GetPaperId())) {
        settings.paperWidth = type->GetWidth() / 10.0;
        settings.paperHeight = type->GetHeight() / 10.0;
    } else if (setup.GetPaperSize().x > 0 && setup.GetPaperSize().y > 0) {
        settings.paperWidth = setup.GetPaperSize().x;
        settings.paperHeight = setup.GetPaperSize().y;
    }
    settings.left = setup.GetMarginTopLeft().x;
    settings.top = setup.GetMarginTopLeft().y;
    settings.right = setup.GetMarginBottomRight().x;
    settings.bottom = setup.GetMarginBottomRight().y;
    return settings;
}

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
        bytes = letterFrequencyPage(letterTables(*statistics->letterFrequencies, cp), array[cp],
                                    ResultRtfFont().faceName);
        break;
    default:
        return false;
    }
    GuiHost host(cp);
    path = app.tempStatistics;
    return writeFileAtomically(pathOf(path), bytes, host);
}

std::unique_ptr<wxPrintout> MyFrame::MakeResultPrintout() {
    wxString path;
    if (!PrintDocument(path)) return nullptr;
    choosePaperOnce(*printer);
    const int cp = currentProject.codePageIndex();
    const wxString face = ProjectFont()->GetFaceName();
    const wxString title = wxS("JEX results");
    if (SelectedResultPage() == kStatisticsPage && SelectedStatisticsPage() == kLetterFrequenciesPage) {
        // The letter tables (a few hundred rows at most) are laid out by the toolkit.
        std::string bytes;
        if (!readWholeFile(pathOf(path), bytes)) return nullptr;
        const std::string shown = htmlDisplayCopy(bytes, cp);
        auto table = std::make_unique<TablePrintout>(title);
        table->SetFonts(face, face, kPrintFontSizes);
        table->SetMargins(*printer->GetPageSetupData());
        table->SetHtmlText(wxString::FromUTF8(shown.data(), shown.size()));
        return table;
    }

    // The page's breaks, found in one pass over its file: on the Concordance page with the
    // gauge moving and Stop live.
    const PageSettings setup = PrintPageSettings();
    const PrintGeometry geometry = printGeometry(setup, kPrintFontSizes[2]);
    ConcordancePanel* concordance = frontPanel->concordancePanel;
    const bool onConcordance = SelectedResultPage() == kConcordancePage;
    const wxString countsLine = concordance->statusLabel->GetLabel();
    std::shared_ptr<PrintedPages> pages;
    {
        PassSetup setupPass(this, cp);
        setupPass.stoppedBy(&concordance->stopRequested, concordance->stopButton);
        if (onConcordance) setupPass.progressIn(concordance->statusLabel, concordance->runGauge);
        GuardedPass pass(setupPass);
        GuiHost& host = pass.host();
        constexpr long kRange = 10000;
        host.status("Counting pages");
        host.progress(0, kRange);
        YieldClock clock(host);
        bool first = true;
        pages = PrintedPages::fromFile(pathOf(path), cp, geometry, [&](uint64_t done, uint64_t total) {
            host.progress(total > 0 ? static_cast<long>(static_cast<double>(done) / total * kRange) : kRange, kRange);
            // The window breathes as the count begins, so Stop is heard on a page of any size.
            const bool stop = first ? clock.force() : clock.due();
            first = false;
            return !stop;
        });
        if (!pages && !host.stopRequested()) host.message("Cannot open file " + pathOf(path));
    }
    if (onConcordance) {
        concordance->statusLabel->SetLabel(countsLine);
        concordance->ShowGauge(false);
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

bool MyFrame::PrintResult(const wxString& pdfPath, int fromPage, int toPage) {
    std::unique_ptr<wxPrintout> printout = MakeResultPrintout();
    if (!printout) return false;
    wxPrintDialogData data = PrintDialogDataFor(*printout);
    if (fromPage > 0 && toPage >= fromPage) {
        data.SetAllPages(false);
        data.SetFromPage(fromPage);
        data.SetToPage(toPage);
    }
    // A PDF file is written by GTK's export (its "Print to File" printer is not found while
    // the event loop dispatches, as it does inside a command).
    if (!pdfPath.empty()) return PrintIntoPdf(*printout, data, pdfPath);
    wxPrinter printing(&data);
    // The printer's settings share their GTK settings and print job with `data`'s.
    if (auto* result = dynamic_cast<ResultPrintout*>(printout.get())) result->PrintsWith(data.GetPrintData());
    else if (auto* table = dynamic_cast<TablePrintout*>(printout.get())) table->PrintsWith(data.GetPrintData());
    const bool printed = printing.Print(this, printout.get(), true);
    // The settings the dialog ended with stay for the next print.
    if (printed) *printer->GetPrintData() = printing.GetPrintDialogData().GetPrintData();
    return printed;
}

void MyFrame::PreviewResult() {
    std::unique_ptr<wxPrintout> shown = MakeResultPrintout();
    if (!shown) return;
    // The preview's Print button prints with a second printout of the same pages.
    std::unique_ptr<wxPrintout> printed;
    if (auto* result = dynamic_cast<ResultPrintout*>(shown.get())) {
        const PageSettings setup = PrintPageSettings();
        printed = std::make_unique<ResultPrintout>(result->Pages(), ProjectFont()->GetFaceName(), kPrintFontSizes[2],
                                                   setup, result->GetTitle());
    } else {
        std::string bytes;
        readWholeFile(pathOf(wxGetApp().tempStatistics), bytes);
        const std::string html = htmlDisplayCopy(bytes, currentProject.codePageIndex());
        auto table = std::make_unique<TablePrintout>(shown->GetTitle());
        const wxString face = ProjectFont()->GetFaceName();
        table->SetFonts(face, face, kPrintFontSizes);
        table->SetMargins(*printer->GetPageSetupData());
        table->SetHtmlText(wxString::FromUTF8(html.data(), html.size()));
        printed = std::move(table);
    }
    wxPrintDialogData data = PrintDialogDataFor(*shown);
    if (auto* result = dynamic_cast<ResultPrintout*>(printed.get())) result->PrintsWith(data.GetPrintData());
    else if (auto* table = dynamic_cast<TablePrintout*>(printed.get())) table->PrintsWith(data.GetPrintData());
    auto* preview = new wxPrintPreview(shown.release(), printed.release(), &data);
    if (!preview->IsOk()) {
        delete preview;
        return;
    }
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
