// jexbench ring: the concordance ring reader over text files.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_project.h"
#include "core/app/host.h"
#include "core/concordance/reader.h"
#include "core/project/project.h"
#include "core/scanner/scanner.h"
#include "core/selection/reference_filter.h"

namespace {

// Letters a-z, references < >, comments { }, end-of-line marker "//" and join "+".
project benchProject(const std::vector<std::string>& files) {
    project p;
    for (char c = 'A'; c <= 'Z'; ++c) {
        p.capital += c;
        p.smaller += static_cast<char>(c + 32);
        p.codings += '1';
    }
    p.referoption = true;
    p.begin = "<";
    p.end = ">";
    p.commentoption = true;
    p.begincomment = "{";
    p.endcomment = "}";
    p.eol = "//";
    p.join = "+";
    p.maxdigits = 6;
    p.filelist = files;
    p.filecount = static_cast<int>(files.size());
    return p;
}

}  // namespace

// Reads the files through the concordance ring and counts the words a search would see.
int benchRing(const std::vector<std::string>& files) {
    BenchHost host;
    project p = benchProject(files);
    Scanner scanner;
    auto t0 = std::chrono::steady_clock::now();
    if (!Create_code_tablesKPM(scanner, p, host)) return 1;
    ReferenceFilterSets filters;
    ConcordanceReader reader;
    ReaderSettings settings;
    settings.referenceFormat = "~L";
    auto t1 = std::chrono::steady_clock::now();
    if (!reader.startRun(scanner, p, &filters, host, settings)) return 1;
    long words = 0, letters = 0;
    long pos = reader.ringReadIndex;
    std::string w;
    for (;;) {
        reader.IgnoreSeparators(pos);
        if (reader.ringCode[pos] == CODE_FINAL_EOF) break;
        reader.PickoutWord(pos, w);
        ++words;
        letters += static_cast<long>(w.size());
    }
    std::printf("compile %.3f s\n", secondsSince(t0) - secondsSince(t1));
    std::printf("ring pass: %ld words, %ld letters, %ld lines, %.3f s\n", words, letters, reader.linecount,
                secondsSince(t1));
    return 0;
}

