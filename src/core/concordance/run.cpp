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

std::vector<long> countingIndices(size_t n) {
    std::vector<long> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<long>(i);
    return v;
}

std::string countsLine(const RunSettings& rs, long number, long citations, bool stopped) {
    std::string citationNoun = citations == 1 ? "citation" : "citations";
    if (stopped) citationNoun += " STOPPED";
    const std::string cited = std::to_string(citations) + " " + citationNoun;
    const int kind = keyMode(rs.kind);
    if (kind == kKeys || rs.keysTable) {
        std::string noun;
        if (rs.keysTable) noun = number == 1 ? "Entry" : "Entries";
        else noun = number == 1 ? "key" : "keys";
        return " " + std::to_string(number) + " " + noun + ", " + cited;
    }
    if (kind != kNoKind) return " " + rs.kind + ", " + cited;
    return " ";
}

RunResult runConcordance(bool line, ConcordanceEngine& e, Session& s, const RunSettings& rs, Host& host) {
    RunResult r;
    ReferenceFilterSets& filters = s.referenceFilters;
    r.outcome = InstallRunFilter(filters, rs.filterText, host);
    if (r.outcome == RunOutcome::Refused) return r;

    const CommandOptions& o = s.options;
    e.totalReferenceLength = 0;
    e.codeEOLactive = true;
    e.eolCount = 1;
    e.stopFilterMet = false;
    host.clearStop();
    const long context = std::clamp(o.context, 0L, kMaxContext);
    e.leftContext = context / 2;
    e.rightContext = context - e.leftContext;

    PassSettings ps;
    ps.reader.referenceFormat = rs.referenceFormat;
    ps.reader.leadingZero = o.leadingZero;
    ps.reader.let = o.let;
    ps.reader.exact = rs.exact;
    ps.reader.projectDir = rs.projectDir;
    ps.options = optionsInCodePage(o, s.currentProject.codePageIndex());
    ps.kwicOrder = line ? 0 : std::clamp(rs.kwicOrder, 0, 2);
    ps.contextPath = rs.contextPath;
    e.setUpPasses(s.scanner, s.currentProject, &filters, host, ps);
    // Typed keys are spelt as the search will compare words.
    e.exactCheck = rs.exact;
    e.runLet = o.let && !rs.exact;

    // The page: written into `r.page`, or streamed into its file as the passes write it.
    AtomicFile pageFile;
    PageSink page = rs.pagePath.empty() ? PageSink(r.page) : PageSink(pageFile);
    bool wrote = false;
    auto openPage = [&] {
        wrote = true;
        if (!rs.pagePath.empty() && !pageFile.open(rs.pagePath)) {
            r.pageFailed = true;
            host.message(cannotWrite(rs.pagePath, pageFile.reason()));
        }
        page += concordancePageHead(line, array[s.currentProject.codePageIndex()]);
    };
    long number = 0;
    long citations = 0;
    RunOutcome outcome = RunOutcome::Completed;
    auto callEngine = [&](const std::string& kind, const std::string& modifier, const std::vector<std::string>& keys,
                          bool fromKeywords) {
        const std::vector<long> indices = countingIndices(keys.size());
        outcome = line ? e.lineConcordance(kind, modifier, keys, indices, fromKeywords, rs.indexLayout, citations, page)
                       : e.kwicConcordance(kind, modifier, keys, indices, fromKeywords, rs.indexLayout, citations, page);
    };

    if (rs.keywords) {
        project& p = s.currentProject;
        number = static_cast<long>(p.keyWords.size());
        if (!p.keyWords.empty()) {
            std::vector<std::string> keys;
            if (rs.invert) {
                std::vector<long> freqs;
                MakeInvertedArray(s.scanner, p.keyWords, p.keyWordFreq, keys, freqs, p.capitaloption, false);
                std::vector<long> order = countingIndices(keys.size());
                if (!keys.empty())
                    quickSortArray(0, static_cast<int>(keys.size()) - 1, keys, freqs, order, rs.sortMode);
            } else {
                const size_t n = std::min({p.keyWords.size(), p.keyWordFreq.size(), p.keyWordIndex.size()});
                p.keyWords.resize(n);
                p.keyWordFreq.resize(n);
                p.keyWordIndex.resize(n);
                if (n > 0)
                    quickSortArray(0, static_cast<int>(n) - 1, p.keyWords, p.keyWordFreq, p.keyWordIndex, rs.sortMode);
                keys = p.keyWords;
            }
            openPage();
            if (!keys.empty()) callEngine(rs.kind, rs.modifier, keys, true);
        }
    } else {
        std::string typed = rs.typedKey;
        if (typed.size() > kMaxTypedKey) {
            host.message("The key is longer than " + std::to_string(kMaxTypedKey) +
                         " characters: only its beginning is searched.");
            typed.resize(kMaxTypedKey);
        }
        r.keyAdded = AddKey(s, rs.kind, rs.modifier, typed);
        s.scanner.KPMload();
        if (rs.keysTable) {
            const long rows = static_cast<long>(
                std::min({s.keyChoices.size(), s.keyModifiers.size(), s.keyTexts.size()}));
            number = rows;
            auto separate = [&](long row) {
                // Before every row but the first, also after rows that had no words.
                if (row == 0) return;
                page += kBreak;
                if (rs.indexLayout) page += kBreak;
            };
            if (rows >= 1 && rs.tableRowByRow) {
                openPage();
                for (long j = 0; j < rows; ++j) {
                    const std::vector<std::string> keys = scanKeyText(e, s, s.keyTexts[j]);
                    if (keys.empty()) continue;
                    separate(j);
                    callEngine(s.keyChoices[j], s.keyModifiers[j], keys, false);
                    // Stop ends the whole table; a missing first file would be missing for
                    // every row, and records that cannot be written fail every row.
                    if (outcome != RunOutcome::Completed) break;
                }
            } else if (rows >= 1) {
                openPage();
                // Every row's words first: the key scan uses the machine that reads the text.
                std::vector<KeyList> lists;
                std::vector<long> rowOf;
                for (long j = 0; j < rows; ++j) {
                    std::vector<std::string> keys = scanKeyText(e, s, s.keyTexts[j]);
                    if (keys.empty()) continue;
                    std::vector<long> indices = countingIndices(keys.size());
                    lists.push_back(KeyList{s.keyChoices[j], s.keyModifiers[j], std::move(keys), std::move(indices)});
                    rowOf.push_back(j);
                }
                if (!lists.empty()) {
                    auto before = [&](size_t i) { separate(rowOf[i]); };
                    outcome = e.concordances(line, lists, rs.indexLayout, citations, page, before);
                }
            }
        } else {
            const std::vector<std::string> keys = scanKeyText(e, s, typed);
            number = static_cast<long>(keys.size());
            if (keys.empty()) {
                r.showKeyHint = true;
            } else {
                openPage();
                callEngine(rs.kind, rs.modifier, keys, false);
            }
        }
    }

    r.outcome = outcome;
    r.citations = citations;
    r.keyCount = number;
    // Cut short by Stop in its search or its output: the counts are partial.
    r.countsLine = countsLine(rs, number, citations, outcome == RunOutcome::Stopped);
    // Counts of a run that could not keep its citations would pass for an empty result.
    if (outcome == RunOutcome::Failed) r.countsLine = " Cannot write " + rs.contextPath;
    if (wrote) {
        page += concordancePageFoot();
        page.flush();
        if (!rs.pagePath.empty()) {
            // A page that cannot be written leaves the file as it was, whoever runs the
            // program: a read-only page is not emptied behind its mode by root.
            if (pageFile.isOpen() && !pageFile.commit()) {
                r.pageFailed = true;
                host.message(cannotWrite(rs.pagePath, pageFile.reason()));
            }
        }
    }
    return r;
}

}  // namespace

std::vector<std::string> scanKeyText(ConcordanceEngine& e, Session& s, const std::string& text) {
    std::vector<std::string> words;
    Scanner& scanner = s.scanner;
    scanner.KPMload();
    scanner.feedString(text);
    std::string word;
    long code = 0;
    // Every call takes at least one symbol of the line, so the line bounds the loop.
    for (size_t guard = 0; guard <= text.size() + 1; ++guard) {
        e.GetWord(scanner, word, code);
        if (code >= CODE_ACTUAL_EOL) break;
        if (!word.empty()) words.push_back(word);
    }
    return words;
}

RunResult DoOnKwic(ConcordanceEngine& engine, Session& session, const RunSettings& settings, Host& host) {
    return runConcordance(false, engine, session, settings, host);
}

RunResult DoOnLine(ConcordanceEngine& engine, Session& session, const RunSettings& settings, Host& host) {
    return runConcordance(true, engine, session, settings, host);
}

std::string concordancePageHead(bool line, const std::string& charsetName) {
    std::string head = "<HTML>\n<HEAD>\n";
    head += line ? "<TITLE>jex line results</TITLE>\n" : "<TITLE>jex kwic results</TITLE>\n";
    head += "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + charsetName + "\">\n";
    head += "</HEAD>\n<BODY><P><FONT><TT>\n";
    return head;
}

std::string concordancePageFoot() { return "\n</TT></FONT></P></BODY>\n</HTML>\n"; }
