/*
 * Writes a project record as .jex text and reads such text back into the session. Saving builds
 * the whole file in memory and hands it to an atomic write. Loading goes through loadProject: the
 * reader fills a copy of the current project, the scanner is compiled from that copy, and only
 * then are the session's project and counts replaced. The part readers share one XmlReader and
 * must run in the order the writer emits the elements, since each starts at the tag where the last
 * one stopped. Damage is recorded in the reader and turned into a message at the end.
 */
#include "core/project/projectfile.h"

#include <cctype>
#include <climits>
#include <cstdio>

#include "core/base/codepage.h"
#include "core/base/fileio.h"
#include "core/base/host.h"
#include "core/base/paths.h"
#include "core/base/xml.h"
#include "core/project/commit.h"
#include "core/scanner/scanner.h"
#include "core/session/session.h"

namespace {

// Written line for line ahead of the leaf declarations. readProjectHead compares the first line
// exactly and the second without regard to case, then skips to "]>", so the other declarations do
// not affect loading.
const char* const kHead[] = {
    "<?xml version=\"1.0\" standalone=\"yes\"?>",
    "<!DOCTYPE jex [",
    "<!ELEMENT jex (parameters, distributions, vocabularies)>",
    "<!ATTLIST jex producedby CDATA #REQUIRED>",
    "<!ELEMENT parameters (project, scanningrules)>",
    "<!ELEMENT project (title, date, time, os, filecount, filelist, totallinecount, ",
    "totalline, wordcount, vocabcount, maxwordwidth, maxdigits, rcount)>",
    "<!ELEMENT scanningrules (msfont, buildvocabcheck, capitaloption, map, alphabet,",
    "capital, smaller, codings, referoption, begin, end, eol, join, endhyphen, ",
    "sentence, rmkey, rmcontext,",
    "begincomment, endcomment, reflist, refsused, others )>",
    "<!ELEMENT filelist (filepath+)>",
    "<!ELEMENT msfont (charset, bold, italic, name, size, strikethru, underline, weight)>",
    "<!ELEMENT reflist (row*)>",
    "<!ELEMENT row (symbol, value, meaning)>",
    "<!ELEMENT distributions (distribution*)>",
    "<!ELEMENT distribution (d*)>",
    "<!ELEMENT d (a, b)>",
    "<!ELEMENT a (#PCDATA)>",
    "<!ELEMENT b (#PCDATA)>",
    "<!ELEMENT vocabularies (vocabulary*)>",
    "<!ELEMENT vocabulary (e*)>",
    "<!ELEMENT e (w, f)>",
};

const char* const kLeafElements[] = {
    "sentence", "rmkey", "rmcontext", "others", "title", "date", "time", "os",
    "totallinecount", "totalline", "wordcount", "vocabcount", "maxwordwidth", "maxdigits",
    "rcount", "buildvocabcheck", "capitaloption", "map", "alphabet", "capital", "smaller",
    "codings", "referoption", "begin", "end", "eol", "join", "endhyphen", "begincomment",
    "endcomment", "filecount", "filepath", "bold", "charset", "italic", "name", "size",
    "strikethru", "underline", "weight", "symbol", "value", "meaning", "w", "f", "refsused",
};
static_assert(sizeof kHead / sizeof kHead[0] == 23, "23 lines before the leaf elements");
static_assert(sizeof kLeafElements / sizeof kLeafElements[0] == 46, "46 leaf elements");

// Used for both writing and reading: readProjectHead compares the whole line, so changing this
// text makes files saved with the old one unreadable.
const char* const kRoot = "<jex producedby=\"jex4.0\">";

// Lines of the file end with CR LF.
struct Lines {
    std::string out;
    void line(const std::string& s) {
        out += s;
        out += "\r\n";
    }
    // The value goes in as given, so text must pass through StringToXML first; numbers and fixed
    // words need no escaping.
    void element(const char* name, const std::string& escapedValue) {
        line(std::string("<") + name + ">" + escapedValue + "</" + name + ">");
    }
    void number(const char* name, long value) { element(name, std::to_string(value)); }
};

const char* trueFalse(bool b) { return b ? "True" : "False"; }

// A number as the reader takes it: optional white space and sign, then digits up to the first
// other character; no digits gives 0. Saturates far beyond any range the callers accept.
long long parseNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // The sign is stepped over whether plus or minus: " -7" gives -7, "+12abc" gives 12.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // With v below 10^17 the step gives at most 18 digits, which fits a long long; further
        // digits are dropped without ending the loop.
        if (v < 100000000000000000LL) v = v * 10 + (text[i] - '0');
    }
    return negative ? -v : v;
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Reading helpers over the shared reader.
std::string text(XmlReader& r, const std::string& name) {
    r.xmlPair(name, "/" + name);
    return r.xmlContent;
}

// Only records the error; the caller carries on, and readProject reports the reader's first error
// once the parts are done.
void damaged(XmlReader& r, long line, const std::string& found) {
    r.fail("Bad datafile at line " + std::to_string(line) + ". Found " + found + " unexpectedly.");
}

// A number element whose value must lie in lo..hi; anything else marks the file damaged.
long long number(XmlReader& r, const std::string& name, long long lo, long long hi) {
    // Taken before the element is read, because reading moves the reader on, possibly to a later
    // line.
    const long line = r.xmlLineNumber;
    const std::string t = text(r, name);
    const long long v = parseNumber(t);
    if (v < lo || v > hi) damaged(r, line, name + " " + t);
    // Even a damaged value comes back inside the range, so callers may cast it or use it as an
    // index before testing failed(). For maxdigits, 25 marks the file damaged and returns 18.
    return v < lo ? lo : (v > hi ? hi : v);
}

// Steps over a tag when it is there and accepts its absence silently, so closing tags passed to it
// are optional.
void skipIf(XmlReader& r, const char* tag) {
    if (!r.failed() && r.xmlToken == tag) r.xmlNextToken();
}

}  // namespace

SaveStamp MakeSaveStamp(const std::tm& when, const std::string& os) {
    return {DateText(when), TimeText(when), os};
}

SaveStamp SaveStampNow(const std::string& os) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return MakeSaveStamp(local, os);
}

// Builds the file in the order readProject asks for the elements; moving an element here means
// moving its read too. Date, time and os come from the stamp, not the record.
std::string ProjectFileText(const project& p, const std::array<long, 256>& distribution,
                            const SaveStamp& stamp, const ProjectFontStyle& style) {
    Lines f;
    for (const char* h : kHead) f.line(h);
    for (const char* e : kLeafElements) f.line(std::string("<!ELEMENT ") + e + " (#PCDATA)>");
    f.line("]>");
    f.line(kRoot);

    f.line("<parameters>");
    f.line("<project>");
    f.element("title", StringToXML(p.title));
    f.element("date", StringToXML(stamp.date));
    f.element("time", StringToXML(stamp.time));
    f.element("os", StringToXML(stamp.os));
    // Counted from the list itself, not from p.filecount, so the number matches the paths that
    // follow; readProjectCounts treats a larger number as damage.
    f.number("filecount", static_cast<long>(p.filelist.size()));
    f.line("<filelist>");
    for (const std::string& path : p.filelist) f.element("filepath", StringToXML(path));
    f.line("</filelist>");
    f.number("totallinecount", p.totallinecount);
    f.number("totalline", p.totalline);
    f.number("wordcount", p.wordcount);
    f.number("vocabcount", p.vocabcount);
    f.number("maxwordwidth", p.maxwordwidth);
    f.number("maxdigits", p.maxdigits);
    f.number("rcount", p.rcount);
    f.line("</project>");

    f.line("<scanningrules>");
    f.line("<msfont>");
    f.number("charset", p.charset);
    f.element("bold", trueFalse(style.bold));
    f.element("italic", trueFalse(style.italic));
    f.element("name", StringToXML(p.name));
    f.element("size", "8.25");
    f.element("strikethru", "False");
    f.element("underline", trueFalse(style.underline));
    f.element("weight", "400");
    f.line("</msfont>");
    f.element("buildvocabcheck", p.buildvocabcheck ? "1" : "0");
    f.element("capitaloption", p.capitaloption ? "merge" : "separate");
    f.element("map", "0123456");
    f.element("alphabet", StringToXML(p.alphabet));
    f.element("capital", StringToXML(p.capital));
    f.element("smaller", StringToXML(p.smaller));
    f.element("codings", StringToXML(p.codings));
    f.element("referoption", p.referoption ? "type1" : "none");
    f.element("begin", StringToXML(p.begin));
    f.element("end", StringToXML(p.end));
    f.element("eol", StringToXML(p.eol.empty() ? std::string(" ") : p.eol));
    f.element("join", StringToXML(p.join));
    f.element("endhyphen", StringToXML(p.endhyphen));
    f.element("sentence", "");
    // A code page whose charset number does not lead back to it is named here.
    const int page = p.codePageIndex();
    f.element("rmkey", codePageForCharset(p.charset) == page ? "" : sarrayenc[page]);
    // The comment option has no element of its own: any text in rmcontext means on when read back.
    f.element("rmcontext", p.commentoption ? "1" : "");
    f.element("begincomment", StringToXML(p.begincomment));
    f.element("endcomment", StringToXML(p.endcomment));
    f.line("<reflist>");
    for (int letter = 'A'; letter <= 'Z'; ++letter) {
        // Rows with neither value nor meaning are left out; xmlGetReflist clears its tables first,
        // so they come back empty.
        if (p.refValue[letter].empty() && p.refMeaning[letter].empty()) continue;
        f.line(std::string("<row><symbol>") + static_cast<char>(letter) + "</symbol><value>" +
               StringToXML(p.refValue[letter]) + "</value><meaning>" +
               StringToXML(p.refMeaning[letter]) + "</meaning></row>");
    }
    f.line("</reflist>");
    // Only letters are ever reference letters, and only they can stand unescaped here.
    std::string used;
    for (int b = 0; b < 256; ++b)
        if (p.refsused[b] > 0 && ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')))
            used.push_back(static_cast<char>(b));
    // Only the fact of use is stored: a count of 5 for B is written as one letter and loads as 1.
    // A lower-case letter loads into its capital's slot.
    f.element("refsused", used);
    f.element("others", StringToXML(p.others));
    f.line("</scanningrules>");
    f.line("</parameters>");

    f.line("<distributions>");
    f.line("<distribution>");
    for (int b = 0; b < 256; ++b) {
        if (distribution[b] == 0) continue;
        f.line("<d><a>" + std::to_string(b) + "</a><b>" + std::to_string(distribution[b]) +
               "</b></d>");
    }
    f.line("</distribution>");
    f.line("</distributions>");

    f.line("<vocabularies>");
    f.line("<vocabulary>");
    for (size_t i = 0; i < p.keyWords.size(); ++i) {
        // A keyword without a matching frequency is written with 0, which also keeps a shorter
        // keyWordFreq from being read past its end.
        long freq = i < p.keyWordFreq.size() ? p.keyWordFreq[i] : 0;
        f.line("<e><w>" + StringToXML(p.keyWords[i]) + "</w><f>" + std::to_string(freq) +
               "</f></e>");
    }
    f.line("</vocabulary>");
    f.line("</vocabularies>");
    f.line("</jex>");
    f.line("");
    return f.out;
}

bool SaveProject(const std::string& path, const project& p,
                 const std::array<long, 256>& distribution, const SaveStamp& stamp,
                 Host& host, const ProjectFontStyle& style) {
    return writeFileAtomically(path, ProjectFileText(p, distribution, stamp, style), host);
}

// ---- reading ----

void GetFilelist(XmlReader& r, project& p) {
    // Returning here leaves the list as it was; readProject has already emptied it, so a missing
    // element means no files.
    if (r.failed() || r.xmlToken != "filelist") return;
    r.xmlNextToken();
    p.filelist.clear();
    while (!r.failed() && r.xmlToken == "filepath") p.filelist.push_back(text(r, "filepath"));
    skipIf(r, "/filelist");
}

void xmlGetFont(XmlReader& r, project& p) {
    if (r.failed() || r.xmlToken != "msfont") return;
    r.xmlNextToken();
    const int v = static_cast<int>(number(r, "charset", INT_MIN, INT_MAX));
    // A charset number names the first code page that carries it; 0 and unknown numbers give
    // the default page, and an unknown number is kept as it is.
    p.charset = v;
    p.encoding = arrayenc[codePageForCharset(v)];
    // These results are thrown away, but the calls are needed to move the reader past the
    // elements.
    text(r, "bold");
    text(r, "italic");
    p.name = text(r, "name");
    text(r, "size");
    text(r, "strikethru");
    text(r, "underline");
    text(r, "weight");
    skipIf(r, "/msfont");
}

void xmlGetReflist(XmlReader& r, project& p) {
    // Cleared before the tag test, unlike the font fields: a file without a reflist ends up with
    // empty tables, not the previous project's.
    for (auto& s : p.refValue) s.clear();
    for (auto& s : p.refMeaning) s.clear();
    if (r.failed() || r.xmlToken != "reflist") return;
    r.xmlNextToken();
    while (!r.failed() && r.xmlToken == "row") {
        r.xmlNextToken();
        while (!r.failed() && r.xmlToken == "symbol") {
            const std::string symbol = text(r, "symbol");
            // The unsigned cast keeps bytes above 127 from becoming negative indexes. An empty
            // symbol lands in slot 0, and a repeated letter overwrites its earlier row.
            const unsigned char letter = symbol.empty() ? 0 : static_cast<unsigned char>(symbol[0]);
            std::string value = text(r, "value");
            std::string meaning = text(r, "meaning");
            p.refValue[letter] = std::move(value);
            p.refMeaning[letter] = std::move(meaning);
        }
        skipIf(r, "/row");
    }
    skipIf(r, "/reflist");
}

void GetOtherslist(XmlReader& r, project& p) {
    if (r.failed()) return;
    p.others = text(r, "others");
}

void xmlGetDistribution(XmlReader& r, ProjectFileContents& c) {
    if (r.failed() || r.xmlToken != "distribution") return;
    r.xmlNextToken();
    c.distribution.fill(0);
    c.letterFlag.fill(false);
    while (!r.failed() && r.xmlToken == "d") {
        r.xmlNextToken();
        // The bounds protect the array index: 256 marks the file damaged and comes back as 255.
        // With a 65 and b 12, byte 65 gets count 12; a repeated byte keeps the last count.
        const long long a = number(r, "a", 0, 255);
        const long long b = number(r, "b", 0, LLONG_MAX);
        if (!r.failed()) c.distribution[static_cast<size_t>(a)] = static_cast<long>(b);
        skipIf(r, "/d");
    }
    skipIf(r, "/distribution");
}

// Fills the seven arrays in step, one slot per entry. ProjectFileText stores only the keywords, so
// on loading they become the vocabulary as well, each flagged 1; the third entry gets index 2 in
// both index arrays.
void xmlGetVocabulary(XmlReader& r, project& p) {
    if (r.failed() || r.xmlToken != "vocabulary") return;
    r.xmlNextToken();
    p.clearVocabulary();
    long i = 0;
    while (!r.failed() && r.xmlToken == "e") {
        r.xmlNextToken();
        const std::string w = text(r, "w");
        p.vocabWords.push_back(w);
        p.keyWords.push_back(w);
        p.vocabFlag.push_back(1);
        p.vocabIndex.push_back(i);
        p.keyWordIndex.push_back(i);
        ++i;
        // number returns a value even on damage, so the frequency arrays stay as long as the word
        // arrays.
        const long f = static_cast<long>(number(r, "f", 0, LONG_MAX));
        p.vocabFreq.push_back(f);
        p.keyWordFreq.push_back(f);
        skipIf(r, "/e");
    }
    skipIf(r, "/vocabulary");
}

namespace {

// The file's head up to the first element of the project: false with the message when it is
// not a project file.
bool readProjectHead(XmlReader& r, std::string& message) {
    r.xmlNextLine();
    if (r.xmlLine != "<?xml version=\"1.0\" standalone=\"yes\"?>") {
        message = r.lineForMessage();
        return false;
    }
    r.xmlNextLine();
    std::string second = r.xmlLine;
    for (char& ch : second) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (second != "<!doctype jex [") {
        message = r.lineForMessage();
        return false;
    }
    // Skips the declarations unread; the atEnd test stops the loop when "]>" never comes.
    do {
        r.xmlNextLine();
    } while (r.xmlLine != "]>" && !r.atEnd());
    r.xmlNextLine();
    if (r.atEnd()) {
        message = r.lineForMessage();
        return false;
    }
    if (r.xmlLine != kRoot) {
        message = "Bad datafile at line " + std::to_string(r.xmlLineNumber) + ". Found " +
                  quotedForMessage(r.xmlLine) + " unexpectedly.";
        return false;
    }
    r.xmlNextLine();
    // Switches from lines to tokens: the column and current character are set by hand to the start
    // of the new line before the first xmlNextToken, with 0 standing for an empty line.
    r.xmlColumn = 0;
    r.xmlChar = r.xmlLine.empty() ? 0 : r.xmlLine[0];
    r.xmlNextToken();
    // A wrong tag from here on is recorded in the reader, while the function still returns true;
    // readProject finds the failure after the parts.
    if (!r.failed() && r.xmlToken == "parameters") r.xmlNextToken();
    else damaged(r, r.xmlLineNumber, r.xmlToken);
    if (!r.failed() && r.xmlToken == "project") r.xmlNextToken();
    else damaged(r, r.xmlLineNumber, r.xmlToken);
    return true;
}

// The project element: title, date, the file list and the counts.
void readProjectCounts(XmlReader& r, project& p) {
    p.title = text(r, "title");
    p.date = text(r, "date");
    p.time = text(r, "time");
    p.os = text(r, "os");
    // Kept now because a mismatch is only known after the file list, when the reader may be on a
    // later line.
    const long filecountLine = r.xmlLineNumber;
    const long long filecount = number(r, "filecount", 0, INT_MAX);
    // The count is checked after the list is read: 3 with two paths is damage, 2 with three paths
    // passes.
    GetFilelist(r, p);
    // Every user of the list walks `filecount` entries.
    if (!r.failed() && filecount > static_cast<long long>(p.filelist.size()))
        damaged(r, filecountLine, "filecount " + std::to_string(filecount));
    p.filecount = static_cast<int>(filecount);
    p.totallinecount = static_cast<int>(number(r, "totallinecount", 0, INT_MAX));
    p.totalline = static_cast<int>(number(r, "totalline", 0, INT_MAX));
    p.wordcount = static_cast<int>(number(r, "wordcount", 0, INT_MAX));
    p.vocabcount = static_cast<int>(number(r, "vocabcount", 0, INT_MAX));
    {
        // Unlike the counts around it, an out-of-range width is pulled into 0..25000 without
        // marking damage: 30000 loads as 25000, -4 as 0.
        const long long w = parseNumber(text(r, "maxwordwidth"));
        p.maxwordwidth = static_cast<int>(w < 0 ? 0 : (w > 25000 ? 25000 : w));
    }
    p.maxdigits = static_cast<int>(number(r, "maxdigits", 0, 18));
    p.rcount = static_cast<int>(number(r, "rcount", 0, INT_MAX));
    skipIf(r, "/project");
}

// The scanning rules: font, alphabet, markers, reference letters and the other symbols.
void readScanningRules(XmlReader& r, project& p) {
    skipIf(r, "scanningrules");
    xmlGetFont(r, p);
    p.buildvocabcheck = text(r, "buildvocabcheck") == "1";
    p.capitaloption = text(r, "capitaloption") == "merge";
    p.map = text(r, "map");
    p.alphabet = text(r, "alphabet");
    p.capital.clear();
    p.smaller.clear();
    p.codings.clear();
    // Several groups may follow one another and are strung together, hence the clearing above. A
    // capless group puts its text in both strings: capital "AB", smaller "ab", then capless "12"
    // gives "AB12" and "ab12".
    while (!r.failed() && (r.xmlToken == "capless" || r.xmlToken == "capital")) {
        if (r.xmlToken == "capless") {
            const std::string both = text(r, "capless");
            p.capital += both;
            p.smaller += both;
        } else {
            p.capital += text(r, "capital");
            p.smaller += text(r, "smaller");
        }
        p.codings += text(r, "codings");
    }
    // hint is optional and ends in a space: without the element it is a single space, with "x" it
    // is "x ".
    p.hint = " ";
    if (!r.failed() && r.xmlToken == "hint") p.hint = text(r, "hint") + " ";
    p.referoption = text(r, "referoption") == "type1";
    p.begin = text(r, "begin");
    p.end = text(r, "end");
    p.eol = text(r, "eol");
    if (p.eol.empty()) p.eol = " ";
    p.join = text(r, "join");
    p.endhyphen = text(r, "endhyphen");
    p.sentence = text(r, "sentence");
    p.rmkey = text(r, "rmkey");
    p.rmcontext = text(r, "rmcontext");
    p.commentoption = !p.rmcontext.empty();
    p.begincomment = text(r, "begincomment");
    p.endcomment = text(r, "endcomment");
    xmlGetReflist(r, p);
    {
        const std::string used = text(r, "refsused");
        p.refsused.fill(0);
        for (unsigned char ch : used) {
            // Bytes other than letters are ignored. Lower case folds to upper: a is 97, less 32
            // gives 65, the slot of A.
            if (ch >= 'A' && ch <= 'Z') p.refsused[ch] = 1;
            else if (ch >= 'a' && ch <= 'z') p.refsused[ch - 32] = 1;
        }
    }
    GetOtherslist(r, p);
    skipIf(r, "/scanningrules");
    skipIf(r, "/parameters");
}

// Runs the part readers over c.record, which the caller has preset, and gives the verdict at the
// end. On failure c may be partly overwritten, so callers must drop it.
bool readProject(XmlReader& r, const std::string& path, ProjectFileContents& c, std::string& message) {
    if (!readProjectHead(r, message)) return false;

    // The load replaces the file list, the vocabulary, the keywords and the byte counts,
    // present or not: nothing of the previous project's texts may pass for this one's.
    project& p = c.record;
    p.filelist.clear();
    p.clearVocabulary();
    c.distribution.fill(0);
    c.letterFlag.fill(false);

    readProjectCounts(r, p);
    readScanningRules(r, p);
    skipIf(r, "distributions");
    xmlGetDistribution(r, c);
    skipIf(r, "/distributions");
    skipIf(r, "vocabularies");
    xmlGetVocabulary(r, p);
    skipIf(r, "/vocabularies");
    // Leftover or misplaced elements leave the reader on some other tag, so this catches what the
    // optional skips let pass.
    if (!r.failed() && r.xmlToken != "/jex") damaged(r, r.xmlLineNumber, r.xmlToken);
    if (r.failed()) {
        message = quotedForMessage(r.firstError);
        return false;
    }

    // A code page named in rmkey wins over the charset number, which cannot tell the pages
    // without a number of their own apart.
    if (int page = codePageIndexForShortName(p.rmkey); page >= 0) {
        // Must follow readScanningRules, where xmlGetFont sets both fields from the charset
        // number.
        p.encoding = arrayenc[page];
        p.charset = charsetForCodePage(page);
    }
    // For "/work/book.jex" the folder is "/work", and joinPath combines it with relative entries.
    // Absolute and empty entries stay as they are, as do all entries when the project path has no
    // slash.
    const std::string folder = folderOf(path);
    for (std::string& file : p.filelist)
        if (!file.empty() && file[0] != '/' && !folder.empty()) file = joinPath(folder, file);
    return true;
}

// Common to both load calls; read is a callable that fills c or sets message. It works on c alone,
// so a failed read leaves the session's project as it was.
template <class Read>
ProjectLoadResult loadProject(Session& session, const std::string& path, Host& host, Read read) {
    ProjectLoadResult result;
    ProjectFileContents c;
    // Starting from the current project lets fields that the file omits, such as those of a
    // missing font element, keep their values.
    c.record = session.currentProject;
    std::string message;
    if (!read(c, message)) {
        host.message(message);
        return result;
    }
    // A refused compilation (reported by the compiler) keeps the previous project whole.
    if (!Create_code_tablesKPM(session.scanner, c.record, host)) return result;
    // After the move c.record no longer holds the project, so the scanner is compiled before this
    // line and the summaries are taken from the session.
    session.currentProject = std::move(c.record);
    session.distribution = c.distribution;
    session.letterFlag.fill(false);

    const project& p = session.currentProject;
    result.ok = true;
    result.statusPath = path;
    result.statusTitle = p.title;
    result.statusSummary = ProjectSummary(p);
    result.keyWordsSummary = KeywordSummary(p);
    result.referenceFormat = ReferenceFormatText(p);
    return result;
}

}  // namespace

bool ReadProjectFile(const std::string& path, ProjectFileContents& c, std::string& message) {
    XmlReader r;
    std::string why;
    if (!r.open(path, &why)) {
        message = cannotOpenFile(path, why);
        return false;
    }
    return readProject(r, path, c, message);
}

bool ReadProjectFileText(const std::string& path, const std::string& bytes, ProjectFileContents& c,
                         std::string& message) {
    XmlReader r;
    // Here path is not opened; it only supplies the folder for relative text files.
    r.openText(bytes);
    return readProject(r, path, c, message);
}

ProjectLoadResult GetJexFile(Session& session, const std::string& path, Host& host) {
    return loadProject(session, path, host,
                       [&](ProjectFileContents& c, std::string& message) { return ReadProjectFile(path, c, message); });
}

ProjectLoadResult GetJexFileText(Session& session, const std::string& path, const std::string& bytes, Host& host) {
    // The lambda captures by reference, which holds because loadProject calls it before returning.
    return loadProject(session, path, host, [&](ProjectFileContents& c, std::string& message) {
        return ReadProjectFileText(path, bytes, c, message);
    });
}
