// Keyword files and stop lists, over a project whose fuzzed texts the vocabulary pass has read:
//   - Export writes exactly the working selection's words, a line feed after each, and Replace
//     reads that file back into the same selection (with any lines after it, into a larger one);
//     a file whose bytes happen to read as UTF-8 gives back only the words of ASCII letters for
//     certain, and lines after the words may make it so (a valid UTF-8 pair among them and an
//     8-bit word before them tie, and a tie goes to UTF-8);
//   - over any file, Replace gives the words the file names (each found in the file's text),
//     Add the selection joined with them, Remove the selection without them; committed bits
//     never move; the word reader reads the file to its end;
//   - a stop list takes out of the keywords exactly the vocabulary words that the vocabulary
//     pass finds in it, changes nothing else and rebuilds the keyword arrays and the summary; a
//     stop list of every word leaves none; Stop, or a missing file, leaves everything as it was.
//
// Input: the project's shape, the committed and working bits, the text, a keyword file, a
// stop list, the question at which Stop is pressed.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

#include "core/base/fileio.h"
#include "core/session/session.h"
#include "core/project/commit.h"
#include "core/scanner/scanner.h"
#include "core/scanner/textencoding.h"
#include "core/selection/keywordfiles.h"
#include "core/selection/keywords.h"
#include "projects.h"
#include "support.h"
#include "support/recording_host.h"
#include "core/base/yieldclock.h"

namespace {

struct Case {
    FuzzProjectShape shape;
    std::string committed, working;  // bit 0 of each byte, cycled over the vocabulary
    std::string text, keywordFile, stopList;
    int stopAt = 0;  // 0: Stop is never pressed

    void read(FuzzInput& in) {
        shape.read(in);
        committed = in.text();
        working = in.text();
        text = in.repeatedText(64 << 10);
        keywordFile = in.repeatedText(64 << 10);
        stopList = in.text();
        stopAt = in.choice(32);
    }
    std::string write() const {
        FuzzOutput o;
        shape.write(o);
        o.text(committed).text(working).repeatedText(text, 1).repeatedText(keywordFile, 1).text(stopList);
        o.choice(stopAt, 32);
        return o.bytes();
    }
};

bool bit(const std::string& bits, size_t i) { return bits.empty() || (bits[i % bits.size()] & 1); }

std::set<size_t> workingSet(const project& p) {
    const std::vector<size_t> w = WorkingIndices(p);
    return {w.begin(), w.end()};
}

std::string describe(const project& p, const std::set<size_t>& rows) {
    std::string d;
    for (size_t i : rows) d += shown(p.vocabWords[i], 40) + " ";
    return d.empty() ? "(none)" : d;
}

std::vector<long> committedBits(const project& p) {
    std::vector<long> bits;
    for (long f : p.vocabFlag) bits.push_back(f & kCommittedBit);
    return bits;
}

// What reading a file may say: nothing, or once that it holds malformed UTF-8, that it is read
// as 8 bits though it holds UTF-8, or that it has lines past the machine's 25,000 characters.
bool quietOrMalformed(const RecordingHost& h) {
    if (h.messages.empty()) return true;
    if (h.messages.size() != 1) return false;
    const std::string& m = h.messages[0];
    return m.rfind("unexpected byte ", 0) == 0 || m.find(" is read as 8-bit text in ") != std::string::npos ||
           (m.rfind("Line ", 0) == 0 && m.find(" characters: only its first ") != std::string::npos);
}

// How a file of these bytes is read: by its mark, else by the UTF-8 test on its bytes.
TextEncoding readingOf(const std::string& f) {
    return DetectTextEncoding(reinterpret_cast<const unsigned char*>(f.data()), f.size(), true).encoding;
}

// The words of `rows` that a file holding them, one a line, gives back when it is read as
// `reading`: every one read as 8-bit; read as UTF-8, only those of ASCII bytes (the others are
// converted, to another word or none); read as UTF-16 (the file happens to begin as its mark
// does), none.
std::set<size_t> readBack(const project& p, const std::set<size_t>& rows, TextEncoding reading) {
    if (reading == TextEncoding::Bytes) return rows;
    std::set<size_t> ascii;
    if (reading != TextEncoding::Utf8) return ascii;
    for (size_t i : rows)
        if (std::all_of(p.vocabWords[i].begin(), p.vocabWords[i].end(),
                        [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
            ascii.insert(i);
    return ascii;
}

bool includes(const std::set<size_t>& all, const std::set<size_t>& some) {
    return std::includes(all.begin(), all.end(), some.begin(), some.end());
}

// The file's bytes as a merged project compares them: capitals in small forms.
std::string smallForms(const std::string& f) {
    std::string out = f;
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 'A' && u <= 'Z') c = static_cast<char>(u + 32);
        if (u == 0xC4 || u == 0xDE || u == 0xC9) c = static_cast<char>(u + 32);
        if (u == 0x9F) c = '\xFF';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    Case c;
    c.read(in);

    Session& s = reusedSession(0);
    RecordingHost passHost;
    if (!scanTexts(s, c.shape, {c.text}, passHost)) return 0;
    project& p = s.currentProject;
    const size_t n = VocabularySize(p);
    FUZZ_CHECK(n == p.vocabWords.size(), "the pass left arrays of unequal length");
    // The first index of each word (a word is in the vocabulary once, but the check does not
    // rely on it).
    std::map<std::string, size_t> firstIndex;
    for (size_t i = 0; i < n; ++i) firstIndex.emplace(p.vocabWords[i], i);
    const std::string where = c.shape.describe() + ", text " + shown(c.text, 200);

    // The committed keywords, then the dialog open with its working selection.
    for (size_t i = 0; i < n; ++i) p.vocabFlag[i] = bit(c.committed, i) ? 1 : 0;
    RebuildKeywordArrays(p);
    OpenKeywordSelection(p);
    for (size_t i = 0; i < n; ++i) SetWorking(p, i, bit(c.working, i));
    const std::vector<long> committed = committedBits(p);
    const std::set<size_t> selection = workingSet(p);

    // Export, then Replace over another selection.
    RecordingHost host;
    std::string expected;
    for (size_t i : selection) expected += p.vocabWords[i] + "\n";
    FUZZ_CHECK(KeywordFileText(p) == expected, "the keyword file's text");
    const std::string exported = writeScratch("keywords.txt", "an older file");
    FUZZ_CHECK(ExportKeywords(p, exported, host) && host.messages.empty(), "the export failed");
    std::string written;
    FUZZ_CHECK(readWholeFile(exported, written) && written == expected, "the exported file: " + shown(written));
    {
        project q = p;
        for (size_t i = 0; i < n; ++i) SetWorking(q, i, !selection.count(i));
        FUZZ_CHECK(ImportKeywords(s.scanner, q, exported, KeywordImport::Replace, host) && host.messages.empty(),
                   "Replace failed");
        const std::set<size_t> back = workingSet(q);
        const TextEncoding reading = readingOf(expected);
        FUZZ_CHECK(reading == TextEncoding::Bytes ? back == selection : includes(back, readBack(p, selection, reading)),
                   "exported " + describe(p, selection) + "read back " + describe(q, back) + "; " + where);
        FUZZ_CHECK(committedBits(q) == committed, "Replace moved a committed bit");
        // Lines after the words cannot take one away, unless they change how the file is read.
        const std::string longer = expected + c.keywordFile;
        writeScratch("longer.txt", longer);
        RecordingHost h;
        ImportKeywords(s.scanner, q, scratchDir() + "/longer.txt", KeywordImport::Replace, h);
        const std::set<size_t> more = workingSet(q);
        const TextEncoding longerReading = readingOf(longer);
        FUZZ_CHECK(includes(more, longerReading == reading ? back : readBack(p, selection, longerReading)),
                   "lines after the exported words lost some: " + describe(q, more) + "; " + where);
    }

    // Replace, Add and Remove with any file.
    const std::string file = writeScratch("file.txt", c.keywordFile);
    project replaced = p, added = p, removed = p;
    const std::pair<project*, KeywordImport> imports[] = {
        {&replaced, KeywordImport::Replace}, {&added, KeywordImport::Add}, {&removed, KeywordImport::Remove}};
    for (const auto& [q, how] : imports) {
        RecordingHost h;
        FUZZ_CHECK(ImportKeywords(s.scanner, *q, file, how, h), "an import failed");
        FUZZ_CHECK(quietOrMalformed(h), h.messages.front() + ", file " + shown(c.keywordFile));
    }
    const std::set<size_t> found = workingSet(replaced);
    std::set<size_t> joined = selection, left;
    joined.insert(found.begin(), found.end());
    std::set_difference(selection.begin(), selection.end(), found.begin(), found.end(),
                        std::inserter(left, left.end()));
    const std::string detail = "file " + shown(c.keywordFile, 200) + " found " + describe(p, found) + "; " + where;
    FUZZ_CHECK(workingSet(added) == joined, "Add: " + describe(added, workingSet(added)) + "; " + detail);
    FUZZ_CHECK(workingSet(removed) == left, "Remove: " + describe(removed, workingSet(removed)) + "; " + detail);
    for (const project* q : {&replaced, &added, &removed})
        FUZZ_CHECK(committedBits(*q) == committed && q->keyWords == p.keyWords, "an import moved a keyword");
    // Every word found stands in the file, unless symbols that words leave out or an end
    // hyphen that joins lines come between its letters, or the file was converted (it has a
    // mark, or its bytes read as UTF-8).
    bool ignored = false;
    for (const auto& e : c.shape.extras) ignored = ignored || e.second == 6;
    if (!ignored && !c.shape.endhyphen && readingOf(c.keywordFile) == TextEncoding::Bytes) {
        const std::string text = c.shape.merged ? smallForms(c.keywordFile) : c.keywordFile;
        for (size_t i : found)
            FUZZ_CHECK(text.find(p.vocabWords[i]) != std::string::npos,
                       "a word found that the file does not hold: " + shown(p.vocabWords[i]) + "; " + detail);
    }

    // The word reader reads the file to its end.
    {
        Scanner& scanner = s.scanner;
        QuietClock clock;
        FUZZ_CHECK(scanner.KPMload() && scanner.openText(file, clock) == 0, "the file does not open");
        KeywordFileReader reader(scanner, p.capitaloption);
        std::string word;
        long type = 0;
        size_t calls = 0;
        const size_t most = c.keywordFile.size() + 4;
        do {
            reader.GetWord(word, type);
            FUZZ_CHECK(++calls <= most, "more words than bytes");
        } while (type == CODE_ALPHA);
        FUZZ_CHECK(type == 0 || type == CODE_ACTUAL_EOL || type == CODE_ACTUAL_EOF || type == CODE_FINAL_EOF,
                   "the reader ended with type " + std::to_string(type));
        reader.GetWord(word, type);
        FUZZ_CHECK(type == CODE_ACTUAL_EOF || type == CODE_FINAL_EOF,
                   "the reader stopped before the end of the file: " + detail);
        scanner.kpm.KPMclose();
    }

    // The stop list works on the committed keywords.
    CancelKeywordSelection(p);
    const std::string before = projectFingerprint(p);
    const std::string missing = scratchDir() + "/no-such-list.txt";
    {
        RecordingHost h;
        FUZZ_CHECK(!ImportKeywords(s.scanner, p, missing, KeywordImport::Replace, h) &&
                       h.messages == std::vector<std::string>{"Cannot open file " + missing + ": No such file or directory"} &&
                       projectFingerprint(p) == before,
                   "a keyword file that cannot be opened");
        const StopListResult r = ApplyStopList(s, missing, h);
        FUZZ_CHECK(r.outcome == RunOutcome::NoFile && h.messages.size() == 2 && h.messages[1] == "Cannot open file " + missing + ": No such file or directory" &&
                       projectFingerprint(p) == before,
                   "a stop list that cannot be opened");
    }
    // The stop list's words, as the vocabulary pass reads them from a project text.
    Session& listed = reusedSession(1);
    RecordingHost listHost;
    FUZZ_CHECK(scanTexts(listed, c.shape, {c.stopList}, listHost, "stop"), "the stop list as a text");
    const std::vector<std::string>& stopWords = listed.currentProject.vocabWords;
    const std::set<std::string> stopSet(stopWords.begin(), stopWords.end());
    std::vector<long> flags = p.vocabFlag;
    long takenOut = 0;
    for (size_t i = 0; i < n; ++i)
        if (stopSet.count(p.vocabWords[i]) && firstIndex[p.vocabWords[i]] == i) {
            takenOut += flags[i] > 0;
            flags[i] = 0;
        }
    const std::string stopPath = writeScratch("stoplist.txt", c.stopList);
    RecordingHost stopHost;
    if (c.stopAt > 0) stopHost.stopAfterQueries = c.stopAt;
    const StopListResult r = ApplyStopList(s, stopPath, stopHost);
    const bool stopPressed = c.stopAt > 0 && stopHost.stopAfterQueries < 0;
    FUZZ_CHECK(quietOrMalformed(stopHost), stopHost.messages.front());
    if (r.outcome != RunOutcome::Completed) {
        FUZZ_CHECK(stopPressed && r.outcome == RunOutcome::Stopped,
                   std::string("a stop list ") + outcomeName(r.outcome) + (stopPressed ? " after Stop" : " without Stop"));
        FUZZ_CHECK(projectFingerprint(p) == before, "Stop changed the project");
        return 0;
    }
    std::string stopDetail = "stop list " + shown(c.stopList, 200) + " words ";
    for (const std::string& w : stopWords) stopDetail += shown(w, 40) + " ";
    FUZZ_CHECK(p.vocabFlag == flags && r.removed == takenOut, "the stop list took out " + std::to_string(r.removed) +
                                                                  " of " + std::to_string(takenOut) + ": " +
                                                                  stopDetail + "; " + where);
    project rebuilt = p;
    RebuildKeywordArrays(rebuilt);
    FUZZ_CHECK(r.summary == KeywordSummary(p) && projectFingerprint(rebuilt) == projectFingerprint(p),
               "the keyword arrays or the summary after a stop list");

    // A stop list of every word leaves no keyword.
    std::string every;
    for (size_t i = 0; i < n; ++i) every += p.vocabWords[i] + "\n";
    RecordingHost allHost;
    const StopListResult all = ApplyStopList(s, writeScratch("every.txt", every), allHost);
    FUZZ_CHECK(all.outcome == RunOutcome::Completed && p.keyWords.empty() && all.summary == "No words selected",
               std::to_string(p.keyWords.size()) + " keywords left after a stop list of every word, the first " +
                   (p.keyWords.empty() ? std::string() : shown(p.keyWords[0])) + "; " + where);
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    const std::string text =
        "The cat sat on the mat.\nL'homme et la femme, CHAT \xC4rger\n{a comment} <B 2> the end-\nof it\n";
    // The keyword file a user exports: the program's own writer.
    Case base;
    base.text = text;
    base.working = std::string("\x01\x00\x01", 3);
    base.committed = std::string("\x01\x01\x00", 3);
    base.stopList = "the and a\nof\n";
    {
        Session s;
        RecordingHost host;
        if (scanTexts(s, base.shape, {text}, host)) {
            project& p = s.currentProject;
            OpenKeywordSelection(p);
            ClearWorkingSelection(p);
            for (size_t i = 0; i < p.vocabWords.size(); i += 2) SetWorking(p, i, true);
            base.keywordFile = KeywordFileText(p);
        }
    }
    seeds.push_back({"exported", base.write()});
    // Every word exported, and after them a line whose UTF-8 pair ties with the 8-bit word
    // "\xC4rger": the file is read as UTF-8.
    Case tie = base;
    tie.shape.extras = {{2, 0}};  // \xC4 a letter
    tie.working = "\x01";
    tie.keywordFile = "caf\xC3\xA9\n";
    seeds.push_back({"exported-then-utf8", tie.write()});
    Case markers = base;
    markers.shape.references = markers.shape.comments = markers.shape.endhyphen = markers.shape.join = true;
    markers.shape.merged = false;
    markers.shape.extras = {{0, 3}, {1, 0}, {2, 0}};
    markers.keywordFile = "THE Cat {sat} <on>\nend-\nof l'homme\n";
    markers.stopList = "{the} cat <B 3> sat+ on\nmat\n";
    seeds.push_back({"markers", markers.write()});
    Case utf16 = base;
    utf16.keywordFile = std::string(
        "\xFF\xFE"
        "c\0a\0t\0\n\0",
        10);
    utf16.stopList = "\xEF\xBB\xBFthe cat\r\n";
    utf16.stopAt = 1;
    seeds.push_back({"utf16-stopped", utf16.write()});
    Case classes = base;
    classes.shape.extras = {{0, 6}, {7, 4}, {5, 5}, {6, 7}};
    classes.text = "it's_a cat7dog \x9F\x9Fxx _under_ l'a";
    classes.keywordFile = classes.text + "\n" + "IT'S dog7cat";
    seeds.push_back({"classes", classes.write()});
    return seeds;
}
