// The start-up catalogue (jex.dat), read from memory, as a new project uses it: the catalogue is
// never left empty, the alphabet a new project starts with either is refused by the project
// check or commits and scans a text written in its own symbols, with counts that add up.
#include <algorithm>
#include <cstdint>
#include <numeric>

#include "core/alphabet/alphabetfile.h"
#include "core/project/commit.h"
#include "core/scanner/vocabulary.h"
#include "core/session/session.h"
#include "support.h"
#include "support/recording_host.h"

namespace {

// A text in the alphabet's own symbols: every symbol in its capital and small form, then the
// forms run together into words, over several lines.
std::string textOf(const AlphabetEntry& a) {
    std::vector<std::string> caps, smalls, codes;
    int error = 0;
    alphabet2symbols(a.capital, a.smaller, a.codings, caps, smalls, codes, error);
    std::string t;
    for (size_t i = 0; i < caps.size(); ++i) t += caps[i] + " " + smalls[i] + "\n";
    for (size_t i = 0; i < caps.size(); ++i) t += smalls[i] + (i % 4 == 3 ? " " : "");
    t += "\n";
    for (size_t i = caps.size(); i-- > 0;) t += caps[i];
    return t;
}

void checkVocabulary(const project& p) {
    const size_t n = p.vocabWords.size();
    FUZZ_CHECK(p.vocabFreq.size() == n && p.keyWords.size() == n && p.vocabcount == static_cast<int>(n),
               "vocabulary sizes");
    const long total = std::accumulate(p.vocabFreq.begin(), p.vocabFreq.end(), 0L);
    FUZZ_CHECK(total == p.wordcount, std::to_string(total) + " counted, " + std::to_string(p.wordcount) + " words");
    for (size_t i = 0; i < n; ++i) {
        FUZZ_CHECK(!p.vocabWords[i].empty() && p.vocabFreq[i] > 0, "entry " + std::to_string(i));
        FUZZ_CHECK(static_cast<int>(p.vocabWords[i].size()) <= p.maxwordwidth, "word wider than maxwordwidth");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Session& s = reusedSession();
    RecordingHost host;
    // The start-up load, from the file's bytes: overwriting the catalogue.
    const bool read = GetSchemesFromText(s.catalogue, std::string(reinterpret_cast<const char*>(data), size), false, host);
    FUZZ_CHECK(!s.catalogue.empty(), "the start-up catalogue is empty");
    FUZZ_CHECK(host.messages.size() == (read ? 0u : 1u), std::to_string(host.messages.size()) + " messages");

    const int preset = s.catalogue.presetIndex();
    FUZZ_CHECK(preset >= 0 && preset < static_cast<int>(s.catalogue.size()), "preset " + std::to_string(preset));
    for (int index : {preset, static_cast<int>(s.catalogue.size()) - 1}) {
        const AlphabetEntry a = s.catalogue.entry(static_cast<size_t>(index));
        const std::string text = writeScratch("t.txt", textOf(a));
        const int hinted = hintCodePage(a.hint);
        const int page = hinted >= 0 ? hinted : kDefaultCodePage;
        const ProjectDialogValues v = NewProjectValues(a, page, {text});
        if (!ValidateProjectValues(v, page).empty()) continue;  // the dialog refuses it

        const std::string before = sessionFingerprint(s);
        RecordingHost commit;
        if (!BeginCommit(s, v, SaveStamp{" 1 May 2020", "10:00:00", "Linux"}, commit)) {
            FUZZ_CHECK(oneReasonAfterNotes(commit.messages),
                       std::to_string(commit.messages.size()) + " messages, refused commit");
            FUZZ_CHECK(sessionFingerprint(s) == before, "a refused commit changed the session");
            continue;
        }
        FUZZ_CHECK(s.currentProject.codePageIndex() == page, "the hint's code page is not the project's");
        RecordingHost pass;
        const VocabularyPassResult r = GetVocabulary(s, scratchDir(), pass);
        FUZZ_CHECK(r.outcome == RunOutcome::Completed, "the pass did not complete");
        // A symbol whose two forms differ in length ("SS" and "\xDF") is named at every
        // compilation; nothing else has anything to say about a text that is there.
        FUZZ_CHECK(std::all_of(pass.messages.begin(), pass.messages.end(), compilerNote),
                   "the pass said " + pass.messages.back());
        FinishCommit(s, true);
        checkVocabulary(s.currentProject);
    }
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    AlphabetCatalogue shipped;
    NullHost quiet;
    if (GetSchemes(shipped, JEX_SOURCE_DATA, quiet)) {
        std::vector<AlphabetEntry> all;
        for (size_t i = 0; i < shipped.size(); ++i) all.push_back(shipped.entry(i));
        seeds.push_back({"jex-dat", AlphabetFileText(all)});
        // Each shipped alphabet alone, so each becomes the one a new project takes.
        for (size_t i = 0; i < shipped.size(); ++i)
            seeds.push_back({"alphabet-" + std::to_string(i), AlphabetFileText({all[i]})});
    }
    seeds.push_back({"roman", AlphabetFileText({RomanAlphabet()})});
    return seeds;
}
