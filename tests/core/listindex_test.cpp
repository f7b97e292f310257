#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/concordance/listindex.h"
#include "core/selection/wildcard.h"

namespace {

// The lists a word is tested against are exactly those with a key that fits it by the key's
// position type, each once and in ascending order, and the lists marked for every word.
TEST(ListIndex, CandidatesAreTheListsWhoseKeysFitTheWord) {
    std::mt19937 rng(3);
    auto word = [&](size_t most) {
        std::string w;
        const size_t n = 1 + rng() % most;
        for (size_t i = 0; i < n; ++i) w += static_cast<char>("abc\xe9"[rng() % 4]);
        return w;
    };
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
    index.build(40);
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
    auto word = [&](size_t least, size_t most) {
        std::string w;
        const size_t n = least + rng() % (most - least + 1);
        for (size_t i = 0; i < n; ++i) w += static_cast<char>("abcd\xe9"[rng() % 5]);
        return w;
    };
    for (int type = 0; type <= 5; ++type) {  // 5: keys of every type in one index
        ListIndex index;
        for (uint32_t list = 0; list < 6; ++list)
            index.addKey(list, word(1, 70), type == 5 ? static_cast<int>(1 + rng() % 4) : type);
        index.build(6);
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
        index.build(7);
        EXPECT_TRUE(index.mayHold(0, -1, -1));
        EXPECT_TRUE(index.mayHold(1, 'x', 'x'));
        EXPECT_TRUE(index.mayBegin('x'));
        EXPECT_TRUE(index.mayMatch(""));
    }
}

}  // namespace
