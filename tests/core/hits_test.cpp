#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>

#include "core/concordance/hits.h"
#include "support/hit_quicksorts.h"
#include "support/recording_host.h"

namespace {

using Words = std::vector<std::string>;

TEST(KeySequences, SeriesAndAllKeys) {
    struct Case {
        Words keys, words;
        int type;
        bool series;
        int seriesFirst;
        bool all;
        int allFirst;
    };
    const Case cases[] = {
        {{"a", "b"}, {"x", "a", "y", "b"}, 3, true, 1, true, 1},
        {{"a", "b"}, {"b", "x", "a"}, 3, false, -9, true, 2},
        {{"a", "b"}, {"b", "x", "y", "z", "a"}, 3, false, -9, true, 4},
        {{"a*", "ab*"}, {"abc", "q"}, 1, false, -9, true, 0},
        {{"a", "b", "c"}, {"a", "b"}, 3, false, -9, false, -9},
        {{}, {"a"}, 3, false, -9, false, -9},
        {{"a"}, {}, 3, false, -9, false, -9},
        // A word matches at most one key in a series, the first fitting word is taken.
        {{"a", "a"}, {"a", "x", "a"}, 3, true, 0, true, 0},
        {{"ing"}, {"x", "sing"}, 2, true, 1, true, 1},
    };
    for (const auto& c : cases) {
        int first = -9;
        EXPECT_EQ(c.series, Series(c.keys, c.words, c.type, first));
        if (c.series) {
            EXPECT_EQ(c.seriesFirst, first);
        }
        first = -9;
        EXPECT_EQ(c.all, allKeys(c.keys, c.words, c.type, first));
        if (c.all) {
            EXPECT_EQ(c.allFirst, first);
        }
    }
    // Series writes `first` at the first match even when the line then fails.
    int first = -9;
    EXPECT_FALSE(Series({"a", "b"}, {"a", "x", "y"}, 3, first));
    EXPECT_EQ(0, first);
}

TEST(HitSorts, IndexLayoutGroupsByKeyInTextOrder) {
    HitList h;
    const long keys[] = {2, -1, 0, 2, -1, 0, 0};
    for (long i = 0; i < 7; ++i) {
        h.hitKeyIndex.push_back(keys[i]);
        h.hitOffset.push_back(100 * (i + 1));
    }
    quickSortArray(h, 0, h.count() - 1);
    EXPECT_TRUE((BlockArray<long>{-1, -1, 0, 0, 0, 2, 2}) == h.hitKeyIndex);
    EXPECT_TRUE((BlockArray<long>{200, 500, 300, 600, 700, 100, 400}) == h.hitOffset);
}

TEST(HitSorts, AsItOccursKeysRestoreTextOrder) {
    HitList h;
    // "%06d %03d %012ld %012ld": key index, file, line, offset after the record.
    const char* sortKeys[] = {
        "000001 000 000000000012 000000000300", "-00001 001 000000000040 000000000900",
        "000000 000 000000000003 000000000100", "000001 000 000000000002 000000000050",
        "000000 001 000000000033 000000000700",
    };
    for (long i = 0; i < 5; ++i) {
        h.hitKeyIndex.push_back(0);
        h.hitOffset.push_back(i);
        h.hitSortKey.push_back(sortKeys[i]);
    }
    quickSortArrayKeys(h, 0, h.count() - 1);
    EXPECT_TRUE((BlockArray<long>{1, 2, 4, 3, 0}) == h.hitOffset);
    EXPECT_TRUE(std::is_sorted(h.hitSortKey.begin(), h.hitSortKey.end()));
    // Bytes compare unsigned, and a text that begins a longer one comes first.
    HitList b;
    for (const char* s : {"ab\xe9", "ab", "abz", "a"}) {
        b.hitKeyIndex.push_back(0);
        b.hitOffset.push_back(static_cast<long>(b.hitOffset.size()));
        b.hitSortKey.push_back(s);
    }
    quickSortArrayKeys(b, 0, 3);
    EXPECT_EQ((std::vector<std::string>{"a", "ab", "abz", "ab\xe9"}), b.hitSortKey);
    EXPECT_TRUE((BlockArray<long>{3, 1, 2, 0}) == b.hitOffset);
}

TEST(HitSorts, OneHitAndLargeInputs) {
    HitList one;
    one.hitKeyIndex = {5};
    one.hitOffset = {9};
    one.hitSortKey = {"k"};
    quickSortArray(one, 0, 0);
    quickSortArrayKeys(one, 0, 0);
    EXPECT_EQ(5, one.hitKeyIndex[0]);
    EXPECT_EQ(9, one.hitOffset[0]);

    // Sorted, reversed and all-equal lists of 200,000 hits sort without deep recursion.
    const long n = 200000;
    for (int shape = 0; shape < 3; ++shape) {
        HitList h;
        std::mt19937 rng(7);
        for (long i = 0; i < n; ++i) {
            long key = shape == 0 ? i / 10 : (shape == 1 ? (n - i) / 10 : 3);
            h.hitKeyIndex.push_back(key);
            h.hitOffset.push_back(shape == 1 ? n - i : i);
            char buf[16];
            std::snprintf(buf, sizeof buf, "%06ld", shape == 2 ? 1L : static_cast<long>(rng() % 1000));
            h.hitSortKey.push_back(buf);
        }
        HitList k = h;
        quickSortArray(h, 0, n - 1);
        for (long i = 1; i < n; ++i)
            ASSERT_TRUE(LessThanOrEqualTo1(h.hitKeyIndex[i - 1], h.hitOffset[i - 1], h.hitKeyIndex[i],
                                           h.hitOffset[i]));
        quickSortArrayKeys(k, 0, n - 1);
        ASSERT_TRUE(std::is_sorted(k.hitSortKey.begin(), k.hitSortKey.end()));
    }
}

// A host whose clock is due at every reading: a sort counted on it yields after every step.
struct EveryStepHost : RecordingHost {
    std::function<void()> atYield;
    std::chrono::steady_clock::time_point now() const override {
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(40 * ++clockReadings));
    }
    void yield() override {
        RecordingHost::yield();
        if (atYield) atYield();
    }
};

// The output sort goes in steps and gives what the quicksorts give for the hits a pass makes
// (every sort key ends with its record's offset, so no two are equal).
TEST(HitSorts, InStepsAsTheQuicksortsSortAndStopLeavesTheListsAlone) {
    for (long n : {0L, 1L, 7L, 40000L, 150001L}) {
        SCOPED_TRACE(n);
        HitList h;
        std::mt19937 rng(static_cast<unsigned>(n));
        for (long i = 0; i < n; ++i) {
            h.hitKeyIndex.push_back(static_cast<long>(rng() % 5) - 1);
            h.hitOffset.push_back(i * 3);
            char buf[48];
            std::snprintf(buf, sizeof buf, "%06u %012ld", static_cast<unsigned>(rng() % 2000), i * 3);
            h.hitSortKey.push_back(buf);
        }
        for (bool byKeys : {true, false}) {
            HitList quick = h, steps = h;
            if (n > 0) {
                if (byKeys) quickSortArrayKeys(quick, 0, n - 1);
                else quickSortArray(quick, 0, n - 1);
            }
            EveryStepHost host;
            YieldClock clock(host);
            long placing = 0;
            host.atYield = [&] {
                // Called while the hits are being put in their places.
                if (steps.hitOffset != h.hitOffset && steps.hitOffset != quick.hitOffset) ++placing;
            };
            {
                Step sorting(clock, "Sorting", HitList::sortWork(n), 15000);
                const long atStart = host.yields;
                EXPECT_FALSE(steps.sortStopped(byKeys, sorting));
                // A list sorted in one step never waits between steps.
                if (n <= 7) EXPECT_EQ(atStart, host.yields);
                else EXPECT_GE(host.yields - atStart, 2);
            }
            EXPECT_TRUE(quick.hitKeyIndex == steps.hitKeyIndex);
            EXPECT_TRUE(quick.hitOffset == steps.hitOffset);
            EXPECT_EQ(quick.hitSortKey, steps.hitSortKey);
            // The gauge goes forward and never past its end.
            EXPECT_FALSE(host.progressBackwards);
            EXPECT_FALSE(host.progressBeyondRange);
            if (n >= 40000) {
                // Putting the hits in their places, scattered over the lists, goes in steps too.
                EXPECT_GE(placing, 1);
                // Stopped at the second step: the lists stay in their old order.
                HitList stopped = h;
                host.atYield = nullptr;
                Step sorting(clock, "Sorting", HitList::sortWork(n), 15000);
                host.stopAfterYields = host.yields + 2;
                EXPECT_TRUE(stopped.sortStopped(byKeys, sorting));
                host.clearStop();
                EXPECT_TRUE(h.hitKeyIndex == stopped.hitKeyIndex);
                EXPECT_TRUE(h.hitOffset == stopped.hitOffset);
                EXPECT_EQ(h.hitSortKey, stopped.hitSortKey);
            }
        }
    }
    // Hits already in order (one key, as it occurs) are left as they are once looked at, and
    // the gauge is full then.
    HitList sorted;
    for (long i = 0; i < 100000; ++i) {
        sorted.hitKeyIndex.push_back(0);
        sorted.hitOffset.push_back(i);
        sorted.hitSortKey.push_back(std::to_string(1000000 + i));
    }
    const HitList before = sorted;
    EveryStepHost host;
    YieldClock clock(host);
    Step sorting(clock, "Sorting", HitList::sortWork(100000), 15000);
    EXPECT_FALSE(sorted.sortStopped(true, sorting));
    sorting.finish();
    EXPECT_EQ(15000, host.lastProgress);
    EXPECT_TRUE(before.hitOffset == sorted.hitOffset);
    EXPECT_EQ(before.hitSortKey, sorted.hitSortKey);
}

// The compact digits of the context orders put hits in the order of the sort-key texts they
// stand for ("%011ld %s %020ld": key index plus one, the six-digit positions, the offset):
// position by position, a shorter run before a longer one that begins with it, -1 first.
TEST(HitSorts, DigitsOrderAsTheirTexts) {
    std::mt19937 rng(5);
    HitList digits, texts;
    for (long i = 0; i < 20000; ++i) {
        const long key = static_cast<long>(rng() % 3) - 1;
        SortDigits d;
        d.count = static_cast<uint16_t>(rng() % (SortDigits::kMax + 1));
        for (int k = 0; k < d.count; ++k) d.digit[k] = static_cast<uint16_t>(rng() % 4 == 0 ? rng() % 3 : rng() % 1000);
        const long offset = (static_cast<long>(rng() % 50000) << 16) + i;  // distinct, in no order
        digits.hitKeyIndex.push_back(key);
        digits.hitOffset.push_back(offset);
        digits.hitDigits.push_back(d);
        std::string text;
        d.appendText(text);
        char buf[96];
        std::snprintf(buf, sizeof buf, "%011ld %s %020ld", key + 1, text.c_str(), offset);
        texts.hitKeyIndex.push_back(key);
        texts.hitOffset.push_back(offset);
        texts.hitSortKey.push_back(buf);
    }
    QuietClock clock;
    Step sorting = Step::silent(clock);
    ASSERT_FALSE(digits.sortStopped(true, sorting));
    ASSERT_FALSE(texts.sortStopped(true, sorting));
    EXPECT_TRUE(texts.hitOffset == digits.hitOffset);
    // A position without a symbol (-1) is written as such.
    SortDigits d;
    d.count = 2;
    d.digit[0] = 0;
    d.digit[1] = 20;
    std::string text;
    d.appendText(text);
    EXPECT_EQ("-00001000019", text);
}

}  // namespace
