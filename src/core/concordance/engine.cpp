#include "core/concordance/engine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "core/base/fileio.h"
#include "core/base/xml.h"
#include "core/project/project.h"
#include "core/scanner/kpm.h"
#include "core/scanner/readers.h"
#include "core/scanner/scanner.h"
#include "core/scanner/wordtree.h"

namespace {

const char* const kBreak = "<BR></BR>\n";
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

const std::string* KeyHighlight::match(const std::string& word, int type) const {
    if (!keys || keys->empty()) return nullptr;
    if (only >= 0) {
        if (only >= static_cast<long>(keys->size())) return nullptr;
        const std::string& key = (*keys)[only];
        return Matches(key, word, type) ? &key : nullptr;
    }
    int index = 0;
    if (all) {
        if (!all->match(word, index)) return nullptr;
    } else if (!Matches(*keys, word, type, index)) {
        return nullptr;
    }
    return &(*keys)[index];
}

// One key list while a pass runs: how its words are matched, its hits and the state of its
// line records.
struct ConcordanceEngine::List {
    const KeyList* keys = nullptr;
    int mode = kNoKind;
    int type = kWord;
    AffixTable table;          // Keys and anyKey: the plain key words
    PatternMatcher wildKeys;   // Keys and anyKey: the key words that hold a wildcard
    std::vector<long> wildValues;
    PatternMatcher allKeys;    // every key, for the highlights of the kinds but Keys
    KeyHighlight everyKey;
    size_t plainKeys = 0;      // keys in the table
    HitList hits;
    long longestReference = 0;  // of the records written for this list
    LineCache line;
    // With Repeated off: the records written on the current line by key index, which hits
    // repeating them point to.
    struct LineRecord {
        std::string reference;
        long offset;
    };
    std::unordered_map<long, LineRecord> lineRecords;
    unsigned long lineRecordsSerial = 0;
};

ConcordanceEngine::ConcordanceEngine() = default;
ConcordanceEngine::~ConcordanceEngine() = default;

void ConcordanceEngine::setUpPasses(Scanner& scanner, const project& p, const ReferenceFilterSets* filters,
                                    Host& host, const PassSettings& settings) {
    passScanner_ = &scanner;
    passProject_ = &p;
    passFilters_ = filters;
    passHost_ = &host;
    settings_ = settings;
    totalReferenceLength = 0;
    stopFilterMet = false;
    // Typed keys are spelt as the search will compare words.
    setSpelling(settings.reader.exact, settings.reader.let);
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

std::string& ConcordanceEngine::beginRecord(HitList& hits, long keyIndex) {
    hits.hitKeyIndex.push_back(keyIndex);
    hits.hitOffset.push_back(records_.offset());
    return records_.begin();
}

// ---- the passes ----

RunOutcome ConcordanceEngine::concordances(const std::vector<KeyList>& keyLists, long& citations, PageSink& page,
                                           const std::function<void(size_t)>& beforeSection) {
    stopSeen_ = false;
    lists_.clear();
    if (!passScanner_ || !passProject_ || !passHost_ || keyLists.empty()) return RunOutcome::Completed;
    for (const KeyList& k : keyLists)
        if (k.keys.empty()) return RunOutcome::Completed;

    setUpLists(keyLists);
    if (beforeSection) beforeSection(0);
    RunOutcome outcome = searchText(keyLists[0].fromKeywords);
    if (outcome == RunOutcome::Completed) {
        // The output phase: a Stop from here on ends the page where it has got to.
        const bool searchStopped = stopSeen_;
        stopSeen_ = false;
        outcome = writeSections(citations, page, beforeSection);
        if (outcome == RunOutcome::Completed && searchStopped) outcome = RunOutcome::Stopped;
        stopSeen_ = stopSeen_ || searchStopped;
    }
    records_.close();
    lists_.clear();
    return outcome;
}

std::unique_ptr<ConcordanceEngine::List> ConcordanceEngine::makeList(const KeyList& k) const {
    auto list = std::make_unique<List>();
    List& l = *list;
    l.keys = &k;
    l.mode = keyMode(k.kind);
    l.type = positionTypeOf(k.modifier);
    if (k.fromKeywords) {
        l.mode = kKeys;
        l.type = kWord;
    }
    if (l.mode == kKeys || l.mode == kAnyKey) {
        // Plain key words are looked up in the table; one that holds a wildcard is matched as a
        // pattern. Keywords are words of the vocabulary: never patterns.
        std::vector<std::string> plain, wild;
        std::vector<long> plainValues;
        for (size_t n = 0; n < k.keys.size(); ++n) {
            const long value = n < k.keyIndices.size() ? k.keyIndices[n] : 0;
            if (!k.fromKeywords && hasWildcard(k.keys[n])) {
                wild.push_back(k.keys[n]);
                l.wildValues.push_back(value);
            } else {
                plain.push_back(k.keys[n]);
                plainValues.push_back(value);
            }
        }
        l.plainKeys = plain.size();
        StoreTable(l.table, std::move(plain), std::move(plainValues), l.type);
        l.wildKeys.assign(wild, l.type);
    }
    // Keys citations mark their own key; the other kinds every key, found through an index.
    if (l.mode != kKeys) l.allKeys.assign(k.keys, l.type);
    l.everyKey = KeyHighlight{&k.keys, &l.allKeys, -1};
    return list;
}

void ConcordanceEngine::setUpLists(const std::vector<KeyList>& keyLists) {
    wordLists_.clear();
    lineLists_.clear();
    size_t plainKeys = 0;
    for (size_t i = 0; i < keyLists.size(); ++i) {
        lists_.push_back(makeList(keyLists[i]));
        const List& l = *lists_.back();
        plainKeys += l.plainKeys;
        if (l.mode == kSeries || l.mode == kAllKeys) lineLists_.push_back(static_cast<uint32_t>(i));
        else if (l.mode != kNoKind) wordLists_.push_back(static_cast<uint32_t>(i));
    }
    indexLists(plainKeys);
}

void ConcordanceEngine::indexLists(size_t plainKeys) {
    // One list of many keys (the keywords) is tested as it is: its own table is its index.
    wordIndex_.clear();
    lineIndex_.clear();
    wordIndexed_ = !(wordLists_.size() == 1 && plainKeys > 4096);
    lineIndexed_ = lineLists_.size() > 1;
    for (uint32_t i : wordLists_) {
        const List& l = *lists_[i];
        const std::vector<std::string>& keys = l.keys->keys;
        // Phrase: the first key decides whether the look-ahead is tried.
        const size_t count = l.mode == kPhrase ? 1 : keys.size();
        for (size_t n = 0; n < count; ++n) {
            if (keys[n].empty() || (!l.keys->fromKeywords && hasWildcard(keys[n]))) wordIndex_.addAlways(i);
            else wordIndex_.addKey(i, keys[n], l.type);
        }
    }
    for (uint32_t i : lineLists_) {
        const List& l = *lists_[i];
        const std::string& first = l.keys->keys[0];
        // Both line tests need a word of the line that the first key matches.
        if (first.empty() || hasWildcard(first)) lineIndex_.addAlways(i);
        else lineIndex_.addKey(i, first, l.type);
    }
    wordIndex_.build(lists_.size());
    lineIndex_.build(lists_.size());
}

RunOutcome ConcordanceEngine::searchText(bool fromKeywords) {
    const std::string& path = settings_.contextPath;
    const bool kwicLayout = !settings_.lineEngine && !settings_.indexLayout;
    if (!records_.create(path, kwicLayout ? 3 : 2)) {
        passHost_->message(cannotWrite(path, systemReason(errno)));
        return RunOutcome::Failed;
    }
    ReaderSettings rs = settings_.reader;
    if (fromKeywords) {
        rs.let = false;
        // Keywords are spelt as the vocabulary spells them: as read where capital and small
        // letters stay apart, in small forms where they are merged.
        rs.exact = !passProject_->capitaloption;
    }
    if (!startRun(*passScanner_, *passProject_, passFilters_, *passHost_, rs)) return RunOutcome::NoFile;
    if (lineLists_.empty()) walkWords();
    else walkLines();

    // A Stop during the search ends only the search: what was found is written in full.
    clearStop();
    if (!records_.finishWriting()) {
        passHost_->message(cannotWrite(path, systemReason(records_.error())));
        return RunOutcome::Failed;
    }
    return RunOutcome::Completed;
}

RunOutcome ConcordanceEngine::writeSections(long& citations, PageSink& page,
                                            const std::function<void(size_t)>& beforeSection) {
    bool any = false;
    for (const auto& l : lists_) any = any || l->hits.count() > 0;
    if (any && !records_.openForReading(settings_.contextPath)) {
        passHost_->message(cannotOpenFile(settings_.contextPath, systemReason(errno)));
        return RunOutcome::Failed;
    }
    for (size_t i = 0; i < lists_.size(); ++i) {
        List& l = *lists_[i];
        if (i > 0 && beforeSection) beforeSection(i);
        // The passes before this one wrote their records first.
        totalReferenceLength = std::max(totalReferenceLength, l.longestReference);
        if (!sortHits(l.hits, !settings_.indexLayout && !settings_.lineEngine)) return RunOutcome::Stopped;
        if (!output(l, citations, page)) return RunOutcome::Failed;
        // A section written no longer needs its hits.
        HitList().hitKeyIndex.swap(l.hits.hitKeyIndex);
        std::vector<long>().swap(l.hits.hitOffset);
        std::vector<SortDigits>().swap(l.hits.hitDigits);
        if (stopSeen_) return RunOutcome::Stopped;
    }
    return RunOutcome::Completed;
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
    long j = ringReadIndex;
    for (;;) {
        long passed = 0, passedEnd = 0;
        const long span = passableSpan(j, kWalkReach, wordIndex_, passed, passedEnd);
        if (passed > 0) {
            // Stop is looked at after the last word passed, as the walk looks after each word: a
            // stop filter met in the separators that follow ends the search after the word that
            // comes next.
            stepRing(j, passedEnd);
            clock().tick(static_cast<unsigned long>(passed));
            if (pollStop()) break;
        }
        stepRing(j, span - passedEnd);
        IgnoreSeparators(j);
        if (ringCode[j] == CODE_FINAL_EOF) break;
        const long h = j;
        // A word too long to be cited is read past; it never matches.
        const bool citable = PickoutWord(j, word);
        if (citable) testWord(h, j, word);
        clock().tick();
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
    long j = ringReadIndex;
    bool wordsActive = !wordLists_.empty();
    bool linesActive = true;
    WordTester tester;
    tester.each = [&](long start, long end, const std::string& w, bool citable) {
        if (!wordsActive) return;
        if (citable) testWord(start, end, w);
        clock().tick();
        if (pollStop()) wordsActive = false;
    };
    for (;;) {
        const bool wholeLine = GetAllWordsUptoEndOfLine(j, words, text, starts, wordLists_.empty() ? nullptr : &tester);
        if (linesActive) testLine(words, starts);
        if (ringCode[j] == CODE_FINAL_EOF) break;
        if (wholeLine) ringStep(j);
        clock().tick();
        if (linesActive && pollStop()) linesActive = false;
        if (!linesActive && !(wordsActive && !wordLists_.empty())) break;
    }
}

void ConcordanceEngine::testWord(long h, long end, const std::string& word) {
    if (wordIndexed_) {
        wordIndex_.candidates(word, candidates_);
    } else {
        candidates_.assign(wordLists_.begin(), wordLists_.end());
    }
    std::string text;
    for (uint32_t i : candidates_) {
        List& l = *lists_[i];
        const std::vector<std::string>& keys = l.keys->keys;
        long keyIndex = 0;
        bool found = false;
        if (l.mode == kKeys || l.mode == kAnyKey) {
            int value = -1;
            found = LookupTable(l.table, word, l.type, &value);
            // The table's plain keys first, then the patterns in key order.
            int w = 0;
            if (!found && !l.wildKeys.empty() && l.wildKeys.match(word, w)) {
                found = true;
                value = static_cast<int>(l.wildValues[static_cast<size_t>(w)]);
            }
            keyIndex = l.mode == kAnyKey ? -1 : value;
        } else if (l.mode == kPhrase && Matches(keys[0], word, l.type)) {
            found = true;
            keyIndex = keys.size() > 1 ? -1 : 0;
            long ahead = end;
            for (size_t k = 1; k < keys.size(); ++k) {
                IgnoreSeparatorsForward(ahead);
                PickoutWordForward(ahead, text);
                if (!Matches(keys[k], text, l.type)) {
                    found = false;
                    break;
                }
            }
        }
        if (!found) continue;
        if (l.mode == kKeys) {
            KeyHighlight own{&keys, nullptr, keyIndex};
            writeHit(l, keyIndex, h, own);
        } else {
            writeHit(l, keyIndex, h, l.everyKey);
        }
    }
}

void ConcordanceEngine::testLine(const std::vector<std::string>& words, const std::vector<long>& starts) {
    if (lineIndexed_) {
        // The lists whose first key matches a word of the line.
        lineCandidates_.clear();
        for (const std::string& w : words) {
            lineIndex_.candidates(w, candidates_);
            lineCandidates_.insert(lineCandidates_.end(), candidates_.begin(), candidates_.end());
        }
        std::sort(lineCandidates_.begin(), lineCandidates_.end());
        lineCandidates_.erase(std::unique(lineCandidates_.begin(), lineCandidates_.end()), lineCandidates_.end());
    } else {
        lineCandidates_.assign(lineLists_.begin(), lineLists_.end());
    }
    for (uint32_t i : lineCandidates_) {
        List& l = *lists_[i];
        const std::vector<std::string>& keys = l.keys->keys;
        int first = 0;
        const bool found =
            l.mode == kSeries ? Series(keys, words, l.type, first) : allKeys(keys, words, l.type, first);
        if (found) writeHit(l, -1, starts[static_cast<size_t>(first)], l.everyKey);
    }
}

bool ConcordanceEngine::sortHits(HitList& hits, bool byKeys) {
    const long n = hits.count();
    if (n == 0) return true;
    passHost_->status("Sorting " + std::to_string(n) + (n == 1 ? " hit" : " hits"));
    passHost_->progress(0, kOutputRange);
    const bool sorted = hits.sortInSteps(byKeys, [this](long done, long total) {
        passHost_->progress(static_cast<long>(static_cast<double>(done) / total * kOutputRange), kOutputRange);
        clock().due();
        return !pollStop();
    });
    // The output reads the records by offset: the sort keys have done their work.
    std::vector<std::string>().swap(hits.hitSortKey);
    return sorted;
}

void ConcordanceEngine::writeHit(List& list, long keyIndex, long h, const KeyHighlight& keys) {
    // With Repeated off a line is cited once under its key: a hit whose record would repeat the
    // one written for the same key, line and reference points to that record instead, which
    // the output then drops as a repeat. A long line with many hits is thus written once.
    const bool once = settings_.lineEngine && !settings_.options.repeated;
    if (once) {
        long start = 0, end = 0;
        lineAround(list.line, h, start, end);
        if (list.lineRecordsSerial != list.line.serial) {
            list.lineRecords.clear();
            list.lineRecordsSerial = list.line.serial;
        }
        auto it = list.lineRecords.find(keyIndex);
        if (it != list.lineRecords.end() && it->second.reference == ringReference[h]) {
            list.hits.hitKeyIndex.push_back(keyIndex);
            list.hits.hitOffset.push_back(it->second.offset);
            return;
        }
    }
    const long offset = records_.offset();
    if (settings_.indexLayout) {
        std::string& record = beginRecord(list.hits, keyIndex);
        record += ringReference[h];
        record += "\n\n";
        records_.end();
    } else if (settings_.lineEngine) {
        WriteLineContextXML(list, keyIndex, h, keys);
    } else {
        WriteContextXML(list, keyIndex, h, keys);
    }
    if (once) list.lineRecords[keyIndex] = List::LineRecord{ringReference[h], offset};
}

// ---- records ----

void ConcordanceEngine::sortDigits(long start, long end, bool backward, SortDigits& digits) const {
    digits.count = 0;
    if (start == end) return;
    static const std::vector<int> none;
    const std::vector<int>& map = passScanner_ ? passScanner_->publicMapForCode2 : none;
    long p = backward ? ringPrev(end) : start;
    for (;;) {
        if (ISLETTERnot0(ringCode[p])) {
            long m = ringRank[p] / 10 - 1;
            if (runLet && m >= 0 && m < static_cast<long>(map.size()) && map[m] >= 0) m = map[m];
            digits.digit[digits.count] = static_cast<uint16_t>(m + 1);
            if (++digits.count == SortDigits::kMax) break;
        }
        if (backward ? p == start : ringNext(p) == end) break;
        p = backward ? ringPrev(p) : ringNext(p);
    }
}

void ConcordanceEngine::WriteContextXML(List& list, long keyIndex, long h, const KeyHighlight& keys) {
    const int order = settings_.kwicOrder;
    const bool whole = settings_.options.whole;
    const int type = list.type;
    const std::string& reference = ringReference[h];
    list.longestReference = std::max(list.longestReference, static_cast<long>(reference.size()));

    SortDigits digits;
    const long end = contextEnd(h, settings_.rightContext, whole);
    if (order == 2) sortDigits(h, end, false, digits);
    std::string& right = right_;
    ConstructXMLContextWithNBSP(h, end, right, keys, type);

    const long start = contextStart(h, settings_.leftContext, whole);
    if (order == 1) sortDigits(start, h, true, digits);
    std::string& left = left_;
    const long visible = ConstructXMLContextWithNBSP(start, h, left, keys, type);

    std::string& record = beginRecord(list.hits, keyIndex);
    record += reference;
    record += '\n';
    // The hit column lines up: the left part is at least leftContext + 5 characters wide.
    for (long d = visible; d <= settings_.leftContext + 4; ++d) record += "&nbsp;";
    record += left;
    record += right;
    record += '\n';
    if (order == 1 || order == 2) {
        digits.appendText(record);
        // Ties of the context orders fall back to text order (the record offset), so pages
        // come out the same each time.
        list.hits.hitDigits.push_back(digits);
    }
    record += '\n';
    records_.end();
}

long ConcordanceEngine::lineEndOf(long h) const {
    long e = h;
    for (long n = 0; n < kRingUsed - 1; ++n) {
        if (e == ringWriteIndex || isLineMark(ringCode[e])) return e;
        e = ringNext(e);
    }
    return e;
}

bool ConcordanceEngine::lineAround(LineCache& c, long h, long& start, long& end) {
    if (c.known) {
        const long span = (c.end - c.start + kRingUsed) % kRingUsed;
        const long at = (h - c.start + kRingUsed) % kRingUsed;
        // The remembered slots hold the same symbols while the ring has not come round to them.
        const bool intact = static_cast<unsigned long long>(c.reach) + (ringSteps - c.takenAt) <
                            static_cast<unsigned long long>(kRingUsed - 1);
        if (intact && at < span) {
            start = c.start;
            end = c.end;
            return false;
        }
    }
    start = c.start = lineStartOf(h);
    end = c.end = lineEndOf(h);
    c.reach = (ringWriteIndex - c.start + kRingUsed) % kRingUsed;
    c.takenAt = ringSteps;
    c.known = true;
    c.serial = ++lineSerial_;
    return true;
}

long ConcordanceEngine::lineStartOf(long h) const {
    long s = h;
    for (long n = 0; n < kRingUsed - 1; ++n) {
        const long before = ringPrev(s);
        if (before == ringWriteIndex || isLineMark(ringCode[before])) return s;
        s = before;
    }
    return s;
}

void ConcordanceEngine::WriteLineContextXML(List& list, long keyIndex, long h, const KeyHighlight& keys) {
    const int type = list.type;
    const std::string& reference = ringReference[h];
    list.longestReference = std::max(list.longestReference, static_cast<long>(reference.size()));
    long start = 0, end = 0;
    lineAround(list.line, h, start, end);
    ConstructXMLContextWithNBSP(h, end, right_, keys, type);
    ConstructXMLContextWithNBSP(start, h, left_, keys, type);

    std::string& record = beginRecord(list.hits, keyIndex);
    record += reference;
    record += '\n';
    record += left_;
    record += right_;
    record += '\n';
    records_.end();
}

long ConcordanceEngine::ConstructXMLContextWithNBSP(long start, long end, std::string& html, const KeyHighlight& keys,
                                                    int type) const {
    html.clear();
    const CommandOptions& o = settings_.options;
    if (!o.bold && !o.kdot) {
        const XmlNbspTable& escaped = xmlNbspTable();
        long visible = 0;
        for (long p = start; p != end; p = ringNext(p)) {
            const std::string& t = ringText[p];
            if (t.size() == 1) {
                const unsigned char c = static_cast<unsigned char>(t[0]);
                if (escaped.size[c] == 0) html.push_back(static_cast<char>(c));
                else html.append(escaped.text[c], escaped.size[c]);
            } else {
                AppendXMLwithNBSP(html, t.data(), t.size());
            }
            visible += static_cast<long>(t.size());
        }
        return visible;
    }
    long visible = 0;
    std::string& compared = compared_;
    std::string& e = exact_;
    for (long p = start; p != end;) {
        long q = p;
        if (ISLETTER(ringCode[p])) PickoutWordForward2(q, end, compared, e);
        if (q == p) {
            // A separator (or a slot the word walk cannot take): its text as it is.
            AppendXMLwithNBSP(html, ringText[p]);
            visible += static_cast<long>(ringText[p].size());
            p = ringNext(p);
            continue;
        }
        p = q;
        const std::string* key = keys.match(compared, type);
        if (!key) {
            AppendXMLwithNBSP(html, e);
            visible += static_cast<long>(e.size());
            continue;
        }
        const size_t k = key->size();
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
            const size_t at = compared.find(*key);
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

long ConcordanceEngine::occurrences(const HitList& hits, long l, long key, bool once) {
    const long n = hits.count();
    long count = 0;
    std::string_view reference, context;
    std::string previousReference;
    for (long m = l; m < n && hits.hitKeyIndex[m] == key; ++m) {
        ++count;
        if (once) {
            // A hit sharing the record before it has its reference too.
            if (m > l && hits.hitOffset[m] == hits.hitOffset[m - 1]) {
                --count;
                continue;
            }
            records_.read(hits.hitOffset, m, reference, context);
            if (reference == previousReference) --count;
            previousReference.assign(reference.data(), reference.size());
        }
    }
    return count;
}

void ConcordanceEngine::writeHeading(const List& list, long l, long key, PageSink& page) {
    const CommandOptions& o = settings_.options;
    const std::vector<std::string>& keys = list.keys->keys;
    if (l > 0) {
        page += kBreak;
        if (settings_.indexLayout) page += kBreak;
    }
    if (o.occFreq)
        page += std::to_string(occurrences(list.hits, l, key, settings_.lineEngine && !o.repeated)) + "&nbsp;";
    if (o.bold) page += "<B>";
    if (list.mode == kKeys) {
        if (key >= 0 && key < static_cast<long>(keys.size())) page += StringToXMLwithNBSP(keys[key]);
    } else {
        std::string allHeading;
        for (const std::string& k : keys) allHeading += k + " ";
        page += StringToXMLwithNBSP(allHeading);
    }
    if (o.bold) page += "</B>";
    if (o.citRefs) page += kBreak;
}

bool ConcordanceEngine::output(const List& list, long& citations, PageSink& page) {
    const CommandOptions& o = settings_.options;
    const bool indexLayout = settings_.indexLayout;
    const HitList& hits = list.hits;
    const long n = hits.count();
    if (n == 0) return true;
    passHost_->status("Writing citations");
    passHost_->progress(0, kOutputRange);
    const std::string separator = o.refSep.empty() ? std::string() : StringToXMLwithNBSP(o.refSep);
    const long wrapWidth = wrapWidthOf(o.wordlistWidth);
    const size_t width = static_cast<size_t>(totalReferenceLength + 1);
    const bool once = settings_.lineEngine && !o.repeated;

    long previousKey = -2;
    long wrap = 0;
    std::string_view reference, context;
    std::string previousCitation, citation;
    bool stopped = false;
    for (long l = 0; l < n; ++l) {
        if ((l & 4095) == 0 && l > 0)
            passHost_->progress(static_cast<long>(static_cast<double>(l) / n * kOutputRange), kOutputRange);
        clock().tick();
        if (pollStop()) {
            stopped = true;
            break;
        }
        ++citations;
        const long key = hits.hitKeyIndex[l];
        if (key != previousKey) {
            writeHeading(list, l, key, page);
            previousKey = key;
            previousCitation.clear();
            wrap = 0;
        }
        if (!o.citRefs) continue;
        if (once && l > 0 && hits.hitKeyIndex[l - 1] == key && hits.hitOffset[l - 1] == hits.hitOffset[l]) {
            // The record of the hit before: a repeat, known without reading it again.
            --citations;
            continue;
        }
        records_.read(hits.hitOffset, l, reference, context);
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
            for (size_t b = reference.size(); b < width; ++b) out += "&nbsp;";
            out.append(context.data(), context.size());
            out += kBreak;
        }
        page.settle();
    }
    if (!stopped) passHost_->progress(kOutputRange, kOutputRange);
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
        const long code = ringCode[pos];
        if (!ISLETTER(code) || pos == ringWriteIndex) break;
        if (code != CODE_IGNORE) {
            const long rank = ringRank[pos];
            const std::string& rk = readers::rankKey(rankKeys, rank, merged);
            if (code == CODE_ALPHA || code == CODE_UNIQUE) primary += rk;
            else secondary += rk;
            if (merged && s) word += s->mergedText(rank, ringText[pos], runLet);
            else word += ringText[pos];
        }
        ringStep(pos);
        if (wordBreaksBetween(code, ringCode[pos])) break;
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
    if (!startRun(*passScanner_, *passProject_, passFilters_, *passHost_, rs)) return RunOutcome::NoFile;
    WordTree tree;
    long pos = ringReadIndex;
    for (;;) {
        IgnoreSeparators(pos);
        if (ringCode[pos] == CODE_FINAL_EOF) break;
        // Read straight into the tree's next entry: no copy per word.
        std::string& word = tree.nextWord();
        std::string& key = tree.nextKey();
        PickoutWordSortkey(pos, word, key, rankKeys);
        if (!word.empty()) tree.countNext();
        clock().tick();
        if (pollStop()) break;
    }
    clearStop();
    words.clear();
    frequencies.clear();
    indexes.clear();
    treevocab(tree, words, frequencies);
    indexes.resize(words.size());
    for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<long>(i);
    return stopSeen_ ? RunOutcome::Stopped : RunOutcome::Completed;
}
