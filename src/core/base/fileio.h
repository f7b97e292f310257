// Writing files safely: into a new temporary file beside the target, checked, then renamed over
// it, so a failure leaves the old file as it was. Reading files within bounds. Messages of a
// failure end with the reason the system gives.
//
// A target that is a symbolic link is written where the link points (the link stays). The new
// file keeps the old one's permission bits (a new target gets the usual 0666 less the umask).
// A target that is read-only, or that this process may not write, is refused rather than
// replaced, and so is one that is not a regular file. The temporary file is created
// exclusively under a name nobody can predict.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "core/base/diskthread.h"

struct Host;
class YieldClock;

// A file written as it grows (a large page streamed as it is built): open, write as often as
// needed, commit. Until the commit, and after any failure, the target keeps its old bytes; a
// file destroyed without a commit is abandoned. The bytes go to the disk through the disk thread
// (diskthread.h) a megabyte at a time, and are sent on to the disk as they go.
class AtomicFile {
public:
    // A user's file, or one of the program's own reserved result files in the temp folder,
    // which is private to its owner (0600) whatever was at its name, and never written through
    // a link someone placed there (the link itself is replaced).
    enum class Kind { UserFile, ResultFile };

    AtomicFile() = default;
    ~AtomicFile();  // abandons a file that was not committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false when the target is refused or the file cannot be made.
    bool open(const std::string& path, Kind kind = Kind::UserFile);
    bool isOpen() const { return fd_ >= 0; }
    // The clock that lets the window breathe while a write waits for the disk thread.
    void waitWith(YieldClock* clock) { queued_.waitWith(clock); }
    void write(const char* data, size_t size);
    void write(const std::string& bytes) { write(bytes.data(), bytes.size()); }
    // A block made for the file, taken as it is when it is large (`block` is left empty).
    void write(std::string&& block);
    // An empty block of at least `capacity` bytes to make the next one in.
    std::string block(size_t capacity);
    // True once a failure is known (or the file never opened): a write that fails in the disk
    // thread is known by the commit.
    bool failed() const { return failed_; }
    // Why the file could not be opened, written or committed ("No space left on device"); empty
    // while nothing failed.
    const std::string& reason() const { return reason_; }
    // Completes the file, gives it the target's permission bits and puts it in the target's
    // place; false (temporary file removed, target untouched) on any failure.
    bool commit();
    // Removes the temporary file; the target stays as it was.
    void abandon();

    // The file really written: the final target of a symbolic link, else the path itself.
    const std::string& target() const { return target_; }

    // Bytes gathered before they are handed to the disk thread.
    static constexpr size_t kBlock = 1u << 20;

private:
    bool fail(int error);
    bool fail(const std::string& why);
    void handOver();

    int fd_ = -1;
    QueuedFile queued_;
    std::string buffer_;
    uint64_t handed_ = 0;  // bytes handed to the disk thread
    std::string target_;
    std::string temp_;
    int signalSlot_ = -1;
    unsigned mode_ = 0;
    bool failed_ = true;
    std::string reason_;
};

// The reason the system gives for an errno value ("Permission denied").
std::string systemReason(int error);
// "Cannot write <path>: <reason>" and "Cannot open file <path>: <reason>" (no ": " part when
// the reason is empty).
std::string cannotWrite(const std::string& path, const std::string& reason);
std::string cannotOpenFile(const std::string& path, const std::string& reason);

// The program's own result files (a page, its context records, a word list's text) live in the
// temp folder under names that mean nothing to the user: one that cannot be written is told by
// its folder, "The results could not be written to <folder>: <reason>".
std::string resultsNotWritten(const std::string& path, const std::string& reason);
// A result page's counts line when the page could not be written: "<counts>; the page was not
// written" (the note alone after a blank when there are no counts).
std::string pageNotWritten(const std::string& counts);

// Writes `bytes` to `path`. On failure reports "Cannot write <path>: <reason>" through the host
// and returns false; the old file, if any, is untouched.
bool writeFileAtomically(const std::string& path, const std::string& bytes, Host& host);
// The same without a message: false with the reason in `reason`.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& reason);
// Writes one of the program's own result files; on failure reports resultsNotWritten.
bool writeResultFile(const std::string& path, const std::string& bytes, Host& host);
// The same written a megabyte at a time with the clock read between, reported through the
// clock's host: a list of tens of megabytes is written between the window's yields.
bool writeResultFile(const std::string& path, const std::string& bytes, YieldClock& clock);

// Empties one of the program's reserved result files (nothing older may be shown or saved from
// it), making it anew, private, when it is gone; a link or anything else placed at its name is
// taken away rather than written through.
void emptyResultFile(const std::string& path);

// Opens one of the program's reserved result files for reading and writing without following a
// link, making it anew (exclusively, 0600) when it is gone: -1 with errno when that fails or
// what stands at the name is not a regular file of this user's.
int openResultFile(const std::string& path);

// Reads a whole file; false when it cannot be opened or read (`reason`, when given, then says
// why).
bool readWholeFile(const std::string& path, std::string& bytes, std::string* reason = nullptr);

// The file a write to `path` lands in once its symbolic links are followed (a link may point
// at a file that does not exist yet); empty when the links loop.
std::string writeTarget(const std::string& path);

// A file read within bounds: nothing of it is taken when it is larger than `maxBytes`, or when
// one of its lines (ended by LF, CR or CR LF) is longer than `maxLine` bytes. A file larger
// than the bound is refused by its size, before a byte of it is read. `eachBlock`, when given,
// is called after every block read (64 KiB), so a long read can keep a window live.
struct BoundedRead {
    enum Status { Read, CannotOpen, TooLarge, LineTooLong } status = Read;
    std::string reason;     // CannotOpen: why
    long line = 0;          // LineTooLong: its number, from 1
    uint64_t bytesRead = 0; // what was taken from the file, to tell that the bound held
};
BoundedRead readFileBounded(const std::string& path, uint64_t maxBytes, size_t maxLine, std::string& bytes,
                            const std::function<void()>& eachBlock = nullptr);

// Opens a regular file for reading and returns its descriptor, with its size in `size`; -1 with
// the reason otherwise. A folder would read as nothing, and a pipe or a device may never end
// (or, opened blocking, never begin): both are refused before a byte is read.
int openRegularFile(const std::string& path, std::string& reason, uint64_t* size = nullptr);

// A file a user names, read within bounds, and the words of its refusal: "The <kind> <path> is
// larger than <size>: <refusal>", "Line <n> of the <kind> <path> is longer than <size>:
// <lineRefusal>".
struct BoundedFile {
    uint64_t maxBytes;
    size_t maxLine;
    const char* kind;
    const char* refusal;
    const char* lineRefusal;
};
// Reads `path` within the bounds of `file`; false, with what to tell the user in `message`,
// when it cannot be opened or breaks a bound. `eachBlock` as for readFileBounded.
bool readBoundedFile(const std::string& path, const BoundedFile& file, std::string& bytes, std::string& message,
                     const std::function<void()>& eachBlock = nullptr);

// Sizes in messages: "1 MB", "64 MB", "1048576 bytes".
std::string byteSizeText(uint64_t bytes);
