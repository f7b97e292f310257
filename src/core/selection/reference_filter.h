// The reference-filter language: a filter text such as "B=3-7&K:x*" fills a select set (the
// references a run uses) and a stop set (references that end a run), and the evaluators test
// one reference value against a pattern list or a formula.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/base/outcome.h"
#include "core/selection/filtersets.h"

struct Host;

// Styles of a letter: the test applied to its value.
enum FilterStyle : int {
    kStyleIgnore = 0,
    kStylePattern = 1,
    kStyleFormula = 2,
    kStyleNotPattern = 3,
    kStyleNotFormula = 4,
    kStyleRegExpression = 5,     // parsed and kept; nothing evaluates it
    kStyleNotRegExpression = 8,  // likewise
};

// The two filter sets and the switch that turns them on. Rows are indexed 0..9, letters by
// their byte value.
struct ReferenceFilterSets {
    bool isFiltered = false;
    FilterSet select = initialSelectFilter();
    FilterSet stop = initialStopFilter();

    // Both sets without rows: every row on, every value "*", every style Pattern.
    void reset();

    // Installs a filter text that Testfilter accepted: resets both sets and parses the text into
    // select row 0. A refused text shows "BAD FILTER" (one or two characters) or "POOR FILTER"
    // through the host and leaves the sets reset.
    void Setfilter(const std::string& text, Host& host);

    // The select verdict on a reference: true when no select row is in force or one of them
    // accepts it. `format` lists the letters in use; `values` holds each letter's value.
    bool selectAccepts(const std::string& format, const std::array<std::string, 256>& values) const;
    // True when a stop row in force accepts the reference.
    bool stopAccepts(const std::string& format, const std::array<std::string, 256>& values) const;
};

// The two sets made ready for testing every reference of a pass: each formula read once into
// sorted number ranges and each pattern list into a hashed matcher, so a filter of tens of
// thousands of values costs a lookup per reference instead of a reading of the whole filter.
// Gives the verdicts ReferenceFilterSets gives on the sets it was made from.
class CompiledFilterSets {
public:
    explicit CompiledFilterSets(const ReferenceFilterSets& sets);
    ~CompiledFilterSets();
    CompiledFilterSets(const CompiledFilterSets&) = delete;
    CompiledFilterSets& operator=(const CompiledFilterSets&) = delete;

    bool selectAccepts(const std::string& format, const std::array<std::string, 256>& values) const;
    bool stopAccepts(const std::string& format, const std::array<std::string, 256>& values) const;

    struct Set;

private:
    std::unique_ptr<Set> select_, stop_;
};

// What every run does first while filtering is on: checks the filter text and installs it.
// Refused, after "Bad Filter", when the text is refused; Completed otherwise (at once while
// filtering is off).
RunOutcome InstallRunFilter(ReferenceFilterSets& filters, const std::string& filterText, Host& host);

// Checks a filter text; `letters` gets the letter of each entry in text order. An empty text
// is valid.
bool Testfilter(const std::string& text, std::string& letters);

// True when the value matches one of the comma-separated wildcard patterns.
bool IsSameAsPattern(const std::string& value, const std::string& patterns);
// True when the number at the start of the value (after leading white space; 0 when there is
// none) satisfies the formula: comma-separated items N, "*", N-M and N-*.
bool IsSameAsFormula(const std::string& value, const std::string& formula);

// The grammar levels, kept apart so the filter dialog can check single cells.
bool vtevalF(const std::string& patterns);  // a pattern list: every text is one
bool vtevalP(const std::string& pattern);   // one pattern: not empty
bool vevalF(const std::string& formula);    // a formula
bool vevalP(const std::string& piece);      // one formula piece
bool pevalF(const std::string& value, const std::string& patterns);
bool evalF(long v, const std::string& formula);
bool evalP(long v, const std::string& piece);

// The number at the start of a text: optional white space, an optional sign, digits. Saturates
// instead of overflowing; 0 when no digit follows.
long leadingNumber(const std::string& text);
