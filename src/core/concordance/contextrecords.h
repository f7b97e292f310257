// The context-record file of a concordance pass: one record for every hit, written while the
// ring still holds the hit's surroundings, and read back when the citations are written. A
// record is two lines (the reference, then the context or the line), or three in the KWIC
// layout (then the sort digits). Records are gathered and handed to the disk thread a block at
// a time; they are read back in the order cited through CitedRecords.
//
// The file is one of the program's reserved files: opened once by its name (never through a
// link, made anew private if it went missing) and kept by its descriptor from then on, so that
// nothing done to the name meanwhile reaches the records. It is emptied when a run is over.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/diskthread.h"

class YieldClock;

class ContextRecords {
public:
    ContextRecords() = default;
    ~ContextRecords() { close(); }
    ContextRecords(const ContextRecords&) = delete;
    ContextRecords& operator=(const ContextRecords&) = delete;

    // Starts the file at `path` anew for records of `lines` lines, waiting on `clock` (when
    // given) while the disk thread is full; false (errno set) when it cannot be opened.
    bool create(const std::string& path, int lines, YieldClock* clock = nullptr);

    // ---- writing ----
    // Where the next record starts in the file.
    long offset() const { return offset_; }
    // A record begins at offset(): append its bytes to the buffer returned, then call end().
    std::string& begin() {
        mark_ = buffer_.size();
        return buffer_;
    }
    void end() {
        offset_ += static_cast<long>(buffer_.size() - mark_);
        if (buffer_.size() >= kBlock) handOver();
    }
    // Hands what is gathered over and waits until the records are in the file: false when any
    // was lost, with the system's error in error().
    bool finishWriting();
    int error() const { return error_; }

    // ---- reading back ----
    int lines() const { return lines_; }
    // The bytes of all records (and where what follows them may be put).
    uint64_t size() const { return static_cast<uint64_t>(offset_); }
    // The file, for reading the records back and laying them out anew after them.
    QueuedFile& file() { return file_; }
    const std::string& path() const { return path_; }

    // The run is over and its records of no more use: the file is emptied (by the disk thread),
    // and the run's clock forgotten.
    void endRun();
    // Closes the file (once its work is done).
    void close();

    // Records are handed to the disk thread this much at a time.
    static constexpr size_t kBlock = 1u << 20;

private:
    void handOver();

    int fd_ = -1;
    QueuedFile file_;
    std::string path_;
    int lines_ = 3;
    long offset_ = 0;   // bytes of the records begun, written or gathered
    uint64_t handed_ = 0;
    int error_ = 0;
    std::string buffer_;  // records not yet handed over
    size_t mark_ = 0;     // where the record being appended starts in buffer_
};
