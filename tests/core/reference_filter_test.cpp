/*
 * Follows a reference filter from its text to its verdict. A text is checked and split by letter,
 * then installed as row 0 of the select set; a letter's value is judged by a formula or a pattern
 * list, and the rows combine into a select or stop verdict. The last two tests build compiled sets
 * from sets that are already filled and use the plain sets as the yardstick, which the
 * hand-written tables before them pin down.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

#include "core/selection/reference_filter.h"
#include "support/recording_host.h"

namespace {

// Conditions are joined by '&', and a single '&' may trail: "A:x&" passes, "A:x&&" does not. A
// bare "B#" passes ahead of another condition but not at the end of the text, where "A!#" is
// accepted. The letters come back in the order written, repeats included, so "A:x&A=3" gives "AA".
TEST(ReferenceFilter, TestfilterValidAndInvalidTexts) {
    struct Case { const char* text; bool valid; const char* letters; };
    const Case cases[] = {
        {"", true, ""},
        {"A:x", true, "A"},
        {"A:", false, ""},
        {"A#", false, ""},
        {"A!#", true, "A"},
        {"B#&A:x", true, "BA"},
        {"A:x&B#", false, ""},
        {"A:x&", true, "A"},
        {"A:x&&", false, ""},
        {"a:x", false, ""},
        {"A;x", false, ""},
        {"A!x", false, ""},
        {"A=5-9", true, "A"},
        {"A=x", false, ""},
        {"A=*-5", false, ""},
        {"A=5-x", false, ""},
        {"A=,x", true, "A"},
        {"A=5,", true, "A"},
        {"A=-x", true, "A"},  // a piece that begins with '-' is always valid
        {"A=3,7,10-*", true, "A"},
        {"A=+", true, "A"},
        {"A:x&A=3", true, "AA"},
        {"#:1&$=2&~/r&@!/s&%!:t", true, "#$~@%"},
        {"A:a,b c&B!=1-2", true, "AB"},
        {"A=99999999999999999999999", true, "A"},
    };
    for (const auto& c : cases) {
        // Starting from "junk" shows that a valid text overwrites the caller's string; the empty
        // text must leave it empty, not untouched.
        std::string letters = "junk";
        EXPECT_EQ(c.valid, Testfilter(c.text, letters)) << c.text;
        // What a refused text leaves in letters is not pinned down, so no caller should rely on
        // it.
        if (c.valid) {
            EXPECT_EQ(c.letters, letters) << c.text;
        }
    }
}

TEST(ReferenceFilter, SetfilterFillsSelectRowZero) {
    RecordingHost host;
    ReferenceFilterSets sets;
    // Both counts start above zero so that the checks below prove a reset: installing a text
    // leaves one select row and no stop rows.
    sets.select.rows = 4;
    sets.stop.rows = 3;
    sets.Setfilter("A:x&A=3&B!:y*&C/r", host);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(1, sets.select.rows);
    EXPECT_EQ(0, sets.stop.rows);
    // 'A' is named twice and the later condition wins: "A=3" replaces both the style and the
    // pattern of "A:x".
    EXPECT_EQ(kStyleFormula, sets.select.style['A']);
    EXPECT_EQ("3", sets.select.filter[0]['A']);
    EXPECT_EQ(kStyleNotPattern, sets.select.style['B']);
    EXPECT_EQ("y*", sets.select.filter[0]['B']);
    EXPECT_EQ(kStyleNotRegExpression, sets.select.style['C']);
    // A letter the text does not name goes back to the pattern "*", which accepts even an empty
    // value, so it cannot reject a reference.
    EXPECT_EQ(kStylePattern, sets.select.style['D']);
    EXPECT_EQ("*", sets.select.filter[0]['D']);
    // Rows after row 0 are cleared to "*" too, and the rows are switched on, so nothing from an
    // earlier filter survives.
    EXPECT_EQ("*", sets.select.filter[1]['A']);
    EXPECT_TRUE(sets.select.state[0] && sets.select.state[9]);

    // An empty text is the way to remove a filter: it is no error, and with zero rows nothing is
    // tested.
    sets.Setfilter("", host);
    EXPECT_EQ(0, sets.select.rows);
    EXPECT_EQ(kStylePattern, sets.select.style['A']);
    EXPECT_TRUE(host.messages.empty());
}

// The two messages tell the faults apart: "A:" has nothing after its operator, while "A=x" is well
// built but its formula is not a number or range. Neither text is installed, even in part, or 'A'
// would now have the formula style.
TEST(ReferenceFilter, SetfilterRefusesBadTexts) {
    RecordingHost host;
    ReferenceFilterSets sets;
    sets.Setfilter("A:", host);
    sets.Setfilter("A=x", host);
    ASSERT_EQ(2u, host.messages.size());
    EXPECT_EQ("BAD FILTER", host.messages[0]);
    EXPECT_EQ("POOR FILTER", host.messages[1]);
    EXPECT_EQ(0, sets.select.rows);
    EXPECT_EQ(kStylePattern, sets.select.style['A']);
}

// A formula passes if one of its comma-separated pieces does, and an empty piece accepts
// everything: 5 passes "3,". Values are compared as numbers, so "07" lies in 5-9 and "x" counts as
// 0. Pieces that Testfilter refuses, such as "x" or "5-x", simply match nothing here, and "x,1"
// still accepts 1.
TEST(ReferenceFilter, FormulaEvaluator) {
    struct Case { const char* value; const char* formula; bool pass; };
    const Case cases[] = {
        {"5", "5-9", true},   {"9", "5-9", true},   {"07", "5-9", true},
        {"4", "5-9", false},  {"10", "5-9", false}, {"abc", "5-9", false},
        {"5", "5-*", true},   {"123456", "5-*", true}, {"4", "5-*", false},
        {"3", "3,7", true},   {"7", "3,7", true},   {"5", "3,7", false},
        {"5", "3,", true},    {"5", ",3", true},    {"5", "", true},
        {"0", "*", true},     {"-4", "*", true},    {"x", "0", true},
        {"  12abc", "12", true}, {"+12", "12", true}, {"-3", "-3", true},
        {"-3", "-999", true},  // a piece beginning with '-' accepts every value
        {"1", "x", false},    {"1", "x,1", true},   {"2", "5-", false},
        {"7", "*-9", false},  {"7", "5-x", false},
        // Numbers far beyond a long saturate instead of wrapping round.
        {"99999999999999999999999", "100-*", true},
        {"-99999999999999999999999", "0-*", false},
        {"5", "0-99999999999999999999999", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pass, IsSameAsFormula(c.value, c.formula)) << c.value << " in " << c.formula;
}

// A pattern has to cover the whole value, with case respected: "b?" takes "bx" but not "xb".
// Unlike in a formula, an empty piece matches nothing and ends the list, so "bx" fails "a*,,b?"
// although "b?" would accept it.
TEST(ReferenceFilter, PatternEvaluator) {
    struct Case { const char* value; const char* patterns; bool pass; };
    const Case cases[] = {
        {"abc", "a*,b?", true}, {"bx", "a*,b?", true},  {"xb", "a*,b?", false},
        {"bx", "a*,,b?", false}, {"abc", "", false},    {"abc", ",a*", false},
        {"abc", "x,", false},    {"", "*", true},       {"Abc", "a*", false},
        {"a b", "a?b", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pass, IsSameAsPattern(c.value, c.patterns)) << c.value << " in " << c.patterns;
}

TEST(ReferenceFilter, SelectAndStopSets) {
    RecordingHost host;
    ReferenceFilterSets sets;
    std::array<std::string, 256> values;
    values['A'] = "12";
    values['B'] = "x";
    const std::string format = "A#B";

    // No rows: everything selected, nothing stops.
    EXPECT_TRUE(sets.selectAccepts(format, values));
    EXPECT_FALSE(sets.stopAccepts(format, values));

    sets.Setfilter("A=1-5&#=1", host);  // the value for '#' is kept but never tested
    EXPECT_FALSE(sets.selectAccepts(format, values));
    // A second row in force that passes lets the reference through.
    sets.select.rows = 2;
    // The style belongs to the letter, not to the row, so "10-20" is read as a formula because row
    // 0 was installed with "A=". The value 12 fails 1-5 in row 0 but passes here, and one passing
    // row is enough.
    sets.select.filter[1]['A'] = "10-20";
    EXPECT_TRUE(sets.selectAccepts(format, values));
    // A row switched off does not count; with no row in force everything is selected.
    sets.select.state[1] = false;
    EXPECT_FALSE(sets.selectAccepts(format, values));
    sets.select.state[0] = false;
    EXPECT_TRUE(sets.selectAccepts(format, values));
    // Letters outside the format are not tested.
    sets.select.state[0] = true;
    // Row 0 is the only row in force and its 1-5 would reject 12, but 'A' is missing from this
    // format; 'B' is tested against "*" and passes.
    EXPECT_TRUE(sets.selectAccepts("B", values));

    // Stop rows counted but none in force stop nothing; a row in force that accepts stops.
    sets.stop.rows = 1;
    // The stop set has its own styles and rows, so changing 'B' here leaves the select set alone.
    sets.stop.style['B'] = kStylePattern;
    sets.stop.filter[0]['B'] = "x";
    sets.stop.state[0] = false;
    EXPECT_FALSE(sets.stopAccepts(format, values));
    sets.stop.state[0] = true;
    EXPECT_TRUE(sets.stopAccepts(format, values));
    // The negated style turns the match around: "x" matches the pattern "x", so the row no longer
    // accepts and nothing stops.
    sets.stop.style['B'] = kStyleNotPattern;
    EXPECT_FALSE(sets.stopAccepts(format, values));
}

// Blanks and tabs before the number are skipped, reading ends at the first non-digit, and a text
// without a leading number gives 0. Too many digits give LONG_MAX, which keeps range tests in
// order for huge values.
TEST(ReferenceFilter, LeadingNumber) {
    EXPECT_EQ(200, leadingNumber("200"));
    EXPECT_EQ(0, leadingNumber("x200"));
    EXPECT_EQ(12, leadingNumber(" \t12b"));
    EXPECT_EQ(-7, leadingNumber("-7"));
    EXPECT_EQ(0, leadingNumber(""));
    EXPECT_EQ(LONG_MAX, leadingNumber("123456789012345678901234567890"));
}

}  // namespace

namespace {

// The length runs from 0 to maxLength inclusive, so empty texts occur. The alphabet must not be
// empty, since its length is used as a divisor.
std::string randomText(std::mt19937& rng, const char* alphabet, size_t maxLength) {
    const size_t n = std::strlen(alphabet);
    std::string s(rng() % (maxLength + 1), ' ');
    for (char& c : s) c = alphabet[rng() % n];
    return s;
}

// A list of numbers, ranges, stars and patterns, joined by commas (now and then an empty piece).
std::string randomList(std::mt19937& rng, int pieces) {
    static const char* const kinds[] = {"0123456789", "0123456789-", "-0123456789*", "ab?*1", "+-12"};
    std::string list;
    for (int i = 0; i < pieces; ++i) {
        if (i > 0) list += ',';
        // The comma is already in place, so skipping here leaves a real gap such as "3,,7", which
        // formulas and pattern lists treat differently.
        if (rng() % 40 == 0) continue;  // an empty piece
        list += randomText(rng, kinds[rng() % 5], 6);
    }
    return list;
}

}  // namespace

// The sets made ready for a pass give the verdicts the sets give, on random filters and
// references: every style, rows switched on and off, formulas and pattern lists of one to
// hundreds of pieces, values with and without leading numbers.
TEST(ReferenceFilter, CompiledSetsGiveTheSameVerdicts) {
    // The fixed seed repeats the same sequence on each run, so the round number in a failure
    // message leads back to the same sets.
    std::mt19937 rng(20261212);
    const std::string format = "ABL#";
    const int styles[] = {kStyleIgnore, kStylePattern, kStyleFormula, kStyleNotPattern, kStyleNotFormula,
                          kStyleRegExpression};
    for (int round = 0; round < 300; ++round) {
        ReferenceFilterSets sets;
        for (FilterSet* set : {&sets.select, &sets.stop}) {
            set->rows = static_cast<int>(rng() % 4);
            // Switches and filters are filled for rows beyond the count as well, so a compiled set
            // that read too many rows would give a different verdict.
            for (int r = 0; r < kFilterRows; ++r) set->state[r] = rng() % 4 != 0;
            for (unsigned char c : {'A', 'B', 'L'}) {
                set->style[c] = styles[rng() % 6];
                for (int r = 0; r < kFilterRows; ++r) {
                    const int pieces = rng() % 10 == 0 ? 300 : 1 + static_cast<int>(rng() % 4);
                    set->filter[r][c] = randomList(rng, pieces);
                }
            }
        }
        const CompiledFilterSets compiled(sets);
        for (int v = 0; v < 60; ++v) {
            std::array<std::string, 256> values;
            for (unsigned char c : {'A', 'B', 'L'})
                values[c] = rng() % 3 == 0 ? randomText(rng, " +-0123456789ab", 5) : std::to_string(rng() % 1000);
            ASSERT_EQ(sets.selectAccepts(format, values), compiled.selectAccepts(format, values))
                << "round " << round << " A=" << values['A'] << " B=" << values['B'] << " L=" << values['L'];
            ASSERT_EQ(sets.stopAccepts(format, values), compiled.stopAccepts(format, values))
                << "round " << round << " A=" << values['A'] << " B=" << values['B'] << " L=" << values['L'];
        }
    }
}

// A filter naming every other verse of fifty thousand, as a formula and as a pattern list.
TEST(ReferenceFilter, CompiledSetsOfManyValues) {
    RecordingHost host;
    std::string odd;
    // Builds "1,3,5" and so on up to "49999", 25000 pieces in all.
    for (int v = 1; v <= 50000; v += 2) odd += (odd.empty() ? "" : ",") + std::to_string(v);
    for (const char* op : {"V=", "V:", "V!="}) {
        ReferenceFilterSets sets;
        sets.Setfilter(op + odd, host);
        ASSERT_EQ(1, sets.select.rows) << op;
        const CompiledFilterSets compiled(sets);
        std::array<std::string, 256> values;
        // The odd spellings separate the styles: "007" and "7a" read as 7 in a formula and are in
        // the list, but as patterns they equal no piece.
        for (const char* value : {"1", "2", "49999", "50000", "50001", "0", "-1", "007", "7a", ""}) {
            values['V'] = value;
            EXPECT_EQ(sets.selectAccepts("V", values), compiled.selectAccepts("V", values)) << op << value;
        }
        values['V'] = "49999";
        // Agreement alone would miss a mistake shared by both kinds of set, so one answer is
        // fixed: 49999 is in the list, and only the negated formula rejects it.
        EXPECT_EQ(std::string(op) != "V!=", compiled.selectAccepts("V", values)) << op;
    }
}
