// How much a piece of code reads, told by the system: the bytes this process has taken through
// read calls so far. A bound on reading is checked as a difference of two of these, never by a
// clock.
#pragma once

#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>

inline unsigned long long bytesReadByProcess() {
    std::ifstream io("/proc/self/io");
    std::string name;
    unsigned long long value = 0;
    while (io >> name >> value)
        if (name == "rchar:") return value;
    return 0;
}

// A file of `size` bytes that takes no room on disk beyond `head`, which it starts with (the
// rest reads as zero bytes, one line without an end). Empty when it cannot be made.
inline std::string sparseFile(const std::string& path, unsigned long long size, const std::string& head = "") {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return {};
    const bool ok = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
                    ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    return ok ? path : std::string();
}
