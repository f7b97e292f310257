// The printout of a result page (core/reports/printpages.h): the page's lines in fixed-width
// printed lines of the print font, so many to a sheet, each sheet decoded and drawn only when
// the preview or the printer asks for it. Bold keys are drawn bold, every character through the
// page's code page, as the result viewer draws them.
#pragma once

#include <memory>
#include <wx/html/htmprint.h>
#include <wx/cmndata.h>
#include <wx/prntbase.h>

#include "core/reports/converters.h"
#include "core/reports/printpages.h"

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
    bool OnPrintPage(int page) override;

    void OnBeginPrinting() override;

    const std::shared_ptr<PrintedPages>& Pages() const { return pages_; }
    // The print settings the printer is given, whose GTK settings and print job a copy shares
    // (see CountEverySheet).
    void PrintsWith(const wxPrintData& data) { printData_ = std::make_unique<wxPrintData>(data); }

private:
    // The font drawn at on the current DC: the face scaled so a character fills its cell.
    void fitFont(wxDC& dc);

    std::shared_ptr<PrintedPages> pages_;
    wxString face_;
    double points_;
    PageSettings setup_;
    wxFont font_, boldFont_;
    double drawnCell_ = 0;  // a column's width as the DC draws the face
    std::unique_ptr<wxPrintData> printData_;
};

// The toolkit's HTML printout for the one page that is a table (the letter frequencies, a few
// hundred rows at most), opening the print dialog on all its pages as well.
class TablePrintout : public wxHtmlPrintout {
public:
    using wxHtmlPrintout::wxHtmlPrintout;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    void OnBeginPrinting() override;
    void PrintsWith(const wxPrintData& data) { printData_ = std::make_unique<wxPrintData>(data); }

private:
    std::unique_ptr<wxPrintData> printData_;
};

// The toolkit's GTK printer tells GTK that a range of sheets (say 5 to 7) is a document of as
// many sheets (3), and GTK then prints only those of the range below that count (5 to 7
// printed nothing, 2 to 4 only 2 and 3). Called as printing begins, this gives GTK the
// document's whole count once the toolkit has given its own, so every sheet of the range
// prints. `data`: the print settings the printer was given.
void CountEverySheet(wxPrintout& printout, wxPrintData* data, int sheets);

// Prints `printout` into a PDF file at `path` with the settings and the sheets of `data` (all
// of them, or its range), without a dialog: GTK's export of a print operation, drawn on the
// same printer DC as a print to a printer.
bool PrintIntoPdf(wxPrintout& printout, wxPrintDialogData data, const wxString& path);
