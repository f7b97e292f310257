// KWIC and line runs over the five kinds and four modifiers, the key sources, the options and
// the reference filter, and the reference-filtered vocabulary, on a Latin project whose texts
// the vocabulary pass has read:
//   - every page has its head and foot, and the counts line its form;
//   - a line gives a Series or allKeys key one citation at most, and with Repeated off a line
//     run cites a line once per key word;
//   - without references, comments and joins, Keys and anyKey runs cite exactly the
//     occurrences of the vocabulary's words that the keys fit (so a keyword run over the
//     whole vocabulary cites the word count), Series and allKeys cite exactly the lines whose
//     words fit, and the filtered vocabulary without a filter is the vocabulary.
//
// Input: switches, kind, modifier, orders, context, the end-of-line, join and end-hyphen
// markers, the reference format, the filter, the typed key, keys-table rows, then one to
// three files whose texts may be repeated into long lines and long words.
#include <algorithm>
#include <cstdint>
#include <numeric>

#include "core/base/fileio.h"
#include "core/concordance/engine.h"
#include "core/concordance/hits.h"
#include "core/concordance/run.h"
#include "core/scanner/vocabulary.h"
#include "core/scanner/wordtree.h"
#include "core/selection/keykinds.h"
#include "core/selection/keystable.h"
#include "core/selection/wildcard.h"
#include "core/session/session.h"
#include "support.h"
#include "support/recording_host.h"
#include "support/test_projects.h"
#include "core/base/yieldclock.h"

namespace {

// The kinds of the kind box (0..4), and one it does not offer (5).
std::string kindName(int kind) {
    return kind < static_cast<int>(kKeyKindNames.size()) ? kKeyKindNames[static_cast<size_t>(kind)] : "Other";
}
const char* modifierName(int modifier) { return kModifierNames[static_cast<size_t>(modifier)]; }

struct Case {
    bool line = false, index = false, exact = false, invert = false;
    int source = 0;  // 0 the typed key, 1 the keywords, 2 the keys table
    CommandOptions options;
    bool merge = false, references = false, comments = false;
    int kind = 0, modifier = 0, kwicOrder = 0, sortMode = 0;
    std::string eol, join, endhyphen, format;
    bool filtered = false;
    std::string filter, key;
    struct Row {
        int kind, modifier;
        std::string text;
    };
    std::vector<Row> rows;
    std::vector<std::string> files;
    int stopAt = 0;  // Stop is pressed at this question whether it was; 0: never
    bool streamed = false;  // the page goes to its file as it grows, as the window has it
    // A keyword for Invert alone: a word of a million letters costs the run nothing else.
    std::string invertWord;
    long invertCopies = 1;

    void read(FuzzInput& in) {
        line = in.flag();
        index = in.flag();
        exact = in.flag();
        invert = in.flag();
        source = in.choice(3);
        options.repeated = in.flag();
        options.whole = in.flag();
        options.kdot = in.flag();
        options.bold = in.flag();
        options.let = in.flag();
        options.occFreq = in.flag();
        options.citRefs = in.flag();
        options.leadingZero = in.flag();
        merge = in.flag();
        references = in.flag();
        comments = in.flag();
        kind = in.choice(6);
        modifier = in.choice(4);
        kwicOrder = in.choice(3);
        sortMode = in.choice(6);
        const int c = in.choice(256);
        options.context = c == 255 ? 25000 : c;
        eol = in.text();
        join = in.text();
        endhyphen = in.text();
        format = in.text();
        filtered = in.flag();
        filter = in.text();
        key = in.text();
        rows.resize(static_cast<size_t>(in.choice(4)));
        for (Row& r : rows) {
            r.kind = in.choice(5);
            r.modifier = in.choice(4);
            r.text = in.text();
        }
        files.resize(1 + static_cast<size_t>(in.choice(3)));
        // A text of 256 KB already makes a page of 10 MB; a larger one is honest work, but
        // more than one input may take under the sanitizers.
        for (std::string& f : files) f = in.repeatedText(256 << 10);
        stopAt = in.choice(64);
        streamed = in.flag();
        invertWord = in.repeatedText(2 << 20);
    }

    // The same, as bytes FuzzInput reads back (files repeated `copies` times).
    std::string write(long copies = 1) const {
        FuzzOutput o;
        o.flag(line).flag(index).flag(exact).flag(invert).choice(source, 3);
        o.flag(options.repeated).flag(options.whole).flag(options.kdot).flag(options.bold).flag(options.let);
        o.flag(options.occFreq).flag(options.citRefs).flag(options.leadingZero);
        o.flag(merge).flag(references).flag(comments);
        o.choice(kind, 6).choice(modifier, 4).choice(kwicOrder, 3).choice(sortMode, 6);
        o.choice(options.context == 25000 ? 255 : static_cast<int>(options.context), 256);
        o.text(eol).text(join).text(endhyphen).text(format).flag(filtered).text(filter).text(key);
        o.choice(static_cast<int>(rows.size()), 4);
        for (const Row& r : rows) o.choice(r.kind, 5).choice(r.modifier, 4).text(r.text);
        o.choice(static_cast<int>(files.size()) - 1, 3);
        for (const std::string& f : files) o.repeatedText(f, copies);
        if (stopAt > 0 || streamed || !invertWord.empty()) o.choice(stopAt, 64).flag(streamed);
        if (!invertWord.empty()) o.repeatedText(invertWord, invertCopies);
        return o.bytes();
    }
};

// Physical lines as the machine reads them: ended by CR, LF or CR LF, at most 25,000
// characters kept.
std::vector<std::string> physicalLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t i = 0;
    for (;;) {
        size_t end = i;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        lines.push_back(text.substr(i, std::min<size_t>(end - i, kLineCap)));
        if (end >= text.size()) break;
        i = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        if (i >= text.size()) break;
    }
    return lines;
}

size_t occurrences(const std::string& text, const std::string& what) {
    if (what.empty()) return 0;
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

size_t words(const std::string& text) {
    size_t n = 0;
    bool in = false;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\t';
        n += !blank && !in;
        in = !blank;
    }
    return n;
}

// The words of a text in small forms, as a search that is not exact compares them.
std::vector<std::string> comparedWords(Scanner& scanner, const std::string& text) {
    std::vector<std::string> out;
    scanner.feedString(text);
    std::string word, key;
    long code = 0;
    for (size_t guard = 0; guard <= text.size() + 2; ++guard) {
        scanner.jexGetWord(word, code, key, true);
        if (code == CODE_ACTUAL_EOF || code == CODE_FINAL_EOF) break;
        if (code == CODE_ALPHA && !word.empty()) out.push_back(word);
    }
    return out;
}

bool fits(const std::string& key, const std::string& word, int type) {
    if (key.find_first_of("*?") != std::string::npos) return Matches(key, word, type);
    if (key.size() > word.size()) return false;
    if (type == kPrefix) return word.compare(0, key.size(), key) == 0;
    if (type == kSuffix) return word.compare(word.size() - key.size(), key.size(), key) == 0;
    if (type == kAnywhere) return word.find(key) != std::string::npos;
    return word == key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    Case c;
    c.read(in);

    Session s;
    project& p = s.currentProject;
    addLetters(p);
    p.capitaloption = c.merge;
    p.referoption = c.references;
    p.begin = "<";
    p.end = ">";
    p.commentoption = c.comments;
    p.begincomment = "{";
    p.endcomment = "}";
    p.eol = c.eol.empty() ? " " : c.eol;
    p.join = c.join;
    p.endhyphen = c.endhyphen;
    for (size_t i = 0; i < c.files.size(); ++i) {
        writeScratch("c" + std::to_string(i) + ".txt", c.files[i]);
        p.filelist.push_back("c" + std::to_string(i) + ".txt");
    }
    p.filecount = static_cast<int>(p.filelist.size());
    RecordingHost passHost;
    if (GetVocabulary(s, scratchDir(), passHost).outcome != RunOutcome::Completed) return 0;  // markers the compiler refuses
    s.options = c.options;
    const std::vector<std::string> vocabulary = p.vocabWords;
    const std::vector<long> frequencies = p.vocabFreq;
    const long wordcount = p.wordcount;
    for (const Case::Row& r : c.rows) AddKey(s, kindName(r.kind), modifierName(r.modifier), r.text);
    s.referenceFilters.isFiltered = c.filtered;

    RunSettings rs;
    rs.kind = kindName(c.kind);
    rs.modifier = c.source == 1 ? "" : modifierName(c.modifier);
    rs.keywords = c.source == 1;
    rs.keysTable = c.source == 2;
    rs.typedKey = c.key;
    rs.exact = c.exact;
    rs.indexLayout = c.index;
    rs.kwicOrder = c.kwicOrder;
    rs.referenceFormat = c.format;
    rs.sortMode = c.sortMode;
    rs.invert = c.invert;
    rs.filterText = c.filter;
    rs.contextPath = scratchDir() + "/context.txt";
    rs.projectDir = scratchDir();
    if (c.streamed) rs.pagePath = writeScratch("page.htm", "an older page");

    ConcordanceEngine engine;
    RecordingHost host;
    if (c.stopAt > 0) host.stopAfterQueries = c.stopAt;
    const RunResult r = c.line ? DoOnLine(engine, s, rs, host) : DoOnKwic(engine, s, rs, host);
    const bool stopPressed = c.stopAt > 0 && host.stopAfterQueries < 0;
    if (r.outcome == RunOutcome::Refused) {
        FUZZ_CHECK(host.messages == std::vector<std::string>{"Bad Filter"} && !r.pageWritten(), "a refused filter");
        return 0;
    }
    FUZZ_CHECK(r.citations >= 0 && (stopPressed || r.outcome != RunOutcome::Stopped), r.countsLine);
    std::string page = r.page;
    if (c.streamed) {
        FUZZ_CHECK(r.page.empty(), "a streamed page also returned whole");
        FUZZ_CHECK(readWholeFile(rs.pagePath, page), "the page file is gone");
        FUZZ_CHECK(r.pageWritten() || page == "an older page", "the page file changed without a page");
    }
    if (r.pageWritten()) {
        const std::string head = concordancePageHead(c.line, "");
        const std::string foot = concordancePageFoot();
        FUZZ_CHECK(page.compare(0, head.find("charset="), head, 0, head.find("charset=")) == 0, "the page's head");
        FUZZ_CHECK(page.size() >= foot.size() && page.compare(page.size() - foot.size(), foot.size(), foot) == 0,
                   "the page's foot");
    }
    // " N keys, C citations", " Series, C citations", " STOPPED" after a count cut short; a
    // kind the kind box does not offer counts nothing (" ").
    std::string counts = r.countsLine;
    if (r.outcome == RunOutcome::Stopped && counts != " ") {
        FUZZ_CHECK(counts.size() > 8 && counts.substr(counts.size() - 8) == " STOPPED", counts);
        counts.resize(counts.size() - 8);
    }
    const std::string noun = " " + std::to_string(r.citations) + (r.citations == 1 ? " citation" : " citations");
    FUZZ_CHECK(counts == " " || (counts.size() > noun.size() && counts.substr(counts.size() - noun.size()) == noun),
               "counts line " + r.countsLine);

    // Where a line ends: at every physical line end, and at the end-of-line marker.
    long segments = 0;
    for (const std::string& f : c.files) {
        segments += static_cast<long>(physicalLines(f).size());
        if (p.eol != " ") segments += static_cast<long>(occurrences(f, p.eol));
    }
    long keyWords = 0;
    if (c.source == 1)
        keyWords = static_cast<long>(p.keyWords.size());
    else {
        for (size_t i = 0; i < s.keyTexts.size(); ++i) keyWords += static_cast<long>(words(s.keyTexts[i]));
        keyWords += static_cast<long>(words(c.key));
    }
    const std::string detail = r.countsLine + ", " + std::to_string(segments) + " lines, " + std::to_string(keyWords) +
                               " key words, files " + shown(c.files[0], 200);
    // What a run cut short by Stop found is not counted.
    const bool lineKinds = c.source == 0 && (c.kind == 3 || c.kind == 4);
    if (lineKinds) FUZZ_CHECK(r.citations <= segments, "more than one citation a line: " + detail);
    // Without citations the headings stand alone and every hit is counted, repeats included.
    if (c.line && !c.options.repeated && c.options.citRefs)
        FUZZ_CHECK(r.citations <= std::max(keyWords, 1L) * segments, "a line cited twice for a key: " + detail);

    // Exact counts where nothing but words and blanks can tell the runs and the pass apart. A
    // zero byte is the machine's junk symbol: the ring drops it, joining the letters around
    // it, where the word reader of the vocabulary pass ends a word.
    bool zeroByte = false;
    for (const std::string& f : c.files) zeroByte = zeroByte || f.find('\0') != std::string::npos;
    // A word whose letters, hyphens and line ends span more slots than a walk reaches is read
    // but cannot be cited (nor one a hyphen per letter: four slots a letter at most).
    const bool citable = c.endhyphen.empty() || 4L * p.maxwordwidth <= kWalkReach;
    const bool plainText = !c.references && !c.comments && c.join.empty() && !zeroByte && citable;
    const bool plain = plainText && !c.filtered && !c.exact && !c.options.let;
    const bool everyHitListed = (!c.line || c.options.repeated) && !stopPressed;
    // A Phrase of one word is matched as Keys are, but as a wildcard pattern.
    QuietClock quiet;
    const std::vector<std::string> typedKeys = scanKeyText(engine, s, c.key, quiet);
    const bool oneWordPhrase = c.kind == 2 && typedKeys.size() == 1;
    if (plain && everyHitListed && c.source != 2 && (c.source == 1 || c.kind <= 1 || oneWordPhrase)) {
        const std::vector<std::string>& keys = c.source == 1 ? p.keyWords : typedKeys;
        const int type = c.source == 1 ? kWord : positionTypeOf(modifierName(c.modifier));
        long expected = 0;
        Scanner& scanner = s.scanner;
        scanner.KPMload();
        for (size_t i = 0; i < vocabulary.size(); ++i) {
            // Keywords are compared as the vocabulary spells them, typed keys in small forms.
            const std::vector<std::string> w =
                c.source == 1 ? std::vector<std::string>{vocabulary[i]} : comparedWords(scanner, vocabulary[i]);
            if (w.size() != 1) continue;
            for (const std::string& k : keys)
                if (fits(k, w[0], type)) {
                    expected += frequencies[i];
                    break;
                }
        }
        if (c.source == 1 && !c.invert) FUZZ_CHECK(expected == wordcount, "keywords are the vocabulary");
        if (!keys.empty())
            FUZZ_CHECK(r.citations == expected, "cited " + detail + ", the vocabulary has " + std::to_string(expected));
    }
    if (plain && everyHitListed && lineKinds && c.endhyphen.empty() && p.eol == " ") {
        const std::vector<std::string> keys = scanKeyText(engine, s, c.key, quiet);
        Scanner& scanner = s.scanner;
        scanner.KPMload();
        const int type = positionTypeOf(modifierName(c.modifier));
        long expected = 0;
        for (const std::string& f : c.files)
            for (const std::string& l : physicalLines(f)) {
                const std::vector<std::string> w = comparedWords(scanner, l);
                int first = 0;
                expected += c.kind == 3 ? Series(keys, w, type, first) : allKeys(keys, w, type, first);
            }
        if (!keys.empty())
            FUZZ_CHECK(r.citations == expected, "cited " + detail + ", lines that fit: " + std::to_string(expected));
    }

    // Invert spells a word of small letters as it is, however long (in time linear in it).
    if (c.invert && !c.invertWord.empty() &&
        c.invertWord.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos) {
        std::vector<std::string> inverted;
        std::vector<long> counts;
        QuietClock clock;
        MakeInvertedArray(s.scanner, {c.invertWord}, {7}, inverted, counts, c.merge, false, clock);
        FUZZ_CHECK(inverted == std::vector<std::string>{c.invertWord} && counts == std::vector<long>{7},
                   "Invert lost the word of " + std::to_string(c.invertWord.size()) + " letters");
    }

    // The filtered vocabulary.
    PassSettings ps;
    ps.reader.referenceFormat = c.format;
    ps.reader.projectDir = scratchDir();
    ps.contextPath = rs.contextPath;
    RecordingHost vocabularyHost;
    YieldClock vocabularyClock(vocabularyHost);
    engine.setUpPasses(s.scanner, s.currentProject, &s.referenceFilters, vocabularyClock, ps);
    std::vector<std::string> fw;
    std::vector<long> ff, fi;
    const RunOutcome filtered = engine.VocabFiltered(fw, ff, fi, s.rankKeys);
    engine.endPasses();
    FUZZ_CHECK(filtered == RunOutcome::Completed || filtered == RunOutcome::Stopped,
               "the filtered vocabulary found no file");
    FUZZ_CHECK(ff.size() == fw.size() && fi.size() == fw.size(), "the filtered vocabulary's arrays");
    auto list = [](const std::vector<std::string>& w, const std::vector<long>& f) {
        std::string d;
        for (size_t i = 0; i < w.size() && i < 60; ++i) d += shown(w[i], 40) + "=" + std::to_string(f[i]) + " ";
        return d;
    };
    const std::string both = "\nfiltered:\n" + list(fw, ff) + "\nthe vocabulary:\n" + list(vocabulary, frequencies);
    if (plain)
        FUZZ_CHECK(fw == vocabulary && ff == frequencies, "the filtered vocabulary without a filter differs" + both);
    if (plainText) {
        // A filter only leaves words out.
        for (size_t i = 0; i < fw.size(); ++i) {
            const auto at = std::find(vocabulary.begin(), vocabulary.end(), fw[i]);
            FUZZ_CHECK(at != vocabulary.end() && ff[i] <= frequencies[static_cast<size_t>(at - vocabulary.begin())],
                       "a filtered word the vocabulary has not, or not as often: " + shown(fw[i]) + both);
        }
    }
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    const std::string text = "The cat sat on the mat.\nThe dog and the cat\n\nthe end, then the other\n";
    const std::string marked = "<B 1>The cat {a comment} sat on the-\nmat/and the dog + joined\n<B 2>the end";
    auto add = [&](const char* name, Case c, long copies = 1) { seeds.push_back({name, c.write(copies)}); };
    Case base;
    base.options.repeated = false;
    base.key = "the cat";
    base.files = {text};
    base.format = "L";
    for (int kind = 0; kind < 6; ++kind)
        for (bool line : {false, true}) {
            Case c = base;
            c.kind = kind;
            c.line = line;
            c.modifier = kind % 4;
            add(("kind-" + kindName(kind) + (line ? "-line" : "-kwic")).c_str(), c);
        }
    Case keywords = base;
    keywords.source = 1;
    keywords.sortMode = 3;
    keywords.invert = true;
    keywords.files = {text, marked};
    add("keywords", keywords);
    Case table = base;
    table.source = 2;
    table.rows = {{0, 0, "ca do"}, {3, 2, "the cat"}, {2, 3, "he a"}};
    table.index = true;
    table.options.occFreq = true;
    add("keys-table", table);
    Case stopped = base;
    stopped.files = {text, text};
    stopped.stopAt = 3;
    stopped.streamed = true;
    add("stopped", stopped);
    Case markers = base;
    markers.references = markers.comments = true;
    markers.eol = "/";
    markers.join = "+";
    markers.endhyphen = "-";
    markers.format = "BL#$~%@";
    markers.files = {marked, text};
    markers.filtered = true;
    markers.filter = "B=1-2&L:*";
    markers.options.bold = markers.options.kdot = markers.options.leadingZero = true;
    markers.kwicOrder = 2;
    add("markers-filter", markers);
    Case longLines = base;
    longLines.kind = 4;
    longLines.key = "cat end";
    longLines.line = true;
    add("long-lines", longLines, 1 << 8);
    return seeds;
}
