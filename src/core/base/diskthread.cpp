#include "core/base/diskthread.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <vector>
#include <unistd.h>

#include "core/base/yieldclock.h"

namespace {

// Bytes the thread may hold to be written: enough to keep it busy while the window's thread
// makes more, few enough to be no memory worth naming.
constexpr size_t kMostQueued = 4u << 20;
// Blocks written are kept for the next ones to be gathered in, up to this much: fresh memory
// costs a fault a page, and memory given back is told to every processor of the program.
constexpr size_t kMostSpare = 2u << 20;
// A file written with write-out is sent on to the disk this much at a time.
constexpr uint64_t kWriteOutStep = 8u << 20;
// How often a wait with a clock lets the window breathe.
constexpr std::chrono::milliseconds kWaitSlice{5};

DiskThread* g_current = nullptr;

// The whole of a write, or the system's reason it stopped.
int writeAll(int fd, const char* data, size_t size, uint64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        data += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return 0;
}

// As much as the file holds, up to `size`; -1 with errno on failure.
long readAll(int fd, char* into, size_t size, uint64_t offset) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, into + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<long>(got);
}

}  // namespace

struct QueuedFile::State {
    size_t pending = 0;  // jobs handed over and not yet done (guarded by the queue's mutex)
    std::atomic<int> error{0};
    // The stretch written since it was last sent on to the disk.
    uint64_t outFrom = 0, outTo = 0;
};

struct QueuedFile::Read::State {
    bool done = false;
    long got = 0;
    int error = 0;
};

struct DiskThread::Queue {
    struct Job {
        enum Kind { Write, Truncate, Read, Complete } kind = Write;
        std::shared_ptr<QueuedFile::State> file;
        int fd = -1;
        uint64_t offset = 0;
        std::string bytes;
        std::string target;
        bool writeOut = false;
        char* into = nullptr;
        size_t size = 0;
        std::shared_ptr<QueuedFile::Read::State> read;
    };

    std::mutex mutex;
    std::condition_variable work, done;
    std::deque<Job> jobs;
    size_t queuedBytes = 0;
    std::vector<std::string> spares;
    size_t spareBytes = 0;
    bool running = false, stopping = false;
    std::thread thread;

    // Does a job; the file's state is the caller's to guard.
    static void perform(Job& job) {
        QueuedFile::State& f = *job.file;
        switch (job.kind) {
        case Job::Write: {
            if (f.error) return;
            f.error = writeAll(job.fd, job.bytes.data(), job.bytes.size(), job.offset);
            if (f.error || !job.writeOut) return;
            if (job.offset != f.outTo) f.outFrom = job.offset;
            f.outTo = job.offset + job.bytes.size();
            if (f.outTo - f.outFrom < kWriteOutStep) return;
#ifdef __linux__
            ::sync_file_range(job.fd, static_cast<off_t>(f.outFrom), static_cast<off_t>(f.outTo - f.outFrom),
                              SYNC_FILE_RANGE_WRITE);
#endif
            f.outFrom = f.outTo;
            return;
        }
        case Job::Truncate:
            if (::ftruncate(job.fd, static_cast<off_t>(job.offset)) != 0 && !f.error) f.error = errno;
            f.outFrom = f.outTo = 0;
            return;
        case Job::Complete:
            // The file's mode, its close and its rename into place: each may wait on the disk.
            if (!f.error && ::fchmod(job.fd, static_cast<mode_t>(job.offset)) != 0) f.error = errno;
            if (::close(job.fd) != 0 && !f.error) f.error = errno;
            if (!f.error && ::rename(job.bytes.c_str(), job.target.c_str()) != 0) f.error = errno;
            return;
        case Job::Read: {
            const long got = readAll(job.fd, job.into, job.size, job.offset);
            job.read->got = got;
            job.read->error = got < 0 ? errno : 0;
            return;
        }
        }
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            work.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty()) return;  // stopping, with nothing left to do
            Job job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            perform(job);
            lock.lock();
            finished(job);
        }
    }

    void finished(Job& job) {
        if (job.kind == Job::Write) {
            queuedBytes -= job.bytes.size();
            if (spareBytes + job.bytes.capacity() <= kMostSpare) {
                spareBytes += job.bytes.capacity();
                job.bytes.clear();
                spares.push_back(std::move(job.bytes));
            }
        }
        if (job.read) job.read->done = true;
        --job.file->pending;
        done.notify_all();
    }

    // Hands a job over, or does it at once when no thread runs.
    void submit(Job&& job) {
        std::unique_lock<std::mutex> lock(mutex);
        ++job.file->pending;
        if (!running) {
            perform(job);
            finished(job);
            return;
        }
        if (job.kind == Job::Write) queuedBytes += job.bytes.size();
        jobs.push_back(std::move(job));
        work.notify_one();
    }

    // An empty block of at least `capacity` bytes: a spare one when there is one.
    std::string spare(size_t capacity) {
        std::string block;
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (size_t i = spares.size(); i-- > 0;) {
                if (spares[i].capacity() < capacity) continue;
                block.swap(spares[i]);
                spares[i].swap(spares.back());
                spares.pop_back();
                spareBytes -= block.capacity();
                break;
            }
        }
        if (block.capacity() < capacity) block.reserve(capacity);
        return block;
    }

    // Waits until `ready` holds, the window breathing on `clock` meanwhile.
    template <class Ready>
    void waitUntil(const Ready& ready, YieldClock* clock) {
        std::unique_lock<std::mutex> lock(mutex);
        while (!ready()) {
            if (!clock) {
                done.wait(lock, ready);
                return;
            }
            if (done.wait_for(lock, kWaitSlice, ready)) return;
            lock.unlock();
            clock->breathe();
            lock.lock();
        }
    }
};

DiskThread::DiskThread(const Starter& start) : queue_(std::make_shared<Queue>()) {
    std::shared_ptr<Queue> q = queue_;
    try {
        const std::function<void()> body = [q] {
#ifdef __linux__
            // Told apart from the window's thread in the system's tools.
            ::pthread_setname_np(::pthread_self(), "jex-disk");
#endif
            q->run();
        };
        q->thread = start ? start(body) : std::thread(body);
        q->running = q->thread.joinable();
    } catch (const std::system_error&) {
        // No thread: the callers do the work themselves.
        q->running = false;
    }
    before_ = g_current;
    g_current = this;
}

DiskThread::~DiskThread() {
    {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->stopping = true;
    }
    queue_->work.notify_one();
    if (queue_->thread.joinable()) queue_->thread.join();
    {
        // Whatever comes after is done by its callers.
        std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->running = false;
    }
    if (g_current == this) g_current = before_;
}

DiskThread* DiskThread::current() { return g_current; }

bool DiskThread::running() const {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    return queue_->running;
}

QueuedFile::~QueuedFile() { drain(); }

void QueuedFile::attach(int fd) {
    drain();
    fd_ = fd;
    if (!state_) state_ = std::make_shared<State>();
    DiskThread* thread = DiskThread::current();
    // Without a thread of the program's, a queue of the file's own that never starts one.
    queue_ = thread ? thread->queue_ : std::make_shared<DiskThread::Queue>();
}

void QueuedFile::waitForRoom(size_t bytes) {
    DiskThread::Queue& q = *queue_;
    q.waitUntil([&q, bytes] { return !q.running || q.queuedBytes == 0 || q.queuedBytes + bytes <= kMostQueued; },
                clock_);
}

void QueuedFile::write(uint64_t offset, std::string&& bytes, bool writeOut) {
    if (!queue_ || bytes.empty()) return;
    waitForRoom(bytes.size());
    DiskThread::Queue::Job job;
    job.kind = DiskThread::Queue::Job::Write;
    job.file = state_;
    job.fd = fd_;
    job.offset = offset;
    job.bytes = std::move(bytes);
    job.writeOut = writeOut;
    queue_->submit(std::move(job));
}

std::string QueuedFile::block(size_t capacity) {
    if (!queue_) {
        std::string b;
        b.reserve(capacity);
        return b;
    }
    return queue_->spare(capacity);
}

bool QueuedFile::complete(unsigned mode, const std::string& temporary, const std::string& target) {
    if (!queue_) return false;
    DiskThread::Queue::Job job;
    job.kind = DiskThread::Queue::Job::Complete;
    job.file = state_;
    job.fd = fd_;
    job.offset = mode;
    job.bytes = temporary;
    job.target = target;
    queue_->submit(std::move(job));
    fd_ = -1;
    return drain();
}

void QueuedFile::truncate(uint64_t size) {
    if (!queue_) return;
    DiskThread::Queue::Job job;
    job.kind = DiskThread::Queue::Job::Truncate;
    job.file = state_;
    job.fd = fd_;
    job.offset = size;
    queue_->submit(std::move(job));
}

void QueuedFile::read(uint64_t offset, size_t size, char* into, Read& read) {
    read.wait();
    read.state_ = std::make_shared<Read::State>();
    read.queue_ = queue_;
    if (!queue_) {
        read.state_->done = true;
        read.state_->got = -1;
        read.state_->error = EBADF;
        return;
    }
    DiskThread::Queue::Job job;
    job.kind = DiskThread::Queue::Job::Read;
    job.file = state_;
    job.fd = fd_;
    job.offset = offset;
    job.into = into;
    job.size = size;
    job.read = read.state_;
    queue_->submit(std::move(job));
}

bool QueuedFile::drain() {
    if (!queue_) return true;
    const std::shared_ptr<State> s = state_;
    queue_->waitUntil([&s] { return s->pending == 0; }, clock_);
    return error() == 0;
}

int QueuedFile::error() const {
    if (!queue_) return 0;
    std::lock_guard<std::mutex> lock(queue_->mutex);
    return state_->error;
}

void QueuedFile::clearError() {
    if (!queue_) return;
    std::lock_guard<std::mutex> lock(queue_->mutex);
    state_->error = 0;
}

QueuedFile::Read::~Read() { wait(); }

long QueuedFile::Read::wait(YieldClock* clock) {
    if (!state_) return got_;
    const std::shared_ptr<State> s = state_;
    if (queue_) queue_->waitUntil([&s] { return s->done; }, clock);
    got_ = s->got;
    error_ = s->error;
    state_.reset();
    queue_.reset();
    return got_;
}

int QueuedFile::Read::error() const { return error_; }
