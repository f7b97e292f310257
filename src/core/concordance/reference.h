// The reference carried by every symbol of the ring: a short text built from the reference
// format (line counts, file number, path or name, and the values of the reference letters A to
// Z that references in the text set), and the select and stop verdicts of the reference
// filters on it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

struct ReferenceFilterSets;
class CompiledFilterSets;

// A project file path as the program opens it: absolute paths as they are, relative ones
// against the project's folder (as they are when that folder is empty).
std::string resolveProjectFile(const std::string& projectDir, const std::string& path);

// The file's name with its extension, without folders ("" for a path ending in '/').
std::string fileNameOf(const std::string& path);

// The largest value of the L counter: 18 digits, the widest line number a reference shows. A
// value read from the text is clamped to it and the counter stays there rather than overflow.
constexpr long kMaxLineCounter = 999999999999999999L;

class ReferenceBuilder {
public:
    // The reference format of the run: letters A..Z and the specials # $ ~ % @; any other
    // character is ignored when a reference is built.
    std::string runRefFormat;
    int runRefFormatLength = 0;
    bool showsLine = false;  // the format holds #
    // How the L letter shows the line counter: at least `lineNumberWidth` digits (1..18),
    // padded with zeros when `lineNumberZeros` is set, else with blanks.
    int lineNumberWidth = 1;
    bool lineNumberZeros = false;
    // Current value of each reference letter, by byte value.
    std::array<std::string, 256> runRefValues;
    long lineCounter = 1;  // shown by L
    long eolCount = 1;     // shown by $
    bool referenceSelected = true;
    // Set when a stop-filter row accepts a reference; the search loops end at their next test.
    bool stopFilterMet = false;
    // Length of the longest reference written into the context records of a run (kept by the
    // record writers; a run sets it to 0).
    long totalReferenceLength = 0;

    // The reader's position: line count of the symbol in hand, file index (which ~ shows).
    long scanLine = 0;
    int filenumber = 0;
    // The line count # shows: that of the symbols the reference is built for, set by the reader
    // before each build (the next line's at an end-of-line mark, the same line's after a
    // reference or a marker within the line).
    long shownLine = 1;

    // Takes the reference format and the line-number style; `files` (the first `fileCount`
    // entries are used) and `projectDir` serve % and @; `filters` may be null (no filtering).
    // The filter's rows and values are read here, once for the pass: a run's sets do not change
    // while it runs (its switch, isFiltered, is read at every reference).
    void setUpReferences(const std::string& format, int maxdigits, bool leadingZero,
                         const std::vector<std::string>& files, size_t fileCount,
                         const std::string& projectDir, const ReferenceFilterSets* filters);
    // Start values of the letters: the project's values, " " for an empty one.
    void startValues(const std::array<std::string, 256>& projectValues);
    // Every letter " " (the filtered vocabulary starts so).
    void blankValues();

    // Builds the reference for `lineNumber` into `reference` and the select verdict into
    // `selected`; sets stopFilterMet when a stop row accepts it.
    void MakeReference(long lineNumber, std::string& reference, bool& selected);

    std::string formatLineNumber(long n) const;

    // One more line for L.
    void nextLineCounter() {
        if (lineCounter < kMaxLineCounter) ++lineCounter;
    }
    // The L value of a reference: the decimal number at its start (0 when it begins with no
    // digit), kMaxLineCounter at most.
    static long lineNumberOf(const std::string& value);

private:
    bool fileNameShown(size_t index);

    const std::vector<std::string>* files_ = nullptr;
    size_t fileCount_ = 0;
    std::string projectDir_;
    const ReferenceFilterSets* filters_ = nullptr;
    std::shared_ptr<const CompiledFilterSets> compiledFilters_;
    // Per file: -1 not checked yet, 0 missing, 1 exists (the @ check runs once per file).
    std::vector<signed char> fileExists_;
};
