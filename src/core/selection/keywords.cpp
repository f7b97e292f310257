/*
 * Keeps two selections in one flag per vocabulary word, so that a draft can be edited beside the
 * saved keywords. OpenKeywordSelection copies the committed bit into the working bit, the tests
 * and SetWorking change the working bit alone, and then CommitKeywordSelection shifts the draft
 * down or CancelKeywordSelection masks it off. A commit must follow an open: on plain flags the
 * shift turns 1 into 0 and loses the keywords. The keyword arrays are derived from the flags and
 * rebuilt on commit.
 */
#include "core/selection/keywords.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "core/project/project.h"
#include "core/selection/wildcard.h"

size_t VocabularySize(const project& p) {
    // The shortest array sets the bound, so an index below it is valid in all three even if their
    // lengths differ.
    return std::min({p.vocabWords.size(), p.vocabFreq.size(), p.vocabFlag.size()});
}

void OpenKeywordSelection(project& p) {
    for (long& f : p.vocabFlag)
        if (f == kCommittedBit) f = kCommittedBit | kWorkingBit;
}

void CommitKeywordSelection(project& p) {
    // Flags 2 and 3 become 1, flags 0 and 1 become 0. The shift must come before the rebuild,
    // which reads the flags.
    for (long& f : p.vocabFlag) f >>= 1;
    RebuildKeywordArrays(p);
}

void CancelKeywordSelection(project& p) {
    for (long& f : p.vocabFlag) f &= kCommittedBit;
}

void RebuildKeywordArrays(project& p) {
    p.keyWords.clear();
    p.keyWordFreq.clear();
    p.keyWordIndex.clear();
    const size_t n = VocabularySize(p);
    for (size_t i = 0; i < n; ++i) {
        // A working bit alone (2) would count here too, so the flags must be down to 0 or 1 first.
        if (p.vocabFlag[i] <= 0) continue;
        p.keyWords.push_back(p.vocabWords[i]);
        p.keyWordFreq.push_back(p.vocabFreq[i]);
        p.keyWordIndex.push_back(static_cast<long>(i));
    }
}

long WorkingCount(const project& p) {
    const size_t n = VocabularySize(p);
    long count = 0;
    for (size_t i = 0; i < n; ++i)
        if (InWorkingSelection(p.vocabFlag[i])) ++count;
    return count;
}

std::vector<size_t> WorkingIndices(const project& p) {
    std::vector<size_t> rows;
    const size_t n = VocabularySize(p);
    for (size_t i = 0; i < n; ++i)
        if (InWorkingSelection(p.vocabFlag[i])) rows.push_back(i);
    return rows;
}

void SetWorking(project& p, size_t index, bool on) {
    if (index >= VocabularySize(p)) return;
    long& f = p.vocabFlag[index];
    // The committed bit stays as it is, which lets Cancel keep the old keywords.
    f = on ? (f | kWorkingBit) : (f & ~kWorkingBit);
}

void SetWorking(project& p, const std::vector<size_t>& indices, bool on) {
    for (size_t i : indices) SetWorking(p, i, on);
}

void ClearWorkingSelection(project& p) {
    for (long& f : p.vocabFlag) f &= ~kWorkingBit;
}

long ReadNumberBox(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulated as a negative number so that LONG_MIN itself reads exactly.
    long value = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const long digit = text[i] - '0';
        // Tested before the multiplication, because signed overflow is undefined. After the first
        // overflow the remaining digits no longer matter.
        if (value < (LONG_MIN + digit) / 10) {
            overflow = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (overflow) return negative ? LONG_MIN : LONG_MAX;
    if (negative) return value;
    // LONG_MIN has no positive counterpart in a long, so negating it would overflow.
    return value == LONG_MIN ? LONG_MAX : -value;
}

namespace {

// The pattern widened for the row: prefix "p*", suffix "*p", anywhere "*p*".
std::string widenedPattern(KeywordTest test, const std::string& pattern) {
    switch (test) {
        case KeywordTest::Prefix: return pattern + "*";
        case KeywordTest::Suffix: return "*" + pattern;
        default: return "*" + pattern + "*";
    }
}

template <class Passes>
void applyToEach(project& p, bool add, Passes passes) {
    const size_t n = VocabularySize(p);
    for (size_t i = 0; i < n; ++i) {
        // Words that fail keep their bit, so tests applied one after another build on the same
        // selection.
        if (!passes(i)) continue;
        long& f = p.vocabFlag[i];
        f = add ? (f | kWorkingBit) : (f & ~kWorkingBit);
    }
}

}  // namespace

bool ApplyKeywordTest(project& p, KeywordTest test, const std::string& boxText, bool add) {
    const std::vector<long>& freq = p.vocabFreq;
    const std::vector<std::string>& words = p.vocabWords;
    switch (test) {
        case KeywordTest::Prefix:
        case KeywordTest::Suffix:
        case KeywordTest::Anywhere: {
            // An empty box would widen to bare wildcards and take in words without any text to
            // test them against.
            if (boxText.empty()) return false;
            const std::string pattern = widenedPattern(test, boxText);
            applyToEach(p, add, [&](size_t i) { return wildcardMatch(pattern, words[i]); });
            return true;
        }
        default: break;
    }
    const long value = ReadNumberBox(boxText);
    // The cast to a signed type matters for negative box values: against -1, an unsigned length
    // would compare as smaller.
    auto length = [&](size_t i) { return static_cast<long>(words[i].size()); };
    switch (test) {
        case KeywordTest::FrequencyAbove: applyToEach(p, add, [&](size_t i) { return freq[i] > value; }); break;
        case KeywordTest::FrequencyBelow: applyToEach(p, add, [&](size_t i) { return freq[i] < value; }); break;
        case KeywordTest::FrequencyEqual: applyToEach(p, add, [&](size_t i) { return freq[i] == value; }); break;
        case KeywordTest::LengthAbove: applyToEach(p, add, [&](size_t i) { return length(i) > value; }); break;
        case KeywordTest::LengthBelow: applyToEach(p, add, [&](size_t i) { return length(i) < value; }); break;
        case KeywordTest::LengthEqual: applyToEach(p, add, [&](size_t i) { return length(i) == value; }); break;
        default: break;
    }
    return true;
}
