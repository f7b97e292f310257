// The project the benchmark commands run on: made in code the way a new project is made
// (catalogue alphabet, merged capitals, the dialog's default markers), without windows.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/base/host.h"

struct Session;

// Messages go to stderr; nothing yields and nothing stops.
struct BenchHost : Host {
    void message(const std::string& text) override;
    void pause(long) override {}  // messages go to stderr: nothing to wait for
};

struct BenchProjectSpec {
    std::string alphabet = "English";
    // Short name ("CP1253", "ISO8859_7") or charset name ("WINDOWS-1253"); empty: the code
    // page named first in the alphabet's hint, else CP1252.
    std::string codePage;
    std::vector<std::string> files;
    // In-text references between the default markers ("<V 12>" sets the letter V).
    bool references = false;
};

// Takes argv[i] (and its value) when it is --alphabet, --codepage or --references: 1 taken, 0
// not one of these, -1 the value is missing.
int takeProjectOption(int argc, char** argv, int& i, BenchProjectSpec& spec);
// Takes argv[i] and its value when it is `name` followed by a count (a whole number, 0 or
// more): 1 taken, 0 not this option, -1 the value is missing or not a count.
int takeCountOption(int argc, char** argv, int& i, const char* name, long& value);

// Loads the alphabet catalogue from the shared-support folder and commits a new project over
// `spec.files` into `session` (scanner compiled, no vocabulary pass yet). False with the
// reason on stderr.
bool MakeBenchProject(Session& session, const BenchProjectSpec& spec, Host& host);

inline double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}
