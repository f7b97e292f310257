#include "core/reports/converters.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/base/codepage.h"
#include "core/base/fileio.h"
#include "core/base/host.h"
#include "core/base/xml.h"
#include "core/reports/saving.h"
#include "core/reports/lines.h"

namespace {

const char kHex[] = "0123456789ABCDEF";

void appendHexByte(std::string& out, unsigned char c) {
    out += "\\'";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// How bytes above 127 of the text reach the RTF file.
class RtfBytes {
public:
    explicit RtfBytes(const RtfFont& font)
        : page_(codePage(font.codePage)),
          unicode_(charsetForCodePage(font.codePage) == 0 && font.codePage != kDefaultCodePage) {}

    void put(std::string& out, unsigned char c) const {
        if (!unicode_) {
            appendHexByte(out, c);
            return;
        }
        // \u takes a signed 16-bit number; '?' stands for readers without Unicode.
        const long ch = static_cast<long>(page_.toUnicode(c));
        out += "\\u";
        out += std::to_string(ch > 32767 ? ch - 65536 : ch);
        out += '?';
    }

private:
    const CodePage& page_;
    bool unicode_;
};

// One text byte in RTF: the three characters RTF reserves escaped.
inline void putRtfText(std::string& out, unsigned char c, const RtfBytes& bytes) {
    if (c == '\\' || c == '{' || c == '}') {
        out += '\\';
        out += static_cast<char>(c);
    } else if (c > 127) {
        bytes.put(out, c);
    } else if (c != 0) {
        out += static_cast<char>(c);
    }
}

bool startsWith(const char* p, const char* end, const char* word) {
    const size_t n = std::strlen(word);
    return static_cast<size_t>(end - p) >= n && std::memcmp(p, word, n) == 0;
}

// Lines of a concordance page that carry no text: its head and its closing tags.
bool isHeadLine(const char* p, const char* end) {
    static const char* const kSkipped[] = {"<HTML>", "<HEAD>", "<TITLE>", "<META", "</HEAD>",
                                           "<BODY>", "</BODY>", "</PRE>", "</TT>"};
    if (p == end || *p != '<') return false;
    for (const char* word : kSkipped)
        if (startsWith(p, end, word)) return true;
    return false;
}

// Walks the text lines of a concordance page to its end (an empty line is not its end); `lines`
// is forEachLine over a string or a FileLines.
template <class Lines, class F>
void forEachPageLine(Lines&& lines, F f) {
    lines([&](const char* p, const char* e) {
        if (startsWith(p, e, "</HTML>")) return false;
        if (!isHeadLine(p, e)) f(p, e);
        return true;
    });
}

// The page's markup at `p`: its length, and what it becomes in RTF or in text.
struct Markup {
    const char* tag;
    const char* rtf;
    const char* text;
};
const Markup kMarkup[] = {
    {"<BR>", "\\par \n", "\n"},
    {"</BR>", "", ""},
    {"<B>", "{\\b ", ""},
    {"</B>", "}", ""},
};

const Markup* markupAt(const char* p, const char* end) {
    for (const Markup& m : kMarkup)
        if (startsWith(p, end, m.tag)) return &m;
    return nullptr;
}

// Walks a page line: each piece of markup goes to `markup`, each byte of the text (character
// references decoded) to `byte`.
template <class OnMarkup, class OnByte>
void walkPageLine(const char* p, const char* end, OnMarkup markup, OnByte byte) {
    while (p < end) {
        if (*p == '<') {
            if (const Markup* m = markupAt(p, end)) {
                markup(*m);
                p += std::strlen(m->tag);
                continue;
            }
        } else if (*p == '&') {
            int value = 0;
            p += readReference(p, end, value);
            // A control character (a TAB in a context) is one blank, as the viewer shows it:
            // a tab stop would push the key column out of line.
            if ((value >= 1 && value < 32) || value == 127) byte(' ');
            else if (value >= 0) byte(static_cast<unsigned char>(value));
            continue;
        }
        // DEL is the one control character the pages write as itself.
        byte(*p == '\x7F' ? ' ' : static_cast<unsigned char>(*p));
        ++p;
    }
}

// `openBold` counts the bold groups open: an end of bold without a start closes none, and the
// page's end closes those left open, so the RTF's groups balance whatever the page holds.
void appendRtfPageLine(std::string& out, const char* p, const char* end, const RtfBytes& bytes, int& openBold) {
    walkPageLine(
        p, end,
        [&](const Markup& m) {
            const bool opens = *m.rtf == '{', closes = *m.rtf == '}';
            if (closes && openBold == 0) return;
            openBold += opens ? 1 : closes ? -1 : 0;
            out += m.rtf;
        },
        [&](unsigned char c) {
            if (c == '~') out += "\\'7E";
            else putRtfText(out, c, bytes);
        });
}

void appendTextPageLine(std::string& out, const char* p, const char* end) {
    walkPageLine(
        p, end, [&](const Markup& m) { out += m.text; }, [&](unsigned char c) { out += static_cast<char>(c); });
}

void appendRtfFontName(std::string& out, const std::string& name) {
    for (unsigned char c : name) {
        if (c == '\\' || c == '{' || c == '}' || c == ';' || c > 127) appendHexByte(out, c);
        else if (c >= 32) out += static_cast<char>(c);
    }
}

// Where converted text goes: a string, or a file it is handed to in large pieces.
class Output {
public:
    explicit Output(AtomicFile* file = nullptr) : file_(file) {}
    std::string text;
    // Hands what has gathered to the file once it is large.
    void spill() {
        if (file_ && text.size() >= (1u << 20)) {
            file_->write(text);
            text.clear();
        }
    }
    void finish() {
        if (file_) file_->write(text);
    }

private:
    AtomicFile* file_;
};

// The three conversions, each over a source of lines.
template <class Lines>
void pageToRtf(Lines&& lines, const RtfFont& font, const PaperTwips& paper, Output& out) {
    const RtfBytes bytes(font);
    out.text += rtfPrologue(font, paper);
    int openBold = 0;
    forEachPageLine(lines, [&](const char* p, const char* e) {
        appendRtfPageLine(out.text, p, e, bytes, openBold);
        out.spill();
    });
    out.text.append(static_cast<size_t>(openBold), '}');
    out.text += "}\n";
}

template <class Lines>
void pageToText(Lines&& lines, Output& out) {
    forEachPageLine(lines, [&](const char* p, const char* e) {
        appendTextPageLine(out.text, p, e);
        out.spill();
    });
    out.text += '\n';
}

template <class Lines>
void plainTextToRtf(Lines&& lines, const RtfFont& font, const PaperTwips& paper, Output& out) {
    const RtfBytes bytes(font);
    out.text += rtfPrologue(font, paper);
    lines([&](const char* p, const char* e) {
        for (; p < e; ++p) putRtfText(out.text, static_cast<unsigned char>(*p), bytes);
        out.text += "\\par \n";
        out.spill();
        return true;
    });
    out.text += "}\n";
}

auto stringLines(const std::string& s) {
    return [&s](auto f) { forEachLine(s, f); };
}

// Converts the file at `source` into `target` as it reads: `convert(lines, out)`. An unreadable
// source is reported and nothing is written; the target is written safely.
template <class Convert>
bool convertFile(const std::string& source, const std::string& target, Host& host, Convert convert) {
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) {
        host.message(cannotOpenFile(source, systemReason(errno)));
        return false;
    }
    AtomicFile file;
    bool ok = file.open(target);
    if (ok) {
        FileLines reader(in);
        Output out(&file);
        convert([&reader](auto f) { reader.forEach(f); }, out);
        out.finish();
        if (reader.failed()) {
            const int error = errno;
            file.abandon();
            std::fclose(in);
            host.message(cannotOpenFile(source, systemReason(error)));
            return false;
        }
        ok = file.commit();
    }
    std::fclose(in);
    if (!ok) host.message(cannotWrite(target, file.reason()));
    return ok;
}

}  // namespace

namespace {

// Millimetres to twips, truncated toward zero: `millimetresPerUnit` is 25.4 for the paper, 25.0
// for the margins. Taken through hundredths of a millimetre in integers, so that a size such as
// Letter's 279.4 mm (11 inches) is not cut to a twip short by the rounding of a double.
int twips(double millimetres, long long hundredthsPerUnit) {
    if (!(std::fabs(millimetres) < 1e9)) return 0;
    const long long hundredths = std::llround(millimetres * 100);
    const long long t = hundredths * 1440 / hundredthsPerUnit;
    // A measure whose twips an int cannot hold is no measure, as one beyond 1e9 mm is not
    // (never a wrapped number: a margin of 999,999,999 mm is not 1,765,425,094 twips).
    return t > INT_MAX || t < INT_MIN ? 0 : static_cast<int>(t);
}

}  // namespace

SheetSize sheetSize(const PageSettings& s) {
    SheetSize sheet{std::min(s.paperWidth, s.paperHeight), std::max(s.paperWidth, s.paperHeight)};
    if (!(sheet.width > 0) || !(sheet.height > 0)) sheet = SheetSize{210, 297};
    if (isLandscape(s)) std::swap(sheet.width, sheet.height);
    return sheet;
}

PaperTwips GetPaperSize(const PageSettings& s) {
    PaperTwips t;
    t.orientation = s.orientation;
    const bool landscape = isLandscape(s);
    t.paperWidth = twips(landscape ? s.paperHeight : s.paperWidth, 2540);
    t.paperHeight = twips(landscape ? s.paperWidth : s.paperHeight, 2540);
    t.left = twips(s.left, 2500);
    t.top = twips(s.top, 2500);
    t.right = twips(s.right, 2500);
    t.bottom = twips(s.bottom, 2500);
    return t;
}

std::string rtfPrologue(const RtfFont& font, const PaperTwips& paper) {
    std::string out = "{\\rtf1\\ansi\\deff7\\deflang1033\n{\\fonttbl\n{\\f7\\fswiss\\fcharset0\\fprq2 MS Sans Serif;}\n";
    out += "{\\f11\\fmodern\\fcharset" + std::to_string(font.charset) + " ";
    appendRtfFontName(out, font.faceName);
    out += ";}\n}\n";
    if (paper.orientation == kLandscape) out += "\\landscape";
    if (paper.paperWidth > 0 && paper.paperHeight > 0)
        out += "\\paperw" + std::to_string(paper.paperWidth) + "\\paperh" + std::to_string(paper.paperHeight) + "\n";
    out += "\\margl" + std::to_string(paper.left) + "\\margr" + std::to_string(paper.right) + "\\margt" +
           std::to_string(paper.top) + "\\margb" + std::to_string(paper.bottom) + "\n";
    out += "\\pard\\plain\\f11\\fs16 \n";
    return out;
}

std::string htmlPageToRtf(const std::string& page, const RtfFont& font, const PaperTwips& paper) {
    Output out;
    out.text.reserve(page.size());
    pageToRtf(stringLines(page), font, paper, out);
    return out.text;
}

std::string htmlPageToText(const std::string& page) {
    Output out;
    out.text.reserve(page.size() / 2);
    pageToText(stringLines(page), out);
    return out.text;
}

std::string textToRtf(const std::string& text, const RtfFont& font, const PaperTwips& paper) {
    Output out;
    out.text.reserve(text.size() + text.size() / 8 + 512);
    plainTextToRtf(stringLines(text), font, paper, out);
    return out.text;
}

bool htmlFile2rtfFile(const std::string& pagePath, const std::string& rtfPath, const RtfFont& font,
                      const PaperTwips& paper, Host& host) {
    return convertFile(pagePath, rtfPath, host, [&](auto lines, Output& out) { pageToRtf(lines, font, paper, out); });
}

bool htmlFile2HtmlCopy(const std::string& pagePath, const std::string& htmlPath, int codePage, Host& host) {
    return convertFile(pagePath, htmlPath, host, [codePage](auto lines, Output& out) {
        lines([&](const char* p, const char* e) {
            appendConcordanceHtmlLine(out.text, p, e, codePage);
            out.spill();
            return true;
        });
    });
}

bool htmlFile2TextFile(const std::string& pagePath, const std::string& textPath, Host& host) {
    return convertFile(pagePath, textPath, host, [](auto lines, Output& out) { pageToText(lines, out); });
}

bool TextFile2RtfFile(const std::string& rtfPath, const std::string& textPath, const RtfFont& font,
                      const PaperTwips& paper, Host& host) {
    return convertFile(textPath, rtfPath, host,
                       [&](auto lines, Output& out) { plainTextToRtf(lines, font, paper, out); });
}
