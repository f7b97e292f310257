// The concordance passes: one pass reads every project file once through the symbol ring,
// finds the words that match one list of keys, writes a context record for every hit to the
// context-record file, sorts the hits and writes the body of the result page. The KWIC pass
// cites a hit with a context of fixed width, the line pass with its whole line. The same
// object also builds the vocabulary of the passages that pass the reference filter.
#pragma once

#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/options.h"
#include "core/base/outcome.h"
#include "core/concordance/citedrecords.h"
#include "core/concordance/contextrecords.h"
#include "core/concordance/listindex.h"
#include "core/concordance/pagesink.h"
#include "core/concordance/reader.h"
#include "core/scanner/lookup.h"
#include "core/selection/keykinds.h"
#include "core/selection/wildcard.h"

// What a pass takes from the page and the options, fixed when the run starts.
struct PassSettings {
    ReaderSettings reader;   // reference format, leading zeros, let, exact, project folder
    CommandOptions options;  // kdot, bold, whole, repeated, refSep, occFreq, citRefs, width
    bool lineEngine = false; // a line pass (each hit cited with its line) instead of KWIC
    bool indexLayout = false;
    int kwicOrder = 0;       // 0 "As it occurs", 1 "Left context", 2 "Right context"
    long leftContext = 30;   // context widths of a KWIC pass, in slots with text
    long rightContext = 30;
    std::string contextPath; // the context-record file
    // The run is large enough for the steps that grow with its keys (reading a keys table's
    // rows, indexing the keys) to show their status lines and gauges (keyStepsShown).
    bool showKeySteps = false;
};

// A run of more keys (keys-table rows, keywords) than this shows the steps that grow with them:
// fewer take no time worth a status line.
constexpr size_t kKeyStepsShown = 1000;
inline bool keyStepsShown(size_t keys) { return keys > kKeyStepsShown; }

// One key list of a run: the typed key, the keywords, or one row of the keys table. `keys`
// are in the spelling the search compares words in; key n has the index n.
struct RunKeyList {
    std::string kind;
    std::string modifier;
    std::vector<std::string> keys;
    bool fromKeywords = false;
};

// The key lists of a run, held compactly: the kind and modifier of a list as numbers, its keys
// in one run of bytes. A keys table of a million one-word rows costs about 20 bytes a row
// beyond its characters.
class KeyLists {
public:
    KeyLists() = default;
    KeyLists(std::initializer_list<RunKeyList> lists) {
        for (const RunKeyList& k : lists) add(k.kind, k.modifier, k.keys, k.fromKeywords);
    }
    // Appends a list: its kind ("Keys" ... as keyMode reads it), its modifier (as
    // positionTypeOf reads it) and its keys. The keywords are Keys of whole words.
    void add(const std::string& kind, const std::string& modifier, const std::vector<std::string>& keys,
             bool fromKeywords = false);
    // The same a key at a time: a list begins, then its keys are appended.
    void begin(const std::string& kind, const std::string& modifier, bool fromKeywords = false);
    void addKey(std::string_view key);
    size_t size() const { return lists_.size(); }
    bool empty() const { return lists_.empty(); }
    // True when a list has no key.
    bool anyWithoutKeys() const { return withKeys_ < lists_.size(); }
    int mode(size_t list) const { return lists_[list].mode; }
    int type(size_t list) const { return lists_[list].type; }
    bool fromKeywords(size_t list) const { return lists_[list].fromKeywords; }
    size_t keyCount(size_t list) const { return lists_[list].keyCount; }
    std::string_view key(size_t list, size_t n) const {
        const size_t k = lists_[list].firstKey + n;
        return std::string_view(chars_).substr(keyEnd(k - 1), keyEnds_[k] - keyEnd(k - 1));
    }
    // The list's keys as strings, into `out`, each counted on the clock.
    void keysOf(size_t list, std::vector<std::string>& out, YieldClock& clock) const;
    // Gives the lists' memory back, an array at a time on the clock.
    void release(YieldClock& clock);
    // Room for so many more lists and bytes of keys. (The keys are not known before a row's
    // words are read: their ends are kept in blocks, which a row of a quarter of a million
    // words fills without ever copying them.)
    void reserve(size_t lists, size_t bytes) {
        lists_.reserve(lists_.size() + lists);
        chars_.reserve(chars_.size() + bytes);
    }
    // The bytes of every key of every list.
    size_t keyBytes() const { return chars_.size(); }
    // The keys the passes' indexes take of a list: each key of a Keys or anyKey list, the first
    // of a Phrase list (both tested at words), the first of a Series or allKeys list (tested at
    // line ends); none of a list of no kind.
    size_t indexedKeys(size_t list) const;
    // Of every list, by position type (1..4, an unknown one as 3): those tested at words and
    // those tested at line ends.
    size_t wordKeys(int type) const { return wordKeys_[slotOf(type)]; }
    size_t lineKeys(int type) const { return lineKeys_[slotOf(type)]; }
    size_t indexedKeys() const;

private:
    static size_t slotOf(int type) { return static_cast<size_t>(type >= 1 && type <= 4 ? type - 1 : 2); }
    size_t keyEnd(size_t k) const { return k == static_cast<size_t>(-1) ? 0 : keyEnds_[k]; }
    struct Entry {
        uint32_t firstKey;
        uint32_t keyCount;
        int8_t mode;
        int8_t type;
        bool fromKeywords;
    };
    std::vector<Entry> lists_;
    BlockArray<uint64_t> keyEnds_;  // where each key of every list ends in chars_
    std::string chars_;
    size_t wordKeys_[4] = {0, 0, 0, 0}, lineKeys_[4] = {0, 0, 0, 0};
    size_t withKeys_ = 0;  // lists with a key
};

// The keys a record highlights: all keys of its list, or the one key of a Keys hit.
struct KeyHighlight {
    const KeyLists* lists = nullptr;
    size_t list = 0;
    const PatternMatcher* all = nullptr;  // indexed form of the list's keys, for lists of many
    long only = -1;                       // index of the one key, -1 for all
    // The key a word in its compared spelling matches (the first in key order): false when none.
    bool match(const std::string& word, int type, std::string_view& key) const;
};

class ConcordanceEngine : public ConcordanceReader {
public:
    ConcordanceEngine();
    ~ConcordanceEngine();

    // Starts a run: the project, scanner, filters and settings that the following passes use
    // (the objects must outlive them), the run's yield clock, the longest reference of the run's
    // records 0, and the typed key's spelling (GetWord) set from the settings. The clock is the
    // run's, made where the run begins: every step of the run counts on it, those before the
    // text is read (a keys table's keys read and indexed) and after it (the page shown)
    // included. endPasses() ends the run; nothing of it is kept past that.
    void setUpPasses(Scanner& scanner, const project& p, const ReferenceFilterSets* filters, YieldClock& clock,
                     const PassSettings& settings);
    void endPasses();
    const PassSettings& passSettings() const { return settings_; }
    // The clock of the run set up (only between setUpPasses and endPasses).
    YieldClock& runClock() { return *clock_; }
    bool inRun() const { return clock_ != nullptr; }

    // The passes of the key lists (one typed key, the keywords, or the rows of a keys table),
    // KWIC or line passes as the settings say, made in one reading of the text: the section of
    // each list is the body its own pass would write, in list order, and the longest reference
    // that widens the references of a section is the longest among the records of that list,
    // the lists before it and the passes of the run before, as when the passes follow one
    // another. `beforeSection(i)`, when given, is called before the section of list i (for
    // list 0 before the text is read) to write what stands between sections. `citations` grows
    // by the citations written; the body goes to the end of `page`. All lists are alike in
    // `fromKeywords`. The outcome: Stopped when Stop was pressed at any time (a Stop while the
    // text is read ends the reading for every list, and each section then holds what was
    // found; a Stop in the output ends the page there; a stop filter's end of the text is no
    // Stop); NoFile when the first file was missing or unreadable (nothing was read); Failed
    // when the context records could not be written or read back (nothing of the pass was
    // cited; the host was told).
    RunOutcome concordances(const KeyLists& lists, long& citations, PageSink& page,
                            const std::function<void(size_t)>& beforeSection = nullptr);

    // ---- the reference-filtered vocabulary ----
    // The words of the passages whose references pass the filter sets, in sort-key order, with
    // their counts and the indices 0..n-1 (Completed, or Stopped with the words read so far).
    // NoFile (arrays untouched, message shown) when the first file is missing; Refused when no
    // pass was set up.
    RunOutcome VocabFiltered(std::vector<std::string>& words, std::vector<long>& frequencies,
                             std::vector<long>& indexes, const std::vector<std::string>& rankKeys);
    // The word at `pos` with its sort key; `pos` moves past it. No letter there: nothing moves,
    // the word is empty and the key "00000000".
    void PickoutWordSortkey(long& pos, std::string& word, std::string& key, const std::vector<std::string>& rankKeys);

    // The line around slot h: the slot after the line's start mark and the slot of its end
    // mark, never outside the valid window.
    long lineStartOf(long h) const;
    long lineEndOf(long h) const;

    // The HTML of the slots start..end (end excluded), matching words highlighted by the bold
    // and kdot options; returns the visible length.
    long ConstructXMLContextWithNBSP(long start, long end, std::string& html, const KeyHighlight& keys,
                                     int type) const;
    // Sort digits of the letter slots of a stretch: forward from its first slot, or backward
    // from its last; at most 10 positions.
    void sortDigits(long start, long end, bool backward, SortDigits& digits) const;

private:
    // The line of the last line record of a list (lineAround).
    struct LineCache {
        bool known = false;
        long start = 0, end = 0, reach = 0;
        unsigned long long takenAt = 0;
        unsigned long serial = 0;  // which line this is: changes whenever another is taken
    };
    // What a line pass keeps of a list that has hits: the line of its last record and, with
    // Repeated off, the records written on that line by key index, which hits repeating them
    // point to.
    struct LineState {
        LineCache line;
        struct Record {
            std::string reference;
            long offset;
        };
        std::unordered_map<long, Record> records;
        unsigned long recordsSerial = 0;
    };
    // The line around h for the hits of one list, which come in text order: the line of the
    // hit before is taken again while h lies in it, so many hits on one long line cost one walk.
    // True when the line is another than the last one's.
    bool lineAround(LineCache& cache, long h, long& start, long& end);

    // ---- the steps of a pass ----
    // Each list's matching as its own pass sets it up, and the indexes that tell which lists a
    // word or a line may concern. A list keeps nothing of its own but a few numbers: its plain
    // keys are looked up in the index, its other keys matched as they stand. True when Stop
    // was pressed meanwhile (the lists are then not ready).
    [[nodiscard]] bool setUpListsStopped(const KeyLists& keyLists);
    // Adds the keys of a list to the indexes, each counted on `indexing` twice: added, and
    // placed by the index's build (a key that needs no place is counted so when added).
    void indexList(uint32_t list, Step& indexing);
    // Adds the keys of a Keys or anyKey list to the word index, the plain ones ranked as its own
    // table would order them (the key of the lowest rank that fits a word is the one found),
    // those with wildcards kept as patterns.
    void indexKeys(uint32_t list, Step& indexing);
    // Reads the text once for all lists, writing the records: Completed, or the outcome that
    // leaves nothing to cite.
    RunOutcome searchText(bool fromKeywords);
    // The search when every list is tested word by word: words that no list can match are
    // passed by in stretches.
    void walkWords();
    // The search when some lists are tested at line ends.
    void walkLines();
    void testWord(long h, long end, const std::string& word);
    void testLine(const std::vector<std::string>& words, const std::vector<long>& starts);
    // True when key n of the list fits the word (a key with wildcards as a pattern).
    bool keyFits(uint32_t list, size_t n, std::string_view word) const;
    // The highlights of a hit of the list on every key of it.
    KeyHighlight everyKey(uint32_t list);
    const std::vector<std::string>& keysOfList(uint32_t list);
    void writeHit(uint32_t list, long keyIndex, long h, const KeyHighlight& keys);
    // The output phase: the hits put in the order they are cited (each list's sorted, list after
    // list), their records laid out for reading in that order, then each list's section
    // written. One list shows its sort and its citations; the lists of a keys table, mostly of
    // few hits each, one step for all, the gauge going by the hits written.
    RunOutcome writeSections(long& citations, PageSink& page, const std::function<void(size_t)>& beforeSection);
    // The order of the one list's hits, "Sorting" shown: true when Stop ended the sort.
    [[nodiscard]] bool orderListStopped();
    // The order of a table's hits, each list's positions ending at ends[i]: true when Stop
    // ended it.
    [[nodiscard]] bool orderTableStopped(std::vector<uint32_t>& ends);
    // The hits list by list, each list's in text order, as places in hits_; list i's places end
    // at ends[i] (and begin where list i - 1's end).
    void groupByList(std::vector<uint32_t>& ends, BlockArray<uint32_t>& places);
    // Lays the records out for reading in the order cited: the outcome that leaves nothing to
    // cite, or Completed.
    RunOutcome arrangeRecords(Step& writing);
    // The key of each position cited and whether it repeats the one before (citedMarks_).
    void markCitations();
    // Everything of the lists given back once their sections are written.
    void releaseLists();
    // ---- records (the hit's first slot is h) ----
    void WriteContextXML(uint32_t list, long keyIndex, long h, const KeyHighlight& keys);
    void WriteLineContextXML(uint32_t list, long keyIndex, long h, const KeyHighlight& keys);
    // The list's hit, its record at `offset` of the records.
    void addHit(uint32_t list, long keyIndex, long offset);
    // A record of the list's hit begins; the buffer to append it to (end it with records_.end()).
    std::string& beginRecord(uint32_t list, long keyIndex, long offset);
    void noteReference(uint32_t list, size_t length);
    // Writes the citations of list `list` at positions from..to of the order, each counted on
    // `writing`: false (the host told) when the records cannot be read back.
    bool output(uint32_t list, size_t from, size_t to, long& citations, PageSink& page, Step& writing);
    // The heading of the list's citations of key index `key`, the first at position `pos`
    // (`first`: the list's first heading); false when a record cannot be read back.
    bool writeHeading(uint32_t list, size_t pos, size_t to, long key, bool first, PageSink& page);
    // The number of citations under a heading whose first is at `pos`; -1 when a record cannot
    // be read back.
    long occurrences(size_t pos, size_t to, long key, bool once);
    // A record could not be read back: said once, as a record that could not be written is.
    bool recordsLost();
    // True when the pass must end: Stop (noted in stopSeen_) or a stop filter.
    [[nodiscard]] bool pollStop();
    void clearStop();

    Scanner* passScanner_ = nullptr;
    const project* passProject_ = nullptr;
    const ReferenceFilterSets* passFilters_ = nullptr;
    Host* passHost_ = nullptr;
    // The run's clock, from setUpPasses to endPasses.
    YieldClock* clock_ = nullptr;
    PassSettings settings_;
    bool stopSeen_ = false;  // Stop was pressed during the pass

    const KeyLists* lists_ = nullptr;
    std::vector<uint32_t> wordLists_, lineLists_;  // lists tested at words, and at line ends
    // The keys with wildcards of the Keys and anyKey lists, widened for their lists' position
    // types once: list i's are wildKeys_[wildBegin_[i]] up to wildKeys_[wildBegin_[i + 1]], in
    // key order, their patterns in wildChars_.
    struct WildKey {
        uint32_t key, offset, length;
    };
    std::vector<WildKey> wildKeys_;
    std::vector<uint32_t> wildBegin_;
    std::string wildChars_;
    std::vector<uint32_t> longestReference_;  // per list: of the records written for it
    ListIndex wordIndex_, lineIndex_;
    bool lineIndexed_ = false;
    std::vector<ListIndex::Candidate> candidates_;
    std::vector<uint32_t> lineCandidates_, lineFound_;
    unsigned long lineSerial_ = 0;
    // The hits of every list in text order, each with its list; sorted list by list for the
    // output.
    HitList hits_;
    BlockArray<uint32_t> hitList_;
    std::unordered_map<uint32_t, LineState> lineStates_;  // lists with line records
    // The highlights' index of the keys of a list of many, made at its first hit.
    std::unordered_map<uint32_t, std::unique_ptr<PatternMatcher>> highlighters_;
    // A list's keys as strings, for the tests that take them: those of list listKeysOf_, kept
    // while the line walk asks for the same list line after line.
    std::vector<std::string> listKeys_;
    uint32_t listKeysOf_ = UINT32_MAX;

    ContextRecords records_;
    // The order the hits are cited in (the hit at each position; empty: as they stand), and
    // the records read back in it, by the writer of citations and by a heading's count ahead
    // of it.
    BlockArray<uint32_t> citedOrder_, citedMarks_;
    CitationOrder citation_;
    CitedRecords cited_;
    std::unique_ptr<CitedRecords::Cursor> reading_, countingAhead_;
    // Scratch of the record writers, kept to spare allocations per hit.
    std::string left_, right_;
    std::string padding_;  // "&nbsp;" as many times as a record's left part has needed
    mutable std::string compared_, exact_;
    // The escaped text of a stretch of the ring, slot after slot, as the contexts of the last
    // hits made it: in a run of many hits their contexts overlap, and a slot is escaped once
    // while the stretch moves on with the hits. Slots are counted from the run's start
    // (absoluteSlot), so a slot the ring has written anew is never taken for an old one.
    struct EscapedStretch {
        unsigned long long first = 0, end = 0;  // the slots held
        size_t dropped = 0;                     // marks before `first`
        // Their escaped text (`used` bytes in a buffer of `room`), and for each slot where its
        // text begins and the text lengths of the slots before it, then the same past the last.
        std::unique_ptr<char[]> bytes;
        size_t used = 0, room = 0;
        struct Mark {
            uint64_t start, visible;
        };
        std::vector<Mark> marks;
        void restart(unsigned long long at) {
            first = end = at;
            dropped = 0;
            used = 0;
            marks.assign(1, Mark{0, 0});
        }
        // Room for `more` bytes.
        char* roomFor(size_t more) {
            if (used + more > room) {
                const size_t grown = std::max(2 * room, used + more + 4096);
                std::unique_ptr<char[]> b(new char[grown]);
                if (used) std::memcpy(b.get(), bytes.get(), used);
                bytes.swap(b);
                room = grown;
            }
            return bytes.get() + used;
        }
    };
    mutable EscapedStretch escaped_;
    // A slot counted from the pass's start: the ring's steps are counted from its first fill,
    // so the count begins a ring's length on.
    // (Slots are positions of the ring, 0 <= slot < kRingUsed: no division is needed.)
    unsigned long long absoluteSlot(long slot) const {
        return stepsTaken() + kRingUsed - static_cast<unsigned long long>(ringDistance(slot, writeIndex()));
    }
    long ringIndexOf(unsigned long long absolute) const {
        const long behind = static_cast<long>((stepsTaken() + kRingUsed - absolute) % kRingUsed);
        return ringDistance(behind, writeIndex());
    }
    // The steps from slot `from` on to slot `to`.
    static long ringDistance(long from, long to) { return to >= from ? to - from : to - from + kRingUsed; }
    // The escaped text of slots start..end (end excluded), valid until it is asked for again,
    // with its visible length; `split`, a slot between, gets its place in the text and the
    // visible length before it.
    struct EscapedView {
        std::string_view text;
        size_t splitAt = 0;
        long visible = 0, visibleBeforeSplit = 0;
    };
    EscapedView escapedStretch(long start, long split, long end) const;
    // The HTML of a record's context, the part before the hit (slots start..h) and the part from
    // it (h..end), valid until the next record's: the visible length of the part before.
    long contextHtml(uint32_t list, const KeyHighlight& keys, long start, long h, long end, std::string_view& left,
                     std::string_view& right);
    std::string primaryKeys_, secondaryKeys_;  // of the word PickoutWordSortkey reads
};
