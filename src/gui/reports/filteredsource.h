// The Concordance page's reference-filtered vocabulary as the source a word list or statistics
// run asks for its words while filtering is on.
#pragma once

#include "core/reports/wordlist.h"
#include "gui/concordance/concordancepanel.h"

inline FilteredVocabularySource FilteredSourceOf(ConcordancePanel* page) {
    return [page](std::vector<std::string>& words, std::vector<long>& freqs, std::vector<long>& indices) {
        return page->VocabFiltered(words, freqs, indices);
    };
}
