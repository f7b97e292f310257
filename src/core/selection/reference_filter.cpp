/*
 * Turns a filter text into per-letter tests and judges references by them. parseFilter splits and
 * checks the text, Setfilter stores its entries in the first select row, and the verdict functions
 * require every tested letter of a row to pass but only one row to accept. The same verdicts come
 * in two forms: directly from the stored strings, or through CompiledFilterSets, which reads the
 * strings once and must be built after the sets are filled. A change to the piece rules in evalP,
 * evalF or pevalF has to be made in the compiled form as well.
 */
#include "core/selection/reference_filter.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "core/base/host.h"
#include "core/selection/wildcard.h"

namespace {

bool isFilterLetter(unsigned char c) {
    // Capitals and five special characters may name an entry, though only the capitals are tested
    // against a reference.
    return (c >= 'A' && c <= 'Z') || c == '#' || c == '$' || c == '~' || c == '@' || c == '%';
}

bool isSpace(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

// Adds a digit to a magnitude without overflowing: stops growing at LONG_MAX.
long addDigit(long magnitude, int digit) {
    // Checked before multiplying. A magnitude already at LONG_MAX stays there for further digits,
    // and its negation still fits in a long.
    if (magnitude > (LONG_MAX - digit) / 10) return LONG_MAX;
    return magnitude * 10 + digit;
}

// A whole text as a number: one optional sign, then decimal digits only. A lone sign and the
// empty text count as 0. False for any other text.
bool wholeNumber(const std::string& text, long& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long magnitude = 0;
    for (; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A refusal leaves `value` unset, so callers must look at the result before reading it.
        if (c < '0' || c > '9') return false;
        magnitude = addDigit(magnitude, c - '0');
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

// "*" (star set) or a number.
bool starOrNumber(const std::string& text, bool& star, long& value) {
    // With a star `value` is not written, so callers must test `star` first.
    star = text == "*";
    if (star) return true;
    return wholeNumber(text, value);
}

// One entry of a filter text.
struct Entry {
    // Unsigned, because it indexes the 256-element style and value arrays directly.
    unsigned char letter;
    int style;
    std::string value;
};

// Reads a filter text entry by entry; false for a text Testfilter refuses.
bool parseFilter(const std::string& text, std::vector<Entry>& entries, std::string& letters) {
    // Both outputs are filled as the text is read, so after a refusal they may hold the entries
    // and letters before the bad one. "B=3-7&K:x*" gives B with a formula "3-7", then, from
    // position 6, K with a pattern "x*".
    entries.clear();
    letters.clear();
    const size_t n = text.size();
    if (n == 0) return true;
    if (n <= 2) return false;
    size_t pos = 0;
    for (;;) {
        // The shortest entry is a letter, an operator and one more character. Having nothing left
        // is fine, so "B=3&" is accepted, while "B=3&K" is refused.
        if (n - pos < 3) return pos == n;
        unsigned char letter = static_cast<unsigned char>(text[pos]);
        if (!isFilterLetter(letter)) return false;
        letters.push_back(static_cast<char>(letter));
        int style;
        size_t valueStart;
        char op = text[pos + 1];
        if (op == ':') style = kStylePattern;
        else if (op == '=') style = kStyleFormula;
        else if (op == '#') style = kStyleIgnore;
        else if (op == '/') style = kStyleNotRegExpression;
        else if (op == '!') {
            // Reading a third character is within bounds because at least three remain.
            char op2 = text[pos + 2];
            if (op2 == ':') style = kStyleNotPattern;
            else if (op2 == '=') style = kStyleNotFormula;
            else if (op2 == '#') style = kStyleIgnore;
            else if (op2 == '/') style = kStyleRegExpression;
            else return false;
        } else {
            return false;
        }
        // For "K!:" at the end of the text this equals the text length, which find and substr
        // accept; the value is then empty.
        valueStart = pos + (op == '!' ? 3 : 2);
        size_t amp = text.find('&', valueStart);
        size_t valueEnd = amp == std::string::npos ? n : amp;
        std::string value = text.substr(valueStart, valueEnd - valueStart);
        // Only formulas can fail this check by their content, since vtevalF accepts every text.
        // Values of the other styles are stored unchecked.
        if (style == kStyleFormula || style == kStyleNotFormula) {
            if (!vevalF(value)) return false;
        } else if (style == kStylePattern || style == kStyleNotPattern) {
            if (!vtevalF(value)) return false;
        }
        entries.push_back({letter, style, std::move(value)});
        if (amp == std::string::npos) return true;
        pos = amp + 1;
    }
}

bool rowAccepts(const std::string& format, const std::array<std::string, 256>& values,
                const std::array<int, 256>& styles, const std::array<std::string, 256>& row) {
    // The reference's format drives the loop, so a filter entry for a letter not in the format has
    // no effect.
    for (char ch : format) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 'A' || c > 'Z') continue;  // specials and stray characters are not tested
        const std::string& v = values[c];
        const std::string& f = row[c];
        bool pass;
        switch (styles[c]) {
            case kStylePattern: pass = IsSameAsPattern(v, f); break;
            case kStyleFormula: pass = IsSameAsFormula(v, f); break;
            case kStyleNotPattern: pass = !IsSameAsPattern(v, f); break;
            case kStyleNotFormula: pass = !IsSameAsFormula(v, f); break;
            default: pass = true; break;
        }
        if (!pass) return false;
    }
    return true;
}

// 1: a row in force accepts; 0: rows in force, none accepts; -1: no row in force.
int setVerdict(const std::string& format, const std::array<std::string, 256>& values, const FilterSet& set) {
    bool anyInForce = false;
    // Clamped so that a row count out of range cannot index beyond the state and filter arrays.
    const int limit = set.rows < 0 ? 0 : (set.rows > kFilterRows ? kFilterRows : set.rows);
    for (int r = 0; r < limit; ++r) {
        if (!set.state[r]) continue;
        anyInForce = true;
        // The style array belongs to the whole set, so a letter is tested in the same style in
        // every row.
        if (rowAccepts(format, values, set.style, set.filter[r])) return 1;
    }
    // The two negative answers are kept apart because the select set reads -1 as acceptance and
    // the stop set does not.
    return anyInForce ? 0 : -1;
}

}  // namespace

long leadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isSpace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long magnitude = 0;
    for (; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Unlike wholeNumber, trailing text ends the number instead of refusing it: " 12b" gives
        // 12.
        if (c < '0' || c > '9') break;
        magnitude = addDigit(magnitude, c - '0');
    }
    return negative ? -magnitude : magnitude;
}

bool vtevalF(const std::string&) { return true; }

bool vtevalP(const std::string& pattern) { return !pattern.empty(); }

bool vevalP(const std::string& piece) {
    // Matches evalP, which accepts any number for such a piece without reading the rest.
    if (!piece.empty() && piece[0] == '-') return true;
    size_t dash = piece.find('-');
    bool star;
    long v;
    if (dash == std::string::npos) return starOrNumber(piece, star, v);
    // The lower bound must be a number, so "*-5" is refused while "5-*" is valid.
    if (!wholeNumber(piece.substr(0, dash), v)) return false;
    return starOrNumber(piece.substr(dash + 1), star, v);
}

bool vevalF(const std::string& formula) {
    size_t start = 0;
    for (;;) {
        // An empty piece ends the check, and text after it is not looked at: in "3,,x" the x is
        // never read.
        if (start >= formula.size() || formula[start] == ',') return true;
        size_t comma = formula.find(',', start);
        if (!vevalP(formula.substr(start, comma == std::string::npos ? std::string::npos : comma - start)))
            return false;
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

bool evalP(long v, const std::string& piece) {
    // A leading hyphen is not a minus sign here: the piece "-5" holds for every number.
    if (!piece.empty() && piece[0] == '-') return true;
    size_t dash = piece.find('-');
    bool star;
    long n;
    if (dash == std::string::npos) {
        if (!starOrNumber(piece, star, n)) return false;
        return star || v == n;
    }
    // `high` stays unread after a star, which the optimizer cannot always see.
    long low = 0, high = 0;
    if (!wholeNumber(piece.substr(0, dash), low)) return false;
    if (!starOrNumber(piece.substr(dash + 1), star, high)) return false;
    // Both bounds are inclusive, so "3-7" holds for 3 and for 7. A reversed range such as "7-3"
    // holds for nothing.
    return low <= v && (star || v <= high);
}

bool evalF(long v, const std::string& formula) {
    size_t start = 0;
    for (;;) {
        // Reaching an empty piece means acceptance. The formula "3," therefore accepts 5: the
        // piece "3" fails, then the end is reached. An empty formula accepts everything.
        if (start >= formula.size() || formula[start] == ',') return true;
        size_t comma = formula.find(',', start);
        if (evalP(v, formula.substr(start, comma == std::string::npos ? std::string::npos : comma - start)))
            return true;
        if (comma == std::string::npos) return false;
        start = comma + 1;
    }
}

bool pevalF(const std::string& value, const std::string& patterns) {
    size_t start = 0;
    for (;;) {
        // The opposite of evalF: an empty piece ends the list as not matched, so an empty list
        // matches nothing.
        if (start >= patterns.size() || patterns[start] == ',') return false;
        size_t comma = patterns.find(',', start);
        // A view into the list, so no string is copied for each piece.
        std::string_view piece(patterns);
        piece = piece.substr(start, comma == std::string::npos ? std::string_view::npos : comma - start);
        if (wildcardMatch(piece, value)) return true;
        if (comma == std::string::npos) return false;
        start = comma + 1;
    }
}

bool IsSameAsPattern(const std::string& value, const std::string& patterns) { return pevalF(value, patterns); }

bool IsSameAsFormula(const std::string& value, const std::string& formula) {
    return evalF(leadingNumber(value), formula);
}

bool Testfilter(const std::string& text, std::string& letters) {
    std::vector<Entry> entries;
    return parseFilter(text, entries, letters);
}

void ReferenceFilterSets::reset() {
    for (FilterSet* set : {&select, &stop}) {
        // The row count, not the state array, is what takes the rows out of force. With no rows,
        // the select set accepts every reference and the stop set accepts none.
        set->rows = 0;
        set->state.fill(true);
        set->style.fill(kStylePattern);
        for (auto& row : set->filter) row.fill("*");
    }
}

void ReferenceFilterSets::Setfilter(const std::string& text, Host& host) {
    reset();
    if (text.empty()) return;
    std::vector<Entry> entries;
    std::string letters;
    if (!parseFilter(text, entries, letters)) {
        host.message(text.size() <= 2 ? "BAD FILTER" : "POOR FILTER");
        return;
    }
    for (const Entry& e : entries) {
        // All entries share row 0, so a reference must satisfy each tested letter. A second entry
        // for the same letter replaces the style and value of the first.
        select.style[e.letter] = e.style;
        select.filter[0][e.letter] = e.value;
        select.rows = 1;
    }
}

bool ReferenceFilterSets::selectAccepts(const std::string& format,
                                        const std::array<std::string, 256>& values) const {
    return setVerdict(format, values, select) != 0;
}

bool ReferenceFilterSets::stopAccepts(const std::string& format,
                                      const std::array<std::string, 256>& values) const {
    return setVerdict(format, values, stop) == 1;
}

namespace {

// A formula as the union of the number ranges its pieces accept (evalF read once).
struct CompiledFormula {
    // Set when the formula accepts every number; the ranges are then empty and not consulted.
    bool always = false;
    std::vector<std::pair<long, long>> ranges;  // sorted, disjoint

    void addPiece(const std::string& piece) {
        if (!piece.empty() && piece[0] == '-') {
            always = true;
            return;
        }
        const size_t dash = piece.find('-');
        bool star;
        long low, high;
        if (dash == std::string::npos) {
            // A piece that is not a number adds no range, just as evalP answers false for it.
            if (!starOrNumber(piece, star, low)) return;
            if (star) always = true;
            else ranges.emplace_back(low, low);
            return;
        }
        if (!wholeNumber(piece.substr(0, dash), low)) return;
        if (!starOrNumber(piece.substr(dash + 1), star, high)) return;
        // An open end becomes LONG_MAX, which no long exceeds. A reversed range is dropped,
        // because it would break the search in accepts.
        if (star) ranges.emplace_back(low, LONG_MAX);
        else if (low <= high) ranges.emplace_back(low, high);
    }

    explicit CompiledFormula(const std::string& formula) {
        size_t start = 0;
        for (;;) {
            // An empty piece ends the formula as passed, whatever follows.
            if (start >= formula.size() || formula[start] == ',') {
                always = true;
                break;
            }
            const size_t comma = formula.find(',', start);
            addPiece(formula.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            // Once one piece accepts everything, later pieces cannot change the answer.
            if (always || comma == std::string::npos) break;
            start = comma + 1;
        }
        if (always) {
            ranges.clear();
            return;
        }
        // Sorting by lower bound lets one pass merge overlaps in place. "9,3-5,4-8" sorts to 3-5,
        // 4-8, 9-9; 4 lies within 3-5, so those two become 3-8, and 9-9 stays apart.
        std::sort(ranges.begin(), ranges.end());
        size_t kept = 0;
        for (const auto& r : ranges) {
            if (kept > 0 && r.first <= ranges[kept - 1].second) {
                // The larger end is needed because a range may lie inside the one before it, as
                // 2-3 does in 1-10.
                ranges[kept - 1].second = std::max(ranges[kept - 1].second, r.second);
            } else {
                ranges[kept++] = r;
            }
        }
        ranges.resize(kept);
    }

    bool accepts(long v) const {
        if (always) return true;
        // Finds the first range starting above v; since the ranges are disjoint, only the one
        // before it can hold v. With 3-8 and 9-9, the number 8 finds 9-9 and is then checked
        // against 3-8, while 2 finds the first range and is refused.
        auto it = std::upper_bound(ranges.begin(), ranges.end(), v,
                                   [](long x, const std::pair<long, long>& r) { return x < r.first; });
        return it != ranges.begin() && v <= std::prev(it)->second;
    }
};

// A pattern list as a matcher of its pieces before the first empty one (pevalF read once).
struct CompiledPatterns {
    PatternMatcher matcher;

    explicit CompiledPatterns(const std::string& patterns) {
        std::vector<std::string> pieces;
        size_t start = 0;
        // Stops at an empty piece as pevalF does; patterns after it must not take part.
        while (start < patterns.size() && patterns[start] != ',') {
            const size_t comma = patterns.find(',', start);
            pieces.push_back(patterns.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        matcher.assign(pieces, kWord);
    }

    bool accepts(const std::string& value) const {
        int index;
        // Only whether a pattern matched is needed; the index is discarded.
        return matcher.match(value, index);
    }
};

// One letter's test in one row.
struct CompiledTest {
    // The style decides which pointer is used, so the matching object must be created whenever the
    // style is set. The other pointer stays null.
    int style = kStyleIgnore;
    std::unique_ptr<CompiledFormula> formula;
    std::unique_ptr<CompiledPatterns> patterns;

    bool passes(const std::string& value) const {
        switch (style) {
            case kStylePattern: return patterns->accepts(value);
            case kStyleFormula: return formula->accepts(leadingNumber(value));
            case kStyleNotPattern: return !patterns->accepts(value);
            case kStyleNotFormula: return !formula->accepts(leadingNumber(value));
            default: return true;
        }
    }
};

// Special characters are never tested, so a row needs slots for the capitals only.
constexpr int kLetters = 'Z' - 'A' + 1;

}  // namespace

// Compiled counterpart of a FilterSet. Rows switched off are left out when it is built, so verdict
// needs no state check.
struct CompiledFilterSets::Set {
    // The rows in force, in order; each with a test per letter A..Z.
    std::vector<std::array<CompiledTest, kLetters>> rows;
    bool anyInForce = false;

    explicit Set(const FilterSet& set) {
        const int limit = set.rows < 0 ? 0 : (set.rows > kFilterRows ? kFilterRows : set.rows);
        for (int r = 0; r < limit; ++r) {
            if (!set.state[r]) continue;
            anyInForce = true;
            rows.emplace_back();
            for (int c = 'A'; c <= 'Z'; ++c) {
                CompiledTest& t = rows.back()[c - 'A'];
                t.style = set.style[c];
                const std::string& value = set.filter[r][c];
                // Other styles need no object, because passes accepts any value for them.
                if (t.style == kStylePattern || t.style == kStyleNotPattern)
                    t.patterns = std::make_unique<CompiledPatterns>(value);
                else if (t.style == kStyleFormula || t.style == kStyleNotFormula)
                    t.formula = std::make_unique<CompiledFormula>(value);
            }
        }
    }

    // As setVerdict: 1 a row in force accepts, 0 none does, -1 no row in force.
    int verdict(const std::string& format, const std::array<std::string, 256>& values) const {
        for (const auto& row : rows) {
            bool accepted = true;
            for (char ch : format) {
                const unsigned char c = static_cast<unsigned char>(ch);
                if (c < 'A' || c > 'Z') continue;
                // The shift by 'A' applies to the compiled row only; `values` is still indexed by
                // the full byte.
                if (!row[c - 'A'].passes(values[c])) {
                    accepted = false;
                    break;
                }
            }
            if (accepted) return 1;
        }
        return anyInForce ? 0 : -1;
    }
};

// Takes the sets as they are now. A later reset or Setfilter does not reach the compiled tests, so
// build a new object after such a change.
CompiledFilterSets::CompiledFilterSets(const ReferenceFilterSets& sets)
    : select_(std::make_unique<Set>(sets.select)), stop_(std::make_unique<Set>(sets.stop)) {}

// Defined here, where Set is a complete type, because unique_ptr needs that to delete it.
CompiledFilterSets::~CompiledFilterSets() = default;

bool CompiledFilterSets::selectAccepts(const std::string& format,
                                       const std::array<std::string, 256>& values) const {
    // Both 1 and -1 accept, so a select set with no row in force lets every reference through.
    return select_->verdict(format, values) != 0;
}

bool CompiledFilterSets::stopAccepts(const std::string& format,
                                     const std::array<std::string, 256>& values) const {
    return stop_->verdict(format, values) == 1;
}

RunOutcome InstallRunFilter(ReferenceFilterSets& filters, const std::string& filterText, Host& host) {
    if (!filters.isFiltered) return RunOutcome::Completed;
    std::string letters;
    // Checked before Setfilter, so a bad text leaves the installed filter untouched and shows this
    // message alone.
    if (!Testfilter(filterText, letters)) {
        host.message("Bad Filter");
        return RunOutcome::Refused;
    }
    filters.Setfilter(filterText, host);
    return RunOutcome::Completed;
}
