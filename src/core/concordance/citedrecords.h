// The context records of a run read back in the order they are cited, with no system call per
// citation. The records are written in text order, one after the other; the page cites them
// key by key, each key's in its own order, so the records of one key lie all over the file.
//
// Before the citations are written the order is laid out in buckets: runs of consecutive
// positions whose records together are a few megabytes. When the records come in the file's
// own order (one key as it occurs), a bucket is a stretch of the file itself. Otherwise one
// pass through the file copies each record, behind a small header naming its position, into
// its bucket's room after the records; each bucket is then read whole, the next one read ahead
// by the disk thread while the present one is cited.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "core/base/diskthread.h"
#include "core/base/steparrays.h"
#include "core/concordance/contextrecords.h"

// Which hit is cited at each position of the page, and which positions read their record.
struct CitationOrder {
    const BlockArray<long>* offsets = nullptr;    // each hit's record, the hits in text order
    const BlockArray<uint32_t>* order = nullptr;  // the hit at each position; empty: text order
    // Of each position: its key index plus one, and kRepeat when it is a repeat of the position
    // before (markCitation makes it).
    const BlockArray<uint32_t>* marks = nullptr;
    size_t count = 0;                             // positions
    bool readsRecords = true;                     // false: no position reads its record
    // With Repeated off, a hit with the key and the record of the position before is a repeat
    // of it, whose record is not read again. (A repeat is only ever cited right after the hit
    // whose record it shares.)
    bool skipRepeats = false;

    static constexpr uint32_t kRepeat = 1u << 31;
    // The mark of a position whose hit has `key`, the one before it `keyBefore` (a position
    // with none: `first`), each with its record's offset.
    static uint32_t markCitation(long key, long offset, bool first, long keyBefore, long offsetBefore) {
        if (key + 1 < 0 || key + 1 >= static_cast<long>(kRepeat)) throw std::bad_alloc();
        const bool repeat = !first && key == keyBefore && offset == offsetBefore;
        return static_cast<uint32_t>(key + 1) | (repeat ? kRepeat : 0);
    }

    size_t hitAt(size_t pos) const { return order->empty() ? pos : (*order)[pos]; }
    long offsetAt(size_t pos) const { return (*offsets)[hitAt(pos)]; }
    long keyAt(size_t pos) const { return static_cast<long>((*marks)[pos] & ~kRepeat) - 1; }
    bool repeatAt(size_t pos) const { return skipRepeats && ((*marks)[pos] & kRepeat) != 0; }
    bool readAt(size_t pos) const { return readsRecords && !repeatAt(pos); }
};

class CitedRecords {
public:
    enum class Outcome { Done, Stopped, Failed };

    // Lays the records out for reading in `order`, each unit of the work counted on `step`
    // (whose work grows by it). Failed (error() says why) when the records could not be read
    // or their copies written; Stopped when Stop was pressed meanwhile.
    Outcome arrange(ContextRecords& records, const CitationOrder& order, Step& step);
    int error() const { return error_; }
    // Gives the layout back.
    void clear();

    // Reads the records position by position, positions asked for in rising order. Several
    // may read the same layout, each at its own pace (the count of a heading looks ahead).
    class Cursor {
    public:
        // Waits for the disk thread breathing on `clock`.
        Cursor(CitedRecords& records, YieldClock* clock) : records_(records), clock_(clock) {}
        // The reference and context of the record at `pos`, valid until the cursor moves to
        // another bucket: false (the layout's error() says why) when it cannot be read.
        bool at(size_t pos, std::string_view& reference, std::string_view& context);

    private:
        bool load(size_t bucket);
        void readAhead(size_t bucket);

        CitedRecords& records_;
        YieldClock* clock_;
        size_t bucket_ = SIZE_MAX;   // the bucket in data_
        std::unique_ptr<char[]> data_, next_;
        size_t nextBucket_ = SIZE_MAX;
        QueuedFile::Read nextRead_;
        // Copied buckets: where the record of each position of the bucket begins in data_, plus
        // one (0: the position reads none).
        std::vector<uint32_t> slots_;
    };

private:
    struct Bucket {
        size_t first = 0, end = 0;  // positions
        uint64_t from = 0;          // where it lies in the file
        uint64_t bytes = 0;
    };
    bool inFileOrder(const CitationOrder& order, Step& step, bool& stopped) const;
    void bucketsInPlace(const CitationOrder& order, Step& step);
    Outcome copyIntoBuckets(ContextRecords& records, const CitationOrder& order, Step& step);
    size_t bucketOf(size_t pos, size_t from) const;
    bool fail(int error);

    ContextRecords* records_ = nullptr;
    const CitationOrder* order_ = nullptr;
    bool copied_ = false;
    std::vector<Bucket> buckets_;
    uint64_t largest_ = 0;  // bytes of the largest bucket
    int error_ = 0;
};
