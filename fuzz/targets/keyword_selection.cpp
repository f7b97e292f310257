// The keyword dialog's selections without its windows: the number boxes against a plain
// reading of a signed decimal number (and the C library's), the nine rows' tests against a
// plain re-implementation (the patterns through the dynamic-programming glob), and the flag
// cycle of opening, OK and Cancel:
//   - a test changes only the working bit, of exactly the words that pass it;
//   - an empty pattern box changes nothing;
//   - OK leaves flags 0 and 1 and the keyword arrays of the working selection, Cancel the
//     keywords the dialog opened with.
//
// Input: the vocabulary (words, frequencies, flags; arrays of unequal length now and then),
// then tests: a row, its box text, add or remove; the dialog ends with OK or Cancel.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "core/project/project.h"
#include "core/selection/keywords.h"
#include "glob.h"
#include "support.h"

namespace {

// A number box read plainly: blanks, one sign, the digits; the value held at the largest or
// smallest long when it does not fit.
long plainNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // The magnitude, held just past the largest one that matters.
    const unsigned long long cap = static_cast<unsigned long long>(LONG_MAX) + 2;
    unsigned long long magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude > cap / 10 ? cap : std::min(cap, magnitude * 10 + static_cast<unsigned>(text[i] - '0'));
    }
    if (negative) {
        if (magnitude > static_cast<unsigned long long>(LONG_MAX)) return LONG_MIN;
        return -static_cast<long>(magnitude);
    }
    return magnitude > static_cast<unsigned long long>(LONG_MAX) ? LONG_MAX : static_cast<long>(magnitude);
}

// The C library's reading of the same text (up to its first zero byte).
long libraryNumber(const std::string& text) {
    errno = 0;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    return v;
}

bool passes(KeywordTest test, const std::string& box, const std::string& word, long frequency) {
    const long value = plainNumber(box);
    const long length = static_cast<long>(word.size());
    switch (test) {
        case KeywordTest::FrequencyAbove: return frequency > value;
        case KeywordTest::FrequencyBelow: return frequency < value;
        case KeywordTest::FrequencyEqual: return frequency == value;
        case KeywordTest::Prefix: return plainGlob(box + "*", word);
        case KeywordTest::Suffix: return plainGlob("*" + box, word);
        case KeywordTest::Anywhere: return plainGlob("*" + box + "*", word);
        case KeywordTest::LengthAbove: return length > value;
        case KeywordTest::LengthBelow: return length < value;
        case KeywordTest::LengthEqual: return length == value;
    }
    return false;
}

bool isPattern(KeywordTest t) {
    return t == KeywordTest::Prefix || t == KeywordTest::Suffix || t == KeywordTest::Anywhere;
}

std::string flagsText(const std::vector<long>& flags) {
    std::string d;
    for (size_t i = 0; i < flags.size() && i < 40; ++i) d += std::to_string(flags[i]);
    return d;
}

const long kFrequencies[] = {0, 1, 2, 3, 9, 10, 11, 99, 100, 1000, 65535, 2147483647L, LONG_MAX, -1, LONG_MIN};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    project p;
    const size_t words = static_cast<size_t>(in.choice(24));
    for (size_t i = 0; i < words; ++i) {
        p.vocabWords.push_back(in.text());
        const int f = in.choice(64);
        p.vocabFreq.push_back(f < 15 ? kFrequencies[f] : f - 15);
        p.vocabFlag.push_back(in.flag() ? 1 : 0);
    }
    // Now and then a record whose arrays differ in length (a damaged file).
    const int cut = in.choice(8);
    if (cut == 1 && !p.vocabFreq.empty()) p.vocabFreq.pop_back();
    if (cut == 2 && !p.vocabFlag.empty()) p.vocabFlag.pop_back();
    if (cut == 3) p.vocabFlag.push_back(1);
    RebuildKeywordArrays(p);
    const size_t n = VocabularySize(p);
    const std::vector<long> opened = p.vocabFlag;

    OpenKeywordSelection(p);
    for (size_t i = 0; i < p.vocabFlag.size(); ++i)
        FUZZ_CHECK(p.vocabFlag[i] == (opened[i] == 1 ? 3 : opened[i]), "opening: " + flagsText(p.vocabFlag));
    while (!in.empty()) {
        const KeywordTest test = static_cast<KeywordTest>(in.choice(9));
        const bool add = in.flag();
        const std::string box = in.text();

        // The number box as the row reads it.
        const long number = ReadNumberBox(box);
        FUZZ_CHECK(number == plainNumber(box), "box " + shown(box) + " read as " + std::to_string(number) +
                                                   ", plainly " + std::to_string(plainNumber(box)));
        const std::string upToZero = box.substr(0, box.find('\0'));
        FUZZ_CHECK(ReadNumberBox(upToZero) == libraryNumber(upToZero), "box " + shown(box) + " read as " +
                                                                           std::to_string(number) + ", by strtol " +
                                                                           std::to_string(libraryNumber(upToZero)));

        std::vector<long> expected = p.vocabFlag;
        for (size_t i = 0; i < n; ++i) {
            if (isPattern(test) && box.empty()) break;
            if (passes(test, box, p.vocabWords[i], p.vocabFreq[i]))
                expected[i] = add ? (expected[i] | kWorkingBit) : (expected[i] & ~kWorkingBit);
        }
        const bool applied = ApplyKeywordTest(p, test, box, add);
        FUZZ_CHECK(applied == !(isPattern(test) && box.empty()), "the test's answer");
        FUZZ_CHECK(p.vocabFlag == expected, "row " + std::to_string(static_cast<int>(test)) +
                                                (add ? " add" : " remove") + " box " + shown(box) + ": flags " +
                                                flagsText(p.vocabFlag) + ", expected " + flagsText(expected));
    }

    std::vector<size_t> working;
    for (size_t i = 0; i < n; ++i)
        if (p.vocabFlag[i] == 2 || p.vocabFlag[i] == 3) working.push_back(i);
    FUZZ_CHECK(WorkingIndices(p) == working && WorkingCount(p) == static_cast<long>(working.size()),
               "the working selection");
    if (size % 2 == 0) {
        CommitKeywordSelection(p);
        std::vector<std::string> keywords;
        for (size_t i : working) keywords.push_back(p.vocabWords[i]);
        FUZZ_CHECK(p.keyWords == keywords && p.keyWordIndex.size() == working.size(), "OK: the keyword arrays");
        for (size_t i = 0; i < p.vocabFlag.size(); ++i)
            FUZZ_CHECK(p.vocabFlag[i] == 0 || p.vocabFlag[i] == 1 || i >= n, "OK: flags " + flagsText(p.vocabFlag));
    } else {
        CancelKeywordSelection(p);
        FUZZ_CHECK(p.vocabFlag == opened,
                   "Cancel: flags " + flagsText(p.vocabFlag) + ", opened with " + flagsText(opened));
    }
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    const std::vector<std::string> words = {"ab", "abc", "cab", "ac", "abcd", "abcdef", "AbCde", "a*b", "?"};
    FuzzOutput o;
    o.choice(static_cast<int>(words.size()), 24);
    for (size_t i = 0; i < words.size(); ++i) o.text(words[i]).choice(static_cast<int>(i % 15), 64).flag(i % 3 == 0);
    o.choice(0, 8);
    const struct {
        int test;
        bool add;
        const char* box;
    } rows[] = {{0, true, "1"},   {1, false, "10"},  {2, true, "  -5"},
                {3, true, "a?c"}, {4, false, "*d?"}, {5, true, "C"},
                {6, true, "5"},   {7, false, "3x"},  {8, true, "9223372036854775808"},
                {3, true, ""},    {5, true, "**"},   {0, false, "+7"}};
    for (const auto& r : rows) o.choice(r.test, 9).flag(r.add).text(r.box);
    seeds.push_back({"rows", o.bytes()});
    seeds.push_back({"numbers", FuzzOutput()
                                    .choice(0, 24)
                                    .choice(0, 8)
                                    .choice(0, 9)
                                    .flag(true)
                                    .text("-9223372036854775808")
                                    .choice(6, 9)
                                    .flag(false)
                                    .text("\t\v 00012abc")
                                    .choice(8, 9)
                                    .flag(true)
                                    .text("-99999999999999999999999")
                                    .bytes()});
    return seeds;
}
