#include "core/concordance/run.h"

#include <algorithm>

#include "core/base/codepage.h"
#include "core/base/fileio.h"
#include "core/base/host.h"
#include "core/base/settings.h"
#include "core/concordance/engine.h"
#include "core/scanner/sorts.h"
#include "core/scanner/wordtree.h"
#include "core/selection/keystable.h"
#include "core/selection/reference_filter.h"
#include "core/session/session.h"

namespace {

const char* const kBreak = "<BR></BR>\n";
constexpr long kMaxContext = 25000;
// The gauge's range while a keys table's rows are read.
constexpr long kKeysRange = 1000;

std::vector<long> countingIndices(size_t n) {
    std::vector<long> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<long>(i);
    return v;
}

// `cited` false: the citations were never written, and a count of none would read as a search
// that found nothing.
std::string countsLine(const RunSettings& rs, long number, long citations, bool stopped, bool cited = true) {
    std::string citationNoun = citations == 1 ? "citation" : "citations";
    if (stopped) citationNoun += " STOPPED";
    const std::string citedText = cited ? ", " + std::to_string(citations) + " " + citationNoun : std::string();
    const int kind = keyMode(rs.kind);
    if (kind == kKeys || rs.keysTable) {
        std::string noun;
        if (rs.keysTable) noun = number == 1 ? "Entry" : "Entries";
        else noun = number == 1 ? "key" : "keys";
        return " " + std::to_string(number) + " " + noun + citedText;
    }
    if (kind != kNoKind) return " " + rs.kind + citedText;
    return " ";
}

PassSettings passSettingsFor(bool line, const Session& s, const RunSettings& rs) {
    const CommandOptions& o = s.options;
    PassSettings ps;
    ps.reader.referenceFormat = rs.referenceFormat;
    ps.reader.leadingZero = o.leadingZero;
    ps.reader.let = o.let;
    ps.reader.exact = rs.exact;
    ps.reader.projectDir = rs.projectDir;
    ps.options = optionsInCodePage(o, s.currentProject.codePageIndex());
    ps.lineEngine = line;
    ps.indexLayout = rs.indexLayout;
    ps.kwicOrder = line ? 0 : std::clamp(rs.kwicOrder, 0, 2);
    const long context = std::clamp(o.context, 0L, kMaxContext);
    ps.leftContext = context / 2;
    ps.rightContext = context - ps.leftContext;
    ps.contextPath = rs.contextPath;
    // The keys a run has to read and index, known before it reads them: a table's rows, the
    // keywords; a typed key takes no time worth a status line.
    if (rs.keysTable) ps.showKeySteps = keyStepsShown(s.keyTexts.size());
    else if (rs.keywords) ps.showKeySteps = keyStepsShown(s.currentProject.keyWords.size());
    return ps;
}

// The page of a run: written into the result, or streamed into its file as the passes write it.
class RunPage {
public:
    RunPage(bool line, const Session& s, const RunSettings& rs, RunResult& r, YieldClock& clock)
        : line_(line), charset_(array[s.currentProject.codePageIndex()]), path_(rs.pagePath), result_(r),
          host_(clock.host()), sink_(path_.empty() ? PageSink(r.page) : PageSink(file_)) {
        file_.waitWith(&clock);
    }

    PageSink& sink() { return sink_; }
    // The page begins: its file is opened and its head written. A file that cannot be opened is
    // reported when the run ends, once for the page and its records.
    void open() {
        opened_ = true;
        if (!path_.empty() && !file_.open(path_, AtomicFile::Kind::ResultFile)) result_.pageFailed = true;
        sink_ += concordancePageHead(line_, charset_);
    }
    // An opened page ends with its foot, and its file is completed.
    void close() {
        if (!opened_) return;
        sink_ += concordancePageFoot();
        sink_.flush();
        // A page that cannot be written leaves the file as it was, whoever runs the program: a
        // read-only page is not emptied behind its mode by root.
        if (!path_.empty() && file_.isOpen() && !file_.commit()) result_.pageFailed = true;
        if (result_.pageFailed) host_.message(resultsNotWritten(path_, file_.reason()));
    }
    // A page with nothing to cite (its records could not be written, which was said) is not
    // written either: the file keeps what it held.
    void abandon() {
        result_.pageFailed = true;
        result_.page.clear();
        opened_ = false;
        file_.abandon();
    }

private:
    bool line_;
    std::string charset_;
    std::string path_;
    RunResult& result_;
    Host& host_;
    AtomicFile file_;
    PageSink sink_;
    bool opened_ = false;
};

// Hands each word of a key text, as scanKeyText gives them, to `take`, the program already in
// the machine. A row may be a megabyte: its bytes are placed, and its symbols read, on the
// clock.
template <class Take>
void eachKeyWord(ConcordanceEngine& e, Session& s, const std::string& text, YieldClock& clock, Take take) {
    Scanner& scanner = s.scanner;
    scanner.feedString(text, clock);
    std::string word;
    long code = 0;
    // Every call takes at least one symbol of the line, so the line bounds the loop.
    for (size_t guard = 0; guard <= text.size() + 1; ++guard) {
        e.GetWord(scanner, word, code, clock);
        if (code >= CODE_ACTUAL_EOL) break;
        if (!word.empty()) take(word);
    }
}

// What a run's passes come to.
struct Tally {
    long number = 0;  // keys, keywords or keys-table rows
    long citations = 0;
    RunOutcome outcome = RunOutcome::Completed;
};

void onePass(ConcordanceEngine& e, const std::string& kind, const std::string& modifier,
             const std::vector<std::string>& keys, bool fromKeywords, RunPage& page, Tally& t) {
    // Half a million keywords are a few megabytes: made room for at once, added on the clock.
    KeyLists lists;
    size_t bytes = 0;
    for (const std::string& k : keys) bytes += k.size();
    lists.reserve(1, bytes);
    lists.begin(kind, modifier, fromKeywords);
    for (const std::string& k : keys) {
        lists.addKey(k);
        e.runClock().tick();
    }
    t.outcome = e.concordances(lists, t.citations, page.sink());
    lists.release(e.runClock());
}

// The selected keywords in the key bar's order: the project's own lists sorted in place, or an
// inverted copy sorted into `inverted`. The sorts count on the run's clock.
const std::vector<std::string>& sortedKeywords(Session& s, const RunSettings& rs, YieldClock& clock,
                                               std::vector<std::string>& inverted) {
    project& p = s.currentProject;
    if (rs.invert) {
        std::vector<long> freqs;
        MakeInvertedArray(s.scanner, p.keyWords, p.keyWordFreq, inverted, freqs, p.capitaloption, false, clock);
        std::vector<long> order = countingIndices(inverted.size());
        if (!inverted.empty())
            quickSortArray(0, static_cast<int>(inverted.size()) - 1, inverted, freqs, order, rs.sortMode, clock);
        return inverted;
    }
    const size_t n = std::min({p.keyWords.size(), p.keyWordFreq.size(), p.keyWordIndex.size()});
    p.keyWords.resize(n);
    p.keyWordFreq.resize(n);
    p.keyWordIndex.resize(n);
    if (n > 0) quickSortArray(0, static_cast<int>(n) - 1, p.keyWords, p.keyWordFreq, p.keyWordIndex, rs.sortMode, clock);
    return p.keyWords;
}

void keywordRun(ConcordanceEngine& e, Session& s, const RunSettings& rs, RunPage& page, Tally& t) {
    t.number = static_cast<long>(s.currentProject.keyWords.size());
    if (t.number == 0) return;
    std::vector<std::string> inverted;
    const std::vector<std::string>& keys = sortedKeywords(s, rs, e.runClock(), inverted);
    page.open();
    if (!keys.empty()) onePass(e, rs.kind, rs.modifier, keys, true, page, t);
}

// The key lists of a table's rows, each row's words as the key scan gives them (the scan uses
// the machine that reads the text, so all rows are read first). Rows without words make no
// list. `firstRow` gets the row of the first list; true when Stop was pressed meanwhile.
[[nodiscard]] bool tableListsStopped(ConcordanceEngine& e, Session& s, long rows, KeyLists& lists, long& firstRow) {
    YieldClock& clock = e.runClock();
    Step reading = e.passSettings().showKeySteps ? Step(clock, "Reading the keys of " + std::to_string(rows) + " rows",
                                                        static_cast<uint64_t>(rows), kKeysRange)
                                                 : Step::silent(clock);
    size_t bytes = 0;
    for (long j = 0; j < rows; ++j) {
        bytes += s.keyTexts[static_cast<size_t>(j)].size();
        clock.tick();
    }
    lists.reserve(static_cast<size_t>(rows), bytes);
    s.scanner.KPMload();
    for (long j = 0; j < rows; ++j) {
        if (reading.countStopped()) return true;
        const size_t row = static_cast<size_t>(j);
        // The words go straight into the row's list, begun at its first word: a row of a
        // quarter of a million words is never copied whole.
        bool listed = false;
        eachKeyWord(e, s, s.keyTexts[row], clock, [&](const std::string& word) {
            if (!listed) lists.begin(s.keyChoices[row], s.keyModifiers[row]);
            listed = true;
            lists.addKey(word);
            clock.tick(itemsOfBytes(word.size()));
        });
        if (listed && firstRow < 0) firstRow = j;
    }
    reading.finish();
    return false;
}

void tableRun(ConcordanceEngine& e, Session& s, const RunSettings& rs, RunPage& page, Tally& t) {
    const long rows = static_cast<long>(std::min({s.keyChoices.size(), s.keyModifiers.size(), s.keyTexts.size()}));
    t.number = rows;
    if (rows < 1) return;
    page.open();
    auto separate = [&](long row) {
        // Before every row but the first, also after rows that had no words.
        if (row == 0) return;
        page.sink() += kBreak;
        if (rs.indexLayout) page.sink() += kBreak;
    };
    if (rs.tableRowByRow) {
        for (long j = 0; j < rows; ++j) {
            std::vector<std::string> keys = scanKeyText(e, s, s.keyTexts[j], e.runClock());
            if (keys.empty()) continue;
            separate(j);
            onePass(e, s.keyChoices[j], s.keyModifiers[j], keys, false, page, t);
            // Stop ends the whole table; a missing first file would be missing for every row,
            // and records that cannot be written fail every row.
            if (t.outcome != RunOutcome::Completed) break;
        }
        return;
    }
    KeyLists lists;
    long firstRow = -1;
    if (tableListsStopped(e, s, rows, lists, firstRow)) t.outcome = RunOutcome::Stopped;
    else if (!lists.empty())
        t.outcome = e.concordances(lists, t.citations, page.sink(), [&](size_t i) { separate(i == 0 ? firstRow : 1); });
    lists.release(e.runClock());
}

void typedKeyRun(ConcordanceEngine& e, Session& s, const RunSettings& rs, const std::string& typed, RunPage& page,
                 Tally& t, RunResult& r) {
    std::vector<std::string> keys = scanKeyText(e, s, typed, e.runClock());
    t.number = static_cast<long>(keys.size());
    if (keys.empty()) {
        r.showKeyHint = true;
        return;
    }
    page.open();
    onePass(e, rs.kind, rs.modifier, keys, false, page, t);
}

// The typed key as it is searched: one too long is cut, with a message.
std::string typedKeyOf(const RunSettings& rs, Host& host) {
    std::string typed = rs.typedKey;
    if (typed.size() > kMaxTypedKey) {
        host.message("The key is longer than " + std::to_string(kMaxTypedKey) +
                     " characters: only its beginning is searched.");
        typed.resize(kMaxTypedKey);
    }
    return typed;
}

// The engine's run, from its set-up to its end however the run ends: nothing of it is kept.
class EngineRun {
public:
    EngineRun(ConcordanceEngine& e, Session& s, YieldClock& clock, const PassSettings& settings) : e_(e) {
        e.setUpPasses(s.scanner, s.currentProject, &s.referenceFilters, clock, settings);
    }
    ~EngineRun() { e_.endPasses(); }
    EngineRun(const EngineRun&) = delete;
    EngineRun& operator=(const EngineRun&) = delete;

private:
    ConcordanceEngine& e_;
};

RunResult runConcordance(bool line, ConcordanceEngine& e, Session& s, const RunSettings& rs, YieldClock& clock) {
    RunResult r;
    Host& host = clock.host();
    r.outcome = InstallRunFilter(s.referenceFilters, rs.filterText, host);
    if (r.outcome == RunOutcome::Refused) return r;
    host.clearStop();
    EngineRun run(e, s, clock, passSettingsFor(line, s, rs));

    RunPage page(line, s, rs, r, clock);
    Tally t;
    if (rs.keywords) {
        keywordRun(e, s, rs, page, t);
    } else {
        const std::string typed = typedKeyOf(rs, host);
        r.keyAdded = AddKey(s, rs.kind, rs.modifier, typed);
        s.scanner.KPMload();
        if (rs.keysTable) tableRun(e, s, rs, page, t);
        else typedKeyRun(e, s, rs, typed, page, t, r);
    }

    r.outcome = t.outcome;
    r.citations = t.citations;
    r.keyCount = t.number;
    // Cut short by Stop in its search or its output: the counts are partial.
    r.countsLine = countsLine(rs, t.number, t.citations, t.outcome == RunOutcome::Stopped,
                              t.outcome != RunOutcome::Failed);
    // Letting go of a large run's lists and index takes a stretch of its own, before the page's
    // file is completed.
    e.runClock().breathe();
    if (t.outcome == RunOutcome::Failed) page.abandon();
    else page.close();
    if (r.pageFailed) r.countsLine = pageNotWritten(r.countsLine);
    return r;
}

}  // namespace

std::vector<std::string> scanKeyText(ConcordanceEngine& e, Session& s, const std::string& text, YieldClock& clock) {
    std::vector<std::string> words;
    s.scanner.KPMload();
    eachKeyWord(e, s, text, clock, [&](const std::string& word) { words.push_back(word); });
    return words;
}

RunResult DoOnKwic(ConcordanceEngine& engine, Session& session, const RunSettings& settings, YieldClock& clock) {
    return runConcordance(false, engine, session, settings, clock);
}

RunResult DoOnLine(ConcordanceEngine& engine, Session& session, const RunSettings& settings, YieldClock& clock) {
    return runConcordance(true, engine, session, settings, clock);
}

RunResult DoOnKwic(ConcordanceEngine& engine, Session& session, const RunSettings& settings, Host& host) {
    YieldClock clock(host);
    return DoOnKwic(engine, session, settings, clock);
}

RunResult DoOnLine(ConcordanceEngine& engine, Session& session, const RunSettings& settings, Host& host) {
    YieldClock clock(host);
    return DoOnLine(engine, session, settings, clock);
}

std::string concordancePageHead(bool line, const std::string& charsetName) {
    std::string head = "<HTML>\n<HEAD>\n";
    head += line ? "<TITLE>jex line results</TITLE>\n" : "<TITLE>jex kwic results</TITLE>\n";
    head += "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + charsetName + "\">\n";
    head += "</HEAD>\n<BODY><P><FONT><TT>\n";
    return head;
}

std::string concordancePageFoot() { return "\n</TT></FONT></P></BODY>\n</HTML>\n"; }
