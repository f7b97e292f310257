#include "gui/reports/resultprintout.h"

#include <algorithm>
#include <cmath>
#include <gtk/gtk.h>
#include <wx/dc.h>
#include <wx/dcprint.h>
#include <wx/gtk/print.h>

namespace {

// The printout draws in tenths of a point (1/720 inch), whatever the DC's resolution.
constexpr double kUnitsPerPoint = 10.0;
constexpr double kUnitsPerMillimetre = 72.0 / 25.4 * kUnitsPerPoint;

// Measured to set the print font's size: letters of every width, so a face whose letters
// differ in width is sized by their average.
const wxChar* const kSample = wxS("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
constexpr int kSampleLength = 52;

wxString wxText(const std::u32string& text, size_t from, size_t to) {
    wxString s;
    s.reserve(to - from);
    for (size_t c = from; c < to; ++c) s.append(1, static_cast<wxUniChar>(static_cast<wxUint32>(text[c])));
    return s;
}

// The paper as it lies on the sheet (landscape turned), in millimetres.
void orientedPaper(const PageSettings& setup, double& width, double& height) {
    width = std::min(setup.paperWidth, setup.paperHeight);
    height = std::max(setup.paperWidth, setup.paperHeight);
    if (!(width > 0) || !(height > 0)) width = 210, height = 297;
    if (setup.orientation == 2) std::swap(width, height);
}

}  // namespace

ResultPrintout::ResultPrintout(std::shared_ptr<PrintedPages> pages, const wxString& face, double points,
                               const PageSettings& setup, const wxString& title)
    : wxPrintout(title), pages_(std::move(pages)), face_(face), points_(points), setup_(setup) {}

void ResultPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    const int n = static_cast<int>(std::min<size_t>(pages_ ? pages_->pageCount() : 1, 2000000000));
    *minPage = 1;
    *maxPage = n;
    *pageFrom = 1;
    *pageTo = n;
}

bool ResultPrintout::HasPage(int page) { return pages_ && page >= 1 && static_cast<size_t>(page) <= pages_->pageCount(); }

void ResultPrintout::OnPreparePrinting() {
    int w = 0, h = 0;
    GetPageSizeMM(&w, &h);
    if (w <= 0 || h <= 0 || !pages_) return;
    double width = 0, height = 0;
    orientedPaper(setup_, width, height);
    if (std::fabs(width - w) <= 2 && std::fabs(height - h) <= 2) return;
    // The print dialog gave other paper: the page is laid out for it.
    setup_.paperWidth = std::min(w, h);
    setup_.paperHeight = std::max(w, h);
    setup_.orientation = w > h ? 2 : 1;
    const PrintGeometry geometry = printGeometry(setup_, points_);
    if (geometry == pages_->geometry()) return;
    if (std::shared_ptr<PrintedPages> again = pages_->relaidOut(geometry)) pages_ = std::move(again);
}

void ResultPrintout::fitFont(wxDC& dc) {
    const double cell = points_ * kPrintCellWidth * kUnitsPerPoint;
    const double pitch = points_ * kPrintLinePitch * kUnitsPerPoint;
    wxFontInfo info(100);
    info.Family(wxFONTFAMILY_TELETYPE);
    if (!face_.empty()) info.FaceName(face_);
    wxFont probe(info);
    dc.SetFont(probe);
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(kSample, &w, &h);
    double size = points_;
    if (w > 0 && h > 0) {
        // The DC draws a face at its own scale: the size at which one character is one cell,
        // no higher than a line.
        size = 100.0 * cell / (static_cast<double>(w) / kSampleLength);
        size = std::min(size, 100.0 * pitch / h);
    }
    font_ = probe;
    font_.SetFractionalPointSize(std::max(0.5, size));
    boldFont_ = font_.Bold();
    // On a screen the face's advance is rounded to whole pixels: the columns are placed where
    // its text runs to, so a bold run meets the text before it.
    drawnCell_ = cell;
    dc.SetFont(font_);
    dc.GetTextExtent(wxString(kSample) + kSample + kSample + kSample, &w, &h);
    if (w > 0) drawnCell_ = static_cast<double>(w) / (4 * kSampleLength);
}

bool ResultPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc || !HasPage(page)) return false;
    double width = 0, height = 0;
    orientedPaper(setup_, width, height);
    FitThisSizeToPaper(wxSize(static_cast<int>(std::lround(width * kUnitsPerMillimetre)),
                              static_cast<int>(std::lround(height * kUnitsPerMillimetre))));
    fitFont(*dc);
    const double cell = drawnCell_;
    const double pitch = points_ * kPrintLinePitch * kUnitsPerPoint;
    const double left = std::max(0.0, setup_.left) * kUnitsPerMillimetre;
    const double top = std::max(0.0, setup_.top) * kUnitsPerMillimetre;
    dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc->SetTextForeground(*wxBLACK);

    const std::vector<PageLine> lines = pages_->page(static_cast<size_t>(page - 1));
    for (size_t i = 0; i < lines.size(); ++i) {
        const PageLine& line = lines[i];
        const size_t length = line.text.size();
        const wxCoord y = static_cast<wxCoord>(std::lround(top + pitch * static_cast<double>(i)));
        // Runs of one weight, each at its own column.
        size_t from = 0, run = 0;
        while (from < length) {
            const bool bold = run < line.bold.size() && line.bold[run].first <= from;
            size_t to = bold ? std::min(line.bold[run].second, length)
                             : (run < line.bold.size() ? std::min(line.bold[run].first, length) : length);
            if (to <= from) to = from + 1;
            // Blanks draw nothing: a run starts at its first character.
            size_t a = from;
            while (a < to && line.text[a] == U' ') ++a;
            if (a < to) {
                dc->SetFont(bold ? boldFont_ : font_);
                dc->DrawText(wxText(line.text, a, to),
                             static_cast<wxCoord>(std::lround(left + cell * static_cast<double>(a))), y);
            }
            from = to;
            if (bold) ++run;
        }
    }
    return true;
}

void ResultPrintout::OnBeginPrinting() {
    wxPrintout::OnBeginPrinting();
    CountEverySheet(*this, printData_.get(), static_cast<int>(std::min<size_t>(pages_ ? pages_->pageCount() : 1, 2000000000)));
}

void TablePrintout::OnBeginPrinting() {
    wxHtmlPrintout::OnBeginPrinting();
    int minPage = 1, maxPage = 1, from = 1, to = 1;
    GetPageInfo(&minPage, &maxPage, &from, &to);
    CountEverySheet(*this, printData_.get(), maxPage);
}

namespace {

// GTK asks for the document's sheets after the toolkit has told it its count.
gboolean wholeCount(GtkPrintOperation* operation, GtkPrintContext*, gpointer sheets) {
    gtk_print_operation_set_n_pages(operation, GPOINTER_TO_INT(sheets));
    return TRUE;
}

}  // namespace

void CountEverySheet(wxPrintout& printout, wxPrintData* data, int sheets) {
    if (printout.IsPreview() || !data || sheets < 1) return;
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data->GetNativeData());
    GtkPrintOperation* operation = native ? native->GetPrintJob() : nullptr;
    if (!operation) return;
    g_signal_connect(operation, "paginate", G_CALLBACK(wholeCount), GINT_TO_POINTER(sheets));
}

void TablePrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    wxHtmlPrintout::GetPageInfo(minPage, maxPage, pageFrom, pageTo);
    // Before it is laid out the toolkit's printout names no pages, which the print dialog took
    // for "page 1 only": none named is all of them.
    if (*pageTo < 1 || *maxPage < 1) {
        *pageFrom = 0;
        *pageTo = 0;
    }
}

namespace {

// A printout drawn into a PDF file by GTK's export of a print operation, on the printer DC the
// print dialog's printing uses; the callbacks play the toolkit printer's part.
struct PdfJob {
    wxPrintout* printout = nullptr;
    wxPrintData data;
    std::unique_ptr<wxPrinterDC> dc;
    int from = 1, to = 1;
    bool ok = true;
};

void beginPdf(GtkPrintOperation* operation, GtkPrintContext* context, gpointer p) {
    auto* job = static_cast<PdfJob*>(p);
    auto* native = static_cast<wxGtkPrintNativeData*>(job->data.GetNativeData());
    native->SetPrintContext(context);
    job->dc = std::make_unique<wxPrinterDC>(job->data);
    if (!job->dc->IsOk()) {
        job->ok = false;
        gtk_print_operation_cancel(operation);
        return;
    }
    wxPrintout& out = *job->printout;
    wxPrinterDC& dc = *job->dc;
    out.SetPPIScreen(wxGetDisplayPPI());
    out.SetPPIPrinter(dc.GetResolution(), dc.GetResolution());
    out.SetDC(&dc);
    int w = 0, h = 0;
    dc.GetSize(&w, &h);
    out.SetPageSizePixels(w, h);
    out.SetPaperRectPixels(wxRect(0, 0, w, h));
    dc.GetSizeMM(&w, &h);
    out.SetPageSizeMM(w, h);
    out.OnPreparePrinting();
    int minPage = 1, maxPage = 1, from = 1, to = 1;
    out.GetPageInfo(&minPage, &maxPage, &from, &to);
    job->from = std::clamp(job->from, minPage, std::max(minPage, maxPage));
    job->to = std::clamp(job->to, job->from, std::max(minPage, maxPage));
    out.OnBeginPrinting();
    gtk_print_operation_set_n_pages(operation, job->to - job->from + 1);
}

void drawPdfPage(GtkPrintOperation*, GtkPrintContext*, gint index, gpointer p) {
    auto* job = static_cast<PdfJob*>(p);
    if (!job->ok) return;
    wxPrintout& out = *job->printout;
    const int page = job->from + index;
    if (index == 0 && !out.OnBeginDocument(job->from, job->to)) job->ok = false;
    if (out.HasPage(page)) {
        job->dc->StartPage();
        if (!out.OnPrintPage(page)) job->ok = false;
        job->dc->EndPage();
    }
    if (page == job->to) out.OnEndDocument();
}

void endPdf(GtkPrintOperation*, GtkPrintContext*, gpointer p) {
    auto* job = static_cast<PdfJob*>(p);
    if (!job->dc) return;
    job->printout->OnEndPrinting();
    job->printout->SetDC(nullptr);
    job->dc.reset();
}

}  // namespace

bool PrintIntoPdf(wxPrintout& printout, wxPrintDialogData data, const wxString& path) {
    PdfJob job;
    job.printout = &printout;
    job.data = data.GetPrintData();
    int minPage = 1, maxPage = 1, from = 1, to = 1;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    job.from = data.GetAllPages() ? minPage : data.GetFromPage();
    job.to = data.GetAllPages() ? maxPage : data.GetToPage();
    job.data.ConvertToNative();
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(job.data.GetNativeData());
    if (!native) return false;
    GtkPrintSettings* settings = native->GetPrintConfig();
    GtkPrintOperation* operation = gtk_print_operation_new();
    native->SetPrintJob(operation);
    gtk_print_operation_set_print_settings(operation, settings);
    GtkPageSetup* page = gtk_page_setup_new();
    if (GtkPaperSize* paper = gtk_print_settings_get_paper_size(settings)) {
        gtk_page_setup_set_paper_size(page, paper);
        gtk_paper_size_free(paper);
    }
    gtk_page_setup_set_orientation(page, gtk_print_settings_get_orientation(settings));
    gtk_print_operation_set_default_page_setup(operation, page);
    gtk_print_operation_set_export_filename(operation, path.utf8_str());
    g_signal_connect(operation, "begin-print", G_CALLBACK(beginPdf), &job);
    g_signal_connect(operation, "draw-page", G_CALLBACK(drawPdfPage), &job);
    g_signal_connect(operation, "end-print", G_CALLBACK(endPdf), &job);
    GError* error = nullptr;
    const GtkPrintOperationResult result =
        gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_EXPORT, nullptr, &error);
    if (error) g_error_free(error);
    native->SetPrintJob(nullptr);
    g_object_unref(page);
    g_object_unref(operation);
    return job.ok && result == GTK_PRINT_OPERATION_RESULT_APPLY;
}
