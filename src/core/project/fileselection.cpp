/*
 * Turns folder listings and chosen paths into the names and paths a project uses. Names pass the
 * extension test before they are listed; names handed in by a caller are joined to their folder
 * and appended to the project's list without repeats. The remaining functions split a path at its
 * last slash and build on each other to classify a file or name a new project. No state is kept
 * between calls.
 */
#include "core/project/fileselection.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unordered_set>

namespace {

// Changes A to Z only, so the bytes of multi-byte UTF-8 characters pass untouched and the locale
// has no say.
std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    // The length test comes first: without it the unsigned subtraction would wrap for a short
    // name.
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The extension after the last dot of the file name, lower-cased; "" for none.
std::string extensionOf(const std::string& path) {
    // Cutting the folder off first keeps a dot in it from counting: "/a.b/c" has no extension.
    const std::string name = fileNamePart(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : lowerAscii(name.substr(dot + 1));
}

}  // namespace

bool isTextFileName(const std::string& name) {
    const std::string lower = lowerAscii(name);
    return endsWith(lower, ".txt") || endsWith(lower, ".ans") || endsWith(lower, ".asc");
}

bool listTextFiles(const std::string& dir, std::vector<std::string>& names) {
    names.clear();
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    const std::string folder = withTrailingSlash(dir.empty() ? "." : dir);
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.empty() || name[0] == '.' || !isTextFileName(name)) continue;
        struct stat st;
        // stat follows symbolic links, so a link to a regular file is listed; an entry that cannot
        // be examined is skipped.
        if (::stat((folder + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.push_back(name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lowerAscii(a), lb = lowerAscii(b);
        // Names equal but for case fall back to byte order, which puts "A.txt" before "a.txt"
        // whatever order readdir gave.
        return la != lb ? la < lb : a < b;
    });
    return true;
}

std::string withTrailingSlash(const std::string& dir) {
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/' && d[d.size() - 2] == '/') d.pop_back();
    // An empty folder becomes "/", the root, so listTextFiles passes "." in its place.
    if (d.empty() || d.back() != '/') d.push_back('/');
    return d;
}

bool addProjectFile(std::vector<std::string>& files, const std::string& dir, const std::string& name) {
    const std::string path = withTrailingSlash(dir) + name;
    if (std::find(files.begin(), files.end(), path) != files.end()) return false;
    files.push_back(path);
    return true;
}

std::vector<std::string> addProjectFiles(std::vector<std::string>& files, const std::string& dir,
                                         const std::vector<std::string>& names) {
    std::unordered_set<std::string> present(files.begin(), files.end());
    std::vector<std::string> added;
    const std::string folder = withTrailingSlash(dir);
    for (const std::string& name : names) {
        std::string path = folder + name;
        // insert fails for a path already in the project and for one repeated within names.
        if (!present.insert(path).second) continue;
        files.push_back(path);
        added.push_back(std::move(path));
    }
    return added;
}

std::string fileNamePart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

OpenKind openKindFor(const std::string& path) {
    const std::string ext = extensionOf(path);
    if (ext == "jex") return OpenKind::Project;
    if (ext == "txt" || ext == "ans" || ext == "asc") return OpenKind::Text;
    return OpenKind::Other;
}

std::string titleForTextFile(const std::string& path) {
    const std::string name = fileNamePart(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string projectPathForTextFile(const std::string& path) {
    const std::string folder = folderPart(path);
    // A bare "a.b.txt" gives "a.b.jex": the empty folder must not become a leading slash.
    return (folder.empty() ? std::string() : withTrailingSlash(folder)) + titleForTextFile(path) + ".jex";
}

std::string defaultProjectPath(const std::string& dir) { return withTrailingSlash(dir) + "Project1.jex"; }
