// The end of the vocabulary pass by spelling (see spellings.h): the counted spellings spelled
// out into words and sort keys.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/scanner/spellingtable.h"

struct Scanner;
class YieldClock;

// The words of the counted spellings in sort-key order with their counts.
struct SpelledVocabulary {
    std::vector<std::string> words;
    std::vector<long> counts;
    long wordcount = 0;     // the words counted (those of the words listed)
    long maxwordwidth = 0;  // bytes of the longest word
};

// Each spelling spelled out into its word and sort key (as WordReader builds them), the words
// listed in sort-key order with their counts, spellings of one key added up. Words empty (all
// of ignored symbols) are left out. Adds the bytes of the escaped symbols to the byte
// statistics; releases the table. Each spelling spelled and listed and each comparison of the
// sort counts on the clock.
SpelledVocabulary spellVocabulary(const Scanner& scanner, SpellingTable& table, bool merged,
                                  std::array<long, 256>& distribution, std::array<bool, 256>& letterFlag,
                                  YieldClock& clock);
