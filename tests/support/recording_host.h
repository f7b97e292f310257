// A host for tests: keeps every message and counts yields; Stop can be pressed after a
// number of yields or of questions whether it was pressed (once), or at a yield under a status.
// With `countedTime` its clock counts work instead of time: each reading is 10 ms on, so
// yields come after so much work (every fourth reading), whatever the speed of the machine.
#pragma once

#include <chrono>
#include <functional>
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
    std::string stopAtStatus;            // Stop is pressed at the first yield under a status so begun
    bool countedTime = false;
    mutable long clockReadings = 0;
    // At each yield: the status line shown and the gauge's value.
    std::vector<std::pair<std::string, long>> yieldsSeen;
    mutable long stopAfterQueries = -1;  // Stop is pressed at this query of stopRequested(); -1: never
    mutable long queries = 0;
    mutable bool stop = false;

    void message(const std::string& text) override { messages.push_back(text); }
    // Called with each status line as it is shown (a test looks at what a run has made so far).
    std::function<void(const std::string&)> onStatus;

    void status(const std::string& text) override {
        statuses.push_back(text);
        if (onStatus) onStatus(text);
    }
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
        const std::string shown = statuses.empty() ? std::string() : statuses.back();
        yieldsSeen.emplace_back(shown, lastProgress);
        if (!stopAtStatus.empty() && shown.compare(0, stopAtStatus.size(), stopAtStatus) == 0) {
            stop = true;
            stopAtStatus.clear();
        }
        if (stopAfterYields >= 0 && yields >= stopAfterYields) {
            stop = true;
            stopAfterYields = -1;
        }
    }
    std::chrono::steady_clock::time_point now() const override {
        if (!countedTime) return Host::now();
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(10 * ++clockReadings));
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
