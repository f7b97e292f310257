// The disk work of the window's thread, done by a thread of its own. A busy disk holds whoever
// writes: the system throttles writers while too much waits to be written, and a read of what
// is not cached waits for the disk. So the blocks of the result files are handed to this thread
// in order, and read back through it, while the window's thread goes on or yields.
//
// The application owns the one DiskThread and ends it in order at exit. Where none runs (a tool,
// a test, or a thread the system would not make) every call does its work at once in the
// caller, with the same results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class YieldClock;

class DiskThread {
public:
    // Makes a thread with `start` (by default std::thread): one that cannot be made (the system
    // refuses it) leaves the work to the callers.
    using Starter = std::function<std::thread(std::function<void()>)>;
    explicit DiskThread(const Starter& start = nullptr);
    // Does what was handed over, then ends the thread.
    ~DiskThread();
    DiskThread(const DiskThread&) = delete;
    DiskThread& operator=(const DiskThread&) = delete;

    // The thread the program's files go through: the one made last that still exists and runs.
    static DiskThread* current();
    bool running() const;

    struct Queue;

private:
    friend class QueuedFile;
    std::shared_ptr<Queue> queue_;
    DiskThread* before_ = nullptr;
};

// A file written, emptied and read through the disk thread, each in the order asked. Writes
// wait while the thread holds as much as it may (a few megabytes); with a clock the window
// breathes meanwhile. A failure is kept (the first one) and read with error() once the work is
// done; writes after it are dropped.
class QueuedFile {
public:
    QueuedFile() = default;
    // Waits for what was handed over (the descriptor is the caller's: it stays open).
    ~QueuedFile();
    QueuedFile(const QueuedFile&) = delete;
    QueuedFile& operator=(const QueuedFile&) = delete;

    // The file to work on from now on, through the thread current now; what was handed over
    // before is done first.
    void attach(int fd);
    int fd() const { return fd_; }
    // The clock that breathes while a call waits (none: the call just waits).
    void waitWith(YieldClock* clock) { clock_ = clock; }

    // Writes `bytes` at `offset`. With `writeOut` the bytes are also sent on to the disk, so the
    // system never has much of the file to write at once (ext4 writes a file out whole, in the
    // writer's time, when it is renamed over another or closed after being emptied).
    void write(uint64_t offset, std::string&& bytes, bool writeOut = false);
    // An empty block of at least `capacity` bytes to gather what is written next, one handed
    // over before where there is one.
    std::string block(size_t capacity);
    // Gives the file `mode`, closes it and renames it from `temporary` to `target`, once all
    // before is done, and waits: false when any of the file's work failed (error() says why).
    // The descriptor is closed either way.
    bool complete(unsigned mode, const std::string& temporary, const std::string& target);
    // Cuts the file to `size` bytes.
    void truncate(uint64_t size);

    // A read of `size` bytes at `offset` into `into` (which must stay while it is pending).
    class Read {
    public:
        Read() = default;
        ~Read();  // waits for a read still pending
        Read(const Read&) = delete;
        Read& operator=(const Read&) = delete;
        // Waits for the read (breathing on the clock given); the bytes read, or -1 with the
        // reason in error().
        long wait(YieldClock* clock = nullptr);
        int error() const;
        bool pending() const { return static_cast<bool>(state_); }
        struct State;

    private:
        friend class QueuedFile;
        std::shared_ptr<DiskThread::Queue> queue_;
        std::shared_ptr<State> state_;
        long got_ = 0;
        int error_ = 0;
    };
    // Starts a read; it is done after everything handed over before it.
    void read(uint64_t offset, size_t size, char* into, Read& read);

    // Waits until everything handed over is done: false when any of it failed (error() says why).
    bool drain();
    int error() const;
    // Forgets a failure, for a file that is started over.
    void clearError();

    struct State;

private:
    void waitForRoom(size_t bytes);
    std::shared_ptr<DiskThread::Queue> queue_;
    std::shared_ptr<State> state_;
    int fd_ = -1;
    YieldClock* clock_ = nullptr;
};
