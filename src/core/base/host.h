// The one channel through which engine code talks to whoever runs it: messages to the user,
// progress, letting the event loop breathe, and learning that Stop was pressed.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// What a command that ran out of memory tells the user before it is abandoned.
constexpr const char* kNotEnoughMemory = "There is not enough memory to finish this command.";

struct Host {
    virtual ~Host() = default;

    // A message for the user ("Message" box with OK in the program). The text is UTF-8; where
    // it quotes project text, the caller converted it (see codepage.h: toUtf8).
    virtual void message(const std::string& text) = 0;

    // What a note about one file of a pass says of it: one bit each, a note holding every kind
    // its file has.
    enum NoteKind : unsigned {
        kCannotOpen = 1,       // the file could not be opened
        kUnexpectedBytes = 2,  // read as UTF-8, it holds malformed sequences
        kReadAs8Bit = 4,       // read as 8-bit although it holds UTF-8 characters
        kLinesCut = 8,         // lines longer than the machine keeps
    };
    // A note about one file of a pass, of the kinds `kinds` (NoteKind bits). A host may gather
    // a pass's notes into one message (a corpus of many such files would otherwise stop the pass
    // at every one); by default each is a message.
    virtual void fileNote(unsigned /*kinds*/, const std::string& text) { message(text); }

    // Progress of a long pass: a short status text and a position in 0..range.
    virtual void status(const std::string& /*text*/) {}
    virtual void progress(long /*value*/, long /*range*/) {}

    // Let the user interface repaint and take clicks. Never called from inside a yield.
    virtual void yield() {}
    // The time by which yields are spaced (a test's host may count work as time instead).
    virtual std::chrono::steady_clock::time_point now() const { return std::chrono::steady_clock::now(); }

    // Keeps what the pass just showed readable for `milliseconds` while the interface stays
    // live: yields at most every 50 ms and ends early once Stop is pressed.
    virtual void pause(long milliseconds) {
        using namespace std::chrono;
        const auto end = steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!stopRequested()) {
            const auto now = steady_clock::now();
            if (now >= end) break;
            std::this_thread::sleep_for(std::min<steady_clock::duration>(end - now, std::chrono::milliseconds(20)));
            yield();
        }
    }

    // True once the user asked the running pass to stop.
    virtual bool stopRequested() const { return false; }
    // Forgets a Stop that has been acted on (a search ended by Stop still writes its hits).
    virtual void clearStop() {}
};

// A host that drops everything: for passes whose caller has nothing to show.
struct NullHost : Host {
    void message(const std::string&) override {}
    void pause(long) override {}  // nobody to read anything
};

// Yields through the host at least every 50 ms while work is counted item by item: the clock
// is read only every `every` items so the hot loops stay cheap. It yields once 40 ms have
// passed, which leaves the items between two readings of the clock, and a step's start before
// its first item, 10 ms to the 50.
class YieldClock {
public:
    explicit YieldClock(Host& host, unsigned every = 256) : host_(host), every_(every), last_(host.now()) {}
    // One clock per run: a copy would yield on its own time, and one kept past its run would
    // call a host that is gone.
    YieldClock(const YieldClock&) = delete;
    YieldClock& operator=(const YieldClock&) = delete;

    Host& host() const { return host_; }

    // Counts one item; yields when kInterval has passed since the last yield. Returns
    // stopRequested() so loops can end early.
    bool tick() {
        if (++count_ < every_) return false;
        count_ = 0;
        return due();
    }
    // Counts `n` items at once, as many tick() calls would, but looks at the clock once.
    bool tick(unsigned long n) {
        if (n < every_ - count_) {
            count_ += static_cast<unsigned>(n);
            return false;
        }
        count_ = static_cast<unsigned>((count_ + n) % every_);
        return due();
    }

    // Yields now if kInterval has passed (used at natural break points such as a new file).
    bool due() {
        breathe();
        return host_.stopRequested();
    }

    // Yields if kInterval has passed, without asking for Stop: between the steps of a phase
    // that looks for Stop at its own places.
    void breathe() {
        const auto now = host_.now();
        if (now - last_ >= kInterval) {
            last_ = now;
            host_.yield();
        }
    }

    // Yields unconditionally (the start of a file, the end of a pass).
    bool force() {
        yieldNow();
        return host_.stopRequested();
    }
    // Yields unconditionally without asking for Stop (a step begins: what it shows is drawn at
    // once; its own counting finds a Stop pressed meanwhile).
    void yieldNow() {
        last_ = host_.now();
        host_.yield();
    }

    static constexpr std::chrono::milliseconds kInterval{40};

private:
    Host& host_;
    unsigned every_;
    unsigned count_ = 0;
    std::chrono::steady_clock::time_point last_;
};

// Elements of T in a page of memory: the unit the arrays below are made and moved in, between
// the steps of a yield clock.
template <class T>
constexpr size_t kPageOf = 4096 / sizeof(T) > 0 ? 4096 / sizeof(T) : 1;

// Gives `v` room for `n` elements, moving those it holds to the new room a page at a time with
// `step()` between pages: growing a large array the vector's own way copies it, and faults in
// the new room, in one stretch.
template <class T, class Step>
void reserveInSteps(std::vector<T>& v, size_t n, Step step) {
    if (n <= v.capacity()) return;
    constexpr size_t kPage = kPageOf<T>;
    std::vector<T> grown;
    grown.reserve(n);
    for (size_t at = 0; at < v.size(); at += kPage) {
        const auto from = v.begin() + static_cast<std::ptrdiff_t>(at);
        const auto to = v.begin() + static_cast<std::ptrdiff_t>(std::min(v.size(), at + kPage));
        grown.insert(grown.end(), std::make_move_iterator(from), std::make_move_iterator(to));
        step();
    }
    v.swap(grown);
}

// Appends `x` to `v`, room for more made by reserveInSteps, twice as much each time.
template <class T, class Step>
inline void pushInSteps(std::vector<T>& v, const T& x, Step step) {
    if (v.size() == v.capacity()) reserveInSteps(v, std::max<size_t>(64, 2 * v.size()), step);
    v.push_back(x);
}

// Makes `v` `n` copies of `value` a page at a time, calling `step()` (which counts work for a
// yield clock) between pages: fresh memory costs a page fault a page, which for the arrays of
// a large table adds up to a stretch of its own.
template <class T, class Step>
void assignInSteps(std::vector<T>& v, size_t n, const T& value, Step step) {
    constexpr size_t kPage = kPageOf<T>;
    v.clear();
    v.reserve(n);
    while (v.size() < n) {
        v.resize(std::min(n, v.size() + kPage), value);
        step();
    }
}
