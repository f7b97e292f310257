#include "core/base/fileio.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/base/host.h"

namespace {

// The file a path finally names once its symbolic links are followed (a link may point at a
// file that does not exist yet). Empty when the links loop.
std::string followLinks(const std::string& path) {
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

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

AtomicFile::~AtomicFile() { abandon(); }

bool AtomicFile::open(const std::string& path) {
    abandon();
    target_ = followLinks(path);
    if (target_.empty()) return false;
    struct stat st;
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists) {
        // Never replace what may not be written: a read-only file stays as it is even when its
        // folder would let a rename through.
        if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0)
            return false;
        mode_ = st.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode_ = 0666 & ~currentUmask();
    } else {
        return false;
    }

    const size_t slash = target_.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    const std::string pattern = dir + "." + name + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // Created exclusively, private to its owner until it takes the target's place.
    const int fd = ::mkstemp(buf.data());
    if (fd < 0) return false;
    temp_ = buf.data();
    // The old owner too, where the system allows it (it does for the owner's own groups).
    if (exists && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Kept as ours: the permission bits still follow the old file.
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        abandon();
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
    ok = std::fflush(file_) == 0 && ok;
    ok = ::fchmod(::fileno(file_), static_cast<mode_t>(mode_)) == 0 && ok;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (ok) ok = ::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok) ::unlink(temp_.c_str());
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
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}
