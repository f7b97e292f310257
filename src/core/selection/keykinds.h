// The names of the five kinds of key a concordance run searches for and of the four places a
// key may stand in a word, as the Concordance page, the keys table and keys-table files spell
// them. Every list of them in the program is this one.
#pragma once

#include <array>
#include <string>

// In the order of the kind box.
constexpr std::array<const char*, 5> kKeyKindNames = {"Keys", "anyKey", "Phrase", "Series", "allKeys"};

// A kind by its number: one more than its place in kKeyKindNames; 0 for a name that is none.
enum KeyKind : int { kNoKind = 0, kKeys = 1, kAnyKey = 2, kPhrase = 3, kSeries = 4, kAllKeys = 5 };

// The kind a name spells (exactly); kNoKind otherwise.
int keyMode(const std::string& kind);

// In the order of the position types (wildcard.h): "prefix" is kPrefix ... "anywhere" kAnywhere.
constexpr std::array<const char*, 4> kModifierNames = {"prefix", "suffix", "word", "anywhere"};
