/*
 * Times the gaps between yields for work run without windows, reads the options the benchmark
 * commands share, and commits a project made in code into a session. Each yield closes one gap and
 * opens the next, keeping the longest by wall clock and the longest by processor time with the
 * statuses shown. startPauses() has to come before the work to be measured and longestPauseMs()
 * after it, since that call closes the last gap before the other results are read.
 */
#include "bench_project.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/alphabet/alphabetfile.h"
#include "core/base/codepage.h"
#include "core/base/paths.h"
#include "core/project/commit.h"
#include "core/session/session.h"

void BenchHost::message(const std::string& text) { std::fprintf(stderr, "message: %s\n", text.c_str()); }

namespace {

// The processor time this thread has used, in milliseconds.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

// Ends the stretch begun at the last yield and starts the next. The two maxima are kept apart
// because the longest stretch by the clock may be a different one from the longest in processor
// time.
void BenchHost::notePause() {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - lastYield_).count();
    const double cpu = threadCpuMs();
    // The format below adds the outer quotes, so a status that changed from A to B during the
    // stretch prints as "A" to "B".
    const std::string shown = status_ == statusAtYield_ ? status_ : statusAtYield_ + "\" to \"" + status_;
    if (ms > longestMs_) {
        longestMs_ = ms;
        longestStatus_ = shown;
    }
    // JEXBENCH_PAUSES_OVER=N lists every stretch over N ms, to find where a long one lies.
    static const char* over = std::getenv("JEXBENCH_PAUSES_OVER");
    if (over && (ms > std::atof(over) || cpu - cpuAtYield_ > std::atof(over)))
        std::fprintf(stderr, "pause %.1f ms (%.1f ms processor) \"%s\" ending at %.3f s\n", ms, cpu - cpuAtYield_,
                     shown.c_str(), std::chrono::duration<double>(now.time_since_epoch()).count());
    if (cpu - cpuAtYield_ > longestCpuMs_) {
        longestCpuMs_ = cpu - cpuAtYield_;
        longestCpuStatus_ = shown;
    }
    // The next stretch starts from the times read on entry, so time spent printing above counts
    // towards it.
    lastYield_ = now;
    cpuAtYield_ = cpu;
    statusAtYield_ = status_;
}

void BenchHost::yield() { notePause(); }

void BenchHost::status(const std::string& text) {
    static const bool steps = std::getenv("JEXBENCH_STEPS") != nullptr;
    // Per file of a pass the status changes every few lines: only a new kind of step is told.
    if (steps && text.compare(0, 5, status_, 0, 5) != 0)
        std::fprintf(stderr, "%8.3f s  %s\n",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - made_).count(), text.c_str());
    // Set only after the comparison above, which needs the previous text.
    status_ = text;
}

void BenchHost::startPauses() {
    lastYield_ = std::chrono::steady_clock::now();
    cpuAtYield_ = threadCpuMs();
    longestMs_ = longestCpuMs_ = 0;
    longestStatus_.clear();
    longestCpuStatus_.clear();
    statusAtYield_ = status_;
}

double BenchHost::longestPauseMs() {
    notePause();
    return longestMs_;
}

int takeProjectOption(int argc, char** argv, int& i, BenchProjectSpec& spec) {
    if (std::strcmp(argv[i], "--references") == 0) {
        spec.references = true;
        return 1;
    }
    std::string* target = nullptr;
    if (std::strcmp(argv[i], "--alphabet") == 0) target = &spec.alphabet;
    else if (std::strcmp(argv[i], "--codepage") == 0) target = &spec.codePage;
    else return 0;
    if (i + 1 >= argc) return -1;
    *target = argv[++i];
    return 1;
}

int takeCountOption(int argc, char** argv, int& i, const char* name, long& value) {
    if (std::strcmp(argv[i], name) != 0) return 0;
    if (i + 1 >= argc) return -1;
    char* end = nullptr;
    // The end test refuses 12x, where parsing stops at the x, and an empty argument, where it
    // stops at the start. On such a bad count i has already moved on and value is overwritten; a
    // missing value leaves both as they were.
    value = std::strtol(argv[++i], &end, 10);
    return *end == '\0' && end != argv[i] && value >= 0 ? 1 : -1;
}

namespace {

int codePageNamed(const std::string& name) {
    const int byShort = codePageIndexForShortName(name);
    return byShort >= 0 ? byShort : codePageIndexForName(name);
}

}  // namespace

bool MakeBenchProject(Session& session, const BenchProjectSpec& spec, Host& host) {
    const std::string shared = GetBundleSharedSupportDir();
    if (shared.empty() || !GetSchemes(session.catalogue, shared, host)) {
        std::fprintf(stderr, "jexbench: no alphabet catalogue (jex.dat) in the shared-support folder\n");
        return false;
    }
    const AlphabetCatalogue& catalogue = session.catalogue;
    const int a = catalogue.indexOf(spec.alphabet);
    if (a < 0) {
        std::fprintf(stderr, "jexbench: no alphabet \"%s\"; the catalogue has:", spec.alphabet.c_str());
        for (const std::string& name : catalogue.schemeAlphabet) std::fprintf(stderr, " \"%s\"", name.c_str());
        std::fprintf(stderr, "\n");
        return false;
    }
    const AlphabetEntry alphabet = catalogue.entry(static_cast<size_t>(a));

    // A code page asked for by name must be usable or the run stops; a hint that gives none
    // quietly leaves the default in place.
    int page = kDefaultCodePage;
    if (!spec.codePage.empty()) {
        page = codePageNamed(spec.codePage);
        if (page < 0 || !codePage(page).available()) {
            std::fprintf(stderr, "jexbench: no usable code page \"%s\"\n", spec.codePage.c_str());
            return false;
        }
    } else {
        const int hinted = hintCodePage(alphabet.hint);
        if (hinted >= 0) page = hinted;
    }

    ProjectDialogValues v = NewProjectValues(alphabet, page, spec.files);
    // Set before validation, so that the references setting is checked with the rest.
    v.referencesOn = spec.references;

    const std::string problem = ValidateProjectValues(v, page);
    if (!problem.empty()) {
        std::fprintf(stderr, "jexbench: %s\n", problem.c_str());
        return false;
    }
    return BeginCommit(session, v, SaveStampNow("Linux"), host);
}
