/*
 * Checks wildcard matching from the single pattern up to the indexed matcher. wildcardMatch
 * compares a pattern with a whole text; Matches applies it at a position given by a type number,
 * for one pattern or for a list, and positionTypeOf turns a modifier's name into that number.
 * PatternMatcher is built once for a list and a type and must give the same answer and index as
 * the list form, which the last test checks on random input.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/selection/wildcard.h"

namespace {

// The pattern has to cover the whole text, '?' takes exactly one byte of any value, and capitals
// differ from small letters.
TEST(Wildcard, GlobTable) {
    struct Case { const char* pattern; const char* text; bool match; };
    const Case cases[] = {
        {"", "", true},         {"", "a", false},       {"*", "", true},
        {"*", "abc", true},     {"?", "", false},       {"?", "a", true},
        {"?", "ab", false},     {"a?c", "abc", true},   {"a?c", "ac", false},
        {"a?c", "abbc", false}, {"a*c", "ac", true},    {"a*c", "abbbc", true},
        {"a*c", "abcd", false}, {"*a?c*", "xaxabc", true},  // needs backtracking past "axa"
        {"*ab*ab", "abab", true}, {"*ab*ab", "aabab", true}, {"*ab*ab", "abba", false},
        {"**b", "ab", true},    {"AB", "ab", false},    {"a\xe9", "a\xe9", true},
        {"?\xe9", "\x80\xe9", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.match, wildcardMatch(c.pattern, c.text)) << c.pattern << " vs " << c.text;
}

// Type 1 matches at the start, 2 at the end, 4 anywhere and 3 the whole word; 0 and 5 behave like
// 3 here. "*ing" with type 1 finds singer because the end is left open.
TEST(Wildcard, MatchesByPositionType) {
    struct Case { const char* pattern; int type; const char* text; bool match; };
    const Case cases[] = {
        {"ab", 1, "ab", true},   {"ab", 1, "abc", true},  {"ab", 1, "cab", false},
        {"ab", 2, "cab", true},  {"ab", 2, "ab", true},   {"ab", 2, "abc", false},
        {"ab", 4, "ab", true},   {"ab", 4, "abc", true},  {"ab", 4, "cab", true},
        {"ab", 3, "ab", true},   {"ab", 3, "abc", false}, {"ab", 3, "cab", false},
        {"a?c", 3, "abc", true}, {"a?c", 3, "ac", false}, {"a?c", 3, "abbc", false},
        {"a?c", 4, "xaxabc", true},
        {"AB", 3, "ab", false},  {"*ing", 1, "singer", true},
        {"ab", 0, "abc", false}, {"ab", 5, "abc", false}, {"ab", 5, "ab", true},
        // The empty pattern widens to "*" or "**" and matches everything, or only "" as a word.
        {"", 1, "", true}, {"", 1, "xyz", true}, {"", 2, "xyz", true}, {"", 4, "xyz", true},
        {"", 3, "", true}, {"", 3, "x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.match, Matches(c.pattern, c.text, c.type)) << c.pattern << " type " << c.type << " vs " << c.text;
}

// "abc" starts with both "ab" and "a"; the earlier entry wins, so the index is 1. A miss also sets
// the index to 0, the same as a hit on the first pattern, so only the returned bool tells them
// apart. The -5 shows that the index was really written.
TEST(Wildcard, ListFormTakesFirstPatternInListOrder) {
    const std::vector<std::string> patterns = {"x", "ab", "a"};
    int index = -5;
    EXPECT_TRUE(Matches(patterns, "abc", 1, index));
    EXPECT_EQ(1, index);
    index = -5;
    EXPECT_FALSE(Matches(patterns, "zzz", 1, index));
    EXPECT_EQ(0, index);
    index = -5;
    EXPECT_FALSE(Matches(std::vector<std::string>{}, "abc", 1, index));
    EXPECT_EQ(0, index);

    PatternMatcher m(patterns, 1);
    EXPECT_TRUE(m.match("abc", index));
    EXPECT_EQ(1, index);
    EXPECT_FALSE(m.match("zzz", index));
    EXPECT_EQ(0, index);
}

TEST(Wildcard, PositionTypeOfModifier) {
    EXPECT_EQ(1, positionTypeOf("prefix"));
    EXPECT_EQ(2, positionTypeOf("suffix"));
    EXPECT_EQ(3, positionTypeOf("word"));
    EXPECT_EQ(4, positionTypeOf("anywhere"));
    // Names are compared with their capitals, and one that is not known falls back to the whole
    // word.
    EXPECT_EQ(3, positionTypeOf("Prefix"));
}

// The indexed matcher must pick exactly the pattern the plain list scan picks.
TEST(Wildcard, IndexedMatcherAgreesWithListScan) {
    std::mt19937 rng(12345);
    // Only letters a to c, so that short patterns hit often; with wild set, '*' and '?' come in as
    // well.
    auto randomText = [&](size_t maxLen, bool wild) {
        std::string s;
        size_t len = rng() % (maxLen + 1);
        for (size_t i = 0; i < len; ++i) {
            unsigned r = rng() % (wild ? 6 : 3);
            s.push_back(r < 3 ? static_cast<char>('a' + r) : (r == 3 ? '*' : (r == 4 ? '?' : 'a')));
        }
        return s;
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> patterns;
        size_t count = rng() % 8;
        // About one pattern in three may hold wildcards. Lengths from 0 to 4 also give empty and
        // repeated patterns, where the choice of the first match matters.
        for (size_t i = 0; i < count; ++i) patterns.push_back(randomText(4, rng() % 3 == 0));
        // Takes in 0 and 5, which no modifier name above yields.
        for (int type = 0; type <= 5; ++type) {
            PatternMatcher m(patterns, type);
            for (int t = 0; t < 20; ++t) {
                std::string text = randomText(7, false);
                int expected = 0, actual = 0;
                bool e = Matches(patterns, text, type, expected);
                bool a = m.match(text, actual);
                ASSERT_EQ(e, a) << "type " << type << " text " << text;
                ASSERT_EQ(expected, actual) << "type " << type << " text " << text;
            }
        }
    }
}

}  // namespace
