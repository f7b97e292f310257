// jexbench keys: the keys table at scale: a table of N rows written as a keys-table file and
// read back into an empty table, and a concordance run over its first R rows. With
// --word-table, a keys-table file of one-word rows over the text instead: every distinct word
// of the text (Keys, word), then made-up words that the text does not hold, up to N rows.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench_project.h"
#include "core/base/fileio.h"
#include "core/base/paths.h"
#include "core/concordance/engine.h"
#include "core/concordance/run.h"
#include "core/scanner/vocabulary.h"
#include "core/selection/keykinds.h"
#include "core/selection/keystable.h"
#include "core/session/session.h"

namespace {

// A word of letters a..z for the number n, beginning with "zq", which English text never holds.
std::string madeUpWord(long n) {
    std::string w = "zq";
    do {
        w += static_cast<char>('a' + n % 26);
        n /= 26;
    } while (n > 0);
    return w;
}

// The keys-table file of every distinct word of the project's texts, then made-up words up to
// `rows` rows, all Keys, word. With `everyKind`, a fifth of the rows are such Keys rows and
// each other kind (anyKey, Phrase, Series, allKeys) has a fifth of two-word rows: pairs of
// words of the text, each pair once.
int writeWordTable(Session& session, long rows, bool everyKind, const std::string& out, BenchHost& host) {
    const auto t = std::chrono::steady_clock::now();
    if (GetVocabulary(session, "", host).outcome != RunOutcome::Completed) return 1;
    const std::vector<std::string>& words = session.currentProject.vocabWords;
    std::string text = std::string(kKeyKindNames[0]) + ":word\n";
    long written = 0;
    const long keysRows = everyKind ? rows / 5 : rows;
    for (const std::string& w : words) {
        if (everyKind && written == keysRows) break;
        text += w + "\n", ++written;
    }
    for (long n = 0; written < keysRows; ++n) text += madeUpWord(n) + "\n", ++written;
    const long n = static_cast<long>(words.size());
    for (size_t kind = 1; everyKind && n > 1 && kind < kKeyKindNames.size(); ++kind) {
        text += std::string(kKeyKindNames[kind]) + ":word\n";
        const long count = kind + 1 < kKeyKindNames.size() ? rows / 5 : rows - written;
        // Pair m is word m % n and the word `1 + m / n` places after it: distinct up to n * (n - 1).
        for (long m = 0; m < count && m < n * (n - 1); ++m)
            text += words[static_cast<size_t>(m % n)] + " " + words[static_cast<size_t>((m % n + 1 + m / n) % n)] + "\n", ++written;
    }
    std::string reason;
    if (!writeFileAtomically(out, text, reason)) {
        std::fprintf(stderr, "jexbench: cannot write %s: %s\n", out.c_str(), reason.c_str());
        return 1;
    }
    std::printf("word table of %ld rows (%zu words of the text) bytes=%zu seconds=%.3f\n", written, words.size(),
                text.size(), secondsSince(t));
    return 0;
}

}  // namespace

// jexbench keys [--rows N] [--run R] [--alphabet NAME] [--codepage NAME] FILE...
// jexbench keys --word-table OUT [--rows N] [--every-kind] [--alphabet NAME] [--codepage NAME] FILE...
int benchKeys(int argc, char** argv) {
    BenchProjectSpec spec;
    long rows = 10000, run = 0;
    std::string wordTable;
    bool rowsGiven = false, everyKind = false;
    for (int i = 0; i < argc; ++i) {
        const int taken = takeProjectOption(argc, argv, i, spec);
        if (taken < 0) return 2;
        if (taken > 0) continue;
        if (std::strcmp(argv[i], "--word-table") == 0) {
            if (i + 1 >= argc) return 2;
            wordTable = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--every-kind") == 0) {
            everyKind = true;
            continue;
        }
        int count = takeCountOption(argc, argv, i, "--rows", rows);
        if (count > 0) rowsGiven = true;
        if (count == 0) count = takeCountOption(argc, argv, i, "--run", run);
        if (count < 0) return 2;
        if (count > 0) continue;
        if (argv[i][0] == '-') return 2;
        spec.files.push_back(argv[i]);
    }
    if (spec.files.empty()) return 2;
    BenchHost host;
    Session session;
    if (!MakeBenchProject(session, spec, host)) return 1;
    if (!wordTable.empty()) return writeWordTable(session, rowsGiven ? rows : 0, everyKind, wordTable, host);

    // Rows of every kind and modifier, words of the corpus' kind.
    static const char* const words[] = {"ship", "political", "had", "place", "the an", "of the", "tion", "con"};
    for (long i = 0; i < rows; ++i) {
        session.keyChoices.push_back(kKeyKindNames[static_cast<size_t>(i) % kKeyKindNames.size()]);
        session.keyModifiers.push_back(kModifierNames[static_cast<size_t>(i / 5) % kModifierNames.size()]);
        session.keyTexts.push_back(std::string(words[i % 8]) + (i < 8 ? "" : std::to_string(i)));
    }
    auto t = std::chrono::steady_clock::now();
    const std::string text = ExportKeysText(session, "", kKeyKindNames[0], kModifierNames[0]);
    std::printf("export of %-8ld rows   seconds=%.3f bytes=%zu\n", rows, secondsSince(t), text.size());
    Session back;
    t = std::chrono::steady_clock::now();
    const int added = GetKeysFromText(back, text);
    std::printf("import of that file      seconds=%.3f rows=%d%s\n", secondsSince(t), added,
                back.keyTexts == session.keyTexts && back.keyChoices == session.keyChoices &&
                        back.keyModifiers == session.keyModifiers
                    ? " (the same rows)"
                    : " (OTHER ROWS)");
    t = std::chrono::steady_clock::now();
    const int again = GetKeysFromText(back, text);
    std::printf("import again (all there) seconds=%.3f rows=%d\n", secondsSince(t), again);

    if (run > 0) {
        // The Concordance page's run with the keys-table box checked, over the first R rows.
        session.keyChoices.resize(static_cast<size_t>(std::min(run, rows)));
        session.keyModifiers.resize(session.keyChoices.size());
        session.keyTexts.resize(session.keyChoices.size());
        const std::string records = createTempFile("/tmp", "jexbench", ".txt");
        const std::string page = createTempFile("/tmp", "jexbench", ".htm");
        if (records.empty() || page.empty()) return 1;
        RunSettings rs;
        rs.keysTable = true;
        rs.referenceFormat = "L";
        rs.contextPath = records;
        rs.pagePath = page;
        ConcordanceEngine engine;
        t = std::chrono::steady_clock::now();
        const RunResult r = DoOnKwic(engine, session, rs, host);
        std::printf("kwic over %-6zu rows     seconds=%.3f citations=%ld\n", session.keyTexts.size(), secondsSince(t),
                    r.citations);
        std::remove(records.c_str());
        std::remove(page.c_str());
    }
    return 0;
}
