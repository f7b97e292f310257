#include "core/concordance/engine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/base/fileio.h"
#include "core/base/xml.h"
#include "core/project/project.h"
#include "core/scanner/kpm.h"
#include "core/scanner/readers.h"
#include "core/scanner/scanner.h"
#include "core/scanner/wordtree.h"

namespace {

const char* const kBreak = "<BR></BR>\n";
constexpr std::string_view kNbsp = "&nbsp;";
// The gauge's range while the hits are sorted and the citations written.
constexpr long kOutputRange = 15000;

// The wrap width of the index layout: the leading digits of the option, 80 when they give
// less than 1.
long wrapWidthOf(const std::string& text) {
    long v = 0;
    for (unsigned char c : text) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        if (v > 1000000000L) break;
    }
    return v < 1 ? 80 : v;
}

bool isLineMark(long code) {
    return code == CODE_ACTUAL_EOL || code == CODE_EOL || code == CODE_ACTUAL_EOF || code == CODE_FINAL_EOF;
}

}  // namespace

namespace {

// A key fits a word as Matches says: a plain key by its bytes, one with wildcards as a pattern.
bool fits(std::string_view key, std::string_view word, int type) {
    if (key.find_first_of("*?") != std::string_view::npos) return Matches(std::string(key), std::string(word), type);
    switch (type) {
        case kPrefix: return word.substr(0, key.size()) == key;
        case kSuffix: return word.size() >= key.size() && word.substr(word.size() - key.size()) == key;
        case kAnywhere: return word.find(key) != std::string_view::npos;
        default: return word == key;
    }
}

// Lists of more keys than this have their highlights looked up in an index of their own.
constexpr size_t kFewKeys = 8;

}  // namespace

void KeyLists::begin(const std::string& kind, const std::string& modifier, bool fromKeywords) {
    Entry e;
    e.firstKey = static_cast<uint32_t>(keyEnds_.size());
    e.keyCount = 0;
    e.mode = static_cast<int8_t>(fromKeywords ? kKeys : keyMode(kind));
    e.type = static_cast<int8_t>(fromKeywords ? kWord : positionTypeOf(modifier));
    e.fromKeywords = fromKeywords;
    lists_.push_back(e);
}

void KeyLists::addKey(std::string_view key) {
    if (keyEnds_.size() + 1 >= UINT32_MAX) throw std::bad_alloc();
    Entry& e = lists_.back();
    chars_ += key;
    keyEnds_.push_back(chars_.size());
    if (++e.keyCount == 1) ++withKeys_;
    // Only a Keys or anyKey list has more than its first key indexed.
    if (e.keyCount == 1 || e.mode == kKeys || e.mode == kAnyKey) {
        if (e.mode == kSeries || e.mode == kAllKeys) ++lineKeys_[slotOf(e.type)];
        else if (e.mode != kNoKind) ++wordKeys_[slotOf(e.type)];
    }
}

void KeyLists::add(const std::string& kind, const std::string& modifier, const std::vector<std::string>& keys,
                   bool fromKeywords) {
    begin(kind, modifier, fromKeywords);
    for (const std::string& k : keys) addKey(k);
}

void KeyLists::release(YieldClock& clock) {
    giveBack(lists_, clock);
    keyEnds_.release(clock);
    giveBack(chars_, clock);
    clock.breathe();
    *this = KeyLists();
}

size_t KeyLists::indexedKeys(size_t list) const {
    const int mode = lists_[list].mode;
    if (mode == kKeys || mode == kAnyKey) return keyCount(list);
    return mode == kNoKind ? 0 : std::min<size_t>(keyCount(list), 1);
}

size_t KeyLists::indexedKeys() const {
    size_t keys = 0;
    for (size_t t = 0; t < 4; ++t) keys += wordKeys_[t] + lineKeys_[t];
    return keys;
}

void KeyLists::keysOf(size_t list, std::vector<std::string>& out, YieldClock& clock) const {
    const size_t n = keyCount(list);
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        out[i].assign(key(list, i));
        clock.tick(1 + itemsOfBytes(out[i].size()));
    }
}

bool KeyHighlight::match(const std::string& word, int type, std::string_view& key) const {
    if (!lists || lists->keyCount(list) == 0) return false;
    if (only >= 0) {
        if (static_cast<size_t>(only) >= lists->keyCount(list)) return false;
        key = lists->key(list, static_cast<size_t>(only));
        return fits(key, word, type);
    }
    int index = 0;
    if (all) {
        if (!all->match(word, index)) return false;
        key = lists->key(list, static_cast<size_t>(index));
        return true;
    }
    for (size_t n = 0; n < lists->keyCount(list); ++n) {
        key = lists->key(list, n);
        if (fits(key, word, type)) return true;
    }
    return false;
}

ConcordanceEngine::ConcordanceEngine() = default;
ConcordanceEngine::~ConcordanceEngine() = default;

void ConcordanceEngine::setUpPasses(Scanner& scanner, const project& p, const ReferenceFilterSets* filters,
                                    YieldClock& clock, const PassSettings& settings) {
    passScanner_ = &scanner;
    passProject_ = &p;
    passFilters_ = filters;
    passHost_ = &clock.host();
    clock_ = &clock;
    settings_ = settings;
    totalReferenceLength = 0;
    stopFilterMet = false;
    // Typed keys are spelt as the search will compare words.
    setSpelling(settings.reader.exact, settings.reader.let);
}

void ConcordanceEngine::endPasses() {
    records_.endRun();
    endRun();
    passHost_ = nullptr;
    clock_ = nullptr;
}

bool ConcordanceEngine::pollStop() {
    if (passHost_ && passHost_->stopRequested()) {
        stopSeen_ = true;
        return true;
    }
    return stopFilterMet;
}

void ConcordanceEngine::clearStop() {
    stopFilterMet = false;
    if (passHost_) passHost_->clearStop();
}

void ConcordanceEngine::addHit(uint32_t list, long keyIndex, long offset) {
    hitList_.push_back(list);
    hits_.hitKeyIndex.push_back(keyIndex);
    hits_.hitOffset.push_back(offset);
}

std::string& ConcordanceEngine::beginRecord(uint32_t list, long keyIndex, long offset) {
    addHit(list, keyIndex, offset);
    return records_.begin();
}

void ConcordanceEngine::noteReference(uint32_t list, size_t length) {
    uint32_t& longest = longestReference_[list];
    longest = std::max(longest, static_cast<uint32_t>(std::min<size_t>(length, UINT32_MAX)));
}

// ---- the passes ----

RunOutcome ConcordanceEngine::concordances(const KeyLists& keyLists, long& citations, PageSink& page,
                                           const std::function<void(size_t)>& beforeSection) {
    stopSeen_ = false;
    if (!passScanner_ || !passProject_ || !passHost_ || keyLists.empty() || keyLists.anyWithoutKeys())
        return RunOutcome::Completed;

    RunOutcome outcome = RunOutcome::Stopped;
    if (setUpListsStopped(keyLists)) {
        // Stopped before the text was read: nothing was found.
        stopSeen_ = true;
    } else {
        if (beforeSection) beforeSection(0);
        outcome = searchText(keyLists.fromKeywords(0));
    }
    if (outcome == RunOutcome::Completed) {
        // The output phase: a Stop from here on ends the page where it has got to.
        const bool searchStopped = stopSeen_;
        stopSeen_ = false;
        outcome = writeSections(citations, page, beforeSection);
        if (outcome == RunOutcome::Completed && searchStopped) outcome = RunOutcome::Stopped;
        stopSeen_ = stopSeen_ || searchStopped;
    }
    releaseLists();
    // The records are of no more use, however the run went: a page that could not be written
    // must not leave hundreds of megabytes in a folder just found full.
    records_.endRun();
    return outcome;
}

void ConcordanceEngine::releaseLists() {
    // Hundreds of megabytes for a large table: given back an array at a time.
    YieldClock& c = runClock();
    lists_ = nullptr;
    listKeysOf_ = UINT32_MAX;
    wordIndex_.release(c);
    lineIndex_.release(c);
    hits_.release(c);
    hitList_.release(c);
    giveBack(longestReference_, c);
    giveBack(wildKeys_, c);
    giveBack(wildBegin_, c);
    std::string().swap(wildChars_);
    giveBack(wordLists_, c);
    giveBack(lineLists_, c);
    lineStates_.clear();
    highlighters_.clear();
    reading_.reset();
    countingAhead_.reset();
    cited_.clear();
    citedOrder_.release(c);
    citedMarks_.release(c);
    c.breathe();
}

bool ConcordanceEngine::setUpListsStopped(const KeyLists& keyLists) {
    lists_ = &keyLists;
    listKeysOf_ = UINT32_MAX;
    const size_t n = keyLists.size();
    wordLists_.clear();
    lineLists_.clear();
    wildKeys_.clear();
    wildChars_.clear();
    hits_.clear();
    hitList_.clear();
    lineStates_.clear();
    highlighters_.clear();
    wordIndex_.clear();
    lineIndex_.clear();
    // A table of a million rows takes a second or so to index: the gauge goes by the keys, as
    // they are added, then as the index places them.
    const size_t keys = keyLists.indexedKeys();
    constexpr long kIndexRange = 1000;
    Step indexing = settings_.showKeySteps
                        ? Step(runClock(), "Indexing " + std::to_string(keys) + " keys", 2 * keys, kIndexRange)
                        : Step::silent(runClock());
    assignInSteps(wildBegin_, n + 1, 0u, runClock());
    assignInSteps(longestReference_, n, 0u, runClock());
    // Every list is tested at words or at line ends; one tested at line ends has one key indexed.
    size_t atLineEnds = 0;
    for (int type = 1; type <= 4; ++type) atLineEnds += keyLists.lineKeys(type);
    lineLists_.reserve(atLineEnds);
    wordLists_.reserve(n - std::min(n, atLineEnds));
    for (int type = 1; type <= 4; ++type) {
        // Bytes of key text: those of every key at most.
        wordIndex_.reserve(type, keyLists.wordKeys(type), type == 1 ? keyLists.keyBytes() : 0);
        lineIndex_.reserve(type, keyLists.lineKeys(type), 0);
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (runClock().tickStopped()) return true;
        wildBegin_[i] = static_cast<uint32_t>(wildKeys_.size());
        indexList(i, indexing);
    }
    wildBegin_[n] = static_cast<uint32_t>(wildKeys_.size());
    lineIndexed_ = lineLists_.size() > 1;
    if (wordIndex_.buildStopped(n, indexing) || lineIndex_.buildStopped(n, indexing)) return true;
    indexing.finish();
    // The reader's set-up follows, a stretch of its own before it counts anything.
    runClock().breathe();
    return false;
}

void ConcordanceEngine::indexList(uint32_t i, Step& indexing) {
    const KeyLists& k = *lists_;
    const int mode = k.mode(i), type = k.type(i);
    if (mode == kNoKind) return;
    // Series and allKeys lists need a word of the line that their first key matches; Phrase
    // lists are tried where their first key matches the word.
    const bool atLineEnds = mode == kSeries || mode == kAllKeys;
    (atLineEnds ? lineLists_ : wordLists_).push_back(i);
    if (mode == kKeys || mode == kAnyKey) {
        indexKeys(i, indexing);
        return;
    }
    ListIndex& index = atLineEnds ? lineIndex_ : wordIndex_;
    const std::string_view first = k.key(i, 0);
    if (first.empty() || first.find_first_of("*?") != std::string_view::npos) {
        index.addAlways(i);
        indexing.count(2);
    } else {
        index.addKey(i, first, type);
        indexing.count();
    }
    // A key's bytes are searched and copied: a key of a megabyte is work of its own.
    runClock().tick(itemsOfBytes(first.size()));
}

void ConcordanceEngine::indexKeys(uint32_t list, Step& indexing) {
    const KeyLists& k = *lists_;
    const int type = k.type(list);
    // Plain key words are looked up in the index; one that holds a wildcard is matched as a
    // pattern. Keywords are words of the vocabulary: never patterns.
    std::vector<std::string_view> plain;
    std::vector<uint32_t> plainKeys;
    for (size_t n = 0; n < k.keyCount(list); ++n) {
        const std::string_view key = k.key(list, n);
        runClock().tick();
        if (!k.fromKeywords(list) && key.find_first_of("*?") != std::string_view::npos) {
            wordIndex_.addAlways(list);
            const std::string pattern = widenedPattern(key, type);
            if (wildChars_.size() + pattern.size() >= UINT32_MAX) throw std::bad_alloc();
            wildKeys_.push_back({static_cast<uint32_t>(n), static_cast<uint32_t>(wildChars_.size()),
                                 static_cast<uint32_t>(pattern.size())});
            wildChars_ += pattern;
            indexing.count(2);
            runClock().tick(itemsOfBytes(pattern.size()));
        } else {
            plain.push_back(key);
            plainKeys.push_back(static_cast<uint32_t>(n));
        }
    }
    if (plain.empty()) return;
    const std::vector<uint32_t> rank = tableRanks(plain, type, runClock());
    for (size_t m = 0; m < plain.size(); ++m) {
        wordIndex_.addKey(list, plain[m], type, plainKeys[m], rank[m]);
        indexing.count();
        runClock().tick(itemsOfBytes(plain[m].size()));
    }
}

RunOutcome ConcordanceEngine::searchText(bool fromKeywords) {
    const std::string& path = settings_.contextPath;
    // Slots are counted from each pass's start: nothing escaped before holds for this one.
    escaped_ = EscapedStretch();
    const bool kwicLayout = !settings_.lineEngine && !settings_.indexLayout;
    if (!records_.create(path, kwicLayout ? 3 : 2, &runClock())) {
        passHost_->message(resultsNotWritten(path, systemReason(errno)));
        return RunOutcome::Failed;
    }
    ReaderSettings rs = settings_.reader;
    if (fromKeywords) {
        rs.let = false;
        // Keywords are spelt as the vocabulary spells them: as read where capital and small
        // letters stay apart, in small forms where they are merged.
        rs.exact = !passProject_->capitaloption;
    }
    if (!startRun(*passScanner_, *passProject_, passFilters_, runClock(), rs)) return RunOutcome::NoFile;
    if (lineLists_.empty()) walkWords();
    else walkLines();

    // A Stop during the search ends only the search: what was found is written in full.
    clearStop();
    // The end of the walk, the records' last write and the output's set-up are stretches of
    // their own; a Stop pressed between them ends the output.
    runClock().breathe();
    if (!records_.finishWriting()) {
        passHost_->message(resultsNotWritten(path, systemReason(records_.error())));
        return RunOutcome::Failed;
    }
    runClock().breathe();
    return RunOutcome::Completed;
}

RunOutcome ConcordanceEngine::writeSections(long& citations, PageSink& page,
                                            const std::function<void(size_t)>& beforeSection) {
    if (hitList_.size() >= UINT32_MAX) throw std::bad_alloc();
    const size_t lists = lists_->size();
    const size_t n = static_cast<size_t>(hits_.count());
    std::vector<uint32_t> ends;
    std::unique_ptr<Step> writing;
    if (lists == 1) {
        // The one list's hits are hits_ as they stand, taken whole.
        if (n == 0) return RunOutcome::Completed;
        if (orderListStopped()) return RunOutcome::Stopped;
        ends.assign(1, static_cast<uint32_t>(n));
        writing = std::make_unique<Step>(runClock(), "Writing citations", n, kOutputRange);
    } else {
        writing = n > 0 ? std::make_unique<Step>(runClock(), "Writing citations", n, kOutputRange)
                        : std::unique_ptr<Step>(new Step(Step::silent(runClock())));
        if (orderTableStopped(ends)) return RunOutcome::Stopped;
    }
    const RunOutcome arranged = arrangeRecords(*writing);
    if (arranged != RunOutcome::Completed) return arranged;
    for (size_t i = 0; i < lists; ++i) {
        if (lists > 1 && i > 0 && beforeSection) beforeSection(i);
        // The passes before this one wrote their records first.
        totalReferenceLength = std::max(totalReferenceLength, static_cast<long>(longestReference_[i]));
        if (!output(static_cast<uint32_t>(i), i == 0 ? 0 : ends[i - 1], ends[i], citations, page, *writing))
            return RunOutcome::Failed;
        if (stopSeen_) return RunOutcome::Stopped;
        // A table of many rows without hits still lets the window breathe.
        runClock().tick();
    }
    writing->finish();
    giveBack(ends, runClock());
    return RunOutcome::Completed;
}

bool ConcordanceEngine::orderListStopped() {
    const long n = hits_.count();
    Step sorting(runClock(), "Sorting " + std::to_string(n) + (n == 1 ? " hit" : " hits"), HitList::sortWork(n),
                 kOutputRange);
    const bool byKeys = !settings_.indexLayout && !settings_.lineEngine;
    if (hits_.citationOrderStopped(byKeys, sorting, citedOrder_)) {
        stopSeen_ = true;
        return true;
    }
    sorting.finish();
    return false;
}

void ConcordanceEngine::groupByList(std::vector<uint32_t>& ends, BlockArray<uint32_t>& places) {
    // A counting sort: each list's hits counted, where each list ends found, and each hit put
    // in its list's place, every hit counted on the clock.
    YieldClock& c = runClock();
    const size_t lists = lists_->size(), n = hitList_.size();
    assignInSteps(ends, lists, 0u, c);
    for (size_t h = 0; h < n; ++h) {
        ++ends[hitList_[h]];
        c.tick();
    }
    uint32_t at = 0;
    for (size_t i = 0; i < lists; ++i) {
        at += ends[i];
        // Where the list's hits begin for now: each hit placed moves it on, to where it ends.
        ends[i] = at - ends[i];
        c.tick();
    }
    places.resize(n, c);
    for (size_t h = 0; h < n; ++h) {
        places[ends[hitList_[h]]++] = static_cast<uint32_t>(h);
        c.tick();
    }
    hitList_.release(c);
}

bool ConcordanceEngine::orderTableStopped(std::vector<uint32_t>& ends) {
    groupByList(ends, citedOrder_);
    const bool byKeys = !settings_.indexLayout && !settings_.lineEngine;
    for (size_t i = 0; i < ends.size(); ++i) {
        Step sorting = Step::silent(runClock());
        if (hits_.sortPlacesStopped(byKeys, citedOrder_, i == 0 ? 0 : ends[i - 1], ends[i], sorting)) {
            stopSeen_ = true;
            return true;
        }
        runClock().tick();
    }
    return false;
}

RunOutcome ConcordanceEngine::arrangeRecords(Step& writing) {
    const CommandOptions& o = settings_.options;
    const bool once = settings_.lineEngine && !o.repeated;
    citation_ = CitationOrder();
    citation_.offsets = &hits_.hitOffset;
    citation_.order = &citedOrder_;
    citation_.marks = &citedMarks_;
    citation_.count = static_cast<size_t>(hits_.count());
    markCitations();
    // Without references cited, only a count of the citations with Repeated off reads them.
    citation_.readsRecords = o.citRefs || (o.occFreq && once);
    citation_.skipRepeats = once;
    switch (cited_.arrange(records_, citation_, writing)) {
    case CitedRecords::Outcome::Done: break;
    case CitedRecords::Outcome::Stopped: stopSeen_ = true; return RunOutcome::Stopped;
    case CitedRecords::Outcome::Failed: recordsLost(); return RunOutcome::Failed;
    }
    reading_ = std::make_unique<CitedRecords::Cursor>(cited_, &runClock());
    countingAhead_.reset();
    return RunOutcome::Completed;
}

void ConcordanceEngine::markCitations() {
    // Each position's key and whether it repeats the one before, gathered in one pass: the
    // writing of the citations then reads them in order, not scattered over the hits.
    YieldClock& c = runClock();
    const CitationOrder& o = citation_;
    citedMarks_.resize(o.count, c);
    long keyBefore = 0, offsetBefore = 0;
    for (size_t pos = 0; pos < o.count; ++pos) {
        const size_t h = o.hitAt(pos);
        const long key = hits_.hitKeyIndex[h], offset = hits_.hitOffset[h];
        citedMarks_[pos] = CitationOrder::markCitation(key, offset, pos == 0, keyBefore, offsetBefore);
        keyBefore = key;
        offsetBefore = offset;
        c.tick();
    }
    // The sort's keys are of no more use.
    hits_.hitKeyIndex.release(c);
    hits_.hitDigits.release(c);
}

bool ConcordanceEngine::recordsLost() {
    passHost_->message(resultsNotWritten(settings_.contextPath, systemReason(cited_.error())));
    return false;
}

// A word of the text, for the lists matched word by word, during a line walk.
struct WordTester : ConcordanceReader::WordVisitor {
    std::function<void(long, long, const std::string&, bool)> each;
    void word(long start, long end, const std::string& w, bool citable) override { each(start, end, w, citable); }
};

void ConcordanceEngine::walkWords() {
    // Words that no list can match are passed by in stretches, the ring filled as the walk would
    // have filled it; the walk takes up each word that may match. Lists of no kind find nothing
    // but read the text all the same.
    std::string word;
    long j = readIndex();
    // Where nearly every word may match (a concordance of every word) the sieve's question is
    // work for nothing: after a run of words it did not rule out, the walk takes the next words
    // up at once for a while. The sieve only ever saves steps; what is found is the same.
    constexpr int kRunNotRuledOut = 32, kUnsieved = 256;
    int notRuledOut = 0, unsieved = 0;
    for (;;) {
        long passed = 0, passedEnd = 0, span = 0;
        if (unsieved > 0) {
            --unsieved;
        } else {
            span = passableSpan(j, kWalkReach, wordIndex_, passed, passedEnd);
            notRuledOut = passed > 0 ? 0 : notRuledOut + 1;
            if (notRuledOut == kRunNotRuledOut) {
                notRuledOut = 0;
                unsieved = kUnsieved;
            }
        }
        if (passed > 0) {
            // Stop is looked at after the last word passed, as the walk looks after each word: a
            // stop filter met in the separators that follow ends the search after the word that
            // comes next.
            stepRing(j, passedEnd);
            runClock().tick(static_cast<unsigned long>(passed));
            if (pollStop()) break;
        }
        stepRing(j, span - passedEnd);
        IgnoreSeparators(j);
        if (codeAt(j) == CODE_FINAL_EOF) break;
        const long h = j;
        // A word too long to be cited is read past; it never matches.
        const bool citable = PickoutWord(j, word);
        if (citable) testWord(h, j, word);
        runClock().tick();
        if (pollStop()) break;
    }
}

void ConcordanceEngine::walkLines() {
    // The lists tested at line ends see every line as GetAllWordsUptoEndOfLine gives it; those
    // tested at words see the same words as the word walk, each when the walk would have
    // stopped after it, and each group ends at its own Stop test.
    std::vector<std::string> words;
    std::vector<long> starts;
    std::string text;
    long j = readIndex();
    bool wordsActive = !wordLists_.empty();
    bool linesActive = true;
    WordTester tester;
    tester.each = [&](long start, long end, const std::string& w, bool citable) {
        if (!wordsActive) return;
        if (citable) testWord(start, end, w);
        runClock().tick();
        if (pollStop()) wordsActive = false;
    };
    for (;;) {
        const bool wholeLine = GetAllWordsUptoEndOfLine(j, words, text, starts, wordLists_.empty() ? nullptr : &tester);
        if (linesActive) testLine(words, starts);
        if (codeAt(j) == CODE_FINAL_EOF) break;
        if (wholeLine) ringStep(j);
        runClock().tick();
        if (linesActive && pollStop()) linesActive = false;
        if (!linesActive && !(wordsActive && !wordLists_.empty())) break;
    }
}

bool ConcordanceEngine::keyFits(uint32_t list, size_t n, std::string_view word) const {
    return fits(lists_->key(list, n), word, lists_->type(list));
}

const std::vector<std::string>& ConcordanceEngine::keysOfList(uint32_t list) {
    if (listKeysOf_ != list) {
        lists_->keysOf(list, listKeys_, runClock());
        listKeysOf_ = list;
    }
    return listKeys_;
}

KeyHighlight ConcordanceEngine::everyKey(uint32_t list) {
    const KeyLists& k = *lists_;
    KeyHighlight keys{&k, list, nullptr, -1};
    // Only bold and kdot look for keys in a context; a list of many keys is looked up there in
    // an index of its own, made at its first hit.
    if ((settings_.options.bold || settings_.options.kdot) && k.keyCount(list) > kFewKeys) {
        std::unique_ptr<PatternMatcher>& matcher = highlighters_[list];
        if (!matcher) matcher = std::make_unique<PatternMatcher>(keysOfList(list), k.type(list), &runClock());
        keys.all = matcher.get();
    }
    return keys;
}

void ConcordanceEngine::testWord(long h, long end, const std::string& word) {
    const KeyLists& k = *lists_;
    wordIndex_.candidates(word, candidates_);
    std::string text;
    for (const ListIndex::Candidate& c : candidates_) {
        // A word of a large table's keys may concern hundreds of lists: each is work of its own.
        runClock().tick();
        const uint32_t i = c.list;
        const int mode = k.mode(i);
        long keyIndex = 0;
        bool found = false;
        if (mode == kKeys || mode == kAnyKey) {
            // The plain keys first (the index found the one the list's table finds), then the
            // patterns in key order.
            long value = -1;
            if (c.key != ListIndex::kNoKey) {
                found = true;
                value = static_cast<long>(c.key);
            } else {
                for (uint32_t w = wildBegin_[i]; w < wildBegin_[i + 1] && !found; ++w) {
                    const WildKey& wild = wildKeys_[w];
                    if (wildcardMatch(std::string_view(wildChars_).substr(wild.offset, wild.length), word)) {
                        found = true;
                        value = static_cast<long>(wild.key);
                    }
                }
            }
            keyIndex = mode == kAnyKey ? -1 : value;
        } else if (mode == kPhrase && keyFits(i, 0, word)) {
            found = true;
            keyIndex = k.keyCount(i) > 1 ? -1 : 0;
            long ahead = end;
            for (size_t n = 1; n < k.keyCount(i); ++n) {
                IgnoreSeparatorsForward(ahead);
                PickoutWordForward(ahead, text);
                if (!keyFits(i, n, text)) {
                    found = false;
                    break;
                }
            }
        }
        if (!found) continue;
        if (mode == kKeys) writeHit(i, keyIndex, h, KeyHighlight{&k, i, nullptr, keyIndex});
        else writeHit(i, keyIndex, h, everyKey(i));
    }
}

void ConcordanceEngine::testLine(const std::vector<std::string>& words, const std::vector<long>& starts) {
    if (lineIndexed_) {
        // The lists whose first key matches a word of the line.
        lineCandidates_.clear();
        std::vector<uint32_t>& found = lineFound_;
        for (const std::string& w : words) {
            lineIndex_.candidates(w, found);
            lineCandidates_.insert(lineCandidates_.end(), found.begin(), found.end());
        }
        std::sort(lineCandidates_.begin(), lineCandidates_.end());
        lineCandidates_.erase(std::unique(lineCandidates_.begin(), lineCandidates_.end()), lineCandidates_.end());
    } else {
        lineCandidates_.assign(lineLists_.begin(), lineLists_.end());
    }
    for (uint32_t i : lineCandidates_) {
        runClock().tick();
        // Every key of a Series or allKeys list needs a word of its own: a list of more keys
        // than the line has words (a row of thousands) is passed by before its keys are taken.
        if (lists_->keyCount(i) > words.size()) continue;
        const std::vector<std::string>& keys = keysOfList(i);
        const int type = lists_->type(i);
        int first = 0;
        const bool found = lists_->mode(i) == kSeries ? Series(keys, words, type, first)
                                                      : allKeys(keys, words, type, first);
        if (found) writeHit(i, -1, starts[static_cast<size_t>(first)], everyKey(i));
    }
}

void ConcordanceEngine::writeHit(uint32_t list, long keyIndex, long h, const KeyHighlight& keys) {
    runClock().tick();
    // With Repeated off a line is cited once under its key: a hit whose record would repeat the
    // one written for the same key, line and reference points to that record instead, which
    // the output then drops as a repeat. A long line with many hits is thus written once.
    const bool once = settings_.lineEngine && !settings_.options.repeated;
    LineState* state = once ? &lineStates_[list] : nullptr;
    if (once) {
        long start = 0, end = 0;
        lineAround(state->line, h, start, end);
        if (state->recordsSerial != state->line.serial) {
            state->records.clear();
            state->recordsSerial = state->line.serial;
        }
        auto it = state->records.find(keyIndex);
        if (it != state->records.end() && it->second.reference == referenceAt(h)) {
            addHit(list, keyIndex, it->second.offset);
            return;
        }
    }
    const long offset = records_.offset();
    if (settings_.indexLayout) {
        std::string& record = beginRecord(list, keyIndex, offset);
        record += referenceAt(h);
        record += "\n\n";
        records_.end();
    } else if (settings_.lineEngine) {
        WriteLineContextXML(list, keyIndex, h, keys);
    } else {
        WriteContextXML(list, keyIndex, h, keys);
    }
    if (once) state->records[keyIndex] = LineState::Record{referenceAt(h), offset};
}

// ---- records ----

void ConcordanceEngine::sortDigits(long start, long end, bool backward, SortDigits& digits) const {
    digits.count = 0;
    if (start == end) return;
    static const std::vector<int> none;
    const std::vector<int>& map = passScanner_ ? passScanner_->publicMapForCode2 : none;
    long p = backward ? ringPrev(end) : start;
    for (;;) {
        if (ISLETTERnot0(codeAt(p))) {
            long m = rankAt(p) / 10 - 1;
            if (baseLetters() && m >= 0 && m < static_cast<long>(map.size()) && map[m] >= 0) m = map[m];
            digits.digit[digits.count] = static_cast<uint16_t>(m + 1);
            if (++digits.count == SortDigits::kMax) break;
        }
        if (backward ? p == start : ringNext(p) == end) break;
        p = backward ? ringPrev(p) : ringNext(p);
    }
}

void ConcordanceEngine::WriteContextXML(uint32_t list, long keyIndex, long h, const KeyHighlight& keys) {
    const int order = settings_.kwicOrder;
    const bool whole = settings_.options.whole;
    const std::string& reference = referenceAt(h);
    noteReference(list, reference.size());

    SortDigits digits;
    const long end = contextEnd(h, settings_.rightContext, whole);
    if (order == 2) sortDigits(h, end, false, digits);
    const long start = contextStart(h, settings_.leftContext, whole);
    if (order == 1) sortDigits(start, h, true, digits);

    std::string_view left, right;
    const long visible = contextHtml(list, keys, start, h, end, left, right);
    std::string& record = beginRecord(list, keyIndex, records_.offset());
    record += reference;
    record += '\n';
    // The hit column lines up: the left part is at least leftContext + 5 characters wide.
    if (visible <= settings_.leftContext + 4) {
        const size_t blanks = static_cast<size_t>(settings_.leftContext + 5 - visible);
        if (padding_.size() < blanks * kNbsp.size())
            for (size_t b = padding_.size() / kNbsp.size(); b < blanks; ++b) padding_ += kNbsp;
        record.append(padding_, 0, blanks * kNbsp.size());
    }
    record += left;
    record += right;
    record += '\n';
    if (order == 1 || order == 2) {
        digits.appendText(record);
        // Ties of the context orders fall back to text order (the record offset), so pages
        // come out the same each time.
        hits_.hitDigits.push_back(digits);
    }
    record += '\n';
    records_.end();
}

long ConcordanceEngine::contextHtml(uint32_t list, const KeyHighlight& keys, long start, long h, long end,
                                    std::string_view& left, std::string_view& right) {
    const CommandOptions& o = settings_.options;
    if (!o.bold && !o.kdot) {
        // Nothing to highlight: the two parts are one stretch of the ring's escaped text.
        const EscapedView v = escapedStretch(start, h, end);
        left = v.text.substr(0, v.splitAt);
        right = v.text.substr(v.splitAt);
        return v.visibleBeforeSplit;
    }
    const int type = lists_->type(list);
    ConstructXMLContextWithNBSP(h, end, right_, keys, type);
    const long visible = ConstructXMLContextWithNBSP(start, h, left_, keys, type);
    left = left_;
    right = right_;
    return visible;
}

long ConcordanceEngine::lineEndOf(long h) const {
    long e = h;
    for (long n = 0; n < kRingUsed - 1; ++n) {
        if (e == writeIndex() || isLineMark(codeAt(e))) return e;
        e = ringNext(e);
    }
    return e;
}

bool ConcordanceEngine::lineAround(LineCache& c, long h, long& start, long& end) {
    if (c.known) {
        const long span = (c.end - c.start + kRingUsed) % kRingUsed;
        const long at = (h - c.start + kRingUsed) % kRingUsed;
        // The remembered slots hold the same symbols while the ring has not come round to them.
        const bool intact = static_cast<unsigned long long>(c.reach) + (stepsTaken() - c.takenAt) <
                            static_cast<unsigned long long>(kRingUsed - 1);
        if (intact && at < span) {
            start = c.start;
            end = c.end;
            return false;
        }
    }
    start = c.start = lineStartOf(h);
    end = c.end = lineEndOf(h);
    c.reach = (writeIndex() - c.start + kRingUsed) % kRingUsed;
    c.takenAt = stepsTaken();
    c.known = true;
    c.serial = ++lineSerial_;
    return true;
}

long ConcordanceEngine::lineStartOf(long h) const {
    long s = h;
    for (long n = 0; n < kRingUsed - 1; ++n) {
        const long before = ringPrev(s);
        if (before == writeIndex() || isLineMark(codeAt(before))) return s;
        s = before;
    }
    return s;
}

void ConcordanceEngine::WriteLineContextXML(uint32_t list, long keyIndex, long h, const KeyHighlight& keys) {
    const std::string& reference = referenceAt(h);
    noteReference(list, reference.size());
    long start = 0, end = 0;
    lineAround(lineStates_[list].line, h, start, end);
    std::string_view left, right;
    contextHtml(list, keys, start, h, end, left, right);

    std::string& record = beginRecord(list, keyIndex, records_.offset());
    record += reference;
    record += '\n';
    record += left;
    record += right;
    record += '\n';
    records_.end();
}

ConcordanceEngine::EscapedView ConcordanceEngine::escapedStretch(long start, long split, long end) const {
    EscapedStretch& e = escaped_;
    const unsigned long long from = absoluteSlot(start);
    const unsigned long long to = from + static_cast<unsigned long long>(ringDistance(start, end));
    // Before the stretch, or after it by more than is asked for now: it begins anew here. Slots
    // between its end and here are escaped on the way (the next hit's left context takes them),
    // so a run of hits far apart does no more than twice the work of escaping each context.
    const unsigned long long oldest = absoluteSlot(oldestSlot());
    if (e.marks.empty() || from < e.first || e.end < oldest || (from > e.end && from - e.end > to - from))
        e.restart(from);
    // On to the end of this stretch, each slot escaped once, a one-byte symbol as its table row
    // copied whole.
    const XmlNbspTable& table = xmlNbspTable();
    uint64_t visible = e.marks.back().visible;
    for (long p = ringIndexOf(e.end); e.end < to; ++e.end, p = ringNext(p)) {
        const std::string& t = textAt(p);
        char* out = e.roomFor(sizeof table.text[0] * std::max<size_t>(t.size(), 1));
        for (const char ch : t) {
            const unsigned char c = static_cast<unsigned char>(ch);
            std::memcpy(out, table.text[c], sizeof table.text[c]);
            out += table.size[c];
        }
        e.used = static_cast<size_t>(out - e.bytes.get());
        visible += t.size();
        e.marks.push_back(EscapedStretch::Mark{e.used, visible});
    }
    // Slots the ring has written anew are never asked for again: given up, and now and then
    // taken out.
    if (oldest > e.first && oldest <= from) {
        e.dropped += static_cast<size_t>(oldest - e.first);
        e.first = oldest;
    }
    if (e.dropped > 4096 && e.dropped > e.marks.size() / 2) {
        const EscapedStretch::Mark cut = e.marks[e.dropped];
        std::memmove(e.bytes.get(), e.bytes.get() + cut.start, e.used - cut.start);
        e.used -= cut.start;
        e.marks.erase(e.marks.begin(), e.marks.begin() + static_cast<long>(e.dropped));
        for (EscapedStretch::Mark& m : e.marks) m.start -= cut.start;
        e.dropped = 0;
    }
    const size_t a = e.dropped + static_cast<size_t>(from - e.first), b = a + static_cast<size_t>(to - from);
    const size_t m = a + static_cast<size_t>(ringDistance(start, split));
    const EscapedStretch::Mark& first = e.marks[a];
    EscapedView v;
    v.text = std::string_view(e.bytes.get() + first.start, e.marks[b].start - first.start);
    v.splitAt = e.marks[m].start - first.start;
    v.visible = static_cast<long>(e.marks[b].visible - first.visible);
    v.visibleBeforeSplit = static_cast<long>(e.marks[m].visible - first.visible);
    return v;
}

long ConcordanceEngine::ConstructXMLContextWithNBSP(long start, long end, std::string& html, const KeyHighlight& keys,
                                                    int type) const {
    html.clear();
    const CommandOptions& o = settings_.options;
    if (!o.bold && !o.kdot) {
        const EscapedView v = escapedStretch(start, start, end);
        html.append(v.text);
        return v.visible;
    }
    long visible = 0;
    std::string& compared = compared_;
    std::string& e = exact_;
    for (long p = start; p != end;) {
        long q = p;
        if (ISLETTER(codeAt(p))) PickoutWordForward2(q, end, compared, e);
        if (q == p) {
            // A separator (or a slot the word walk cannot take): its text as it is.
            AppendXMLwithNBSP(html, textAt(p));
            visible += static_cast<long>(textAt(p).size());
            p = ringNext(p);
            continue;
        }
        p = q;
        std::string_view key;
        if (!keys.match(compared, type, key)) {
            AppendXMLwithNBSP(html, e);
            visible += static_cast<long>(e.size());
            continue;
        }
        const size_t k = key.size();
        if (type == kWord && o.kdot && e.size() > 2) e.resize(1), e += '.';
        const char* d = e.data();
        const size_t n = e.size();
        if (!o.bold) {
            AppendXMLwithNBSP(html, d, n);
        } else if (type == kPrefix) {
            const size_t cut = std::min(k, n);
            html += "<B>";
            AppendXMLwithNBSP(html, d, cut);
            html += "</B>";
            AppendXMLwithNBSP(html, d + cut, n - cut);
        } else if (type == kSuffix) {
            if (k > n) {
                AppendXMLwithNBSP(html, d, n);
                html += "<B></B>";
            } else {
                AppendXMLwithNBSP(html, d, n - k);
                html += "<B>";
                AppendXMLwithNBSP(html, d + n - k, k);
                html += "</B>";
            }
        } else if (type == kAnywhere) {
            const size_t at = compared.find(key);
            if (at == std::string::npos) {
                AppendXMLwithNBSP(html, d, n);
            } else {
                const size_t from = std::min(at, n);
                const size_t to = std::min(from + k, n);
                AppendXMLwithNBSP(html, d, from);
                html += "<B>";
                AppendXMLwithNBSP(html, d + from, to - from);
                html += "</B>";
                AppendXMLwithNBSP(html, d + to, n - to);
            }
        } else {
            html += "<B>";
            AppendXMLwithNBSP(html, d, n);
            html += "</B>";
        }
        visible += static_cast<long>(n);
    }
    return visible;
}

// ---- output ----

long ConcordanceEngine::occurrences(size_t pos, size_t to, long key, bool once) {
    const CitationOrder& c = citation_;
    long count = 0;
    std::string_view reference, context;
    std::string previousReference;
    if (once && !countingAhead_) countingAhead_ = std::make_unique<CitedRecords::Cursor>(cited_, &runClock());
    for (size_t m = pos; m < to && c.keyAt(m) == key; ++m) {
        ++count;
        if (once) {
            // A hit sharing the record before it has its reference too.
            if (m > pos && c.repeatAt(m)) {
                --count;
                continue;
            }
            if (!countingAhead_->at(m, reference, context)) return -1;
            if (reference == previousReference) --count;
            previousReference.assign(reference.data(), reference.size());
        }
    }
    return count;
}

bool ConcordanceEngine::writeHeading(uint32_t list, size_t pos, size_t to, long key, bool first, PageSink& page) {
    const CommandOptions& o = settings_.options;
    const KeyLists& k = *lists_;
    if (!first) {
        page += kBreak;
        if (settings_.indexLayout) page += kBreak;
    }
    if (o.occFreq) {
        const long count = occurrences(pos, to, key, settings_.lineEngine && !o.repeated);
        if (count < 0) return false;
        page += std::to_string(count) + "&nbsp;";
    }
    if (o.bold) page += "<B>";
    if (k.mode(list) == kKeys) {
        if (key >= 0 && static_cast<size_t>(key) < k.keyCount(list)) {
            const std::string_view text = k.key(list, static_cast<size_t>(key));
            AppendXMLwithNBSP(page.buffer(), text.data(), text.size());
        }
    } else {
        std::string allHeading;
        for (size_t n = 0; n < k.keyCount(list); ++n) {
            allHeading += k.key(list, n);
            allHeading += ' ';
        }
        AppendXMLwithNBSP(page.buffer(), allHeading);
    }
    if (o.bold) page += "</B>";
    if (o.citRefs) page += kBreak;
    return true;
}

bool ConcordanceEngine::output(uint32_t list, size_t from, size_t to, long& citations, PageSink& page,
                               Step& writing) {
    const CommandOptions& o = settings_.options;
    const CitationOrder& c = citation_;
    const bool indexLayout = settings_.indexLayout;
    if (from >= to) return true;
    const std::string separator = o.refSep.empty() ? std::string() : StringToXMLwithNBSP(o.refSep);
    const long wrapWidth = wrapWidthOf(o.wordlistWidth);
    const size_t width = static_cast<size_t>(totalReferenceLength + 1);
    const bool once = settings_.lineEngine && !o.repeated;
    std::string padding;
    if (!indexLayout)
        for (size_t b = 0; b < width; ++b) padding += kNbsp;

    long previousKey = -2;
    long wrap = 0;
    std::string_view reference, context;
    std::string previousCitation, citation;
    for (size_t l = from; l < to; ++l) {
        writing.count();
        if (pollStop()) break;
        ++citations;
        const long key = c.keyAt(l);
        if (key != previousKey) {
            if (!writeHeading(list, l, to, key, l == from, page)) return recordsLost();
            previousKey = key;
            previousCitation.clear();
            wrap = 0;
        }
        if (!o.citRefs) continue;
        if (once && l > from && c.repeatAt(l)) {
            // The record of the hit before: a repeat, known without reading it again.
            --citations;
            continue;
        }
        if (!reading_->at(l, reference, context)) return recordsLost();
        if (once) {
            // The citation as listed; one equal to the one before under this heading is a repeat.
            citation.assign(reference.data(), reference.size());
            if (!indexLayout && citation.size() < width) citation.resize(width, ' ');
            citation.append(context.data(), context.size());
            if (citation == previousCitation) {
                --citations;
                continue;
            }
            previousCitation.swap(citation);
        }
        std::string& out = page.buffer();
        if (indexLayout) {
            AppendXMLwithNBSP(out, reference.data(), reference.size());
            AppendXMLwithNBSP(out, context.data(), context.size());
            out += separator;
            wrap += static_cast<long>(reference.size() + context.size() + o.refSep.size());
            if (wrap > wrapWidth) {
                out += kBreak;
                wrap = 0;
            }
        } else {
            // The reference widened with blanks to the longest one, then the context as written.
            AppendXMLwithNBSP(out, reference.data(), reference.size());
            if (reference.size() < width) out.append(padding, 0, (width - reference.size()) * kNbsp.size());
            out.append(context.data(), context.size());
            out += kBreak;
        }
        page.settle();
    }
    return true;
}

// ---- the reference-filtered vocabulary ----

void ConcordanceEngine::PickoutWordSortkey(long& pos, std::string& word, std::string& key,
                                           const std::vector<std::string>& rankKeys) {
    word.clear();
    std::string& primary = primaryKeys_;
    std::string& secondary = secondaryKeys_;
    primary.clear();
    secondary.clear();
    const bool merged = passProject_ && passProject_->capitaloption;
    const Scanner* s = passScanner_;
    for (;;) {
        const long code = codeAt(pos);
        if (!ISLETTER(code) || pos == writeIndex()) break;
        if (code != CODE_IGNORE) {
            const long rank = rankAt(pos);
            const std::string& rk = readers::rankKey(rankKeys, rank, merged);
            if (readers::primaryRankKey(code)) primary += rk;
            else secondary += rk;
            if (merged && s) word += s->mergedText(rank, textAt(pos), baseLetters());
            else word += textAt(pos);
        }
        ringStep(pos);
        if (wordBreaksBetween(code, codeAt(pos))) break;
    }
    key = primary;
    readers::appendSortKeyRest(key, secondary, word);
}

RunOutcome ConcordanceEngine::VocabFiltered(std::vector<std::string>& words, std::vector<long>& frequencies,
                                            std::vector<long>& indexes, const std::vector<std::string>& rankKeys) {
    stopSeen_ = false;
    if (!passScanner_ || !passProject_ || !passHost_) return RunOutcome::Refused;
    ReaderSettings rs = settings_.reader;
    rs.projectStartValues = false;
    if (!startRun(*passScanner_, *passProject_, passFilters_, runClock(), rs)) return RunOutcome::NoFile;
    WordTree tree;
    long pos = readIndex();
    for (;;) {
        IgnoreSeparators(pos);
        if (codeAt(pos) == CODE_FINAL_EOF) break;
        // Read straight into the tree's next entry: no copy per word.
        std::string& word = tree.nextWord();
        std::string& key = tree.nextKey();
        PickoutWordSortkey(pos, word, key, rankKeys);
        if (!word.empty()) tree.countNext();
        runClock().tick();
        if (pollStop()) break;
    }
    clearStop();
    words.clear();
    frequencies.clear();
    indexes.clear();
    treevocab(tree, words, frequencies, runClock());
    indexes.resize(words.size());
    for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<long>(i);
    return stopSeen_ ? RunOutcome::Stopped : RunOutcome::Completed;
}
