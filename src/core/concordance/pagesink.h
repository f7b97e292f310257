// Where a concordance pass writes the body of its result page: a string in memory, or the page
// file itself, written as the page grows, so that a page of a million citations is never held
// whole.
#pragma once

#include <cstring>
#include <string>

#include "core/base/fileio.h"

class PageSink {
public:
    explicit PageSink(std::string& text) : text_(&text) {}
    explicit PageSink(AtomicFile& file) : file_(&file) {}

    PageSink& append(const char* data, size_t size) {
        if (text_) text_->append(data, size);
        else file_->write(data, size);
        written_ += size;
        return *this;
    }
    PageSink& operator+=(const std::string& bytes) { return append(bytes.data(), bytes.size()); }
    PageSink& operator+=(const char* bytes) { return append(bytes, std::strlen(bytes)); }

    // Bytes written through this sink.
    size_t written() const { return written_; }

private:
    std::string* text_ = nullptr;
    AtomicFile* file_ = nullptr;
    size_t written_ = 0;
};
