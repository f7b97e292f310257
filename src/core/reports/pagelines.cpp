/*
 * Shows a page of any length by lines without keeping it decoded. One pass over the whole page
 * records each line's byte offset and the parser state there; it must succeed before lines are
 * asked for. A request then fetches just the bytes it needs, from memory or the file, and decodes
 * each line with a fresh parser started in the recorded state. Two sinks take the same parser
 * events: one counts and records, the other builds text and bold runs.
 */
#include "core/reports/pagelines.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "core/base/codepage.h"
#include "core/reports/pageparser.h"

namespace {

using namespace pageparse;

// Cutting a page into lines: where each starts, its starting state, the widest.
template <class Parser>
struct IndexSink {
    const Parser* parser = nullptr;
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
        // The state must be taken at the break itself: it carries what is still in force, such as
        // open bold, into the next line.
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
        for (size_t k = 0; k < n; ++k) line->text.push_back(shownByte(p[k], page));
    }
    // Bold runs are half-open column pairs: bold switched on at column 3 and off at column 7 gives
    // (3, 7). A run without characters is dropped.
    void bold(bool on) {
        if (on) {
            boldStart = line->text.size();
        } else if (boldStart < line->text.size()) {
            line->bold.emplace_back(boldStart, line->text.size());
        }
        boldOn = on;
    }
    // Refusing the break stops the parser, so one sink never gathers more than one line.
    bool lineBreak(uint64_t) { return false; }
    void finish() {
        if (boldOn && boldStart < line->text.size()) line->bold.emplace_back(boldStart, line->text.size());
    }
};

template <class Parser>
bool indexLines(Parser& parser, int fd, const std::string& memory, const PageLines::Progress& progress,
                std::vector<uint64_t>& starts, std::vector<uint8_t>& states, size_t& widest) {
    IndexSink<Parser> sink;
    sink.parser = &parser;
    sink.starts = &starts;
    sink.states = &states;
    uint64_t size = 0;
    // The viewer's reading is never stopped.
    const auto tell = [&](uint64_t done, uint64_t total) {
        if (progress) progress(done, total);
        return false;
    };
    if (!feedWholePage(parser, fd, memory, sink, tell, size)) return false;
    // The last line has no break after it, so its width is still in `columns`.
    widest = std::max(sink.widest, sink.columns);
    // The page's size closes the list: line k runs from starts[k] to starts[k + 1], and `starts`
    // has one entry more than `states`.
    starts.push_back(size);
    return true;
}

template <class Parser>
void decodeLine(Parser& parser, const char* data, size_t size, PageLine& line) {
    LineSink sink;
    sink.line = &line;
    // Bold carried over from an earlier line has its opening tag outside these bytes, so the run
    // is opened by hand at column 0.
    if (parser.bold()) sink.bold(true);
    if (parser.feed(data, size, 0, sink)) parser.finish(sink);
    sink.finish();
}

void appendColumns(std::string& out, const std::u32string& text, size_t from, size_t to) {
    // `to` may lie far beyond the line, up to the largest size_t, and means the line's end.
    to = std::min(to, text.size());
    for (size_t c = from; c < to; ++c) appendUtf8(out, text[c]);
}

}  // namespace

std::shared_ptr<PageLines> PageLines::fromBytes(std::string bytes, int codePage, Kind kind) {
    std::shared_ptr<PageLines> page(new PageLines);
    page->codePage_ = codePage;
    page->kind_ = kind;
    page->memory_ = std::move(bytes);
    page->index(nullptr);
    return page;
}

std::shared_ptr<PageLines> PageLines::fromFile(const std::string& path, int codePage, const Progress& progress,
                                               Kind kind) {
    std::shared_ptr<PageLines> page(new PageLines);
    page->codePage_ = codePage;
    page->kind_ = kind;
    page->fd_ = openPageFile(path);
    if (page->fd_ < 0) return nullptr;
    // Dropping the half-built page closes its file through the destructor.
    if (!page->index(progress)) return nullptr;
    return page;
}

PageLines::~PageLines() {
    if (fd_ >= 0) ::close(fd_);
}

bool PageLines::index(const Progress& progress) {
    starts_.assign(1, 0);
    states_.assign(1, 0);
    if (kind_ == Kind::Text) {
        PlainTextParser parser(codePage_);
        return indexLines(parser, fd_, memory_, progress, starts_, states_, maxColumns_);
    }
    PageParser parser(codePage_, 0);
    return indexLines(parser, fd_, memory_, progress, starts_, states_, maxColumns_);
}

// For a page in memory the result points straight into it and `buffer` is left alone; for a file
// it points into `buffer`, whose size tells how much was really read. The pointer lasts only until
// either changes.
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
    if (kind_ == Kind::Text) {
        PlainTextParser parser(codePage_);
        decodeLine(parser, data, size, line);
    } else {
        PageParser parser(codePage_, state);
        decodeLine(parser, data, size, line);
    }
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
        // A group of lines already fits kReadBlock; a line read alone may be longer and is cut at
        // kMaxLineBytes.
        const uint64_t to = std::min(starts_[end], from + (end == l + 1 ? kMaxLineBytes : kReadBlock));
        const char* data = bytes(from, to, buffer);
        const size_t got = fd_ < 0 ? static_cast<size_t>(to - from) : buffer.size();
        for (size_t k = l; k < end; ++k) {
            // Offsets are held within the bytes received. If 100 arrived, a line at 80..140 is
            // decoded from 80..100 and those after it come out empty.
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
    // A reversed or empty selection gives no text.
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
