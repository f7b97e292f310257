/*
 * Decides whether a text fits a key, alone or as one of a list, for a given position type. A key
 * is first widened with '*' for its type, so one whole-text matcher serves prefix, suffix,
 * anywhere and word. PatternMatcher splits its list once in assign: keys without wildcards go into
 * a hash map, the others stay an ordered list. Its match then takes the smallest index found in
 * either, which is the first match in list order.
 */
#include "core/selection/wildcard.h"

#include <algorithm>
#include <climits>

#include "core/base/yieldclock.h"
#include "core/selection/keykinds.h"

int positionTypeOf(const std::string& modifier) {
    for (size_t i = 0; i < kModifierNames.size(); ++i)
        if (modifier == kModifierNames[i]) return static_cast<int>(i) + 1;
    return kWord;
}

bool wildcardMatch(std::string_view pattern, std::string_view text) {
    size_t p = 0, t = 0;
    size_t starP = std::string_view::npos, starT = 0;
    const size_t m = pattern.size(), n = text.size();
    // For "*ab" against "aab", 'b' fails at the second 'a', so p returns to 1 and t to 1, and "ab"
    // then matches to the end.
    while (t < n) {
        if (p < m && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < m && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            // Let the last '*' swallow one more byte and try again from there.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < m && pattern[p] == '*') ++p;
    return p == m;
}

std::string widenedPattern(std::string_view pattern, int type) {
    const std::string p(pattern);
    switch (type) {
        case kPrefix: return p + "*";
        case kSuffix: return "*" + p;
        case kAnywhere: return "*" + p + "*";
        default: return p;
    }
}

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

bool Matches(const std::string& pattern, const std::string& text, int type) {
    return wildcardMatch(widenedPattern(pattern, type), text);
}

bool Matches(const std::vector<std::string>& patterns, const std::string& text, int type, int& index) {
    // Zero is also the index of a first-pattern match, so only the return value tells the two
    // apart.
    index = 0;
    for (size_t i = 0; i < patterns.size(); ++i) {
        if (Matches(patterns[i], text, type)) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

void PatternMatcher::assign(const std::vector<std::string>& patterns, int type, YieldClock* clock) {
    type_ = type;
    count_ = static_cast<int>(patterns.size());
    literalIndex_.clear();
    lengths_.clear();
    wild_.clear();
    literals_.clear();
    literals_.reserve(patterns.size());  // the map's keys point into these strings
    for (size_t i = 0; i < patterns.size(); ++i) {
        const std::string& p = patterns[i];
        if (clock) clock->tick(1 + itemsOfBytes(p.size()));
        if (hasWildcard(p)) {
            wild_.emplace_back(static_cast<int>(i), widenedPattern(p, type));
            continue;
        }
        literals_.push_back(p);
        std::string_view key(literals_.back());
        // For a duplicate key emplace keeps the earlier entry, so the map holds the smallest
        // index.
        if (literalIndex_.emplace(key, static_cast<int>(i)).second) lengths_.push_back(p.size());
    }
    // Ascending order lets match stop at the first length longer than the text.
    std::sort(lengths_.begin(), lengths_.end());
    lengths_.erase(std::unique(lengths_.begin(), lengths_.end()), lengths_.end());
}

bool PatternMatcher::match(std::string_view text, int& index) const {
    index = 0;
    int best = INT_MAX;
    auto probe = [&](std::string_view part) {
        auto it = literalIndex_.find(part);
        if (it != literalIndex_.end() && it->second < best) best = it->second;
    };
    if (!literalIndex_.empty()) {
        const size_t n = text.size();
        switch (type_) {
            case kPrefix:
                for (size_t len : lengths_) {
                    if (len > n) break;
                    probe(text.substr(0, len));
                }
                break;
            case kSuffix:
                for (size_t len : lengths_) {
                    if (len > n) break;
                    probe(text.substr(n - len, len));
                }
                break;
            case kAnywhere:
                for (size_t len : lengths_) {
                    if (len > n) break;
                    // Text "abcd" with length 3 probes "abc" and "bcd"; every start is tried
                    // because a later substring may have a smaller index.
                    for (size_t start = 0; start + len <= n; ++start) probe(text.substr(start, len));
                }
                break;
            default:
                probe(text);
                break;
        }
    }
    // Wildcard patterns count only where they come before the best literal.
    for (const auto& w : wild_) {
        // The list is in ascending index order, so no later entry can win either. With keys "x*",
        // "ab", "a*" and word text "ab", the literal gives 1, "x*" fails and "a*" at 2 is not
        // tried.
        if (w.first >= best) break;
        if (wildcardMatch(w.second, text)) {
            best = w.first;
            break;
        }
    }
    if (best == INT_MAX) return false;
    index = best;
    return true;
}
