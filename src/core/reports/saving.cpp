/*
 * Decides which export a save asks for and builds the exported text as strings for the caller; no
 * file is opened here. The concordance copy starts from a page that already holds markup and only
 * tidies its lines, whereas the word list and statistics HTML builders start from plain text or
 * table cells, which they escape before wrapping them in tags. The functions share no changing
 * state, so they can be called in any order.
 */
#include "core/reports/saving.h"

#include <cctype>

#include "core/reports/displaycopy.h"
#include "core/reports/lines.h"

namespace {

// Only `a` is lowered, so `b` must be given in lower case. Both strings have to end together:
// "HTM" matches "htm", while "html" leaves a character over and does not.
bool equalsNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return i == a.size() && !b[i];
}

// One table row: every cell escaped.
template <class Cells>
void appendRow(std::string& out, const Cells& cells) {
    out += "<tr>";
    for (const std::string& cell : cells) out += "<td>" + htmlEscapeText(cell) + "</td>";
    out += "</tr>\n";
}

// A browser reads "</BR>" as a second break: the copy keeps one "<BR>" of each pair, so that
// citations stand one to a line there as in the viewer.
void singleBreaks(std::string& line) {
    static const std::string pair = "<BR></BR>";
    size_t at = line.find(pair);
    if (at == std::string::npos) return;
    std::string out;
    out.reserve(line.size());
    // `from` marks the first byte not yet copied. In "a<BR></BR>b" the pair is found at 1, so
    // "a<BR>" is written, `from` becomes 10, and the "b" follows after the loop.
    size_t from = 0;
    for (; at != std::string::npos; at = line.find(pair, from)) {
        out.append(line, from, at - from).append("<BR>");
        from = at + pair.size();
    }
    out.append(line, from, std::string::npos);
    line.swap(out);
}

}  // namespace

// The page is checked before the extension, so a bad index gives Nothing whatever the name. "HTM"
// is refused on the Concordance page but means Html on the Word List page.
SaveAction saveActionFor(int page, const std::string& extension) {
    if (page < kConcordancePage || page > kStatisticsPage) return SaveAction::Nothing;
    static const std::pair<const char*, SaveAction> kTypes[] = {
        {"htm", SaveAction::Html}, {"rtf", SaveAction::Rtf}, {"txt", SaveAction::Text}};
    for (const auto& type : kTypes) {
        if (page == kConcordancePage ? extension == type.first : equalsNoCase(extension, type.first))
            return type.second;
    }
    return SaveAction::ExtensionNotAllowed;
}

std::string filterExtension(int filterIndex) {
    // The order is that of the dialog's file types, not of kTypes above: index 1 has to stay
    // "htm".
    static const char* const kExtensions[] = {"rtf", "htm", "txt"};
    return filterIndex >= 0 && filterIndex < 3 ? kExtensions[filterIndex] : "";
}

std::string htmlEscapeText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Each source character is looked at once, so the "&" of an entity just written is not escaped
    // again. Text that already reads "&lt;" becomes "&amp;lt;" and shows as typed.
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

void appendConcordanceHtmlLine(std::string& out, const char* p, const char* e, int codePage) {
    if (p == e) return;
    std::string line = unicodeCharacterReferences(std::string(p, e), codePage, true);
    // Runs on the converted line, so a pair is matched as it will stand in the copy.
    singleBreaks(line);
    out.append(line).append(1, '\n');
}

std::string concordanceHtmlCopy(const std::string& page, int codePage) {
    std::string out;
    out.reserve(page.size());
    forEachLine(page, [&](const char* p, const char* e) {
        appendConcordanceHtmlLine(out, p, e, codePage);
        return true;
    });
    return out;
}

std::string wordListHtml(const std::string& text, const std::string& charsetName) {
    std::string out = "<HTML><HEAD>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" +
                      charsetName + "\">\n</HEAD><BODY><PRE>\n";
    // An estimate that saves regrowth: an eighth extra for entities and added line feeds, and 32
    // bytes for the closing tags. Text with more to escape still fits, since the string grows.
    out.reserve(out.size() + text.size() + text.size() / 8 + 32);
    forEachLine(text, [&](const char* p, const char* e) {
        out += htmlEscapeText(std::string(p, e));
        out += '\n';
        return true;
    });
    out += "</PRE></BODY></HTML>\n";
    return out;
}

std::string wordListTextCopy(const std::string& text) {
    std::string out;
    // Room for a line feed the last line may lack and for the one that makes the closing empty
    // line: "a\nb" becomes "a\nb\n\n".
    out.reserve(text.size() + 2);
    forEachLine(text, [&](const char* p, const char* e) {
        out.append(p, e).append(1, '\n');
        return true;
    });
    out += '\n';
    return out;
}

std::string statisticsTextHtml(const std::string& text) {
    return "<html><head></head><body><pre>\n" + htmlEscapeText(text) + "\n</pre></body></html>\n";
}

std::string letterFrequencyPage(const LetterTables& tables, const std::string& charsetName,
                                const std::string& faceName) {
    std::string out = "<HTML><HEAD>\n<TITLE>jex letter frequencies</TITLE>\n";
    out += "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + charsetName + "\">\n";
    out += "</HEAD><BODY><FONT FACE=\"" + htmlEscapeText(faceName) + "\">\n";
    out += "<table border cellspacing=0 cellpadding=5>\n";
    out += "<tr><th colspan=4 align=centre>LETTERS</th></tr>\n";
    out += "<tr><th>Capital</th><th>Frequency</th><th>Small</th><th>Frequency</th></tr>\n";
    for (const auto& row : tables.letters) appendRow(out, row);
    out += "</table>\n<BR/>\n<table border cellspacing=0 cellpadding=5>\n";
    out += "<tr><th colspan=2 align=centre>NON-LETTERS</th></tr>\n";
    out += "<tr><th>Symbol</th><th>Frequency</th></tr>\n";
    for (const auto& row : tables.nonLetters) appendRow(out, row);
    out += "</table>\n</FONT></body></html>\n";
    return out;
}

// The cells go out unescaped here, as this is plain text: a letter row reads "A\t3\ta\t12".
std::string letterFrequencyText(const LetterTables& tables) {
    std::string out = "LETTERS\n";
    for (const auto& row : tables.letters) out += row[0] + '\t' + row[1] + '\t' + row[2] + '\t' + row[3] + '\n';
    out += "NON-LETTERS\n";
    for (const auto& row : tables.nonLetters) out += row[0] + '\t' + row[1] + '\n';
    return out;
}
