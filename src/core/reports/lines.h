// Reading result files line by line as the toolkit's text reader did: a line ends at LF, CR or
// CR LF, and the last line needs no end. Lines come from a string or straight from a file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

// Calls f(begin, end) for each line of `s`, without its end; stops when f returns false.
template <class F>
void forEachLine(const std::string& s, F f) {
    const char* p = s.data();
    const char* const end = p + s.size();
    while (p < end) {
        const char* e = p;
        while (e < end && *e != '\n' && *e != '\r') ++e;
        if (!f(p, e)) return;
        if (e < end && *e == '\r' && e + 1 < end && e[1] == '\n') ++e;
        p = e + 1;
    }
}

// The lines of an open file, read in large blocks; a line stays valid until the next call.
class FileLines {
public:
    explicit FileLines(std::FILE* file) : file_(file) {}

    bool failed() const { return failed_; }

    // Calls f(begin, end) for each line until f returns false or the file ends.
    template <class F>
    void forEach(F f) {
        for (;;) {
            const char* const data = buffer_.data();
            const char* p = data + start_;
            const char* const end = data + buffer_.size();
            const char* e = p + scanned_;
            while (e < end && *e != '\n' && *e != '\r') ++e;
            // A line end at the buffer's edge may be the CR of a CR LF: read on first (a long
            // line is not scanned again from its start).
            if ((e == end || (*e == '\r' && e + 1 == end)) && !atEnd_) {
                scanned_ = static_cast<size_t>(e - p);
                fill();
                continue;
            }
            scanned_ = 0;
            if (p == end) return;
            if (!f(p, e)) return;
            if (e < end && *e == '\r' && e + 1 < end && e[1] == '\n') ++e;
            start_ = static_cast<size_t>(e - data) + 1;
            if (start_ > buffer_.size()) start_ = buffer_.size();
        }
    }

private:
    void fill() {
        buffer_.erase(0, start_);
        start_ = 0;
        // Read into a block that is never cleared first: a small file costs what it holds.
        if (!block_) block_.reset(new char[kBlock]);
        const size_t n = std::fread(block_.get(), 1, kBlock, file_);
        buffer_.append(block_.get(), n);
        if (n < kBlock) {
            atEnd_ = true;
            failed_ = std::ferror(file_) != 0;
        }
    }

    static constexpr size_t kBlock = 1 << 20;
    std::FILE* file_;
    std::unique_ptr<char[]> block_;
    std::string buffer_;
    size_t start_ = 0;
    size_t scanned_ = 0;  // bytes of the current line known to hold no line end
    bool atEnd_ = false;
    bool failed_ = false;
};
