// jexbench vocab: the project vocabulary pass over text files.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "bench_project.h"
#include "core/project/commit.h"
#include "core/scanner/vocabulary.h"
#include "core/session/session.h"

namespace {

// The n most frequent words, equal counts in vocabulary order.
void printTop(const project& p, size_t n) {
    // Sorts positions instead of words, so that vocabWords and vocabFreq stay in step and the
    // project is left unchanged.
    std::vector<size_t> order(p.vocabWords.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // The sort may not be given a middle beyond the end: with --top 50 and 12 words, n becomes 12.
    n = std::min(n, order.size());
    // Puts just the first n places in order, which is cheaper than sorting a large vocabulary. The
    // sort is not stable, so ties need the a < b test: frequencies 3, 7, 3 with n = 2 give
    // positions 1, 0.
    std::partial_sort(order.begin(), order.begin() + static_cast<long>(n), order.end(), [&](size_t a, size_t b) {
        return p.vocabFreq[a] != p.vocabFreq[b] ? p.vocabFreq[a] > p.vocabFreq[b] : a < b;
    });
    for (size_t i = 0; i < n; ++i)
        std::printf("%10ld %s\n", p.vocabFreq[order[i]], p.vocabWords[order[i]].c_str());
}

// Returns the exit status 2, so that a caller can print the usage and leave in one statement.
int vocabUsage() {
    std::fprintf(stderr, "usage: jexbench vocab [--alphabet NAME] [--codepage NAME] [--top N] [--by-key] FILE...\n");
    return 2;
}

}  // namespace

int benchVocab(int argc, char** argv) {
    BenchProjectSpec spec;
    long top = 0;
    bool byKey = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--by-key") == 0) {
            byKey = true;
            continue;
        }
        const int taken = takeProjectOption(argc, argv, i, spec);
        if (taken < 0) return vocabUsage();
        if (taken > 0) continue;
        // Uses the same signs as takeProjectOption: negative for a usage error, positive for an
        // option that was taken, zero for an argument that is still to be placed.
        const int count = takeCountOption(argc, argv, i, "--top", top);
        if (count < 0) return vocabUsage();
        if (count > 0) continue;
        if (argv[i][0] == '-' && argv[i][1] == '-') return vocabUsage();
        spec.files.emplace_back(argv[i]);
    }
    if (spec.files.empty()) return vocabUsage();

    BenchHost host;
    Session session;
    if (!MakeBenchProject(session, spec, host)) return 1;
    const auto start = std::chrono::steady_clock::now();
    host.startPauses();
    // Both ways fill the same project and return the same result type, so all that follows is
    // shared and their timings can be compared on the same files.
    const VocabularyPassResult result =
        byKey ? GetVocabularyByKey(session.currentProject, session.distribution, session.letterFlag,
                                   session.scanner, std::string(), host)
              : GetVocabulary(session, std::string(), host);
    // Time and longest pause are read before FinishCommit, which is therefore left out of both.
    const double seconds = secondsSince(start);
    const double longestPause = host.longestPauseMs();
    // An incomplete pass prints no figures, so a script cannot take its time for that of a full
    // one.
    if (result.outcome != RunOutcome::Completed) {
        std::fprintf(stderr, "jexbench: the vocabulary pass did not complete\n");
        return 1;
    }
    FinishCommit(session, true);

    const project& p = session.currentProject;
    // top stays 0 unless --top is given, and then no words are listed.
    if (top > 0) printTop(p, static_cast<size_t>(top));
    // The seconds come last: the measuring scripts read them from the end of the line.
    std::printf("files=%d lines=%d words=%d vocabulary=%d longest_pause_ms=%.0f longest_pause_cpu_ms=%.0f seconds=%.3f\n",
                p.filecount, p.totallinecount, p.wordcount, p.vocabcount, longestPause, host.longestPauseCpuMs(),
                seconds);
    std::fprintf(stderr, "longest pause between yields: \"%s\"; in processor time: \"%s\"\n",
                 host.longestPauseStatus().c_str(), host.longestPauseCpuStatus().c_str());
    return 0;
}
