// Times what a user waits for on the Word List and Statistics pages of a large project: from the
// button press to the result drawn in the real main window. The project is made from the text
// files given (English letters, capitals merged), saved and opened as File > Open opens it. Not
// part of the build: after building,
//   g++ -std=c++17 -O2 -DwxNO_IMPLICIT_WXSTRING_ENCODING -Isrc tools/reportstiming.cpp \
//       build/libjexgui.a build/libjexcore.a $(wx-config --cxxflags --libs std,html,adv,xml) \
//       $(pkg-config --cflags --libs gtk+-3.0 x11 expat) -o /tmp/reportstiming
// and run it under a display: JEX_SPLASH_SECONDS=0 /tmp/reportstiming FILE...
#include <wx/wx.h>
#include <wx/combobox.h>
#include <wx/notebook.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "core/base/codepage.h"
#include "core/base/host.h"
#include "core/project/projectfile.h"
#include "core/scanner/scanner.h"
#include "core/scanner/vocabulary.h"
#include "gui/app/frontpanel.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/textview.h"
#include "gui/reports/statisticspanel.h"
#include "gui/reports/wordlistpanel.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Lets the window draw what it was given.
void Settle(wxWindow* w) {
    for (int i = 0; i < 3; ++i) {
        wxTheApp->Yield(true);
        w->Update();
    }
}

bool g_drawn = false;
gboolean OnDraw(GtkWidget*, cairo_t*, gpointer) {
    g_drawn = true;
    return FALSE;
}

// Runs the event loop one dispatch at a time after a view was given its text: when the view is
// first drawn, when the toolkit has nothing left to do, and the longest single dispatch meanwhile
// (how long the window may not answer).
struct TextTimes {
    double drawn = 0, laidOut = 0, longestStall = 0;
};
TextTimes WatchText(wxWindow* box, std::chrono::steady_clock::time_point start) {
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(box->GetHandle()));
    g_drawn = false;
    const gulong id = g_signal_connect_after(view, "draw", G_CALLBACK(OnDraw), nullptr);
    TextTimes t;
    for (;;) {
        const auto before = std::chrono::steady_clock::now();
        const bool busy = g_main_context_iteration(nullptr, FALSE);
        t.longestStall = std::max(t.longestStall, secondsSince(before));
        if (g_drawn && t.drawn == 0) t.drawn = secondsSince(start);
        if (!busy && g_drawn) break;
        if (!busy) gtk_widget_queue_draw(view);
    }
    t.laidOut = secondsSince(start);
    g_signal_handler_disconnect(view, id);
    return t;
}

}  // namespace

class TimingApp : public MyApp {
public:
    bool OnInit() override {
        if (!StartUp()) return false;
        CallAfter([this] {
            measure();
            frame->Close(true);
        });
        return true;
    }

private:
    void measure() {
        project p;
        p.title = "Timing";
        for (int i = 1; i < argc; ++i) p.filelist.push_back(argv[i].utf8_string());
        p.filecount = static_cast<int>(p.filelist.size());
        p.name = "Liberation Mono";
        p.capital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        p.smaller = "abcdefghijklmnopqrstuvwxyz";
        p.codings = std::string(26, '1');
        p.capitaloption = true;
        p.encoding = arrayenc[kDefaultCodePage];
        std::array<long, 256> distribution{};
        std::array<bool, 256> letterFlag{};
        Scanner scanner;
        NullHost host;
        if (GetVocabulary(p, distribution, letterFlag, scanner, "", host).outcome != RunOutcome::Completed) return;
        const std::string jex = "/tmp/reportstiming.jex";
        if (!SaveProject(jex, p, distribution, SaveStamp{" 5 March 2011", "10:00:00", "Linux"}, host)) return;
        auto t = std::chrono::steady_clock::now();
        if (!frame->GetJexFile(wxString::FromUTF8(jex))) return;
        std::printf("project opened (%zu words) in %.2f s\n", frame->currentProject.vocabWords.size(), secondsSince(t));

        WordlistPanel* words = frame->frontPanel->wordlistPanel;
        frame->frontPanel->notebook->SetSelection(FrontPanel::PAGE_WORDLIST);
        Settle(frame);
        for (int layout : {0, 2, 3, 0, 1, 3}) {
            words->layoutCombo->SetSelection(layout);
            t = std::chrono::steady_clock::now();
            words->DoOnWordList();
            const double run = secondsSince(t);
            const TextTimes shown = WatchText(words->wordListText, t);
            t = std::chrono::steady_clock::now();
            // Scrolled to its end, as a reader of the whole list would.
            words->wordListText->Scroll(0, static_cast<int>(words->wordListText->GetLineCount()));
            Settle(words);
            std::printf("word list layout %d: run and text set %.2f s, first drawn %.2f s, nothing left to do "
                        "%.2f s (longest stall %.3f s); then scrolled to its end in %.2f s\n",
                        layout, run, shown.drawn, shown.laidOut, shown.longestStall, secondsSince(t));
        }

        // With Invert, in every order: the longest the window went without answering from the
        // press to the list in its box, as a timer of a millisecond that only fires when the
        // window answers sees it.
        frame->invert->SetValue(true);
        words->layoutCombo->SetSelection(0);
        for (int order = 0; order < 6; ++order) {
            frame->sortOrder->SetSelection(order);
            Settle(frame);
            auto last = std::chrono::steady_clock::now();
            double longest = 0;
            wxTimer watch;
            watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                const auto now = std::chrono::steady_clock::now();
                longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
                last = now;
            });
            watch.Start(1);
            t = std::chrono::steady_clock::now();
            last = t;
            words->DoOnWordList();
            const double run = secondsSince(t);
            const auto now = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
            watch.Stop();
            const TextTimes shown = WatchText(words->wordListText, t);
            std::printf("word list with Invert, order %d: run %.2f s, longest without answering %.0f ms, nothing "
                        "left to do %.2f s (longest stall %.3f s)\n",
                        order, run, longest, shown.laidOut, shown.longestStall);
        }
        frame->invert->SetValue(false);

        StatisticsPanel* stats = frame->frontPanel->statisticsPanel;
        frame->frontPanel->notebook->SetSelection(FrontPanel::PAGE_STATISTICS);
        Settle(frame);
        t = std::chrono::steady_clock::now();
        stats->DoOnStatistics();
        const double run = secondsSince(t);
        Settle(stats);
        std::printf("statistics: run and pages set %.2f s, drawn %.2f s\n", run, secondsSince(t));
    }
};

int main(int argc, char** argv) {
    wxApp::SetInstance(new TimingApp);
    return wxEntry(argc, argv);
}
