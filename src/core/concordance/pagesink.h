// Where a concordance pass writes the body of its result page: a string in memory, or the page
// file itself, written as the page grows, so that a page of a million citations is never held
// whole.
#pragma once

#include <cstring>
#include <string>

#include "core/base/fileio.h"

class PageSink {
public:
    explicit PageSink(std::string& text) : text_(&text), out_(&text), start_(text.size()) {}
    explicit PageSink(AtomicFile& file) : file_(&file), out_(&buffer_) { buffer_.reserve(kRoom); }
    PageSink(const PageSink&) = delete;
    PageSink& operator=(const PageSink&) = delete;
    ~PageSink() { flush(); }

    PageSink& append(const char* data, size_t size) {
        out_->append(data, size);
        settle();
        return *this;
    }
    PageSink& operator+=(const std::string& bytes) { return append(bytes.data(), bytes.size()); }
    PageSink& operator+=(const char* bytes) { return append(bytes, std::strlen(bytes)); }

    // The bytes still to be written, for a writer that appends to them in place; settle()
    // after it.
    std::string& buffer() { return *out_; }
    void settle() {
        if (file_ && buffer_.size() >= kBlock) flush();
    }
    // Hands what is buffered to the file (before the file is completed).
    void flush() {
        if (!file_ || buffer_.empty()) return;
        flushed_ += buffer_.size();
        file_->write(std::move(buffer_));
        buffer_ = file_->block(kRoom);
    }

    // Bytes written through this sink.
    size_t written() const { return text_ ? text_->size() - start_ : flushed_ + buffer_.size(); }

private:
    // The page goes to its file in blocks of this much (the file's own block).
    static constexpr size_t kBlock = AtomicFile::kBlock;
    // Room for a block and the citation that ends it.
    static constexpr size_t kRoom = kBlock + (kBlock >> 3);
    std::string* text_ = nullptr;
    AtomicFile* file_ = nullptr;
    std::string buffer_;
    std::string* out_;
    size_t start_ = 0;
    size_t flushed_ = 0;
};
