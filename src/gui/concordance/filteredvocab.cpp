// The Concordance page's side of the reference-filtered vocabulary.
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "core/concordance/engine.h"
#include "core/concordance/filteredvocab.h"
#include "gui/app/guihost.h"
#include "gui/app/myframe.h"
#include "gui/app/runguard.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"

bool ConcordancePanel::VocabFiltered(std::vector<std::string>& words, std::vector<long>& freqs,
                                     std::vector<long>& indices) {
    MyFrame* f = frame();
    if (!f || running_) return false;
    wxBusyCursor busy;
    const int cp = f->currentProject.codePageIndex();
    if (!engine_) engine_ = std::make_unique<ConcordanceEngine>();

    FilteredVocabularySettings settings;
    settings.referenceFormat = FromWx(referenceFormat->GetValue(), cp);
    settings.exact = exactCheck->GetValue();
    settings.projectDir = f->openDir;

    GuiHost host(cp);
    host.watchStop(&stopRequested);
    host.showProgressIn(statusLabel, runGauge);
    stopRequested = false;
    running_ = true;
    bool read = false;
    {
        RunGuard guard(f, {}, &stopRequested);
        read = FilteredVocabulary(*engine_, f->session, settings, host, words, freqs, indices);
    }
    running_ = false;
    return read;
}
