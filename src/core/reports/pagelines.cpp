#include "core/reports/pagelines.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/base/codepage.h"

namespace {

// The page is read this much at a time when it is cut into lines or copied.
constexpr size_t kReadBlock = 1 << 20;
// A line longer than this (only a hand-made page has one) shows its beginning.
constexpr uint64_t kMaxLineBytes = 32u << 20;

bool isAsciiAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiAlnum(unsigned char c) { return isAsciiAlpha(c) || (c >= '0' && c <= '9'); }
char upper(unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

// What a character stands for on screen: control characters and no-break spaces are blanks.
char32_t shown(char32_t c) {
    if (c < 32 || c == 127 || c == 0xA0) return U' ';
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
    return c;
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
const PlainBytes kPlainByte;

// Walks page bytes, possibly in several pieces, and tells a sink what is shown: characters,
// bold going on and off, and line breaks (with the offset at which the next line starts).
class PageParser {
public:
    PageParser(int codePage, uint8_t state)
        : page_(codePage == kUtf8Page ? nullptr : &::codePage(codePage)),
          boldDepth_(state & 0x7F),
          skip_((state & 0x80) != 0) {}

    bool bold() const { return boldDepth_ > 0; }
    // The state a line starts in, as a line index keeps it.
    uint8_t state() const { return static_cast<uint8_t>(std::min(boldDepth_, 127) | (skip_ ? 0x80 : 0)); }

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
                    break;
                }
                if (c == '&' && size - i >= 6 && std::memcmp(p + i + 1, "nbsp;", 5) == 0) {
                    // The page's blank.
                    character(U' ', sink);
                    i += 6;
                    break;
                }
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

// Cutting a page into lines: where each starts, its starting state, the widest.
struct IndexSink {
    const PageParser* parser = nullptr;
    std::vector<uint64_t>* starts = nullptr;
    std::vector<uint8_t>* states = nullptr;
    size_t columns = 0;
    size_t widest = 0;
    void character(char32_t) { ++columns; }
    void characters(const unsigned char*, size_t n, const CodePage*) { columns += n; }
    void bold(bool) {}
    bool lineBreak(uint64_t next) {
        widest = std::max(widest, columns);
        columns = 0;
        starts->push_back(next);
        states->push_back(parser->state());
        return true;
    }
};

// Decoding one line.
struct LineSink {
    PageLine* line = nullptr;
    bool boldOn = false;
    size_t boldStart = 0;
    void character(char32_t c) { line->text.push_back(c); }
    void characters(const unsigned char* p, size_t n, const CodePage* page) {
        for (size_t k = 0; k < n; ++k)
            line->text.push_back(shown(p[k] < 0x80 || !page ? static_cast<char32_t>(p[k]) : page->toUnicode(p[k])));
    }
    void bold(bool on) {
        if (on) {
            boldStart = line->text.size();
        } else if (boldStart < line->text.size()) {
            line->bold.emplace_back(boldStart, line->text.size());
        }
        boldOn = on;
    }
    bool lineBreak(uint64_t) { return false; }
    void finish() {
        if (boldOn && boldStart < line->text.size()) line->bold.emplace_back(boldStart, line->text.size());
    }
};

void appendColumns(std::string& out, const std::u32string& text, size_t from, size_t to) {
    to = std::min(to, text.size());
    for (size_t c = from; c < to; ++c) appendUtf8(out, text[c]);
}

}  // namespace

std::shared_ptr<PageLines> PageLines::fromBytes(std::string bytes, int codePage) {
    std::shared_ptr<PageLines> page(new PageLines);
    page->codePage_ = codePage;
    page->memory_ = std::move(bytes);
    page->index(nullptr);
    return page;
}

std::shared_ptr<PageLines> PageLines::fromFile(const std::string& path, int codePage, const Progress& progress) {
    std::shared_ptr<PageLines> page(new PageLines);
    page->codePage_ = codePage;
    page->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (page->fd_ < 0) return nullptr;
    struct stat st;
    if (::fstat(page->fd_, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    if (!page->index(progress)) return nullptr;
    return page;
}

PageLines::~PageLines() {
    if (fd_ >= 0) ::close(fd_);
}

bool PageLines::index(const Progress& progress) {
    starts_.assign(1, 0);
    states_.assign(1, 0);
    PageParser parser(codePage_, 0);
    IndexSink sink;
    sink.parser = &parser;
    sink.starts = &starts_;
    sink.states = &states_;
    uint64_t size = 0;
    if (fd_ < 0) {
        parser.feed(memory_.data(), memory_.size(), 0, sink);
        size = memory_.size();
    } else {
        struct stat st;
        const uint64_t total = ::fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
        std::string block(kReadBlock, '\0');
        for (;;) {
            const ssize_t got = ::pread(fd_, &block[0], block.size(), static_cast<off_t>(size));
            if (got < 0) return false;
            if (got == 0) break;
            parser.feed(block.data(), static_cast<size_t>(got), size, sink);
            size += static_cast<uint64_t>(got);
            if (progress) progress(size, std::max(size, total));
        }
    }
    parser.finish(sink);
    maxColumns_ = std::max(sink.widest, sink.columns);
    starts_.push_back(size);
    return true;
}

const char* PageLines::bytes(uint64_t from, uint64_t to, std::string& buffer) const {
    if (fd_ < 0) return memory_.data() + from;
    buffer.resize(static_cast<size_t>(to - from));
    size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t got = ::pread(fd_, &buffer[done], buffer.size() - done, static_cast<off_t>(from + done));
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    // A file cut short since it was read shows what is left of it.
    buffer.resize(done);
    return buffer.data();
}

void PageLines::decode(const char* data, size_t size, uint8_t state, PageLine& line) const {
    line.text.clear();
    line.bold.clear();
    PageParser parser(codePage_, state);
    LineSink sink;
    sink.line = &line;
    if (parser.bold()) sink.bold(true);
    if (parser.feed(data, size, 0, sink)) parser.finish(sink);
    sink.finish();
}

std::vector<PageLine> PageLines::lines(size_t first, size_t count) const {
    std::vector<PageLine> out;
    const size_t n = lineCount();
    if (first >= n) return out;
    const size_t last = std::min(n, first + count);
    out.resize(last - first);
    std::string buffer;
    size_t l = first;
    while (l < last) {
        // As many lines as one read of a bounded size holds (at least one).
        size_t end = l + 1;
        while (end < last && starts_[end + 1] - starts_[l] <= kReadBlock) ++end;
        const uint64_t from = starts_[l];
        const uint64_t to = std::min(starts_[end], from + (end == l + 1 ? kMaxLineBytes : kReadBlock));
        const char* data = bytes(from, to, buffer);
        const size_t got = fd_ < 0 ? static_cast<size_t>(to - from) : buffer.size();
        for (size_t k = l; k < end; ++k) {
            const uint64_t a = std::min<uint64_t>(starts_[k] - from, got);
            const uint64_t b = std::min<uint64_t>(std::min(starts_[k + 1], to) - from, got);
            decode(data + a, static_cast<size_t>(b - a), states_[k], out[k - first]);
        }
        l = end;
    }
    return out;
}

PageLine PageLines::line(size_t l) const {
    std::vector<PageLine> one = lines(l, 1);
    return one.empty() ? PageLine() : std::move(one[0]);
}

std::string PageLines::text(size_t fromLine, size_t fromColumn, size_t toLine, size_t toColumn) const {
    std::string out;
    const size_t n = lineCount();
    if (fromLine >= n) return out;
    toLine = std::min(toLine, n - 1);
    if (toLine < fromLine || (toLine == fromLine && toColumn <= fromColumn)) return out;
    for (size_t l = fromLine; l <= toLine;) {
        // A batch of lines of about one read block.
        size_t end = l + 1;
        while (end <= toLine && starts_[end + 1] - starts_[l] <= kReadBlock) ++end;
        const std::vector<PageLine> batch = lines(l, end - l);
        for (size_t k = 0; k < batch.size(); ++k, ++l) {
            if (l > fromLine) out += '\n';
            const size_t a = l == fromLine ? fromColumn : 0;
            const size_t b = l == toLine ? toColumn : batch[k].text.size();
            if (a < b) appendColumns(out, batch[k].text, a, b);
        }
    }
    return out;
}

std::string PageLines::text() const { return text(0, 0, lineCount() - 1, static_cast<size_t>(-1)); }
