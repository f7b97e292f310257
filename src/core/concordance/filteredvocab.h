// The reference-filtered vocabulary as the Word List and Statistics pages ask for it: the
// Concordance page's reference format and Exact box and the session's options set up the
// engine's pass over every project file.
#pragma once

#include <string>
#include <vector>

#include "core/base/outcome.h"

class ConcordanceEngine;
struct Host;
struct Session;

struct FilteredVocabularySettings {
    std::string referenceFormat;  // the letters the filter tests
    bool exact = false;           // the Exact box: words in their exact spelling
    std::string projectDir;       // relative project files resolve against it
};

// Fills the three lists with the words of the passages the session's installed filter sets
// accept (sort-key order, counts, indices 0..n-1): Completed, or Stopped with the words read so
// far. NoFile, lists untouched and the reason shown, when the first file is missing.
RunOutcome FilteredVocabulary(ConcordanceEngine& engine, Session& session, const FilteredVocabularySettings& settings,
                              Host& host, std::vector<std::string>& words, std::vector<long>& freqs,
                              std::vector<long>& indices);
