#include "core/base/fileio.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/base/host.h"
#include "core/base/yieldclock.h"
#include "core/base/signalcleanup.h"
#include "core/base/tempfolder.h"

namespace {

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

std::string writeTarget(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return {};
        const std::string link(buf.data(), static_cast<size_t>(n));
        if (link[0] == '/') {
            p = link;
        } else {
            const size_t slash = p.rfind('/');
            p = slash == std::string::npos ? link : p.substr(0, slash + 1) + link;
        }
    }
    return {};
}

std::string systemReason(int error) { return error ? std::strerror(error) : std::string(); }

std::string cannotWrite(const std::string& path, const std::string& reason) {
    return "Cannot write " + path + (reason.empty() ? "" : ": " + reason);
}

std::string cannotOpenFile(const std::string& path, const std::string& reason) {
    return "Cannot open file " + path + (reason.empty() ? "" : ": " + reason);
}

std::string resultsNotWritten(const std::string& path, const std::string& reason) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return "The results could not be written to " + folder + (reason.empty() ? "" : ": " + reason);
}

std::string pageNotWritten(const std::string& counts) {
    const bool none = counts.find_first_not_of(' ') == std::string::npos;
    return none ? " the page was not written" : counts + "; the page was not written";
}

AtomicFile::~AtomicFile() { abandon(); }

bool AtomicFile::fail(int error) { return fail(systemReason(error ? error : EIO)); }

bool AtomicFile::fail(const std::string& why) {
    if (reason_.empty()) reason_ = why;
    failed_ = true;
    return false;
}

bool AtomicFile::open(const std::string& path) {
    abandon();
    reason_.clear();
    target_ = writeTarget(path);
    if (target_.empty()) return fail(ELOOP);
    struct stat st;
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists) {
        // Never replace what may not be written: a read-only file stays as it is even when its
        // folder would let a rename through, and even for root, whom access() lets through.
        if (S_ISDIR(st.st_mode)) return fail(EISDIR);
        if (!S_ISREG(st.st_mode)) return fail("not a regular file");
        if ((st.st_mode & 0222) == 0) return fail(EACCES);
        if (::access(target_.c_str(), W_OK) != 0) return fail(errno);
        mode_ = st.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode_ = 0666 & ~currentUmask();
    } else {
        return fail(errno);
    }

    const size_t slash = target_.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    const std::string pattern = dir + "." + name + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // Created exclusively, private to its owner until it takes the target's place.
    const int fd = ::mkstemp(buf.data());
    if (fd < 0) return fail(errno);
    temp_ = buf.data();
    // A signal that ends the program takes the temporary file with it; a kill that cannot be
    // caught leaves it to the next start's sweep.
    signalSlot_ = RegisterTempFile(temp_);
    NoteWriterTemporary(fd, temp_);
    // The old owner too, where the system allows it (it does for the owner's own groups).
    if (exists && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Kept as ours: the permission bits still follow the old file.
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        const int error = errno;
        ::close(fd);
        abandon();
        return fail(error);
    }
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    writeOut_.restart();
    failed_ = false;
    return true;
}

void AtomicFile::write(const char* data, size_t size) {
    if (!file_ || failed_ || size == 0) return;
    if (std::fwrite(data, 1, size, file_) != size) {
        fail(errno);
        return;
    }
    if (!writeOut_.wrote(file_, size)) fail(errno);
}

namespace {

// The thread that passes ranges of files written on to the disk. It works on a copy of the
// file's descriptor, so the writer may close the file meanwhile; when the disk falls far behind,
// further ranges are left to the system, which writes them out in its own time.
class WriteOutThread {
public:
    static WriteOutThread& get() {
        static WriteOutThread thread;
        return thread;
    }
    ~WriteOutThread() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
        for (const Range& r : pending_) ::close(r.fd);
    }
    void pass(int fd, uint64_t from, uint64_t length) {
        const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (copy < 0) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (pending_.size() >= kMostPending || stop_) {
                ::close(copy);
                return;
            }
            pending_.push_back(Range{copy, from, length});
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        wake_.notify_one();
    }

private:
    static constexpr size_t kMostPending = 64;
    struct Range {
        int fd;
        uint64_t from, length;
    };
    void run() {
        for (;;) {
            Range r{};
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
                if (stop_) return;
                r = pending_.front();
                pending_.pop_front();
            }
#ifdef __linux__
            ::sync_file_range(r.fd, static_cast<off_t>(r.from), static_cast<off_t>(r.length), SYNC_FILE_RANGE_WRITE);
#endif
            ::close(r.fd);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Range> pending_;
    std::thread thread_;
    bool stop_ = false;
};

}  // namespace

bool WriteOutSteps::wrote(std::FILE* file, size_t n) {
    constexpr uint64_t kStep = 8u << 20;
    written_ += n;
    if (written_ - sent_ < kStep) return true;
    if (std::fflush(file) != 0) return false;
    WriteOutThread::get().pass(::fileno(file), sent_, written_ - sent_);
    sent_ = written_;
    return true;
}

bool AtomicFile::commit() {
    if (!file_) return fail(EBADF);
    bool ok = !failed_;
    if (ok && std::fflush(file_) != 0) ok = fail(errno);
    if (ok && ::fchmod(::fileno(file_), static_cast<mode_t>(mode_)) != 0) ok = fail(errno);
    if (std::fclose(file_) != 0 && ok) ok = fail(errno);
    file_ = nullptr;
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) ok = fail(errno);
    if (!ok) ::unlink(temp_.c_str());
    ReleaseTempFile(signalSlot_);
    signalSlot_ = -1;
    temp_.clear();
    failed_ = !ok;
    return ok;
}

void AtomicFile::abandon() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    ReleaseTempFile(signalSlot_);
    signalSlot_ = -1;
    temp_.clear();
    failed_ = true;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& reason) {
    AtomicFile file;
    bool ok = file.open(path);
    if (ok) {
        file.write(bytes);
        ok = file.commit();
    }
    reason = ok ? std::string() : file.reason();
    return ok;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, Host& host) {
    std::string reason;
    const bool ok = writeFileAtomically(path, bytes, reason);
    if (!ok) host.message(cannotWrite(path, reason));
    return ok;
}

bool writeResultFile(const std::string& path, const std::string& bytes, Host& host) {
    std::string reason;
    const bool ok = writeFileAtomically(path, bytes, reason);
    if (!ok) host.message(resultsNotWritten(path, reason));
    return ok;
}

bool writeResultFile(const std::string& path, const std::string& bytes, YieldClock& clock) {
    constexpr size_t kPiece = 1 << 20;
    AtomicFile file;
    bool ok = file.open(path);
    for (size_t at = 0; ok && at < bytes.size(); at += kPiece) {
        file.write(bytes.data() + at, std::min(kPiece, bytes.size() - at));
        clock.breathe();
    }
    ok = ok && file.commit();
    if (!ok) clock.host().message(resultsNotWritten(path, file.reason()));
    clock.breathe();
    return ok;
}

bool readWholeFile(const std::string& path, std::string& bytes, std::string* reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (reason) *reason = systemReason(errno);
        return false;
    }
    bytes.clear();
    struct stat st;
    // Read in place at the size the file has (a file that grows meanwhile is read on).
    size_t room = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) + 1 : size_t(1) << 16;
    size_t used = 0;
    bool ok = true;
    for (;;) {
        if (used == bytes.size()) bytes.resize(used + room);
        const ssize_t n = ::read(fd, &bytes[used], bytes.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            if (reason) *reason = systemReason(errno);
            break;
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
        room = used;
    }
    bytes.resize(ok ? used : 0);
    ::close(fd);
    return ok;
}

int openRegularFile(const std::string& path, std::string& reason, uint64_t* size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) reason = systemReason(errno);
    else if (S_ISDIR(st.st_mode)) reason = systemReason(EISDIR);
    else if (!S_ISREG(st.st_mode)) reason = "not a regular file";
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) reason = systemReason(errno);
    else {
        if (size) *size = static_cast<uint64_t>(st.st_size);
        return fd;
    }
    if (fd >= 0) ::close(fd);
    return -1;
}

BoundedRead readFileBounded(const std::string& path, uint64_t maxBytes, size_t maxLine, std::string& bytes,
                            const std::function<void()>& eachBlock) {
    BoundedRead r;
    bytes.clear();
    uint64_t size = 0;
    const int fd = openRegularFile(path, r.reason, &size);
    if (fd < 0) {
        r.status = BoundedRead::CannotOpen;
        return r;
    }
    if (size > maxBytes) {
        r.status = BoundedRead::TooLarge;
        ::close(fd);
        return r;
    }
    bytes.reserve(static_cast<size_t>(size));
    std::vector<char> buf(1 << 16);
    size_t lineLength = 0;
    long line = 1;
    bool afterCr = false;
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            r.status = BoundedRead::CannotOpen;
            r.reason = systemReason(errno);
            break;
        }
        if (n == 0) break;
        r.bytesRead += static_cast<uint64_t>(n);
        // A file that grew while it was read is held to the same bound.
        if (r.bytesRead > maxBytes) {
            r.status = BoundedRead::TooLarge;
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buf[static_cast<size_t>(i)];
            if (c == '\n' || c == '\r') {
                if (!(c == '\n' && afterCr)) ++line;
                afterCr = c == '\r';
                lineLength = 0;
                continue;
            }
            afterCr = false;
            if (++lineLength > maxLine) {
                r.status = BoundedRead::LineTooLong;
                r.line = line;
                break;
            }
        }
        if (r.status != BoundedRead::Read) break;
        bytes.append(buf.data(), static_cast<size_t>(n));
        if (eachBlock) eachBlock();
    }
    ::close(fd);
    if (r.status != BoundedRead::Read) {
        bytes.clear();
        bytes.shrink_to_fit();
    }
    return r;
}

bool readBoundedFile(const std::string& path, const BoundedFile& file, std::string& bytes, std::string& message,
                     const std::function<void()>& eachBlock) {
    const BoundedRead read = readFileBounded(path, file.maxBytes, file.maxLine, bytes, eachBlock);
    switch (read.status) {
    case BoundedRead::Read: return true;
    case BoundedRead::CannotOpen: message = cannotOpenFile(path, read.reason); break;
    case BoundedRead::TooLarge:
        message = std::string("The ") + file.kind + " " + path + " is larger than " + byteSizeText(file.maxBytes) +
                  ": " + file.refusal;
        break;
    case BoundedRead::LineTooLong:
        message = "Line " + std::to_string(read.line) + " of the " + file.kind + " " + path + " is longer than " +
                  byteSizeText(file.maxLine) + ": " + file.lineRefusal;
        break;
    }
    return false;
}

std::string byteSizeText(uint64_t bytes) {
    constexpr uint64_t kMb = uint64_t(1) << 20;
    if (bytes >= kMb && bytes % kMb == 0) return std::to_string(bytes / kMb) + " MB";
    return std::to_string(bytes) + " bytes";
}
