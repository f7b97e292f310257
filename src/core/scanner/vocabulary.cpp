#include "core/scanner/vocabulary.h"

#include <algorithm>
#include <cstdio>

#include "core/base/host.h"
#include "core/base/yieldclock.h"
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
          std::array<int, 256>& refsused, bool merged, YieldClock& clock)
        : counting_{distribution, letterFlag, refsused}, reader_(scanner, counting_, merged), clock_(clock) {}
    // The word reader takes the machine's symbols as they come: a new file has nothing to reset.
    void beginFile() {}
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
    CountedVocabulary finish() {
        CountedVocabulary v;
        tree_.vocab(v.words, v.counts, clock_);
        tree_.clear();
        v.wordcount = wordcount_;
        v.lines = counting_.lines;
        v.maxwordwidth = counting_.maxwordwidth;
        return v;
    }

private:
    VocabularyCounting counting_;
    WordReader<VocabularyCounting> reader_;
    YieldClock& clock_;
    WordTree tree_;
    long wordcount_ = 0;
};

// The pass by spelling: words counted by the symbols read for them, the words and keys made
// once per spelling at the end (see spellings.h).
class BySpelling {
public:
    BySpelling(Scanner& scanner, std::array<long, 256>& distribution, std::array<bool, 256>& letterFlag,
               std::array<int, 256>& refsused, bool merged, YieldClock& clock)
        : scanner_(scanner), distribution_(distribution), letterFlag_(letterFlag), merged_(merged), clock_(clock),
          reader_(scanner, distribution, letterFlag, refsused, merged, clock) {}
    void beginFile() { reader_.beginFile(); }
    void lineRead() { reader_.lineRead(); }
    long read(long calls, long& code) { return reader_.readWords(calls, code); }
    CountedVocabulary finish() {
        reader_.countTakenBytes();
        SpelledVocabulary spelled =
            spellVocabulary(scanner_, reader_.table(), merged_, distribution_, letterFlag_, clock_);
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
    YieldClock& clock_;
    SpellingReader reader_;
};

// What a pass gathers aside while it reads, so that a stopped pass changes nothing: the byte
// statistics, the reference letters met and the words counted by the method.
template <class Method>
struct Gathered {
    std::array<long, 256> distribution{};
    std::array<bool, 256> letterFlag{};
    std::array<int, 256> refsused;
    Method method;
    Gathered(Scanner& scanner, const project& p, YieldClock& clock)
        : refsused(p.refsused), method(scanner, distribution, letterFlag, refsused, p.capitaloption, clock) {}
};

// The project's vocabulary and keyword arrays, made aside from the counted words.
struct VocabularyArrays {
    std::vector<std::string> words, keyWords;
    std::vector<long> freqs, index, keyWordFreq, keyWordIndex;
    std::vector<long> flags;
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

// Reads one file of the pass into the method's counts under its status line, the gauge moved
// and the clock read every 200 calls of the word reader. True when Stop was pressed.
template <class Method>
[[nodiscard]] bool readFileStopped(Scanner& scanner, Method& method, const std::string& path, Host& host,
                                   YieldClock& clock) {
    if (scanner.kpm.KPMopen(path, clock) != 0) return false;
    host.progress(0, kGaugeRange);
    const long long length = scanner.kpm.fileLength();
    const double scale = length > 0 ? static_cast<double>(kGaugeRange) / static_cast<double>(length) : 0.0;
    scanner.value.clear();
    scanner.codetype = 0;
    scanner.kpmrank = 0;
    method.beginFile();
    // The file's first line: the readers count the lines they go on to.
    if (scanner.kpm.nextTextLine()) method.lineRead();
    long code = 0;
    long call = 0;  // calls of the word reader made within the file
    bool stopped = false;
    while (!stopped && code != CODE_ACTUAL_EOF && code != CODE_FINAL_EOF) {
        if (call % 200 == 0) {
            if (call > 0) host.progress(static_cast<long>(static_cast<double>(scanner.kpm.fileOffset()) * scale), kGaugeRange);
            clock.breathe();
            stopped = clock.stopRequested();
        }
        if (!stopped) call += method.read(200 - call % 200, code);
    }
    scanner.kpm.KPMclose();
    if (!stopped) host.progress(kGaugeRange, kGaugeRange);
    return stopped;
}

// The arrays the project takes from the counted words: the vocabulary, and every word a
// keyword. Half a million words are five arrays of fresh memory: made a word at a time on the
// clock.
VocabularyArrays vocabularyArrays(CountedVocabulary& counted, YieldClock& clock) {
    VocabularyArrays a;
    const size_t n = counted.words.size();
    for (auto* v : {&a.index, &a.keyWordIndex, &a.keyWordFreq}) v->reserve(n);
    a.flags.reserve(n);
    a.keyWords.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        a.index.push_back(static_cast<long>(i));
        a.keyWordIndex.push_back(static_cast<long>(i));
        a.flags.push_back(1);
        a.keyWords.push_back(counted.words[i]);
        a.keyWordFreq.push_back(counted.counts[i]);
        clock.tick();
    }
    a.words = std::move(counted.words);
    a.freqs = std::move(counted.counts);
    return a;
}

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
    clock.yieldNow();
    if (clock.stopRequested()) return result;

    Gathered<Method> gathered(scanner, p, clock);
    const int listed = static_cast<int>(p.filelist.size());
    const int files = std::clamp(p.filecount, 0, listed);
    for (int i = 0; i < files; ++i) {
        clock.breathe();
        if (clock.stopRequested()) return result;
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
        if (readFileStopped(scanner, gathered.method, path, host, clock)) return result;
    }

    // The counted words are spelled, sorted and listed, and the project's arrays made, in
    // steps that yield; a Stop pressed meanwhile ends the pass before the project takes them.
    CountedVocabulary counted = gathered.method.finish();
    if (clock.stopRequested()) return result;
    VocabularyArrays arrays = vocabularyArrays(counted, clock);
    if (clock.stopRequested()) return result;

    // The project takes everything at once.
    const long lines = counted.lines;
    p.totallinecount = static_cast<int>(lines);
    p.totalline = static_cast<int>(lines);
    p.wordcount = static_cast<int>(counted.wordcount);
    p.vocabcount = static_cast<int>(arrays.words.size());
    p.maxwordwidth = static_cast<int>(counted.maxwordwidth);
    p.maxdigits = static_cast<int>(std::to_string(lines).size());
    p.vocabWords.swap(arrays.words);
    p.vocabFreq.swap(arrays.freqs);
    p.vocabIndex.swap(arrays.index);
    p.vocabFlag.swap(arrays.flags);
    p.keyWords.swap(arrays.keyWords);
    p.keyWordFreq.swap(arrays.keyWordFreq);
    p.keyWordIndex.swap(arrays.keyWordIndex);
    gathered.refsused['L'] = 1;
    p.refsused = gathered.refsused;
    distribution = gathered.distribution;
    letterFlag = gathered.letterFlag;
    p.others = OthersText(distribution, letterFlag);

    result.outcome = RunOutcome::Completed;
    result.keywordSummary = KeywordSummary(p);
    result.referenceFormat = ReferenceFormatText(p);
    // The project's former arrays, now in `arrays`, are given back as it ends.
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
