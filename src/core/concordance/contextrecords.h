// The context-record file of a concordance pass: one record for every hit, written while the
// ring still holds the hit's surroundings, and read back by offset when the citations are
// written. A record is two lines (the reference, then the context or the line), or three in
// the KWIC layout (then the sort digits). Records are buffered and written a block at a time;
// those read back in file order come from one large read.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/fileio.h"
#include "core/base/steparrays.h"

class ContextRecords {
public:
    ContextRecords() = default;
    ~ContextRecords() { close(); }
    ContextRecords(const ContextRecords&) = delete;
    ContextRecords& operator=(const ContextRecords&) = delete;

    // Creates the file anew for records of `lines` lines; false (errno set) when it cannot be.
    bool create(const std::string& path, int lines);

    // ---- writing ----
    // Where the next record starts in the file.
    long offset() const { return offset_; }
    // A record begins at offset(): append its bytes to the buffer returned, then call end().
    std::string& begin() {
        ++count_;
        mark_ = buffer_.size();
        return buffer_;
    }
    void end() {
        offset_ += static_cast<long>(buffer_.size() - mark_);
        if (buffer_.size() >= static_cast<size_t>(kBlock)) flush();
    }
    // Writes what is buffered and closes the file: false when any record was lost, with the
    // system's error in error(), and the file emptied.
    bool finishWriting();
    int error() const { return error_; }

    // ---- reading back ----
    // Opens the file written for reading; false (errno set) when it cannot be.
    bool openForReading(const std::string& path);
    // The reference and context of the record at offsets[l], valid until the next read.
    // `offsets` are those of the records to be read, in the order they will be: the records
    // that follow in the file close enough come in the same read.
    bool read(const BlockArray<long>& offsets, long l, std::string_view& reference, std::string_view& context);

    // Closes the file and gives back the read buffer.
    void close();

    // Records read back in file order are read this much at a time.
    static constexpr long kBlock = 1 << 20;

private:
    void flush();
    // The end of the stretch of the file worth reading with the record at offsets[l].
    long readAhead(const BlockArray<long>& offsets, long l) const;

    std::FILE* file_ = nullptr;
    std::string path_;
    int lines_ = 3;
    long offset_ = 0;  // bytes of the records begun, written or buffered
    long count_ = 0;
    bool failed_ = false;
    int error_ = 0;
    std::string buffer_;  // records not yet written
    // The file is emptied and rewritten by each run, which on ext4 makes its close write it all
    // out at once: it goes out as it grows instead.
    WriteOutSteps writeOut_;
    size_t mark_ = 0;     // where the record being appended starts in buffer_
    std::unique_ptr<char[]> block_;
    long blockCapacity_ = 0;
    long blockStart_ = 0;
    long blockSize_ = 0;
};
