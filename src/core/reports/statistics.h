// The Statistics pages without their windows: the word frequency profile, the statistics report
// (types, tokens, their ratios and Yule's k) and the letter and non-letter frequencies, as the
// exact texts and cells the pages show, save and print.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/reports/wordlist.h"

class project;
struct Host;
struct Session;

// Where a run's word set came from.
using StatisticsMode = WordSource;

// One row of the profile: a frequency and the number of types that have it.
struct ProfileEntry {
    long frequency = 0;
    long types = 0;
};

// The frequency profile of a list of frequencies, ascending by frequency.
std::vector<ProfileEntry> frequencyProfile(std::vector<long> frequencies);

struct StatisticsPages {
    // Word Profile page.
    std::string profileLabel;
    std::string profileText;
    // Project Statistics page.
    std::string reportLabel;
    std::string reportText;
    // Letter Frequencies page: capital, its count, small, its count; and symbol, its count.
    // Letters and symbols are project bytes.
    std::vector<std::array<std::string, 4>> letterRows;
    std::vector<std::array<std::string, 2>> nonLetterRows;
};

// Everything a run writes into the three pages, from the word set's frequencies (any order),
// the project's totals and alphabet, and the byte counts of its texts.
StatisticsPages DoStatistics(const std::vector<long>& frequencies, StatisticsMode mode, const project& p,
                             const std::array<long, 256>& distribution);

struct StatisticsRequest {
    bool keywords = false;   // the KeyWords radio; All otherwise (not read while filtering)
    std::string filterText;  // used while the session's filters are on
};

struct StatisticsResult {
    // Refused: "Bad Filter" was shown and nothing else happened. Otherwise how reading the words
    // ended (the filtered vocabulary may have been stopped or found no file).
    RunOutcome outcome = RunOutcome::Completed;
    StatisticsMode mode = StatisticsMode::All;
    long types = 0;              // entries of the word set
    StatisticsPages pages;
};

// One run of the Statistics button: the filter check, the word set and the pages.
StatisticsResult DoOnStatistics(Session& session, const StatisticsRequest& request, Host& host,
                                const FilteredVocabularySource& filtered);
