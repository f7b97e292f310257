/*
 * Checks the word tree, the affix tables and the array sorts that put words and counts in order.
 * Small cases state the expected order outright; larger random ones compare the result with a
 * slower model, such as a stable sort, a plain recursive sort or a linear lookup. The random
 * generators have fixed seeds, so a failure repeats on the next run. Ties get special attention
 * throughout, since words with equal keys, and keys of equal length, must come out in one definite
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

#include "core/project/project.h"
#include "core/scanner/lookup.h"
#include "core/scanner/scanner.h"
#include "core/scanner/sorts.h"
#include "core/scanner/wordtree.h"
#include "support/recording_host.h"
#include "core/base/yieldclock.h"

namespace {

// The sorts and lists count their work on a clock; here nothing waits for a yield.
QuietClock quiet;

using Strings = std::vector<std::string>;
using Longs = std::vector<long>;

TEST(WordTree, CountsOrKeepsEqualKeys) {
    WordTree tree;
    treeinitialize(tree);
    Strings words;
    Longs counts;
    treevocab(tree, words, counts, quiet);
    EXPECT_TRUE(words.empty());

    // The second string is the key, and it alone decides equality and order. The returned node
    // already includes the current insert, so the fourth "b" reports 4.
    for (int i = 0; i < 3; ++i) treeinsert({"b", "0020b"}, tree);
    EXPECT_EQ(treeinsert({"a", "0010a"}, tree).count, 1);
    EXPECT_EQ(treeinsert({"b", "0020b"}, tree).count, 4);
    treevocab(tree, words, counts, quiet);
    EXPECT_EQ(words, (Strings{"a", "b"}));
    EXPECT_EQ(counts, (Longs{1, 4}));

    treeDelete(tree);
    // treeinsert1 stores the given count and never merges: three entries share the key "k" and
    // come out in the order they went in, after the "a" key.
    treeinsert1({"x", "k"}, 7, tree);
    treeinsert1({"y", "k"}, 8, tree);
    treeinsert1({"w", "a"}, 1, tree);
    treeinsert1({"z", "k"}, 9, tree);
    words.clear();
    counts.clear();
    treevocab(tree, words, counts, quiet);
    EXPECT_EQ(words, (Strings{"w", "x", "y", "z"}));
    EXPECT_EQ(counts, (Longs{1, 7, 8, 9}));
}

// Input already in order is the worst case for a search tree that does not balance itself: its
// depth would grow to the number of words.
TEST(WordTree, SortedAndReverseSortedInputOf300000Words) {
    char buf[32];
    for (bool ascending : {true, false}) {
        WordTree tree;
        for (int k = 0; k < 300000; ++k) {
            const int i = ascending ? k : 299999 - k;
            // Padding to six digits makes the byte order of the words equal to their numeric
            // order.
            std::snprintf(buf, sizeof buf, "w%06d", i);
            treeinsert({buf, std::string("0010") + buf}, tree);
            // Each thousandth word goes in twice, so positions 0 and 299000 must show 2 and their
            // neighbours 1, whichever direction the words came from.
            if (i % 1000 == 0) treeinsert({buf, std::string("0010") + buf}, tree);
        }
        Strings words;
        Longs counts;
        treevocab(tree, words, counts, quiet);
        ASSERT_EQ(words.size(), 300000u);
        EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
        EXPECT_EQ(words.front(), "w000000");
        EXPECT_EQ(counts[0], 2);
        EXPECT_EQ(counts[1], 1);
        EXPECT_EQ(counts[299000], 2);
    }
}

// The table, its growth, the queued counting and the prefix sort against a plain model: a
// stable sort by key (bytes unsigned) of entries where a counting insert counts the first
// entry of its key.
TEST(WordTree, MatchesAStableSortOfRandomKeys) {
    std::mt19937 rng(7);
    // The last two bytes are negative where char is signed, so a key comparison on plain char
    // would put them before the digits and differ from the model.
    const std::string bytes = std::string("0019a") + '\xe9' + '\xff';
    WordTree tree;
    Strings modelWords, modelKeys;
    Longs modelCounts;
    std::map<std::string, size_t> first;
    for (int i = 0; i < 60000; ++i) {
        std::string key;
        const int length = static_cast<int>(rng() % 13);
        for (int k = 0; k < length; ++k) key += bytes[rng() % bytes.size()];
        const std::string word = "w" + std::to_string(i);
        const unsigned how = rng() % 10;
        // One step in ten on average adds a separate entry even if the key exists, one in ten
        // inserts and reads the node back, and the rest go through the queue.
        if (how == 0) {
            tree.insertNew(word, key, i);
            modelWords.push_back(word), modelKeys.push_back(key), modelCounts.push_back(i);
            // emplace leaves an existing entry alone, so later counts still go to the first entry
            // of the key and not to this new one.
            first.emplace(key, modelWords.size() - 1);
            continue;
        }
        auto it = first.find(key);
        if (it == first.end()) {
            first.emplace(key, modelWords.size());
            modelWords.push_back(word), modelKeys.push_back(key), modelCounts.push_back(1);
        } else {
            ++modelCounts[it->second];
        }
        if (how == 1) {
            const myNode n = tree.insert(word, key);
            // The iterator was taken before the model was updated, and adding to a map does not
            // invalidate it, so end() still means that the key was new. The count must also
            // include whatever was queued for this key earlier.
            EXPECT_EQ(n.word, it == first.end() ? word : modelWords[it->second]);
            ASSERT_EQ(n.count, it == first.end() ? 1 : modelCounts[it->second]);
        }
        else {
            // Word and key are written into places the tree provides, and both must be filled
            // before countNext uses them.
            tree.nextWord() = word;
            tree.nextKey() = key;
            tree.countNext();
        }
    }
    std::vector<size_t> order(modelWords.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Only a stable sort can serve as the model: entries added by insertNew may share a key and
    // must keep their order of insertion.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return modelKeys[a] < modelKeys[b]; });
    Strings expectedWords;
    Longs expectedCounts;
    for (size_t i : order) expectedWords.push_back(modelWords[i]), expectedCounts.push_back(modelCounts[i]);
    Strings words;
    Longs counts;
    treevocab(tree, words, counts, quiet);
    EXPECT_EQ(words, expectedWords);
    EXPECT_EQ(counts, expectedCounts);
    EXPECT_EQ(tree.size(), modelWords.size());
}

TEST(WordTree, InvertedArraySortsByEndings) {
    RecordingHost host;
    Scanner s;
    project p;
    // CH is one symbol here and ranks fourth with 40, before E with 50, so "bach" sorts before
    // "ache" when words are compared from the end. Read as C and H, the word would end in H with
    // 60 and come after it.
    p.capital = "ABCCHEH";
    p.smaller = "abccheh";
    p.codings = "1111~11";
    ASSERT_TRUE(Create_code_tablesKPM(s, p, host));
    // Old contents in the output lists show that an empty input clears them.
    Strings outWords{"stale"};
    Longs outCounts{9};
    MakeInvertedArray(s, {}, {}, outWords, outCounts, false, false, quiet);
    EXPECT_TRUE(outWords.empty());
    EXPECT_TRUE(outCounts.empty());
    // Words ending in ch before words ending in e; a capital before its small form; a text
    // that is no word is dropped; equal inverted keys keep their input order.
    MakeInvertedArray(s, {"Ache", "bach", ", ", "Bach", "ache", "Bach"}, {1, 2, 3, 4, 5, 6}, outWords,
                      outCounts, false, false, quiet);
    EXPECT_EQ(outWords, (Strings{"Bach", "Bach", "bach", "Ache", "ache"}));
    EXPECT_EQ(outCounts, (Longs{4, 6, 2, 1, 5}));
    // With the first flag set the words come out in small letters. "bach" and "Bach" then have
    // equal keys but stay two entries, counts 2 and 4 in input order.
    MakeInvertedArray(s, {"Ache", "bach", "Bach"}, {1, 2, 4}, outWords, outCounts, true, false, quiet);
    EXPECT_EQ(outWords, (Strings{"bach", "bach", "ache"}));
    EXPECT_EQ(outCounts, (Longs{2, 4, 1}));
}

// Each key's value is its position in the list as given, so a lookup result names the key that
// matched even after StoreTable has reordered the table.
AffixTable table(const Strings& keys, int type) {
    AffixTable t;
    Longs values;
    for (size_t i = 0; i < keys.size(); ++i) values.push_back(static_cast<long>(i));
    StoreTable(t, keys, values, type);
    return t;
}

int lookup(const AffixTable& t, const std::string& word, int type) {
    // The odd start value exposes a lookup that misses without writing its result: found would
    // stay positive while hit is false.
    int found = 12345;
    const bool hit = LookupTable(t, word, type, &found);
    EXPECT_EQ(hit, found >= 0) << word;
    return found;
}

TEST(AffixTable, ShortestKeyWins) {
    // Type 1 matches the start of the word, type 2 its end, type 4 any place in it. Both keys
    // match here, and the shorter "wal" wins with value 1 although it was listed second.
    EXPECT_EQ(lookup(table({"walk", "wal"}, 1), "walked", 1), 1);
    EXPECT_EQ(lookup(table({"ked", "ed"}, 2), "walked", 2), 1);
    EXPECT_EQ(lookup(table({"alke", "lk"}, 4), "walked", 4), 1);
    EXPECT_EQ(lookup(table({"walkers", "walkedx"}, 1), "walked", 1), -1);
    EXPECT_EQ(lookup(table({"zz", "wa"}, 4), "walked", 4), 1);
    // Whole words: equal length and bytes only.
    const AffixTable words = table({"walk", "ape", "walked", "zebra"}, 3);
    EXPECT_EQ(words.table(), (Strings{"ape", "walk", "walked", "zebra"}));
    EXPECT_EQ(lookup(words, "walked", 3), 2);
    EXPECT_EQ(lookup(words, "walke", 3), -1);
    EXPECT_EQ(lookup(words, "a", 3), -1);
    // Types outside 1..4 always miss.
    EXPECT_EQ(lookup(table({"a"}, 1), "a", 0), -1);
    EXPECT_EQ(lookup(table({"a"}, 1), "a", 5), -1);
}

TEST(AffixTable, EmptyTableMissesInEveryType) {
    AffixTable empty;
    StoreTable(empty, {}, {}, 3);
    for (int type = 1; type <= 4; ++type) {
        EXPECT_EQ(lookup(empty, "word", type), -1);
        EXPECT_EQ(lookup(AffixTable(), "", type), -1);
    }
}

// The table sorts as first written: recursion on both parts, left first.
template <class Key>
void referenceSort(Strings& keys, Longs& values, int first, int last, Key key) {
    // The pivot is a copy because the swaps may move the element it came from. Equal keys stop
    // both inner loops and are swapped, so ties can change places: two keys of length 1 sorted by
    // length come out reversed. The range must not be empty, as the pivot is read before any test.
    const auto pivot = key(keys[first + (last - first) / 2]);
    int i = first, j = last;
    do {
        while (key(keys[i]) < pivot) ++i;
        while (key(keys[j]) > pivot) --j;
        if (i <= j) {
            std::swap(keys[i], keys[j]);
            std::swap(values[i], values[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (first < j) referenceSort(keys, values, first, j, key);
    if (i < last) referenceSort(keys, values, i, last, key);
}

Strings randomKeys(std::mt19937& rng, int n, int maxLen, const char* alphabet, int minLen = 0) {
    const int letters = static_cast<int>(std::char_traits<char>::length(alphabet));
    Strings keys;
    for (int i = 0; i < n; ++i) {
        std::string k;
        // The length runs from minLen to maxLen, both included.
        const int len = minLen + static_cast<int>(rng() % (maxLen - minLen + 1));
        for (int c = 0; c < len; ++c) k.push_back(alphabet[rng() % letters]);
        keys.push_back(k);
    }
    return keys;
}

TEST(AffixTable, SortsKeepTheirTieOrderAndLookupsMatchTheScan) {
    std::mt19937 rng(20240611);
    long hits = 0;
    for (int round = 0; round < 60; ++round) {
        const int n = static_cast<int>(rng() % 40);
        // An empty key matches every word: only a few rounds have one.
        const Strings keys = randomKeys(rng, n, 4, "abc", round % 10 == 0 ? 0 : 1);
        Longs values;
        for (int i = 0; i < n; ++i) values.push_back(i);
        for (int type = 1; type <= 4; ++type) {
            AffixTable t;
            StoreTable(t, keys, values, type);
            Strings refKeys = keys;
            Longs refValues = values;
            if (n > 0) {
                // Whole words are sorted by their bytes, the other three types by length alone,
                // which leaves many ties for the sort to order.
                if (type == 3) referenceSort(refKeys, refValues, 0, n - 1, [](const std::string& s) { return s; });
                else referenceSort(refKeys, refValues, 0, n - 1, [](const std::string& s) { return s.size(); });
            }
            ASSERT_EQ(t.table(), refKeys);
            ASSERT_EQ(t.tableValue(), refValues);
            // The words may contain a 'd', which no key has, so misses occur as well as hits.
            for (const std::string& word : randomKeys(rng, 40, 7, "abcd")) {
                int fast = 0, plain = 0;
                const bool a = LookupTable(t, word, type, &fast);
                const bool b = LookupTableLinear(t, word, type, &plain);
                ASSERT_EQ(a, b) << word << " type " << type;
                // Where several keys of the same length match, the value depends on which comes
                // first in the table, so the fast lookup must respect the tie order too.
                ASSERT_EQ(fast, plain) << word << " type " << type;
                hits += a;
            }
        }
    }
    // Guards against a run in which nearly all lookups miss and the comparison proves little.
    EXPECT_GT(hits, 1000);
}

TEST(Sorts, WordListOrders) {
    Strings words{"bb", "a", "ccc"};
    Longs counts{5, 2, 5};
    Longs indices{0, 1, 2};
    quickSortArray(0, 2, words, counts, indices, 3, quiet);
    // Mode 3 puts the higher counts first: 5, 5, 2. The indices move with their rows and show
    // where each came from.
    EXPECT_EQ(indices, (Longs{0, 2, 1}));

    std::mt19937 rng(7);
    for (int mode = 0; mode <= 6; ++mode) {
        Strings w = randomKeys(rng, 500, 6, "xy");
        Longs c, idx;
        for (int i = 0; i < 500; ++i) {
            c.push_back(static_cast<long>(rng() % 4));
            idx.push_back(i);
        }
        Strings w0 = w;
        Longs c0 = c;
        quickSortArray(0, 499, w, c, idx, mode, quiet);
        for (int i = 0; i < 500; ++i) {
            // The index leads back to the original row, which proves that word, count and index
            // were moved together.
            ASSERT_EQ(w[i], w0[idx[i]]);
            ASSERT_EQ(c[i], c0[idx[i]]);
            if (i > 0) {
                ASSERT_TRUE(LessThanOrEqualTo(idx[i - 1], idx[i], w[i - 1], c[i - 1], w[i], c[i], mode)) << mode;
            }
        }
    }
    // A range with first >= last is left alone.
    Strings one{"b", "a"};
    Longs oc{1, 2}, oi{1, 0};
    quickSortArray(1, 1, one, oc, oi, 0, quiet);
    quickSortArray(1, 0, one, oc, oi, 0, quiet);
    EXPECT_EQ(oi, (Longs{1, 0}));
}

TEST(Sorts, LongsAndLargeSortedRanges) {
    std::mt19937 rng(3);
    Longs v;
    // The cast comes before the subtraction because the generator's values are unsigned and would
    // wrap below zero.
    for (int i = 0; i < 1000; ++i) v.push_back(static_cast<long>(rng() % 50) - 25);
    Longs expected = v;
    std::sort(expected.begin(), expected.end());
    // Both bounds are inclusive, so 1000 values end at 999.
    quickSortALongs(v.data(), 0, 999);
    EXPECT_EQ(v, expected);
    // Sorted, reverse-sorted and constant input of a million entries.
    for (int shape = 0; shape < 3; ++shape) {
        Longs big(1000000);
        for (long i = 0; i < 1000000; ++i) big[i] = shape == 0 ? i : shape == 1 ? 1000000 - i : 7;
        quickSortALongs(big.data(), 0, 999999);
        EXPECT_TRUE(std::is_sorted(big.begin(), big.end()));
    }
}

}  // namespace
