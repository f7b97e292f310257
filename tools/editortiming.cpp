// Times what a user of the alphabet editor waits for: the Edit button until the editor shows,
// one character typed into the capital box until every view shows it, and one pad key into a
// cell of the list grid, on the English alphabet and on alphabets of 256 and 1,000 symbols. Not
// part of the build: after building,
//   g++ -std=c++17 -O2 -DwxNO_IMPLICIT_WXSTRING_ENCODING -Isrc tools/editortiming.cpp \
//       build/libjexgui.a build/libjexcore.a $(wx-config --cxxflags --libs std,html,adv,xml) \
//       $(pkg-config --libs gtk+-3.0) -o /tmp/editortiming
// and run it under a display with JEX_SHARED_DIR=build/share/jex JEX_SPLASH_SECONDS=0.
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/alphabet/alphabeteditor.h"
#include "gui/alphabet/alphapanel.h"
#include "gui/alphabet/symbolpad.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/wxconv.h"
#include "gui/project/jexproject.h"

namespace {

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void settle() {
    for (int i = 0; i < 5; ++i) wxTheApp->Yield(true);
}

// n distinct two-character symbols.
void bigAlphabet(int n, std::string& cap, std::string& sml, std::string& cod) {
    cap.clear();
    sml.clear();
    cod.clear();
    for (int i = 0; i < n; ++i) {
        cap += std::string{static_cast<char>('A' + i % 26), static_cast<char>('0' + (i / 26) % 75)};
        sml += std::string{static_cast<char>('a' + i % 26), static_cast<char>('0' + (i / 26) % 75)};
        cod += "1~";
    }
}

}  // namespace

class TimingApp : public MyApp {
public:
    bool OnInit() override {
        if (!StartUp()) return false;
        struct Case {
            const char* what;
            int symbols;
        };
        for (const Case& c : {Case{"English (26 symbols)", 0}, Case{"256 symbols", 256}, Case{"1,000 symbols", 1000}}) {
            auto* d = new JexProject(frame, wxID_ANY, wxS("New Jex Project"), true);
            d->SetDefault();
            d->PresetAlphabet();
            d->jexEnable(true);
            if (c.symbols > 0) {
                std::string cap, sml, cod;
                bigAlphabet(c.symbols, cap, sml, cod);
                d->alphaPanel->SetValues(cap, sml, cod);
            }
            d->Show();
            settle();

            auto t0 = std::chrono::steady_clock::now();
            wxCommandEvent edit(wxEVT_BUTTON, d->editButton->GetId());
            edit.SetEventObject(d->editButton);
            d->editButton->GetEventHandler()->ProcessEvent(edit);
            AlphabetEditorV* ed = nullptr;
            for (wxWindow* w : d->GetChildren())
                if (auto* e = dynamic_cast<AlphabetEditorV*>(w)) ed = e;
            ed->Update();
            settle();
            const double open = msSince(t0);

            // Ten keys typed at the end of the capital box: the median of each time.
            std::vector<double> handled, typed;
            for (int k = 0; k < 10; ++k) {
                ed->capitalText->SetInsertionPointEnd();
                t0 = std::chrono::steady_clock::now();
                ed->capitalText->WriteText(wxS("Q"));
                handled.push_back(msSince(t0));
                ed->Update();
                settle();
                typed.push_back(msSince(t0));
            }
            wxGridEvent click(ed->listGrid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, ed->listGrid, 3, 2);
            ed->listGrid->GetEventHandler()->ProcessEvent(click);
            MyButtonK* key = ed->padKeys['z']->keyButton;
            t0 = std::chrono::steady_clock::now();
            wxCommandEvent pad(wxEVT_BUTTON, key->GetId());
            pad.SetEventObject(key);
            key->GetEventHandler()->ProcessEvent(pad);
            ed->Update();
            settle();
            const double padKey = msSince(t0);

            std::printf("%-22s open %4.0f ms   typed key: views %4.1f ms, on screen %5.1f ms   pad key %5.1f ms\n",
                        c.what, open, median(handled), median(typed), padKey);
            ed->Destroy();
            d->Destroy();
            settle();
        }
        frame->Destroy();
        return false;
    }
};

int main(int argc, char** argv) {
    wxApp::SetInstance(new TimingApp);
    return wxEntry(argc, argv);
}
