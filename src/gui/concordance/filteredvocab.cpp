// The Concordance page's side of the reference-filtered vocabulary.
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "core/concordance/engine.h"
#include "core/concordance/filteredvocab.h"
#include "gui/app/countsline.h"
#include "gui/app/guardedpass.h"
#include "gui/app/myframe.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"

// Refusal comes before the engine, the settings or the lists are touched. The engine is made on
// first use and kept for later passes, and the core's outcome is handed back unchanged.
RunOutcome ConcordancePanel::VocabFiltered(std::vector<std::string>& words, std::vector<long>& freqs,
                                           std::vector<long>& indices) {
    MyFrame* f = frame();
    // The page's engine serves one pass at a time.
    if (!f || running_) return RunOutcome::Refused;
    const int cp = f->currentProject.codePageIndex();
    if (!engine_) engine_ = std::make_unique<ConcordanceEngine>();

    FilteredVocabularySettings settings;
    settings.referenceFormat = FromWx(referenceFormat->GetValue(), cp);
    settings.exact = exactCheck->GetValue();
    settings.projectDir = f->openDir;

    // Declared before the guard so that it is destroyed after it: the pass borrows its label and
    // gauge. The guard also gets running_, the flag tested above.
    CountsProgress progress(*counts, false);
    GuardedPass pass(PassSetup(f, cp).stoppedBy(&stopRequested).progressIn(progress.Label(), progress.Gauge()).marks(&running_));
    return FilteredVocabulary(*engine_, f->session, settings, pass.host(), words, freqs, indices);
}
