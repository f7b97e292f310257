// jexpagetiming: what a user waits for between pressing Kwic (or Line) and a result page that
// can be scrolled to its last citation, in the real main frame on a display.
//
//   jexpagetiming KEY [--line] [--index] [--context N] [--bold] [--alphabet NAME] [--codepage NAME] FILE...
//
// It makes a project of the files as jexbench does, saves it and opens it as File > Open does,
// chooses "word", types the key, presses the button, waits for the page, scrolls it to its end
// and draws it there. It ends with
//   citations=N engine_seconds=S total_seconds=S peak_mb=M
// (engine: the core run alone; total: from the press to the page drawn at its end; peak: the
// process's peak resident memory). With --preview it then presses File > Preview and ends with
//   pages=N preview_seconds=S last_page_seconds=S peak_mb=M
// (from the press to sheet 1 drawn in the preview window; then from the press of its Last
// button to the last sheet drawn). With --print-pdf OUT it prints every sheet through File >
// Print, its print dialog answered with the printer "Print to File" writing the PDF file OUT,
// and ends with
//   printed_pages=N print_seconds=S peak_mb=M
// With --after-word-list it times the key pressed at once after the Word List with Invert
// instead: round by round, Kwic (or Line) alone, the Word List button on the Word List page (its
// list drawn), then the Concordance page turned to and the button pressed at once, each line
//   alone_seconds=S word_list_seconds=S after_list_seconds=S ratio=R
// and at the end the totals of the rounds (--rounds N, 1 by default; a run before the first
// round warms the caches)
//   rounds=N alone_total=S after_list_total=S ratio=R peak_mb=M
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/gtk/print.h>
#include <wx/prntbase.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include "bench/bench_project.h"
#include "bench/gui/timing_app.h"
#include "core/base/paths.h"
#include "core/project/projectfile.h"
#include "core/session/session.h"
#include "gui/app/frontpanel.h"
#include "gui/app/htmlwindow.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/textview.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/reports/wordlistpanel.h"
#include "gui/reports/resultprintout.h"

namespace {

struct Request {
    std::string key;
    bool line = false;
    bool index = false;
    bool bold = false;
    long context = 60;
    bool preview = false;
    bool afterWordList = false;
    int rounds = 1;
    std::string pdf;
    BenchProjectSpec spec;
};

bool parse(int argc, char** argv, Request& r) {
    if (argc < 3) return false;
    r.key = argv[1];
    for (int i = 2; i < argc; ++i) {
        const int taken = takeProjectOption(argc, argv, i, r.spec);
        if (taken < 0) return false;
        if (taken > 0) continue;
        if (std::strcmp(argv[i], "--line") == 0) r.line = true;
        else if (std::strcmp(argv[i], "--index") == 0) r.index = true;
        else if (std::strcmp(argv[i], "--bold") == 0) r.bold = true;
        else if (std::strcmp(argv[i], "--context") == 0 && i + 1 < argc) r.context = std::atol(argv[++i]);
        else if (std::strcmp(argv[i], "--preview") == 0) r.preview = true;
        else if (std::strcmp(argv[i], "--print-pdf") == 0 && i + 1 < argc) r.pdf = argv[++i];
        else if (std::strcmp(argv[i], "--after-word-list") == 0) r.afterWordList = true;
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) r.rounds = std::max(1, std::atoi(argv[++i]));
        else if (argv[i][0] == '-') return false;
        else r.spec.files.push_back(argv[i]);
    }
    return !r.spec.files.empty();
}

// The process's peak resident memory, in megabytes.
double peakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

void send(wxWindow* w, wxEventType type) {
    wxCommandEvent event(type, w->GetId());
    event.SetEventObject(w);
    event.SetInt(1);
    w->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

class PageTimingApp : public TimingApp {
public:
    PageTimingApp(Request request, std::string scratch) : TimingApp(std::move(scratch)), request_(std::move(request)) {}

private:
    int measure() override {
        BenchHost host;
        if (!openBenchProject(request_.spec, host, request_.afterWordList)) return 1;
        frame->context = request_.context;
        frame->bold = request_.bold;

        ConcordancePanel* page = frame->frontPanel->concordancePanel;
        page->wordRadio->SetValue(true);
        send(page->wordRadio, wxEVT_RADIOBUTTON);
        (request_.index ? page->indexRadio : page->concordanceRadio)->SetValue(true);
        send(request_.index ? page->indexRadio : page->concordanceRadio, wxEVT_RADIOBUTTON);
        page->keyEntry->ChangeValue(wxString::FromUTF8(request_.key.c_str()));
        wxTheApp->Yield(true);
        if (request_.afterWordList) return afterWordListTimes();

        const double total = pressAndShow();
        // The counts line ends in ", N citations".
        const std::string counts = WxToUtf8(page->statusLabel->GetLabel());
        const size_t comma = counts.rfind(", ");
        const long citations = comma == std::string::npos ? 0 : std::atol(counts.c_str() + comma + 2);
        std::fprintf(stderr, "%s\n", counts.c_str());
        std::printf("citations=%ld engine_seconds=%.3f total_seconds=%.3f peak_mb=%.0f\n", citations,
                    page->lastEngineSeconds, total, peakMegabytes());
        std::fflush(stdout);
        if (request_.preview) return previewTimes();
        if (!request_.pdf.empty()) return printTimes();
        return 0;
    }

    // Kwic (or Line) pressed; the seconds until its page is drawn scrolled to its end.
    double pressAndShow() {
        ConcordancePanel* page = frame->frontPanel->concordancePanel;
        wxButton* button = request_.line ? page->lineButton : page->kwicButton;
        const auto t0 = std::chrono::steady_clock::now();
        send(button, wxEVT_BUTTON);
        HtmlWindow* view = page->resultView;
        view->Update();
        view->Scroll(0, static_cast<int>(view->GetLineCount()));
        view->Update();
        return secondsSince(t0);
    }

    // The key alone and pressed at once after a Word List with Invert, round by round.
    int afterWordListTimes() {
        wxNotebook* pages = frame->frontPanel->notebook;
        WordlistPanel* words = frame->frontPanel->wordlistPanel;
        frame->invert->SetValue(true);
        pressAndShow();  // the caches warmed
        double alone = 0, after = 0;
        for (int round = 0; round < request_.rounds; ++round) {
            const double a = pressAndShow();
            pages->SetSelection(FrontPanel::PAGE_WORDLIST);
            const auto t0 = std::chrono::steady_clock::now();
            send(words->wordListButton, wxEVT_BUTTON);
            words->Update();
            words->wordListText->Update();
            const double list = secondsSince(t0);
            pages->SetSelection(FrontPanel::PAGE_CONCORDANCE);
            const double b = pressAndShow();
            std::printf("alone_seconds=%.3f word_list_seconds=%.3f after_list_seconds=%.3f ratio=%.2f\n", a, list, b,
                        b / a);
            std::fflush(stdout);
            alone += a;
            after += b;
        }
        std::fprintf(stderr, "%s\n%s\n", WxToUtf8(words->wordListLabel->GetLabel()).c_str(),
                     WxToUtf8(frame->frontPanel->concordancePanel->statusLabel->GetLabel()).c_str());
        std::printf("rounds=%d alone_total=%.3f after_list_total=%.3f ratio=%.2f peak_mb=%.0f\n", request_.rounds, alone,
                    after, after / alone, peakMegabytes());
        std::fflush(stdout);
        return 0;
    }

    // The preview's current sheet rendered (the preview renders at idle time) and drawn now.
    static void drawNow(wxPreviewFrame* frame, wxPrintPreviewBase* preview) {
        preview->UpdatePageRendering();
        for (wxWindow* child : frame->GetChildren()) {
            if (auto* canvas = dynamic_cast<wxPreviewCanvas*>(child)) {
                canvas->Refresh();
                canvas->Update();
            }
        }
    }

    int previewTimes() {
        const auto t0 = std::chrono::steady_clock::now();
        frame->ProcessCommand(wxID_PREVIEW);
        wxPreviewFrame* shown = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* p = dynamic_cast<wxPreviewFrame*>(w)) shown = p;
        if (!shown) return 1;
        wxPreviewControlBar* bar = nullptr;
        for (wxWindow* child : shown->GetChildren())
            if (auto* b = dynamic_cast<wxPreviewControlBar*>(child)) bar = b;
        if (!bar) return 1;
        wxPrintPreviewBase* preview = bar->GetPrintPreview();
        drawNow(shown, preview);
        const double first = secondsSince(t0);
        const auto t1 = std::chrono::steady_clock::now();
        wxCommandEvent last(wxEVT_BUTTON, wxID_PREVIEW_LAST);
        bar->GetEventHandler()->ProcessEvent(last);
        drawNow(shown, preview);
        const double lastSeconds = secondsSince(t1);
        const int pages = preview->GetMaxPage();
        if (preview->GetCurrentPage() != pages) return 1;
        std::printf("pages=%d preview_seconds=%.3f last_page_seconds=%.3f peak_mb=%.0f\n", pages, first, lastSeconds,
                    peakMegabytes());
        std::fflush(stdout);
        shown->Close(true);
        return 0;
    }

    // GTK's print dialog, answered with Print once its printer ("Print to File") is chosen.
    static gboolean pressPrint(gpointer) {
        GList* windows = gtk_window_list_toplevels();
        bool pressed = false;
        for (GList* w = windows; w && !pressed; w = w->next) {
            if (!GTK_IS_PRINT_UNIX_DIALOG(w->data)) continue;
            if (!gtk_print_unix_dialog_get_selected_printer(GTK_PRINT_UNIX_DIALOG(w->data))) continue;
            gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_OK);
            pressed = true;
        }
        g_list_free(windows);
        if (pressed) pressed_ = true;
        return pressed ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
    }

    int printTimes() {
        const auto t0 = std::chrono::steady_clock::now();
        std::unique_ptr<wxPrintout> counted = frame->MakeResultPrintout();
        if (!counted) return 1;
        int minPage = 0, maxPage = 0, from = 0, to = 0;
        counted->GetPageInfo(&minPage, &maxPage, &from, &to);
        counted.reset();
        // The print goes where a user's print to a file goes: GTK's "Print to File" printer (whose
        // dialog would ask before it replaced the file).
        std::filesystem::remove(request_.pdf);
        wxPrintData& data = *frame->printer->GetPrintData();
        data.SetPrinterName(wxS("Print to File"));
        data.ConvertToNative();
        GtkPrintSettings* settings = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData())->GetPrintConfig();
        gtk_print_settings_set_printer(settings, "Print to File");
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, ("file://" + std::filesystem::absolute(request_.pdf).string()).c_str());
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
        const auto t1 = std::chrono::steady_clock::now();
        pressed_ = false;
        const guint answer = g_timeout_add(20, pressPrint, nullptr);
        const bool printed = frame->PrintResult();
        if (!pressed_) g_source_remove(answer);
        if (!printed) return 1;
        const double seconds = secondsSince(t1);
        std::printf("printed_pages=%d count_seconds=%.3f print_seconds=%.3f peak_mb=%.0f\n", to - from + 1,
                    std::chrono::duration<double>(t1 - t0).count(), seconds, peakMegabytes());
        std::fflush(stdout);
        return 0;
    }

    Request request_;
    static inline bool pressed_ = false;
};

int main(int argc, char** argv) {
    Request request;
    if (!parse(argc, argv, request)) {
        std::fprintf(stderr,
                     "usage: jexpagetiming KEY [--line] [--index] [--context N] [--bold] [--alphabet NAME] "
                     "[--codepage NAME] [--preview | --print-pdf OUT | --after-word-list [--rounds N]] FILE...\n");
        return 2;
    }
    return RunTimingApp("jexpagetiming", argc, argv,
                        [&](const std::string& scratch) { return new PageTimingApp(request, scratch); });
}
