// jexbench keywords: what the keyword dialog and the stop list cost on a project's vocabulary:
// opening the dialog, each selection by frequency, length and pattern with the refill of the
// required list, OK, a keyword file written and read back, and a stop list of N words.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_project.h"
#include "core/base/fileio.h"
#include "core/base/paths.h"
#include "core/project/commit.h"
#include "core/scanner/vocabulary.h"
#include "core/selection/keywordfiles.h"
#include "core/selection/keywords.h"
#include "core/session/session.h"

namespace {

int keywordsUsage() {
    std::fprintf(stderr, "usage: jexbench keywords [--stop N] [--alphabet NAME] [--codepage NAME] FILE...\n");
    return 2;
}

// The count is the number of words selected after the step, not the number the step changed.
void report(const char* what, double seconds, long words) {
    std::printf("%-28s seconds=%.3f words=%ld\n", what, seconds, words);
}

}  // namespace

// Runs the stages in the order of a user's session on one project, each starting from the state
// the last one left, so moving a stage changes the counts of those after it. Returns 2 for bad
// arguments, 1 when a stage fails and 0 otherwise.
int benchKeywords(int argc, char** argv) {
    BenchProjectSpec spec;
    long stopWords = 1000;
    for (int i = 0; i < argc; ++i) {
        const int taken = takeProjectOption(argc, argv, i, spec);
        if (taken < 0) return keywordsUsage();
        if (taken > 0) continue;
        const int count = takeCountOption(argc, argv, i, "--stop", stopWords);
        if (count < 0) return keywordsUsage();
        if (count > 0) continue;
        // Only a double dash marks an unknown option; a name such as "-a.txt" is taken as a file.
        if (argv[i][0] == '-' && argv[i][1] == '-') return keywordsUsage();
        spec.files.emplace_back(argv[i]);
    }
    if (spec.files.empty()) return keywordsUsage();

    BenchHost host;
    Session session;
    if (!MakeBenchProject(session, spec, host)) return 1;
    auto t = std::chrono::steady_clock::now();
    // Every later stage works on the words this pass collects, so nothing can be measured without
    // it.
    if (GetVocabulary(session, std::string(), host).outcome != RunOutcome::Completed) {
        std::fprintf(stderr, "jexbench: the vocabulary pass did not complete\n");
        return 1;
    }
    project& p = session.currentProject;
    const long vocabulary = static_cast<long>(p.vocabWords.size());
    std::printf("vocabulary pass              seconds=%.3f words=%ld\n", secondsSince(t), vocabulary);

    // What the dialog does on opening: the working selection from the flags, the required
    // list's index of rows.
    t = std::chrono::steady_clock::now();
    OpenKeywordSelection(p);
    // Building the index belongs to the measured time, so it comes before the clock is read in
    // report.
    long shown = static_cast<long>(WorkingIndices(p).size());
    report("open", secondsSince(t), shown);

    struct Step {
        const char* name;
        KeywordTest test;
        const char* box;
        bool add;
    };
    // The steps accumulate. A word "sing" found once enters at "frequency = 1", leaves at "length
    // < 5 (Remove)" and returns at "suffix ing".
    const Step steps[] = {
        {"Clear", KeywordTest::FrequencyAbove, "", false},  // every word leaves
        {"frequency > 10", KeywordTest::FrequencyAbove, "10", true},
        {"frequency = 1 (Remove)", KeywordTest::FrequencyEqual, "1", false},
        {"frequency = 1", KeywordTest::FrequencyEqual, "1", true},
        {"length > 5", KeywordTest::LengthAbove, "5", true},
        {"length < 5 (Remove)", KeywordTest::LengthBelow, "5", false},
        {"prefix con", KeywordTest::Prefix, "con", true},
        {"suffix ing", KeywordTest::Suffix, "ing", true},
        {"anywhere *a?e*", KeywordTest::Anywhere, "*a?e*", true},
        {"anywhere tion (Remove)", KeywordTest::Anywhere, "tion", false},
    };
    for (const Step& s : steps) {
        t = std::chrono::steady_clock::now();
        // An empty box means Clear, and the step's test and add are then ignored.
        if (s.box[0] == '\0') ClearWorkingSelection(p);
        else ApplyKeywordTest(p, s.test, s.box, s.add);
        shown = static_cast<long>(WorkingIndices(p).size());
        report(s.name, secondsSince(t), shown);
    }

    const std::string file = createTempFile("/tmp", "jexbench", ".txt");
    if (file.empty()) {
        std::fprintf(stderr, "jexbench: cannot create a temporary file\n");
        return 1;
    }
    t = std::chrono::steady_clock::now();
    const bool exported = ExportKeywords(p, file, host);
    report("Export", secondsSince(t), shown);
    t = std::chrono::steady_clock::now();
    // Not tried when the export failed; imported is then false, which gives exit code 1 at the
    // end.
    const bool imported = exported && ImportKeywords(session.scanner, p, file, KeywordImport::Replace, host);
    report("Replace (the exported file)", secondsSince(t), WorkingCount(p));

    t = std::chrono::steady_clock::now();
    CommitKeywordSelection(p);
    const std::string summary = KeywordSummary(p);
    report("OK", secondsSince(t), static_cast<long>(p.keyWords.size()));

    // A stop list of N words spread over the vocabulary, and every word a keyword again.
    std::string stop;
    // With 12,000 words and N of 1000 the step is 12. With 500 words it is held at 1, and the list
    // ends at 500 words. The test for zero avoids a division by it.
    const long step = stopWords > 0 ? std::max(1L, vocabulary / stopWords) : 1;
    long listed = 0;
    for (long i = 0; i < vocabulary && listed < stopWords; i += step, ++listed) stop += p.vocabWords[static_cast<size_t>(i)] + "\n";
    // Undoes the selection committed above, so that the removed count depends on the stop list
    // alone. The flags must be set before the keyword arrays are rebuilt from them.
    p.vocabFlag.assign(p.vocabWords.size(), 1);
    RebuildKeywordArrays(p);
    // Reuses the temporary file, replacing the exported keywords, which have been read back by
    // now. The writing is left out of the time.
    const bool wrote = writeFileAtomically(file, stop, host);
    t = std::chrono::steady_clock::now();
    const StopListResult r = wrote ? ApplyStopList(session, file, host) : StopListResult{};
    std::printf("stop list of %-15ld seconds=%.3f words=%ld removed=%ld\n", listed, secondsSince(t),
                static_cast<long>(p.keyWords.size()), r.removed);
    // Comes before the result is tested, so the file is deleted on failure too.
    std::remove(file.c_str());
    if (!imported || r.outcome != RunOutcome::Completed) return 1;
    std::printf("summary %s\n", summary.c_str());
    return 0;
}
