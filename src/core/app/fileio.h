// Writing files safely: into a temporary file beside the target, checked, then renamed over
// it, so a failure leaves the old file as it was.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

struct Host;

// A file written as it grows, into a temporary file beside its target that is renamed over the
// target once complete: until then, and after any failure, the target keeps its old bytes. A
// target that is a symbolic link is replaced at the link's target; the new file keeps the old
// one's permission bits.
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();  // abandons a file that was not committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false when it cannot be created.
    bool open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    void write(const char* data, size_t size);
    void write(const std::string& bytes) { write(bytes.data(), bytes.size()); }
    // True once a write has failed (or the file never opened).
    bool failed() const { return failed_; }
    // Completes the file and puts it in the target's place; false (temporary file removed,
    // target untouched) on any failure.
    bool commit();
    // Removes the temporary file; the target stays as it was.
    void abandon();

private:
    std::FILE* file_ = nullptr;
    std::string target_;
    std::string temp_;
    bool failed_ = true;
};

// Writes `bytes` to `path`. On failure reports "Cannot write <path>" through the host and
// returns false; the old file, if any, is untouched.
bool writeFileAtomically(const std::string& path, const std::string& bytes, Host& host);

// Reads a whole file; false when it cannot be opened.
bool readWholeFile(const std::string& path, std::string& bytes);
