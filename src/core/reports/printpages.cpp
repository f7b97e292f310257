#include "core/reports/printpages.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

#include "core/reports/converters.h"
#include "core/reports/pageparser.h"

namespace {

using namespace pageparse;

constexpr double kPointsPerMillimetre = 72.0 / 25.4;

size_t fitting(double room, double step) {
    if (!(room > 0) || !(step > 0)) return 1;
    return static_cast<size_t>(std::max(1.0, std::min(1e6, std::floor(room / step + 1e-9))));
}

// The pass: counts the columns of each page line and notes where each paper page begins.
struct BreakSink {
    const PageParser* parser = nullptr;
    uint64_t columns = 1;
    uint64_t perPage = 1;
    uint64_t lineStart = 0;
    uint8_t lineState = 0;
    uint64_t lineColumns = 0;
    uint64_t inkColumns = 0;  // the columns up to the line's last character that is not a blank
    uint64_t printed = 0;     // printed lines before the current page line
    uint64_t contentEnd = 0;  // printed lines up to the end of the last line that is not empty
    std::vector<uint64_t> offsets, skips;
    std::vector<uint8_t> states;

    void character(char32_t c) {
        ++lineColumns;
        if (c != U' ') inkColumns = lineColumns;
    }
    void characters(const unsigned char* p, size_t n, const CodePage* page) {
        for (size_t k = n; k > 0; --k) {
            if (shownByte(p[k - 1], page) != U' ') {
                inkColumns = lineColumns + k;
                break;
            }
        }
        lineColumns += n;
    }
    void bold(bool) {}
    bool lineBreak(uint64_t next) {
        endLine();
        lineStart = next;
        lineState = parser->state();
        return true;
    }
    void endLine() {
        // Blanks at the end never begin a printed line of their own.
        const uint64_t pieces = std::max<uint64_t>(1, (inkColumns + columns - 1) / columns);
        // Every multiple of perPage inside this line's printed lines begins a paper page.
        for (uint64_t k = (printed + perPage - 1) / perPage; k * perPage < printed + pieces; ++k) {
            offsets.push_back(lineStart);
            skips.push_back((k * perPage - printed) * columns);
            states.push_back(lineState);
        }
        printed += pieces;
        if (lineColumns > 0) contentEnd = printed;
        lineColumns = 0;
        inkColumns = 0;
    }
};

// Decoding a paper page: printed lines of at most `columns`, from column `skip` of the first
// page line on, until `wanted` lines are made. A full printed line of blanks is held back until
// a character after it shows that the page line goes on (as BreakSink counts); no more are held
// than the sheet has room for.
struct PieceSink {
    size_t columns = 1;
    uint64_t skip = 0;
    size_t wanted = 0;
    std::vector<PageLine>* out = nullptr;
    PageLine piece;
    bool pieceInked = false;       // the piece holds a character that is not a blank
    std::vector<PageLine> blanks;  // full pieces of blanks held back
    size_t linePieces = 0;         // printed lines made of the current page line
    uint64_t column = 0;           // columns of the current page line seen so far
    bool boldOn = false;
    size_t boldStart = 0;

    bool done() const { return out->size() >= wanted; }
    void put(char32_t c) {
        if (done()) return;
        if (column++ < skip) return;
        if (c != U' ') {
            for (PageLine& held : blanks) push(std::move(held));
            blanks.clear();
            if (done()) return;
            pieceInked = true;
        }
        piece.text.push_back(c);
        if (piece.text.size() >= columns) emit();
    }
    void push(PageLine line) {
        if (done()) return;
        out->push_back(std::move(line));
        ++linePieces;
    }
    // The piece is full, or its page line has ended.
    PageLine take() {
        if (boldOn && boldStart < piece.text.size()) piece.bold.emplace_back(boldStart, piece.text.size());
        boldStart = 0;
        PageLine full = std::move(piece);
        piece = PageLine();
        return full;
    }
    void emit() {
        if (pieceInked) push(take());
        else if (out->size() + blanks.size() < wanted) blanks.push_back(take());
        else take();
        pieceInked = false;
    }
    void character(char32_t c) { put(c); }
    void characters(const unsigned char* p, size_t n, const CodePage* page) {
        for (size_t k = 0; k < n && !done(); ++k) put(shownByte(p[k], page));
    }
    void bold(bool on) {
        if (on == boldOn) return;
        if (on) boldStart = piece.text.size();
        else if (boldStart < piece.text.size()) piece.bold.emplace_back(boldStart, piece.text.size());
        boldOn = on;
    }
    // The end of a page line: what is left of it is a printed line if it shows something, or
    // if the line has made none yet (an empty line, a line of blanks).
    bool lineBreak(uint64_t) {
        if (pieceInked) emit();
        if (linePieces == 0) push(blanks.empty() ? take() : std::move(blanks.front()));
        piece = PageLine();
        pieceInked = false;
        blanks.clear();
        linePieces = 0;
        column = 0;
        skip = 0;
        return !done();
    }
};

}  // namespace

PrintGeometry printGeometry(const PageSettings& setup, double points) {
    const SheetSize sheet = sheetSize(setup);
    const double across = (sheet.width - std::max(0.0, setup.left) - std::max(0.0, setup.right)) * kPointsPerMillimetre;
    const double down = (sheet.height - std::max(0.0, setup.top) - std::max(0.0, setup.bottom)) * kPointsPerMillimetre;
    PrintGeometry g;
    g.columns = fitting(across, points * kPrintCellWidth);
    g.linesPerPage = fitting(down, points * kPrintLinePitch);
    return g;
}

std::shared_ptr<PrintedPages> PrintedPages::fromFile(const std::string& path, int codePage, PrintGeometry geometry,
                                                     const ProgressStopped& progressStopped) {
    std::shared_ptr<PrintedPages> pages(new PrintedPages);
    pages->path_ = path;
    pages->codePage_ = codePage;
    pages->geometry_ = geometry;
    pages->fd_ = openPageFile(path);
    if (pages->fd_ < 0) return nullptr;
    if (!pages->paginate(progressStopped)) return nullptr;
    return pages;
}

std::shared_ptr<PrintedPages> PrintedPages::fromBytes(std::string bytes, int codePage, PrintGeometry geometry) {
    std::shared_ptr<PrintedPages> pages(new PrintedPages);
    pages->codePage_ = codePage;
    pages->geometry_ = geometry;
    pages->memory_ = std::move(bytes);
    // A page in memory is read whole: nothing can stop its pass.
    (void)pages->paginate(nullptr);
    return pages;
}

PrintedPages::~PrintedPages() {
    if (fd_ >= 0) ::close(fd_);
}

std::shared_ptr<PrintedPages> PrintedPages::relaidOut(PrintGeometry geometry) const {
    if (fd_ < 0) return fromBytes(memory_, codePage_, geometry);
    return fromFile(path_, codePage_, geometry);
}

bool PrintedPages::paginate(const ProgressStopped& progressStopped) {
    geometry_.columns = std::max<size_t>(1, geometry_.columns);
    geometry_.linesPerPage = std::max<size_t>(1, geometry_.linesPerPage);
    PageParser parser(codePage_, 0);
    BreakSink sink;
    sink.parser = &parser;
    sink.columns = geometry_.columns;
    sink.perPage = geometry_.linesPerPage;
    uint64_t size = 0;
    const auto stopped = [&](uint64_t done, uint64_t total) { return progressStopped && progressStopped(done, total); };
    if (!feedWholePage(parser, fd_, memory_, sink, stopped, size)) return false;
    sink.endLine();
    lines_ = sink.contentEnd;
    // Empty lines at the end print nothing; an empty page is one empty sheet.
    const uint64_t pages = std::max<uint64_t>(1, (lines_ + sink.perPage - 1) / sink.perPage);
    starts_.clear();
    starts_.reserve(static_cast<size_t>(pages));
    for (size_t k = 0; k < pages && k < sink.offsets.size(); ++k)
        starts_.push_back(Start{sink.offsets[k], sink.skips[k], sink.states[k]});
    return true;
}

std::vector<PageLine> PrintedPages::page(size_t index) const {
    std::vector<PageLine> out;
    if (index >= starts_.size()) return out;
    const Start& start = starts_[index];
    const uint64_t first = static_cast<uint64_t>(index) * geometry_.linesPerPage;
    const uint64_t left = lines_ > first ? lines_ - first : 0;
    PieceSink sink;
    sink.columns = geometry_.columns;
    sink.skip = start.column;
    sink.wanted = static_cast<size_t>(std::min<uint64_t>(geometry_.linesPerPage, left));
    sink.out = &out;
    if (sink.wanted == 0) {
        out.emplace_back();  // the one empty sheet of an empty page
        return out;
    }
    PageParser parser(codePage_, start.state);
    if (parser.bold()) sink.bold(true);
    uint64_t at = start.offset;
    if (fd_ < 0) {
        if (at < memory_.size()) parser.feed(memory_.data() + at, memory_.size() - at, at, sink);
    } else {
        std::string block(kReadBlock, '\0');
        while (!sink.done()) {
            const ssize_t got = ::pread(fd_, &block[0], block.size(), static_cast<off_t>(at));
            if (got <= 0) break;
            if (!parser.feed(block.data(), static_cast<size_t>(got), at, sink)) break;
            at += static_cast<uint64_t>(got);
        }
    }
    if (!sink.done()) {
        parser.finish(sink);
        sink.lineBreak(0);
    }
    return out;
}
