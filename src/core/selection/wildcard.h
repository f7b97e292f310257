// Wildcard matching of key words and reference values: '*' any run of bytes (the empty run
// included), '?' exactly one byte, every other byte itself, case-sensitive, no escape.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class YieldClock;

// Position types: where in a text word a key may stand.
enum PositionType : int { kPrefix = 1, kSuffix = 2, kWord = 3, kAnywhere = 4 };

// Position type of a keys-table modifier ("prefix" 1 ... "anywhere" 4); 3 for any other text.
int positionTypeOf(const std::string& modifier);

// True when the text holds '*' or '?'.
bool hasWildcard(const std::string& s);

// True when the whole text matches the pattern. Iterative, with backtracking to the last '*'
// only, so it never recurses and costs at most pattern length times text length.
bool wildcardMatch(std::string_view pattern, std::string_view text);

// The pattern widened for the position type: prefix pattern*, suffix *pattern, anywhere
// *pattern*, word (and any other value) the pattern as it is.
std::string widenedPattern(std::string_view pattern, int type);

// True when the text matches the pattern widened for the position type.
bool Matches(const std::string& pattern, const std::string& text, int type);

// True when the text matches at least one pattern of the list, each widened for the type;
// `index` gets the position of the first pattern (in list order) that matched, 0 otherwise.
bool Matches(const std::vector<std::string>& patterns, const std::string& text, int type, int& index);

// The list form for many texts against one list: patterns without wildcards are looked up by
// hashing the text's prefixes, suffixes or substrings of the lengths in use, so a word costs
// about its length times the number of distinct key lengths instead of one match per key.
// Gives the same answer and index as the list form of Matches.
class PatternMatcher {
public:
    PatternMatcher() = default;
    PatternMatcher(const std::vector<std::string>& patterns, int type, YieldClock* clock = nullptr) {
        assign(patterns, type, clock);
    }
    PatternMatcher(const PatternMatcher&) = delete;
    PatternMatcher& operator=(const PatternMatcher&) = delete;

    // With a clock, each pattern taken counts on it: the keys of one row may be a quarter of a
    // million.
    void assign(const std::vector<std::string>& patterns, int type, YieldClock* clock = nullptr);
    bool match(std::string_view text, int& index) const;
    bool empty() const { return count_ == 0; }

private:
    int type_ = kWord;
    int count_ = 0;
    std::vector<std::string> literals_;                     // owns the keys of the map
    std::unordered_map<std::string_view, int> literalIndex_;  // smallest index of each literal
    std::vector<size_t> lengths_;                            // distinct literal lengths, ascending
    std::vector<std::pair<int, std::string>> wild_;          // widened wildcard patterns, in order
};
