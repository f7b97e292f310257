// The RTF and text converters over concordance pages the engine makes from fuzzed texts, over
// word-list and statistics texts, and over any bytes:
//   - the RTF is well formed: its groups balance, the body opens none but bold ones, it holds
//     no raw byte above 127 and no backslash that does not begin a control word it may hold;
//     the prologue names the face given (escaped where RTF reserves a byte) and the paper and
//     margins of the page set-up, whose twips never wrap;
//   - read back as an RTF reader reads it, the RTF of a page holds the page's text conversion
//     and the RTF of a text the text's lines;
//   - the text conversion of an engine's page is the page read plainly, and that of a line
//     concordance over every keyword holds every line with a word (of a text read as UTF-8,
//     every such line of ASCII);
//   - the file conversions write the bytes of the string ones through the safe writer (a link
//     stays a link to the file written, its mode is kept), across the reader's block edges; a
//     source that cannot be read or a target that cannot be written is reported and changes
//     nothing.
//
// Input: which source, the font and page set-up, then the source's material: the project's
// shape and texts with the run's switches, or the word list's and statistics' switches, or the
// bytes of a page and a text (long ones too).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>

#include "core/base/codepage.h"
#include "core/base/fileio.h"
#include "core/session/session.h"
#include "core/concordance/engine.h"
#include "core/concordance/run.h"
#include "core/reports/converters.h"
#include "core/reports/statistics.h"
#include "core/reports/wordlist.h"
#include "core/scanner/textencoding.h"
#include "projects.h"
#include "support.h"
#include "support/recording_host.h"
#include "core/base/yieldclock.h"

namespace {

const double kMillimetres[] = {0,
                               210,
                               297,
                               215.9,
                               279.4,
                               25,
                               10,
                               9.9,
                               0.01,
                               -5,
                               1e6,
                               999999999,
                               1e9,
                               1e12,
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()};
constexpr int kMillimetreCount = sizeof kMillimetres / sizeof kMillimetres[0];
const int kCharsets[] = {0, 238, 204, 161, 255, -1, 2147483647};

// ---- reading RTF back ----

struct RtfReading {
    std::string text;                                        // the characters, as bytes of the code page
    std::vector<std::pair<std::string, std::string>> words;  // control words and their numbers
    int depth = 0;
    int semicolons = 0;  // raw ';' (they end a font's name)
    std::string error;
};

// Reads RTF as a reader does: groups, control words (delimited by one blank, which is not
// text), \'XX, \uN followed by its one substitute character, escaped \ { }. A raw line end is
// no text; in the body the one after "\par " is what the converters write as the paragraph's
// end, and any other is kept, so the text can be compared byte for byte. `allowed` lists the control
// words the part may hold; `body` allows only bold groups.
void readRtf(const std::string& rtf, size_t from, size_t to, const std::set<std::string>& allowed, bool body, int page,
             RtfReading& r) {
    size_t i = from;
    auto fail = [&](const std::string& why) {
        if (r.error.empty())
            r.error = why + " at " + std::to_string(i) + ": " + shown(rtf.substr(i > 20 ? i - 20 : 0, 60));
    };
    r.text.reserve(r.text.size() + (to - from));
    while (i < to && r.error.empty()) {
        const unsigned char c = static_cast<unsigned char>(rtf[i]);
        // A run of plain text at once: pages of megabytes are read back on every input.
        if (c >= 32 && c <= 127 && c != '{' && c != '}' && c != '\\' && c != ';') {
            size_t j = i + 1;
            while (j < to) {
                const unsigned char e = static_cast<unsigned char>(rtf[j]);
                if (e < 32 || e > 127 || e == '{' || e == '}' || e == '\\' || e == ';') break;
                ++j;
            }
            r.text.append(rtf, i, j - i);
            i = j;
            continue;
        }
        if (c > 127) return fail("a raw byte above 127");
        if (c == '{') {
            if (body && rtf.compare(i, 4, "{\\b ") != 0) return fail("a group that is not bold");
            ++r.depth;
            ++i;
        } else if (c == '}') {
            // The body never closes the document's own group.
            if (--r.depth < (body ? 1 : 0)) return fail("a group closed that was not open");
            ++i;
        } else if (c == '\\') {
            if (i + 1 >= to) return fail("a backslash at the end");
            const char d = rtf[i + 1];
            if (d == '\\' || d == '{' || d == '}') {
                r.text += d;
                i += 2;
            } else if (d == '\'') {
                auto hex = [](char h) {
                    return (h >= '0' && h <= '9') ? h - '0' : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
                };
                if (i + 3 >= to || hex(rtf[i + 2]) < 0 || hex(rtf[i + 3]) < 0) return fail("a bad \\'");
                r.text += static_cast<char>(hex(rtf[i + 2]) * 16 + hex(rtf[i + 3]));
                i += 4;
            } else if (d >= 'a' && d <= 'z') {
                size_t j = i + 1;
                while (j < to && rtf[j] >= 'a' && rtf[j] <= 'z') ++j;
                const std::string word = rtf.substr(i + 1, j - i - 1);
                const size_t numberAt = j;
                if (j < to && rtf[j] == '-') ++j;
                while (j < to && rtf[j] >= '0' && rtf[j] <= '9') ++j;
                const std::string number = rtf.substr(numberAt, j - numberAt);
                if (j < to && rtf[j] == ' ') ++j;
                if (!allowed.count(word)) return fail("the control word \\" + word);
                if (!body) r.words.emplace_back(word, number);
                i = j;
                if (word == "par") {
                    r.text += '\n';
                    if (i < to && rtf[i] == '\n') ++i;
                } else if (word == "u") {
                    if (number.empty() || number.size() > 7 || i >= to || rtf[i] != '?') return fail("a bad \\u");
                    long v = std::stol(number);
                    if (v < 0) v += 65536;
                    unsigned char b = 0;
                    if (v < 0 || !codePage(page).fromUnicode(static_cast<char32_t>(v), b))
                        return fail("\\u" + number + " outside the code page");
                    r.text += static_cast<char>(b);
                    ++i;
                }
            } else {
                return fail("a backslash before " + shown(std::string(1, d)));
            }
        } else if (!body && (c == '\n' || c == '\r')) {
            ++i;
        } else {
            if (c == ';') ++r.semicolons;
            r.text += static_cast<char>(c);
            ++i;
        }
    }
}

const std::set<std::string> kPrologueWords = {
    "rtf",       "ansi",   "deff",   "deflang", "fonttbl", "f",     "fswiss", "fcharset", "fprq",  "fmodern",
    "landscape", "paperw", "paperh", "margl",   "margr",   "margt", "margb",  "pard",     "plain", "fs"};
const std::set<std::string> kBodyWords = {"par", "b", "u"};

std::string withoutZeros(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
    return s;
}

// The twips of a measure: truncated toward zero where an int holds them, else none (0), never
// a wrapped number.
void checkTwips(double millimetres, double perInch, int twips, const char* what) {
    const std::string d = std::string(what) + " " + std::to_string(millimetres) + " mm gave " + std::to_string(twips);
    const double exact = millimetres * 1440 / perInch;
    if (!std::isfinite(exact) || std::fabs(exact) >= INT_MAX)
        FUZZ_CHECK(twips == 0, "twips of a measure beyond an int: " + d);
    else
        FUZZ_CHECK(std::fabs(twips - exact) < 1.0 || (twips == 0 && std::fabs(millimetres) >= 1e9), "twips: " + d);
}

// An RTF file of the converters: its prologue, its body read back, its end.
std::string checkRtf(const std::string& rtf, const RtfFont& font, const PaperTwips& paper, const std::string& what) {
    const std::string head = rtfPrologue(font, paper);
    FUZZ_CHECK(rtf.compare(0, head.size(), head) == 0, what + ": the prologue");
    FUZZ_CHECK(rtf.size() >= head.size() + 2 && rtf.compare(rtf.size() - 2, 2, "}\n") == 0, what + ": the end");
    RtfReading prologue;
    readRtf(rtf, 0, head.size(), kPrologueWords, false, font.codePage, prologue);
    FUZZ_CHECK(prologue.error.empty() && prologue.depth == 1, what + ": the prologue " + prologue.error);
    std::string face;
    for (char c : font.faceName)
        if (static_cast<unsigned char>(c) >= 32) face += c;
    FUZZ_CHECK(prologue.text == "MS Sans Serif;" + face + ";" && prologue.semicolons == 2,
               what + ": the font table names " + shown(prologue.text) + " for " + shown(font.faceName));
    std::vector<std::pair<std::string, std::string>> page;
    for (const auto& w : prologue.words)
        if (w.first == "landscape" || w.first.rfind("paper", 0) == 0 || w.first.rfind("marg", 0) == 0)
            page.push_back(w);
    decltype(page) expected;
    if (paper.orientation == 2) expected.emplace_back("landscape", "");
    if (paper.paperWidth > 0 && paper.paperHeight > 0) {
        expected.emplace_back("paperw", std::to_string(paper.paperWidth));
        expected.emplace_back("paperh", std::to_string(paper.paperHeight));
    }
    for (const auto& [name, value] : {std::pair<const char*, int>{"margl", paper.left},
                                      {"margr", paper.right},
                                      {"margt", paper.top},
                                      {"margb", paper.bottom}})
        expected.emplace_back(name, std::to_string(value));
    FUZZ_CHECK(page == expected, what + ": the page set-up in the prologue");

    RtfReading body;
    body.depth = 1;
    readRtf(rtf, head.size(), rtf.size() - 2, kBodyWords, true, font.codePage, body);
    FUZZ_CHECK(body.error.empty(), what + ": " + body.error);
    FUZZ_CHECK(body.depth == 1, what + ": " + std::to_string(body.depth - 1) + " groups left open");
    return body.text;
}

// ---- the plain readings ----

// Lines as the converters read them: ended by LF, CR or CR LF; the last one needs no end.
std::vector<std::string> plainLines(const std::string& s) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < s.size()) {
        size_t e = i;
        while (e < s.size() && s[e] != '\n' && s[e] != '\r') ++e;
        lines.push_back(s.substr(i, e - i));
        if (e < s.size() && s[e] == '\r' && e + 1 < s.size() && s[e + 1] == '\n') ++e;
        i = e + 1;
    }
    return lines;
}

// An engine's page as text: the head and closing lines left out, "</HTML>" its end, <BR> a
// line end, bold marks dropped, the references the engine writes decoded.
std::string plainPageText(const std::string& page) {
    static const char* const kSkipped[] = {"<HTML>", "<HEAD>",  "<TITLE>", "<META", "</HEAD>",
                                           "<BODY>", "</BODY>", "</PRE>",  "</TT>"};
    static const std::pair<const char*, const char*> kReplaced[] = {{"<BR>", "\n"}, {"</BR>", ""},   {"<B>", ""},
                                                                    {"</B>", ""},   {"&nbsp;", " "}, {"&amp;", "&"},
                                                                    {"&lt;", "<"},  {"&gt;", ">"},   {"&quot;", "\""}};
    std::string out;
    for (const std::string& line : plainLines(page)) {
        if (line.rfind("</HTML>", 0) == 0) break;
        bool skipped = false;
        for (const char* s : kSkipped) skipped = skipped || line.rfind(s, 0) == 0;
        if (skipped) continue;
        for (size_t i = 0; i < line.size();) {
            bool done = false;
            for (const auto& [from, to] : kReplaced)
                if (line.compare(i, std::strlen(from), from) == 0) {
                    out += to;
                    i += std::strlen(from);
                    done = true;
                    break;
                }
            if (done) continue;
            if (line.compare(i, 2, "&#") == 0) {
                const size_t semi = line.find(';', i);
                if (semi != std::string::npos && semi > i + 2 && semi - i <= 5 &&
                    line.find_first_not_of("0123456789", i + 2) == semi) {
                    // A control character (a TAB in a context) is one blank, as the viewer shows it.
                    const int value = std::stoi(line.substr(i + 2, semi - i - 2));
                    out += (value >= 1 && value < 32) || value == 127 ? ' ' : static_cast<char>(value);
                    i = semi + 1;
                    continue;
                }
            }
            // DEL, the one control character the page writes as itself, as a reference's.
            out += line[i] == '\x7F' ? ' ' : line[i];
            ++i;
        }
    }
    return out + "\n";
}

bool hasPlainLetter(const std::string& line) {
    for (char c : line)
        if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && c != 'c' && c != 'h' && c != 'C' && c != 'H')
            return true;
    return false;
}

// ---- the sources ----

struct Sources {
    std::string page, text;
    bool enginePage = false;
    // Lines that the page's text must hold (a line concordance over every keyword).
    std::vector<std::string> citedLines;
};

void concordancePage(FuzzInput& in, Sources& out) {
    FuzzProjectShape shape;
    shape.read(in);
    // Markers would take text out of the cited lines.
    shape.references = shape.comments = shape.eol = shape.join = shape.endhyphen = false;
    const bool line = in.flag();
    std::vector<std::string> texts(1 + static_cast<size_t>(in.choice(2)));
    for (std::string& t : texts) t = in.text();
    Session& s = reusedSession();
    s.options.bold = in.flag();
    s.options.kdot = in.flag();
    s.options.whole = in.flag();
    s.options.citRefs = in.flag();
    s.options.context = in.choice(100);
    const std::string key = in.text();
    RecordingHost host;
    if (!scanTexts(s, shape, texts, host, "page")) return;
    RunSettings rs;
    rs.keywords = line || key.empty();
    rs.modifier = rs.keywords ? "" : "word";
    rs.typedKey = key;
    rs.referenceFormat = "L";
    rs.contextPath = scratchDir() + "/context.txt";
    rs.projectDir = scratchDir();
    // An engine of the whole run: a new one costs its ring's buffers on every input.
    static ConcordanceEngine engine;
    const RunResult r = line ? DoOnLine(engine, s, rs, host) : DoOnKwic(engine, s, rs, host);
    if (!r.pageWritten()) return;
    out.page = r.page;
    out.enginePage = true;
    if (line && rs.keywords && s.options.citRefs && !s.options.kdot)
        for (const std::string& t : texts) {
            // A text read as UTF-8 (with its mark, or because its bytes pair up as UTF-8) is
            // cited converted: only its lines of ASCII stand in the page as they stand in it.
            const TextEncoding reading =
                DetectTextEncoding(reinterpret_cast<const unsigned char*>(t.data()), t.size(), true).encoding;
            if (reading == TextEncoding::Utf16LE || reading == TextEncoding::Utf16BE) continue;
            for (const std::string& l : plainLines(t))
                if (l.size() < 1000 && l.find('\0') == std::string::npos && hasPlainLetter(l) &&
                    (reading == TextEncoding::Bytes ||
                     std::all_of(l.begin(), l.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))) {
                    // Its control characters (a TAB) read as blanks in the text export.
                    std::string shown = l;
                    for (char& c : shown)
                        if ((c >= 1 && c < 32) || c == 127) c = ' ';
                    out.citedLines.push_back(shown);
                }
        }
}

void reportTexts(FuzzInput& in, Sources& out) {
    FuzzProjectShape shape;
    shape.read(in);
    const std::string text = in.text();
    WordListFormat format;
    format.layout = in.choice(4);
    format.frequencies = in.flag();
    format.sortMode = in.choice(6);
    format.separator = in.text();
    format.width = std::to_string(in.choice(200));
    const int which = in.choice(3);
    Session& s = reusedSession();
    RecordingHost host;
    if (!scanTexts(s, shape, {text}, host, "report")) return;
    const project& p = s.currentProject;
    format.maxwordwidth = p.maxwordwidth;
    QuietClock clock;
    const WordListFiles files = DoWordList(p.vocabWords, p.vocabFreq, p.vocabIndex, format, clock);
    const StatisticsPages pages = DoStatistics(p.vocabFreq, StatisticsMode::All, p, s.distribution);
    out.page = files.page;
    out.text = which == 0 ? files.text : which == 1 ? pages.profileText : pages.reportText;
}

// ---- the file conversions ----

std::string fileBytes(const std::string& path) {
    std::string bytes;
    FUZZ_CHECK(readWholeFile(path, bytes), "cannot read " + path);
    return bytes;
}

// A target that is a link to a file of mode 0640.
std::string linkedTarget(const std::string& name) {
    const std::string link = scratchDir() + "/" + name, real = link + ".real";
    std::remove(link.c_str());
    writeScratch(name + ".real", "an older file");
    FUZZ_CHECK(::chmod(real.c_str(), 0640) == 0 && ::symlink(real.c_str(), link.c_str()) == 0, "the linked target");
    return link;
}

void checkWritten(const std::string& link, const std::string& bytes, const std::string& what) {
    struct stat l = {};
    struct stat f = {};
    FUZZ_CHECK(::lstat(link.c_str(), &l) == 0 && S_ISLNK(l.st_mode), what + ": the link was replaced");
    FUZZ_CHECK(::stat(link.c_str(), &f) == 0 && (f.st_mode & 0777) == 0640, what + ": the mode changed");
    FUZZ_CHECK(fileBytes(link) == bytes, what + ": the file differs from the string conversion");
}

void checkFiles(const Sources& s, const RtfFont& font, const PaperTwips& paper, const std::string& rtf,
                const std::string& text, const std::string& textRtf) {
    const std::string pagePath = writeScratch("page.htm", s.page);
    const std::string textPath = writeScratch("text.txt", s.text);
    RecordingHost host;
    const std::string rtfPath = linkedTarget("out.rtf"), txtPath = linkedTarget("out.txt"),
                      textRtfPath = linkedTarget("text.rtf");
    FUZZ_CHECK(htmlFile2rtfFile(pagePath, rtfPath, font, paper, host), "htmlFile2rtfFile failed");
    FUZZ_CHECK(htmlFile2TextFile(pagePath, txtPath, host), "htmlFile2TextFile failed");
    FUZZ_CHECK(TextFile2RtfFile(textRtfPath, textPath, font, paper, host), "TextFile2RtfFile failed");
    FUZZ_CHECK(host.messages.empty(), host.messages.front());
    checkWritten(rtfPath, rtf, "the page's RTF file");
    checkWritten(txtPath, text, "the page's text file");
    checkWritten(textRtfPath, textRtf, "the text's RTF file");

    const std::string missing = scratchDir() + "/missing.htm";
    const std::string nowhere = scratchDir() + "/no/such/folder/out.rtf";
    FUZZ_CHECK(!htmlFile2rtfFile(missing, rtfPath, font, paper, host) && !htmlFile2TextFile(missing, txtPath, host) &&
                   !TextFile2RtfFile(textRtfPath, missing, font, paper, host),
               "a missing source converted");
    FUZZ_CHECK(host.messages == std::vector<std::string>(3, "Cannot open file " + missing + ": No such file or directory"),
               "a missing source's messages");
    FUZZ_CHECK(fileBytes(rtfPath) == rtf && fileBytes(txtPath) == text && fileBytes(textRtfPath) == textRtf,
               "a missing source changed a target");
    host.messages.clear();
    FUZZ_CHECK(!htmlFile2rtfFile(pagePath, nowhere, font, paper, host) &&
                   host.messages == std::vector<std::string>{"Cannot write " + nowhere + ": No such file or directory"},
               "a target that cannot be written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const int source = in.choice(3);
    RtfFont font;
    font.codePage = in.choice(kCodePageCount);
    if (!codePage(font.codePage).available()) font.codePage = kDefaultCodePage;
    const int charset = in.choice(8);
    font.charset = charset == 0 ? charsetForCodePage(font.codePage) : kCharsets[charset - 1];
    font.faceName = in.text();
    PageSettings settings;
    settings.orientation = in.choice(3);
    for (double* m : {&settings.paperWidth, &settings.paperHeight, &settings.left, &settings.top, &settings.right,
                      &settings.bottom})
        *m = kMillimetres[in.choice(kMillimetreCount)];
    const bool files = in.flag();

    const PaperTwips paper = GetPaperSize(settings);
    const bool landscape = settings.orientation == 2;
    checkTwips(landscape ? settings.paperHeight : settings.paperWidth, 25.4, paper.paperWidth, "paper width");
    checkTwips(landscape ? settings.paperWidth : settings.paperHeight, 25.4, paper.paperHeight, "paper height");
    checkTwips(settings.left, 25, paper.left, "left margin");
    checkTwips(settings.top, 25, paper.top, "top margin");
    checkTwips(settings.right, 25, paper.right, "right margin");
    checkTwips(settings.bottom, 25, paper.bottom, "bottom margin");

    Sources s;
    if (source == 0) {
        concordancePage(in, s);
    } else if (source == 1) {
        reportTexts(in, s);
    } else {
        // Any bytes, long enough to cross the file reader's blocks of a megabyte where a CR LF
        // may fall on the edge. Only the file conversions read in blocks, and only some of their
        // inputs (one choice in eight) take megabytes: every input of megabytes costs as much
        // as hundreds of others.
        const bool megabytes = in.choice(8) == 0 && files;
        const size_t longest = megabytes ? size_t(3) << 20 : size_t(64) << 10;
        for (std::string* t : {&s.page, &s.text}) {
            *t = in.text();
            *t += in.repeatedText(longest);
            *t += in.text();
        }
    }

    const std::string rtf = htmlPageToRtf(s.page, font, paper);
    const std::string text = htmlPageToText(s.page);
    const std::string textRtf = textToRtf(s.text, font, paper);
    FUZZ_CHECK(!text.empty() && text.back() == '\n', "the text conversion's end");
    const std::string readBack = checkRtf(rtf, font, paper, "the page's RTF");
    FUZZ_CHECK(readBack == withoutZeros(text.substr(0, text.size() - 1)),
               "the page's RTF reads " + shown(readBack, 300) + "\n    its text " + shown(text, 300) + "\n    page " +
                   shown(s.page, 300));
    std::string lines;
    for (const std::string& l : plainLines(s.text)) lines += l + "\n";
    const std::string textBack = checkRtf(textRtf, font, paper, "the text's RTF");
    FUZZ_CHECK(textBack == withoutZeros(lines),
               "the text's RTF reads " + shown(textBack, 300) + "\n    its lines " + shown(lines, 300));
    if (s.enginePage) {
        FUZZ_CHECK(text == plainPageText(s.page),
                   "the page's text " + shown(text, 300) + "\n    read plainly " + shown(plainPageText(s.page), 300));
        for (const std::string& l : s.citedLines)
            FUZZ_CHECK(text.find(l) != std::string::npos,
                       "the line " + shown(l) + " is not in the page's text " + shown(text, 600));
    }
    if (files) checkFiles(s, font, paper, rtf, text, textRtf);
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    auto head = [](FuzzOutput& o, int source, int codePageIndex, int charset, const std::string& face, bool files) {
        o.choice(source, 3).choice(codePageIndex, kCodePageCount).choice(charset, 8).text(face);
        o.choice(1, 3).choice(1, kMillimetreCount).choice(2, kMillimetreCount);
        for (int m = 0; m < 4; ++m) o.choice(5, kMillimetreCount);
        o.flag(files);
    };
    const std::string text = "The fox & {dog} ~ caf\xE9\\end\nA fox\t<tail>  x\n\nno hit here\r\nfox fox";
    for (bool line : {false, true}) {
        FuzzOutput o;
        head(o, 0, line ? 1 : 2, 0, "Courier New", line);
        FuzzProjectShape shape;
        shape.extras = {{2, 0}, {9, 0}};
        shape.write(o);
        o.flag(line).choice(0, 2).text(text).flag(true).flag(!line).flag(true).flag(true).choice(12, 100).text("fox");
        seeds.push_back({line ? "line-page" : "kwic-page", o.bytes()});
    }
    for (int which = 0; which < 3; ++which) {
        FuzzOutput o;
        head(o, 1, 6, which, "A\\B{C};D\xE9", which == 0);
        FuzzProjectShape().write(o);
        o.text(text).choice(which, 4).flag(true).choice(3, 6).text(", ").choice(40, 200).choice(which, 3);
        seeds.push_back({"report-" + std::to_string(which), o.bytes()});
    }
    FuzzOutput o;
    head(o, 2, 20, 0, "F", true);
    o.choice(0, 8).text("<HTML>\n<B>x</B>\r").repeatedText("ab\r\n&#233;<BR>~{}\\", 1 << 17).text("</HTML>\n");
    o.text("").repeatedText("a\\b {c} ~\xE9\r\n", 1 << 17).text("\r");
    seeds.push_back({"long", o.bytes()});
    return seeds;
}
