// Wildcard matching against a plain dynamic-programming glob: the match itself, the widening
// for the four position types, the list form with the first matching index, and the indexed
// list form (PatternMatcher) that the concordance uses for many words.
//
// Input: the position type (0..5, two of them out of range), up to six patterns, then texts.
#include "core/selection/wildcard.h"

#include <cstdint>

#include "glob.h"
#include "support.h"

namespace {

std::string plainWiden(const std::string& p, int type) {
    if (type == 1) return p + "*";
    if (type == 2) return "*" + p;
    if (type == 4) return "*" + p + "*";
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const int type = in.choice(6);
    std::vector<std::string> patterns(static_cast<size_t>(in.choice(7)));
    for (std::string& p : patterns) p = in.text();
    std::vector<std::string> texts;
    while (!in.empty() && texts.size() < 16) texts.push_back(in.text());
    if (texts.empty()) texts.push_back("");

    const PatternMatcher matcher(patterns, type);
    for (const std::string& t : texts) {
        int expected = -1;
        for (size_t i = 0; i < patterns.size(); ++i) {
            const bool plain = plainGlob(plainWiden(patterns[i], type), t);
            FUZZ_CHECK(Matches(patterns[i], t, type) == plain,
                       "pattern " + shown(patterns[i]) + " type " + std::to_string(type) + " text " + shown(t));
            FUZZ_CHECK(wildcardMatch(patterns[i], t) == plainGlob(patterns[i], t),
                       "pattern " + shown(patterns[i]) + " text " + shown(t));
            if (plain && expected < 0) expected = static_cast<int>(i);
        }
        int index = -7;
        FUZZ_CHECK(Matches(patterns, t, type, index) == (expected >= 0), "list form on " + shown(t));
        FUZZ_CHECK(index == (expected >= 0 ? expected : 0), "list form index " + std::to_string(index));
        index = -7;
        FUZZ_CHECK(matcher.match(t, index) == (expected >= 0), "indexed form on " + shown(t));
        FUZZ_CHECK(index == (expected >= 0 ? expected : 0),
                   "indexed form index " + std::to_string(index) + ", expected " + std::to_string(expected));
    }
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    for (int type = 0; type < 6; ++type) {
        FuzzOutput o;
        o.choice(type, 6).choice(5, 7).text("x").text("ab").text("a").text("a?c").text("*ing");
        for (const char* t : {"abc", "cab", "ab", "zzz", "xaxabc", "singer", "", "abbc"}) o.text(t);
        seeds.push_back({"type-" + std::to_string(type), o.bytes()});
    }
    return seeds;
}
