#include "core/concordance/contextrecords.h"

#include <cerrno>
#include <unistd.h>

#include "core/base/fileio.h"

bool ContextRecords::create(const std::string& path, int lines, YieldClock* clock) {
    if (fd_ < 0 || path != path_) {
        close();
        fd_ = openResultFile(path);
        if (fd_ < 0) return false;
        path_ = path;
        file_.attach(fd_);
    }
    file_.waitWith(clock);
    // What an earlier run left (a run cut short, or the instance before) goes first.
    file_.truncate(0);
    file_.drain();
    file_.clearError();
    lines_ = lines;
    offset_ = 0;
    handed_ = 0;
    error_ = 0;
    buffer_.clear();
    mark_ = 0;
    return true;
}

void ContextRecords::handOver() {
    if (buffer_.empty()) return;
    const size_t n = buffer_.size();
    file_.write(handed_, std::move(buffer_));
    handed_ += n;
    // Room for a block and the record that ends it.
    buffer_ = file_.block(kBlock + (kBlock >> 2));
    mark_ = 0;
}

bool ContextRecords::finishWriting() {
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    handOver();
    std::string().swap(buffer_);
    if (!file_.drain()) {
        error_ = file_.error();
        // Records with a gap are of no use, and on a full disk they would keep it full.
        file_.truncate(0);
        return false;
    }
    return true;
}

void ContextRecords::endRun() {
    if (fd_ >= 0) file_.truncate(0);
    file_.waitWith(nullptr);
}

void ContextRecords::close() {
    if (fd_ < 0) return;
    file_.drain();
    ::close(fd_);
    fd_ = -1;
    path_.clear();
    std::string().swap(buffer_);
}
