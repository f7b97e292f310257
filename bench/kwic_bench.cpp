// jexbench kwic: a KWIC (or line) concordance for a typed key over text files.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "bench_project.h"
#include "core/base/fileio.h"
#include "core/base/paths.h"
#include "core/concordance/engine.h"
#include "core/concordance/run.h"
#include "core/reports/converters.h"
#include "core/scanner/vocabulary.h"
#include "core/selection/keywords.h"
#include "core/selection/keykinds.h"
#include "core/selection/keystable.h"
#include "core/session/session.h"

namespace {

template <class Names>
std::string namesOf(const Names& names) {
    std::string list;
    for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
    return list;
}

// The memory the process holds now (its resident pages).
double heldMegabytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The most memory the process has held so far.
double peakMegabytes() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

}  // namespace

// jexbench kwic KEY [--kind NAME] [--modifier NAME] [--line] [--index] [--order N] [--out PAGE] [--rtf OUT]
//                [--text OUT] [--filter TEXT] [--format REF] [--alphabet NAME] [--codepage NAME]
//                [--bold] [--counts] [--repeated] [--no-references] FILE...
// jexbench kwic --keys TABLE [--row-by-row] [the same options] FILE...
// jexbench kwic --keywords [the same options] FILE...
// --rtf and --text convert the page as File > Save does (A4 portrait, 25 mm margins, the
// project's font and code page) and time each conversion, from the page file to the saved one.
// --keys imports a keys-table file as Tools > Import Keys Table does and runs the concordance
// with the keys-table box checked and the key entry empty; --row-by-row makes one pass over
// the text per row instead of one reading for all rows. --keywords makes every word of the
// vocabulary a keyword (after a vocabulary pass, not timed) and runs the concordance of the
// keywords. --bold, --counts, --repeated and --no-references tick Bold, Occurrence frequency and
// Repeated and untick Citation references in the options (all as the options window sets them).
int benchKwic(int argc, char** argv) {
    if (argc < 4) return 2;
    BenchProjectSpec spec;
    std::string keysTable;
    bool rowByRow = false, keywords = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc) keysTable = argv[i + 1];
        if (std::strcmp(argv[i], "--keywords") == 0) keywords = true;
    }
    const bool typed = keysTable.empty() && !keywords;
    const int firstOption = typed ? 3 : 2;
    std::string key = typed ? argv[2] : "";
    std::string out, rtfOut, textOut;
    std::string kind = kKeyKindNames[0];
    std::string modifier = "word";
    bool line = false;
    bool index = false;
    int order = 0;  // 0 as it occurs, 1 by left context, 2 by right context
    bool filtered = false;
    std::string filter;
    std::string format = "L";
    bool bold = false, counts = false, repeated = false, noReferences = false;
    for (int i = firstOption; i < argc; ++i) {
        const int taken = takeProjectOption(argc, argv, i, spec);
        if (taken < 0) return 2;
        if (taken > 0) continue;
        if (std::strcmp(argv[i], "--line") == 0) line = true;
        else if (std::strcmp(argv[i], "--index") == 0) index = true;
        else if (std::strcmp(argv[i], "--order") == 0 && i + 1 < argc) order = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
        else if (std::strcmp(argv[i], "--rtf") == 0 && i + 1 < argc) rtfOut = argv[++i];
        else if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc) textOut = argv[++i];
        else if (std::strcmp(argv[i], "--kind") == 0 && i + 1 < argc) kind = argv[++i];
        else if (std::strcmp(argv[i], "--modifier") == 0 && i + 1 < argc) modifier = argv[++i];
        else if (std::strcmp(argv[i], "--filter") == 0 && i + 1 < argc) {
            filtered = true;
            filter = argv[++i];
            // A filter of many values is longer than a command line may be.
            if (!filter.empty() && filter[0] == '@' && !readWholeFile(filter.substr(1), filter)) {
                std::fprintf(stderr, "jexbench: cannot read %s\n", filter.c_str() + 1);
                return 1;
            }
            while (!filter.empty() && (filter.back() == '\n' || filter.back() == '\r')) filter.pop_back();
        }
        else if (std::strcmp(argv[i], "--format") == 0 && i + 1 < argc) format = argv[++i];
        else if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc) ++i;
        else if (std::strcmp(argv[i], "--row-by-row") == 0) rowByRow = true;
        else if (std::strcmp(argv[i], "--bold") == 0) bold = true;
        else if (std::strcmp(argv[i], "--counts") == 0) counts = true;
        else if (std::strcmp(argv[i], "--repeated") == 0) repeated = true;
        else if (std::strcmp(argv[i], "--no-references") == 0) noReferences = true;
        else if (std::strcmp(argv[i], "--keywords") == 0) continue;
        else spec.files.push_back(argv[i]);
    }
    if (spec.files.empty()) return 2;
    if (keyMode(kind) == kNoKind) {
        std::fprintf(stderr, "jexbench: --kind is one of %s\n", namesOf(kKeyKindNames).c_str());
        return 2;
    }
    if (std::none_of(kModifierNames.begin(), kModifierNames.end(), [&](const char* m) { return modifier == m; })) {
        std::fprintf(stderr, "jexbench: --modifier is one of %s\n", namesOf(kModifierNames).c_str());
        return 2;
    }

    BenchHost host;
    Session session;
    if (!MakeBenchProject(session, spec, host)) return 1;
    session.options.bold = session.options.bold || bold;
    session.options.occFreq = session.options.occFreq || counts;
    session.options.repeated = session.options.repeated || repeated;
    session.options.citRefs = session.options.citRefs && !noReferences;
    if (keywords) {
        if (GetVocabulary(session, std::string(), host).outcome != RunOutcome::Completed) {
            std::fprintf(stderr, "jexbench: the vocabulary pass did not complete\n");
            return 1;
        }
        project& p = session.currentProject;
        p.vocabFlag.assign(p.vocabWords.size(), 1);
        RebuildKeywordArrays(p);
        std::printf("keywords=%zu\n", p.keyWords.size());
    }
    const std::string records = createTempFile("/tmp", "jexbench", ".txt");
    if (records.empty()) {
        std::fprintf(stderr, "jexbench: cannot create a temporary file\n");
        return 1;
    }
    // The page goes to its file as it is written, as in the program.
    const std::string page = out.empty() ? createTempFile("/tmp", "jexbench", ".htm") : out;
    if (page.empty()) {
        std::fprintf(stderr, "jexbench: cannot create a temporary file\n");
        std::remove(records.c_str());
        return 1;
    }
    RunSettings rs;
    ConcordanceEngine engine;
    // The longest stretch without a yield covers the import and the run.
    host.startPauses();
    if (!keysTable.empty()) {
        const auto t = std::chrono::steady_clock::now();
        const int rows = GetKeys(session, keysTable, host);
        std::printf("keys table: rows=%d import_seconds=%.3f peak_mb=%.0f held_mb=%.0f\n", rows, secondsSince(t),
                    peakMegabytes(), heldMegabytes());
        rs.keysTable = true;
        rs.tableRowByRow = rowByRow;
        // The window's event loop runs between the import and the run: the import's last
        // stretch ends here, and the run's first begins afresh.
        host.yield();
    }
    rs.keywords = keywords;
    rs.kind = kind;
    rs.modifier = modifier;
    rs.typedKey = key;
    rs.indexLayout = index;
    rs.kwicOrder = order;
    // Every line's reference is made (L by default) and, with a filter, tested.
    rs.referenceFormat = format;
    session.referenceFilters.isFiltered = filtered;
    rs.filterText = filter;
    rs.contextPath = records;
    rs.pagePath = page;
    const auto t0 = std::chrono::steady_clock::now();
    const RunResult r = line ? DoOnLine(engine, session, rs, host) : DoOnKwic(engine, session, rs, host);
    const double seconds = secondsSince(t0);
    const double longestPause = host.longestPauseMs();
    std::remove(records.c_str());
    std::fprintf(stderr, "%s\n", r.countsLine.c_str());
    bool ok = true;
    if ((!rtfOut.empty() || !textOut.empty()) && r.pageWritten()) {
        // The conversions read the page from its file, as the program's save does.
        const std::string& pagePath = page;
        const project& p = session.currentProject;
        const RtfFont font{p.name, p.charset, p.codePageIndex()};
        const PaperTwips a4 = GetPaperSize(PageSettings{1, 210, 297, 25, 25, 25, 25});
        double rtfSeconds = 0, textSeconds = 0;
        if (!rtfOut.empty()) {
            const auto t = std::chrono::steady_clock::now();
            ok = htmlFile2rtfFile(pagePath, rtfOut, font, a4, host) && ok;
            rtfSeconds = secondsSince(t);
        }
        if (!textOut.empty()) {
            const auto t = std::chrono::steady_clock::now();
            ok = htmlFile2TextFile(pagePath, textOut, host) && ok;
            textSeconds = secondsSince(t);
        }
        if (ok) std::printf("rtf_seconds=%.3f text_seconds=%.3f\n", rtfSeconds, textSeconds);
    }
    if (out.empty()) std::remove(page.c_str());
    if (!ok) return 1;
    std::printf("citations=%ld seconds=%.3f peak_mb=%.0f longest_pause_ms=%.0f longest_pause_cpu_ms=%.0f\n",
                r.citations, seconds, peakMegabytes(), longestPause, host.longestPauseCpuMs());
    std::fprintf(stderr, "longest pause between yields: \"%s\"; in processor time: \"%s\"\n",
                 host.longestPauseStatus().c_str(), host.longestPauseCpuStatus().c_str());
    return 0;
}
