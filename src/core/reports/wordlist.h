// The Word List page without its windows: the whole vocabulary, the keywords or the
// reference-filtered vocabulary, sorted in one of the six orders (by word endings with Invert)
// and written in one of four layouts, as the result page and as plain text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/base/outcome.h"

struct Host;
struct Session;
class YieldClock;

// The layouts, in the order of the page's layout box.
enum WordListLayout : int {
    kColumnsLeftAligned = 0,
    kColumnsRightAligned = 1,
    kPacked = 2,
    kOneColumn = 3,
};

// How a list is written.
struct WordListFormat {
    int layout = kColumnsLeftAligned;  // another value writes no entries
    bool frequencies = true;
    int sortMode = 0;                  // the key bar's sort order, 0..5
    std::string separator = ", ";      // after each entry of the packed layout (project bytes)
    std::string width = "80";          // the line width as the options hold it
    long maxwordwidth = 0;             // the project's longest word; a column is 3 wider
    std::string charsetName = "WINDOWS-1252";  // declared in the page's META line
};

// The two files of a word list: the page (`tempWordlist`) and the entries as plain text
// (`tempText`). The page escapes & < > (a word such as "<a" would otherwise vanish from view);
// the text keeps the words' bytes.
struct WordListFiles {
    std::string page;
    std::string text;
};

// Lines are kept to at most this width.
constexpr long kMaxWordListWidth = 25000;
// The longest word a column is sized for. A column holds the project's longest word and 3
// blanks, but it is never sized for a word longer than half a line (so a line keeps two
// columns at least) nor than this: a longer word (a scraped or OCR token of thousands of
// letters) is written unpadded, so a list grows with its words, never with the number of
// words times the longest.
constexpr long kMaxWordListColumn = 100;

// The width of a column: the longest word, at most half the line width and kMaxWordListColumn,
// and 3 blanks.
long wordListColumnWidth(long maxwordwidth, long lineWidth);

// The line width of the width option: its leading number (blanks and a sign allowed, reading
// stops at the first other character); 80 when that is below 1; at most kMaxWordListWidth.
long wordListLineWidth(const std::string& widthText);

// Sorts the three parallel lists (words, their frequencies and their positions in the list's
// base order) in `format.sortMode` and writes both files. Lists of unequal length are cut to
// the shortest. Each comparison of the sort and each entry written counts on the clock.
WordListFiles DoWordList(std::vector<std::string> words, std::vector<long> freqs, std::vector<long> indices,
                         const WordListFormat& format, YieldClock& clock);

// The vocabulary of the passages the installed reference filter accepts: words in sort-key
// order, their counts and the indices 0..n-1, as FilteredVocabulary reads it (lists untouched
// unless it completed or was stopped).
using FilteredVocabularySource =
    std::function<RunOutcome(std::vector<std::string>& words, std::vector<long>& freqs, std::vector<long>& indices)>;

// Where a Word List or Statistics run takes its words from.
enum class WordSource { Filter, All, KeyWords };

// The words a Word List or Statistics run reads: the filtered vocabulary while the session's
// filtering is on (asked of `filtered`), else the keywords when they are chosen, else the whole
// vocabulary. The project's own lists are read where they lie.
class ReportWords {
public:
    ReportWords(const Session& session, bool keywords, const FilteredVocabularySource& filtered);
    ReportWords(const ReportWords&) = delete;
    ReportWords& operator=(const ReportWords&) = delete;

    WordSource source() const { return source_; }
    // How reading the filtered vocabulary ended; Completed for the project's own lists.
    RunOutcome outcome() const { return outcome_; }
    const std::vector<std::string>& words() const { return *words_; }
    const std::vector<long>& freqs() const { return *freqs_; }
    const std::vector<long>& indices() const { return *indices_; }

private:
    WordSource source_ = WordSource::All;
    RunOutcome outcome_ = RunOutcome::Completed;
    std::vector<std::string> filteredWords_;
    std::vector<long> filteredFreqs_, filteredIndices_;
    const std::vector<std::string>* words_ = nullptr;
    const std::vector<long>* freqs_ = nullptr;
    const std::vector<long>* indices_ = nullptr;
};

// What the Word List button reads from the page and the key bar.
struct WordListRequest {
    int layout = kColumnsLeftAligned;
    bool frequencies = true;
    bool keywords = false;  // the KeyWords radio; All otherwise (not read while filtering)
    int sortMode = 0;
    bool invert = false;
    std::string filterText;  // used while the session's filters are on
};

struct WordListResult {
    // Refused: "Bad Filter" was shown and nothing else happened. Failed: memory ran out, which
    // was reported, and no list was made. Otherwise how reading the words ended (the filtered
    // vocabulary may have been stopped or found no file).
    RunOutcome outcome = RunOutcome::Completed;
    WordListFiles files;
    std::string label;           // "Word List:  ..."
    long entries = 0;            // words written
};

// One run of the Word List button: the filter check, the word source, Invert, the list and
// the page's count line. `filtered` is asked for the words while filtering is on. Half a
// million words take a second or more: every step counts on the run's clock, whose host shows
// the run's messages.
WordListResult DoOnWordList(Session& session, const WordListRequest& request, YieldClock& clock,
                            const FilteredVocabularySource& filtered);

// Writes a run's page and text to the program's result files. When either cannot be written it
// is said once (the folder and the reason), both files are emptied so that neither is printed or
// saved as this run's, the label says the page was not written, and the result is false.
// The files go a megabyte at a time on the run's clock.
bool WriteWordListFiles(WordListResult& result, const std::string& pagePath, const std::string& textPath,
                        YieldClock& clock);
