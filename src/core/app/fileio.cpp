/*
 * Replaces files through a temporary neighbour and reads whole files into memory. An AtomicFile is
 * opened, written to and committed in that order; a failed write is remembered and makes the later
 * commit fail. The destructor abandons whatever is still pending, so an early exit leaves no
 * temporary file behind.
 */
#include "core/app/fileio.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/app/host.h"

namespace {

// The file a write to `path` replaces: the final target of a symbolic link, else the path.
std::string resolvedTarget(const std::string& path) {
    std::string target = path;
    // The limit ends the walk when links point at each other in a circle.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::vector<char> buf(PATH_MAX + 1);
        const ssize_t n = ::readlink(target.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0) break;
        std::string link(buf.data(), static_cast<size_t>(n));
        // A relative link counts from the folder holding the link: "/a/b/x" pointing to "../c"
        // becomes "/a/b/../c".
        if (link[0] != '/') {
            const size_t slash = target.rfind('/');
            link = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
        }
        target = link;
    }
    return target;
}

}  // namespace

AtomicFile::~AtomicFile() { abandon(); }

bool AtomicFile::open(const std::string& path) {
    abandon();
    // Set first so that each early return below leaves the object marked as failed.
    failed_ = true;
    target_ = resolvedTarget(path);
    const size_t slash = target_.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    std::vector<char> pattern;
    // Staying in the target's folder keeps the later rename within one file system. For
    // "/d/jex.dat" the pattern is "/d/.jex.dat.XXXXXX".
    const std::string p = dir + "." + name + ".XXXXXX";
    pattern.assign(p.begin(), p.end());
    pattern.push_back('\0');
    // Created exclusively and private to its owner until it takes the target's place.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    temp_ = pattern.data();
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    failed_ = false;
    return true;
}

void AtomicFile::write(const char* data, size_t size) {
    if (!file_ || failed_ || size == 0) return;
    if (std::fwrite(data, 1, size, file_) != size) failed_ = true;
}

bool AtomicFile::commit() {
    if (!file_) return false;
    bool ok = !failed_;
    // The call stands before "&& ok" here and below so that it runs even after an earlier failure;
    // the stream must be closed either way. Buffered data may meet a full disk no sooner than this
    // flush.
    ok = std::fflush(file_) == 0 && ok;
    struct stat old;
    if (::stat(target_.c_str(), &old) == 0) {
        ok = ::fchmod(::fileno(file_), old.st_mode & 07777) == 0 && ok;
    } else {
        // A new file gets the permissions any new file would get.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // With a umask of 022 this gives 0644.
        ok = ::fchmod(::fileno(file_), 0666 & ~mask) == 0 && ok;
    }
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (ok) ok = std::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok) ::unlink(temp_.c_str());
    // With the name and the stream both cleared, the destructor's abandon has nothing left to
    // close or delete.
    temp_.clear();
    failed_ = !ok;
    return ok;
}

void AtomicFile::abandon() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    failed_ = true;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, Host& host) {
    AtomicFile file;
    bool ok = file.open(path);
    if (ok) {
        file.write(bytes);
        ok = file.commit();
    }
    if (!ok) host.message("Cannot write " + path);
    return ok;
}

bool readWholeFile(const std::string& path, std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    // A short read means either end of file or an error, and ferror tells them apart. After an
    // error the bytes read so far stay in the caller's string.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}
