// The 31 code pages a project can be written in, and the byte <-> Unicode tables that every
// conversion between project bytes and displayed text goes through.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int kCodePageCount = 31;

// Short names ("CP1250" ... "CP874"), as project files and alphabet hints spell them.
extern const std::array<const char*, kCodePageCount> sarrayenc;
// The toolkit's font-encoding values of the pages (wxFONTENCODING_CP1250 is 31 ...).
extern const std::array<int, kCodePageCount> arrayenc;
// Charset names ("WINDOWS-1250" ...): the names the font dialog lists and HTML pages declare.
extern const std::array<const char*, kCodePageCount> array;
// Windows/RTF character-set numbers, 0 where a page has none; entry 31 is a spare 0.
extern const std::array<int, kCodePageCount + 1> charsetnumber;
// Human-readable descriptions ("Windows Central European (CP 1250)" ...).
extern const std::array<const char*, kCodePageCount> encodingDescription;
// glibc iconv names; nullptr where no converter exists (ISO-8859-12).
extern const std::array<const char*, kCodePageCount> iconvName;

constexpr int kDefaultCodePage = 2;            // CP1252
constexpr int jex_default_encoding = 33;       // wxFONTENCODING_CP1252
extern const char* const jex_default_charsetname;  // "WINDOWS-1252"
extern const char* const jex_default_facename;     // "Courier New"

// Bytes a page leaves undefined map to U+F700 + byte, so they survive a trip through a widget.
constexpr char32_t kUndefinedBase = 0xF700;

class CodePage {
public:
    int index() const { return index_; }
    bool available() const { return available_; }
    char32_t toUnicode(unsigned char byte) const { return toUni_[byte]; }
    // The page's byte for a character; false when the page cannot hold it.
    bool fromUnicode(char32_t ch, unsigned char& byte) const;

private:
    friend const CodePage& codePage(int);
    int index_ = 0;
    bool available_ = false;
    std::array<char32_t, 256> toUni_{};
    // Sorted (character, byte) pairs for the reverse lookup.
    std::array<std::pair<char32_t, unsigned char>, 256> fromUni_{};
};

// The page at a table index (0..30); out-of-range indexes give the default page. Built once.
const CodePage& codePage(int index);

// Table lookups, each taking the first match from index 0; -1 when nothing matches.
int codePageIndexForName(const std::string& arrayName);      // by `array` name
int codePageIndexForShortName(const std::string& shortName); // by `sarrayenc`
int codePageIndexForEncoding(int encoding);                  // by `arrayenc`
int codePageIndexForCharset(int charset);                    // by `charsetnumber` (non-zero)

// A project's charset number for its code page: the page's own RTF number, 0 where the table
// has none (CP1252 included).
int charsetForCodePage(int index);

// Code page of a stored charset number: 0 gives CP1252, another number the first page that
// carries it, an unknown number the default page (the caller keeps the number).
int codePageForCharset(int charset);

// Conversions of whole strings through a page's tables.
std::u32string toUnicode(int page, const std::string& bytes);
// Characters the page cannot hold become `replacement`.
std::string fromUnicode(int page, const std::u32string& text, char replacement = '?');
// The first character of `text` that the page cannot hold (fromUnicode would replace it); 0
// when the page holds them all.
char32_t firstMissingCharacter(int page, const std::u32string& text);
std::string toUtf8(int page, const std::string& bytes);
std::string fromUtf8(int page, const std::string& utf8, char replacement = '?');

// UTF-8 helpers shared by readers of files and messages.
void appendUtf8(std::string& out, char32_t ch);
bool isValidUtf8(const std::string& text);
std::u32string utf8ToU32(const std::string& utf8);   // malformed bytes become U+FFFD
