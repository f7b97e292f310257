/*
 * Replaces files by writing a temporary beside the target and renaming it, and reads files whole
 * or under size and line limits. AtomicFile carries the write path: open() settles the target and
 * creates the temporary, write() gathers bytes in buffer_, handOver() passes them to queued_, and
 * commit() or abandon() ends the run and gives up the descriptor, the temporary's name and the
 * signal slot. The writeFileAtomically and writeResultFile helpers wrap that sequence and differ
 * in the kind of target and in how a failure is told. Reserved result files can also be opened in
 * place, through openResultFile.
 */
#include "core/base/fileio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/base/host.h"
#include "core/base/yieldclock.h"
#include "core/base/signalcleanup.h"
#include "core/base/tempfolder.h"

namespace {

// The system hands back the old mask only while setting a new one, so it is set to 0 and put back
// at once.
mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

std::string writeTarget(const std::string& path) {
    std::string p = path;
    // The bound ends a loop of links: after 40 hops the result is empty, which open() reports as
    // ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        // A name that cannot be examined also ends the chain, since a link may point at a file
        // still to be created; open() then finds the cause with its own stat.
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        // One byte more than the link needs, so a completely filled buffer means the text may have
        // been cut, and is refused below. A reported size of 0 gets room for 255.
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return {};
        const std::string link(buf.data(), static_cast<size_t>(n));
        if (link[0] == '/') {
            p = link;
        } else {
            // A relative link counts from the folder of the link itself: "/a/b" pointing to "../c"
            // becomes "/a/../c".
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
    // "/tmp/x" gives "/tmp", "/x" gives "/", and a bare "x" gives ".".
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return "The results could not be written to " + folder + (reason.empty() ? "" : ": " + reason);
}

std::string pageNotWritten(const std::string& counts) {
    // Counts made only of blanks are treated like empty ones.
    const bool none = counts.find_first_not_of(' ') == std::string::npos;
    return none ? " the page was not written" : counts + "; the page was not written";
}

AtomicFile::~AtomicFile() { abandon(); }

// An error of 0 becomes EIO, because systemReason(0) is empty and the user would be told of a
// failure without a cause.
bool AtomicFile::fail(int error) { return fail(systemReason(error ? error : EIO)); }

// The first reason is kept, so a later failure that merely follows from it cannot hide it. The
// result is false so that callers can return it directly.
bool AtomicFile::fail(const std::string& why) {
    if (reason_.empty()) reason_ = why;
    failed_ = true;
    return false;
}

bool AtomicFile::open(const std::string& path, Kind kind) {
    // Lets one object be opened again: an uncommitted temporary is removed first. It also sets
    // failed_, which stays set through every early return below. The old reason must go too, or
    // fail() would keep it.
    abandon();
    reason_.clear();
    const bool result = kind == Kind::ResultFile;
    // A reserved result file is written at its own name: a link placed there is replaced.
    target_ = result ? path : writeTarget(path);
    if (target_.empty()) return fail(ELOOP);
    struct stat st;
    // For a result file a link counts as absent, so the checks below do not look at it and the
    // rename in commit() replaces it.
    const bool exists = (result ? ::lstat(target_.c_str(), &st) : ::stat(target_.c_str(), &st)) == 0 &&
                        !(result && S_ISLNK(st.st_mode));
    if (exists) {
        // Never replace what may not be written: a read-only file stays as it is even when its
        // folder would let a rename through, and even for root, whom access() lets through.
        if (S_ISDIR(st.st_mode)) return fail(EISDIR);
        if (!S_ISREG(st.st_mode)) return fail("not a regular file");
        if ((st.st_mode & 0222) == 0) return fail(EACCES);
        if (::access(target_.c_str(), W_OK) != 0) return fail(errno);
        mode_ = result ? 0600 : st.st_mode & 07777;
    } else if (result || errno == ENOENT) {
        // errno is looked at only for a user's file, where a false `exists` means that stat has
        // just failed. With a umask of 022 a new file gets 0644.
        mode_ = result ? 0600 : 0666 & ~currentUmask();
    } else {
        return fail(errno);
    }

    const size_t slash = target_.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // The temporary must share the target's folder, since a rename cannot cross file systems.
    // "out/page.htm" gives "out/.page.htm.XXXXXX", and mkostemp fills in the last six characters,
    // in place, which is why a writable copy is made.
    const std::string pattern = dir + "." + name + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // Created exclusively, private to its owner until it takes the target's place.
    const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno);
    temp_ = buf.data();
    // A signal that ends the program takes the temporary file with it; a kill that cannot be
    // caught leaves it to the next start's sweep.
    signalSlot_ = RegisterTempFile(temp_);
    NoteWriterTemporary(fd, temp_);
    // The old owner too, where the system allows it (it does for the owner's own groups).
    if (exists && !result && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Kept as ours: the permission bits still follow the old file.
    }
    fd_ = fd;
    queued_.attach(fd_);
    queued_.clearError();
    buffer_.clear();
    // Counts from 0 again for the new file, as handOver() passes this total along with each block.
    handed_ = 0;
    failed_ = false;
    return true;
}

void AtomicFile::handOver() {
    if (buffer_.empty()) return;
    // Taken before the move, after which the string's size is unspecified; the clear() below is
    // needed for the same reason. Blocks of 1048576 and 300 bytes are passed with 0 and 1048576,
    // leaving handed_ at 1048876.
    const size_t n = buffer_.size();
    queued_.write(handed_, std::move(buffer_), true);
    handed_ += n;
    buffer_.clear();
}

void AtomicFile::write(const char* data, size_t size) {
    // Writing after a failure does nothing and tells nothing: callers may go on writing and learn
    // the outcome from commit().
    if (fd_ < 0 || failed_ || size == 0) return;
    // Gathered in a block of its own size: a block that would outgrow it goes first.
    if (!buffer_.empty() && buffer_.size() + size > kBlock) handOver();
    // A buffer that was handed over has lost its storage. One that holds bytes already has a full
    // block's capacity, so this assignment discards nothing. With 1048000 bytes gathered, a piece
    // of 1000 would pass 1048576, so the old bytes have gone ahead and the piece starts the new
    // block.
    if (buffer_.capacity() < kBlock) buffer_ = queued_.block(kBlock);
    buffer_.append(data, size);
    if (buffer_.size() >= kBlock) handOver();
}

std::string AtomicFile::block(size_t capacity) { return fd_ >= 0 ? queued_.block(capacity) : std::string(); }

void AtomicFile::write(std::string&& block) {
    // A small piece is gathered with the others; a block of its own is taken as it is.
    if (block.size() < kBlock / 2) {
        write(block.data(), block.size());
        return;
    }
    if (fd_ < 0 || failed_) return;
    // Bytes gathered earlier come first in the file, so they must leave before this block. That
    // also empties buffer_, so the swap leaves `block` empty.
    if (!buffer_.empty()) handOver();
    buffer_.swap(block);
    handOver();
}

bool AtomicFile::commit() {
    // After a failed open() the reason stays the one open() gave, since fail() does not overwrite
    // it.
    if (fd_ < 0) return fail(EBADF);
    bool ok = !failed_;
    if (ok) {
        // Sends the last, partly filled block; it must precede complete(), which finishes the
        // file.
        handOver();
        // The mode, the close and the rename wait on a busy disk too: the disk thread does them.
        if (!queued_.complete(mode_, temp_, target_)) ok = fail(queued_.error());
    } else {
        queued_.drain();
        ::close(fd_);
    }
    fd_ = -1;
    // Only a failure leaves something to remove: after success the temporary's name has become the
    // target's.
    if (!ok) ::unlink(temp_.c_str());
    // Given up only after the rename or the unlink, so a signal arriving before then still finds
    // the temporary registered.
    ReleaseTempFile(signalSlot_);
    signalSlot_ = -1;
    temp_.clear();
    // Swapping with a new string frees the storage, which clear() would keep for as long as the
    // object lives.
    std::string().swap(buffer_);
    failed_ = !ok;
    return ok;
}

// Runs from open() and the destructor, so it must be harmless after a commit: by then fd_ is -1
// and temp_ is empty, and neither the close nor the unlink happens. reason_ is left for the caller
// to read.
void AtomicFile::abandon() {
    if (fd_ >= 0) {
        // Nothing may still be writing to the descriptor once it is closed.
        queued_.drain();
        ::close(fd_);
    }
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    ReleaseTempFile(signalSlot_);
    signalSlot_ = -1;
    temp_.clear();
    std::string().swap(buffer_);
    failed_ = true;
}

void emptyResultFile(const std::string& path) {
    const int fd = openResultFile(path);
    if (fd < 0) return;
    if (::ftruncate(fd, 0) != 0) {
        // Not ours to empty: nothing older can be shown from it by this program either.
    }
    ::close(fd);
}

int openResultFile(const std::string& path) {
    // O_NOFOLLOW makes a link fail with ELOOP, handled next. O_NONBLOCK keeps the open from
    // waiting on a special file standing at the name, and is lifted once the file is known to be
    // regular.
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ELOOP) {
        // A link where the program's own file stood is taken away, never written through.
        if (::unlink(path.c_str()) != 0) return -1;
        // Leads into the creation below, as if nothing had stood at the name.
        errno = ENOENT;
    }
    // O_EXCL makes this fail if something has appeared at the name in the meantime, instead of
    // opening it.
    if (fd < 0 && errno == ENOENT) fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat st;
    // The checks ask the descriptor, not the path, so they describe the very file that was opened
    // even if the name changes hands.
    int error = 0;
    if (::fstat(fd, &st) != 0) error = errno;
    else if (S_ISDIR(st.st_mode)) error = EISDIR;
    else if (!S_ISREG(st.st_mode)) error = EEXIST;  // something else stands at its name
    else if (st.st_uid != ::geteuid()) error = EPERM;
    if (error) {
        ::close(fd);
        // Set after the close, which may itself change errno.
        errno = error;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& reason) {
    AtomicFile file;
    bool ok = file.open(path);
    if (ok) {
        file.write(bytes);
        ok = file.commit();
    }
    // Holds the cause whether open() or commit() failed.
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
    AtomicFile file;
    bool ok = file.open(path, AtomicFile::Kind::ResultFile);
    if (ok) {
        file.write(bytes);
        ok = file.commit();
    }
    if (!ok) host.message(resultsNotWritten(path, file.reason()));
    return ok;
}

bool writeResultFile(const std::string& path, const std::string& bytes, YieldClock& clock) {
    // A full piece equals AtomicFile's own block, so each is handed over within its write() call.
    // 2.5 MB goes as two full pieces and a half one; empty `bytes` skip the loop and commit an
    // empty file.
    constexpr size_t kPiece = AtomicFile::kBlock;
    AtomicFile file;
    file.waitWith(&clock);
    bool ok = file.open(path, AtomicFile::Kind::ResultFile);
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
    // A file that cannot be opened leaves `bytes` as it was, whereas a failed read leaves it
    // empty.
    bytes.clear();
    struct stat st;
    // Read in place at the size the file has (a file that grows meanwhile is read on).
    size_t room = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) + 1 : size_t(1) << 16;
    size_t used = 0;
    bool ok = true;
    for (;;) {
        // The spare byte in `room` lets the end be seen without growing: a file of 100 bytes gets
        // 101, the first read takes 100 and the second returns 0. If more arrives, the buffer
        // doubles each time it fills.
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
    // A file that opened but was refused is closed here; `size` has not been set.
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
    // Comes after the size check, so the memory reserved cannot exceed maxBytes.
    bytes.reserve(static_cast<size_t>(size));
    std::vector<char> buf(1 << 16);
    // These three outlive the block, so a long line or a CR LF pair split between two reads is
    // still counted correctly.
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
            // A line of exactly maxLine bytes passes. The break leaves only the inner loop; the
            // status check after it ends the reading before the block is appended.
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
    // Only exact multiples are shortened, so a limit is not rounded in a message: 67108864 gives
    // "64 MB", 1572864 gives "1572864 bytes".
    if (bytes >= kMb && bytes % kMb == 0) return std::to_string(bytes / kMb) + " MB";
    return std::to_string(bytes) + " bytes";
}
