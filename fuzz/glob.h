// A plain wildcard match to check the program's own against: '*' any run of bytes, '?' one
// byte, by dynamic programming over every pair of positions.
#pragma once

#include <string>
#include <vector>

inline bool plainGlob(const std::string& pattern, const std::string& text) {
    const size_t m = pattern.size(), n = text.size();
    // can[j]: pattern[0..i) matches text[0..j).
    std::vector<char> can(n + 1, 0), next(n + 1, 0);
    can[0] = 1;
    for (size_t i = 0; i < m; ++i) {
        const char p = pattern[i];
        next.assign(n + 1, 0);
        if (p == '*') {
            bool any = false;
            for (size_t j = 0; j <= n; ++j) {
                any = any || can[j];
                next[j] = any;
            }
        } else {
            for (size_t j = 1; j <= n; ++j) next[j] = can[j - 1] && (p == '?' || p == text[j - 1]);
        }
        can.swap(next);
    }
    return can[n];
}
