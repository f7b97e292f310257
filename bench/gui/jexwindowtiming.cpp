// jexwindowtiming: what a user waits for in the windows that list many rows, in the real main
// frame on a display: the keys table of N keys and the project dialog over N text files.
//
//   jexwindowtiming [--keys N] [--files N] [--filter TEXT|@PATH] FILE
//
// It makes a project of FILE as jexbench does and opens it, then:
//  - with --keys, puts N keys into the keys table and times the Keys button's dialog: opening
//    (the grid filled, the typed key's row marked, the dialog drawn), a click in the mark
//    column, and OK;
//  - with --files, writes N small text files into a scratch folder and times the project
//    dialog: View > Project of a project of those N files (the dialog filled and drawn), the
//    folder typed into its path box (its N files listed), All, and Add (every file added to a
//    project holding none of them).
//  - with --filter, types the filter text into the key bar's filter box and times the filter
//    dialog from its opening to its grids drawn, and its OK.
// Each step prints "STEP seconds=S", from the press to the window drawn again.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <string>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "bench/bench_project.h"
#include "bench/gui/timing_app.h"
#include "core/base/fileio.h"
#include "core/base/paths.h"
#include "core/project/projectfile.h"
#include "core/selection/keykinds.h"
#include "core/selection/reference_filter.h"
#include "core/session/session.h"
#include "gui/app/frontpanel.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/project/jexproject.h"
#include "gui/selection/keystabledialog.h"
#include "gui/selection/referencefilterdialog.h"

namespace {

struct Request {
    long keys = 0;
    long files = 0;
    std::string filter;
    BenchProjectSpec spec;
};

bool parse(int argc, char** argv, Request& r) {
    for (int i = 1; i < argc; ++i) {
        const int taken = takeProjectOption(argc, argv, i, r.spec);
        if (taken < 0) return false;
        if (taken > 0) continue;
        int count = takeCountOption(argc, argv, i, "--keys", r.keys);
        if (count == 0) count = takeCountOption(argc, argv, i, "--files", r.files);
        if (count < 0) return false;
        if (count > 0) continue;
        if (std::strcmp(argv[i], "--filter") == 0 && i + 1 < argc) {
            r.filter = argv[++i];
            if (!r.filter.empty() && r.filter[0] == '@' && !readWholeFile(r.filter.substr(1), r.filter)) return false;
            while (!r.filter.empty() && (r.filter.back() == '\n' || r.filter.back() == '\r')) r.filter.pop_back();
            continue;
        }
        if (argv[i][0] == '-') return false;
        r.spec.files.push_back(argv[i]);
    }
    return r.spec.files.size() == 1;
}

// Lets the windows draw what is pending.
void settle(wxWindow* w) {
    w->Update();
    for (int i = 0; i < 3; ++i) wxTheApp->Yield(true);
    w->Update();
}

void report(const char* step, std::chrono::steady_clock::time_point t0) {
    std::printf("%-34s seconds=%.3f\n", step, secondsSince(t0));
    std::fflush(stdout);
}

}  // namespace

class WindowTimingApp : public TimingApp {
public:
    WindowTimingApp(Request request, std::string scratch) : TimingApp(std::move(scratch)), request_(std::move(request)) {}

private:
    int measure() override {
        BenchHost host;
        if (!openBenchProject(request_.spec, host)) return 1;
        settle(frame);
        if (request_.keys > 0) timeKeysTable();
        if (request_.files > 0 && !timeProjectDialog(host)) return 1;
        if (!request_.filter.empty()) timeFilterDialog();
        return 0;
    }

    void timeFilterDialog() {
        const int cp = frame->currentProject.codePageIndex();
        frame->filterText->ChangeValue(ToWx(request_.filter, cp));
        std::string letters;
        if (!Testfilter(request_.filter, letters)) {
            std::printf("the filter is refused\n");
            return;
        }
        // What the Filter button does, the dialog shown without its modal loop.
        auto t0 = std::chrono::steady_clock::now();
        auto* dialog = new ReferenceFilterDialog(frame, Utf8ToWx(letters));
        dialog->Show();
        settle(dialog);
        report("filter dialog opens", t0);
        t0 = std::chrono::steady_clock::now();
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->OnOk(ok);
        dialog->Destroy();
        settle(frame);
        report("its OK", t0);
    }

    void timeKeysTable() {
        Session& s = frame->session;
        for (long i = 0; i < request_.keys; ++i) {
            s.keyChoices.push_back(kKeyKindNames[static_cast<size_t>(i) % kKeyKindNames.size()]);
            s.keyModifiers.push_back(kModifierNames[static_cast<size_t>(i / 5) % kModifierNames.size()]);
            s.keyTexts.push_back("key" + std::to_string(i));
        }
        ConcordancePanel* page = frame->frontPanel->concordancePanel;
        // The typed key is the last row's: the opening looks for it through the whole grid.
        page->keyEntry->ChangeValue(Utf8ToWx(s.keyTexts.back()));
        // What the Keys button does, the dialog shown without its modal loop.
        auto t0 = std::chrono::steady_clock::now();
        auto* dialog = new KeysTable(page, wxID_ANY, s);
        const wxString typed = page->keyEntry->GetValue();
        int marked = 0;
        for (int r = 0; r < dialog->grid->GetNumberRows(); ++r)
            if (dialog->grid->GetCellValue(r, KeysTable::COL_KEY) == typed) {
                marked = r;
                break;
            }
        dialog->MarkRow(marked);
        dialog->Show();
        settle(dialog);
        report(("keys table of " + std::to_string(request_.keys) + " opens").c_str(), t0);

        t0 = std::chrono::steady_clock::now();
        wxGridEvent click(dialog->grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, dialog->grid, 0, KeysTable::COL_MARK);
        dialog->grid->GetEventHandler()->ProcessEvent(click);
        settle(dialog);
        report("a click in the mark column", t0);
        if (dialog->grid->GetCellValue(0, KeysTable::COL_MARK) != wxS("X")) std::printf("the click marked nothing\n");

        t0 = std::chrono::steady_clock::now();
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->OnOK(ok);
        dialog->Destroy();
        settle(frame);
        report("OK", t0);
        std::printf("rows after OK: %zu\n", s.keyTexts.size());
    }

    bool timeProjectDialog(BenchHost& host) {
        // N small files in a folder of their own, and a project of all of them.
        const std::string folder = joinPath(scratch_, "files");
        ::mkdir(folder.c_str(), 0700);
        project p = frame->currentProject;
        p.filelist.clear();
        for (long i = 0; i < request_.files; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "text%05ld.txt", i);
            const std::string path = joinPath(folder, name);
            if (!writeFileAtomically(path, "a few words of text\n", host)) return false;
            p.filelist.push_back(path);
        }
        p.filecount = static_cast<int>(p.filelist.size());

        // View > Project: the dialog filled from the project and drawn.
        auto t0 = std::chrono::steady_clock::now();
        auto* view = new JexProject(frame, wxID_ANY, wxS("Jex Project"), false);
        view->SetUp(p);
        view->jexEnable(false);
        view->Show();
        settle(view);
        report(("View > Project of " + std::to_string(request_.files) + " files").c_str(), t0);
        view->Destroy();
        settle(frame);

        // A new project: the folder typed, All, Add.
        auto* dialog = new JexProject(frame, wxID_ANY, wxS("New Jex Project"), true);
        dialog->SetDefault();
        dialog->Show();
        settle(dialog);
        t0 = std::chrono::steady_clock::now();
        dialog->dirPathText->ChangeValue(Utf8ToWx(folder));
        dialog->TextChange();
        settle(dialog);
        report("the folder's files listed", t0);
        wxCommandEvent press(wxEVT_BUTTON);
        t0 = std::chrono::steady_clock::now();
        dialog->OnAll(press);
        settle(dialog);
        report("All", t0);
        t0 = std::chrono::steady_clock::now();
        dialog->OnAdd(press);
        settle(dialog);
        report("Add", t0);
        t0 = std::chrono::steady_clock::now();
        dialog->OnAdd(press);
        settle(dialog);
        report("Add again (every file there)", t0);
        std::printf("files in the project list: %u\n", dialog->fileList->GetCount());
        dialog->Destroy();
        settle(frame);
        for (const std::string& path : p.filelist) std::remove(path.c_str());
        ::rmdir(folder.c_str());
        return true;
    }

    Request request_;
};

int main(int argc, char** argv) {
    Request request;
    if (!parse(argc, argv, request)) {
        std::fprintf(stderr, "usage: jexwindowtiming [--keys N] [--files N] [--filter TEXT|@PATH] [--alphabet NAME] "
                             "[--codepage NAME] FILE\n");
        return 2;
    }
    return RunTimingApp("jexwindowtiming", argc, argv,
                        [&](const std::string& scratch) { return new WindowTimingApp(request, scratch); });
}
