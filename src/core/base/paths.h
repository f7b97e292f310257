// Where the program finds its shared-support files.
#pragma once

#include <string>

// The shared-support folder: $JEX_SHARED_DIR, else <folder of the executable>/../share/jex,
// else the install data folder. Empty when none of them exists.
std::string GetBundleSharedSupportDir();

// The folder of the running executable (empty when unknown).
std::string executableDir();

// Joins a folder and a file name with one slash.
std::string joinPath(const std::string& dir, const std::string& name);

bool fileExists(const std::string& path);
bool dirExists(const std::string& path);
// True when something of any kind is at the path.
bool pathExists(const std::string& path);

// Creates a new empty file "<dir>/<prefix>XXXXXX<extension>" (six characters chosen by the
// system) and returns its path; the file reserves the name until it is removed. Empty on
// failure.
std::string createTempFile(const std::string& dir, const std::string& prefix,
                           const std::string& extension);
