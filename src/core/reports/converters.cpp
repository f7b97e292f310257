#include "core/reports/converters.h"

#include <cstdio>
#include <cstring>

#include "core/alphabet/codepage.h"
#include "core/app/fileio.h"
#include "core/app/host.h"
#include "core/project/xml.h"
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

// Walks the text lines of a concordance page, to its end (an empty line is not its end).
template <class F>
void forEachPageLine(const std::string& page, F f) {
    forEachLine(page, [&](const char* p, const char* e) {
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

void appendRtfPageLine(std::string& out, const char* p, const char* end, const RtfBytes& bytes) {
    while (p < end) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '<') {
            if (const Markup* m = markupAt(p, end)) {
                out += m->rtf;
                p += std::strlen(m->tag);
                continue;
            }
        } else if (c == '&') {
            int value = 0;
            p += readReference(p, end, value);
            if (value >= 0) putRtfText(out, static_cast<unsigned char>(value), bytes);
            continue;
        } else if (c == '~') {
            out += "\\'7E";
            ++p;
            continue;
        }
        putRtfText(out, c, bytes);
        ++p;
    }
}

void appendTextPageLine(std::string& out, const char* p, const char* end) {
    while (p < end) {
        const char c = *p;
        if (c == '<') {
            if (const Markup* m = markupAt(p, end)) {
                out += m->text;
                p += std::strlen(m->tag);
                continue;
            }
        } else if (c == '&') {
            int value = 0;
            p += readReference(p, end, value);
            if (value >= 0) out += static_cast<char>(value);
            continue;
        }
        out += c;
        ++p;
    }
}

void appendRtfFontName(std::string& out, const std::string& name) {
    for (unsigned char c : name) {
        if (c == '\\' || c == '{' || c == '}' || c == ';' || c > 127) appendHexByte(out, c);
        else if (c >= 32) out += static_cast<char>(c);
    }
}

// Reads a source whole; an unreadable one is reported.
bool readSource(const std::string& path, std::string& bytes, Host& host) {
    if (readWholeFile(path, bytes)) return true;
    host.message("Cannot open file " + path);
    return false;
}

}  // namespace

PaperTwips GetPaperSize(const PageSettings& s) {
    PaperTwips t;
    t.orientation = s.orientation;
    const bool landscape = s.orientation == 2;
    t.paperWidth = static_cast<int>((landscape ? s.paperHeight : s.paperWidth) * 1440 / 25.4);
    t.paperHeight = static_cast<int>((landscape ? s.paperWidth : s.paperHeight) * 1440 / 25.4);
    t.left = static_cast<int>(s.left * 1440 / 25.0);
    t.top = static_cast<int>(s.top * 1440 / 25.0);
    t.right = static_cast<int>(s.right * 1440 / 25.0);
    t.bottom = static_cast<int>(s.bottom * 1440 / 25.0);
    return t;
}

std::string rtfPrologue(const RtfFont& font, const PaperTwips& paper) {
    std::string out = "{\\rtf1\\ansi\\deff7\\deflang1033\n{\\fonttbl\n{\\f7\\fswiss\\fcharset0\\fprq2 MS Sans Serif;}\n";
    out += "{\\f11\\fmodern\\fcharset" + std::to_string(font.charset) + " ";
    appendRtfFontName(out, font.faceName);
    out += ";}\n}\n";
    if (paper.orientation == 2) out += "\\landscape";
    if (paper.paperWidth > 0 && paper.paperHeight > 0)
        out += "\\paperw" + std::to_string(paper.paperWidth) + "\\paperh" + std::to_string(paper.paperHeight) + "\n";
    out += "\\margl" + std::to_string(paper.left) + "\\margr" + std::to_string(paper.right) + "\\margt" +
           std::to_string(paper.top) + "\\margb" + std::to_string(paper.bottom) + "\n";
    out += "\\pard\\plain\\f11\\fs16 \n";
    return out;
}

std::string htmlPageToRtf(const std::string& page, const RtfFont& font, const PaperTwips& paper) {
    const RtfBytes bytes(font);
    std::string out = rtfPrologue(font, paper);
    out.reserve(out.size() + page.size());
    forEachPageLine(page, [&](const char* p, const char* e) { appendRtfPageLine(out, p, e, bytes); });
    out += "}\n";
    return out;
}

std::string htmlPageToText(const std::string& page) {
    std::string out;
    out.reserve(page.size() / 2);
    forEachPageLine(page, [&](const char* p, const char* e) { appendTextPageLine(out, p, e); });
    out += '\n';
    return out;
}

std::string textToRtf(const std::string& text, const RtfFont& font, const PaperTwips& paper) {
    const RtfBytes bytes(font);
    std::string out = rtfPrologue(font, paper);
    out.reserve(out.size() + text.size() + text.size() / 8);
    forEachLine(text, [&](const char* p, const char* e) {
        for (; p < e; ++p) putRtfText(out, static_cast<unsigned char>(*p), bytes);
        out += "\\par \n";
        return true;
    });
    out += "}\n";
    return out;
}

bool htmlFile2rtfFile(const std::string& pagePath, const std::string& rtfPath, const RtfFont& font,
                      const PaperTwips& paper, Host& host) {
    std::string page;
    return readSource(pagePath, page, host) &&
           writeFileAtomically(rtfPath, htmlPageToRtf(page, font, paper), host);
}

bool htmlFile2TextFile(const std::string& pagePath, const std::string& textPath, Host& host) {
    std::string page;
    return readSource(pagePath, page, host) && writeFileAtomically(textPath, htmlPageToText(page), host);
}

bool TextFile2RtfFile(const std::string& rtfPath, const std::string& textPath, const RtfFont& font,
                      const PaperTwips& paper, Host& host) {
    std::string text;
    return readSource(textPath, text, host) && writeFileAtomically(rtfPath, textToRtf(text, font, paper), host);
}
