// Times how long the result viewer takes to show a concordance page of 100,000 citations (a
// KWIC page made by the engine from a generated text). Not part of the build: after building,
//   g++ -std=c++17 -O2 -DwxNO_IMPLICIT_WXSTRING_ENCODING -Isrc tools/viewertiming.cpp \
//       build/libjexgui.a build/libjexcore.a $(wx-config --cxxflags --libs std,html,adv,xml) -o /tmp/viewertiming
// and run it under a display: /tmp/viewertiming [citations] [context]
#include <wx/wx.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "core/app/host.h"
#include "core/app/session.h"
#include "core/concordance/engine.h"
#include "core/concordance/run.h"
#include "core/reports/displaycopy.h"
#include "gui/app/htmlwindow.h"

namespace {

// Uses the steady clock, so a change to the system time during a run can't distort or reverse a
// measurement.
double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

class App : public wxApp {
public:
    // Runs the whole measurement during start-up and returns false even on success, so wxWidgets
    // never enters its main loop. Painting therefore happens only where the code calls Update or
    // wxYield itself.
    bool OnInit() override {
        // atol gives 0 for an argument that isn't a number, which leaves the generated text empty.
        const long citations = argc > 1 ? std::atol(argv[1].utf8_str()) : 100000;
        const long context = argc > 2 ? std::atol(argv[2].utf8_str()) : 60;
        const std::string dir = "/tmp";
        const std::string text = dir + "/viewertiming.txt";
        {
            // The enclosing block closes the stream, so the text is fully written before the
            // engine reads it.
            std::ofstream out(text, std::ios::binary);
            // Each line holds "cat" once, so the line count sets the number of citations. At 76
            // bytes a line, the default 100,000 lines make a text of 7.6 MB.
            for (long i = 0; i < citations; ++i)
                out << "It was the best of times, the cat sat on the mat, it was the worst of times\n";
        }
        Session s;
        NullHost host;
        project& p = s.currentProject;
        p.capital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        p.smaller = "abcdefghijklmnopqrstuvwxyz";
        p.codings = std::string(26, '1');
        p.filelist = {text};
        p.filecount = 1;
        p.maxdigits = 6;
        s.options.context = context;
        // Must follow the alphabet and coding settings above, because the tables are built from
        // the project, and must precede the run that uses the scanner.
        if (!Create_code_tablesKPM(s.scanner, p, host)) return false;
        RunSettings rs;
        rs.typedKey = "cat";
        rs.modifier = "word";
        rs.referenceFormat = "L";
        rs.contextPath = dir + "/viewertiming.ctx";
        ConcordanceEngine engine;
        auto t0 = std::chrono::steady_clock::now();
        RunResult r = DoOnKwic(engine, s, rs, host);
        const double run = secondsSince(t0);

        auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("viewer timing"), wxPoint(0, 0), wxSize(1280, 1000));
        auto* view = new HtmlWindow(frame, wxID_ANY);
        frame->Show();
        // Handles the events of showing the empty frame now, so their cost stays out of the
        // timings below.
        wxYield();

        t0 = std::chrono::steady_clock::now();
        // Timed alone, since ShowResultPage is given the original page and makes its own copy.
        // Subtracting this time leaves parse and layout: 2.0 s in total with 0.5 s here means 1.5
        // s.
        const std::string copy = htmlDisplayCopy(r.page, p.codePageIndex());
        const double display = secondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        view->ShowResultPage(r.page, p.codePageIndex());
        const double shown = secondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        // Refresh only marks the window as needing a repaint; Update and wxYield make the drawing
        // happen before the clock is read.
        view->Refresh();
        view->Update();
        wxYield();
        const double painted = secondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        // Scroll counts in scroll steps while the virtual size is in pixels, so the target
        // overshoots and is limited to the end of the page.
        view->Scroll(0, view->GetVirtualSize().y);
        view->Update();
        wxYield();
        const double scrolled = secondsSince(t0);

        std::printf("%s: %ld citations, page %.1f MB\n", r.countsLine.c_str(), r.citations, r.page.size() / 1e6);
        std::printf("engine run            %6.2f s\n", run);
        std::printf("display copy          %6.2f s\n", display);
        std::printf("ShowResultPage total  %6.2f s (display copy, parse and layout)\n", shown);
        std::printf("first paint           %6.2f s\n", painted);
        std::printf("scroll to the end     %6.2f s\n", scrolled);
        std::remove(text.c_str());
        std::remove(rs.contextPath.c_str());
        frame->Destroy();
        return false;
    }
};

wxIMPLEMENT_APP(App);
