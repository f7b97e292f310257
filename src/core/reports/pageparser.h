// How the result viewer and the printout read a result page: a walk over its bytes that tells a
// sink what is shown (characters, bold on and off, line breaks), the same walk over a plain text,
// and the pass over a whole page file. Shared by pagelines.cpp and printpages.cpp only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/base/codepage.h"

namespace pageparse {

// The page is read this much at a time when it is cut into lines or copied.
constexpr size_t kReadBlock = 1 << 20;
// A line longer than this (only a hand-made page has one) shows its beginning.
constexpr uint64_t kMaxLineBytes = 32u << 20;

inline bool isAsciiAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool isAsciiAlnum(unsigned char c) { return isAsciiAlpha(c) || (c >= '0' && c <= '9'); }
inline char upper(unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

// What a character stands for on screen: control characters and no-break spaces are blanks.
inline char32_t shown(char32_t c) {
    if (c < 32 || c == 127 || c == 0xA0) return U' ';
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
    return c;
}

// A byte of the plain runs a sink is handed, as it shows: ASCII as it is, the others through the
// page's code page (none in UTF-8, whose plain runs are ASCII only).
inline char32_t shownByte(unsigned char b, const CodePage* page) {
    return shown(b < 0x80 || !page ? static_cast<char32_t>(b) : page->toUnicode(b));
}

// Bytes that show as one character each, with nothing to interpret: in a code page, and in
// UTF-8 (where only ASCII is that simple).
struct PlainBytes {
    bool page[256];
    bool utf8[256];
    PlainBytes() {
        for (int c = 0; c < 256; ++c) {
            const bool special = c == '<' || c == '&' || c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
            page[c] = !special;
            utf8[c] = !special && c < 0x80;
        }
    }
};
inline const PlainBytes kPlainByte;

// Walks page bytes, possibly in several pieces, and tells a sink what is shown: characters,
// bold going on and off, and line breaks (with the offset at which the next line starts).
class PageParser {
public:
    PageParser(int codePage, uint8_t state)
        : page_(codePage == kUtf8Page ? nullptr : &::codePage(codePage)),
          boldDepth_(state & 0x3F),
          pre_((state & 0x40) != 0),
          skip_((state & 0x80) != 0) {}

    bool bold() const { return boldDepth_ > 0; }
    // The state a line starts in, as a line index keeps it: the bold depth, preformatted text,
    // a title being skipped.
    uint8_t state() const {
        return static_cast<uint8_t>(std::min(boldDepth_, 63) | (pre_ ? 0x40 : 0) | (skip_ ? 0x80 : 0));
    }

    // Feeds `size` bytes that start at page offset `base`; false when the sink asked to stop.
    template <class Sink>
    bool feed(const char* data, size_t size, uint64_t base, Sink& sink) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
        const bool* plain = page_ ? kPlainByte.page : kPlainByte.utf8;
        size_t i = 0;
        while (i < size) {
            const unsigned char c = p[i];
            switch (mode_) {
            case Mode::Text:
                if (plain[c]) {
                    // Most of a page: a run of bytes that each show as one character.
                    size_t j = i + 1;
                    while (j < size && plain[p[j]]) ++j;
                    if (!skip_) {
                        sink.characters(p + i, j - i, page_);
                        hasContent_ = true;
                        lastSpace_ = false;
                    }
                    i = j;
                    preOpening_ = false;
                    break;
                }
                if (c == '&' && size - i >= 6 && std::memcmp(p + i + 1, "nbsp;", 5) == 0) {
                    // The page's blank.
                    character(U' ', sink);
                    preOpening_ = false;
                    i += 6;
                    break;
                }
                if (pre_ && (c == '\n' || c == '\r' || c == ' ' || c == '\t' || c == '\f')) {
                    // Preformatted text keeps its blanks and breaks its lines where the text
                    // does (CR LF once; the line end that opens the block is not a line).
                    ++i;
                    const bool opening = preOpening_;
                    preOpening_ = false;
                    if (c == '\r') break;
                    if (c == '\n') {
                        if (!opening && !skip_ && !lineBreak(base + i, sink)) return false;
                        break;
                    }
                    character(U' ', sink);
                    break;
                }
                preOpening_ = false;
                if (c == '<') {
                    mode_ = Mode::TagStart;
                } else if (c == '&') {
                    mode_ = Mode::Entity;
                    entityLength_ = 0;
                } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') {
                    space(sink);
                } else if (c < 0x80 || page_) {
                    character(c < 0x80 ? static_cast<char32_t>(c) : page_->toUnicode(c), sink);
                } else if (c >= 0xC2 && c <= 0xF4) {
                    utf8Needed_ = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
                    utf8Value_ = c & (0x3F >> utf8Needed_);
                    mode_ = Mode::Utf8;
                } else {
                    character(0xFFFD, sink);
                }
                ++i;
                break;
            case Mode::Utf8:
                if ((c & 0xC0) != 0x80) {
                    // A sequence cut short: the byte is read again as text.
                    character(0xFFFD, sink);
                    mode_ = Mode::Text;
                    break;
                }
                utf8Value_ = (utf8Value_ << 6) | (c & 0x3F);
                if (--utf8Needed_ == 0) {
                    character(utf8Value_, sink);
                    mode_ = Mode::Text;
                }
                ++i;
                break;
            case Mode::TagStart:
                if (isAsciiAlpha(c) || c == '/' || c == '!' || c == '?') {
                    mode_ = Mode::Tag;
                    nameLength_ = 0;
                    nameDone_ = false;
                    closing_ = c == '/';
                    quote_ = 0;
                    if (isAsciiAlpha(c)) name_[nameLength_++] = upper(c);
                    else if (c != '/') nameDone_ = true;
                    ++i;
                } else {
                    // A '<' that opens no tag is text; the byte after it is read again.
                    character(U'<', sink);
                    mode_ = Mode::Text;
                }
                break;
            case Mode::Tag:
                ++i;
                if (quote_) {
                    if (c == quote_) quote_ = 0;
                } else if (c == '>') {
                    mode_ = Mode::Text;
                    if (!endTag(base + i, sink)) return false;
                } else if (!nameDone_ && isAsciiAlnum(c)) {
                    if (nameLength_ < sizeof name_) name_[nameLength_++] = upper(c);
                    else nameLength_ = sizeof name_ + 1;  // no tag of ours is this long
                } else {
                    nameDone_ = true;
                    if (c == '"' || c == '\'') quote_ = c;
                }
                break;
            case Mode::Entity:
                if (c == ';') {
                    entity(sink);
                    mode_ = Mode::Text;
                    ++i;
                } else if (entityLength_ < sizeof entity_ && (isAsciiAlnum(c) || (c == '#' && entityLength_ == 0))) {
                    entity_[entityLength_++] = static_cast<char>(c);
                    ++i;
                } else {
                    // Not an entity: the text as it stands; the byte is read again.
                    literalEntity(false, sink);
                    mode_ = Mode::Text;
                }
                break;
            }
        }
        return true;
    }

    // The end of the bytes: what is still pending is text.
    template <class Sink>
    void finish(Sink& sink) {
        if (mode_ == Mode::TagStart) character(U'<', sink);
        else if (mode_ == Mode::Entity) literalEntity(false, sink);
        else if (mode_ == Mode::Utf8) character(0xFFFD, sink);
        mode_ = Mode::Text;
    }

private:
    enum class Mode : uint8_t { Text, Utf8, TagStart, Tag, Entity };

    template <class Sink>
    void character(char32_t c, Sink& sink) {
        if (skip_) return;
        sink.character(shown(c));
        hasContent_ = true;
        lastSpace_ = false;
    }

    // White space shows as one blank between words: never at a line's start, never twice.
    template <class Sink>
    void space(Sink& sink) {
        if (skip_ || !hasContent_ || lastSpace_) return;
        sink.character(U' ');
        lastSpace_ = true;
    }

    template <class Sink>
    bool lineBreak(uint64_t next, Sink& sink) {
        hasContent_ = false;
        lastSpace_ = false;
        return sink.lineBreak(next);
    }

    bool nameIs(const char* name) const {
        const size_t n = std::strlen(name);
        return nameLength_ == n && std::memcmp(name_, name, n) == 0;
    }

    template <class Sink>
    bool endTag(uint64_t next, Sink& sink) {
        if (nameIs("B") || nameIs("STRONG")) {
            if (!closing_) {
                if (boldDepth_++ == 0) sink.bold(true);
            } else if (boldDepth_ > 0 && --boldDepth_ == 0) {
                sink.bold(false);
            }
        } else if (nameIs("TITLE") || nameIs("SCRIPT") || nameIs("STYLE")) {
            skip_ = !closing_;
        } else if (nameIs("PRE") || nameIs("XMP")) {
            pre_ = !closing_;
            preOpening_ = pre_;
            if (pre_ && hasContent_) return lineBreak(next, sink);
        } else if (!skip_ && !closing_ && nameIs("BR")) {
            return lineBreak(next, sink);
        } else if (!skip_ && !closing_ && nameIs("P") && hasContent_) {
            return lineBreak(next, sink);
        }
        return true;
    }

    template <class Sink>
    void entity(Sink& sink) {
        const std::string e(entity_, entityLength_);
        if (!e.empty() && e[0] == '#') {
            char32_t value = 0;
            size_t digits = 0;
            const bool hex = e.size() > 1 && (e[1] == 'x' || e[1] == 'X');
            for (size_t k = hex ? 2 : 1; k < e.size(); ++k) {
                const unsigned char d = static_cast<unsigned char>(e[k]);
                int v = -1;
                if (d >= '0' && d <= '9') v = d - '0';
                else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
                if (v < 0) {
                    digits = 0;
                    break;
                }
                value = value * (hex ? 16 : 10) + static_cast<char32_t>(v);
                if (value > 0x10FFFF) value = 0x110000;
                ++digits;
            }
            if (digits == 0) {
                literalEntity(true, sink);
                return;
            }
            // The page was written in its code page: 128 ... 255 are that page's bytes.
            if (page_ && value >= 128 && value <= 255) value = page_->toUnicode(static_cast<unsigned char>(value));
            character(value, sink);
            return;
        }
        static const std::pair<const char*, char32_t> named[] = {
            {"nbsp", U' '}, {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}};
        for (const auto& n : named) {
            if (e == n.first) {
                character(n.second, sink);
                return;
            }
        }
        literalEntity(true, sink);
    }

    // An '&' that starts no known entity, shown as it was written.
    template <class Sink>
    void literalEntity(bool withSemicolon, Sink& sink) {
        character(U'&', sink);
        for (size_t k = 0; k < entityLength_; ++k) character(static_cast<unsigned char>(entity_[k]), sink);
        if (withSemicolon) character(U';', sink);
    }

    const CodePage* page_;
    Mode mode_ = Mode::Text;
    int boldDepth_;
    bool pre_;
    bool preOpening_ = false;
    bool skip_;
    bool hasContent_ = false;
    bool lastSpace_ = false;
    char name_[8] = {};
    size_t nameLength_ = 0;
    bool nameDone_ = false;
    bool closing_ = false;
    unsigned char quote_ = 0;
    char entity_[10] = {};
    size_t entityLength_ = 0;
    char32_t utf8Value_ = 0;
    int utf8Needed_ = 0;
};

// Walks a plain text in a code page (the word list) as PageParser walks a page: every byte shows
// as one character and a line ends at each LF; nothing is markup.
class PlainTextParser {
public:
    explicit PlainTextParser(int codePage) : page_(&::codePage(codePage)) {}

    bool bold() const { return false; }
    uint8_t state() const { return 0; }

    template <class Sink>
    bool feed(const char* data, size_t size, uint64_t base, Sink& sink) {
        const char* p = data;
        const char* const end = data + size;
        while (p < end) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            const char* stop = lf ? lf : end;
            if (stop > p) sink.characters(reinterpret_cast<const unsigned char*>(p), static_cast<size_t>(stop - p), page_);
            if (!lf) break;
            p = lf + 1;
            if (!sink.lineBreak(base + static_cast<uint64_t>(p - data))) return false;
        }
        return true;
    }
    template <class Sink>
    void finish(Sink&) {}

private:
    const CodePage* page_;
};

// A page file opened for reading, or -1 when it cannot be opened or is no regular file.
inline int openPageFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One pass over a whole page: held in `memory` when `fd` is negative, else read from the file a
// block at a time, `progressStopped(done, total)` told after each block (true once Stop was
// pressed: the pass ends there). The page's size in `size`; true when the whole page was fed,
// false when the file could not be read or the pass was stopped.
template <class Parser, class Sink, class ProgressStopped>
[[nodiscard]] bool feedWholePage(Parser& parser, int fd, const std::string& memory, Sink& sink,
                                 ProgressStopped progressStopped, uint64_t& size) {
    size = 0;
    if (fd < 0) {
        parser.feed(memory.data(), memory.size(), 0, sink);
        size = memory.size();
    } else {
        struct stat st;
        const uint64_t total = ::fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        std::string block(kReadBlock, '\0');
        for (;;) {
            const ssize_t got = ::pread(fd, &block[0], block.size(), static_cast<off_t>(size));
            if (got < 0) return false;
            if (got == 0) break;
            parser.feed(block.data(), static_cast<size_t>(got), size, sink);
            size += static_cast<uint64_t>(got);
            if (progressStopped(size, std::max(size, total))) return false;
        }
    }
    parser.finish(sink);
    return true;
}

}  // namespace pageparse
