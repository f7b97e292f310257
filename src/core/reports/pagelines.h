// Result pages as the result viewer shows them. The pages are this program's own HTML, a small
// fixed subset: text in one face with line breaks (BR), bold runs (B), paragraphs (P), a head
// whose title is not shown, "&nbsp;" and the other common entities, and character references
// ("&#228;" is byte 228 of the page's code page, as the page was written). A page is cut into
// its lines once, keeping for each line only where it starts and the bold state it starts in;
// a line is decoded when it is shown or copied, so a page of a million citations costs a few
// bytes a line. A plain text in a code page (the word list) is cut and shown the same way, each
// of its bytes a character and its lines ending at LF.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The "code page" of a page given as UTF-8 text.
constexpr int kUtf8Page = -1;

// One line as it is shown: a character per column, and the columns shown in bold.
struct PageLine {
    std::u32string text;
    std::vector<std::pair<size_t, size_t>> bold;  // [begin, end) column ranges, in order
};

class PageLines {
public:
    // Called while a page file is cut into lines, with the bytes read so far.
    using Progress = std::function<void(uint64_t done, uint64_t total)>;
    // What the bytes are: a result page, or plain text in a code page.
    enum class Kind { Page, Text };

    // A page held in memory, written in `codePage` (a code-page index, or kUtf8Page for a page).
    static std::shared_ptr<PageLines> fromBytes(std::string bytes, int codePage, Kind kind = Kind::Page);
    // A page file, read as its lines are needed. Null when the file cannot be read.
    static std::shared_ptr<PageLines> fromFile(const std::string& path, int codePage,
                                               const Progress& progress = nullptr, Kind kind = Kind::Page);
    ~PageLines();
    PageLines(const PageLines&) = delete;
    PageLines& operator=(const PageLines&) = delete;

    // A page always has at least one line (an empty page has one empty line).
    size_t lineCount() const { return states_.size(); }
    // The widest line, in columns.
    size_t maxColumns() const { return maxColumns_; }
    uint64_t byteSize() const { return starts_.back(); }
    int codePage() const { return codePage_; }

    // Lines first .. first+count-1, those of them the page has.
    std::vector<PageLine> lines(size_t first, size_t count) const;
    PageLine line(size_t l) const;
    // The page's plain text from (fromLine, fromColumn) up to (toLine, toColumn), lines joined
    // by LF, in UTF-8. A column past the end of its line stands for the line's end.
    std::string text(size_t fromLine, size_t fromColumn, size_t toLine, size_t toColumn) const;
    std::string text() const;

private:
    PageLines() = default;
    bool index(const Progress& progress);
    // The bytes from..to of the page: a pointer into memory, or read into `buffer`.
    const char* bytes(uint64_t from, uint64_t to, std::string& buffer) const;
    void decode(const char* data, size_t size, uint8_t state, PageLine& line) const;

    int codePage_ = 0;
    Kind kind_ = Kind::Page;
    int fd_ = -1;
    std::string memory_;
    std::vector<uint64_t> starts_;  // where each line starts, and the page's end
    std::vector<uint8_t> states_;   // the bold depth and title state each line starts in
    size_t maxColumns_ = 0;
};
