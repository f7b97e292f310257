#include "core/base/tempfolder.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/base/paths.h"
#include "core/base/signalcleanup.h"

namespace {

constexpr size_t kIdLength = 6;
constexpr int kAttempts = 100;
// A journal far longer than any session writes; what lies past it is not read.
constexpr size_t kMaxJournal = size_t(4) << 20;

std::atomic<int> g_journalFd{-1};

bool idChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// "jex-ID" followed by `tail`: the ID, else "".
std::string idOf(const std::string& name, const std::string& tail) {
    const std::string head = "jex-";
    if (name.size() != head.size() + kIdLength + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(head.size() + kIdLength, tail.size(), tail) != 0)
        return {};
    const std::string id = name.substr(head.size(), kIdLength);
    for (char c : id)
        if (!idChar(c)) return {};
    return id;
}

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

bool ownRegularFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Removes the safe writer's temporary files a journal lists, each only while the path still
// names the file the instance made.
size_t removeJournalled(int fd) {
    std::string text;
    char buf[1 << 16];
    ssize_t n;
    while (text.size() < kMaxJournal && (n = ::pread(fd, buf, sizeof buf, static_cast<off_t>(text.size()))) > 0)
        text.append(buf, static_cast<size_t>(n));
    size_t removed = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) break;  // a line cut short by the kill
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        char* p = nullptr;
        errno = 0;
        const unsigned long long dev = std::strtoull(line.c_str(), &p, 10);
        if (errno || *p != ' ') continue;
        const char* q = p + 1;
        const unsigned long long ino = std::strtoull(q, &p, 10);
        if (errno || *p != ' ' || p == q) continue;
        const std::string path(p + 1);
        const size_t slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        struct stat st;
        if (name.size() < 2 || name[0] != '.' || ::lstat(path.c_str(), &st) != 0 || !ownRegularFile(st) ||
            static_cast<unsigned long long>(st.st_dev) != dev || static_cast<unsigned long long>(st.st_ino) != ino)
            continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

// Takes the lock at `path` when nobody holds it and it is still the file at that path; -1
// otherwise.
int takeEndedLock(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat held, named;
    if (::fstat(fd, &held) != 0 || !ownRegularFile(held) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::lstat(path.c_str(), &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

size_t SweepEndedInstances(const std::string& dir) {
    size_t removed = 0;
    for (const std::string& name : entries(dir)) {
        const std::string lockId = idOf(name, ".lock");
        const std::string newId = lockId.empty() ? idOf(name, ".new") : std::string();
        if (lockId.empty() && newId.empty()) continue;
        const std::string path = joinPath(dir, name);
        const int fd = takeEndedLock(path);
        if (fd < 0) continue;
        if (!lockId.empty()) {
            // Listed again now that the instance is known to have ended: nothing it made is missed.
            const std::string mine = "jex-" + lockId + "-", writers = ".jex-" + lockId + "-";
            for (const std::string& other : entries(dir)) {
                if (!startsWith(other, mine) && !startsWith(other, writers)) continue;
                const std::string file = joinPath(dir, other);
                struct stat st;
                if (::lstat(file.c_str(), &st) == 0 && ownRegularFile(st) && ::unlink(file.c_str()) == 0) ++removed;
            }
            removed += removeJournalled(fd);
        }
        // The lock goes last, while still held.
        if (::unlink(path.c_str()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

TempFolderInstance::~TempFolderInstance() { close(); }

bool TempFolderInstance::start(const std::string& dirIn, int count, const std::string& extension) {
    close();
    const std::string dir = dirIn.empty() ? std::string("/tmp") : dirIn;
    // The lock is made under a passing name and locked before it is given its name, so no
    // sweep ever sees it unheld.
    for (int attempt = 0; attempt < kAttempts && lockFd_ < 0; ++attempt) {
        std::string pattern = joinPath(dir, "jex-XXXXXX.new");
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        const int fd = ::mkostemps(buf.data(), 4, O_CLOEXEC);
        if (fd < 0) return false;
        const std::string made = buf.data();
        const std::string lock = made.substr(0, made.size() - 4) + ".lock";
        const bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::link(made.c_str(), lock.c_str()) == 0;
        ::unlink(made.c_str());
        if (!ok) {
            ::close(fd);
            continue;
        }
        lockFd_ = fd;
        lock_ = lock;
    }
    if (lockFd_ < 0) return false;
    ::fcntl(lockFd_, F_SETFL, ::fcntl(lockFd_, F_GETFL) | O_APPEND);
    RegisterInstanceLock(lock_);

    SweepEndedInstances(dir);

    const std::string name = lock_.substr(lock_.rfind('/') + 1);
    const std::string prefix = name.substr(0, name.size() - 5) + "-";
    for (int i = 0; i < count; ++i) {
        const std::string file = createTempFile(dir, prefix, extension);
        if (file.empty()) {
            close();
            return false;
        }
        files_.push_back(file);
    }
    RemoveOnFatalSignal(files_);
    g_journalFd.store(lockFd_);
    return true;
}

void TempFolderInstance::close() {
    if (lockFd_ < 0) return;
    g_journalFd.store(-1);
    RemoveOnFatalSignal({});
    for (const std::string& f : files_) ::unlink(f.c_str());
    files_.clear();
    ReleaseInstanceLock();
    ::unlink(lock_.c_str());
    ::close(lockFd_);
    lockFd_ = -1;
    lock_.clear();
}

void NoteWriterTemporary(int fd, const std::string& path) {
    const int journal = g_journalFd.load();
    if (journal < 0 || path.find('\n') != std::string::npos) return;
    struct stat st;
    if (::fstat(fd, &st) != 0) return;
    std::string absolute = path;
    if (path.empty() || path[0] != '/') {
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd)) return;
        absolute = joinPath(cwd, path);
    }
    const std::string line = std::to_string(static_cast<unsigned long long>(st.st_dev)) + " " +
                             std::to_string(static_cast<unsigned long long>(st.st_ino)) + " " + absolute + "\n";
    // One write: the line is whole or, cut by a kill, ignored by the sweep.
    if (::write(journal, line.data(), line.size()) < 0) {
        // A journal that cannot grow only means the sweep will not know this file.
    }
}
