// Replacing a file without ever leaving it half written: the bytes go to a temporary file
// beside the target, which is checked and then renamed over it.
#pragma once

#include <string>

// Writes `bytes` to `path`. On failure the old file (if any) is left as it was, the temporary
// file is removed, and false is returned; callers report "Cannot write %s".
bool WriteFileReplacing(const std::string& path, const std::string& bytes);

// The message for a file that could not be written.
std::string CannotWriteMessage(const std::string& path);
