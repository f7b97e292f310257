// jexbench kwic: a KWIC (or line) concordance for a typed key over text files.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_project.h"
#include "core/app/paths.h"
#include "core/app/session.h"
#include "core/concordance/engine.h"
#include "core/concordance/run.h"

// jexbench kwic KEY [--kind NAME] [--modifier NAME] [--line] [--index] [--out PAGE] [--alphabet NAME]
//                [--codepage NAME] FILE...
int benchKwic(int argc, char** argv) {
    if (argc < 4) return 2;
    BenchProjectSpec spec;
    std::string key = argv[2];
    std::string out;
    std::string kind = "Keys";
    std::string modifier = "word";
    bool line = false;
    bool index = false;
    for (int i = 3; i < argc; ++i) {
        const int taken = takeProjectOption(argc, argv, i, spec);
        if (taken < 0) return 2;
        if (taken > 0) continue;
        if (std::strcmp(argv[i], "--line") == 0) line = true;
        else if (std::strcmp(argv[i], "--index") == 0) index = true;
        else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
        else if (std::strcmp(argv[i], "--kind") == 0 && i + 1 < argc) kind = argv[++i];
        else if (std::strcmp(argv[i], "--modifier") == 0 && i + 1 < argc) modifier = argv[++i];
        else spec.files.push_back(argv[i]);
    }
    if (spec.files.empty()) return 2;
    if (kind != "Keys" && kind != "anyKey" && kind != "Phrase" && kind != "Series" && kind != "allKeys") {
        std::fprintf(stderr, "jexbench: --kind is one of Keys, anyKey, Phrase, Series, allKeys\n");
        return 2;
    }
    if (modifier != "prefix" && modifier != "suffix" && modifier != "word" && modifier != "anywhere") {
        std::fprintf(stderr, "jexbench: --modifier is one of prefix, suffix, word, anywhere\n");
        return 2;
    }

    BenchHost host;
    Session session;
    if (!MakeBenchProject(session, spec, host)) return 1;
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
    rs.kind = kind;
    rs.modifier = modifier;
    rs.typedKey = key;
    rs.indexLayout = index;
    rs.referenceFormat = "L";
    rs.contextPath = records;
    rs.pagePath = page;
    ConcordanceEngine engine;
    const auto t0 = std::chrono::steady_clock::now();
    const RunResult r = line ? DoOnLine(engine, session, rs, host) : DoOnKwic(engine, session, rs, host);
    const double seconds = secondsSince(t0);
    std::remove(records.c_str());
    if (out.empty()) std::remove(page.c_str());
    std::fprintf(stderr, "%s\n", r.countsLine.c_str());
    std::printf("citations=%ld seconds=%.3f\n", r.citations, seconds);
    return 0;
}
