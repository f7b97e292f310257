#include "core/concordance/reader.h"

#include "core/base/paths.h"
#include "core/project/project.h"
#include "core/scanner/kpm.h"
#include "core/scanner/scanner.h"
#include "core/selection/reference_filter.h"

namespace {

constexpr long kGaugeRange = 15000;
// Bytes kept of one reference value read from the text.
constexpr size_t kMaxReferenceValue = 1000;

inline bool isBlank(const std::string& s) { return s.size() == 1 && s[0] == ' '; }

}  // namespace

ConcordanceReader::ConcordanceReader()
    : ringText(kRingSlots, " "),
      ringCode(kRingSlots, CODE_ACTUAL_EOL),
      ringRank(kRingSlots, 0),
      ringFile(kRingSlots, 0),
      ringLine(kRingSlots, 0),
      ringReference(kRingSlots) {
    ringReference.reset(" ");
}

// ---- set-up ----

void ConcordanceReader::showFile(long index, const std::string& path) {
    std::string name = fileNameOf(path);
    if (name.empty()) return;
    host_->status("File " + std::to_string(index + 1) + "/" + std::to_string(fileCount) + " " + name);
}

bool ConcordanceReader::startRun(Scanner& scanner, const project& p, const ReferenceFilterSets* filters,
                                 YieldClock& clock, const ReaderSettings& settings) {
    scanner_ = &scanner;
    project_ = &p;
    clock_ = &clock;
    host_ = &clock.host();
    Host& host = *host_;
    KPMHostScope machineTalksTo(scanner.kpm, host);
    projectDir_ = settings.projectDir;

    setSpelling(settings.exact, settings.let);
    makeSpellingTable();
    lineCounter = 1;
    scanText.clear();
    scanReference.clear();
    ++scanReferenceVersion;
    scanCode = scanRank = 0;
    scanFile = 0;
    scanLine = 0;
    for (long i = 0; i < kRingSlots; ++i) {
        ringText[i] = " ";
        ringCode[i] = CODE_ACTUAL_EOL;
        ringRank[i] = 0;
        ringFile[i] = 0;
        ringLine[i] = 0;
    }
    ringReference.reset(" ");
    ringReadIndex = ringWriteIndex = kRingStart;
    ringSteps = 0;
    scanner.KPMload();
    makeStepTables();

    fileCount = static_cast<long>(p.filelist.size());
    if (p.filecount < fileCount) fileCount = p.filecount < 0 ? 0 : p.filecount;
    setUpReferences(settings.referenceFormat, p.maxdigits, settings.leadingZero, p.filelist,
                    static_cast<size_t>(fileCount), settings.projectDir, filters);
    if (settings.projectStartValues) startValues(p.refValue);
    else blankValues();
    eolCount = 1;
    codeEOLactive = true;
    insideComment = false;
    stopFilterMet = false;

    filenumber = 0;
    const std::string path = fileCount > 0 ? resolveProjectFile(projectDir_, p.filelist[0]) : std::string();
    if (fileCount == 0 || !pathExists(path)) {
        host.message("No such file as " + path);
        return false;
    }
    showFile(0, path);
    // A first file that is there but cannot be read (a folder, no permission) ends the pass as
    // a missing one does; the machine has said why.
    if (scanner.kpm.KPMopen(path, *clock_) != 0) return false;
    fileLength = static_cast<long>(scanner.kpm.fileLength());
    gaugeScale = fileLength > 0 ? static_cast<double>(kGaugeRange) / fileLength : 0.0;
    scanner.value.clear();
    scanCode = 0;
    clock_->yieldNow();
    linecount = scanner.kpm.nextTextLine() ? 1 : 0;
    beginLine();
    shownLine = 1;
    remakeScanReference(1);

    // The first fill: kRingStart symbols ahead of the search position, or up to the end of text.
    for (;;) {
        GetSymbolConc();
        const long slot = ringWriteIndex;
        store(slot);
        ringWriteIndex = ringNext(slot);
        if (slot == kRingUsed - 2 || scanCode == CODE_FINAL_EOF) break;
    }
    return true;
}

// ---- the machine, line by line ----

void ConcordanceReader::beginLine() {
    codeEOLactive = false;
    lineState_ = kLineReading;
}

void ConcordanceReader::lineSymbol(std::string& text, long& code, long& rank) {
    if (lineState_ != kLineReading) {
        // After the marker comes the line end; past the line end, the line end again.
        text.clear();
        code = CODE_ACTUAL_EOL;
        rank = 0;
        lineState_ = kLineDone;
        return;
    }
    scanner_->kpm.KPMsymbol(text, &rank, &code);
    finishLineSymbol(text, code, rank);
}

void ConcordanceReader::finishLineSymbol(std::string& text, long& code, long& rank) {
    while (code == CODE_JUNK) scanner_->kpm.KPMsymbol(text, &rank, &code);
    if (code == CODE_ACTUAL_EOL && !project_->eol.empty()) {
        // The end-of-line marker goes before the line end.
        text.assign(project_->eol);
        code = CODE_EOL;
        rank = 0;
        lineState_ = kLineMarked;
    } else if (code > CODE_BLANKLINE) {
        lineState_ = kLineDone;
    }
}

void ConcordanceReader::kpmGetSymbol0(std::string& text, long& code, long& rank, int& file, long& line) {
    KPM& kpm = scanner_->kpm;
    if (code == CODE_FINAL_EOF) {
        text.clear();
        return;
    }
    if (code == CODE_ACTUAL_EOF) {
        KPMHostScope machineTalksTo(kpm, *host_);
        kpm.KPMclose();
        host_->progress(kGaugeRange, kGaugeRange);
        text.clear();
        code = CODE_ACTUAL_EOF;
        ++filenumber;
        if (filenumber >= fileCount) {
            code = CODE_FINAL_EOF;
            return;
        }
        scanner_->KPMload();
        const std::string& stored = project_->filelist[filenumber];
        const std::string path = resolveProjectFile(projectDir_, stored);
        showFile(filenumber, path);
        if (kpm.KPMopen(path, *clock_) != 0) {
            // Reported by the machine; one end-of-file symbol for it, then the next file.
            rank = 0;
            file = filenumber;
            line = linecount;
            return;
        }
        fileLength = static_cast<long>(kpm.fileLength());
        gaugeScale = fileLength > 0 ? static_cast<double>(kGaugeRange) / fileLength : 0.0;
        clock_->breathe();
        if (kpm.nextTextLine()) ++linecount;
        beginLine();
        // The new file's first symbols carry a reference of their own file, as the first file's
        // do at the start of a pass: # shows this line.
        shownLine = linecount;
        remakeScanReference(lineCounter);
        code = 0;
    } else if (code == CODE_ACTUAL_EOL) {
        KPMHostScope machineTalksTo(kpm, *host_);
        const bool more = kpm.nextTextLine();
        if (more) ++linecount;
        beginLine();
        // Progress every 100 lines, wherever the line is read (also inside a comment, a join or
        // an unclosed reference, which may run to the end of a file).
        if (more && linecount % 100 == 0) {
            host_->progress(static_cast<long>(gaugeScale * static_cast<double>(kpm.fileOffset())), kGaugeRange);
            clock_->breathe();
        }
    }
    lineSymbol(text, code, rank);
    file = filenumber;
    line = linecount;
}

// ---- the ring stream ----


// Reads the next symbol of the line into `text` and the scan members; true when it is a plain
// one, which then needs nothing more.
inline bool ConcordanceReader::takeFromLine(std::string& text) {
    lineSymbol(text, scanCode, scanRank);
    return tookFromLine(text);
}

inline bool ConcordanceReader::tookFromLine(const std::string& text) {
    scanLine = linecount;
    scanFile = filenumber;
    // Most symbols are plain ones in the middle of a line, outside comments: they pass through
    // as read.
    if (!plainSymbol(scanCode, referenceSelected)) return false;
    if (!isBlank(text)) codeEOLactive = true;
    return true;
}

void ConcordanceReader::GetSymbolConc() {
    if (!midLine()) {
        slowSymbolConc(false);
    } else if (!takeFromLine(scanText)) {
        slowSymbolConc(true);
    }
}

void ConcordanceReader::slowSymbolConc(bool haveSymbol) {
    auto read = [this] { kpmGetSymbol0(scanText, scanCode, scanRank, scanFile, scanLine); };
    auto isEnd = [this] { return scanCode == CODE_ACTUAL_EOF || scanCode == CODE_FINAL_EOF; };
    // Drops symbols up to and including the reference end; false when a file end came first.
    auto dropReference = [&] {
        while (scanCode != CODE_REFERENCE_END) {
            read();
            if (isEnd()) return false;
        }
        return true;
    };

    for (;;) {
        if (!haveSymbol) read();
        haveSymbol = false;
        if (isEnd()) break;

        const bool commentWasOpen = insideComment;
        if (scanCode == CODE_COMMENT_END) insideComment = false;
        else if (scanCode == CODE_COMMENT_START) insideComment = true;
        if (insideComment) {
            if (scanCode != CODE_ACTUAL_EOL) scanCode = CODE_BREAKWORD;
            break;
        }
        // A comment's line ends move no counter, but # shows the line it closed on.
        if (commentWasOpen) showLine(scanLine);

        if (scanCode == CODE_JOIN) {
            // The marker, the rest of its line and its line end are dropped; # shows the next.
            do read();
            while (scanCode != CODE_ACTUAL_EOL && !isEnd());
            if (scanCode == CODE_FINAL_EOF) break;
            if (scanCode == CODE_ACTUAL_EOL) showLine(scanLine + 1);
            continue;
        }

        if (scanCode == CODE_ENDHYPHEN) {
            read();
            if (scanCode == CODE_EOL) read();
            if (scanCode == CODE_ACTUAL_EOL) {
                nextLineCounter();
                shownLine = scanLine + 1;
                remakeScanReference(lineCounter);
                read();
            }
        }

        if (scanCode == CODE_REFERENCE_START) {
            read();
            if (isEnd()) continue;
            unsigned char letter = scanText.empty() ? 0 : static_cast<unsigned char>(scanText[0]);
            if (letter >= 'a' && letter <= 'z') letter = static_cast<unsigned char>(letter - 32);
            if (letter < 'A' || letter > 'Z') {
                dropReference();
                continue;
            }
            read();
            if (isEnd()) continue;
            if (!isBlank(scanText)) {
                dropReference();
                continue;
            }
            do read();
            while (isBlank(scanText));
            std::string value;
            while (scanCode != CODE_REFERENCE_END && !isEnd()) {
                // A reference left open would otherwise gather the rest of the file into every
                // slot's reference.
                if (value.size() < kMaxReferenceValue) value += scanText;
                read();
            }
            if (value.size() > kMaxReferenceValue) value.resize(kMaxReferenceValue);
            if (letter == 'L') lineCounter = lineNumberOf(value);
            runRefValues[letter] = std::move(value);
            shownLine = scanLine;
            remakeScanReference(lineCounter);
            continue;
        }

        break;
    }

    if (!isBlank(scanText) && scanCode != CODE_EOL) codeEOLactive = true;
    if (scanCode == CODE_EOL) {
        ++eolCount;
        if (codeEOLactive) {
            nextLineCounter();
            codeEOLactive = false;
        }
        // The reader's own mark stands at the end of its line; one written in the text is
        // followed by more of the same line.
        shownLine = lineState_ == kLineMarked ? scanLine + 1 : scanLine;
        remakeScanReference(lineCounter);
    }
    if (!referenceSelected && ISLETTER(scanCode)) {
        scanCode = CODE_BREAKWORD;
        scanText = " ";
    }
}

void ConcordanceReader::showLine(long line) {
    if (!showsLine || shownLine == line) return;
    shownLine = line;
    remakeScanReference(lineCounter);
}

void ConcordanceReader::remakeScanReference(long lineNumber) {
    MakeReference(lineNumber, scanReference, referenceSelected);
    ++scanReferenceVersion;
}

void ConcordanceReader::store(long slot) {
    // Nothing reads the scan symbol's text again before the next symbol replaces it.
    ringText[slot] = std::move(scanText);
    storeFields(slot);
}

void ConcordanceReader::ringStepWith(long& pos, int byte, long rank, long code) {
    // The step's first machine symbol was read by the fast step: finish it as lineSymbol would.
    const long slot = ringWriteIndex;
    std::string& text = ringText[slot];
    storeByte(text, static_cast<char>(byte));
    scanCode = code;
    scanRank = rank;
    finishLineSymbol(text, scanCode, scanRank);
    if (tookFromLine(text)) {
        storeFields(slot);
    } else {
        scanText = std::move(text);
        slowSymbolConc(true);
        store(slot);
    }
    advance(pos);
}

void ConcordanceReader::ringStepSlow(long& pos) {
    const long slot = ringWriteIndex;
    const bool mid = midLine();
    if (mid && takeFromLine(ringText[slot])) {
        // Straight from the machine into the ring (the scan text is left empty, as store
        // leaves it).
        storeFields(slot);
    } else {
        if (mid) {
            // takeFromLine read a symbol that needs the stream's other steps.
            scanText = std::move(ringText[slot]);
            slowSymbolConc(true);
        } else {
            slowSymbolConc(false);
        }
        store(slot);
    }
    advance(pos);
}

void ConcordanceReader::makeStepTables() {
    const KPM& kpm = scanner_->kpm;
    for (int b = 0; b < 256; ++b) {
        long rank = 0, code = 0;
        kpm.singleSymbolOf(b, rank, code);
        const bool tables = kpm.answeredByTables(b);
        stepCode_[static_cast<size_t>(b)] = tables && plainSymbol(code, true) ? static_cast<short>(code) : -1;
        stepCodeUnselected_[static_cast<size_t>(b)] =
            tables && plainSymbol(code, false) ? static_cast<short>(code) : -1;
        stepRank_[static_cast<size_t>(b)] = rank;
    }
}

long ConcordanceReader::plainSteps(long& pos, long n) {
    if (!midLine()) return 0;
    KPM& kpm = scanner_->kpm;
    // The step tables answer for the machine's tables, which stay those of the pass's program.
    const KPM::LineAhead ahead = kpm.lineAhead();
    const long room = std::min(n, static_cast<long>(ahead.end - ahead.at));
    if (room <= 0) return 0;
    const int* const line = ahead.chars + ahead.at;
    const short* const codes = referenceSelected ? stepCode_.data() : stepCodeUnselected_.data();
    const long* const ranks = stepRank_.data();
    long* const ringCodes = ringCode.data();
    long* const ringRanks = ringRank.data();
    int* const ringFiles = ringFile.data();
    long* const ringLines = ringLine.data();
    std::string* const ringTexts = ringText.data();
    const int file = filenumber;
    const long lineNumber = linecount;
    long w = ringWriteIndex;
    long done = 0;
    bool content = false;
    while (done < room) {
        // Up to the ring's end, then on from slot 0.
        const long stretch = std::min(room - done, kRingUsed - w);
        long k = 0;
        for (; k < stretch; ++k) {
            const unsigned byte = static_cast<unsigned>(line[done + k]);
            if (byte > 255) break;
            const short code = codes[byte];
            if (code < 0) break;
            const long slot = w + k;
            ringCodes[slot] = code;
            ringRanks[slot] = ranks[byte];
            ringFiles[slot] = file;
            ringLines[slot] = lineNumber;
            content = content || byte != ' ';
            storeByte(ringTexts[slot], static_cast<char>(byte));
        }
        ringReference.setRun(w, k, scanReference, scanReferenceVersion);
        done += k;
        w += k;
        if (w == kRingUsed) w = 0;
        if (k < stretch) break;
    }
    if (done == 0) return 0;
    const unsigned lastByte = static_cast<unsigned>(line[done - 1]);
    scanCode = codes[lastByte];
    scanRank = ranks[lastByte];
    scanLine = lineNumber;
    scanFile = file;
    if (content) codeEOLactive = true;
    kpm.takenUpTo(ahead.at + static_cast<int>(done));
    ringWriteIndex = w;
    ringReadIndex = (ringReadIndex + done) % kRingUsed;
    pos = (pos + done) % kRingUsed;
    ringSteps += static_cast<unsigned long long>(done);
    return done;
}

void ConcordanceReader::stepRing(long& pos, long n) {
    while (n > 0) {
        n -= plainSteps(pos, n);
        if (n > 0) {
            ringStep(pos);
            --n;
        }
    }
}

void ConcordanceReader::makeSpellingTable() {
    const long ranks = 10L * (static_cast<long>(scanner_->publicSmall.size()) + 2);
    spellingByte_.assign(static_cast<size_t>(ranks), kSpellText);
    if (exactCheck) return;
    const std::string none;
    for (long rank = 0; rank < ranks; ++rank) {
        if (scanner_->symbolIndexOf(rank) < 0) continue;
        const std::string& s = scanner_->mergedText(rank, none, runLet);
        spellingByte_[static_cast<size_t>(rank)] =
            s.size() == 1 ? static_cast<short>(static_cast<unsigned char>(s[0])) : kSpellMerged;
    }
}

// ---- reading walkers ----

void ConcordanceReader::IgnoreSeparators(long& pos) {
    while (!ISLETTER(ringCode[pos]) && ringCode[pos] != CODE_FINAL_EOF) ringStep(pos);
}

void ConcordanceReader::IgnoreSeparatorsToEndOfLine(long& pos) {
    while (!ISLETTER(ringCode[pos]) && ringCode[pos] != CODE_FINAL_EOF && ringCode[pos] != CODE_ACTUAL_EOL)
        ringStep(pos);
}

bool ConcordanceReader::PickoutWord(long& pos, std::string& word) {
    word.clear();
    long taken = 0;
    for (;;) {
        const long code = ringCode[pos];
        if (!ISLETTER(code) || pos == ringWriteIndex) break;
        // Past the reach the word is only read to its end: it is never cited.
        if (code != CODE_IGNORE && taken < kWalkReach) appendSpelling(word, ringRank[pos], ringText[pos]);
        ringStep(pos);
        ++taken;
        if (wordBreaksBetween(code, ringCode[pos])) break;
    }
    if (taken <= kWalkReach) return true;
    word.clear();
    return false;
}

long ConcordanceReader::wordSpan(long pos, long limit) const {
    long n = 0;
    while (n <= limit) {
        const long code = ringCode[pos];
        if (!ISLETTER(code) || pos == ringWriteIndex) break;
        ++n;
        pos = ringNext(pos);
        if (wordBreaksBetween(code, ringCode[pos])) break;
    }
    return n;
}

bool ConcordanceReader::GetAllWordsUptoEndOfLine(long& pos, std::vector<std::string>& words, std::string& text,
                                                 std::vector<long>& positions, WordVisitor* visitor) {
    text.clear();
    words.clear();
    positions.clear();
    // Separators before the first word cost nothing; from the first word on, the line must
    // fit in the reach so that every position handed back is still in the ring.
    long firstRead = 0;
    std::string w;
    for (;;) {
        IgnoreSeparatorsToEndOfLine(pos);
        const long code = ringCode[pos];
        if (code == CODE_ACTUAL_EOL || code == CODE_FINAL_EOF) return true;
        if (positions.empty()) {
            firstRead = ringReadIndex;
        } else {
            const long used = (ringReadIndex - firstRead + kRingUsed) % kRingUsed;
            if (used + wordSpan(pos, kWalkReach - used) > kWalkReach) return false;
        }
        const long start = pos;
        const bool citable = PickoutWord(pos, w);
        if (visitor) visitor->word(start, pos, w, citable);
        if (!citable) continue;
        positions.push_back(start);
        words.push_back(w);
    }
}

// ---- look-ahead walkers ----

void ConcordanceReader::IgnoreSeparatorsForward(long& pos) const {
    while (!ISLETTER(ringCode[pos]) && ringCode[pos] != CODE_FINAL_EOF) {
        const long next = ringNext(pos);
        if (next == ringWriteIndex) return;
        pos = next;
    }
}

void ConcordanceReader::PickoutWordForward(long& pos, std::string& word) const {
    word.clear();
    for (;;) {
        const long code = ringCode[pos];
        if (!ISLETTER(code) || pos == ringWriteIndex) return;
        if (code != CODE_IGNORE) appendSpelling(word, ringRank[pos], ringText[pos]);
        const long next = ringNext(pos);
        if (next == ringWriteIndex) return;
        pos = next;
        if (wordBreaksBetween(code, ringCode[pos])) return;
    }
}

void ConcordanceReader::PickoutWordForward2(long& pos, long limit, std::string& word, std::string& exactText) const {
    word.clear();
    exactText.clear();
    for (;;) {
        if (pos == limit || pos == ringWriteIndex) return;
        const long code = ringCode[pos];
        if (!ISLETTER(code)) return;
        exactText += ringText[pos];
        if (code != CODE_IGNORE) appendSpelling(word, ringRank[pos], ringText[pos]);
        pos = ringNext(pos);
        if (pos == limit || pos == ringWriteIndex || wordBreaksBetween(code, ringCode[pos])) return;
    }
}

// ---- context edges ----

long ConcordanceReader::contextEnd(long h, long width, bool whole) const {
    long end = h;
    for (long taken = 0; taken < width;) {
        if (end == ringWriteIndex || ringCode[end] == CODE_FINAL_EOF) return end;
        if (!ringText[end].empty()) ++taken;
        end = ringNext(end);
    }
    if (whole)
        while (end != ringWriteIndex && ISLETTER(ringCode[end])) end = ringNext(end);
    return end;
}

long ConcordanceReader::contextStart(long h, long width, bool whole) const {
    long start = h;
    for (long taken = 0; taken < width;) {
        const long before = ringPrev(start);
        if (before == ringWriteIndex) break;
        start = before;
        if (!ringText[start].empty()) ++taken;
    }
    // The slot before the start may be the write slot: it still holds the symbol before the
    // oldest one (or a start blank), so a word cut by the window's edge is recognised too.
    if (whole && start != h && ISLETTER(ringCode[ringPrev(start)])) {
        while (start != h && ISLETTER(ringCode[start])) start = ringNext(start);
        if (start != h) start = ringNext(start);
    }
    return start;
}

// ---- typed keys ----

void ConcordanceReader::GetWord(Scanner& scanner, std::string& word, long& code, YieldClock& clock) {
    scanner_ = &scanner;
    KPM& kpm = scanner.kpm;
    long& type = scanner.codetype;
    std::string& value = scanner.value;
    auto read = [&] {
        kpm.KPMsymbol(value, &scanRank, &type);
        scanner.kpmrank = scanRank;
        clock.tick();
    };

    // '*' and '?' are no alphabet's symbols, yet a key's wildcards: they stay in its words.
    auto wildcard = [&] {
        return !ISLETTER(type) && !value.empty() && value.find_first_not_of("*?") == std::string::npos;
    };

    if (type == CODE_FINAL_EOF || type == CODE_ACTUAL_EOL) {
        value.clear();
        code = type;
        return;
    }
    while (!ISLETTER(type) && !wildcard()) {
        read();
        if (type == CODE_ACTUAL_EOL) {
            value.clear();
            code = CODE_ACTUAL_EOL;
            return;
        }
        if (type == CODE_ACTUAL_EOF || type == CODE_FINAL_EOF) {
            word.clear();
            code = type;
            return;
        }
    }
    word.clear();
    if (type == CODE_UNIQUE) {
        word = spelling(scanRank, value);
        read();
        code = CODE_ALPHA;
        return;
    }
    while (ISLETTER(type) || wildcard()) {
        if (wildcard()) {
            word += value;
            read();
            continue;
        }
        if (type == CODE_DRIGHT) {
            // It ends the word before it (an empty one at the very start) and begins the next.
            type = CODE_ALPHA;
            break;
        }
        if (type != CODE_IGNORE) {
            if (!exactCheck) value = spelling(scanRank, value);
            word += value;
        }
        const bool dleft = type == CODE_DLEFT;
        read();
        if (dleft) break;
    }
    code = CODE_ALPHA;
}
