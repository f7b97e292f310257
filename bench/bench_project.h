// The project the benchmark commands run on: made in code the way a new project is made
// (catalogue alphabet, merged capitals, the dialog's default markers), without windows.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/base/host.h"

struct Session;

// Messages go to stderr; nothing stops. A yield does nothing but note the time: the longest
// stretch without one is how long a window running the same work would not answer.
struct BenchHost : Host {
    void message(const std::string& text) override;
    void pause(long) override {}  // messages go to stderr: nothing to wait for
    // JEXBENCH_STEPS=1 prints each status line as it is shown, with the seconds since the
    // host was made: where a run's time goes, step by step.
    void status(const std::string& text) override;
    void yield() override;

    // Starts timing the stretches between yields afresh, from now.
    void startPauses();
    // The longest stretch without a yield since startPauses(), the one up to now included, in
    // milliseconds, and the statuses shown when it began and ended.
    double longestPauseMs();
    const std::string& longestPauseStatus() const { return longestStatus_; }
    // The longest of the same stretches in the processor time of this thread, which a busy
    // machine does not lengthen by running other work meanwhile (after longestPauseMs()).
    double longestPauseCpuMs() const { return longestCpuMs_; }
    const std::string& longestPauseCpuStatus() const { return longestCpuStatus_; }

private:
    void notePause();
    std::string status_, longestStatus_, longestCpuStatus_, statusAtYield_;
    std::chrono::steady_clock::time_point lastYield_ = std::chrono::steady_clock::now();
    const std::chrono::steady_clock::time_point made_ = std::chrono::steady_clock::now();
    double longestMs_ = 0, cpuAtYield_ = 0, longestCpuMs_ = 0;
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
