// Project files (.jex) through File > Open: a refused file changes nothing and says so once; a
// loaded record keeps the bounds the program relies on; what the writer makes of it reads back
// byte for byte.
#include <climits>
#include <cstdint>

#include "core/base/codepage.h"
#include "core/project/commit.h"
#include "core/project/projectfile.h"
#include "core/scanner/scanner.h"
#include "core/session/session.h"
#include "support.h"
#include "support/recording_host.h"
#include "support/test_projects.h"

namespace {

const SaveStamp kStamp{" 5 March 2011", "14:03:59", "Linux"};

// The project open before the file is read: something to lose.
void openStartingProject(Session& session) {
    project& p = session.currentProject;
    p.title = "Before";
    addLetters(p);
    addMarkers(p);
    p.filelist = {"/nowhere/a.txt"};
    p.filecount = 1;
    p.keyWords = p.vocabWords = {"alpha", "beta"};
    p.keyWordFreq = p.vocabFreq = {2, 1};
    p.keyWordIndex = p.vocabIndex = {0, 1};
    p.vocabFlag = {1, 1};
    p.refValue['B'] = "1";
    session.distribution['a'] = 7;
    session.letterFlag['a'] = true;
    NullHost quiet;
    Create_code_tablesKPM(session.scanner, p, quiet);
}

void checkBounds(const project& p, const std::array<long, 256>& distribution) {
    FUZZ_CHECK(p.maxdigits >= 0 && p.maxdigits <= 18, std::to_string(p.maxdigits));
    FUZZ_CHECK(p.maxwordwidth >= 0 && p.maxwordwidth <= 25000, std::to_string(p.maxwordwidth));
    FUZZ_CHECK(p.filecount >= 0 && static_cast<size_t>(p.filecount) <= p.filelist.size(),
               std::to_string(p.filecount) + " of " + std::to_string(p.filelist.size()));
    for (long n : {p.totallinecount, p.totalline, p.wordcount, p.vocabcount, p.rcount})
        FUZZ_CHECK(n >= 0, std::to_string(n));
    const size_t n = p.vocabWords.size();
    FUZZ_CHECK(p.vocabFreq.size() == n && p.vocabIndex.size() == n && p.vocabFlag.size() == n &&
                   p.keyWords.size() == n && p.keyWordFreq.size() == n && p.keyWordIndex.size() == n,
               "the vocabulary's arrays differ in length");
    for (size_t i = 0; i < n; ++i) {
        FUZZ_CHECK(p.vocabFreq[i] >= 0 && p.vocabIndex[i] == static_cast<long>(i), "entry " + std::to_string(i));
        FUZZ_CHECK(p.keyWords[i] == p.vocabWords[i], "keyword " + std::to_string(i));
    }
    for (int b = 0; b < 256; ++b) {
        FUZZ_CHECK(p.refsused[b] == 0 || (p.refsused[b] == 1 && b >= 'A' && b <= 'Z'),
                   "refsused of byte " + std::to_string(b));
        FUZZ_CHECK(distribution[b] >= 0, "count of byte " + std::to_string(b));
    }
    FUZZ_CHECK(codePageIndexForEncoding(p.encoding) >= 0, "encoding " + std::to_string(p.encoding));
    FUZZ_CHECK(!p.eol.empty(), "an empty end-of-line marker");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = writeScratch("p.jex", bytes);

    Session s;
    openStartingProject(s);
    const std::string before = sessionFingerprint(s);
    RecordingHost host;
    const ProjectLoadResult r = GetJexFile(s, path, host);
    if (!r.ok) {
        // Refused by the reader: one message; by the compiler: its notes, then one reason.
        ProjectFileContents probe;
        std::string why;
        const std::string said = host.messages.empty() ? "" : shown(host.messages.back());
        if (!ReadProjectFile(path, probe, why))
            FUZZ_CHECK(host.messages == std::vector<std::string>{why}, "messages for an unreadable file: " + said);
        else
            FUZZ_CHECK(oneReasonAfterNotes(host.messages), "messages for a refused alphabet: " + said);
        FUZZ_CHECK(sessionFingerprint(s) == before, "a refused file changed the session");
        return 0;
    }
    const project loaded = s.currentProject;
    const std::array<long, 256> distribution = s.distribution;
    for (bool f : s.letterFlag) FUZZ_CHECK(!f, "letter flags kept from the project before");
    checkBounds(loaded, distribution);
    FUZZ_CHECK(r.statusSummary == ProjectSummary(loaded), r.statusSummary);

    // What the writer makes of the record reads back into a record that it writes the same way.
    const std::string written = ProjectFileText(loaded, distribution, kStamp);
    const std::string again = writeScratch("q.jex", written);
    ProjectFileContents c;
    c.record = loaded;
    std::string message;
    FUZZ_CHECK(ReadProjectFile(again, c, message), "the writer's file is refused: " + message);
    const std::string rewritten = ProjectFileText(c.record, c.distribution, kStamp);
    FUZZ_CHECK(rewritten == written,
               "written " + shown(written, 4000) + "\nread back and written " + shown(rewritten, 4000));
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    std::array<long, 256> none{};

    project plain;
    plain.title = "Project1";
    plain.filelist = {"a.txt"};
    plain.filecount = 1;
    addLetters(plain);
    plain.eol = "/";
    seeds.push_back({"new-project", ProjectFileText(plain, none, kStamp)});

    project full = plain;
    full.title = "A \"title\" & <more> \xE9t\xE9";
    full.filelist = {"/texts/one.txt", "two.txt", "sub/three.txt"};
    full.filecount = 3;
    addMarkers(full);
    full.capitaloption = true;
    full.buildvocabcheck = true;
    full.totallinecount = full.totalline = 12;
    full.wordcount = 57;
    full.vocabcount = 31;
    full.maxwordwidth = 11;
    full.maxdigits = 2;
    full.refValue['B'] = "Genesis";
    full.refMeaning['B'] = "book";
    full.refValue['K'] = "1";
    full.refsused['B'] = full.refsused['K'] = full.refsused['L'] = 1;
    full.others = ".,;";
    full.keyWords = {"and", "the", "\xE9t\xE9"};
    full.keyWordFreq = {5, 9, 1};
    std::array<long, 256> counts{};
    counts['a'] = 40;
    counts[' '] = 56;
    counts[0xE9] = 2;
    seeds.push_back({"references-keywords", ProjectFileText(full, counts, kStamp, {true, true, false})});

    project greek = plain;
    greek.encoding = arrayenc[static_cast<size_t>(codePageIndexForShortName("ISO8859_7"))];
    greek.charset = charsetForCodePage(greek.codePageIndex());
    greek.capital = "\xC1\xC2\xC3";
    greek.smaller = "\xE1\xE2\xE3";
    greek.codings = "111";
    seeds.push_back({"iso8859-7", ProjectFileText(greek, none, kStamp)});

    // The two elements the reader takes besides the writer's: a case-less alphabet and a hint.
    std::string older = ProjectFileText(plain, none, kStamp);
    const size_t cap = older.find("<capital>");
    const size_t afterCodings = older.find("</codings>\r\n") + 12;
    older.replace(cap, afterCodings - cap,
                  "<capless>abc</capless>\r\n<codings>111</codings>\r\n<hint>CP1252 - Latin</hint>\r\n");
    seeds.push_back({"capless-hint", older});
    return seeds;
}
