// Times the keyword dialog and the stop list in the real windows on a large vocabulary: from
// the press to the dialog drawn, each selection to the list redrawn, OK to the summary in the
// key bar, and a stop list of 1,000 words. Not part of the build: after building,
//   g++ -std=c++17 -O2 -DwxNO_IMPLICIT_WXSTRING_ENCODING -Isrc tools/keywordtiming.cpp \
//       build/libjexgui.a build/libjexcore.a $(wx-config --cxxflags --libs std,html,adv,xml) \
//       $(pkg-config --libs gtk+-3.0) -o /tmp/keywordtiming
// and run it under a display with the shared-support folder and a text:
//   JEX_SHARED_DIR=build/share/jex JEX_SPLASH_SECONDS=0 /tmp/keywordtiming /tmp/jex-corpus.txt
#include <wx/wx.h>
#include <wx/testing.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "core/base/host.h"
#include "core/scanner/vocabulary.h"
#include "core/session/session.h"
#include "gui/app/ids.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/wxconv.h"
#include "gui/selection/keywordsdialog.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Lets the windows draw what is pending.
void settle(wxWindow* w) {
    w->Update();
    for (int i = 0; i < 3; ++i) wxTheApp->Yield(true);
}

// Runs `f` on the modal window of type T when it is shown and answers with f's result.
template <class T>
class OnModal : public wxExpectModalBase<T> {
public:
    explicit OnModal(std::function<int(T*)> f) : f_(std::move(f)) {}

protected:
    int OnInvoked(T* window) const override { return f_(window); }

private:
    std::function<int(T*)> f_;
};

void press(wxWindow* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

class App : public MyApp {
public:
    bool OnInit() override {
        if (argc < 2 || !StartUp()) return false;
        MyFrame* f = frame;
        project& p = f->currentProject;
        p.title = "timing";
        p.filelist = {WxToUtf8(argv[1])};
        p.filecount = 1;
        p.capital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        p.smaller = "abcdefghijklmnopqrstuvwxyz";
        p.codings = std::string(26, '1');
        p.capitaloption = true;
        p.eol = "/";
        NullHost quiet;
        if (GetVocabulary(f->session, "", quiet).outcome != RunOutcome::Completed) return false;
        f->MyEnable(true);
        settle(f);
        std::printf("vocabulary: %zu words\n", p.vocabWords.size());

        // Press KeyWords: the dialog runs modally; its steps are timed from inside.
        auto t = std::chrono::steady_clock::now();
        wxTEST_DIALOG(press(f->keyWordsButton), OnModal<KeyWords1>([&](KeyWords1* d) {
            d->Show();
            settle(d);
            std::printf("open, drawn                  %6.3f s\n", secondsSince(t));
            struct Step {
                const char* name;
                wxTextCtrl* box;
                const char* value;
                int button;
            } steps[] = {
                {"frequency > 10", d->freqAboveText, "10", 0},
                {"frequency = 1", d->freqEqualText, "1", 2},
                {"length > 5", d->lengthAboveText, "5", 6},
                {"prefix con", d->prefixText, "con", 3},
                {"suffix ing", d->suffixText, "ing", 4},
                {"anywhere *a?e*", d->anywhereText, "*a?e*", 5},
            };
            for (const Step& s : steps) {
                press(d->clearButton);
                settle(d);
                s.box->ChangeValue(wxString::FromUTF8(s.value));
                t = std::chrono::steady_clock::now();
                press(d->doButtons[static_cast<size_t>(s.button)]);
                settle(d);
                std::printf("%-28s %6.3f s  %s\n", s.name, secondsSince(t), d->requiredCount->GetValue().utf8_str().data());
            }
            t = std::chrono::steady_clock::now();
            press(d->vocabAllButton);
            press(d->filterButton);
            settle(d);
            std::printf("All, Filter                  %6.3f s  %s\n", secondsSince(t),
                        d->requiredCount->GetValue().utf8_str().data());
            t = std::chrono::steady_clock::now();
            press(d->keysAllButton);
            d->removeRadio->SetValue(true);
            press(d->doButtons[2]);
            settle(d);
            std::printf("All (required), Remove = 1   %6.3f s  %s\n", secondsSince(t),
                        d->requiredCount->GetValue().utf8_str().data());
            d->addRadio->SetValue(true);
            t = std::chrono::steady_clock::now();
            wxCommandEvent dclick(wxEVT_LISTBOX_DCLICK, d->requiredList->GetId());
            dclick.SetEventObject(d->requiredList);
            dclick.SetInt(d->requiredList->GetActualCount() / 2);
            d->requiredList->GetEventHandler()->ProcessEvent(dclick);
            settle(d);
            std::printf("double-click (required)      %6.3f s  %s\n", secondsSince(t),
                        d->requiredCount->GetValue().utf8_str().data());
            t = std::chrono::steady_clock::now();
            d->requiredList->ScrollToRow(d->requiredList->GetItemCount() / 2);
            settle(d);
            std::printf("scroll to the middle         %6.3f s\n", secondsSince(t));
            t = std::chrono::steady_clock::now();
            press(d->okButton);
            return wxID_OK;
        }));
        settle(f);
        std::printf("OK, summary shown            %6.3f s  %s\n", secondsSince(t),
                    f->keyWordsField->GetValue().utf8_str().data());

        // A stop list of 1,000 words spread over the vocabulary.
        const std::string stop = "/tmp/keywordtiming-stop.txt";
        {
            std::ofstream out(stop, std::ios::binary);
            const size_t step = std::max<size_t>(1, p.vocabWords.size() / 1000);
            for (size_t i = 0, n = 0; i < p.vocabWords.size() && n < 1000; i += step, ++n) out << p.vocabWords[i] << "\n";
        }
        t = std::chrono::steady_clock::now();
        wxTEST_DIALOG(f->ProcessCommand(ID_TOOLS_STOPLIST), OnModal<wxFileDialog>([&](wxFileDialog* chooser) {
                      chooser->SetPath(wxString::FromUTF8(stop));
                      for (int i = 0; i < 400 && chooser->GetPath() != wxString::FromUTF8(stop); ++i) {
                          wxTheApp->Yield(true);
                          wxMilliSleep(5);
                      }
                      t = std::chrono::steady_clock::now();
                      return wxID_OK;
                  }));
        settle(f);
        std::printf("stop list of 1,000 words     %6.3f s  %s\n", secondsSince(t),
                    f->keyWordsField->GetValue().utf8_str().data());
        std::remove(stop.c_str());
        f->Destroy();
        return false;
    }
};

int main(int argc, char** argv) {
    wxApp::SetInitializerFunction([]() -> wxAppConsole* { return new App; });
    return wxEntry(argc, argv);
}
