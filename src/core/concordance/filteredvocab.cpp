/*
 * Carries the page's settings and the session's options into the engine's pass settings, sets the
 * passes up, has the engine fill the three lists and ends the passes before returning its outcome.
 */
#include "core/concordance/filteredvocab.h"

#include "core/base/host.h"
#include "core/base/yieldclock.h"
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
    YieldClock clock(host);
    engine.setUpPasses(session.scanner, session.currentProject, &session.referenceFilters, clock, ps);
    try {
        const RunOutcome outcome = engine.VocabFiltered(words, freqs, indices, session.rankKeys);
        engine.endPasses();
        return outcome;
    } catch (...) {
        // Once setUpPasses has returned, a run that throws still ends the passes before the
        // exception goes on to the caller.
        engine.endPasses();
        throw;
    }
}
