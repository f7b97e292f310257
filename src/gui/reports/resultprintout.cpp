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
    const SheetSize sheet = sheetSize(setup_);
    if (std::fabs(sheet.width - w) <= 2 && std::fabs(sheet.height - h) <= 2) return;
    // The print dialog gave other paper: the page is laid out for it.
    setup_.paperWidth = std::min(w, h);
    setup_.paperHeight = std::max(w, h);
    setup_.orientation = w > h ? kLandscape : kPortrait;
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
    if (!dc || !HasPage(page) || !job_.Sheet(*this, page)) return false;
    const SheetSize sheet = sheetSize(setup_);
    FitThisSizeToPaper(wxSize(static_cast<int>(std::lround(sheet.width * kUnitsPerMillimetre)),
                              static_cast<int>(std::lround(sheet.height * kUnitsPerMillimetre))));
    SetLogicalOrigin(0, 0);
    job_.FromPaperCorner(*this, *dc);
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
    job_.Begin(*this, static_cast<int>(std::min<size_t>(pages_ ? pages_->pageCount() : 1, 2000000000)));
}

bool ResultPrintout::OnBeginDocument(int startPage, int endPage) {
    job_.BeginDocument(startPage, endPage);
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

void ResultPrintout::OnEndPrinting() {
    job_.End(*this);
    wxPrintout::OnEndPrinting();
}

void TablePrintout::OnBeginPrinting() {
    wxHtmlPrintout::OnBeginPrinting();
    int minPage = 1, maxPage = 1, from = 1, to = 1;
    GetPageInfo(&minPage, &maxPage, &from, &to);
    job_.Begin(*this, maxPage);
}

bool TablePrintout::OnBeginDocument(int startPage, int endPage) {
    job_.BeginDocument(startPage, endPage);
    return wxHtmlPrintout::OnBeginDocument(startPage, endPage);
}

bool TablePrintout::OnPrintPage(int page) {
    if (!job_.Sheet(*this, page)) return false;
    // The toolkit lays the table out inside the margins without moving the origin.
    if (wxDC* dc = GetDC()) job_.FromPaperCorner(*this, *dc);
    return wxHtmlPrintout::OnPrintPage(page);
}

void TablePrintout::OnEndPrinting() {
    job_.End(*this);
    wxHtmlPrintout::OnEndPrinting();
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

PrintJob* JobOf(wxPrintout& printout) {
    if (auto* result = dynamic_cast<ResultPrintout*>(&printout)) return &result->Job();
    if (auto* table = dynamic_cast<TablePrintout*>(&printout)) return &table->Job();
    return nullptr;
}

namespace {

GtkPrintOperation* operationOf(wxPrintData* data) {
    auto* native = data ? dynamic_cast<wxGtkPrintNativeData*>(data->GetNativeData()) : nullptr;
    return native ? native->GetPrintJob() : nullptr;
}

// GTK asks for the document's sheets after the toolkit has told it its count.
gboolean wholeCount(GtkPrintOperation* operation, GtkPrintContext*, gpointer sheets) {
    gtk_print_operation_set_n_pages(operation, GPOINTER_TO_INT(sheets));
    return TRUE;
}

void jobDone(GtkPrintOperation* operation, GtkPrintOperationResult result, gpointer job) {
    wxString reason;
    if (result == GTK_PRINT_OPERATION_RESULT_ERROR) {
        // Taken from the operation: the reason is told once, by the program.
        GError* error = nullptr;
        gtk_print_operation_get_error(operation, &error);
        if (error) {
            reason = wxString::FromUTF8(error->message);
            g_error_free(error);
        }
    }
    static_cast<PrintJob*>(job)->Done(result == GTK_PRINT_OPERATION_RESULT_ERROR, reason);
}

}  // namespace

PrintJob::PrintJob() = default;
PrintJob::~PrintJob() = default;

void PrintJob::PrintsWith(const wxPrintData& data) { printData_ = std::make_unique<wxPrintData>(data); }

void PrintJob::Begin(wxPrintout& printout, int sheets) {
    if (printout.IsPreview()) return;
    stopped_ = false;
    failure_.clear();
    from_ = 1;
    to_ = std::max(1, sheets);
    if (GtkPrintOperation* operation = operationOf(printData_.get())) {
        g_signal_connect(operation, "paginate", G_CALLBACK(wholeCount), GINT_TO_POINTER(std::max(1, sheets)));
        g_signal_connect(operation, "done", G_CALLBACK(jobDone), this);
        // GTK draws from the paper's corner (see FromPaperCorner).
        gtk_print_operation_set_use_full_page(operation, TRUE);
    }
    if (watch_) {
        watching_ = true;
        watch_->begin();
    }
}

void PrintJob::FromPaperCorner(wxPrintout& printout, wxDC& dc) const {
    if (printout.IsPreview()) return;
    // GTK draws from the paper's corner (it is told so as the job begins), and the toolkit's
    // printer DC moves the origin back by the margins of GTK's printable area as each sheet
    // starts: those are added again.
    auto* native = printData_ ? dynamic_cast<wxGtkPrintNativeData*>(printData_->GetNativeData()) : nullptr;
    GtkPrintContext* context = native ? native->GetPrintContext() : nullptr;
    GtkPageSetup* setup = context ? gtk_print_context_get_page_setup(context) : nullptr;
    if (!setup) return;
    const double perPoint = dc.GetPPI().x / 72.0;
    dc.SetDeviceOrigin(static_cast<int>(std::lround(gtk_page_setup_get_left_margin(setup, GTK_UNIT_POINTS) * perPoint)),
                       static_cast<int>(std::lround(gtk_page_setup_get_top_margin(setup, GTK_UNIT_POINTS) * perPoint)));
}

void PrintJob::BeginDocument(int from, int to) {
    from_ = from;
    to_ = std::max(from, to);
}

bool PrintJob::Sheet(wxPrintout& printout, int page) {
    if (printout.IsPreview() || !watching_) return true;
    if (stopped_) return false;
    if (watch_->sheet(page - from_ + 1, to_ - from_ + 1)) return true;
    stopped_ = true;
    if (GtkPrintOperation* operation = operationOf(printData_.get())) gtk_print_operation_cancel(operation);
    return false;
}

void PrintJob::End(wxPrintout&) {
    if (!watching_) return;
    watching_ = false;
    watch_->end();
}

void PrintJob::Done(bool failed, const wxString& reason) {
    if (failed) failure_ = reason.empty() ? wxString(wxS("the print system gave no reason")) : reason;
}
