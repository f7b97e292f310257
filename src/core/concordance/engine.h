// The concordance passes: one pass reads every project file once through the symbol ring,
// finds the words that match one list of keys, writes a context record for every hit to the
// context-record file, sorts the hits and writes the body of the result page. The KWIC pass
// cites a hit with a context of fixed width, the line pass with its whole line. The same
// object also builds the vocabulary of the passages that pass the reference filter.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/options.h"
#include "core/base/outcome.h"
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
    int kwicOrder = 0;       // 0 "As it occurs", 1 "Left context", 2 "Right context"
    std::string contextPath; // the context-record file
};

// One key list of a run: the typed key, the keywords, or one row of the keys table. `keys`
// are in the spelling the search compares words in, one per entry of `keyIndices`.
struct KeyList {
    std::string kind;
    std::string modifier;
    std::vector<std::string> keys;
    std::vector<long> keyIndices;
    bool fromKeywords = false;
};

// The keys a record highlights: all keys of the pass, or the one key of a Keys hit.
struct KeyHighlight {
    const std::vector<std::string>* keys = nullptr;
    const PatternMatcher* all = nullptr;  // indexed form of *keys
    long only = -1;                       // index of the one key, -1 for all
    // The key a word in its compared spelling matches (the first in key order), or null.
    const std::string* match(const std::string& word, int type) const;
};

class ConcordanceEngine : public ConcordanceReader {
public:
    ConcordanceEngine();
    ~ConcordanceEngine();

    // Context widths of a KWIC pass, in slots with text.
    long leftContext = 30;
    long rightContext = 30;

    // Makes the project, scanner, filters and settings the ones the following passes use. The
    // objects must outlive the passes.
    void setUpPasses(Scanner& scanner, const project& p, const ReferenceFilterSets* filters, Host& host,
                     const PassSettings& settings);

    // One KWIC pass and one line pass. `keys` are in the spelling the search compares words in,
    // one per entry of `keyIndices`. `citations` grows by the citations written; the body goes
    // to the end of `page`. The outcome: Stopped when Stop was pressed at any time during the
    // pass (in its output the page then ends early; a stop filter's end of the text is not a
    // Stop); NoFile when the first file was missing or unreadable (nothing was read); Failed
    // when the context records could not be written or read back (nothing of the pass was
    // cited; the host was told).
    RunOutcome kwicConcordance(const std::string& kind, const std::string& modifier, const std::vector<std::string>& keys,
                               const std::vector<long>& keyIndices, bool fromKeywords, bool indexLayout,
                               long& citations, PageSink& page);
    RunOutcome lineConcordance(const std::string& kind, const std::string& modifier, const std::vector<std::string>& keys,
                               const std::vector<long>& keyIndices, bool fromKeywords, bool indexLayout,
                               long& citations, PageSink& page);
    RunOutcome kwicConcordance(const std::string& kind, const std::string& modifier, const std::vector<std::string>& keys,
                               const std::vector<long>& keyIndices, bool fromKeywords, bool indexLayout,
                               long& citations, std::string& page);
    RunOutcome lineConcordance(const std::string& kind, const std::string& modifier, const std::vector<std::string>& keys,
                               const std::vector<long>& keyIndices, bool fromKeywords, bool indexLayout,
                               long& citations, std::string& page);

    // The passes of several key lists (the rows of a keys table) made in one reading of the
    // text: the section of each list is the body its own pass would write, in list order, and
    // the longest reference that widens the references of a section is the longest among the
    // records of that list and the lists before it, as when the passes follow one another.
    // `beforeSection(i)` is called before the section of list i (for list 0 before the text is
    // read) to write what stands between sections. A Stop while the text is read ends the
    // reading for every list, and each list's section then holds what was found; a Stop in
    // the output ends the page there. All lists are alike in `fromKeywords`. Outcomes as above.
    RunOutcome concordances(bool lineEngine, const std::vector<KeyList>& lists, bool indexLayout, long& citations,
                            PageSink& page, const std::function<void(size_t)>& beforeSection);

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
    struct List;  // one key list while a pass runs

    // The line of the last line record of a list (lineAround).
    struct LineCache {
        bool known = false;
        long start = 0, end = 0, reach = 0;
        unsigned long long takenAt = 0;
        unsigned long serial = 0;  // which line this is: changes whenever another is taken
    };
    // The line around h for the hits of one list, which come in text order: the line of the
    // hit before is taken again while h lies in it, so many hits on one long line cost one walk.
    // True when the line is another than the last one's.
    bool lineAround(LineCache& cache, long h, long& start, long& end);

    // Reads the text once for all lists; false with the outcome when nothing can be cited.
    bool search(bool lineEngine, bool indexLayout, RunOutcome& failure);
    void testWord(bool lineEngine, bool indexLayout, long h, long end, const std::string& word);
    void testLine(bool lineEngine, bool indexLayout, const std::vector<std::string>& words,
                  const std::vector<long>& starts);
    void writeHit(bool lineEngine, bool indexLayout, List& list, long keyIndex, long h, const KeyHighlight& keys);
    // ---- records (the hit's first slot is h) ----
    void WriteContextXML(List& list, long keyIndex, long h, const KeyHighlight& keys);
    void WriteLineContextXML(List& list, long keyIndex, long h, const KeyHighlight& keys);
    // Sorts a list's hits into output order; false when Stop ended the sort.
    bool sortHits(HitList& hits, bool byKeys);
    // Writes a list's citations; false (the host told) when the records cannot be read back.
    bool output(bool lineEngine, const List& list, bool indexLayout, long& citations, PageSink& page);
    bool openRecordsForReading();
    // The reference and context of the record of hit l, valid until the next read; what is
    // read with it when it is not in hand is readAhead's.
    bool readRecord(const HitList& hits, long l, std::string_view& reference, std::string_view& context);
    long readAhead(const HitList& hits, long l) const;
    // True when the pass must end: Stop (noted in stopSeen_) or a stop filter.
    bool pollStop();
    void clearStop();
    // A hit whose record starts at the file's current end; its bytes are then appended to
    // recordBuffer_ and counted with recordWritten.
    void beginRecord(HitList& hits, long keyIndex);
    void recordWritten(size_t size);
    void flushRecords();

    Scanner* passScanner_ = nullptr;
    const project* passProject_ = nullptr;
    const ReferenceFilterSets* passFilters_ = nullptr;
    Host* passHost_ = nullptr;
    PassSettings settings_;
    bool stopSeen_ = false;  // Stop was pressed during the pass

    std::vector<std::unique_ptr<List>> lists_;
    std::vector<uint32_t> wordLists_, lineLists_;  // lists tested at words, and at line ends
    ListIndex wordIndex_, lineIndex_;
    bool wordIndexed_ = false, lineIndexed_ = false;
    std::vector<uint32_t> candidates_;
    std::vector<uint32_t> lineCandidates_;
    unsigned long lineSerial_ = 0;

    std::FILE* records_ = nullptr;
    long recordsOffset_ = 0;
    long recordCount_ = 0;
    int recordLines_ = 3;
    bool recordsFailed_ = false;
    int recordsError_ = 0;
    std::string recordBuffer_;  // records not yet written
    // Records read back in file order come from one large read; others are read alone.
    std::unique_ptr<char[]> recordBlock_;
    long recordBlockCapacity_ = 0;
    long recordBlockStart_ = 0;
    long recordBlockSize_ = 0;
    // Scratch of the record writers, kept to spare allocations per hit.
    std::string left_, right_;
    mutable std::string compared_, exact_;
    std::string primaryKeys_, secondaryKeys_;  // of the word PickoutWordSortkey reads
};
