// What a folder holds, for tests that check what was left in it.
#pragma once

#include <algorithm>
#include <dirent.h>
#include <string>
#include <vector>

// The names in `dir` that begin with `prefix` (all when it is empty), sorted, without "." and "..".
inline std::vector<std::string> folderEntries(const std::string& dir, const std::string& prefix = "") {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != ".." && name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}
