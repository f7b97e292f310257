#include "core/scanner/vocabulary.h"

#include <cstdio>

#include "core/base/host.h"
#include "core/project/commit.h"
#include "core/project/project.h"
#include "core/scanner/readers.h"
#include "core/scanner/wordtree.h"
#include "core/session/session.h"

namespace {

constexpr long kGaugeRange = 15000;
constexpr long kBadFilePause = 5000;  // milliseconds

// The readers' policy for the pass: counts lines, bytes, letters and reference letters as
// the words go by.
struct VocabularyCounting {
    static constexpr bool referenceEndAsBlank = true;
    static constexpr bool eolMarkerAfterHyphen = true;

    std::array<long, 256>& distribution;
    std::array<bool, 256>& letterFlag;
    std::array<int, 256>& refsused;
    long lines = 0;
    long maxwordwidth = 0;

    void referenceLetter(unsigned char letter) { refsused[letter] = 1; }
    void symbolReturned(const std::string& text, long code, bool addedZero) {
        const size_t real = text.size() - (addedZero ? 1 : 0);
        for (size_t i = 0; i < real; ++i) ++distribution[static_cast<unsigned char>(text[i])];
        if (!text.empty() && ISLETTER(code)) letterFlag[static_cast<unsigned char>(text[0])] = true;
    }
    void lineRead() { ++lines; }
    void wordRead(const std::string& word) {
        if (static_cast<long>(word.size()) > maxwordwidth) maxwordwidth = static_cast<long>(word.size());
    }
};

std::string format(const char* fmt, int a, int b, const std::string& name) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf + name;
}

}  // namespace

void clearByteStatistics(std::array<long, 256>& distribution, std::array<bool, 256>& letterFlag) {
    distribution.fill(0);
    letterFlag.fill(false);
}

VocabularyPassResult GetVocabulary(project& p, std::array<long, 256>& distribution,
                                   std::array<bool, 256>& letterFlag, Scanner& scanner,
                                   const std::string& projectFolder, Host& host) {
    VocabularyPassResult result;
    if (!Create_code_tablesKPM(scanner, p, host)) return result;
    if (!scanner.KPMload()) return result;
    // From here on only Stop ends the pass early.
    result.outcome = RunOutcome::Stopped;
    KPMHostScope machineHost(scanner.kpm, host);
    YieldClock clock(host);
    if (clock.force()) return result;

    // Everything is gathered aside and applied at the end, so a stopped pass changes nothing.
    std::array<long, 256> dist{};
    std::array<bool, 256> letters{};
    std::array<int, 256> refsused = p.refsused;
    VocabularyCounting counting{dist, letters, refsused};
    WordReader<VocabularyCounting> reader(scanner, counting, p.capitaloption);
    WordTree tree;
    long wordcount = 0;

    const int listed = static_cast<int>(p.filelist.size());
    const int files = p.filecount < listed ? (p.filecount < 0 ? 0 : p.filecount) : listed;
    for (int i = 0; i < files; ++i) {
        if (clock.due()) return result;
        std::string path = p.filelist[static_cast<size_t>(i)];
        const size_t slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (name.empty()) {
            host.status(format("BAD File %d/%d ", i + 1, listed, name));
            // Long enough to be read; the window stays live meanwhile.
            host.pause(kBadFilePause);
            if (host.stopRequested()) return result;
            continue;
        }
        if (path[0] != '/' && !projectFolder.empty())
            path = projectFolder + (projectFolder.back() == '/' ? "" : "/") + path;
        host.status(format("File %d/%d ", i + 1, listed, name));
        if (scanner.kpm.KPMopen(path, i) != 0) continue;
        host.progress(0, kGaugeRange);
        const long long length = scanner.kpm.fileLength();
        const double scale = length > 0 ? static_cast<double>(kGaugeRange) / static_cast<double>(length) : 0.0;
        scanner.value.clear();
        scanner.codetype = 0;
        scanner.kpmrank = 0;
        scanner.kpm.KPMlinein();
        if (clock.due()) {
            scanner.kpm.KPMclose();
            return result;
        }
        long code = 0;
        long calls = 0;
        while (code != CODE_ACTUAL_EOF && code != CODE_FINAL_EOF) {
            if (++calls % 200 == 0) {
                host.progress(static_cast<long>(static_cast<double>(scanner.kpm.fileOffset()) * scale), kGaugeRange);
                if (clock.due()) {
                    scanner.kpm.KPMclose();
                    return result;
                }
            }
            std::string& word = tree.nextWord();
            reader.read(word, code, tree.nextKey());
            if (ISLETTER(code) && !word.empty()) {
                ++wordcount;
                tree.countNext();
            }
        }
        scanner.kpm.KPMclose();
        host.progress(kGaugeRange, kGaugeRange);
    }

    std::vector<std::string> words;
    std::vector<long> freqs;
    tree.vocab(words, freqs);
    tree.clear();

    const long n = static_cast<long>(words.size());
    p.totallinecount = static_cast<int>(counting.lines);
    p.totalline = static_cast<int>(counting.lines);
    p.wordcount = static_cast<int>(wordcount);
    p.vocabcount = static_cast<int>(n);
    p.maxwordwidth = static_cast<int>(counting.maxwordwidth);
    p.maxdigits = static_cast<int>(std::to_string(counting.lines).size());
    p.vocabIndex.resize(static_cast<size_t>(n));
    p.keyWordIndex.resize(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) p.vocabIndex[static_cast<size_t>(i)] = p.keyWordIndex[static_cast<size_t>(i)] = i;
    p.vocabFlag.assign(static_cast<size_t>(n), 1);
    p.keyWords = words;
    p.keyWordFreq = freqs;
    p.vocabWords = std::move(words);
    p.vocabFreq = std::move(freqs);
    refsused['L'] = 1;
    p.refsused = refsused;
    distribution = dist;
    letterFlag = letters;
    p.others = OthersText(distribution, letterFlag);

    result.outcome = RunOutcome::Completed;
    result.keywordSummary = KeywordSummary(p);
    result.referenceFormat = ReferenceFormatText(p);
    return result;
}

VocabularyPassResult GetVocabulary(Session& session, const std::string& projectFolder, Host& host) {
    return GetVocabulary(session.currentProject, session.distribution, session.letterFlag, session.scanner,
                         projectFolder, host);
}
