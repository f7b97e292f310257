// The reference-filter language against a plain reading of its grammar written here: which
// texts are valid and their letters, what Setfilter puts into the sets, the pattern-list and
// formula tests, and a reference's select verdict.
//
// Input: the filter text, a reference format, three letters with values, a pattern list, a
// formula and a value to test them on.
#include "core/selection/reference_filter.h"

#include <cctype>
#include <climits>
#include <cstdint>

#include "glob.h"
#include "support.h"
#include "support/recording_host.h"

namespace {

// One test of a filter. Styles 1 and 3 are a pattern list and its negation, 2 and 4 a formula and
// its negation; 0, 5 and 8 are recorded but decide nothing in plainRowAccepts.
struct PlainEntry {
    unsigned char letter;
    int style;
    std::string value;
};

// One optional sign, then digits only; a lone sign and the empty text are 0.
bool plainNumber(const std::string& t, long& value) {
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    long v = 0;
    for (; i < t.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
        const int d = t[i] - '0';
        // The bound is checked before multiplying, so v cannot overflow. With a 64-bit long,
        // 922337203685477580 followed by 7 still gives LONG_MAX exactly, and followed by 8 it
        // saturates. Once there, v stays at LONG_MAX for further digits, and the negative result
        // stops at -LONG_MAX.
        v = v > (LONG_MAX - d) / 10 ? LONG_MAX : v * 10 + d;
    }
    value = negative ? -v : v;
    return true;
}

// Walks a comma list as the language does: an empty list, or one that starts with ',', gives
// `whenEmpty`; otherwise the first piece gives `verdict` when `decides(piece)`, the last piece
// the opposite when it does not, and any other piece hands on to the text after its ','.
template <class Decides>
bool walkList(std::string list, bool whenEmpty, bool verdict, Decides decides) {
    for (;;) {
        // Also reached after a trailing or doubled comma, so `whenEmpty` can settle a list that
        // began with real pieces. In "a*,,b?" the walk stops at the second comma and b? is not
        // looked at.
        if (list.empty() || list[0] == ',') return whenEmpty;
        const size_t comma = list.find(',');
        if (decides(list.substr(0, comma))) return verdict;
        if (comma == std::string::npos) return !verdict;
        list = list.substr(comma + 1);
    }
}

// walkList hands over no empty piece. A leading '-' makes anything behind it valid; otherwise the
// first '-' splits low from high. "3-" is valid because an empty high reads as 0, "3-7-9" is not
// because "7-9" is no number, and "*-5" fails on its low end.
bool plainPieceValid(const std::string& p) {
    long v;
    if (!p.empty() && p[0] == '-') return true;
    const size_t dash = p.find('-');
    if (dash == std::string::npos) return p == "*" || plainNumber(p, v);
    const std::string high = p.substr(dash + 1);
    return plainNumber(p.substr(0, dash), v) && (high == "*" || plainNumber(high, v));
}

bool plainFormulaValid(const std::string& f) {
    // The test is inverted so that the first bad piece ends the walk with false and a good last
    // piece gives true. What follows an empty piece goes unchecked: "3,,x" is valid.
    return walkList(f, true, false, [](const std::string& piece) { return !plainPieceValid(piece); });
}

// Both ends of a range are included. "3-" reads as 3 to 0 and accepts nothing, while a piece
// starting with '-' accepts every value. A piece that is no number just fails to match, since
// formulas arrive here without having been validated.
bool plainPieceAccepts(long v, const std::string& p) {
    long n, m;
    if (!p.empty() && p[0] == '-') return true;
    const size_t dash = p.find('-');
    if (dash == std::string::npos) return p == "*" || (plainNumber(p, n) && v == n);
    const std::string high = p.substr(dash + 1);
    if (!plainNumber(p.substr(0, dash), n)) return false;
    if (high == "*") return n <= v;
    return plainNumber(high, m) && n <= v && v <= m;
}

bool plainFormula(long v, const std::string& f) {
    // An empty rest accepts, unlike in plainPatterns: the formula "3," accepts 5, because 3 does
    // not match and the text after the comma is empty.
    return walkList(f, true, true, [v](const std::string& piece) { return plainPieceAccepts(v, piece); });
}

bool plainPatterns(const std::string& value, const std::string& list) {
    // An empty rest rejects here, so the list ",x" matches no value, not even x.
    return walkList(list, false, true, [&value](const std::string& piece) { return plainGlob(piece, value); });
}

// Cuts out blanks, sign and digits before converting, so trailing text does no harm: "  12abc"
// gives 12, and "abc" leaves an empty slice, which is 0.
long plainLeading(const std::string& t) {
    size_t i = 0;
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    size_t end = i;
    if (end < t.size() && (t[end] == '+' || t[end] == '-')) ++end;
    while (end < t.size() && std::isdigit(static_cast<unsigned char>(t[end]))) ++end;
    long v = 0;
    return plainNumber(t.substr(i, end - i), v) ? v : 0;
}

// On false, `letters` and `entries` may keep what was parsed before the error, so they mean
// something only after true.
bool plainFilter(const std::string& text, std::string& letters, std::vector<PlainEntry>& entries) {
    letters.clear();
    entries.clear();
    const size_t n = text.size();
    if (n == 0) return true;
    if (n <= 2) return false;
    size_t pos = 0;
    for (;;) {
        // A test needs a letter, an operator and one more character, if only the closing '&'. One
        // '&' at the very end is allowed: "B=3&" leaves nothing and is valid, while "A:x&&" leaves
        // one character and is not.
        if (n - pos < 3) return pos == n;
        const unsigned char letter = static_cast<unsigned char>(text[pos]);
        if (!((letter >= 'A' && letter <= 'Z') ||
              std::string("#$~@%").find(static_cast<char>(letter)) != std::string::npos))
            return false;
        letters.push_back(static_cast<char>(letter));
        int style;
        size_t start = pos + 2;
        switch (text[pos + 1]) {
            case ':':
                style = 1;
                break;
            case '=':
                style = 2;
                break;
            case '#':
                style = 0;
                break;
            case '/':
                style = 8;
                break;
            case '!':
                // The value starts one place later after a two-character operator. At least three
                // characters remain, so text[pos + 2] exists, and `start` can at most equal n,
                // which find and substr accept as an empty value.
                start = pos + 3;
                switch (text[pos + 2]) {
                    case ':':
                        style = 3;
                        break;
                    case '=':
                        style = 4;
                        break;
                    case '#':
                        style = 0;
                        break;
                    case '/':
                        style = 5;
                        break;
                    default:
                        return false;
                }
                break;
            default:
                return false;
        }
        const size_t amp = text.find('&', start);
        const std::string value = text.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        // Only formulas can make a value invalid; a pattern list takes any text up to the '&'.
        if ((style == 2 || style == 4) && !plainFormulaValid(value)) return false;
        entries.push_back({letter, style, value});
        if (amp == std::string::npos) return true;
        pos = amp + 1;
    }
}

// Select row 0 as the entries fill it: a later entry for a letter replaces an earlier one.
struct PlainRow {
    std::array<int, 256> style;
    std::array<std::string, 256> row;
    explicit PlainRow(const std::vector<PlainEntry>& entries) {
        // A letter the filter does not name keeps a pattern test on "*". The setting is compared
        // for all 256 characters, so these defaults must match the ones in ReferenceFilterSets.
        style.fill(1);
        row.fill("*");
        for (const PlainEntry& e : entries) {
            style[e.letter] = e.style;
            row[e.letter] = e.value;
        }
    }
};

bool plainRowAccepts(const std::string& format, const std::array<std::string, 256>& values,
                     const std::vector<PlainEntry>& entries) {
    const PlainRow plain(entries);
    const std::array<int, 256>& style = plain.style;
    const std::array<std::string, 256>& row = plain.row;
    for (unsigned char c : format) {
        // Only capitals in the format are tested, so an entry such as "#:1" is stored in the row
        // yet cannot change the verdict.
        if (c < 'A' || c > 'Z') continue;
        const std::string& v = values[c];
        bool pass = true;
        // Styles 0, 5 and 8 match none of these four lines and leave `pass` true. The formula
        // styles see only the leading number of the value, so "abc" is tested as 0.
        if (style[c] == 1) pass = plainPatterns(v, row[c]);
        if (style[c] == 3) pass = !plainPatterns(v, row[c]);
        if (style[c] == 2) pass = plainFormula(plainLeading(v), row[c]);
        if (style[c] == 4) pass = !plainFormula(plainLeading(v), row[c]);
        if (!pass) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const std::string filter = in.text();
    const std::string format = in.text();
    std::array<std::string, 256> values;
    for (int k = 0; k < 3; ++k) {
        const int letter = 'A' + in.choice(26);
        // Letters not drawn keep an empty value, and when one is drawn twice the later text wins.
        values[static_cast<size_t>(letter)] = in.text();
    }
    const std::string patterns = in.text();
    const std::string formula = in.text();
    const std::string value = in.rest();
    const std::string context = "filter " + shown(filter) + " value " + shown(value);

    std::string letters, plainLetters;
    std::vector<PlainEntry> entries;
    const bool valid = Testfilter(filter, letters);
    FUZZ_CHECK(valid == plainFilter(filter, plainLetters, entries), context);
    if (valid) FUZZ_CHECK(letters == plainLetters, context + " letters " + shown(letters));

    ReferenceFilterSets sets;
    RecordingHost host;
    sets.Setfilter(filter, host);
    FUZZ_CHECK(sets.stop.rows == 0, context);
    if (valid) {
        FUZZ_CHECK(host.messages.empty(), context);
        // An empty filter is valid but adds no row. Row 0 must still hold the defaults, because
        // the loop below reads it in that case too.
        FUZZ_CHECK(sets.select.rows == (filter.empty() ? 0 : 1), context);
        const PlainRow plain(entries);
        for (int c = 0; c < 256; ++c) {
            FUZZ_CHECK(sets.select.style[c] == plain.style[c], context + " style of " + std::to_string(c));
            FUZZ_CHECK(sets.select.filter[0][c] == plain.row[c], context + " value of " + std::to_string(c));
        }
        // A valid filter without entries is the empty one; with no row to fail, every reference is
        // accepted.
        const bool accepted = entries.empty() || plainRowAccepts(format, values, entries);
        FUZZ_CHECK(sets.selectAccepts(format, values) == accepted, context + " format " + shown(format));
        FUZZ_CHECK(!sets.stopAccepts(format, values), context);
    } else {
        // The wording depends on length alone: up to two characters is BAD, anything longer is
        // POOR. A refused filter must also leave no select row behind.
        FUZZ_CHECK(host.messages.size() == 1 && host.messages[0] == (filter.size() <= 2 ? "BAD FILTER" : "POOR FILTER"),
                   context);
        FUZZ_CHECK(sets.select.rows == 0, context);
    }

    // From here on the checks do not depend on the filter, so they run even when it was refused.
    FUZZ_CHECK(vevalF(formula) == plainFormulaValid(formula), "formula " + shown(formula));
    FUZZ_CHECK(leadingNumber(value) == plainLeading(value), context);
    FUZZ_CHECK(IsSameAsFormula(value, formula) == plainFormula(plainLeading(value), formula),
               context + " formula " + shown(formula));
    FUZZ_CHECK(IsSameAsPattern(value, patterns) == plainPatterns(value, patterns),
               context + " patterns " + shown(patterns));
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    struct Case {
        const char* name;
        const char* filter;
        const char* format;
        const char* b;
        const char* patterns;
        const char* formula;
        const char* value;
    };
    // In the first case B is 5, inside 3-7, and K is x1, fitting x*, so the reference is accepted.
    // The last case has a filter and a formula that are both invalid, and a value long enough to
    // saturate.
    const Case cases[] = {
        {"range-and-pattern", "B=3-7&K:x*", "BKL", "5", "a*,b?", "5-9", "07"},
        {"negations", "B!=3,7&A!:abc&C#&D/x&E!/y", "ABCDE", "abc", "a*,,b?", "3,", "  12abc"},
        {"specials", "#:1&$=2&~!#&@/&%:*&", "#$~@%L", "x", ",x", ",x", "-4"},
        {"bad", "A:x&&", "A", "", "", "*-5", "99999999999999999999999"},
    };
    std::vector<FuzzSeed> seeds;
    // The fields must follow the order in which LLVMFuzzerTestOneInput reads them. Choices 1, 10
    // and 0 of 26 are the letters B, K and A.
    for (const Case& c : cases)
        seeds.push_back({c.name, FuzzOutput()
                                     .text(c.filter)
                                     .text(c.format)
                                     .choice(1, 26)
                                     .text(c.b)
                                     .choice(10, 26)
                                     .text("x1")
                                     .choice(0, 26)
                                     .text("abc")
                                     .text(c.patterns)
                                     .text(c.formula)
                                     .rest(c.value)
                                     .bytes()});
    return seeds;
}
