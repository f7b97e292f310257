// Project files (.jex) through File > Open, read from memory: a refused file changes nothing and
// says so once; a loaded record keeps the bounds the program relies on; where the bytes stand
// in the form the format's description gives (one element a line), a plain reader written from
// that description reads the same record, or refuses where the program does; what the
// program's writer makes of a record is that form, reads back into what a save keeps, and is
// written again byte for byte.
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

// A fixed stamp, so that a record written twice can be compared byte for byte.
const SaveStamp kStamp{" 5 March 2011", "14:03:59", "Linux"};
// The folder matters: the plain reader puts relative file names under the same /projects/.
const std::string kPath = "/projects/p.jex";

// The project open before the file is read: something to lose.
void openStartingProject(Session& session) {
    // The session is reused between inputs, so these fields are set again on each run. The code
    // tables are built last, from the letters and markers just added.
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
    // A successful load has to clear this flag; the target checks that no letter flag survives.
    session.letterFlag['a'] = true;
    NullHost quiet;
    Create_code_tablesKPM(session.scanner, p, quiet);
}

// Takes the record after a successful load. The limits are those PlainProjectReader::body applies,
// whether it gets there by refusing a value, as for maxdigits, or by clamping it, as for
// maxwordwidth.
void checkBounds(const project& p, const std::array<long, 256>& distribution) {
    FUZZ_CHECK(p.maxdigits >= 0 && p.maxdigits <= 18, std::to_string(p.maxdigits));
    FUZZ_CHECK(p.maxwordwidth >= 0 && p.maxwordwidth <= 25000, std::to_string(p.maxwordwidth));
    // The count may be smaller than the list but not larger, so a loop up to filecount stays
    // inside filelist.
    FUZZ_CHECK(p.filecount >= 0 && static_cast<size_t>(p.filecount) <= p.filelist.size(),
               std::to_string(p.filecount) + " of " + std::to_string(p.filelist.size()));
    for (long n : {p.totallinecount, p.totalline, p.wordcount, p.vocabcount, p.rcount})
        FUZZ_CHECK(n >= 0, std::to_string(n));
    const size_t n = p.vocabWords.size();
    // One index serves all seven arrays, so their lengths must agree before the loop below reads
    // them.
    FUZZ_CHECK(p.vocabFreq.size() == n && p.vocabIndex.size() == n && p.vocabFlag.size() == n &&
                   p.keyWords.size() == n && p.keyWordFreq.size() == n && p.keyWordIndex.size() == n,
               "the vocabulary's arrays differ in length");
    for (size_t i = 0; i < n; ++i) {
        FUZZ_CHECK(p.vocabFreq[i] >= 0 && p.vocabIndex[i] == static_cast<long>(i), "entry " + std::to_string(i));
        FUZZ_CHECK(p.keyWords[i] == p.vocabWords[i], "keyword " + std::to_string(i));
    }
    for (int b = 0; b < 256; ++b) {
        // Only the slots of capital letters may be set; the reader folds small letters onto them.
        FUZZ_CHECK(p.refsused[b] == 0 || (p.refsused[b] == 1 && b >= 'A' && b <= 'Z'),
                   "refsused of byte " + std::to_string(b));
        FUZZ_CHECK(distribution[b] >= 0, "count of byte " + std::to_string(b));
    }
    FUZZ_CHECK(codePageIndexForEncoding(p.encoding) >= 0, "encoding " + std::to_string(p.encoding));
    FUZZ_CHECK(!p.eol.empty(), "an empty end-of-line marker");
}

// ---- a plain reader, from the format's description ----

// What the plain reader makes of some bytes: not in the written form (it cannot judge), read,
// or in the form but with a value the program may not take (it must refuse the file).
enum class Plain { NotInForm, Read, Refused };

// Reads line by line with k_ as the cursor. Errors do not stop it: inForm_ and refused_ record
// them, and read() turns the two flags into a verdict at the end. The record is filled along the
// way, so its contents mean something only when the verdict is Read.
class PlainProjectReader {
public:
    // The contents are held by reference and filled in place, so they must outlive the reader, and
    // a field that body() does not set keeps the caller's value.
    PlainProjectReader(const std::string& bytes, ProjectFileContents& c) : lines_(textLines(bytes)), c_(c) {}

    // A wrong header is refused outright, while a departure from the form inside the body gives
    // NotInForm, where no judgement is made.
    Plain read() {
        if (lines_.size() < 2 || lines_[0] != "<?xml version=\"1.0\" standalone=\"yes\"?>") return Plain::Refused;
        std::string second = lines_[1];
        // The doctype line is compared without regard to case, unlike the first line. The cast to
        // unsigned char is needed because tolower is undefined for negative values.
        for (char& ch : second) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (second != "<!doctype jex [") return Plain::Refused;
        k_ = 2;
        while (k_ < lines_.size() && lines_[k_] != "]>") ++k_;
        // If the closing line is absent, k_ already equals the line count and the increment takes
        // it past the end, so the bounds test must come before the access.
        if (++k_ >= lines_.size() || lines_[k_] != "<jex producedby=\"jex4.0\">") return Plain::Refused;
        ++k_;
        body();
        // A break in the form outranks a bad value, since what was read after the break cannot be
        // relied on.
        if (!inForm_) return Plain::NotInForm;
        return refused_ ? Plain::Refused : Plain::Read;
    }

private:
    // Consumes the line only on an exact match. After the first failure inForm_ stays false and
    // the cursor no longer moves, so callers can ignore the result.
    bool line(const std::string& expected) {
        if (inForm_ && k_ < lines_.size() && lines_[k_] == expected) {
            ++k_;
            return true;
        }
        inForm_ = false;
        return false;
    }
    // It answers false once the form is broken, which is what ends the loops over files, rows,
    // counts and words after a bad entry.
    bool startsWith(const std::string& head) const {
        return inForm_ && k_ < lines_.size() && lines_[k_].compare(0, head.size(), head) == 0;
    }
    // The raw text of "<tag>text</tag>" within a line, from `at`; moves `at` past it.
    bool raw(const std::string& l, size_t& at, const std::string& tag, std::string& text) {
        // In a line starting <row><symbol>B</symbol>, a call with at 5 finds the next < at 14,
        // returns B and leaves at on 23. The text is not decoded here; that is left to the caller.
        const std::string open = "<" + tag + ">", close = "</" + tag + ">";
        if (!inForm_ || l.compare(at, open.size(), open) != 0) return inForm_ = false;
        // The first < after the opening tag must begin the closing tag, so nested elements and
        // unescaped < characters break the form.
        const size_t end = l.find('<', at + open.size());
        if (end == std::string::npos || l.compare(end, close.size(), close) != 0) return inForm_ = false;
        text = l.substr(at + open.size(), end - at - open.size());
        at = end + close.size();
        return true;
    }
    std::string element(const std::string& tag) {
        std::string text;
        if (k_ >= lines_.size()) {
            inForm_ = false;
            return text;
        }
        size_t at = 0;
        const std::string& l = lines_[k_];
        // The element must fill its line: anything after the closing tag, or text running on to
        // another line, is out of form.
        if (raw(l, at, tag, text) && at == l.size()) ++k_;
        else inForm_ = false;
        return plainXmlText(text);
    }
    // A number as the writer writes it ("%ld"); out of lo..hi refuses the file.
    long long numberText(const std::string& text, long long lo, long long hi) {
        size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
        const size_t digits = text.size() - i;
        // Eighteen digits always fit a long long, so stoll cannot overflow. Longer numbers, an
        // empty text or a plus sign count as out of form rather than refused.
        if (digits == 0 || digits > 18 || text.find_first_not_of("0123456789", i) != std::string::npos) {
            inForm_ = false;
            return 0;
        }
        const long long v = std::stoll(text);
        // The value is returned even when out of range, so a caller that uses it as an index must
        // look at refused_ first.
        if (v < lo || v > hi) refused_ = true;
        return v;
    }
    long long number(const std::string& tag, long long lo, long long hi) {
        return inForm_ ? numberText(element(tag), lo, hi) : 0;
    }

    void body() {
        project& p = c_.record;
        line("<parameters>");
        line("<project>");
        p.title = element("title");
        p.date = element("date");
        p.time = element("time");
        p.os = element("os");
        const long long filecount = number("filecount", 0, INT_MAX);
        line("<filelist>");
        p.filelist.clear();
        while (startsWith("<filepath>")) {
            std::string file = element("filepath");
            // A relative name is taken from the project's folder: a.txt becomes /projects/a.txt.
            // An empty name stays empty.
            if (!file.empty() && file[0] != '/') file = "/projects/" + file;
            p.filelist.push_back(file);
        }
        line("</filelist>");
        // This can only be judged after the list is read. Two paths with a count of 1 pass; two
        // paths with a count of 3 refuse the file.
        if (filecount > static_cast<long long>(p.filelist.size())) refused_ = true;
        p.filecount = static_cast<int>(filecount);
        // The order of the pointers is the order of the elements in the file, and the comparison
        // in the loop picks the tag that goes with each.
        for (int* count : {&p.totallinecount, &p.totalline, &p.wordcount, &p.vocabcount})
            *count = static_cast<int>(number(count == &p.totallinecount ? "totallinecount"
                                             : count == &p.totalline    ? "totalline"
                                             : count == &p.wordcount    ? "wordcount"
                                                                        : "vocabcount",
                                             0, INT_MAX));
        const long long width = number("maxwordwidth", LLONG_MIN, LLONG_MAX);
        // A width outside the limits is clamped, not refused: -5 becomes 0 and 30000 becomes
        // 25000.
        p.maxwordwidth = static_cast<int>(width < 0 ? 0 : width > 25000 ? 25000 : width);
        p.maxdigits = static_cast<int>(number("maxdigits", 0, 18));
        p.rcount = static_cast<int>(number("rcount", 0, INT_MAX));
        line("</project>");
        line("<scanningrules>");
        line("<msfont>");
        p.charset = static_cast<int>(number("charset", INT_MIN, INT_MAX));
        // These elements must be present, but their text is dropped and so may be anything.
        for (const char* ignored : {"bold", "italic"}) element(ignored);
        p.name = element("name");
        for (const char* ignored : {"size", "strikethru", "underline", "weight"}) element(ignored);
        line("</msfont>");
        // Other texts than 1 here, or merge in the next element, mean false and do not refuse the
        // file.
        p.buildvocabcheck = element("buildvocabcheck") == "1";
        p.capitaloption = element("capitaloption") == "merge";
        p.map = element("map");
        p.alphabet = element("alphabet");
        // The groups below append, so the letters of the project open before have to go first.
        p.capital.clear();
        p.smaller.clear();
        p.codings.clear();
        // The alphabet may come in several groups, each closed by its own codings, and they are
        // joined in file order. A capless group puts the same letters in both strings, so a letter
        // without case is its own counterpart.
        for (;;) {
            if (startsWith("<capital>")) {
                p.capital += element("capital");
                p.smaller += element("smaller");
            } else if (startsWith("<capless>")) {
                const std::string both = element("capless");
                p.capital += both;
                p.smaller += both;
            } else {
                break;
            }
            p.codings += element("codings");
        }
        // The hint is optional. It is kept with a trailing space, and without the element it is a
        // single space.
        p.hint = startsWith("<hint>") ? element("hint") + " " : " ";
        p.referoption = element("referoption") == "type1";
        p.begin = element("begin");
        p.end = element("end");
        p.eol = element("eol");
        // An empty end-of-line marker becomes a space, which keeps the rule checkBounds tests.
        if (p.eol.empty()) p.eol = " ";
        p.join = element("join");
        p.endhyphen = element("endhyphen");
        p.sentence = element("sentence");
        p.rmkey = element("rmkey");
        p.rmcontext = element("rmcontext");
        // The comment option has no element of its own; it follows from whether rmcontext has
        // text.
        p.commentoption = !p.rmcontext.empty();
        p.begincomment = element("begincomment");
        p.endcomment = element("endcomment");
        for (auto& v : p.refValue) v.clear();
        for (auto& v : p.refMeaning) v.clear();
        line("<reflist>");
        while (startsWith("<row>")) {
            const std::string& l = lines_[k_];
            // Starts just after <row>, which is five characters long.
            size_t at = 5;
            std::string symbol, value, meaning;
            if (raw(l, at, "symbol", symbol) && raw(l, at, "value", value) && raw(l, at, "meaning", meaning) &&
                l.compare(at, std::string::npos, "</row>") == 0) {
                symbol = plainXmlText(symbol);
                // Only the first byte of the symbol counts, and an empty symbol goes to slot 0.
                // The unsigned type keeps bytes above 127 from becoming negative indices. A later
                // row for the same letter replaces the earlier one.
                const unsigned char letter = symbol.empty() ? 0 : static_cast<unsigned char>(symbol[0]);
                p.refValue[letter] = plainXmlText(value);
                p.refMeaning[letter] = plainXmlText(meaning);
                ++k_;
            } else {
                inForm_ = false;
            }
        }
        line("</reflist>");
        p.refsused.fill(0);
        for (unsigned char ch : element("refsused")) {
            if (ch >= 'A' && ch <= 'Z') p.refsused[ch] = 1;
            // Small letters count as capitals: b is 98, and 98 - 32 is 66, the slot of B. Other
            // bytes are skipped.
            if (ch >= 'a' && ch <= 'z') p.refsused[ch - 32] = 1;
        }
        p.others = element("others");
        line("</scanningrules>");
        line("</parameters>");
        line("<distributions>");
        line("<distribution>");
        c_.distribution.fill(0);
        while (startsWith("<d>")) {
            const std::string& l = lines_[k_];
            size_t at = 3;
            std::string a, b;
            if (raw(l, at, "a", a) && raw(l, at, "b", b) && l.compare(at, std::string::npos, "</d>") == 0) {
                const long long byte = numberText(plainXmlText(a), 0, 255);
                const long long count = numberText(plainXmlText(b), 0, LLONG_MAX);
                // Once a value has been refused, byte may lie outside 0..255, so nothing is
                // stored. If a byte is listed twice, the last count stands.
                if (!refused_) c_.distribution[static_cast<size_t>(byte)] = static_cast<long>(count);
                ++k_;
            } else {
                inForm_ = false;
            }
        }
        line("</distribution>");
        line("</distributions>");
        line("<vocabularies>");
        line("<vocabulary>");
        p.clearVocabulary();
        while (startsWith("<e>")) {
            const std::string& l = lines_[k_];
            size_t at = 3;
            std::string w, f;
            if (raw(l, at, "w", w) && raw(l, at, "f", f) && l.compare(at, std::string::npos, "</e>") == 0) {
                // The index is the position before the push, so vocabIndex[i] is i. The word then
                // goes into all seven arrays, which keeps their lengths equal.
                const long i = static_cast<long>(p.vocabWords.size());
                const long freq = static_cast<long>(numberText(plainXmlText(f), 0, LONG_MAX));
                p.vocabWords.push_back(plainXmlText(w));
                p.keyWords.push_back(plainXmlText(w));
                p.vocabFlag.push_back(1);
                p.vocabIndex.push_back(i);
                p.keyWordIndex.push_back(i);
                p.vocabFreq.push_back(freq);
                p.keyWordFreq.push_back(freq);
                ++k_;
            } else {
                inForm_ = false;
            }
        }
        line("</vocabulary>");
        line("</vocabularies>");
        line("</jex>");
        // The code page: named in rmkey, else by the charset number (0 and unknown numbers the
        // default page, an unknown number kept).
        const int named = codePageIndexForShortName(p.rmkey);
        // A page named in rmkey wins over the charset number, and only then is charset rewritten
        // to match. With no such name, an unknown charset takes the default page but keeps its
        // number in the record.
        int page = named;
        if (page < 0) page = p.charset == 0 ? kDefaultCodePage : codePageIndexForCharset(p.charset);
        if (page < 0) page = kDefaultCodePage;
        p.encoding = arrayenc[page];
        if (named >= 0) p.charset = charsetForCodePage(named);
    }

    std::vector<std::string> lines_;
    ProjectFileContents& c_;
    size_t k_ = 0;
    // Goes from true to false once and never back.
    bool inForm_ = true;
    // Set by a value out of range. Reading goes on afterwards, so a later break in the form can
    // still turn the verdict into NotInForm.
    bool refused_ = false;
};

Plain plainRead(const std::string& bytes, ProjectFileContents& c) { return PlainProjectReader(bytes, c).read(); }

std::string fingerprint(const ProjectFileContents& c) {
    std::string d;
    // The comma keeps neighbouring counts apart, so 1 and 23 do not look like 12 and 3.
    for (long n : c.distribution) d += std::to_string(n) + ",";
    return projectFingerprint(c.record) + "|" + d;
}

// What a save and a load keep of a record.
std::string kept(const ProjectFileContents& c) {
    // Starts from a fresh record, so fields not copied below, such as date, time, os, charset, map
    // and hint, are equal on both sides and do not affect the comparison.
    ProjectFileContents k;
    const project& p = c.record;
    project& q = k.record;
    q.title = p.title;
    q.filelist = p.filelist;
    // The length of the list is used instead of the record's own count, so records with the same
    // paths agree even where filecount was smaller.
    q.filecount = static_cast<int>(p.filelist.size());
    q.totallinecount = p.totallinecount;
    q.totalline = p.totalline;
    q.wordcount = p.wordcount;
    q.vocabcount = p.vocabcount;
    q.maxwordwidth = p.maxwordwidth;
    q.maxdigits = p.maxdigits;
    q.rcount = p.rcount;
    q.encoding = p.encoding;
    q.name = p.name;
    q.buildvocabcheck = p.buildvocabcheck;
    q.capitaloption = p.capitaloption;
    q.alphabet = p.alphabet;
    q.capital = p.capital;
    q.smaller = p.smaller;
    q.codings = p.codings;
    q.referoption = p.referoption;
    q.begin = p.begin;
    q.end = p.end;
    q.eol = p.eol;
    q.join = p.join;
    q.endhyphen = p.endhyphen;
    q.commentoption = p.commentoption;
    q.begincomment = p.begincomment;
    q.endcomment = p.endcomment;
    // References filed under bytes other than A to Z are left out of the comparison.
    for (int letter = 'A'; letter <= 'Z'; ++letter) {
        q.refValue[letter] = p.refValue[letter];
        q.refMeaning[letter] = p.refMeaning[letter];
    }
    q.refsused = p.refsused;
    q.others = p.others;
    q.keyWords = p.keyWords;
    q.keyWordFreq = p.keyWordFreq;
    k.distribution = c.distribution;
    return fingerprint(k);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    Session& s = reusedSession();
    openStartingProject(s);
    // A copy, because the session's own project is replaced when the file loads.
    const project starting = s.currentProject;

    // The reader alone, against the plain one.
    ProjectFileContents read, plain;
    // Both readers start from the same record, so a field that neither of them sets cannot make
    // the fingerprints differ.
    read.record = plain.record = starting;
    std::string why;
    const bool ok = ReadProjectFileText(kPath, bytes, read, why);
    const Plain verdict = plainRead(bytes, plain);
    // NotInForm demands nothing of the program: it may read such a file or refuse it. The other
    // two verdicts bind it.
    if (verdict == Plain::Refused) FUZZ_CHECK(!ok, "a file the format refuses was read");
    if (verdict == Plain::Read) {
        FUZZ_CHECK(ok, "a file in the written form was refused: " + why);
        FUZZ_CHECK(fingerprint(read) == fingerprint(plain),
                   "read\n" + shown(fingerprint(read), 3000) + "\nread plainly\n" + shown(fingerprint(plain), 3000));
    }

    // File > Open.
    const std::string before = sessionFingerprint(s);
    RecordingHost host;
    const ProjectLoadResult r = GetJexFileText(s, kPath, bytes, host);
    // The reverse is allowed: a file that reads well can still be refused when its alphabet is
    // compiled.
    FUZZ_CHECK(ok || !r.ok, "a file the reader refused was loaded");
    if (!r.ok) {
        // Refused by the reader: one message; by the compiler: its notes, then one reason.
        const std::string said = host.messages.empty() ? "" : shown(host.messages.back());
        if (!ok)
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

    // What the writer makes of the record: the written form, read plainly into what a save
    // keeps, read by the program into the same, and written again the same way.
    const std::string written = ProjectFileText(loaded, distribution, kStamp);
    ProjectFileContents original;
    original.record = loaded;
    original.distribution = distribution;
    ProjectFileContents plainBack, back;
    // Both start from the loaded record, so the two readings can be compared in full, including
    // fields the file does not carry.
    plainBack.record = back.record = loaded;
    FUZZ_CHECK(plainRead(written, plainBack) == Plain::Read, "the writer's file is not in the written form");
    // Only what a save keeps is compared with the original, while the two readings of the written
    // text must agree in every field of the fingerprint.
    FUZZ_CHECK(kept(plainBack) == kept(original),
               "kept\n" + shown(kept(original), 3000) + "\nread back plainly\n" + shown(kept(plainBack), 3000));
    std::string message;
    FUZZ_CHECK(ReadProjectFileText(kPath, written, back, message), "the writer's file is refused: " + message);
    FUZZ_CHECK(fingerprint(back) == fingerprint(plainBack), "the writer's file read two ways");
    // The same stamp is used as for the first writing; another date or time would make the texts
    // differ.
    const std::string rewritten = ProjectFileText(back.record, back.distribution, kStamp);
    FUZZ_CHECK(rewritten == written,
               "written " + shown(written, 4000) + "\nread back and written " + shown(rewritten, 4000));
    return 0;
}

// The seeds come from the program's writer, so mutation starts from files in the written form.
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
    // The quotes, ampersand and angle brackets exercise XML escaping, and the two 0xE9 bytes lie
    // outside ASCII.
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
    // Capitals and small letters pair by position: 0xC1 with 0xE1, capital and small alpha in ISO
    // 8859-7.
    greek.capital = "\xC1\xC2\xC3";
    greek.smaller = "\xE1\xE2\xE3";
    greek.codings = "111";
    seeds.push_back({"iso8859-7", ProjectFileText(greek, none, kStamp)});

    // The two elements the reader takes besides the writer's: a case-less alphabet and a hint.
    std::string older = ProjectFileText(plain, none, kStamp);
    const size_t cap = older.find("<capital>");
    // The 12 is the length of the searched text, ten characters of tag and two of line end, so the
    // cut takes in the whole codings line. The replacement puts the hint right after the codings,
    // where body() looks for it.
    const size_t afterCodings = older.find("</codings>\r\n") + 12;
    older.replace(cap, afterCodings - cap,
                  "<capless>abc</capless>\r\n<codings>111</codings>\r\n<hint>CP1252 - Latin</hint>\r\n");
    seeds.push_back({"capless-hint", older});
    return seeds;
}
