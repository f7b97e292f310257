/*
 * Rewrites a result page for readers that take characters as Unicode, in two ways that share one
 * parser of numeric references. The display copy turns raw bytes and references to 128..255 into
 * UTF-8 through the code page, then corrects the charset declared in META tags. The other form
 * keeps the page's raw bytes and changes references alone, asking a callback for each one's new
 * text.
 */
#include "core/reports/displaycopy.h"

#include <cctype>

#include "core/base/codepage.h"

namespace {

// `word` must be in lower case, since only the page's side is folded. A page that ends inside the
// word does not match.
bool startsWithNoCase(const std::string& s, size_t pos, const char* word) {
    for (size_t i = 0; word[i]; ++i) {
        if (pos + i >= s.size()) return false;
        if (std::tolower(static_cast<unsigned char>(s[pos + i])) != word[i]) return false;
    }
    return true;
}

// Parses "&#N;" or "&#xN;" at `pos`; returns its length (0 when there is none) and the value.
size_t characterReference(const std::string& s, size_t pos, long& value) {
    size_t i = pos + 2;
    if (pos + 2 >= s.size() || s[pos] != '&' || s[pos + 1] != '#') return 0;
    int base = 10;
    if (s[i] == 'x' || s[i] == 'X') {
        base = 16;
        ++i;
    }
    long v = 0;
    size_t digits = 0;
    // Eight digits at most, which bounds `v`; a ninth digit then stands where the ';' must be, so
    // the reference is refused.
    while (i < s.size() && digits < 8) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int d = -1;
        if (std::isdigit(c)) d = c - '0';
        else if (base == 16 && std::isxdigit(c)) d = std::tolower(c) - 'a' + 10;
        if (d < 0) break;
        v = v * base + d;
        ++digits;
        ++i;
    }
    // `value` is set only on success; callers test the returned length first.
    if (digits == 0 || i >= s.size() || s[i] != ';') return 0;
    value = v;
    return i + 1 - pos;
}

// The page with each "&#N;" for which `replacement` gives text (empty: kept) replaced by that
// text; the page itself when none is.
template <class Replacement>
std::string replaceCharacterReferences(const std::string& page, Replacement replacement) {
    std::string out;
    size_t copied = 0;
    for (size_t i = page.find("&#"); i != std::string::npos; i = page.find("&#", i)) {
        long value = 0;
        const size_t len = characterReference(page, i, value);
        if (len == 0) {
            ++i;
            continue;
        }
        const std::string text = replacement(value);
        if (!text.empty()) {
            // `copied` is still 0 only before the first replacement, because a replaced reference
            // ends at 4 or later. The same test below tells an unchanged page.
            if (copied == 0) out.reserve(page.size() + page.size() / 8);
            out.append(page, copied, i - copied);
            out += text;
            copied = i + len;
        }
        // A kept reference is stepped over but not copied: it goes out with the next stretch that
        // starts at `copied`.
        i += len;
    }
    if (copied == 0) return page;
    out.append(page, copied, std::string::npos);
    return out;
}

// Replaces the value of "charset=" inside each META tag by UTF-8.
std::string declareUtf8(const std::string& html) {
    std::string out;
    out.reserve(html.size() + 16);
    size_t pos = 0;
    while (pos < html.size()) {
        size_t lt = html.find('<', pos);
        if (lt == std::string::npos) break;
        size_t gt = html.find('>', lt);
        if (gt == std::string::npos) break;
        out.append(html, pos, lt - pos);
        std::string tag = html.substr(lt, gt + 1 - lt);
        // Position 0 of the tag is its '<', so the name starts at 1.
        if (startsWithNoCase(tag, 1, "meta")) {
            for (size_t i = 0; i < tag.size(); ++i) {
                if (!startsWithNoCase(tag, i, "charset=")) continue;
                size_t v = i + 8;
                size_t e = v;
                while (e < tag.size() && tag[e] != '"' && tag[e] != '\'' && tag[e] != ';' &&
                       tag[e] != ' ' && tag[e] != '>')
                    ++e;
                tag.replace(v, e - v, "UTF-8");
                break;
            }
        }
        out += tag;
        pos = gt + 1;
    }
    // Takes the rest after the last whole tag, including a '<' that never finds its '>'.
    out.append(html, pos, std::string::npos);
    return out;
}

}  // namespace

std::string htmlDisplayCopy(const std::string& page, int codePage) {
    const CodePage& cp = ::codePage(codePage);
    std::string out;
    out.reserve(page.size() + page.size() / 4);
    for (size_t i = 0; i < page.size();) {
        long value = 0;
        size_t len = page[i] == '&' ? characterReference(page, i, value) : 0;
        if (len > 0 && value >= 128 && value <= 255) {
            appendUtf8(out, cp.toUnicode(static_cast<unsigned char>(value)));
            i += len;
            continue;
        }
        // Other references stay in source form: decoding &#60; here would put a real '<' into the
        // page and start a tag.
        if (len > 0) {
            out.append(page, i, len);
            i += len;
            continue;
        }
        appendUtf8(out, cp.toUnicode(static_cast<unsigned char>(page[i])));
        ++i;
    }
    // Declared last, on the UTF-8 text: the search looks for ASCII only, and no byte of a
    // multibyte UTF-8 character is ASCII.
    return declareUtf8(out);
}

std::string unicodeCharacterReferences(const std::string& page, int codePage, bool blankControls) {
    const CodePage& cp = ::codePage(codePage);
    return replaceCharacterReferences(page, [&cp, blankControls](long value) -> std::string {
        if (blankControls && ((value >= 1 && value < 32) || value == 127)) return "&nbsp;";
        const char32_t ch = value >= 128 && value <= 255 ? cp.toUnicode(static_cast<unsigned char>(value)) : 0;
        // Empty text tells the caller to keep the reference. That covers values outside 128..255,
        // such as &#65;, and bytes the code page maps into the 256 places from kUndefinedBase.
        if (ch == 0 || (ch >= kUndefinedBase && ch < kUndefinedBase + 256)) return {};
        return "&#" + std::to_string(static_cast<unsigned long>(ch)) + ";";
    });
}
