#include "core/scanner/vocabulary.h"

#include <cstdio>

#include "core/base/host.h"
#include "core/project/commit.h"
#include "core/project/project.h"
#include "core/scanner/readers.h"
#include "core/scanner/speller.h"
#include "core/scanner/spellingreader.h"
#include "core/scanner/wordtree.h"
#include "core/session/session.h"

namespace {

constexpr long kGaugeRange = 15000;
constexpr long kBadFilePause = 5000;  // milliseconds

// What a pass counted: the words in sort-key order and their counts, the running words, the
// lines and the longest word.
struct CountedVocabulary {
    std::vector<std::string> words;
    std::vector<long> counts;
    long wordcount = 0;
    long lines = 0;
    long maxwordwidth = 0;
};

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

// The pass word by word: each word's text and sort key built as it is read, and looked up by
// key. Kept as the plain form of the pass that the one by spelling is checked against.
class ByKey {
public:
    ByKey(Scanner& scanner, std::array<long, 256>& distribution, std::array<bool, 256>& letterFlag,
          std::array<int, 256>& refsused, bool merged)
        : counting_{distribution, letterFlag, refsused}, reader_(scanner, counting_, merged) {}
    void beginFile() {}
    void countOn(YieldClock&) {}
    void lineRead() { counting_.lineRead(); }
    // Up to `calls` calls of the word reader, fewer when the text ends; returns how many.
    long read(long calls, long& code) {
        for (long made = 1;; ++made) {
            std::string& word = tree_.nextWord();
            reader_.read(word, code, tree_.nextKey());
            if (ISLETTER(code) && !word.empty()) {
                ++wordcount_;
                tree_.countNext();
            }
            if (made == calls || code == CODE_ACTUAL_EOF || code == CODE_FINAL_EOF) return made;
        }
    }
    CountedVocabulary finish(YieldClock&) {
        CountedVocabulary v;
        tree_.vocab(v.words, v.counts);
        tree_.clear();
        v.wordcount = wordcount_;
        v.lines = counting_.lines;
        v.maxwordwidth = counting_.maxwordwidth;
        return v;
    }

private:
    VocabularyCounting counting_;
    WordReader<VocabularyCounting> reader_;
    WordTree tree_;
    long wordcount_ = 0;
};

// The pass by spelling: words counted by the symbols read for them, the words and keys made
// once per spelling at the end (see spellings.h).
class BySpelling {
public:
    BySpelling(Scanner& scanner, std::array<long, 256>& distribution, std::array<bool, 256>& letterFlag,
               std::array<int, 256>& refsused, bool merged)
        : scanner_(scanner), distribution_(distribution), letterFlag_(letterFlag), merged_(merged),
          reader_(scanner, distribution, letterFlag, refsused, merged) {}
    void beginFile() { reader_.beginFile(); }
    void lineRead() { reader_.lineRead(); }
    long read(long calls, long& code) { return reader_.readWords(calls, code); }
    // The table counts its growth on the pass's clock.
    void countOn(YieldClock& clock) { reader_.table().countGrowthOn(&clock); }
    CountedVocabulary finish(YieldClock& clock) {
        reader_.countTakenBytes();
        SpelledVocabulary spelled =
            spellVocabulary(scanner_, reader_.table(), merged_, distribution_, letterFlag_, &clock);
        CountedVocabulary v;
        v.words = std::move(spelled.words);
        v.counts = std::move(spelled.counts);
        v.wordcount = spelled.wordcount;
        v.maxwordwidth = spelled.maxwordwidth;
        v.lines = reader_.lines();
        return v;
    }

private:
    Scanner& scanner_;
    std::array<long, 256>& distribution_;
    std::array<bool, 256>& letterFlag_;
    bool merged_;
    SpellingReader reader_;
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

namespace {

template <class Method>
VocabularyPassResult vocabularyPass(project& p, std::array<long, 256>& distribution,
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
    Method method(scanner, dist, letters, refsused, p.capitaloption);
    method.countOn(clock);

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
        method.beginFile();
        // The file's first line: the readers count the lines they go on to.
        if (scanner.kpm.nextTextLine()) method.lineRead();
        if (clock.due()) {
            scanner.kpm.KPMclose();
            return result;
        }
        long code = 0;
        long call = 1;  // the number of the next call of the word reader within the file
        while (code != CODE_ACTUAL_EOF && code != CODE_FINAL_EOF) {
            // The gauge moves before every 200th call.
            if (call % 200 == 0) {
                host.progress(static_cast<long>(static_cast<double>(scanner.kpm.fileOffset()) * scale), kGaugeRange);
                if (clock.due()) {
                    scanner.kpm.KPMclose();
                    return result;
                }
            }
            call += method.read(200 - call % 200, code);
        }
        scanner.kpm.KPMclose();
        host.progress(kGaugeRange, kGaugeRange);
    }

    // The counted words are spelled, sorted and listed in steps that yield; a Stop pressed
    // meanwhile ends the pass before the project takes them. Once it takes them the pass
    // completes.
    CountedVocabulary counted = method.finish(clock);
    if (host.stopRequested()) return result;
    const long n = static_cast<long>(counted.words.size());
    const long lines = counted.lines;
    p.totallinecount = static_cast<int>(lines);
    p.totalline = static_cast<int>(lines);
    p.wordcount = static_cast<int>(counted.wordcount);
    p.vocabcount = static_cast<int>(n);
    p.maxwordwidth = static_cast<int>(counted.maxwordwidth);
    p.maxdigits = static_cast<int>(std::to_string(lines).size());
    // Five arrays of half a million entries, fresh memory each: filled a word at a time on the
    // clock.
    for (auto* v : {&p.vocabIndex, &p.keyWordIndex, &p.vocabFlag, &p.keyWordFreq}) {
        v->clear();
        v->reserve(static_cast<size_t>(n));
    }
    p.keyWords.clear();
    p.keyWords.reserve(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) {
        clock.tick();
        const auto at = static_cast<size_t>(i);
        p.vocabIndex.push_back(i);
        p.keyWordIndex.push_back(i);
        p.vocabFlag.push_back(1);
        p.keyWords.push_back(counted.words[at]);
        p.keyWordFreq.push_back(counted.counts[at]);
    }
    p.vocabWords = std::move(counted.words);
    p.vocabFreq = std::move(counted.counts);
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

}  // namespace

VocabularyPassResult GetVocabulary(project& p, std::array<long, 256>& distribution,
                                   std::array<bool, 256>& letterFlag, Scanner& scanner,
                                   const std::string& projectFolder, Host& host) {
    return vocabularyPass<BySpelling>(p, distribution, letterFlag, scanner, projectFolder, host);
}

VocabularyPassResult GetVocabularyByKey(project& p, std::array<long, 256>& distribution,
                                        std::array<bool, 256>& letterFlag, Scanner& scanner,
                                        const std::string& projectFolder, Host& host) {
    return vocabularyPass<ByKey>(p, distribution, letterFlag, scanner, projectFolder, host);
}

VocabularyPassResult GetVocabulary(Session& session, const std::string& projectFolder, Host& host) {
    return GetVocabulary(session.currentProject, session.distribution, session.letterFlag, session.scanner,
                         projectFolder, host);
}
