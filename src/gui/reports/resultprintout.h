// The printout of a result page (core/reports/printpages.h): the page's lines in fixed-width
// printed lines of the print font, so many to a sheet, each sheet decoded and drawn only when
// the preview or the printer asks for it. Bold keys are drawn bold, every character through the
// page's code page, as the result viewer draws them.
#pragma once

#include <memory>
#include <wx/cmndata.h>
#include <wx/html/htmprint.h>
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
    // Sheet `sheet` of the `sheets` this job prints is about to be drawn; false once the user
    // has stopped the print.
    virtual bool sheet(int sheet, int sheets) = 0;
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
    // False when the sheet is not to be drawn: the job has been cancelled.
    bool Sheet(wxPrintout& printout, int page);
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

class ResultPrintout : public wxPrintout {
public:
    // `pages` laid out for `setup` in `face` at `points`.
    ResultPrintout(std::shared_ptr<PrintedPages> pages, const wxString& face, double points,
                   const PageSettings& setup, const wxString& title);

    // Sheets 1 to N, all of them chosen: the print dialog opens on all pages.
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool HasPage(int page) override;
    // Lays the page out again when the paper the printer was given is not the page set-up's
    // (chosen in the print dialog).
    void OnPreparePrinting() override;
    void OnBeginPrinting() override;
    bool OnBeginDocument(int startPage, int endPage) override;
    bool OnPrintPage(int page) override;
    void OnEndPrinting() override;

    const std::shared_ptr<PrintedPages>& Pages() const { return pages_; }
    PrintJob& Job() { return job_; }

private:
    // The font drawn at on the current DC: the face scaled so a character fills its cell.
    void fitFont(wxDC& dc);

    std::shared_ptr<PrintedPages> pages_;
    wxString face_;
    double points_;
    PageSettings setup_;
    wxFont font_, boldFont_;
    double drawnCell_ = 0;  // a column's width as the DC draws the face
    PrintJob job_;
};

// The toolkit's HTML printout for the one page that is a table (the letter frequencies, a few
// hundred rows at most), opening the print dialog on all its pages as well.
class TablePrintout : public wxHtmlPrintout {
public:
    using wxHtmlPrintout::wxHtmlPrintout;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    void OnBeginPrinting() override;
    bool OnBeginDocument(int startPage, int endPage) override;
    bool OnPrintPage(int page) override;
    void OnEndPrinting() override;
    PrintJob& Job() { return job_; }

private:
    PrintJob job_;
};

// The print job of a printout made by the program (null for any other).
PrintJob* JobOf(wxPrintout& printout);
