// A concordance run: what pressing Kwic or Line does, without the windows. The run decides
// where the keys come from (the typed key, the selected keywords, or the keys table), makes one
// pass per key list, wraps the passes' bodies in the page's head and foot and composes the
// counts line.
#pragma once

#include <string>
#include <vector>

#include "core/base/outcome.h"
#include "core/selection/keykinds.h"

struct Host;
struct Session;
class YieldClock;
class ConcordanceEngine;
class YieldClock;

// The page's controls, read once when the run starts.
struct RunSettings {
    std::string kind = kKeyKindNames[0];      // the kind box's text
    std::string modifier = kModifierNames[0]; // one of kModifierNames; "" with KeyWords
    bool keywords = false;            // the KeyWords radio
    bool keysTable = false;           // the keys-table check box
    std::string typedKey;
    bool exact = false;
    bool indexLayout = false;
    int kwicOrder = 0;                // 0 "As it occurs", 1 "Left context", 2 "Right context"
    std::string referenceFormat;
    int sortMode = 0;                 // the key bar's sort order, 0..5
    bool invert = false;              // the key bar's Invert
    std::string filterText;           // used while the session's filters are on
    std::string contextPath;          // the context-record file
    // When set, the page is written to this file as it grows (and `RunResult::page` stays
    // empty); otherwise it is returned whole in `RunResult::page`.
    std::string pagePath;
    std::string projectDir;           // relative project files resolve against it
    // The keys table searched with one pass over the text per row instead of one reading for
    // all rows (the same page, kept to check that against).
    bool tableRowByRow = false;
};

struct RunResult {
    // Refused: "Bad Filter" was shown and nothing else happened. Otherwise how its last pass
    // ended: Stopped (" STOPPED" ends the counts line), NoFile, Failed (the context records could
    // not be written: nothing was cited, and the page is not written).
    RunOutcome outcome = RunOutcome::Completed;
    std::string page;
    std::string countsLine = " ";
    long citations = 0;
    long keyCount = 0;           // keys, keywords or keys-table rows the run had to search
    bool showKeyHint = false;    // the typed key gave no word
    bool keyAdded = false;       // the typed key became a new keys-table row

    // The page could not be written (said once, and the counts line says so): the file keeps
    // what it held before, which is not this run's page.
    bool pageFailed = false;

    // The run made a new page, as every run does that had something to search: `page` holds
    // it whole, or the page file does.
    bool pageWritten() const { return outcome != RunOutcome::Refused && keyCount > 0 && !pageFailed; }
};

// Typed keys longer than this are cut (with a message) before they are scanned.
constexpr size_t kMaxTypedKey = 25000;

// A run on the clock of whoever runs it (the window shows the page on the same clock, so the
// time between two yields runs on from the run into the showing).
RunResult DoOnKwic(ConcordanceEngine& engine, Session& session, const RunSettings& settings, YieldClock& clock);
RunResult DoOnLine(ConcordanceEngine& engine, Session& session, const RunSettings& settings, YieldClock& clock);
// The same on a clock of the run's own.
RunResult DoOnKwic(ConcordanceEngine& engine, Session& session, const RunSettings& settings, Host& host);
RunResult DoOnLine(ConcordanceEngine& engine, Session& session, const RunSettings& settings, Host& host);

// The words of a key text in the spelling the search compares words in (the engine's exact
// and let settings must be set), each symbol read counted on the clock. Loads the scanner
// program.
std::vector<std::string> scanKeyText(ConcordanceEngine& engine, Session& session, const std::string& text,
                                     YieldClock& clock);

// Head and foot of a result page; `charsetName` goes into its META line.
std::string concordancePageHead(bool line, const std::string& charsetName);
std::string concordancePageFoot();
