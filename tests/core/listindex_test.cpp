#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/concordance/listindex.h"
#include "core/scanner/lookup.h"
#include "core/selection/wildcard.h"
#include "core/base/yieldclock.h"

namespace {

// The sorts and lists count their work on a clock; here nothing waits for a yield.
QuietClock quiet;

void build(ListIndex& index, size_t lists) {
    Step building = Step::silent(quiet);
    ASSERT_FALSE(index.buildStopped(lists, building));
}

// A word of `least` to `most` bytes drawn from `letters`.
std::string randomWord(std::mt19937& rng, const std::string& letters, size_t least, size_t most) {
    std::string w;
    const size_t n = least + rng() % (most - least + 1);
    for (size_t i = 0; i < n; ++i) w += letters[rng() % letters.size()];
    return w;
}

// The lists a word is tested against are exactly those with a key that fits it by the key's
// position type, each once and in ascending order, and the lists marked for every word.
TEST(ListIndex, CandidatesAreTheListsWhoseKeysFitTheWord) {
    std::mt19937 rng(3);
    auto word = [&](size_t most) { return randomWord(rng, "abc\xe9", 1, most); };
    struct Key {
        uint32_t list;
        std::string text;
        int type;
    };
    std::vector<Key> keys;
    std::vector<uint32_t> always = {7, 31};
    ListIndex index;
    for (uint32_t list = 0; list < 40; ++list) {
        if (list == 7 || list == 31) {
            index.addAlways(list);
            continue;
        }
        for (unsigned k = rng() % 4; k-- > 0;) {
            keys.push_back({list, word(4), static_cast<int>(rng() % 5)});  // 0 is taken as 3
            index.addKey(list, keys.back().text, keys.back().type);
        }
    }
    build(index, 40);
    std::vector<uint32_t> got;
    for (int i = 0; i < 3000; ++i) {
        const std::string w = word(9);
        std::vector<uint32_t> expected;
        for (uint32_t list = 0; list < 40; ++list) {
            bool fits = list == 7 || list == 31;
            for (const Key& k : keys)
                if (k.list == list && Matches(k.text, w, k.type == 0 ? 3 : k.type)) fits = true;
            if (fits) expected.push_back(list);
        }
        index.candidates(w, got);
        ASSERT_EQ(expected, got) << w;
    }
    index.candidates("", got);
    EXPECT_EQ(always, got);
}

}  // namespace

namespace {

// A word that mayBegin rules out by its first byte, or mayHold by its length and first and last
// bytes, has no candidate list, whatever the keys' position types; mayMatch says whether it has
// one. With a list for every word nothing is ruled out.
TEST(ListIndex, MayHoldRulesOutOnlyWordsWithoutCandidates) {
    std::mt19937 rng(5);
    auto word = [&](size_t least, size_t most) { return randomWord(rng, "abcd\xe9", least, most); };
    for (int type = 0; type <= 5; ++type) {  // 5: keys of every type in one index
        ListIndex index;
        for (uint32_t list = 0; list < 6; ++list)
            index.addKey(list, word(1, 70), type == 5 ? static_cast<int>(1 + rng() % 4) : type);
        build(index, 6);
        long ruledOut = 0;
        std::vector<uint32_t> got;
        for (int i = 0; i < 4000; ++i) {
            const std::string w = word(0, 80);
            index.candidates(w, got);
            ASSERT_EQ(!got.empty(), index.mayMatch(w)) << "type " << type << " " << w;
            const bool may = w.empty() ? index.mayHold(0, -1, -1)
                                       : index.mayBegin(w[0]) && index.mayHold(w.size(), w[0], w.back());
            if (!may) {
                ++ruledOut;
                ASSERT_TRUE(got.empty()) << "type " << type << " " << w;
            }
        }
        EXPECT_GT(ruledOut, 0) << type;
        index.addAlways(6);
        build(index, 7);
        EXPECT_TRUE(index.mayHold(0, -1, -1));
        EXPECT_TRUE(index.mayHold(1, 'x', 'x'));
        EXPECT_TRUE(index.mayBegin('x'));
        EXPECT_TRUE(index.mayMatch(""));
    }
}

}  // namespace

namespace {

// The key the index names for a list is the one the list's own lookup table finds, with the
// ranks tableRanks gives: shorter keys first, equal keys in the table's order, whatever the
// position type.
TEST(ListIndex, TheKeyNamedIsTheOneTheListsTableFinds) {
    std::mt19937 rng(11);
    auto text = [&](size_t most) { return randomWord(rng, "ab\xe9", 1, most); };
    for (int round = 0; round < 40; ++round) {
        const uint32_t lists = 1 + rng() % 12;
        std::vector<int> types(lists);
        std::vector<AffixTable> tables(lists);
        ListIndex index;
        for (uint32_t list = 0; list < lists; ++list) {
            types[list] = 1 + static_cast<int>(rng() % 4);
            std::vector<std::string> keys;
            for (unsigned k = 1 + rng() % 7; k-- > 0;) keys.push_back(text(3));
            const std::vector<std::string_view> views(keys.begin(), keys.end());
            const std::vector<uint32_t> ranks = tableRanks(views, types[list], quiet);
            for (uint32_t n = 0; n < keys.size(); ++n) index.addKey(list, keys[n], types[list], n, ranks[n]);
            std::vector<long> values(keys.size());
            for (size_t n = 0; n < values.size(); ++n) values[n] = static_cast<long>(n);
            StoreTable(tables[list], keys, values, types[list]);
        }
        build(index, lists);
        std::vector<ListIndex::Candidate> got;
        for (int i = 0; i < 300; ++i) {
            const std::string w = text(6);
            std::vector<ListIndex::Candidate> expected;
            for (uint32_t list = 0; list < lists; ++list) {
                int found = -1;
                if (LookupTable(tables[list], w, types[list], &found))
                    expected.push_back({list, static_cast<uint32_t>(found)});
            }
            index.candidates(w, got);
            ASSERT_EQ(expected.size(), got.size()) << w;
            for (size_t c = 0; c < got.size(); ++c) {
                EXPECT_EQ(expected[c].list, got[c].list) << w;
                EXPECT_EQ(expected[c].key, got[c].key) << w << " list " << got[c].list << " type " << types[got[c].list];
            }
        }
    }
}

}  // namespace
