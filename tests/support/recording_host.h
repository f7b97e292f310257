// A host for tests: keeps every message and counts yields; Stop can be pressed after a
// number of yields.
#pragma once

#include <string>
#include <vector>

#include "core/app/host.h"

struct RecordingHost : Host {
    std::vector<std::string> messages;
    std::vector<std::string> statuses;
    long yields = 0;
    long progressCalls = 0;
    long lastProgress = -1;
    bool progressBackwards = false;  // a value below the one before, in the same range
    bool progressBeyondRange = false;
    long stopAfterYields = -1;  // -1: never
    bool stop = false;

    void message(const std::string& text) override { messages.push_back(text); }
    void status(const std::string& text) override { statuses.push_back(text); }
    void progress(long value, long range) override {
        ++progressCalls;
        if (value > range || value < 0) progressBeyondRange = true;
        if (value < lastProgress && value != 0) progressBackwards = true;
        lastProgress = value;
    }
    void yield() override {
        ++yields;
        if (stopAfterYields >= 0 && yields >= stopAfterYields) stop = true;
    }
    bool stopRequested() const override { return stop; }
};
