// jexbench vocab: the project vocabulary pass over text files, then the inverted re-sort of
// its words.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/app/session.h"
#include "core/scanner/vocabulary.h"
#include "core/scanner/wordtree.h"

int benchVocab(const std::vector<std::string>& files) {
    PrintingHost host;
    Session session;
    session.currentProject = benchProject(files);
    session.currentProject.capitaloption = true;
    auto t0 = std::chrono::steady_clock::now();
    const VocabularyPassResult result = GetVocabulary(session, "", host);
    if (!result.completed) return 1;
    const project& p = session.currentProject;
    std::printf("vocabulary pass: %d words, %d distinct, %d lines, %.3f s\n", p.wordcount, p.vocabcount,
                p.totallinecount, secondsSince(t0));
    auto t1 = std::chrono::steady_clock::now();
    std::vector<std::string> words;
    std::vector<long> counts;
    MakeInvertedArray(session.scanner, p.vocabWords, p.vocabFreq, words, counts, true, false);
    std::printf("inverted order: %zu words, %.3f s\n", words.size(), secondsSince(t1));
    return 0;
}
