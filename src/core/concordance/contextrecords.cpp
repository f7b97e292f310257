#include "core/concordance/contextrecords.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

bool ContextRecords::create(const std::string& path, int lines) {
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    path_ = path;
    lines_ = lines;
    offset_ = 0;
    count_ = 0;
    failed_ = false;
    error_ = 0;
    buffer_.clear();
    mark_ = 0;
    writeOut_.restart();
    return true;
}

void ContextRecords::flush() {
    if (buffer_.empty()) return;
    if ((!file_ || std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size() ||
         !writeOut_.wrote(file_, buffer_.size())) &&
        !failed_) {
        failed_ = true;
        error_ = file_ ? errno : EBADF;
    }
    buffer_.clear();
}

bool ContextRecords::finishWriting() {
    flush();
    std::string().swap(buffer_);
    if (file_ && std::fclose(file_) != 0 && !failed_) {
        failed_ = true;
        error_ = errno;
    }
    // Records with a gap are of no use, and on a full disk they would keep it full.
    if (file_ && failed_ && ::truncate(path_.c_str(), 0) != 0) {
        // The records are not read back either way.
    }
    file_ = nullptr;
    return !failed_;
}

bool ContextRecords::openForReading(const std::string& path) {
    blockStart_ = 0;
    blockSize_ = 0;
    file_ = std::fopen(path.c_str(), "rb");
    return file_ != nullptr;
}

void ContextRecords::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    block_.reset();
    blockCapacity_ = 0;
    blockSize_ = 0;
}

long ContextRecords::readAhead(const BlockArray<long>& offsets, long l) const {
    // The records of the hits that follow in the file's order, close enough to come in the same
    // read: a section whose hits are in text order is read in large blocks, and one in another
    // order, or whose records lie far apart among other rows', a record at a time.
    const long n = static_cast<long>(offsets.size());
    const long offset = offsets[static_cast<size_t>(l)];
    const long average = count_ > 0 ? offset_ / count_ : 256;
    long end = offset + std::max(512L, 2 * average);
    for (long m = l + 1; m < n && m <= l + 4096; ++m) {
        // Records of other rows between them are read past only while they are few.
        const long next = offsets[static_cast<size_t>(m)];
        const long before = offsets[static_cast<size_t>(m - 1)];
        if (next < before || next - before > 8 * average || next - offset >= kBlock) break;
        end = next + 2 * average;
    }
    return std::min(end, offset + kBlock);
}

bool ContextRecords::read(const BlockArray<long>& offsets, long l, std::string_view& reference,
                          std::string_view& context) {
    const long offset = offsets[static_cast<size_t>(l)];
    reference = context = std::string_view();
    if (!file_ || offset < 0 || offset >= offset_) return false;
    const int fd = ::fileno(file_);
    const int lines = lines_;
    auto parse = [&](const char* bytes, size_t size) {
        const char* end = bytes + size;
        const char* lf[3] = {nullptr, nullptr, nullptr};
        const char* p = bytes;
        for (int i = 0; i < lines; ++i) {
            lf[i] = p < end ? static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))) : nullptr;
            if (!lf[i]) return false;
            p = lf[i] + 1;
        }
        reference = std::string_view(bytes, static_cast<size_t>(lf[0] - bytes));
        context = std::string_view(lf[0] + 1, static_cast<size_t>(lf[1] - lf[0] - 1));
        return true;
    };
    const long blockEnd = blockStart_ + blockSize_;
    if (offset >= blockStart_ && offset < blockEnd &&
        parse(block_.get() + (offset - blockStart_), static_cast<size_t>(blockEnd - offset)))
        return true;
    long want = std::max(readAhead(offsets, l) - offset, 512L);
    for (;;) {
        want = std::min(want, offset_ - offset);
        if (want > blockCapacity_) {
            block_.reset(new char[static_cast<size_t>(want)]);
            blockCapacity_ = want;
        }
        const ssize_t got = ::pread(fd, block_.get(), static_cast<size_t>(want), offset);
        blockStart_ = offset;
        blockSize_ = got > 0 ? static_cast<long>(got) : 0;
        if (parse(block_.get(), static_cast<size_t>(blockSize_))) return true;
        if (got <= 0 || offset + blockSize_ >= offset_) return false;
        want *= 2;
    }
}
