#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/base/diskthread.h"
#include "core/concordance/citedrecords.h"
#include "core/concordance/contextrecords.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace {

// Hits and their records as a pass writes them: one record a hit, in text order, of many sizes
// (a few longer than the stretches the records are read in); with `repeats`, some hits point
// to the record of the hit before of the same key, as a line cited once does.
struct Written {
    BlockArray<long> offsets, keys;
    std::vector<std::string> references, contexts;  // of each hit
};

Written writeRecords(ContextRecords& records, int lines, size_t hits, bool repeats) {
    Written w;
    std::mt19937 g(7);
    for (size_t i = 0; i < hits; ++i) {
        const long key = static_cast<long>(g() % 7);
        if (repeats && i > 0 && g() % 4 == 0) {
            w.offsets.push_back(w.offsets[i - 1]);
            w.keys.push_back(w.keys[i - 1]);
            w.references.push_back(w.references[i - 1]);
            w.contexts.push_back(w.contexts[i - 1]);
            continue;
        }
        const size_t size = i % 5000 == 17 ? (1u << 20) + 333 : g() % 400;
        std::string reference = "ref" + std::to_string(i);
        std::string context(size, static_cast<char>('a' + i % 26));
        w.offsets.push_back(records.offset());
        w.keys.push_back(key);
        std::string& r = records.begin();
        r += reference + "\n" + context + "\n";
        if (lines == 3) r += "000012000003\n";
        records.end();
        w.references.push_back(reference);
        w.contexts.push_back(context);
    }
    return w;
}

// The marks of the positions of `order` (their keys, and which repeat the one before).
BlockArray<uint32_t> marksOf(const Written& w, const CitationOrder& c) {
    BlockArray<uint32_t> marks;
    for (size_t pos = 0; pos < c.count; ++pos) {
        const size_t h = c.hitAt(pos), before = pos > 0 ? c.hitAt(pos - 1) : 0;
        marks.push_back(CitationOrder::markCitation(w.keys[h], w.offsets[h], pos == 0, w.keys[before], w.offsets[before]));
    }
    return marks;
}

// Reads every position that reads a record with `cursor`, checking it against what was written.
void expectCited(const Written& w, const CitationOrder& order, CitedRecords::Cursor& cursor, size_t from, size_t to) {
    for (size_t pos = from; pos < to; ++pos) {
        if (!order.readAt(pos)) continue;
        std::string_view reference, context;
        ASSERT_TRUE(cursor.at(pos, reference, context)) << pos;
        const size_t h = order.hitAt(pos);
        ASSERT_EQ(w.references[h], reference) << pos;
        ASSERT_TRUE(w.contexts[h] == context) << pos;
    }
}

}  // namespace

// Every record reads back whole at its position, whether the page cites them in the file's
// order (read in stretches of the file) or in another (copied into buckets first), with or
// without the disk thread, with repeats that read nothing, and with a second reader looking
// ahead of the first, as a heading's count does.
TEST(CitedRecords, EveryRecordReadsBackInTheOrderCited) {
    for (bool thread : {false, true}) {
        std::unique_ptr<DiskThread> disk = thread ? std::make_unique<DiskThread>() : nullptr;
        for (int lines : {2, 3}) {
            for (bool repeats : {false, true}) {
                SCOPED_TRACE(testing::Message() << "thread " << thread << ", lines " << lines << ", repeats " << repeats);
                TempDir dir;
                ContextRecords records;
                ASSERT_TRUE(records.create(dir.file("records.txt"), lines));
                // Tens of megabytes: several buckets.
                const Written w = writeRecords(records, lines, 60000, repeats);
                ASSERT_TRUE(records.finishWriting());
                const size_t n = w.offsets.size();
                BlockArray<uint32_t> inOrder, shuffled, byKey;
                std::vector<uint32_t> order(n);
                for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
                for (uint32_t i : order) inOrder.push_back(i);
                std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return w.keys[a] < w.keys[b]; });
                for (uint32_t i : order) byKey.push_back(i);
                std::shuffle(order.begin(), order.end(), std::mt19937(3));
                for (uint32_t i : order) shuffled.push_back(i);
                for (const BlockArray<uint32_t>* o : {&inOrder, &byKey, &shuffled}) {
                    // A repeat is cited right after the hit whose record it shares, or not at all.
                    if (repeats && o == &shuffled) continue;
                    CitationOrder c;
                    c.offsets = &w.offsets;
                    BlockArray<uint32_t> none;
                    c.order = o == &inOrder ? &none : o;
                    c.count = n;
                    c.skipRepeats = repeats;
                    const BlockArray<uint32_t> marks = marksOf(w, c);
                    c.marks = &marks;
                    CitedRecords cited;
                    QuietClock clock;
                    Step step = Step::silent(clock);
                    ASSERT_EQ(CitedRecords::Outcome::Done, cited.arrange(records, c, step));
                    CitedRecords::Cursor reading(cited, &clock), ahead(cited, &clock);
                    for (size_t at = 0; at < n; at += 7000) {
                        expectCited(w, c, ahead, at, std::min(n, at + 7000));
                        expectCited(w, c, reading, at, std::min(n, at + 7000));
                    }
                }
                records.endRun();
            }
        }
    }
}

// What cannot be written or read back is told, never cited empty: a folder that is not there,
// something other than a file at the records' name, a write refused (the file-size limit
// stands for a full disk: the records are then emptied), and records cut short behind the
// program's back.
TEST(CitedRecords, FailuresAreToldNotHidden) {
    TempDir dir;
    ContextRecords records;
    EXPECT_FALSE(records.create(dir.file("no/such/folder/records.txt"), 3));
    EXPECT_FALSE(records.create("/dev/full", 3));
    {
        ContextRecords limited;
        ASSERT_TRUE(limited.create(dir.file("limited.txt"), 2));
        FileSizeLimit limit(1000);
        for (int i = 0; i < 100; ++i) {
            limited.begin() += "reference\n" + std::string(100, 'c') + "\n";
            limited.end();
        }
        EXPECT_FALSE(limited.finishWriting());
        EXPECT_EQ(EFBIG, limited.error());
        limited.close();
        struct stat st;
        ASSERT_EQ(0, ::stat(dir.file("limited.txt").c_str(), &st));
        EXPECT_EQ(0, st.st_size);
    }
    for (bool inOrder : {true, false}) {
        ASSERT_TRUE(records.create(dir.file("records.txt"), 2));
        const Written w = writeRecords(records, 2, 3000, false);
        ASSERT_TRUE(records.finishWriting());
        ASSERT_EQ(0, ::truncate(dir.file("records.txt").c_str(), w.offsets[1500]));
        BlockArray<uint32_t> order;
        for (size_t i = 0; i < 3000; ++i) order.push_back(static_cast<uint32_t>(inOrder ? i : 2999 - i));
        CitationOrder c;
        c.offsets = &w.offsets;
        c.order = &order;
        c.count = 3000;
        const BlockArray<uint32_t> marks = marksOf(w, c);
        c.marks = &marks;
        CitedRecords cited;
        QuietClock clock;
        Step step = Step::silent(clock);
        const CitedRecords::Outcome arranged = cited.arrange(records, c, step);
        bool read = arranged == CitedRecords::Outcome::Done;
        CitedRecords::Cursor cursor(cited, &clock);
        std::string_view reference, context;
        for (size_t pos = 0; read && pos < 3000; ++pos) read = cursor.at(pos, reference, context);
        EXPECT_FALSE(read) << inOrder;
        EXPECT_NE(0, cited.error()) << inOrder;
    }
}

// The records' file is the program's own: one that went missing comes back private, and a link
// put in its place is taken away, never written through.
TEST(ContextRecords, AFileGoneOrReplacedComesBackPrivate) {
    TempDir dir;
    const std::string path = dir.file("jex-records.htm"), elsewhere = dir.file("elsewhere.txt");
    {
        ContextRecords records;
        ASSERT_TRUE(records.create(path, 2));
        struct stat st;
        ASSERT_EQ(0, ::stat(path.c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 07777);
    }
    ASSERT_EQ(0, ::unlink(path.c_str()));
    {
        FILE* f = std::fopen(elsewhere.c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs("someone else's", f);
        std::fclose(f);
    }
    ASSERT_EQ(0, ::symlink(elsewhere.c_str(), path.c_str()));
    ContextRecords records;
    ASSERT_TRUE(records.create(path, 2));
    records.begin() += "r\nc\n";
    records.end();
    ASSERT_TRUE(records.finishWriting());
    struct stat st;
    ASSERT_EQ(0, ::lstat(path.c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    ASSERT_EQ(0, ::stat(elsewhere.c_str(), &st));
    EXPECT_EQ(14, st.st_size);
    // Kept by its descriptor: the name taken away meanwhile, the records still read back.
    ASSERT_EQ(0, ::unlink(path.c_str()));
    BlockArray<long> offsets{0};
    BlockArray<uint32_t> none, marks{1};
    CitationOrder c{&offsets, &none, &marks, 1};
    CitedRecords cited;
    QuietClock clock;
    Step step = Step::silent(clock);
    ASSERT_EQ(CitedRecords::Outcome::Done, cited.arrange(records, c, step));
    CitedRecords::Cursor cursor(cited, &clock);
    std::string_view reference, context;
    ASSERT_TRUE(cursor.at(0, reference, context));
    EXPECT_EQ("r", reference);
    EXPECT_EQ("c", context);
}
