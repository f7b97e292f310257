#include "core/concordance/filteredvocab.h"

#include "core/base/host.h"
#include "core/concordance/engine.h"
#include "core/session/session.h"

RunOutcome FilteredVocabulary(ConcordanceEngine& engine, Session& session, const FilteredVocabularySettings& settings,
                              Host& host, std::vector<std::string>& words, std::vector<long>& freqs,
                              std::vector<long>& indices) {
    PassSettings ps;
    ps.reader.referenceFormat = settings.referenceFormat;
    ps.reader.leadingZero = session.options.leadingZero;
    ps.reader.let = session.options.let;
    ps.reader.exact = settings.exact;
    ps.reader.projectDir = settings.projectDir;
    ps.options = session.options;
    host.clearStop();
    engine.setUpPasses(session.scanner, session.currentProject, &session.referenceFilters, host, ps);
    return engine.VocabFiltered(words, freqs, indices, session.rankKeys);
}
