// A result page on paper. The page is laid out in fixed-width lines: each of its lines (as the
// result viewer shows it) is cut into printed lines of at most `columns` characters, a longer
// line going on in the next printed line, and `linesPerPage` printed lines make a paper page.
// One pass over the page file finds where each paper page begins (an offset and a column a
// page); a paper page is decoded only when it is drawn. Memory grows with the number of paper
// pages, never with the text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/reports/pagelines.h"

struct PageSettings;

struct PrintGeometry {
    size_t columns = 80;
    size_t linesPerPage = 60;
    bool operator==(const PrintGeometry& o) const { return columns == o.columns && linesPerPage == o.linesPerPage; }
    bool operator!=(const PrintGeometry& o) const { return !(*this == o); }
};

// The character cell of the printout, in ems of the print font: every character is 0.6 em
// wide (the advance of the usual fixed-width faces) and lines are 1.2 em apart.
constexpr double kPrintCellWidth = 0.6;
constexpr double kPrintLinePitch = 1.2;

// The columns and lines that fit the paper of `setup` (turned for landscape) inside its margins
// in a face of `points`; at least one of each.
PrintGeometry printGeometry(const PageSettings& setup, double points);

class PrintedPages {
public:
    // Called now and then during the pass with the bytes read so far; true once Stop was
    // pressed, which ends the pass there.
    using ProgressStopped = std::function<bool(uint64_t done, uint64_t total)>;

    // A page file (read as its pages are drawn), written in `codePage` (kUtf8Page for UTF-8).
    // Null when the file cannot be read or the pass was stopped.
    static std::shared_ptr<PrintedPages> fromFile(const std::string& path, int codePage, PrintGeometry geometry,
                                                  const ProgressStopped& progressStopped = nullptr);
    // A page held in memory.
    static std::shared_ptr<PrintedPages> fromBytes(std::string bytes, int codePage, PrintGeometry geometry);
    ~PrintedPages();
    PrintedPages(const PrintedPages&) = delete;
    PrintedPages& operator=(const PrintedPages&) = delete;

    // The same page laid out anew for other paper (null when it cannot be read again).
    std::shared_ptr<PrintedPages> relaidOut(PrintGeometry geometry) const;

    const PrintGeometry& geometry() const { return geometry_; }
    // Paper pages: at least one (an empty page prints one empty sheet).
    size_t pageCount() const { return starts_.size(); }
    // Printed lines of the whole page; empty lines at its end are not printed.
    uint64_t lineCount() const { return lines_; }
    int codePage() const { return codePage_; }

    // The printed lines of paper page `index` (0-based), each at most `columns` wide; empty
    // past the last page.
    std::vector<PageLine> page(size_t index) const;

private:
    struct Start {
        uint64_t offset;  // where the page line the paper page begins in starts
        uint64_t column;  // the column of that line the paper page begins at
        uint8_t state;    // the parser's state at that line's start
    };

    PrintedPages() = default;
    // False when the page could not be read or Stop ended the pass.
    [[nodiscard]] bool paginate(const ProgressStopped& progressStopped);

    std::string path_;
    int codePage_ = 0;
    int fd_ = -1;
    std::string memory_;
    PrintGeometry geometry_;
    std::vector<Start> starts_;
    uint64_t lines_ = 0;
};
