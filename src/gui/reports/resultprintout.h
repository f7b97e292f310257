// The printout of a result page (core/reports/printpages.h): the page's lines in fixed-width
// printed lines of the print font, so many to a sheet, each sheet decoded and drawn only when
// the preview or the printer asks for it. Bold keys are drawn bold, every character through the
// page's code page, as the result viewer draws them. The letter tables have a printout of their
// own, laid out from the page set-up alone like the pages.
#pragma once

#include <memory>
#include <vector>
#include <wx/cmndata.h>
#include <wx/prntbase.h>

#include "core/reports/converters.h"
#include "core/reports/printpages.h"

// Told of the sheets as they go to the printer (never the preview's): the windows show the
// progress and hear Stop.
class PrintWatch {
public:
    virtual ~PrintWatch() = default;
    // The print dialog has been answered and sheets are about to be drawn.
    virtual void begin() = 0;
    // Sheet `sheet` of the `sheets` this job prints is about to be drawn; true once the user
    // has stopped the print (the sheet is not drawn).
    [[nodiscard]] virtual bool sheetStopped(int sheet, int sheets) = 0;
    // The job has ended: printed, stopped or failed.
    virtual void end() = 0;
};

// A printout's side of the print job it goes out in. The toolkit's GTK printer tells GTK that a
// range of sheets (say 5 to 7) is a document of as many sheets (3), and GTK then prints only
// those of the range below that count (5 to 7 printed nothing, 2 to 4 only 2 and 3): the job is
// given the document's whole count as printing begins. Stop cancels the job through GTK (which
// then sends nothing to the printer), and a job that failed keeps GTK's reason.
class PrintJob {
public:
    PrintJob();
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // The print settings the printer is given, whose GTK settings and print job a copy shares.
    void PrintsWith(const wxPrintData& data);
    void WatchedBy(std::shared_ptr<PrintWatch> watch) { watch_ = std::move(watch); }

    // Called by the printout as the toolkit calls it.
    void Begin(wxPrintout& printout, int sheets);
    void BeginDocument(int from, int to);
    // True when the sheet is not to be drawn: the print was stopped and the job cancelled.
    [[nodiscard]] bool SheetStopped(wxPrintout& printout, int page);
    void End(wxPrintout& printout);

    // The sheet's origin put at the paper's corner in either orientation, after the printout
    // has set its scale: where the margins of Page Setup are measured from.
    void FromPaperCorner(wxPrintout& printout, wxDC& dc) const;

    // Why the last job failed (GTK's words), empty when it did not.
    const wxString& Failure() const { return failure_; }
    bool Stopped() const { return stopped_; }

    // GTK's answer as the job ends (the GTK print operation's "done").
    void Done(bool failed, const wxString& reason);

private:
    std::unique_ptr<wxPrintData> printData_;
    std::shared_ptr<PrintWatch> watch_;
    int from_ = 1, to_ = 1;
    bool watching_ = false;
    bool stopped_ = false;
    wxString failure_;
};

// A printout of the program's own: its sheets drawn in tenths of a point from the paper's
// corner, laid out for the page set-up's paper (or the paper the print dialog gave), the same
// sheets in the preview and on paper. The print job is served here for every such printout.
class ProgramPrintout : public wxPrintout {
public:
    ProgramPrintout(const PageSettings& setup, const wxString& title) : wxPrintout(title), setup_(setup) {}

    // Another printout of the same sheets: the preview shows one and prints with the other.
    virtual std::unique_ptr<ProgramPrintout> Copy() const = 0;
    // The number of sheets.
    virtual size_t SheetCount() const = 0;

    // Sheets 1 to N, all of them chosen: the print dialog opens on all pages.
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool HasPage(int page) override;
    // Lays the sheets out again when the paper the printer was given is not the page set-up's
    // (chosen in the print dialog).
    void OnPreparePrinting() override;
    void OnBeginPrinting() override;
    bool OnBeginDocument(int startPage, int endPage) override;
    bool OnPrintPage(int page) override;
    void OnEndPrinting() override;

    PrintJob& Job() { return job_; }
    const PageSettings& Setup() const { return setup_; }

protected:
    // The sheets laid out again for the paper now in `setup_`.
    virtual void LayOutAgain() = 0;
    // Draws sheet `page` (from 1) on `dc`, whose units are tenths of a point from the paper's
    // corner.
    virtual void DrawSheet(wxDC& dc, int page) = 0;

    PageSettings setup_;

private:
    PrintJob job_;
};

class ResultPrintout : public ProgramPrintout {
public:
    // `pages` laid out for `setup` in `face` at `points`.
    ResultPrintout(std::shared_ptr<PrintedPages> pages, const wxString& face, double points,
                   const PageSettings& setup, const wxString& title);

    std::unique_ptr<ProgramPrintout> Copy() const override;
    size_t SheetCount() const override { return pages_ ? pages_->pageCount() : 0; }
    const std::shared_ptr<PrintedPages>& Pages() const { return pages_; }

protected:
    void LayOutAgain() override;
    void DrawSheet(wxDC& dc, int page) override;

private:
    // The font drawn at on the current DC: the face scaled so a character fills its cell.
    void fitFont(wxDC& dc);

    std::shared_ptr<PrintedPages> pages_;
    wxString face_;
    double points_;
    wxFont font_, boldFont_;
    double drawnCell_ = 0;  // a column's width as the DC draws the face
};

// A table on paper: a title over all its columns, the columns' heads, and its rows (as many
// cells as heads).
struct PrintTable {
    wxString title;
    std::vector<wxString> heads;
    std::vector<std::vector<wxString>> rows;
};

// Tables one below the other (the letter frequencies), rows of one height, bordered cells. The
// sheets are found from the page set-up alone, so every sheet breaks where the preview shows it;
// a table that goes on to the next sheet repeats its heads there.
class TablesPrintout : public ProgramPrintout {
public:
    TablesPrintout(std::shared_ptr<const std::vector<PrintTable>> tables, const wxString& face, double points,
                   const PageSettings& setup, const wxString& title);
    TablesPrintout(const TablesPrintout& other);

    std::unique_ptr<ProgramPrintout> Copy() const override;
    size_t SheetCount() const override { return sheets_.size(); }

    // A row of a sheet: of table `table`, its title (kTitle), heads (kHeads) or row `row`; a
    // blank row between tables has table kGap.
    static constexpr int kTitle = -2, kHeads = -1;
    static constexpr size_t kGap = static_cast<size_t>(-1);
    struct Row {
        size_t table;
        int row;
        bool operator==(const Row& other) const { return table == other.table && row == other.row; }
    };
    const std::vector<std::vector<Row>>& Sheets() const { return sheets_; }

protected:
    void LayOutAgain() override;
    void DrawSheet(wxDC& dc, int page) override;

private:
    std::shared_ptr<const std::vector<PrintTable>> tables_;
    wxString face_;
    double points_;
    // Each table's column widths in ems, measured once, so every DC draws the same columns.
    std::shared_ptr<const std::vector<std::vector<double>>> columns_;
    std::vector<std::vector<Row>> sheets_;
};

// The print job of a printout made by the program (null for any other).
PrintJob* JobOf(wxPrintout& printout);
