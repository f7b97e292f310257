// jexbench wordlist and jexbench statistics: the Word List and Statistics pages of the whole
// vocabulary of text files.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_project.h"
#include "core/base/fileio.h"
#include "core/base/yieldclock.h"
#include "core/project/commit.h"
#include "core/reports/statistics.h"
#include "core/reports/wordlist.h"
#include "core/scanner/vocabulary.h"
#include "core/session/session.h"

namespace {

// Steps i onto the value, so the caller's ++i moves past it. The whole argument must be a base-10
// number within low and high, both included: "2x" leaves end on the 'x' and fails, and a number
// too big for a long comes back as the largest long, which the callers' limits of 3 and 5 turn
// away. On false, i and value may already have changed, so callers give up at once with status 2.
bool takeNumber(int argc, char** argv, int& i, long low, long high, long& value) {
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    value = std::strtol(argv[++i], &end, 10);
    return *end == '\0' && value >= low && value <= high;
}

// The bench project with its vocabulary, as a committed project holds it.
bool projectWithVocabulary(Session& session, const BenchProjectSpec& spec, Host& host) {
    if (!MakeBenchProject(session, spec, host)) return false;
    if (GetVocabulary(session, std::string(), host).outcome != RunOutcome::Completed) {
        std::fprintf(stderr, "jexbench: the vocabulary pass did not complete\n");
        return false;
    }
    // Reached only after a completed pass, since the step works on the vocabulary that the pass
    // leaves in the session.
    FinishCommit(session, true);
    return true;
}

}  // namespace

// jexbench wordlist [--layout N] [--order N] [--invert] [--no-frequencies] [--width N]
//                   [--out TEXT] [--alphabet NAME] [--codepage NAME] FILE...
int benchWordlist(int argc, char** argv) {
    // The loop below starts at 0, so argv must begin with the first option, not with the program's
    // name.
    BenchProjectSpec spec;
    WordListRequest request;
    std::string out, width = "80";
    for (int i = 0; i < argc; ++i) {
        // Below zero is a usage error, above zero means the option was a project one and is dealt
        // with, and zero leaves the argument to the tests below.
        const int taken = takeProjectOption(argc, argv, i, spec);
        if (taken < 0) return 2;
        if (taken > 0) continue;
        long n = 0;
        if (std::strcmp(argv[i], "--layout") == 0) {
            if (!takeNumber(argc, argv, i, 0, 3, n)) return 2;
            request.layout = static_cast<int>(n);
        } else if (std::strcmp(argv[i], "--order") == 0) {
            if (!takeNumber(argc, argv, i, 0, 5, n)) return 2;
            request.sortMode = static_cast<int>(n);
        } else if (std::strcmp(argv[i], "--width") == 0) {
            if (i + 1 >= argc) return 2;
            // Kept as text, because the session option it is copied to holds text; no range is
            // checked here, unlike --layout and --order.
            width = argv[++i];
        } else if (std::strcmp(argv[i], "--invert") == 0) {
            request.invert = true;
        } else if (std::strcmp(argv[i], "--no-frequencies") == 0) {
            request.frequencies = false;
        } else if (std::strcmp(argv[i], "--out") == 0) {
            if (i + 1 >= argc) return 2;
            // This test has to follow every known option, or it would refuse them too. An argument
            // with a single dash still counts as a file name.
            out = argv[++i];
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            return 2;
        } else {
            spec.files.emplace_back(argv[i]);
        }
    }
    if (spec.files.empty()) return 2;

    BenchHost host;
    Session session;
    if (!projectWithVocabulary(session, spec, host)) return 1;
    // Set on every run, so a run without --width uses 80 whatever the session held before.
    session.options.wordlistWidth = width;
    YieldClock clock(host);
    // Pauses are counted from here, after the vocabulary pass, so a long stretch in that pass does
    // not show up in the figures of the word list.
    host.startPauses();
    const auto start = std::chrono::steady_clock::now();
    const WordListResult r = DoOnWordList(session, request, clock, nullptr);
    // The time and the longest pause are both taken before the list is saved, so neither includes
    // the writing of --out.
    const double seconds = secondsSince(start);
    const double longestPause = host.longestPauseMs();
    // A failed save ends the run with status 1 before any figures are printed; without --out the
    // text is dropped and only the figures remain.
    if (!out.empty() && !writeFileAtomically(out, r.files.text, host)) return 1;
    std::fprintf(stderr, "%s\n", r.label.c_str());
    // The seconds last: the measuring scripts read them from the end of the line.
    std::printf("words=%ld longest_pause_ms=%.0f longest_pause_cpu_ms=%.0f seconds=%.3f\n", r.entries, longestPause,
                host.longestPauseCpuMs(), seconds);
    return 0;
}

// jexbench statistics [--alphabet NAME] [--codepage NAME] FILE...
int benchStatistics(int argc, char** argv) {
    BenchProjectSpec spec;
    for (int i = 0; i < argc; ++i) {
        const int taken = takeProjectOption(argc, argv, i, spec);
        if (taken < 0) return 2;
        if (taken > 0) continue;
        if (argv[i][0] == '-' && argv[i][1] == '-') return 2;
        spec.files.emplace_back(argv[i]);
    }
    if (spec.files.empty()) return 2;

    BenchHost host;
    Session session;
    if (!projectWithVocabulary(session, spec, host)) return 1;
    // The clock starts once the vocabulary is ready and stops before the pages are printed, so the
    // seconds cover the making of the report alone.
    const auto start = std::chrono::steady_clock::now();
    const StatisticsResult r = DoOnStatistics(session, StatisticsRequest{}, host, nullptr);
    const double seconds = secondsSince(start);
    const StatisticsPages& p = r.pages;
    std::printf("%s\n%s\n\n%s\n%s", p.reportLabel.c_str(), p.reportText.c_str(), p.profileLabel.c_str(),
                p.profileText.c_str());
    std::printf("types=%ld seconds=%.3f\n", r.types, seconds);
    return 0;
}
