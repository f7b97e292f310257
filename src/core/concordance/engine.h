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

    // Starts a run: the project, scanner, filters and settings that the following passes use
    // (the objects must outlive them), the longest reference of the run's records 0, and the
    // typed key's spelling (GetWord) set from the settings.
    void setUpPasses(Scanner& scanner, const project& p, const ReferenceFilterSets* filters, Host& host,
                     const PassSettings& settings);
    const PassSettings& passSettings() const { return settings_; }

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
    RunOutcome concordances(const std::vector<KeyList>& lists, long& citations, PageSink& page,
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

    // ---- the steps of a pass ----
    // Each list's matching as its own pass sets it up, and the indexes that tell which lists a
    // word or a line may concern.
    void setUpLists(const std::vector<KeyList>& keyLists);
    std::unique_ptr<List> makeList(const KeyList& keys) const;
    void indexLists(size_t plainKeys);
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
    void writeHit(List& list, long keyIndex, long h, const KeyHighlight& keys);
    // The output phase: each list's hits sorted and its section written.
    RunOutcome writeSections(long& citations, PageSink& page, const std::function<void(size_t)>& beforeSection);
    // ---- records (the hit's first slot is h) ----
    void WriteContextXML(List& list, long keyIndex, long h, const KeyHighlight& keys);
    void WriteLineContextXML(List& list, long keyIndex, long h, const KeyHighlight& keys);
    // A record of the list's hit begins; the buffer to append it to (end it with records_.end()).
    std::string& beginRecord(HitList& hits, long keyIndex);
    // Sorts a list's hits into output order; false when Stop ended the sort.
    bool sortHits(HitList& hits, bool byKeys);
    // Writes a list's citations: false (the host told) when the records cannot be read back.
    bool output(const List& list, long& citations, PageSink& page);
    // The heading of a list's hits of key index `key` (the first is hit l).
    void writeHeading(const List& list, long l, long key, PageSink& page);
    // The number of citations under a heading whose first hit is l.
    long occurrences(const HitList& hits, long l, long key, bool once);
    // True when the pass must end: Stop (noted in stopSeen_) or a stop filter.
    bool pollStop();
    void clearStop();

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

    ContextRecords records_;
    // Scratch of the record writers, kept to spare allocations per hit.
    std::string left_, right_;
    mutable std::string compared_, exact_;
    std::string primaryKeys_, secondaryKeys_;  // of the word PickoutWordSortkey reads
};
