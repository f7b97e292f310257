// Preview and print of result pages through the program's own printout: the print dialog's
// data, sheets of the right lines, Stop while the sheets are counted, PDF files that hold every
// citation in each code page, and a TAB in a context in every export.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <wx/gtk/print.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/button.h>
#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/html/htmprint.h>
#include <wx/notebook.h>
#include <wx/paper.h>
#include <wx/prntbase.h>
#include <wx/stattext.h>

#include "core/base/codepage.h"
#include "core/reports/printpages.h"
#include "core/reports/saving.h"
#include "gui/app/frontpanel.h"
#include "gui/app/htmlwindow.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/reports/resultprintout.h"
#include "gui/reports/statisticspanel.h"
#include "gui/reports/wordlistpanel.h"
#include "gui_test_support.h"
#include "print_support.h"
#include "real_input_support.h"
#include "support/temp_dir.h"

namespace {

const TempDir& scratch() {
    static TempDir dir;
    return dir;
}

MyFrame* Frame() { return StartedFrame(scratch().file("settings.ini")); }

class Printout : public FrameSuite {};

// A project of one text in code page `cp` whose letters are `capital` and `smaller`, opened as
// File > Open opens it.
void OpenTextProject(const TempDir& dir, const std::string& text, const std::string& capital,
                     const std::string& smaller, int cp) {
    OpenBuiltProject(Frame(), OneTextProject("Printing", dir.write("text.txt", text), capital, smaller, cp), dir.path(),
                     dir.file("printing.jex"));
}

std::string range(unsigned char first, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(first + i);
    return s;
}

// A KWIC concordance of a whole word typed on the Concordance page, with `context` characters
// of context.
void RunKwic(const std::string& key, int cp, long context = 20) {
    MyFrame* frame = Frame();
    frame->context = context;
    frame->bold = true;
    RunTypedKwic(frame, key, cp);
}

// A4 portrait inside 25 mm margins, whatever a test before chose.
void DefaultPageSetup() {
    MyFrame* frame = Frame();
    frame->printer->GetPageSetupData()->SetMarginTopLeft(wxPoint(25, 25));
    frame->printer->GetPageSetupData()->SetMarginBottomRight(wxPoint(25, 25));
    frame->printer->GetPrintData()->SetOrientation(wxPORTRAIT);
    frame->printer->GetPrintData()->SetPaperId(wxPAPER_A4);
}

HtmlWindow* View() { return Frame()->frontPanel->concordancePanel->resultView; }

// The viewer's lines as UTF-8, empty lines at the end left out.
std::vector<std::string> ViewerLines() {
    std::vector<std::string> out;
    HtmlWindow* view = View();
    for (size_t l = 0; l < view->GetLineCount(); ++l) {
        std::string line;
        for (char32_t c : view->ShownLine(l).text) appendUtf8(line, c);
        out.push_back(line);
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

std::string Utf8Of(const PageLine& line) {
    std::string s;
    for (char32_t c : line.text) appendUtf8(s, c);
    return s;
}

// Blanks run together and trimmed: pdftotext spaces words as it sees them.
std::string Squeezed(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\f') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

// The PDF's text, line by line, blanks squeezed.
std::vector<std::string> PdfLines(const std::string& pdf) {
    std::vector<std::string> out;
    std::istringstream in(RunCommand("pdftotext -layout -enc UTF-8 '" + pdf + "' -"));
    std::string line;
    while (std::getline(in, line)) {
        line = Squeezed(line);
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

int PdfPages(const std::string& pdf) {
    const std::string info = RunCommand("pdfinfo '" + pdf + "'");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Russian in CP1251: the letters А..Я and а..я; `n` lines that each cite дом.
const int cp1251 = codePageIndexForShortName("CP1251");
std::string RussianLines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "\xCC\xE8\xF0 " + std::to_string(i) + " \xE8 \xE4\xEE\xEC \xED\xE0 \xE3\xEE\xF0\xE5.\n";
    return text;
}
const std::string kDom = "\xE4\xEE\xEC";  // дом

// A KWIC concordance of дом in `n` Russian lines, on the Concordance page.
ConcordancePanel* RussianConcordance(const TempDir& dir, int n) {
    OpenTextProject(dir, RussianLines(n), range(0xC0, 32), range(0xE0, 32), cp1251);
    RunKwic(kDom, cp1251);
    return Frame()->frontPanel->concordancePanel;
}


// The top-left corner of what a sheet shows, in millimetres from the paper's corner: the ink's
// first column and row, or (where pdftotext reads it) the first character's box.
struct Corner {
    double left = -1, top = -1;
    double right = -1, bottom = -1;  // the ink's last column and row
};

// The first and last columns and rows of the dark pixels of a grey image of `width` by `height`
// pixels, scaled to a sheet of `sheetWidth` by `sheetHeight` millimetres.
Corner InkCorner(const std::function<int(int, int)>& grey, int width, int height, double sheetWidth, double sheetHeight) {
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (grey(x, y) < 128) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    if (left == width) return Corner{};
    return Corner{left * sheetWidth / width, top * sheetHeight / height, (right + 1) * sheetWidth / width,
                  (bottom + 1) * sheetHeight / height};
}

// The ink of sheet `sheet` of the PDF, drawn by pdftoppm.
Corner PdfInk(const std::string& pdf, double sheetWidth, double sheetHeight, int sheet = 1) {
    const std::string k = std::to_string(sheet);
    RunCommand("pdftoppm -r 254 -gray -f " + k + " -l " + k + " -singlefile '" + pdf + "' '" + pdf + "'");
    const std::string pgm = readFileBytes(pdf + ".pgm");
    std::istringstream in(pgm);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    in >> magic >> width >> height >> depth;
    const size_t start = static_cast<size_t>(in.tellg()) + 1;
    if (magic != "P5" || width <= 0 || pgm.size() < start + static_cast<size_t>(width) * height) return Corner{};
    return InkCorner([&](int x, int y) { return static_cast<unsigned char>(pgm[start + static_cast<size_t>(y) * width + x]); },
                     width, height, sheetWidth, sheetHeight);
}

// The first character's box on sheet 1 of the PDF, as pdftotext reads it.
Corner PdfTextCorner(const std::string& pdf) {
    const std::string boxes = RunCommand("pdftotext -bbox -f 1 -l 1 '" + pdf + "' -");
    Corner corner{1e9, 1e9};
    for (size_t at = boxes.find("<word "); at != std::string::npos; at = boxes.find("<word ", at + 1)) {
        const double x = std::atof(boxes.c_str() + boxes.find("xMin=\"", at) + 6);
        const double y = std::atof(boxes.c_str() + boxes.find("yMin=\"", at) + 6);
        corner.left = std::min(corner.left, x * 25.4 / 72);
        corner.top = std::min(corner.top, y * 25.4 / 72);
    }
    return corner;
}

// The toolkit's GTK preview, as File > Preview makes it, with the sheet it shows at hand.
class SheetPreview : public wxGtkPrintPreview {
public:
    using wxGtkPrintPreview::wxGtkPrintPreview;
    const wxBitmap* Shown() const { return m_previewBitmap; }
};

// Where the preview puts the ink of sheet `sheet`, drawn at `zoom` per cent.
Corner PreviewInk(MyFrame* frame, double sheetWidth, double sheetHeight, int sheet = 1, int zoom = 300) {
    std::unique_ptr<wxPrintout> printout = frame->MakeResultPrintout();
    if (!printout) return Corner{};
    wxPrintDialogData data = frame->PrintDialogDataFor(*printout);
    SheetPreview preview(printout.release(), nullptr, &data);
    wxFrame window(frame, wxID_ANY, wxS("preview"));
    auto* canvas = new wxPreviewCanvas(&preview, &window);
    preview.SetCanvas(canvas);
    preview.SetZoom(zoom);
    if (!preview.RenderPage(sheet) || !preview.Shown()) return Corner{};
    const wxImage image = preview.Shown()->ConvertToImage();
    return InkCorner([&](int x, int y) { return (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y)) / 3; },
                     image.GetWidth(), image.GetHeight(), sheetWidth, sheetHeight);
}

// The text of sheet `sheet` of the PDF, line by line, blanks squeezed.
std::vector<std::string> PdfSheetLines(const std::string& pdf, int sheet) {
    const std::string k = std::to_string(sheet);
    std::vector<std::string> out;
    std::istringstream in(RunCommand("pdftotext -layout -enc UTF-8 -f " + k + " -l " + k + " '" + pdf + "' -"));
    for (std::string line; std::getline(in, line);) {
        line = Squeezed(line);
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

// The preview window's preview.
wxPrintPreviewBase* PreviewOf(wxPreviewFrame* frame) {
    for (wxWindow* child : frame->GetChildren())
        if (auto* bar = dynamic_cast<wxPreviewControlBar*>(child)) return bar->GetPrintPreview();
    return nullptr;
}

// The Letter Frequencies page of the Russian project's statistics, shown.
void ShowLetterFrequencies(MyFrame* frame) {
    StatisticsPanel* statistics = frame->frontPanel->statisticsPanel;
    frame->frontPanel->notebook->SetSelection(kStatisticsPage);
    Click(statistics->statisticsButton);
    statistics->statisticsNotebook->SetSelection(kLetterFrequenciesPage);
}

// Distinct words of four letters, `n` of them, ten to a line.
std::string ManyWords(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += std::string{static_cast<char>('a' + i % 26), static_cast<char>('a' + i / 26 % 26),
                            static_cast<char>('a' + i / 676 % 26), static_cast<char>('a' + i / 17576 % 26)} +
                (i % 10 == 9 ? "\n" : " ");
    return text;
}
}  // namespace

// The print dialog opens on every sheet, and sheet K begins with line (K-1) x L of the page.
TEST_F(Printout, DialogDataOfAllSheetsAndWhereEachBegins) {
    TempDir dir;
    DefaultPageSetup();
    RussianConcordance(dir, 400);
    MyFrame* frame = Frame();
    const std::vector<std::string> lines = ViewerLines();
    ASSERT_GT(lines.size(), 400u);

    std::unique_ptr<wxPrintout> printout = frame->MakeResultPrintout();
    auto* result = dynamic_cast<ResultPrintout*>(printout.get());
    ASSERT_NE(nullptr, result);
    const PrintedPages& pages = *result->Pages();
    const size_t perPage = pages.geometry().linesPerPage;
    // A4 portrait inside 25 mm margins, 8 points: no citation here is wider than a line.
    EXPECT_EQ((PrintGeometry{94, 72}), pages.geometry());
    const size_t n = (lines.size() + perPage - 1) / perPage;
    EXPECT_EQ(n, pages.pageCount());
    EXPECT_GE(n, 6u);

    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout->GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(1, minPage);
    EXPECT_EQ(static_cast<int>(n), maxPage);
    EXPECT_EQ(1, from);
    EXPECT_EQ(static_cast<int>(n), to);
    const wxPrintDialogData data = frame->PrintDialogDataFor(*printout);
    EXPECT_TRUE(data.GetAllPages());
    EXPECT_EQ(1, data.GetMinPage());
    EXPECT_EQ(static_cast<int>(n), data.GetMaxPage());
    EXPECT_EQ(1, data.GetFromPage());
    EXPECT_EQ(static_cast<int>(n), data.GetToPage());

    for (size_t k = 1; k <= n; ++k) {
        const std::vector<PageLine> sheet = pages.page(k - 1);
        ASSERT_FALSE(sheet.empty());
        EXPECT_EQ(lines[(k - 1) * perPage], Utf8Of(sheet[0])) << "sheet " << k;
        EXPECT_EQ(k < n ? perPage : lines.size() - (n - 1) * perPage, sheet.size()) << "sheet " << k;
    }
    // The keys are bold.
    const std::vector<PageLine> first = pages.page(0);
    ASSERT_GT(first.size(), 1u);
    EXPECT_FALSE(first[1].bold.empty());

    // Landscape paper: other sheets, laid out again.
    frame->printer->GetPrintData()->SetOrientation(wxLANDSCAPE);
    std::unique_ptr<wxPrintout> wide = frame->MakeResultPrintout();
    frame->printer->GetPrintData()->SetOrientation(wxPORTRAIT);
    ASSERT_TRUE(dynamic_cast<ResultPrintout*>(wide.get()));
    EXPECT_EQ((PrintGeometry{145, 47}), dynamic_cast<ResultPrintout*>(wide.get())->Pages()->geometry());
}

// Page Setup's margins, left 10, top 40, right 30, bottom 20 mm, on A4 and Letter in each
// orientation, for the Concordance page and the Letter Frequencies page (a table the toolkit lays
// out): the print's first character, or the table's border, stands at the left and top margins
// (read back from the PDF), and the preview puts the ink where the print does.
TEST_F(Printout, TextStandsAtThePageSetupMarginsInPrintAndPreview) {
    TempDir dir;
    RussianConcordance(dir, 20);
    MyFrame* frame = Frame();
    StatisticsPanel* statistics = frame->frontPanel->statisticsPanel;
    frame->frontPanel->notebook->SetSelection(kStatisticsPage);
    Click(statistics->statisticsButton);
    statistics->statisticsNotebook->SetSelection(kLetterFrequenciesPage);
    struct Case {
        wxPaperSize paper;
        wxPrintOrientation orientation;
        double width, height;  // the sheet as it lies, millimetres
    };
    const Case cases[] = {
        {wxPAPER_A4, wxPORTRAIT, 210, 297},
        {wxPAPER_A4, wxLANDSCAPE, 297, 210},
        {wxPAPER_LETTER, wxPORTRAIT, 215.9, 279.4},
        {wxPAPER_LETTER, wxLANDSCAPE, 279.4, 215.9},
    };
    for (const int page : {kConcordancePage, kStatisticsPage}) {
        frame->frontPanel->notebook->SetSelection(page);
        for (const Case& c : cases) {
            SCOPED_TRACE((page == kConcordancePage ? "Concordance " : "Letter Frequencies ") + std::to_string(c.width) +
                         " x " + std::to_string(c.height));
            frame->printer->GetPrintData()->SetPaperId(c.paper);
            frame->printer->GetPrintData()->SetOrientation(c.orientation);
            frame->printer->GetPageSetupData()->SetMarginTopLeft(wxPoint(10, 40));
            frame->printer->GetPageSetupData()->SetMarginBottomRight(wxPoint(30, 20));
            const std::string pdf = dir.file("margins.pdf");
            PrintThroughDialog(frame, pdf);
            ASSERT_GE(PdfPages(pdf), 1);
            // The sheet as it lies, in points.
            const std::string info = RunCommand("pdfinfo '" + pdf + "'");
            const size_t size = info.find("Page size:");
            ASSERT_NE(std::string::npos, size) << info;
            double w = 0, h = 0;
            ASSERT_EQ(2, std::sscanf(info.c_str() + size, "Page size: %lf x %lf", &w, &h)) << info;
            EXPECT_NEAR(c.width, w * 25.4 / 72, 0.5);
            EXPECT_NEAR(c.height, h * 25.4 / 72, 0.5);

            const Corner text = PdfTextCorner(pdf);
            const Corner printed = PdfInk(pdf, c.width, c.height);
            const Corner previewed = PreviewInk(frame, c.width, c.height);
            // The table's cells keep their text off its border.
            const Corner atMargin = page == kConcordancePage ? text : printed;
            EXPECT_NEAR(10, atMargin.left, 0.5);
            EXPECT_NEAR(40, atMargin.top, 0.5);
            EXPECT_NEAR(printed.left, previewed.left, 0.5);
            EXPECT_NEAR(printed.top, previewed.top, 0.5);
        }
    }
    DefaultPageSetup();
}

// The Letter Frequencies page in the preview and on paper (a PDF file), A4 inside margins of
// 10, 40, 30 and 20 mm in each orientation: as many sheets, each holding the same rows (the
// preview's sheets read back from the PDF's text), and the ink of every sheet in the same place,
// the preview drawn at 200 %.
TEST_F(Printout, LetterFrequenciesBreakAlikeInPreviewAndPrint) {
    TempDir dir;
    RussianConcordance(dir, 20);
    MyFrame* frame = Frame();
    ShowLetterFrequencies(frame);
    for (const wxPrintOrientation orientation : {wxLANDSCAPE, wxPORTRAIT}) {
        const bool wide = orientation == wxLANDSCAPE;
        SCOPED_TRACE(wide ? "landscape" : "portrait");
        const double width = wide ? 297 : 210, height = wide ? 210 : 297;
        frame->printer->GetPrintData()->SetPaperId(wxPAPER_A4);
        frame->printer->GetPrintData()->SetOrientation(orientation);
        frame->printer->GetPageSetupData()->SetMarginTopLeft(wxPoint(10, 40));
        frame->printer->GetPageSetupData()->SetMarginBottomRight(wxPoint(30, 20));
        const std::string pdf = dir.file("letters.pdf");
        PrintThroughDialog(frame, pdf);
        const int printed = PdfPages(pdf);

        frame->ProcessCommand(wxID_PREVIEW);
        PumpEvents();
        ASSERT_EQ(1u, PreviewFrames().size());
        wxPreviewFrame* window = PreviewFrames().front();
        wxPrintPreviewBase* preview = PreviewOf(window);
        ASSERT_NE(nullptr, preview);
        auto* shown = dynamic_cast<TablesPrintout*>(preview->GetPrintout());
        ASSERT_NE(nullptr, shown);
        const std::vector<std::vector<TablesPrintout::Row>> sheets = shown->Sheets();
        EXPECT_EQ(printed, preview->GetMaxPage());
        window->Close(true);
        PumpEvents();
        ASSERT_EQ(static_cast<size_t>(printed), sheets.size());
        // Two sheets at least, so that a break is compared.
        EXPECT_GE(printed, 2);

        // The rows the preview's sheets hold, as the PDF's text reads them.
        const LetterTables cells = frame->frontPanel->statisticsPanel->letterFrequencies->Tables(cp1251);
        const auto cellsOf = [&](const TablesPrintout::Row& row) -> std::vector<std::string> {
            if (row.row == TablesPrintout::kTitle) return {row.table == 0 ? "LETTERS" : "NON-LETTERS"};
            if (row.row == TablesPrintout::kHeads)
                return row.table == 0 ? std::vector<std::string>{"Capital", "Frequency", "Small", "Frequency"}
                                      : std::vector<std::string>{"Symbol", "Frequency"};
            const size_t r = static_cast<size_t>(row.row);
            return row.table == 0 ? std::vector<std::string>(cells.letters[r].begin(), cells.letters[r].end())
                                  : std::vector<std::string>(cells.nonLetters[r].begin(), cells.nonLetters[r].end());
        };
        for (size_t k = 0; k < sheets.size(); ++k) {
            SCOPED_TRACE("sheet " + std::to_string(k + 1));
            std::vector<std::string> expected;
            for (const TablesPrintout::Row& row : sheets[k]) {
                if (row.table == TablesPrintout::kGap) continue;
                std::string line;
                for (const std::string& cell : cellsOf(row)) {
                    std::string shownCell;
                    for (unsigned char c : cell) appendUtf8(shownCell, codePage(cp1251).toUnicode(c));
                    line += (line.empty() ? "" : " ") + shownCell;
                }
                expected.push_back(Squeezed(line));
            }
            EXPECT_EQ(expected, PdfSheetLines(pdf, static_cast<int>(k + 1)));
            const Corner paper = PdfInk(pdf, width, height, static_cast<int>(k + 1));
            const Corner screen = PreviewInk(frame, width, height, static_cast<int>(k + 1), 200);
            EXPECT_NEAR(paper.left, screen.left, 0.5);
            EXPECT_NEAR(paper.top, screen.top, 0.5);
            EXPECT_NEAR(paper.right, screen.right, 0.5);
            EXPECT_NEAR(paper.bottom, screen.bottom, 0.5);
        }
    }
    DefaultPageSetup();
}

// Stop pressed while the sheets are counted: no preview, the counts line back, the window usable
// (the next preview opens).
TEST_F(Printout, StopWhileCountingLeavesTheWindowUsable) {
    TempDir dir;
    DefaultPageSetup();
    ConcordancePanel* page = RussianConcordance(dir, 300);
    MyFrame* frame = Frame();
    const wxString counts = page->statusLabel->GetLabel();
    bool stopWasLive = false;
    frame->CallAfter([&] {
        stopWasLive = page->stopButton->IsEnabled();
        Click(page->stopButton);
    });
    frame->ProcessCommand(wxID_PREVIEW);
    PumpEvents();
    EXPECT_TRUE(stopWasLive);
    EXPECT_TRUE(PreviewFrames().empty());
    EXPECT_EQ(counts, page->statusLabel->GetLabel());
    EXPECT_FALSE(page->stopButton->IsEnabled());
    EXPECT_TRUE(UserCanPress(page->kwicButton));
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(wxID_PREVIEW));

    frame->ProcessCommand(wxID_PREVIEW);
    PumpEvents();
    ASSERT_EQ(1u, PreviewFrames().size());
    wxPreviewFrame* preview = PreviewFrames().front();
    wxPrintPreviewBase* shown = nullptr;
    for (wxWindow* child : preview->GetChildren())
        if (auto* bar = dynamic_cast<wxPreviewControlBar*>(child)) shown = bar->GetPrintPreview();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(5, shown->GetMaxPage());  // 300 citations and a heading, 72 lines a sheet
    EXPECT_TRUE(shown->SetCurrentPage(5));
    preview->Close(true);
    PumpEvents();
}

// A long print to a PDF file: the Concordance page's gauge and status line count the sheets as
// they print, and Stop pressed at sheet K (with the pointer, or Escape) ends the job there
// through the print system, which then writes no file; the window is usable at once.
TEST_F(Printout, StopWhilePrintingEndsTheJob) {
    TempDir dir;
    DefaultPageSetup();
    ConcordancePanel* page = RussianConcordance(dir, 20000);
    MyFrame* frame = Frame();
    const wxString counts = page->statusLabel->GetLabel();
    const int sheets = 278;  // 20,000 citations and a heading, 72 lines a sheet
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Escape" : "pointer");
        const std::string pdf = dir.file("stopped.pdf");
        std::vector<int> seen;  // the sheet numbers the status line showed, and the gauge with them
        int pressedAt = 0;
        PrintThroughDialog(frame, pdf, nullptr, [&] {
            int n = 0, m = 0;
            const wxString line = page->statusLabel->GetLabel();
            if (std::sscanf(WxToUtf8(line).c_str(), "Printing page %d of %d", &n, &m) != 2) return;
            EXPECT_EQ(sheets, m);
            EXPECT_EQ(n, page->runGauge->GetValue());
            EXPECT_EQ(m, page->runGauge->GetRange());
            if (seen.empty() || seen.back() != n) seen.push_back(n);
            if (pressedAt || n < 30 || !page->stopButton->IsEnabled()) return;
            pressedAt = n;
            if (byKey) PressKeyNow(XK_Escape);
            else ClickNow(MiddleOf(page->stopButton));
        });
        ASSERT_GE(seen.size(), 2u) << "the gauge did not move";
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        ASSERT_GT(pressedAt, 0);
        // The counts stay, and beside them where the print stopped.
        const std::string after = WxToUtf8(page->statusLabel->GetLabel());
        const std::string note = "; print stopped at page ";
        ASSERT_EQ(WxToUtf8(counts) + note, after.substr(0, counts.size() + note.size()));
        int stoppedAt = 0, of = 0;
        ASSERT_EQ(2, std::sscanf(after.c_str() + counts.size() + note.size(), "%d of %d", &stoppedAt, &of)) << after;
        EXPECT_EQ(WxToUtf8(counts) + note + std::to_string(stoppedAt) + " of " + std::to_string(of), after);
        EXPECT_EQ(sheets, of);
        EXPECT_GE(stoppedAt, pressedAt);
        EXPECT_LE(stoppedAt, pressedAt + 30);
        EXPECT_FALSE(wxFileExists(Utf8ToWx(pdf)));
        // Usable at once: Stop off, the commands back, and the next preview opens.
        EXPECT_FALSE(page->stopButton->IsEnabled());
        EXPECT_FALSE(page->runGauge->IsShown());
        EXPECT_TRUE(UserCanPress(page->kwicButton));
        EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(wxID_PRINT));
        frame->ProcessCommand(wxID_PREVIEW);
        PumpEvents();
        const std::vector<wxPreviewFrame*> previews = PreviewFrames();
        for (wxPreviewFrame* preview : previews) preview->Close(true);
        PumpEvents();
        EXPECT_FALSE(previews.empty());
    }
    // A print that is not stopped gives the counts line back.
    PrintThroughDialog(frame, dir.file("whole.pdf"));
    EXPECT_EQ(sheets, PdfPages(dir.file("whole.pdf")));
    EXPECT_EQ(counts, page->statusLabel->GetLabel());
}

// A print whose watch says Stop at sheet 4 ends there: sheets 1 to 3 are drawn, sheet 4 and
// none after it, the watch is asked of no later sheet, and it hears the job's end.
TEST_F(Printout, AWatchThatSaysStopEndsThePrintAtItsSheet) {
    struct StopAt : PrintWatch {
        std::vector<int> asked;
        bool ended = false;
        void begin() override {}
        bool sheetStopped(int sheet, int sheets) override {
            EXPECT_EQ(8, sheets);
            asked.push_back(sheet);
            return sheet >= 4;
        }
        void end() override { ended = true; }
    };
    std::string page = "<HTML><BODY>";
    for (int i = 0; i < 400; ++i) page += "line " + std::to_string(i) + "<BR></BR>\n";
    page += "</BODY></HTML>";
    ResultPrintout printout(PrintedPages::fromBytes(page, kDefaultCodePage, {40, 50}), wxS("Liberation Mono"), 8,
                            PageSettings(), wxS("JEX results"));
    ASSERT_EQ(8u, printout.SheetCount());
    const auto watch = std::make_shared<StopAt>();
    printout.Job().WatchedBy(watch);
    wxBitmap paper(595, 842);
    wxMemoryDC dc(paper);
    ASSERT_TRUE(printout.SetUp(dc));
    printout.OnBeginPrinting();
    ASSERT_TRUE(printout.OnBeginDocument(1, 8));
    std::vector<int> drawn;
    for (int sheet = 1; sheet <= 8; ++sheet)
        if (printout.OnPrintPage(sheet)) drawn.push_back(sheet);
    printout.OnEndDocument();
    printout.OnEndPrinting();
    EXPECT_EQ((std::vector<int>{1, 2, 3}), drawn);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), watch->asked);
    EXPECT_TRUE(printout.Job().Stopped());
    EXPECT_TRUE(watch->ended);
}

// A print of the Word List page says on the page how to stop it; Escape stops it, and the
// page's counts stay with where the print stopped beside them.
TEST_F(Printout, AStoppedWordListPrintKeepsItsCounts) {
    TempDir dir;
    DefaultPageSetup();
    OpenTextProject(dir, ManyWords(60000), "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", kDefaultCodePage);
    MyFrame* frame = Frame();
    WordlistPanel* page = frame->frontPanel->wordlistPanel;
    frame->frontPanel->notebook->SetSelection(kWordListPage);
    Click(page->wordListButton);
    PumpEvents();
    const wxString counts = page->wordListLabel->GetLabel();
    ASSERT_TRUE(counts.Contains(wxS("60000 words"))) << counts;

    const std::string pdf = dir.file("words.pdf");
    wxString during;
    int pressedAt = 0, sheets = 0;
    PrintThroughDialog(frame, pdf, nullptr, [&] {
        int n = 0, m = 0;
        const wxString line = page->wordListLabel->GetLabel();
        if (std::sscanf(WxToUtf8(line).c_str(), "Printing page %d of %d", &n, &m) != 2) return;
        during = line;
        sheets = m;
        if (pressedAt || n < 3) return;
        pressedAt = n;
        PressKeyNow(XK_Escape);
    });
    ASSERT_GT(pressedAt, 0) << sheets << " sheets; " << during;
    EXPECT_TRUE(during.EndsWith(wxS(" (Escape stops)"))) << during;
    const std::string after = WxToUtf8(page->wordListLabel->GetLabel());
    int stoppedAt = 0, of = 0;
    ASSERT_EQ(2, std::sscanf(after.c_str(), (WxToUtf8(counts) + "; print stopped at page %d of %d").c_str(), &stoppedAt,
                             &of))
        << after;
    EXPECT_EQ(WxToUtf8(counts) + "; print stopped at page " + std::to_string(stoppedAt) + " of " + std::to_string(of),
              after);
    EXPECT_GE(stoppedAt, pressedAt);
    EXPECT_LT(stoppedAt, of);
    EXPECT_FALSE(wxFileExists(Utf8ToWx(pdf)));

    // The next run's counts stand alone.
    Click(page->wordListButton);
    PumpEvents();
    EXPECT_EQ(counts, page->wordListLabel->GetLabel());
}

// Memory runs out while the sheets are counted, for the preview and for a print, on the
// Concordance and the Word List page: the command ends with the message, the page's counts line
// is back (the gauge gone, Stop off) and the next preview opens.
TEST_F(Printout, OutOfMemoryWhileCountingGivesTheCountsLineBack) {
    TempDir dir;
    DefaultPageSetup();
    ConcordancePanel* concordance = RussianConcordance(dir, 300);
    MyFrame* frame = Frame();
    WordlistPanel* wordlist = frame->frontPanel->wordlistPanel;
    frame->frontPanel->notebook->SetSelection(kWordListPage);
    Click(wordlist->wordListButton);
    PumpEvents();
    for (const int shown : {kConcordancePage, kWordListPage}) {
        frame->frontPanel->notebook->SetSelection(shown);
        wxStaticText* line = shown == kConcordancePage ? concordance->statusLabel : wordlist->wordListLabel;
        const wxString counts = line->GetLabel();
        ASSERT_FALSE(wxString(counts).Trim().Trim(false).empty());
        for (const int command : {wxID_PREVIEW, wxID_PRINT}) {
            SCOPED_TRACE((shown == kConcordancePage ? "Concordance " : "Word List ") +
                         std::string(command == wxID_PREVIEW ? "preview" : "print"));
            wxString whileCounting;
            frame->whileCountingPages = [&] {
                whileCounting = line->GetLabel();
                throw std::bad_alloc();
            };
            wxCommandEvent event(wxEVT_MENU, command);
            wxTEST_DIALOG(frame->GetEventHandler()->SafelyProcessEvent(event),
                          ExpectMessage(wxS("There is not enough memory to finish this command.")));
            frame->whileCountingPages = nullptr;
            EXPECT_TRUE(whileCounting.StartsWith(wxS("Counting pages"))) << whileCounting;
            EXPECT_EQ(counts, line->GetLabel());
            EXPECT_FALSE(concordance->runGauge->IsShown());
            EXPECT_FALSE(concordance->stopButton->IsEnabled());
            EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(wxID_PREVIEW));
            EXPECT_TRUE(PreviewFrames().empty());
        }
        frame->ProcessCommand(wxID_PREVIEW);
        PumpEvents();
        ASSERT_EQ(1u, PreviewFrames().size());
        PreviewFrames().front()->Close(true);
        PumpEvents();
        EXPECT_EQ(counts, line->GetLabel());
    }
    frame->frontPanel->notebook->SetSelection(kConcordancePage);
    EXPECT_TRUE(UserCanPress(concordance->kwicButton));
}

// A print the print system cannot carry out (its file cannot be made) says why, in GTK's words.
TEST_F(Printout, AFailedPrintSaysWhy) {
    TempDir dir;
    DefaultPageSetup();
    RussianConcordance(dir, 20);
    MyFrame* frame = Frame();
    const std::string pdf = dir.file("missing/page.pdf");
    // The message box comes after the print dialog, whose own modal run the test hook would take.
    std::string said;
    const auto answerTheMessage = [&] {
        MessageBoxShown shown;
        if (AnswerMessageBox(&shown)) said = shown.text;
    };
    const std::string expected = "Cannot print: Error opening file \u201c" + pdf + "\u201d: No such file or directory";
    {
        SCOPED_TRACE("File > Print");
        PrintThroughDialog(frame, pdf, nullptr, answerTheMessage);
        EXPECT_EQ(expected, said);
        EXPECT_FALSE(wxFileExists(Utf8ToWx(pdf)));
    }
    {
        SCOPED_TRACE("the preview's Print button");
        said.clear();
        PrintIntoFile(frame, pdf);  // the preview prints with the settings it opened with
        // File > Preview by the keyboard menu, then the preview's Print button with the pointer.
        wxUIActionSimulator sim;
        ASSERT_TRUE(KeysTo(sim, frame));
        sim.Char('f', wxMOD_ALT);
        Settle();
        for (int i = 0; i < 4; ++i) sim.Char(WXK_DOWN);  // New, Open, Save, Page_Setup, Preview
        Settle();
        sim.Char(WXK_RETURN);
        ASSERT_TRUE(WaitFor([] { return PreviewFrames().size() == 1 && PreviewFrames().front()->IsShownOnScreen(); }));
        wxPreviewFrame* preview = PreviewFrames().front();
        wxWindow* print = preview->FindWindow(wxID_PREVIEW_PRINT);
        ASSERT_NE(nullptr, print);
        ASSERT_TRUE(WaitFor([print] { return print->IsShownOnScreen(); }));
        Settle();
        {
            PrintDialogAnswer answer(nullptr, answerTheMessage);
            ClickNow(print->GetScreenRect().GetPosition() + print->GetSize() / 2);
            EXPECT_TRUE(WaitFor([&] { return !said.empty(); }));
        }
        EXPECT_EQ(expected, said);
        EXPECT_FALSE(wxFileExists(Utf8ToWx(pdf)));
        preview->Close(true);
        PumpEvents();
    }
}

// Printed into a PDF file with the dialog's defaults, every sheet holds its citations, in each
// code page; a range chosen prints those sheets only.
TEST_F(Printout, PdfHoldsEveryCitationInEachCodePage) {
    struct Case {
        const char* page;
        std::string capital, smaller, text, key;
    };
    std::string latin, greekText;
    for (int i = 0; i < 150; ++i) {
        latin += "Caf\xE9 " + std::to_string(i) + " na\xEFve \xE9t\xE9 garcon.\n";
        greekText += "\xE1\xE2\xE3 " + std::to_string(i) + " \xEB\xEF\xE3\xEF\xF2 \xE4\xE5.\n";  // αβγ λογος δε
    }
    const Case cases[] = {
        {"CP1251", range(0xC0, 32), range(0xE0, 32), RussianLines(150), kDom},
        {"CP1252", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC9\xCF", "abcdefghijklmnopqrstuvwxyz\xE9\xEF", latin, "na\xEFve"},
        {"ISO8859_7", range(0xC1, 17) + range(0xD3, 7), range(0xE1, 17) + range(0xF3, 7), greekText,
         "\xEB\xEF\xE3\xEF\xF2"},
    };
    DefaultPageSetup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const int cp = codePageIndexForShortName(c.page);
        TempDir dir;
        OpenTextProject(dir, c.text, c.capital, c.smaller, cp);
        RunKwic(c.key, cp);
        const std::vector<std::string> lines = ViewerLines();
        ASSERT_GT(lines.size(), 150u);
        const std::string pdf = dir.file("page.pdf");
        PrintThroughDialog(Frame(), pdf);
        EXPECT_EQ(3, PdfPages(pdf));  // 151 lines, 72 a sheet
        const std::vector<std::string> printed = PdfLines(pdf);
        std::vector<std::string> expected;
        for (const std::string& l : lines)
            if (!Squeezed(l).empty()) expected.push_back(Squeezed(l));
        EXPECT_EQ(expected, printed);
    }

    // Sheets 2 and 3 of the last page, chosen as a range in the print dialog.
    const std::vector<std::string> lines = ViewerLines();
    const std::string pdf = scratch().file("range.pdf");
    PrintThroughDialog(Frame(), pdf, [](GtkPrintUnixDialog* dialog) {
        GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(dialog);
        gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_RANGES);
        GtkPageRange sheets{1, 2};
        gtk_print_settings_set_page_ranges(settings, &sheets, 1);
        gtk_print_unix_dialog_set_settings(dialog, settings);
        g_object_unref(settings);
    });
    EXPECT_EQ(2, PdfPages(pdf));
    const std::vector<std::string> printed = PdfLines(pdf);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(Squeezed(lines[72]), printed.front());
    EXPECT_EQ(Squeezed(lines.back()), printed.back());
}

// A TAB inside a context is one blank in the RTF, text and HTML saved from the page, as the
// viewer shows it, so the key column stays in line.
TEST_F(Printout, TabInAContextIsOneBlankInEveryExport) {
    TempDir dir;
    OpenTextProject(dir, "a\tb dom c\nab dom\tc\n", "ABCDMO", "abcdmo", kDefaultCodePage);
    RunKwic("dom", kDefaultCodePage, 10);
    const std::vector<std::string> lines = ViewerLines();
    ASSERT_EQ(3u, lines.size());
    // The page keeps the TAB's byte; the viewer shows it as a blank, both citations' keys in
    // one column.
    EXPECT_NE(std::string::npos, readFileBytes(WxToUtf8(wxGetApp().tempConcordance)).find("a&#9;b")) << lines[1];
    EXPECT_EQ(lines[1].find("dom"), lines[2].find("dom"));
    MyFrame* frame = Frame();
    for (const char* type : {"rtf", "txt", "htm"}) {
        SCOPED_TRACE(type);
        const std::string path = dir.file(std::string("saved.") + type);
        wxTEST_DIALOG(frame->ProcessCommand(wxID_SAVE), ExpectFile(path, wxID_OK));
        const std::string saved = readFileBytes(path);
        EXPECT_EQ(std::string::npos, saved.find('\t'));
        EXPECT_EQ(std::string::npos, saved.find("&#9;"));
        const std::string blank = std::string(type) == "htm" ? "&nbsp;" : " ";
        EXPECT_NE(std::string::npos, saved.find("a" + blank + "b" + blank)) << saved;
    }
    const std::string text = readFileBytes(dir.file("saved.txt"));
    std::vector<std::string> textLines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] >= '1' && l[0] <= '9') textLines.push_back(l);  // the citations
    ASSERT_EQ(2u, textLines.size());
    EXPECT_EQ(textLines[0].find("dom"), textLines[1].find("dom")) << text;
}

// A word list whose lines are padded with blanks past the sheet's width (a sheet of 94
// columns) prints a printed line per line: single-spaced, not a line of blanks after each.
TEST_F(Printout, AWordListAsWideAsTheSheetPrintsSingleSpaced) {
    TempDir dir;
    DefaultPageSetup();
    std::string text;  // 2,000 words of seven letters
    for (int i = 0; i < 2000; ++i)
        text += std::string{'w', static_cast<char>('a' + i % 26), static_cast<char>('a' + i / 26 % 26),
                            static_cast<char>('a' + i / 676), 'q', 'x', 'z'} + (i % 10 == 9 ? "\n" : " ");
    OpenTextProject(dir, text, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", kDefaultCodePage);
    MyFrame* frame = Frame();
    frame->frontPanel->notebook->SetSelection(kWordListPage);
    // The list's width option that makes its lines wider than the sheet by blanks alone.
    std::vector<std::string> lines;
    for (int width = 90; width <= 110; ++width) {
        frame->wordlistWidth = std::to_string(width);
        Click(frame->frontPanel->wordlistPanel->wordListButton);
        PumpEvents();
        lines.clear();
        std::istringstream in(readFileBytes(WxToUtf8(wxGetApp().tempText)));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        size_t widest = 0, widestInk = 0;
        for (const std::string& l : lines) {
            widest = std::max(widest, l.size());
            widestInk = std::max(widestInk, l.find_last_not_of(' ') + 1);
        }
        if (widest > 94 && widestInk <= 94) break;
        lines.clear();
    }
    ASSERT_GT(lines.size(), 72u) << "no width gave lines wider than the sheet by blanks alone";

    std::unique_ptr<wxPrintout> printout = frame->MakeResultPrintout();
    auto* result = dynamic_cast<ResultPrintout*>(printout.get());
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(94u, result->Pages()->geometry().columns);
    EXPECT_EQ(lines.size(), result->Pages()->lineCount());
    const std::vector<PageLine> first = result->Pages()->page(0);
    ASSERT_GT(first.size(), 1u);
    EXPECT_EQ(lines[1].substr(0, lines[1].find_last_not_of(' ') + 1),
              Utf8Of(first[1]).substr(0, Utf8Of(first[1]).find_last_not_of(' ') + 1));
}

// The Word List page prints as its text reads (a preformatted page), each sheet in turn.
TEST_F(Printout, WordListSheetsHoldTheListsText) {
    TempDir dir;
    std::string text;  // 1,024 words of three Cyrillic letters
    for (int i = 0; i < 1024; ++i)
        text += std::string{static_cast<char>(0xE0 + i / 32), static_cast<char>(0xE0 + i % 32), '\xE0'} +
                (i % 9 == 8 ? "\n" : " ");
    OpenTextProject(dir, text, range(0xC0, 32), range(0xE0, 32), cp1251);
    MyFrame* frame = Frame();
    frame->frontPanel->notebook->SetSelection(kWordListPage);
    Click(frame->frontPanel->wordlistPanel->wordListButton);
    PumpEvents();
    std::vector<std::string> expected;
    std::istringstream in(readFileBytes(WxToUtf8(wxGetApp().tempText)));
    for (std::string l; std::getline(in, l);) {
        std::string shown;
        for (unsigned char c : l) appendUtf8(shown, c == '\t' ? U' ' : codePage(cp1251).toUnicode(c));
        expected.push_back(shown);
    }
    while (!expected.empty() && expected.back().empty()) expected.pop_back();
    ASSERT_GT(expected.size(), 3u);

    std::unique_ptr<wxPrintout> printout = frame->MakeResultPrintout();
    auto* result = dynamic_cast<ResultPrintout*>(printout.get());
    ASSERT_NE(nullptr, result);
    const PrintedPages& pages = *result->Pages();
    EXPECT_GT(pages.pageCount(), 1u);
    std::vector<std::string> printed;
    for (size_t k = 0; k < pages.pageCount(); ++k)
        for (const PageLine& l : pages.page(k)) printed.push_back(Utf8Of(l));
    std::vector<std::string> cut;  // the text's lines cut at the sheet's width
    for (const std::string& l : expected) {
        std::u32string wide;
        for (size_t i = 0; i < l.size();) {
            const unsigned char c = static_cast<unsigned char>(l[i]);
            const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            char32_t v = n == 1 ? c : c & (0x3F >> (n - 1));
            for (int k = 1; k < n; ++k) v = (v << 6) | (static_cast<unsigned char>(l[i + k]) & 0x3F);
            wide.push_back(v);
            i += n;
        }
        size_t from = 0;
        do {
            std::string piece;
            for (size_t c = from; c < std::min(wide.size(), from + pages.geometry().columns); ++c) appendUtf8(piece, wide[c]);
            cut.push_back(piece);
            from += pages.geometry().columns;
        } while (from < wide.size());
    }
    EXPECT_EQ(cut, printed);
}
