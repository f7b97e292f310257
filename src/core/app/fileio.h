// Writing files safely: into a new temporary file beside the target, checked, then renamed over
// it, so a failure leaves the old file as it was.
//
// A target that is a symbolic link is written where the link points (the link stays). The new
// file keeps the old one's permission bits (a new target gets the usual 0666 less the umask).
// A target that is read-only, or that this process may not write, is refused rather than
// replaced, and so is one that is not a regular file. The temporary file is created
// exclusively under a name nobody can predict.
#pragma once

#include <cstdio>
#include <string>

struct Host;

// Writes `bytes` to `path`. On failure reports "Cannot write <path>" through the host and
// returns false; the old file, if any, is untouched.
bool writeFileAtomically(const std::string& path, const std::string& bytes, Host& host);

// The same for output made piece by piece (a large page streamed as it is built): write()
// as often as needed, then commit(). A writer destroyed without a successful commit removes
// its temporary file and leaves the target alone.
class SafeFileWriter {
public:
    explicit SafeFileWriter(const std::string& path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // False once the target was refused or a write failed (commit then reports it).
    bool ok() const { return file_ != nullptr && !failed_; }
    bool write(const char* data, size_t size);
    bool write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
    // Closes the temporary file, gives it the target's permission bits and renames it over the
    // target. On any failure reports "Cannot write <path>" through the host and returns false.
    bool commit(Host& host);

    // The file that is really written: the target of a symbolic link, else the path itself.
    const std::string& target() const { return target_; }

private:
    void discard();

    std::string path_;
    std::string target_;
    std::string temp_;
    std::FILE* file_ = nullptr;
    unsigned mode_ = 0;
    bool failed_ = false;
    bool committed_ = false;
};

// Reads a whole file; false when it cannot be opened.
bool readWholeFile(const std::string& path, std::string& bytes);
