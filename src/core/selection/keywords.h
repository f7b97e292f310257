// Choosing the project's keywords from its vocabulary. Each vocabulary word has a flag: bit 0
// says it is a keyword, bit 1 that it is in the keyword dialog's working selection. The
// dialog works on bit 1 only; OK makes the working selection the keywords, Cancel drops it.
// Outside the dialog every flag is 0 or 1.
#pragma once

#include <string>
#include <vector>

class project;

constexpr long kCommittedBit = 1;
constexpr long kWorkingBit = 2;

// A flag of the working selection (2 or 3).
inline bool InWorkingSelection(long flag) { return (flag >> 1) == 1; }

// The number of vocabulary entries the keyword code works on: the words that have a
// frequency and a flag (the three arrays are always equally long in a sound record).
size_t VocabularySize(const project& p);

// Opening the dialog: the keywords become the working selection (flag 1 becomes 3).
void OpenKeywordSelection(project& p);
// OK: the working selection becomes the keywords (every flag shifted right by one bit); the
// keyword arrays are rebuilt from it.
void CommitKeywordSelection(project& p);
// Cancel and the close box: the working selection is dropped, the keywords stay.
void CancelKeywordSelection(project& p);

// The keyword arrays from the flags: every word whose flag is above 0, in vocabulary order,
// with its frequency and its vocabulary index.
void RebuildKeywordArrays(project& p);

// Number of words in the working selection.
long WorkingCount(const project& p);
// Vocabulary indices of the working selection, ascending.
std::vector<size_t> WorkingIndices(const project& p);

// Sets or clears the working bit of one word, of the listed words, or of every word.
// Indices outside the vocabulary are ignored.
void SetWorking(project& p, size_t index, bool on);
void SetWorking(project& p, const std::vector<size_t>& indices, bool on);
void ClearWorkingSelection(project& p);

// A number box read as a base-10 signed integer from its start: leading white space and one
// sign skipped, digits up to the first other character; text that does not begin with a
// number reads as 0, a value out of range as the largest (or smallest) value.
long ReadNumberBox(const std::string& text);

// The nine selections of the dialog's Frequency, Pattern and Length rows.
enum class KeywordTest {
    FrequencyAbove,
    FrequencyBelow,
    FrequencyEqual,
    Prefix,
    Suffix,
    Anywhere,
    LengthAbove,
    LengthBelow,
    LengthEqual,
};

// Applies one row's test to every vocabulary word with the box's text: words that pass join
// the working selection (`add`) or leave it. A word's length is its length in bytes; a pattern
// is matched with the program's wildcards at the start, end or anywhere of the word. An empty
// pattern box does nothing and returns false; otherwise returns true.
bool ApplyKeywordTest(project& p, KeywordTest test, const std::string& boxText, bool add);
