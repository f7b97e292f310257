// How a run of the engine ended. Every run (a concordance pass or run, the vocabulary pass,
// the filtered vocabulary, a word list, statistics) returns one, and its caller reads nothing
// else to learn it.
#pragma once

#include <iosfwd>

enum class RunOutcome {
    Completed,  // it ran to its end
    Stopped,    // Stop cut it short; what it had found is kept (counts end in " STOPPED")
    NoFile,     // the file it reads first (a project's first file, a stop list) was missing or
                // could not be read: nothing was read
    Refused,    // it did not start: a bad filter, or a scanner that would not compile
    Failed,     // a file it needed could not be written or read back: nothing was cited
};

// "Completed", "Stopped" ...: for logs, benchmarks and test failures.
const char* outcomeName(RunOutcome outcome);
std::ostream& operator<<(std::ostream& out, RunOutcome outcome);
