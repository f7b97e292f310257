/*
 * Divides the cited positions into buckets of the record file, then serves each record's two lines
 * from a bucket held in memory. arrange() comes first: it tests whether the positions read rise
 * through the file, then either marks off stretches of it or copies the records into rooms past
 * its end. Cursor::at() afterwards finds the bucket of a position, and load() fetches it and
 * queues the one after. The records and the order are kept by pointer, so both must stay in place
 * and unchanged while cursors read. Cursors share the buckets and the first error met.
 */
#include "core/concordance/citedrecords.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// A bucket is read whole: its records take about this much.
constexpr uint64_t kBucketBytes = 4u << 20;
// Copying, the records are read this much at a time.
constexpr uint64_t kChunkBytes = 1u << 20;
// What the buckets' gathering buffers take together, and the least and most each one holds
// before it goes to the disk thread.
constexpr size_t kGatherMemory = 4u << 20;
constexpr size_t kLeastGather = 32u << 10, kMostGather = 1u << 20;
// Positions are sized up for the buckets so many at a time.
constexpr size_t kCellShift = 8;
constexpr uint32_t kNone = UINT32_MAX;
// A copied record: its position and its length, then its bytes.
constexpr size_t kHeader = 8;
// Work between two looks at Stop.
constexpr uint64_t kSlice = 4096;

// The records in the order of the file: the hits that began one (a repeat points to a record
// written before), each with its record's length.
class RecordWalk {
public:
    RecordWalk(const BlockArray<long>& offsets, uint64_t end) : offsets_(offsets), end_(end) {
        // Without hits hit_ stays SIZE_MAX, so done() holds from the start.
        if (offsets_.size() == 0) return;
        nextHit_ = 0;
        next_ = static_cast<uint64_t>(offsets_[0]);
        step();
    }
    bool done() const { return hit_ >= offsets_.size(); }
    size_t hit() const { return hit_; }
    uint64_t offset() const { return offset_; }
    uint64_t length() const { return next_ - offset_; }
    void step() {
        hit_ = nextHit_;
        offset_ = next_;
        if (done()) return;
        // A hit whose offset is not past the present one shares an earlier record and is skipped.
        // With offsets 0, 40, 0, 90 and an end of 130, the walk visits hits 0, 1 and 3, with
        // lengths 40, 50 and 40.
        size_t m = hit_ + 1;
        while (m < offsets_.size() && static_cast<uint64_t>(offsets_[m]) <= offset_) ++m;
        nextHit_ = m;
        next_ = m < offsets_.size() ? static_cast<uint64_t>(offsets_[m]) : end_;
    }

private:
    const BlockArray<long>& offsets_;
    uint64_t end_;
    size_t hit_ = SIZE_MAX, nextHit_ = SIZE_MAX;
    uint64_t offset_ = 0, next_ = 0;
};

// The word goes out in the machine's own byte order, which wordAt reads back. Both copy bytes
// because a header may begin at an odd address after a record of odd length.
void putWord(std::string& out, uint32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}

uint32_t wordAt(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

// Keeps the first error, so a later failure does not hide the cause; a failure without a number
// becomes EIO. The constant false lets callers return the call itself.
bool CitedRecords::fail(int error) {
    if (!error_) error_ = error ? error : EIO;
    return false;
}

void CitedRecords::clear() {
    std::vector<Bucket>().swap(buckets_);
    records_ = nullptr;
    order_ = nullptr;
    largest_ = 0;
}

CitedRecords::Outcome CitedRecords::arrange(ContextRecords& records, const CitationOrder& order, Step& step) {
    clear();
    error_ = 0;
    records_ = &records;
    order_ = &order;
    if (!order.readsRecords || order.count == 0) return Outcome::Done;
    bool stopped = false;
    const bool inPlace = inFileOrder(order, step, stopped);
    // A stopped test also returns false, so this has to be looked at before the result is taken to
    // mean that copying is needed.
    if (stopped) return Outcome::Stopped;
    copied_ = !inPlace;
    if (inPlace) {
        bucketsInPlace(order, step);
        return Outcome::Done;
    }
    return copyIntoBuckets(records, order, step);
}

bool CitedRecords::inFileOrder(const CitationOrder& order, Step& step, bool& stopped) const {
    step.expect(step.work() + order.count);
    // Starting below zero lets the record at offset 0 pass. Offsets must rise strictly: 0, 40, 90
    // is in order, while 0, 90, 40 or the same offset read twice leads to copying.
    long last = -1;
    for (size_t pos = 0; pos < order.count; ++pos) {
        if ((pos + 1) % kSlice == 0 && step.countStopped(kSlice)) {
            stopped = true;
            return false;
        }
        if (!order.readAt(pos)) continue;
        const long offset = order.offsetAt(pos);
        if (offset <= last) return false;
        last = offset;
    }
    return true;
}

void CitedRecords::bucketsInPlace(const CitationOrder& order, Step& step) {
    // Every record is read (repeats have none of their own), in the file's order: a bucket is a
    // stretch of the file.
    Bucket b;
    bool begun = false;
    for (size_t pos = 0; pos < order.count; ++pos) {
        if (!order.readAt(pos)) continue;
        const uint64_t offset = static_cast<uint64_t>(order.offsetAt(pos));
        if (!begun) {
            b.from = offset;
            // The bucket closes only when a record starts beyond the limit, so it holds its last
            // record whole and may run over. From 0, with records at 4,194,000 and 4,195,000, the
            // second one closes it at 4,195,000 bytes. The subtraction cannot wrap, since the
            // offsets are known to rise.
            begun = true;
        } else if (offset - b.from > kBucketBytes) {
            b.end = pos;
            b.bytes = offset - b.from;
            buckets_.push_back(b);
            b = Bucket{pos, 0, offset, 0};
        }
        step.clock().tick();
    }
    b.end = order.count;
    b.bytes = begun ? records_->size() - b.from : 0;
    buckets_.push_back(b);
    for (const Bucket& k : buckets_) largest_ = std::max(largest_, k.bytes);
}

CitedRecords::Outcome CitedRecords::copyIntoBuckets(ContextRecords& records, const CitationOrder& order, Step& step) {
    YieldClock& clock = step.clock();
    const BlockArray<long>& offsets = *order.offsets;
    const size_t hits = offsets.size();
    // The work: the position of each hit, the records sized, then copied.
    step.expect(step.work() + order.count + 2 * hits);
    // The walk goes by hits but the buckets go by positions, so the order is turned round here. A
    // hit left at kNone has its record passed over in both walks below.
    BlockArray<uint32_t> posOf;
    posOf.resize(hits, clock);
    for (size_t h = 0; h < hits; ++h) {
        posOf[h] = kNone;
        if ((h + 1) % kSlice == 0 && step.countStopped(kSlice)) return Outcome::Stopped;
    }
    for (size_t pos = 0; pos < order.count; ++pos) {
        if (order.readAt(pos)) posOf[order.hitAt(pos)] = static_cast<uint32_t>(pos);
        if ((pos + 1) % kSlice == 0 && step.countStopped(kSlice)) return Outcome::Stopped;
    }

    // The bytes each cell of positions takes, and the stretches the file is read in.
    std::vector<uint64_t> cells((order.count >> kCellShift) + 1, 0);
    std::vector<uint64_t> chunks{0};
    uint64_t chunk = 0, largestChunk = 0;
    size_t counted = 0;
    for (RecordWalk w(offsets, records.size()); !w.done(); w.step()) {
        const uint32_t pos = posOf[w.hit()];
        if (pos != kNone) cells[pos >> kCellShift] += kHeader + w.length();
        // Chunks break only where a record starts, so no record is split between two reads.
        // Records of 600,000 and 500,000 bytes would pass 1,048,576 together, so the second opens
        // a new chunk; a record longer than that has a chunk to itself, and largestChunk sizes the
        // buffers for it.
        if (chunk > 0 && chunk + w.length() > kChunkBytes) {
            chunks.push_back(w.offset());
            chunk = 0;
        }
        chunk += w.length();
        largestChunk = std::max(largestChunk, chunk);
        if (++counted % kSlice == 0 && step.countStopped(kSlice)) return Outcome::Stopped;
    }
    chunks.push_back(records.size());

    // Buckets of whole cells, laid out one after the other past the records.
    std::vector<uint32_t> cellBucket(cells.size());
    // Rounded up to a multiple of 4096: records of 10,000 bytes put the first room at 12,288.
    uint64_t at = (records.size() + 4095) & ~uint64_t(4095);
    Bucket b{0, 0, at, 0};
    for (size_t c = 0; c < cells.size(); ++c) {
        // Cells of 3 MB and 2 MB part here, ending the first bucket at position 256. The test for
        // bytes keeps an empty bucket from being closed, so one cell above the limit is still
        // taken whole.
        if (b.bytes > 0 && b.bytes + cells[c] > kBucketBytes) {
            b.end = c << kCellShift;
            buckets_.push_back(b);
            at += b.bytes;
            b = Bucket{b.end, 0, at, 0};
        }
        b.bytes += cells[c];
        // The present bucket is not in the list yet; the list's size is the index it will get.
        cellBucket[c] = static_cast<uint32_t>(buckets_.size());
    }
    b.end = order.count;
    buckets_.push_back(b);
    for (const Bucket& k : buckets_) largest_ = std::max(largest_, k.bytes);
    std::vector<uint64_t>().swap(cells);

    // One pass through the file, each record copied into its bucket's room.
    const size_t gather = std::clamp(kGatherMemory / buckets_.size(), kLeastGather, kMostGather);
    std::vector<std::string> gathered(buckets_.size());
    std::vector<uint64_t> written(buckets_.size());
    for (size_t k = 0; k < buckets_.size(); ++k) written[k] = buckets_[k].from;
    QueuedFile& file = records.file();
    const auto handOver = [&](size_t k) {
        // The size is taken before the move gives the bytes away; it moves the bucket's next write
        // on to just behind this one.
        const size_t n = gathered[k].size();
        file.write(written[k], std::move(gathered[k]));
        written[k] += n;
        gathered[k] = std::string();
    };
    const auto room = [&](std::string& g) {
        // This replaces the string, so it must be empty whenever its capacity is short. It is:
        // handOver leaves a fresh one, and the first call finds one never filled.
        if (g.capacity() < gather) g = file.block(gather);
    };
    std::unique_ptr<char[]> data(new char[largestChunk]), ahead(new char[largestChunk]);
    // Declared after the buffers and so destroyed before them, which matters when a return below
    // leaves a read queued into one of them.
    QueuedFile::Read reading;
    const auto chunkSize = [&](size_t k) { return static_cast<size_t>(chunks[k + 1] - chunks[k]); };
    if (chunks.size() > 1) file.read(chunks[0], chunkSize(0), ahead.get(), reading);
    RecordWalk w(offsets, records.size());
    for (size_t k = 0; k + 1 < chunks.size(); ++k) {
        const long got = reading.wait(&clock);
        // A read that ends short without an error of its own is reported as EIO.
        if (got != static_cast<long>(chunkSize(k))) {
            fail(got < 0 ? reading.error() : EIO);
            return Outcome::Failed;
        }
        // The chunk just read becomes data, and the next is read into the other buffer while this
        // one is copied out.
        data.swap(ahead);
        if (k + 2 < chunks.size()) file.read(chunks[k + 1], chunkSize(k + 1), ahead.get(), reading);
        for (; !w.done() && w.offset() < chunks[k + 1]; w.step()) {
            const uint32_t pos = posOf[w.hit()];
            if (pos != kNone) {
                const size_t bucket = cellBucket[pos >> kCellShift];
                std::string& g = gathered[bucket];
                // Handing over first keeps the block from being reallocated. A record larger than
                // a block goes into an empty one, which grows for it and is handed over right
                // after.
                if (!g.empty() && g.size() + kHeader + w.length() > g.capacity()) handOver(bucket);
                room(g);
                putWord(g, pos);
                putWord(g, static_cast<uint32_t>(w.length()));
                g.append(data.get() + (w.offset() - chunks[k]), static_cast<size_t>(w.length()));
                if (g.size() >= gather) handOver(bucket);
            }
            if (++counted % kSlice == 0 && step.countStopped(kSlice)) return Outcome::Stopped;
        }
    }
    for (size_t k = 0; k < buckets_.size(); ++k) handOver(k);
    posOf.release(clock);
    // The copies are complete before a bucket is read.
    if (!file.drain()) {
        fail(file.error());
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Gives the first bucket ending past pos: with ends 512, 1024 and 1500, position 512 is in bucket
// 1. Rising positions step on from the hint, others take the binary search. Past the last end the
// result is the number of buckets, which load() refuses.
size_t CitedRecords::bucketOf(size_t pos, size_t from) const {
    if (from < buckets_.size() && pos >= buckets_[from].first) {
        while (from < buckets_.size() && pos >= buckets_[from].end) ++from;
        return from;
    }
    const auto it = std::upper_bound(buckets_.begin(), buckets_.end(), pos,
                                     [](size_t p, const Bucket& b) { return p < b.end; });
    return static_cast<size_t>(it - buckets_.begin());
}

void CitedRecords::Cursor::readAhead(size_t bucket) {
    if (bucket >= records_.buckets_.size()) return;
    const Bucket& b = records_.buckets_[bucket];
    // Sized for the largest bucket, so the same two buffers serve every bucket in turn.
    if (!next_) next_.reset(new char[std::max<uint64_t>(records_.largest_, 1)]);
    records_.records_->file().read(b.from, static_cast<size_t>(b.bytes), next_.get(), nextRead_);
    nextBucket_ = bucket;
}

bool CitedRecords::Cursor::load(size_t bucket) {
    if (bucket >= records_.buckets_.size()) return records_.fail(EIO);
    const Bucket& b = records_.buckets_[bucket];
    long got;
    int error;
    if (nextBucket_ == bucket && nextRead_.pending()) {
        got = nextRead_.wait(clock_);
        error = nextRead_.error();
        // The old data_ becomes the room for the next read ahead, which is why views from at() end
        // with their bucket. On the first swap it may be null, and readAhead then allocates it.
        data_.swap(next_);
    } else {
        if (!data_) data_.reset(new char[std::max<uint64_t>(records_.largest_, 1)]);
        QueuedFile::Read read;
        records_.records_->file().read(b.from, static_cast<size_t>(b.bytes), data_.get(), read);
        got = read.wait(clock_);
        error = read.error();
    }
    nextBucket_ = SIZE_MAX;
    // Forgotten before the checks, so that after a failed load at() does not take the buffer for
    // the bucket it held before.
    bucket_ = SIZE_MAX;
    if (got != static_cast<long>(b.bytes)) return records_.fail(got < 0 ? error : EIO);
    if (records_.copied_) {
        slots_.assign(b.end - b.first, 0);
        for (uint64_t p = 0; p < b.bytes;) {
            // A header cut short gives kNone, which the range test below rejects along with
            // positions of other buckets and lengths running past the end.
            const uint32_t pos = p + kHeader <= b.bytes ? wordAt(data_.get() + p) : kNone;
            const uint64_t length = p + kHeader <= b.bytes ? wordAt(data_.get() + p + 4) : 0;
            if (pos < b.first || pos >= b.end || p + kHeader + length > b.bytes) return records_.fail(EIO);
            // In a bucket starting at position 512, a first record of 40 bytes for that position
            // sets slot 0 to 9; the next header lies at byte 48, and its record's slot becomes 57.
            slots_[pos - b.first] = static_cast<uint32_t>(p + kHeader + 1);
            p += kHeader + length;
        }
    }
    bucket_ = bucket;
    readAhead(bucket + 1);
    return true;
}

bool CitedRecords::Cursor::at(size_t pos, std::string_view& reference, std::string_view& context) {
    reference = context = std::string_view();
    const std::vector<Bucket>& buckets = records_.buckets_;
    if (bucket_ >= buckets.size() || pos < buckets[bucket_].first || pos >= buckets[bucket_].end) {
        if (!load(records_.bucketOf(pos, bucket_ < buckets.size() ? bucket_ : 0))) return false;
    }
    const Bucket& b = buckets[bucket_];
    uint64_t start;
    if (records_.copied_) {
        const uint32_t slot = slots_[pos - b.first];
        // No copy was made for this position, as for a repeat; callers are to ask readAt or
        // repeatAt first.
        if (slot == 0) return records_.fail(EIO);
        start = slot - 1;
    } else {
        const uint64_t offset = static_cast<uint64_t>(records_.order_->offsetAt(pos));
        if (offset < b.from || offset >= b.from + b.bytes) return records_.fail(EIO);
        start = offset - b.from;
    }
    const char* p = data_.get() + start;
    const char* end = data_.get() + b.bytes;
    // Only the first two lines are taken, so the third line of a KWIC record is left unread. Both
    // searches stop at the bucket's end, and a missing line feed counts as a damaged record.
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!lf) return records_.fail(EIO);
    const char* lf2 = static_cast<const char*>(std::memchr(lf + 1, '\n', static_cast<size_t>(end - lf - 1)));
    if (!lf2) return records_.fail(EIO);
    reference = std::string_view(p, static_cast<size_t>(lf - p));
    context = std::string_view(lf + 1, static_cast<size_t>(lf2 - lf - 1));
    return true;
}
