// Writing files safely: into a new temporary file beside the target, checked, then renamed over
// it, so a failure leaves the old file as it was.
//
// A target that is a symbolic link is written where the link points (the link stays). The new
// file keeps the old one's permission bits (a new target gets the usual 0666 less the umask).
// A target that is read-only, or that this process may not write, is refused rather than
// replaced, and so is one that is not a regular file. The temporary file is created
// exclusively under a name nobody can predict.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

struct Host;

// A file written as it grows (a large page streamed as it is built): open, write as often as
// needed, commit. Until the commit, and after any failure, the target keeps its old bytes; a
// file destroyed without a commit is abandoned.
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();  // abandons a file that was not committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false when the target is refused or the file cannot be made.
    bool open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    void write(const char* data, size_t size);
    void write(const std::string& bytes) { write(bytes.data(), bytes.size()); }
    // True once a write has failed (or the file never opened).
    bool failed() const { return failed_; }
    // Completes the file, gives it the target's permission bits and puts it in the target's
    // place; false (temporary file removed, target untouched) on any failure.
    bool commit();
    // Removes the temporary file; the target stays as it was.
    void abandon();

    // The file really written: the final target of a symbolic link, else the path itself.
    const std::string& target() const { return target_; }

private:
    std::FILE* file_ = nullptr;
    std::string target_;
    std::string temp_;
    unsigned mode_ = 0;
    bool failed_ = true;
};

// Writes `bytes` to `path`. On failure reports "Cannot write <path>" through the host and
// returns false; the old file, if any, is untouched.
bool writeFileAtomically(const std::string& path, const std::string& bytes, Host& host);

// Reads a whole file; false when it cannot be opened.
bool readWholeFile(const std::string& path, std::string& bytes);
