// What the window timing programs share: an application that starts the real main frame, opens
// a project made as jexbench makes it, runs the measurement once the event loop is going and
// ends; and main's start of it with the program's own settings and no splash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "bench/bench_project.h"
#include "core/base/paths.h"
#include "core/project/projectfile.h"
#include "core/scanner/vocabulary.h"
#include "core/session/session.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/wxconv.h"

class TimingApp : public MyApp {
public:
    explicit TimingApp(std::string scratch) : scratch_(std::move(scratch)) {}

    bool OnInit() override {
        InstallLoggingAssertHandler();
        if (!StartUp()) return false;
        CallAfter([this] { exitCode_ = measure(); frame->Destroy(); });
        return true;
    }
    int OnExit() override {
        MyApp::OnExit();
        return exitCode_;
    }

protected:
    // The measurement; its result is the process's exit code.
    virtual int measure() = 0;

    // The project of `spec`'s files, made as jexbench makes it (its vocabulary read when
    // `vocabulary`), saved and opened as File > Open opens it. False when any step failed.
    bool openBenchProject(BenchProjectSpec& spec, Host& host, bool vocabulary = false) {
        for (std::string& f : spec.files) {
            if (char* full = ::realpath(f.c_str(), nullptr)) {
                f = full;
                std::free(full);
            }
        }
        Session made;
        if (!MakeBenchProject(made, spec, host)) return false;
        if (vocabulary && GetVocabulary(made, std::string(), host).outcome != RunOutcome::Completed) return false;
        const std::string jex = joinPath(scratch_, "timing.jex");
        if (!SaveProject(jex, made.currentProject, made.distribution, SaveStampNow("Linux"), host)) return false;
        if (!frame->GetJexFile(Utf8ToWx(jex))) return false;
        frame->Setfont();
        return true;
    }

    std::string scratch_;

private:
    int exitCode_ = 0;
};

// Runs the application made by `make(scratch)` in a scratch folder of its own, with the
// program's default settings whatever the user's say and no splash.
template <class Make>
int RunTimingApp(const char* name, int argc, char** argv, Make make) {
    std::string pattern = std::string("/tmp/") + name + ".XXXXXX";
    if (!::mkdtemp(pattern.data())) return 1;
    const std::string scratch = pattern;
    ::setenv("JEX_SETTINGS_FILE", joinPath(scratch, "settings").c_str(), 1);
    ::setenv("JEX_SPLASH_SECONDS", "0", 1);
    wxApp::SetInstance(make(scratch));
    const int code = wxEntry(argc, argv);
    for (const char* file : {"timing.jex", "settings"}) std::remove(joinPath(scratch, file).c_str());
    ::rmdir(scratch.c_str());
    return code;
}
