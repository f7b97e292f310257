// A host for tests: keeps every message and counts yields; Stop can be pressed after a
// number of yields or of questions whether it was pressed (once).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/base/host.h"

struct RecordingHost : Host {
    std::vector<std::string> messages;
    std::vector<std::string> statuses;
    // Each pause asked for: its length and the status line it kept on show. No time passes.
    std::vector<std::pair<long, std::string>> pauses;
    long yields = 0;
    long progressCalls = 0;
    long lastProgress = -1;
    bool progressBackwards = false;  // a value below the one before, in the same range
    bool progressBeyondRange = false;
    long stopAfterYields = -1;           // -1: never
    mutable long stopAfterQueries = -1;  // Stop is pressed at this query of stopRequested(); -1: never
    mutable long queries = 0;
    mutable bool stop = false;

    void message(const std::string& text) override { messages.push_back(text); }
    void status(const std::string& text) override { statuses.push_back(text); }
    void progress(long value, long range) override {
        ++progressCalls;
        if (value > range || value < 0) progressBeyondRange = true;
        if (value < lastProgress && value != 0) progressBackwards = true;
        lastProgress = value;
    }
    void pause(long milliseconds) override {
        pauses.emplace_back(milliseconds, statuses.empty() ? std::string() : statuses.back());
    }
    void yield() override {
        ++yields;
        if (stopAfterYields >= 0 && yields >= stopAfterYields) {
            stop = true;
            stopAfterYields = -1;
        }
    }
    bool stopRequested() const override {
        ++queries;
        if (stopAfterQueries >= 0 && queries >= stopAfterQueries) {
            stop = true;
            stopAfterQueries = -1;
        }
        return stop;
    }
    void clearStop() override { stop = false; }
};
