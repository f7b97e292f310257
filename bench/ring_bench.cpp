// jexbench ring: the concordance ring reader over text files.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_project.h"
#include "core/concordance/reader.h"
#include "core/session/session.h"

// Reads the files of the bench project through the concordance ring and counts the words a
// search would see.
int benchRing(int argc, char** argv) {
    BenchProjectSpec spec;
    for (int i = 0; i < argc; ++i) {
        const int taken = takeProjectOption(argc, argv, i, spec);
        if (taken < 0) return 2;
        if (taken == 0) spec.files.push_back(argv[i]);
    }
    if (spec.files.empty()) return 2;
    BenchHost host;
    Session session;
    if (!MakeBenchProject(session, spec, host)) return 1;
    ConcordanceReader reader;
    ReaderSettings settings;
    settings.referenceFormat = "~L";
    YieldClock clock(host);
    const auto t0 = std::chrono::steady_clock::now();
    if (!reader.startRun(session.scanner, session.currentProject, &session.referenceFilters, clock, settings))
        return 1;
    long words = 0, letters = 0;
    long pos = reader.readIndex();
    std::string w;
    for (;;) {
        reader.IgnoreSeparators(pos);
        if (reader.codeAt(pos) == CODE_FINAL_EOF) break;
        reader.PickoutWord(pos, w);
        ++words;
        letters += static_cast<long>(w.size());
    }
    std::printf("ring pass: %ld words, %ld letters, %ld lines, %.3f s\n", words, letters, reader.linesRead(),
                secondsSince(t0));
    return 0;
}
