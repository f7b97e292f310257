#include "gui/reports/resultprintout.h"

#include <algorithm>
#include <cmath>
#include <gtk/gtk.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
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

// ---- every printout of the program ----

void ProgramPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    const int n = static_cast<int>(std::clamp<size_t>(SheetCount(), 1, 2000000000));
    *minPage = 1;
    *maxPage = n;
    *pageFrom = 1;
    *pageTo = n;
}

bool ProgramPrintout::HasPage(int page) { return page >= 1 && static_cast<size_t>(page) <= SheetCount(); }

void ProgramPrintout::OnPreparePrinting() {
    int w = 0, h = 0;
    GetPageSizeMM(&w, &h);
    if (w <= 0 || h <= 0) return;
    const SheetSize sheet = sheetSize(setup_);
    if (std::fabs(sheet.width - w) <= 2 && std::fabs(sheet.height - h) <= 2) return;
    // The print dialog gave other paper: the sheets are laid out for it.
    setup_.paperWidth = std::min(w, h);
    setup_.paperHeight = std::max(w, h);
    setup_.orientation = w > h ? kLandscape : kPortrait;
    LayOutAgain();
}

void ProgramPrintout::OnBeginPrinting() {
    wxPrintout::OnBeginPrinting();
    job_.Begin(*this, static_cast<int>(std::clamp<size_t>(SheetCount(), 1, 2000000000)));
}

bool ProgramPrintout::OnBeginDocument(int startPage, int endPage) {
    job_.BeginDocument(startPage, endPage);
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

bool ProgramPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc || !HasPage(page) || job_.SheetStopped(*this, page)) return false;
    const SheetSize sheet = sheetSize(setup_);
    FitThisSizeToPaper(wxSize(static_cast<int>(std::lround(sheet.width * kUnitsPerMillimetre)),
                              static_cast<int>(std::lround(sheet.height * kUnitsPerMillimetre))));
    SetLogicalOrigin(0, 0);
    job_.FromPaperCorner(*this, *dc);
    DrawSheet(*dc, page);
    return true;
}

void ProgramPrintout::OnEndPrinting() {
    job_.End(*this);
    wxPrintout::OnEndPrinting();
}

// ---- a result page ----

ResultPrintout::ResultPrintout(std::shared_ptr<PrintedPages> pages, const wxString& face, double points,
                               const PageSettings& setup, const wxString& title)
    : ProgramPrintout(setup, title), pages_(std::move(pages)), face_(face), points_(points) {}

std::unique_ptr<ProgramPrintout> ResultPrintout::Copy() const {
    return std::make_unique<ResultPrintout>(pages_, face_, points_, setup_, GetTitle());
}

void ResultPrintout::LayOutAgain() {
    if (!pages_) return;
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

void ResultPrintout::DrawSheet(wxDC& dc, int page) {
    fitFont(dc);
    const double cell = drawnCell_;
    const double pitch = points_ * kPrintLinePitch * kUnitsPerPoint;
    const double left = std::max(0.0, setup_.left) * kUnitsPerMillimetre;
    const double top = std::max(0.0, setup_.top) * kUnitsPerMillimetre;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);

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
                dc.SetFont(bold ? boldFont_ : font_);
                dc.DrawText(wxText(line.text, a, to),
                            static_cast<wxCoord>(std::lround(left + cell * static_cast<double>(a))), y);
            }
            from = to;
            if (bold) ++run;
        }
    }
}

// ---- tables ----

namespace {

// A row's height in lines of the face (a line and the cell's padding above and below), and the
// padding, in ems.
constexpr double kRowPitch = 1.9;
constexpr double kCellPadding = 0.35;
// The size the columns are measured at.
constexpr int kMeasuredPoints = 200;

// Each table's columns as wide as their widest cell and the title, in ems of the face: measured
// once on a screen DC at a size where its rounding does not show, the same for every DC after.
std::vector<std::vector<double>> columnWidths(const std::vector<PrintTable>& tables, const wxString& face) {
    wxBitmap bitmap(8, 8);
    wxMemoryDC dc(bitmap);
    wxFontInfo info(kMeasuredPoints);
    if (!face.empty()) info.FaceName(face);
    const wxFont font(info);
    const wxFont bold = font.Bold();
    wxCoord w = 0, h = 0;
    dc.SetFont(font);
    dc.GetTextExtent(wxS("Ag"), &w, &h);
    // The face's line is 1.2 em, as it is drawn.
    const double perEm = h > 0 ? h / kPrintLinePitch : kMeasuredPoints;
    auto ems = [&](const wxString& text, const wxFont& f) {
        dc.SetFont(f);
        wxCoord tw = 0, th = 0;
        dc.GetTextExtent(text, &tw, &th);
        return tw / perEm;
    };
    std::vector<std::vector<double>> columns(tables.size());
    for (size_t t = 0; t < tables.size(); ++t) {
        const PrintTable& table = tables[t];
        std::vector<double>& widths = columns[t];
        widths.assign(table.heads.size(), 0);
        for (size_t c = 0; c < table.heads.size(); ++c) widths[c] = ems(table.heads[c], bold);
        for (const std::vector<wxString>& row : table.rows)
            for (size_t c = 0; c < widths.size() && c < row.size(); ++c) widths[c] = std::max(widths[c], ems(row[c], font));
        double total = 0;
        for (double& column : widths) total += column += 2 * kCellPadding;
        const double title = ems(table.title, bold) + 2 * kCellPadding;
        if (title > total && !widths.empty())
            for (double& column : widths) column += (title - total) / static_cast<double>(widths.size());
    }
    return columns;
}

}  // namespace

TablesPrintout::TablesPrintout(std::shared_ptr<const std::vector<PrintTable>> tables, const wxString& face,
                               double points, const PageSettings& setup, const wxString& title)
    : ProgramPrintout(setup, title),
      tables_(std::move(tables)),
      face_(face),
      points_(points),
      columns_(std::make_shared<std::vector<std::vector<double>>>(columnWidths(*tables_, face_))) {
    LayOutAgain();
}

TablesPrintout::TablesPrintout(const TablesPrintout& other)
    : ProgramPrintout(other.setup_, other.GetTitle()),
      tables_(other.tables_),
      face_(other.face_),
      points_(other.points_),
      columns_(other.columns_),
      sheets_(other.sheets_) {}

std::unique_ptr<ProgramPrintout> TablesPrintout::Copy() const { return std::make_unique<TablesPrintout>(*this); }

void TablesPrintout::LayOutAgain() {
    // Rows of one height: the rows a sheet holds follow from the paper and the margins alone.
    const SheetSize sheet = sheetSize(setup_);
    const double height = (sheet.height - std::max(0.0, setup_.top) - std::max(0.0, setup_.bottom)) * kUnitsPerMillimetre;
    const double pitch = points_ * kRowPitch * kUnitsPerPoint;
    const size_t perSheet = std::max<size_t>(1, static_cast<size_t>(std::max(0.0, std::floor(height / pitch))));
    sheets_.assign(1, {});
    auto room = [&] { return perSheet - sheets_.back().size(); };
    auto place = [&](Row row) {
        if (room() == 0) sheets_.emplace_back();
        sheets_.back().push_back(row);
    };
    for (size_t t = 0; t < tables_->size(); ++t) {
        const PrintTable& table = (*tables_)[t];
        if (t > 0 && !sheets_.back().empty() && room() > 0) sheets_.back().push_back(Row{kGap, 0});
        // A table's title and heads stand on the sheet of its first row.
        const size_t opening = table.rows.empty() ? 2 : 3;
        if (!sheets_.back().empty() && room() < opening && perSheet >= opening) sheets_.emplace_back();
        place(Row{t, kTitle});
        place(Row{t, kHeads});
        for (size_t r = 0; r < table.rows.size(); ++r) {
            // A table going on to the next sheet repeats its heads there.
            if (room() == 0 && perSheet >= 2) {
                sheets_.emplace_back();
                sheets_.back().push_back(Row{t, kHeads});
            }
            place(Row{t, static_cast<int>(r)});
        }
    }
    // A blank row never ends a sheet.
    for (std::vector<Row>& rows : sheets_)
        while (!rows.empty() && rows.back().table == kGap) rows.pop_back();
}

void TablesPrintout::DrawSheet(wxDC& dc, int page) {
    const SheetSize sheet = sheetSize(setup_);
    const double left = std::max(0.0, setup_.left) * kUnitsPerMillimetre;
    const double top = std::max(0.0, setup_.top) * kUnitsPerMillimetre;
    const double width = std::max(1.0, (sheet.width - std::max(0.0, setup_.left) - std::max(0.0, setup_.right)) *
                                           kUnitsPerMillimetre);
    const double em = points_ * kUnitsPerPoint;
    const double pitch = points_ * kRowPitch * kUnitsPerPoint;
    const double padding = kCellPadding * em;

    // The face at the size whose line is 1.2 em on this DC, however the DC scales a face.
    wxFontInfo info(100);
    if (!face_.empty()) info.FaceName(face_);
    wxFont font(info);
    dc.SetFont(font);
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(wxS("Ag"), &w, &h);
    double size = h > 0 ? 100.0 * em * kPrintLinePitch / h : points_;
    font.SetFractionalPointSize(std::max(0.5, size));
    wxFont bold = font.Bold();

    // A table wider than the paper is drawn smaller.
    std::vector<std::vector<double>> columns = *columns_;
    double widest = 0;
    for (std::vector<double>& widths : columns) {
        double total = 0;
        for (double& column : widths) total += column *= em;
        widest = std::max(widest, total);
    }
    if (widest > width) {
        const double shrink = width / widest;
        font.SetFractionalPointSize(std::max(0.5, size * shrink));
        bold = font.Bold();
        for (std::vector<double>& widths : columns)
            for (double& column : widths) column *= shrink;
    }

    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    dc.SetPen(wxPen(*wxBLACK, std::max(1, static_cast<int>(std::lround(em / 20)))));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    auto at = [](double v) { return static_cast<wxCoord>(std::lround(v)); };
    // A cell's text, centred or from its left, made smaller where this DC draws it wider than the
    // cell.
    auto cell = [&](const wxString& text, const wxFont& f, double x, double y, double cellWidth, bool centred) {
        dc.DrawRectangle(at(x), at(y), at(x + cellWidth) - at(x) + 1, at(y + pitch) - at(y) + 1);
        if (text.empty()) return;
        wxFont drawn = f;
        dc.SetFont(drawn);
        wxCoord tw = 0, th = 0;
        dc.GetTextExtent(text, &tw, &th);
        const double inner = cellWidth - 2 * padding;
        if (tw > inner && tw > 0) {
            drawn.SetFractionalPointSize(std::max(0.5, f.GetFractionalPointSize() * inner / tw));
            dc.SetFont(drawn);
            dc.GetTextExtent(text, &tw, &th);
        }
        const double tx = centred ? x + (cellWidth - tw) / 2 : x + padding;
        dc.DrawText(text, at(tx), at(y + (pitch - th) / 2));
    };

    const std::vector<Row>& rows = sheets_[static_cast<size_t>(page - 1)];
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (row.table == kGap) continue;
        const PrintTable& table = (*tables_)[row.table];
        const std::vector<double>& widths = columns[row.table];
        const double y = top + pitch * static_cast<double>(i);
        if (row.row == kTitle) {
            double total = 0;
            for (double column : widths) total += column;
            cell(table.title, bold, left, y, total, true);
            continue;
        }
        double x = left;
        for (size_t c = 0; c < widths.size(); ++c) {
            if (row.row == kHeads) cell(table.heads[c], bold, x, y, widths[c], true);
            else cell(c < table.rows[static_cast<size_t>(row.row)].size() ? table.rows[static_cast<size_t>(row.row)][c] : wxString(),
                      font, x, y, widths[c], false);
            x += widths[c];
        }
    }
}

PrintJob* JobOf(wxPrintout& printout) {
    if (auto* own = dynamic_cast<ProgramPrintout*>(&printout)) return &own->Job();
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

bool PrintJob::SheetStopped(wxPrintout& printout, int page) {
    if (printout.IsPreview() || !watching_) return false;
    if (stopped_) return true;
    if (!watch_->sheetStopped(page - from_ + 1, to_ - from_ + 1)) return false;
    stopped_ = true;
    if (GtkPrintOperation* operation = operationOf(printData_.get())) gtk_print_operation_cancel(operation);
    return true;
}

void PrintJob::End(wxPrintout&) {
    if (!watching_) return;
    watching_ = false;
    watch_->end();
}

void PrintJob::Done(bool failed, const wxString& reason) {
    if (failed) failure_ = reason.empty() ? wxString(wxS("the print system gave no reason")) : reason;
}
