/*
 * Converts text between single-byte code pages, Unicode and UTF-8, and finds a page by its names
 * or numbers. The parallel tables share one index, which the lookups return and the conversions
 * take. The first call of codePage asks iconv about the bytes of each page and stores the answers;
 * later conversions read only those stored tables. Both directions of a page come from the same
 * 256 entries, so a byte turned into a character finds its way back.
 */
#include "core/base/codepage.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <mutex>

// A page is its position here and in the tables below, so an entry added, moved or removed in one
// must change in all of them, along with kCodePageCount and kDefaultCodePage.
const std::array<const char*, kCodePageCount> sarrayenc = {
    "CP1250", "CP1251", "CP1252", "CP1253", "CP1254", "CP1255", "CP1256", "CP1257",
    "ISO8859_1", "ISO8859_2", "ISO8859_3", "ISO8859_4", "ISO8859_5", "ISO8859_6",
    "ISO8859_7", "ISO8859_8", "ISO8859_9", "ISO8859_10", "ISO8859_11", "ISO8859_12",
    "ISO8859_13", "ISO8859_14", "ISO8859_15", "KOI8", "BULGARIAN", "CP437", "CP850",
    "CP852", "CP855", "CP866", "CP874"};

const std::array<int, kCodePageCount> arrayenc = {
    31, 32, 33, 34, 35, 36, 37, 38,
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    17, 20, 21, 22, 23, 24, 25, 26};

const std::array<const char*, kCodePageCount> array = {
    "WINDOWS-1250", "WINDOWS-1251", "WINDOWS-1252", "WINDOWS-1253", "WINDOWS-1254",
    "WINDOWS-1255", "WINDOWS-1256", "WINDOWS-1257",
    "ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5", "ISO-8859-6",
    "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10", "ISO-8859-11", "ISO-8859-12",
    "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "KOI8-R", "BULGARIAN-MIK", "WINDOWS-437",
    "IBM850", "IBM852", "IBM855", "IBM866", "WINDOWS-874"};

// Zero marks a page without a number, so pages such as index 8 cannot be found again from what is
// stored here.
const std::array<int, kCodePageCount + 1> charsetnumber = {
    238, 204, 0, 161, 162, 177, 178, 186,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 255, 0, 0, 0, 0, 222, 0};

const std::array<const char*, kCodePageCount> encodingDescription = {
    "Windows Central European (CP 1250)", "Windows Cyrillic (CP 1251)",
    "Windows Western European (CP 1252)", "Windows Greek (CP 1253)",
    "Windows Turkish (CP 1254)", "Windows Hebrew (CP 1255)", "Windows Arabic (CP 1256)",
    "Windows Baltic (CP 1257)",
    "Western European (ISO-8859-1)", "Central European (ISO-8859-2)",
    "Esperanto (ISO-8859-3)", "Baltic (old) (ISO-8859-4)", "Cyrillic (ISO-8859-5)",
    "Arabic (ISO-8859-6)", "Greek (ISO-8859-7)", "Hebrew (ISO-8859-8)",
    "Turkish (ISO-8859-9)", "Nordic (ISO-8859-10)", "Thai (ISO-8859-11)",
    "Indian (ISO-8859-12)", "Baltic (ISO-8859-13)", "Celtic (ISO-8859-14)",
    "Western European with Euro (ISO-8859-15)", "KOI8-R",
    "Bulgarian (MIK)", "Windows/DOS OEM (CP 437)", "DOS Western European (CP 850)",
    "DOS Central European (CP 852)", "DOS Cyrillic (CP 855)", "DOS Russian (CP 866)",
    "Windows Thai (CP 874)"};

const std::array<const char*, kCodePageCount> iconvName = {
    "CP1250", "CP1251", "CP1252", "CP1253", "CP1254", "CP1255", "CP1256", "CP1257",
    "ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5", "ISO-8859-6",
    "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10", "ISO-8859-11", nullptr,
    "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "KOI8-R", "MIK", "CP437", "CP850",
    "CP852", "CP855", "CP866", "CP874"};

const char* const jex_default_charsetname = "WINDOWS-1252";
const char* const jex_default_facename = "Courier New";

namespace {

// One byte through iconv; 0 when the page leaves the byte undefined.
char32_t convertByte(iconv_t cd, unsigned char byte) {
    char in[1] = {static_cast<char>(byte)};
    // Room for two characters, so that a byte giving more than one shows up in outLeft.
    char32_t out[2] = {0, 0};
    char* inp = in;
    size_t inLeft = 1;
    char* outp = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof(out);
    // Puts the converter back in its initial state, so nothing of the previous byte affects this
    // one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    // Accepts only a byte that was consumed whole and gave exactly one character: 4 of the 8
    // output bytes must remain.
    if (r == static_cast<size_t>(-1) || inLeft != 0 || outLeft != sizeof(out) - sizeof(char32_t))
        return 0;
    return out[0];
}

void buildPage(int index, std::array<char32_t, 256>& toUni, bool& available) {
    for (int b = 0; b < 256; ++b) toUni[b] = kUndefinedBase + b;
    available = false;
    const char* name = iconvName[index];
    if (!name) return;
    // Naming the byte order keeps iconv from writing a byte order mark, which would count as an
    // extra character in convertByte.
    iconv_t cd = iconv_open("UTF-32LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    available = true;
    for (int b = 0; b < 256; ++b) {
        char32_t ch = convertByte(cd, static_cast<unsigned char>(b));
        // Zero from convertByte means failure, except for byte 0, whose character really is
        // U+0000.
        if (ch != 0 || b == 0) toUni[b] = ch;
    }
    iconv_close(cd);
    // Two bytes that iconv maps to one character would break the round trip: keep the first.
    for (int b = 1; b < 256; ++b)
        for (int c = 0; c < b; ++c)
            if (toUni[c] == toUni[b]) {
                toUni[b] = kUndefinedBase + b;
                break;
            }
}

}  // namespace

const CodePage& codePage(int index) {
    static std::array<CodePage, kCodePageCount> pages;
    static std::once_flag once;
    // All pages are filled together, and threads arriving during the first call wait here until
    // they are ready.
    std::call_once(once, [] {
        for (int i = 0; i < kCodePageCount; ++i) {
            CodePage& p = pages[i];
            p.index_ = i;
            buildPage(i, p.toUni_, p.available_);
            for (int b = 0; b < 256; ++b)
                p.fromUni_[b] = {p.toUni_[b], static_cast<unsigned char>(b)};
            std::sort(p.fromUni_.begin(), p.fromUni_.end());
        }
    });
    if (index < 0 || index >= kCodePageCount) index = kDefaultCodePage;
    return pages[index];
}

bool CodePage::fromUnicode(char32_t ch, unsigned char& byte) const {
    // Pairs sort by character, then byte, so pairing ch with the lowest byte, 0, lands on the
    // first entry for ch, or on the next larger character when ch is absent.
    auto it = std::lower_bound(fromUni_.begin(), fromUni_.end(), std::make_pair(ch, (unsigned char)0));
    if (it == fromUni_.end() || it->first != ch) return false;
    byte = it->second;
    return true;
}

int codePageIndexForName(const std::string& arrayName) {
    for (int i = 0; i < kCodePageCount; ++i)
        if (arrayName == array[i]) return i;
    return -1;
}

int codePageIndexForShortName(const std::string& shortName) {
    for (int i = 0; i < kCodePageCount; ++i)
        if (shortName == sarrayenc[i]) return i;
    return -1;
}

int codePageIndexForEncoding(int encoding) {
    for (int i = 0; i < kCodePageCount; ++i)
        if (encoding == arrayenc[i]) return i;
    return -1;
}

int codePageIndexForCharset(int charset) {
    // Zero is filler in the table; without this test the search would stop at index 2, the first
    // page that has it.
    if (charset == 0) return -1;
    for (int i = 0; i < kCodePageCount; ++i)
        if (charset == charsetnumber[i]) return i;
    return -1;
}

// Not always reversible: index 8 gives 0, which codePageForCharset turns into index 2.
int charsetForCodePage(int index) {
    if (index < 0 || index >= kCodePageCount) return 0;
    return charsetnumber[index];
}

int codePageForCharset(int charset) {
    if (charset == 0) return kDefaultCodePage;
    int i = codePageIndexForCharset(charset);
    return i < 0 ? kDefaultCodePage : i;
}

// Gives one character per byte, so positions in the result match positions in the input.
std::u32string toUnicode(int page, const std::string& bytes) {
    const CodePage& cp = codePage(page);
    std::u32string out;
    out.reserve(bytes.size());
    for (unsigned char b : bytes) out.push_back(cp.toUnicode(b));
    return out;
}

namespace {

bool holds(const CodePage& cp, char32_t ch, unsigned char& byte) {
    if (cp.fromUnicode(ch, byte)) return true;
    if (ch < kUndefinedBase || ch >= kUndefinedBase + 256) return false;
    byte = static_cast<unsigned char>(ch - kUndefinedBase);
    return true;
}

}  // namespace

// Uses the same test as fromUnicode, so the two agree on which characters are lost.
char32_t firstMissingCharacter(int page, const std::u32string& text) {
    const CodePage& cp = codePage(page);
    unsigned char b;
    for (char32_t ch : text)
        if (!holds(cp, ch, b)) return ch;
    return 0;
}

std::string fromUnicode(int page, const std::u32string& text, char replacement) {
    const CodePage& cp = codePage(page);
    std::string out;
    out.reserve(text.size());
    for (char32_t ch : text) {
        unsigned char b;
        out.push_back(holds(cp, ch, b) ? static_cast<char>(b) : replacement);
    }
    return out;
}

// Picks the length from the size of ch and puts six bits in each following byte. U+20AC takes
// three: 0xE2, 0x82, 0xAC.
void appendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

// The lead byte tells how many bytes follow, and each adds six bits: 0xE2 0x82 0xAC grows from 0x2
// to 0x82 to 0x20AC.
std::u32string utf8ToU32(const std::string& utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    size_t i = 0, n = utf8.size();
    while (i < n) {
        unsigned char c = utf8[i];
        int extra;
        char32_t v;
        if (c < 0x80) { out.push_back(c); ++i; continue; }
        if ((c & 0xE0) == 0xC0) { extra = 1; v = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; v = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; v = c & 0x07; }
        else { out.push_back(0xFFFD); ++i; continue; }
        size_t j = i + 1;
        int got = 0;
        while (got < extra && j < n && (static_cast<unsigned char>(utf8[j]) & 0xC0) == 0x80) {
            v = (v << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
            ++j;
            ++got;
        }
        // A sequence cut short gives one U+FFFD for all the bytes taken so far. The byte that
        // broke it is read afresh: 0xE2 0x82 0x41 gives U+FFFD, then "A".
        out.push_back(got == extra ? v : 0xFFFD);
        i = j;
    }
    return out;
}

// Checks lead bytes and the count of continuation bytes, stopping at the first failure; empty text
// passes.
bool isValidUtf8(const std::string& text) {
    size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = text[i];
        int extra;
        if (c < 0x80) { ++i; continue; }
        // 0xC0 and 0xC1 could only spell characters below 0x80, which must take one byte, so they
        // are refused as lead bytes.
        if ((c & 0xE0) == 0xC0 && c >= 0xC2) extra = 1;
        else if ((c & 0xF0) == 0xE0) extra = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4) extra = 3;
        else return false;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string toUtf8(int page, const std::string& bytes) {
    const CodePage& cp = codePage(page);
    std::string out;
    // A quarter extra is only a first guess; the string grows when more characters need two or
    // three bytes.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (unsigned char b : bytes) appendUtf8(out, cp.toUnicode(b));
    return out;
}

// Malformed UTF-8 becomes U+FFFD on the way, and so ends as the replacement on a page that lacks
// that character.
std::string fromUtf8(int page, const std::string& utf8, char replacement) {
    return fromUnicode(page, utf8ToU32(utf8), replacement);
}
