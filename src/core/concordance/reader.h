// The symbol ring reader behind every concordance pass: it runs the parsing machine line by
// line over each project file, turns the machine's symbols into one stream in which comments,
// joins, end hyphens and in-text references have been dealt with, gives every symbol the
// reference in force, and keeps the stream in a ring of about 50,000 symbols so that a search
// position has a whole line's worth of look-ahead and of look-behind. The walkers on top of
// the ring step over separators and pick out words in the compared or the exact spelling.
//
// A pass calls startRun(), then alternates reading walkers (which read one symbol into the
// ring for every position they advance), look-ahead walkers (which read nothing; the caller
// puts its position back) and its own tests, until the search position reaches a
// CODE_FINAL_EOF slot or a stop is asked for.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/host.h"
#include "core/base/yieldclock.h"
#include "core/concordance/hits.h"
#include "core/concordance/reference.h"
#include "core/scanner/scanner.h"

class project;
struct ReferenceFilterSets;

// How far a reading walker may advance in one call: the symbols of a line as long as the
// machine keeps one (kLineCap characters), its end-of-line mark and its line end. A word or a
// line within that reach is read whole and its start is still in the ring afterwards.
constexpr long kWalkReach = kLineCap + 2;
// Ring geometry: a search position has kRingStart slots behind it and as many ahead, more than
// the reach both ways, so a record can take the whole line around a hit wherever the hit
// stands in it. Slots 0..kRingUsed-1 are in use (the position after the last is 0); slot
// kRingUsed is set at the start of a pass and never written again. A pass starts reading at
// kRingStart.
constexpr long kRingStart = kWalkReach + 3;
constexpr long kRingUsed = 2 * kRingStart + 1;
constexpr long kRingSlots = kRingUsed + 1;

// What a pass takes from the page and the options, as plain values.
struct ReaderSettings {
    std::string referenceFormat;  // the page's reference-format field
    bool leadingZero = false;     // zero-padded L values
    bool let = false;             // letter variants spelt as their base letter ...
    bool exact = false;           // ... unless words are compared in their exact spelling
    std::string projectDir;       // relative project file paths are resolved against it
    // true: the letters start with the project's reference values; false: all " " (the
    // reference-filtered vocabulary).
    bool projectStartValues = true;
};

// The reference of every ring slot. References change about once a line, so each distinct
// one is kept once and a slot holds its number: a slot costs no string copy. The pool is
// larger than the ring, and a new entry is made only when a slot is stored, so an entry is
// never reused while a slot still names it.
class RingReferences {
public:
    explicit RingReferences(size_t slots) : pool_(kPool), ids_(slots, 0) {}
    const std::string& operator[](long slot) const { return pool_[ids_[static_cast<size_t>(slot)] & kMask]; }
    // Every slot holds `text`.
    void reset(const std::string& text) {
        version_ = ~0UL;
        ++newest_;
        pool_[newest_ & kMask] = text;
        std::fill(ids_.begin(), ids_.end(), newest_);
    }
    // `version` changes whenever the text may have changed.
    void set(long slot, const std::string& text, unsigned long version) {
        if (version != version_) {
            version_ = version;
            ++newest_;
            pool_[newest_ & kMask] = text;
        }
        ids_[static_cast<size_t>(slot)] = newest_;
    }
    // The `count` slots from `slot` on (no wrap) all hold `text`.
    void setRun(long slot, long count, const std::string& text, unsigned long version) {
        if (count <= 0) return;
        set(slot, text, version);
        std::fill(ids_.begin() + slot + 1, ids_.begin() + slot + count, newest_);
    }

private:
    static constexpr unsigned kPool = 65536;
    static constexpr unsigned kMask = kPool - 1;
    static_assert(kPool > kRingSlots, "a pool entry must outlive every slot that names it");
    std::vector<std::string> pool_;
    std::vector<unsigned> ids_;
    unsigned newest_ = 0;
    unsigned long version_ = ~0UL;
};

class ConcordanceReader : protected ReferenceBuilder {
public:
    ConcordanceReader();

    static long ringNext(long pos) { return pos >= kRingUsed - 1 ? 0 : pos + 1; }
    static long ringPrev(long pos) { return pos <= 0 ? kRingUsed - 1 : pos - 1; }

    // ---- what the ring holds, read only ----
    const std::string& textAt(long slot) const { return ringText[slot]; }
    long codeAt(long slot) const { return ringCode[slot]; }
    long rankAt(long slot) const { return ringRank[slot]; }
    int fileAt(long slot) const { return ringFile[slot]; }
    long lineAt(long slot) const { return ringLine[slot]; }
    const std::string& referenceAt(long slot) const { return ringReference[slot]; }
    // Where a search starts: it advances with every ring step.
    long readIndex() const { return ringReadIndex; }
    // The slot the next symbol read goes into.
    long writeIndex() const { return ringWriteIndex; }
    // The valid window: the kRingUsed - 1 slots that end just before the write slot. Walks
    // forward stop at the newest slot, walks backward at the oldest.
    long newestSlot() const { return ringPrev(ringWriteIndex); }
    long oldestSlot() const { return ringNext(ringWriteIndex); }
    // Ring steps taken since the pass started.
    unsigned long long stepsTaken() const { return ringSteps; }
    // Lines read in the pass, across files.
    long linesRead() const { return linecount; }
    // The counters and the reference in force (lineCounter for L, eolCount for $ ...).
    const ReferenceBuilder& references() const { return *this; }
    bool inComment() const { return insideComment; }

    // How words are spelt when they are compared: exact (as the text has them), or in small
    // forms, letter variants as their base letter with `let`. A pass sets it from its settings;
    // typed keys (GetWord) are spelt so too.
    void setSpelling(bool exact, bool let) {
        exactCheck = exact;
        runLet = let && !exact;
    }
    bool exactSpelling() const { return exactCheck; }
    bool baseLetters() const { return runLet; }

    // Sets up a pass: clears the ring, the scan symbol and the counters, takes the reference
    // format, opens the first project file, reads its first line, builds the first reference
    // and fills the ring ahead of ringReadIndex. False (with "No such file as %s" through the
    // host) when the project has no file or its first file does not exist, and (with the
    // machine's "Cannot open file %s") when it cannot be read as a text: nothing to read.
    // The pass talks to the clock's host and yields through the clock, which belongs to the
    // run and must outlive the pass: the reader keeps no clock of its own from run to run.
    bool startRun(Scanner& scanner, const project& p, const ReferenceFilterSets* filters, YieldClock& clock,
                  const ReaderSettings& settings);
    // The run is over: its clock and host are forgotten.
    void endRun() {
        clock_ = nullptr;
        host_ = nullptr;
    }

    // Progress (host.progress, range 15,000 per file) is shown every 100 lines read and at each
    // file end; the clock is read at those points and when a file is opened, and the walkers
    // count their words on it.

    // True once a stop filter or the host asked the pass to end.
    bool stopped() const { return stopFilterMet || (host_ && host_->stopRequested()); }

    // ---- reading ----
    // The next machine symbol; `code` in: code of the previous symbol (18 next line, 19 next
    // file, 20 end of text), out: code of this one.
    void kpmGetSymbol0(std::string& text, long& code, long& rank, int& file, long& line);
    // The next symbol of the ring stream, into the scan members.
    void GetSymbolConc();
    // One ring step: reads a symbol into slot ringWriteIndex and advances ringWriteIndex,
    // ringReadIndex and `pos` by one.
#if defined(__GNUC__)
    __attribute__((always_inline))
#endif
    void ringStep(long& pos) {
        // Most symbols are one byte of the middle of a line, outside comments, that the
        // machine answers from its one-character tables and the stream takes as it is.
        int byte = 0;
        long rank = 0, code = 0;
        if (midLine() && scanner_->kpm.singleSymbol(byte, rank, code)) {
            if (plainSymbol(code, referenceSelected)) {
                const long slot = ringWriteIndex;
                if (byte != ' ') codeEOLactive = true;
                scanCode = code;
                scanRank = rank;
                scanLine = linecount;
                scanFile = filenumber;
                storeFields(slot);
                advance(pos);
                // The text last: a byte stored may be any object for the compiler, which would
                // then read every member above again.
                storeByte(ringText[slot], static_cast<char>(byte));
                return;
            }
            ringStepWith(pos, byte, rank, code);
            return;
        }
        ringStepSlow(pos);
    }
    // `n` ring steps, as `n` calls of ringStep make them: runs of plain one-byte symbols go from
    // the machine's line into the ring in one loop.
    void stepRing(long& pos, long n);

    // ---- passing words by ----
    static constexpr size_t kSpeltWord = 64;
    // How many positions the word walk (IgnoreSeparators, then PickoutWord) passes from `pos`
    // before it comes to a CODE_FINAL_EOF slot or to a word that the sieve does not rule out,
    // at most `limit` (up to kWalkReach) positions. Reads nothing: the caller then makes that
    // many ring steps. `words` counts the words passed. The sieve is asked of the first byte
    // of a word's compared spelling (`mayBegin(byte)`, false when no word so begun can match),
    // then of the length of the spelling and its first and last bytes (`mayHold(length, first,
    // last)`), then of the spelling itself (`mayMatch(word)`). A word that reaches the limit,
    // that is spelt in more than kSpeltWord bytes, or that has a symbol spelt in more than one
    // byte, is not ruled out unless its first byte rules it out. `wordsEnd` is the position
    // after the last word passed (0 when none was).
    template <class Sieve>
    long passableSpan(long pos, long limit, const Sieve& sieve, long& words, long& wordsEnd) const;

    // ---- reading walkers (they read one symbol per position passed) ----
    // To the next letter symbol or CODE_FINAL_EOF; line and file ends are passed over.
    void IgnoreSeparators(long& pos);
    // The same, stopping also at a line end (CODE_ACTUAL_EOL).
    void IgnoreSeparatorsToEndOfLine(long& pos);
    // The word at `pos`, read whole, `pos` left after it: true. False for a word longer than
    // kWalkReach symbols (only joins and end hyphens make one): it is read to its end all the
    // same, never split into a second word, but its start has left the ring, so it cannot be
    // cited; `word` is then empty.
    bool PickoutWord(long& pos, std::string& word);
    // The words of the rest of the line and their start positions; `text` is emptied. `pos` is
    // left on the line end (or CODE_FINAL_EOF): true. A line the machine keeps whole always
    // fits. False when a longer line (made by joins or end hyphens) was cut before a word that
    // would have taken it past kWalkReach symbols: `pos` is then on that word, and the caller
    // goes on from there without stepping past it. A word longer than the reach by itself is
    // read and left out.
    // A `visitor` is told of every word read, citable or not, as the word walk meets them: the
    // word's start, the position after it, the word (empty when not citable).
    struct WordVisitor {
        virtual void word(long start, long end, const std::string& word, bool citable) = 0;

    protected:
        ~WordVisitor() = default;
    };
    bool GetAllWordsUptoEndOfLine(long& pos, std::vector<std::string>& words, std::string& text,
                                  std::vector<long>& positions, WordVisitor* visitor = nullptr);

    // ---- look-ahead walkers (they read nothing and never move onto ringWriteIndex) ----
    void IgnoreSeparatorsForward(long& pos) const;
    void PickoutWordForward(long& pos, std::string& word) const;
    // Slots of the word at `pos` as PickoutWord takes them, counted up to `limit` + 1 at most.
    long wordSpan(long pos, long limit) const;
    // The word at `pos` up to `limit` at most: `word` in the compared spelling, `exactText` the
    // texts of its slots as shown.
    void PickoutWordForward2(long& pos, long limit, std::string& word, std::string& exactText) const;

    // ---- context edges (read nothing; bounded by the valid window) ----
    // End (exclusive) of a right context from the hit slot `h`: slots are taken forward until
    // `width` slots with non-empty text are taken; a CODE_FINAL_EOF slot is never taken. With
    // `whole`, the context goes on over the letter slots that follow, so a cut word is
    // completed. Never runs past the newest slot.
    long contextEnd(long h, long width, bool whole) const;
    // Start of a left context ending just before `h`: slots are taken backward until `width`
    // slots with non-empty text are taken. With `whole` and a letter slot just before the start
    // (a cut word), the start moves forward past that word and the one non-letter slot after
    // it; reaching `h` leaves the context empty. Never runs behind the oldest slot.
    long contextStart(long h, long width, bool whole) const;

    // ---- typed keys ----
    // The next word of the line placed in the machine (KPMstringin) after the caller loaded
    // the program, emptied scanner.value and set scanner.codetype to 0. `code` is 2 for a
    // word, 18 at the end of the line, 19 or 20 (word empty) when the machine holds no more
    // text. Uses runLet and exactCheck. Each symbol read counts on the clock: a key's word may
    // be a megabyte long.
    void GetWord(Scanner& scanner, std::string& word, long& code, YieldClock& clock);

    // The compared spelling of a symbol: its text when exactCheck is set, else the small form
    // of its rank (mapped to the base letter when runLet is set).
    const std::string& spelling(long rank, const std::string& text) const {
        return exactCheck || !scanner_ ? text : scanner_->mergedText(rank, text, runLet);
    }
    void appendSpelling(std::string& word, long rank, const std::string& text) const {
        // A pass looks the one-byte spellings up by rank.
        const int byte = rank >= 0 && rank < static_cast<long>(spellingByte_.size()) ? spellingByte_[rank] : kSpellMerged;
        if (byte >= 0) {
            word.push_back(static_cast<char>(byte));
            return;
        }
        const std::string& s = byte == kSpellText ? text : spelling(rank, text);
        if (s.size() == 1) word.push_back(s[0]);
        else word += s;
    }

    // A symbol that goes into the ring as the machine read it, without the stream's other
    // steps: one of a class that is no marker (no comment, join, end hyphen, reference or
    // end-of-line mark; CODE_FORCESPACE passes), and no letter while the reference in force is
    // not selected (those are blanked).
    static bool plainSymbol(long code, bool referenceSelected) {
        const bool plainClass = code <= CODE_IGNORE ? code != CODE_EOL : code == CODE_FORCESPACE;
        return plainClass && (referenceSelected || !ISLETTER(code));
    }
    // A one-byte text into a slot, which most often holds one byte already.
    static void storeByte(std::string& text, char byte) {
        if (text.size() == 1) text[0] = byte;
        else text.assign(1, byte);
    }

private:
    friend struct ReaderInspection;  // the tests' view of the whole state

    // ---- the ring ----
    std::vector<std::string> ringText;       // symbol text (" " for a blanked letter)
    std::vector<long> ringCode;              // class code
    std::vector<long> ringRank;              // rank
    std::vector<int> ringFile;               // index of the project file
    std::vector<long> ringLine;              // line count of the symbol
    RingReferences ringReference;            // reference in force when the symbol was read
    long ringReadIndex = kRingStart;   // where a search starts; advances with every ring step
    long ringWriteIndex = kRingStart;  // the slot the next symbol read goes into
    // Ring steps taken since the pass started: tells whether a slot remembered earlier still
    // holds what it held.
    unsigned long long ringSteps = 0;

    // ---- the scan symbol: the one most recently delivered, on its way into the ring ----
    // (scanLine is the builder's.) scanCode is also the reader's state: 18 asks
    // for the next line, 19 for the next file, 20 means the text is exhausted.
    std::string scanText;
    long scanCode = 0;
    long scanRank = 0;
    int scanFile = 0;
    std::string scanReference;
    unsigned long scanReferenceVersion = 0;  // moves on whenever scanReference is rebuilt

    // ---- reader counters ----
    long linecount = 0;          // line count given to every symbol of a line; runs on across files
    bool insideComment = false;  // false at the start of each pass, carried across files
    bool codeEOLactive = false;  // a symbol with content was read since the last end-of-line mark
    long fileCount = 0;          // files read: the smaller of filecount and the file list
    long fileLength = 0;         // size of the file being read
    double gaugeScale = 0;       // 15000 / fileLength

    bool runLet = false;      // letter variants spelt as their base letter in compared words
    bool exactCheck = false;  // words compared in their exact spelling

    // Puts the scan symbol into a slot: all of it, or all but its text (already there).
    void store(long slot);
    void storeFields(long slot) {
        ringCode[slot] = scanCode;
        ringRank[slot] = scanRank;
        ringFile[slot] = scanFile;
        ringLine[slot] = scanLine;
        ringReference.set(slot, scanReference, scanReferenceVersion);
    }
    void slowSymbolConc(bool haveSymbol);
    // Plain one-byte symbols of the machine's line into the ring, as the fast ring step takes
    // them, at most `n`; the number taken (0 when the next symbol needs the ring step).
    long plainSteps(long& pos, long n);
    // What the fast ring step makes of each byte: its class code, -1 when the byte needs the
    // ring step (with a reference not selected, letters do), and its rank.
    std::array<short, 256> stepCode_{}, stepCodeUnselected_{};
    std::array<long, 256> stepRank_{};
    void makeStepTables();
    // The ring step when the fast one does not apply: from the start, or with the first
    // machine symbol of the step already read.
    void ringStepSlow(long& pos);
    void ringStepWith(long& pos, int byte, long rank, long code);
    void advance(long& pos) {
        ringWriteIndex = ringNext(ringWriteIndex);
        ringReadIndex = ringNext(ringReadIndex);
        pos = ringNext(pos);
        ++ringSteps;
    }
    // The compared spelling of each rank for the pass: a byte, the scanned text, or the
    // merged form of more than one byte.
    static constexpr int kSpellText = -1;
    static constexpr int kSpellMerged = -2;
    std::vector<short> spellingByte_;
    void makeSpellingTable();
    // The machine has read a new line: its symbols are taken from the machine one by one as the
    // stream asks for them (lineSymbol), so each is copied once, into the ring.
    void beginLine();
    bool midLine() const {
        return scanCode < CODE_ACTUAL_EOL && lineState_ == kLineReading && !insideComment;
    }
    bool takeFromLine(std::string& text);
    // What takeFromLine does after its symbol was read.
    bool tookFromLine(const std::string& text);
    // The next symbol of the machine's current line, the end-of-line marker put before its end.
    void lineSymbol(std::string& text, long& code, long& rank);
    // The symbol read: junk passed over, the marker put before the line end.
    void finishLineSymbol(std::string& text, long& code, long& rank);
    void remakeScanReference(long lineNumber);
    // Rebuilds the reference when # is to show another line: after lines that a comment or a
    // join passed without an end-of-line mark.
    void showLine(long line);
    void showFile(long index, const std::string& path);

    // Where the line being read stands: symbols still to come, the marker given (the line end
    // is next), or the line end given.
    enum LineState { kLineReading, kLineMarked, kLineDone };
    LineState lineState_ = kLineDone;

    Scanner* scanner_ = nullptr;
    const project* project_ = nullptr;
    Host* host_ = nullptr;
    YieldClock* clock_ = nullptr;
    std::string projectDir_;
};

template <class Sieve>
long ConcordanceReader::passableSpan(long pos, long limit, const Sieve& sieve, long& words, long& wordsEnd) const {
    words = 0;
    wordsEnd = 0;
    // Only slots already read: a word that would run onto the write slot is left to the walker.
    limit = std::min(limit, std::min(kWalkReach, (ringWriteIndex - pos + kRingUsed) % kRingUsed));
    const long* const codes = ringCode.data();
    const long* const ranks = ringRank.data();
    const long spelt = static_cast<long>(spellingByte_.size());
    long n = 0;
    while (n < limit) {
        long code = codes[pos];
        if (!ISLETTER(code)) {
            if (code == CODE_FINAL_EOF) return n;
            pos = ringNext(pos);
            ++n;
            continue;
        }
        // A word, delimited as PickoutWord delimits it, spelt until its first byte rules it out.
        const long start = n;
        size_t length = 0;
        int first = -1, last = -1;
        bool ruledOut = false;
        char bytes[kSpeltWord];
        for (;;) {
            if (code != CODE_IGNORE) {
                const long rank = ranks[pos];
                int byte = rank >= 0 && rank < spelt ? spellingByte_[static_cast<size_t>(rank)] : kSpellMerged;
                if (byte == kSpellText) {
                    const std::string& t = ringText[static_cast<size_t>(pos)];
                    byte = t.size() == 1 ? static_cast<unsigned char>(t[0]) : kSpellMerged;
                }
                // A symbol spelt in more bytes leaves the word to the walker.
                if (byte < 0) return start;
                if (length == 0) {
                    first = byte;
                    ruledOut = !sieve.mayBegin(byte);
                }
                // A longer word is left to the walker.
                if (length == kSpeltWord) return start;
                bytes[length++] = static_cast<char>(byte);
                last = byte;
            }
            pos = ringNext(pos);
            if (++n >= limit) return start;
            if (endsItsWord(code)) break;
            code = codes[pos];
            if (!ISLETTER(code) || beginsAWord(code)) break;
            if (ruledOut) {
                // The rest of the word is walked over.
                for (;;) {
                    pos = ringNext(pos);
                    if (++n >= limit) return start;
                    if (endsItsWord(code)) break;
                    code = codes[pos];
                    if (!ISLETTER(code) || beginsAWord(code)) break;
                }
                break;
            }
        }
        if (!ruledOut && sieve.mayHold(length, first, last) && sieve.mayMatch(std::string_view(bytes, length)))
            return start;
        ++words;
        wordsEnd = n;
    }
    return n;
}
