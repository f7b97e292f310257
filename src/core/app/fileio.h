// Writing files safely: into a temporary file beside the target, checked, then renamed over
// it, so a failure leaves the old file as it was.
#pragma once

#include <string>

struct Host;

// Writes `bytes` to `path`. On failure reports "Cannot write <path>" through the host and
// returns false; the old file, if any, is untouched.
bool writeFileAtomically(const std::string& path, const std::string& bytes, Host& host);

// Reads a whole file; false when it cannot be opened.
bool readWholeFile(const std::string& path, std::string& bytes);
