// How long work lets the window breathe. A run has one clock, made where the run begins and
// handed down by reference to every phase that works for it. A long phase opens a Step: the
// step owns the phase's status line and gauge, and the phase only counts its work on it.
//
// Two conventions hold throughout: a call that yields returns nothing, and where Stop must be
// looked at the call says so in its name and its type (`...Stopped`, [[nodiscard]] bool, true
// once Stop was pressed).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/base/host.h"

class Step;

// The items of work in `bytes` bytes of a long text read, hashed or copied (fresh memory faulted
// in with them): one for every kBytesPerItem, so a key of a megabyte counts as the thousands of
// short keys of its size would.
constexpr size_t kBytesPerItem = 256;
constexpr unsigned long itemsOfBytes(size_t bytes) { return bytes / kBytesPerItem; }

// Yields through the host at least every 50 ms while work is counted item by item: the clock is
// read only every `every` items so hot loops stay cheap, and it yields once kInterval has passed
// since the last yield. That leaves 20 ms of the 50 to the items between two readings and to
// what the system does in the work's time (faulting in fresh memory, handing back the heap).
class YieldClock {
public:
    explicit YieldClock(Host& host, unsigned every = 256);
    // One clock per run: a copy would yield on its own time, and one kept past its run would
    // call a host that is gone.
    YieldClock(const YieldClock&) = delete;
    YieldClock& operator=(const YieldClock&) = delete;

    Host& host() const { return host_; }

    // Counts `n` items of work; yields when due.
    void tick(unsigned long n = 1) {
        if (counted(n)) breathe();
    }
    // Counts as tick() does; true when the clock was read and Stop has been pressed.
    [[nodiscard]] bool tickStopped(unsigned long n = 1) {
        if (!counted(n)) return false;
        breathe();
        return stopRequested();
    }
    // Reads the clock now and yields when due: after an item that takes long by itself (a file
    // opened, a large array made or given back).
    void breathe();
    // Yields now: what a step that begins shows is drawn at once.
    void yieldNow();
    [[nodiscard]] bool stopRequested() const;

    static constexpr std::chrono::milliseconds kInterval{30};

private:
    friend class Step;
    // True when the clock is to be read.
    bool counted(unsigned long n) {
        if (n < every_ - count_) {
            count_ += static_cast<unsigned>(n);
            return false;
        }
        count_ = static_cast<unsigned>((count_ + n) % every_);
        return true;
    }

    Host& host_;
    unsigned every_;
    unsigned count_ = 0;
    std::chrono::steady_clock::time_point last_;
    Step* shown_ = nullptr;  // the step whose gauge a yield brings up to date
};

// A phase of a run. A step shows its status and an empty gauge when it begins, and the window
// yields then; the work it counts moves the gauge, which is redrawn when the window yields, so
// the phase never reports more often than the window can show. A silent step (a sort within
// the writing of a keys table's citations) counts on the clock and shows nothing: the gauge
// stays that of the step around it. Steps follow one another or nest; a step's gauge goes from
// 0 to `work` once.
class Step {
public:
    // A step that shows `status` and a gauge of `range` over `work`.
    Step(YieldClock& clock, const std::string& status, uint64_t work, long range);
    // A step that shows nothing.
    static Step silent(YieldClock& clock) { return Step(clock); }
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    YieldClock& clock() const { return clock_; }

    // `n` more units of the step's work done (each one item of the clock).
    void count(uint64_t n = 1) {
        done_ += n;
        clock_.tick(n);
    }
    [[nodiscard]] bool countStopped(uint64_t n = 1) {
        done_ += n;
        return clock_.tickStopped(n);
    }
    // The work done is `done`, for work measured by where it has got to (the bytes of a file
    // read); reads the clock.
    void reach(uint64_t done) {
        done_ = done;
        clock_.breathe();
    }
    // The work the step has, where it is known only once the step has begun (the lines of a
    // file it reads first).
    void expect(uint64_t work) { work_ = work; }
    uint64_t work() const { return work_; }
    // All the work is done: the gauge shows it full at once.
    void finish();

private:
    friend class YieldClock;
    explicit Step(YieldClock& clock) : clock_(clock) {}
    void showGauge();

    YieldClock& clock_;
    bool shown_ = false, finished_ = false;
    Step* outer_ = nullptr;
    uint64_t work_ = 0, done_ = 0;
    long range_ = 0, gauge_ = 0;
};

// A clock for work nobody watches (a tool, a test of what the work gives): it never yields and
// Stop is never pressed.
class QuietClock : private NullHost, public YieldClock {
public:
    QuietClock() : YieldClock(static_cast<Host&>(*this)) {}
};
