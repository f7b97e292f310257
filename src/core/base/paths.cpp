/*
 * Tests what stands at a path, joins paths, finds the shared data folder and creates temporary
 * files. The tests follow symbolic links, so a dangling link counts as absent. Failures come back
 * as false or an empty string, and the data folder is the first candidate that dirExists accepts.
 */
#include "core/base/paths.h"

#include <cstdlib>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#ifndef JEX_INSTALL_DATADIR
#define JEX_INSTALL_DATADIR "/usr/local/share/jex"
#endif

bool fileExists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool dirExists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool pathExists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string executableDir() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<size_t>(n));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string GetBundleSharedSupportDir() {
    if (const char* env = std::getenv("JEX_SHARED_DIR"); env && *env && dirExists(env))
        return env;
    std::string exe = executableDir();
    if (!exe.empty()) {
        // Tried after the environment variable and before the installed folder. An executable in
        // /opt/x/bin gives /opt/x/bin/../share/jex, which realpath turns into /opt/x/share/jex.
        std::string beside = exe + "/../share/jex";
        if (dirExists(beside)) {
            char real[4096];
            if (::realpath(beside.c_str(), real)) return real;
            return beside;
        }
    }
    if (dirExists(JEX_INSTALL_DATADIR)) return JEX_INSTALL_DATADIR;
    return {};
}

std::string createTempFile(const std::string& dir, const std::string& prefix,
                           const std::string& extension) {
    std::string pattern = joinPath(dir.empty() ? std::string("/tmp") : dir, prefix + "XXXXXX" + extension);
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // The length tells mkstemps where the six X's end. The file stays on disk, empty and closed,
    // which keeps its name taken; removing it is left to the caller.
    int fd = ::mkstemps(buf.data(), static_cast<int>(extension.size()));
    if (fd < 0) return {};
    ::close(fd);
    return std::string(buf.data());
}
