/*
 * Moves keyword choices between a project's vocabulary flags and word files. Export writes the
 * words in the working selection, one a line. Import and the stop list read a text through the
 * scanner, look each word up in a VocabularyLookup and pass over words the vocabulary lacks.
 * Import changes flags while it reads; the stop list gathers its matches first and changes them at
 * the end.
 */
#include "core/selection/keywordfiles.h"

#include <vector>

#include "core/base/fileio.h"
#include "core/base/host.h"
#include "core/base/yieldclock.h"
#include "core/project/commit.h"
#include "core/project/project.h"
#include "core/scanner/scanner.h"
#include "core/selection/keywords.h"
#include "core/session/session.h"

VocabularyLookup::VocabularyLookup(const project& p) {
    const size_t n = VocabularySize(p);
    index_.reserve(n);
    // The first of equal words wins.
    for (size_t i = 0; i < n; ++i) index_.try_emplace(p.vocabWords[i], i);
}

long VocabularyLookup::find(std::string_view word) const {
    const auto it = index_.find(word);
    return it == index_.end() ? -1 : static_cast<long>(it->second);
}

std::string KeywordFileText(const project& p) {
    std::string out;
    const size_t n = VocabularySize(p);
    for (size_t i = 0; i < n; ++i) {
        if (!InWorkingSelection(p.vocabFlag[i])) continue;
        out += p.vocabWords[i];
        out += '\n';
    }
    return out;
}

bool ExportKeywords(const project& p, const std::string& path, Host& host) {
    return writeFileAtomically(path, KeywordFileText(p), host);
}

void KeywordFileReader::next() { s_.kpm.KPMsymbol(s_.value, &s_.kpmrank, &s_.codetype); }

void KeywordFileReader::append(std::string& word) const {
    word += merged_ ? s_.mergedText(s_.kpmrank, s_.value) : s_.value;
}

// Works one symbol ahead: on entry the scanner's codetype describes a symbol already read but not
// yet used, and on return the one after the word. A word comes back as CODE_ALPHA, whatever the
// codes of its letters.
void KeywordFileReader::GetWord(std::string& word, long& type) {
    if (s_.codetype == CODE_FINAL_EOF) {
        type = CODE_FINAL_EOF;
        return;
    }
    if (s_.codetype == CODE_ACTUAL_EOF) {
        word.clear();
        type = CODE_ACTUAL_EOF;
        return;
    }
    // Skips what stands between words. A line end needs KPMlinein to bring in the next line before
    // another symbol can be read.
    while (!ISLETTER(s_.codetype) && s_.codetype != CODE_ACTUAL_EOF && s_.codetype != CODE_FINAL_EOF) {
        if (s_.codetype == CODE_ACTUAL_EOL) {
            type = CODE_ACTUAL_EOL;
            s_.kpm.KPMlinein();
        }
        next();
    }
    word.clear();
    // The file ended while looking for a word: the type says how far the reading got.
    if (!ISLETTER(s_.codetype)) return;
    // A symbol of this code at the start is a word by itself, even when letters follow directly.
    if (s_.codetype == CODE_UNIQUE) {
        append(word);
        next();
        type = CODE_ALPHA;
        return;
    }
    while (ISLETTER(s_.codetype)) {
        const long c = s_.codetype;
        // The symbol is kept for the next call but recoded as a plain letter; left as it was, it
        // would end every following call here before anything was read.
        if (c == CODE_DRIGHT) {
            // This symbol begins the next word.
            s_.codetype = CODE_ALPHA;
            break;
        }
        // An ignored symbol adds nothing to the word but does not end it either.
        if (c != CODE_IGNORE) append(word);
        next();
        // This symbol closes the word it belongs to, so it is appended before the loop ends.
        if (c == CODE_DLEFT) break;
        // The end-hyphen marker only stands before a line end: the word goes on in the next line.
        if (s_.codetype == CODE_ENDHYPHEN) {
            s_.kpm.KPMlinein();
            next();
        }
    }
    type = CODE_ALPHA;
}

namespace {

// Loads the compiled program and opens the file, with the machine's messages going to the
// host; false (reported) when either fails.
bool openForReading(Scanner& scanner, const std::string& path, YieldClock& clock) {
    if (!scanner.KPMload()) return false;
    return scanner.openText(path, clock) == 0;
}

}  // namespace

bool ImportKeywords(Scanner& scanner, project& p, const std::string& path, KeywordImport how,
                    Host& host) {
    KPMHostScope scope(scanner.kpm, host);
    YieldClock clock(host);
    // Opening comes before the selection is cleared, so a file that cannot be opened leaves a
    // Replace without effect.
    if (!openForReading(scanner, path, clock)) return false;
    clock.yieldNow();
    const VocabularyLookup lookup(p);
    if (how == KeywordImport::Replace) ClearWorkingSelection(p);
    const bool on = how != KeywordImport::Remove;
    KeywordFileReader reader(scanner, p.capitaloption);
    std::string word;
    long type = 0;
    for (;;) {
        reader.GetWord(word, type);
        // When the text ends after a word without another line end, type can still be CODE_ALPHA
        // from the call before, with an empty word; the next call then reports the end.
        if (type != CODE_ALPHA) break;
        const long i = lookup.find(word);
        if (i >= 0) SetWorking(p, static_cast<size_t>(i), on);
        clock.tick();
    }
    scanner.kpm.KPMclose();
    return true;
}

StopListResult ApplyStopList(Session& session, const std::string& path, Host& host) {
    StopListResult result;
    Scanner& scanner = session.scanner;
    project& p = session.currentProject;
    if (!Create_code_tablesKPM(scanner, p, host)) return result;
    KPMHostScope scope(scanner.kpm, host);
    if (!scanner.KPMload()) return result;
    YieldClock clock(host);
    if (scanner.openText(path, clock) != 0) {
        result.outcome = RunOutcome::NoFile;
        return result;
    }
    // The words are gathered first, so a Stop leaves every keyword as it was.
    clock.yieldNow();
    bool stopped = clock.stopRequested();
    const VocabularyLookup lookup(p);
    std::vector<size_t> found;
    std::string word, key;
    long code = 0;
    while (!stopped && code != CODE_ACTUAL_EOF && code != CODE_FINAL_EOF) {
        scanner.jexGetWord(word, code, key, p.capitaloption);
        if (ISLETTER(code) && !word.empty()) {
            const long i = lookup.find(word);
            if (i >= 0) found.push_back(static_cast<size_t>(i));
        }
        stopped = clock.tickStopped();
    }
    // Closed before the stop is looked at, so a stopped run and a full one both leave the text
    // closed.
    scanner.kpm.KPMclose();
    if (stopped) {
        result.outcome = RunOutcome::Stopped;
        return result;
    }

    for (size_t i : found) {
        // Counts only words whose flag was set. A keyword listed twice in the file is in found
        // twice, but its flag is 0 the second time, so removed goes up by one.
        if (p.vocabFlag[i] > 0) ++result.removed;
        p.vocabFlag[i] = 0;
    }
    // Runs once all flags are final, and before the summary is taken.
    RebuildKeywordArrays(p);
    result.summary = KeywordSummary(p);
    result.outcome = RunOutcome::Completed;
    return result;
}
