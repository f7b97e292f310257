#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "core/concordance/contextrecords.h"
#include "support/temp_dir.h"

namespace {

struct Written {
    std::vector<long> offsets;
    std::vector<std::string> references, contexts;
};

// Records of many sizes, a few longer than a block read, in the given layout.
Written writeRecords(ContextRecords& records, int lines) {
    Written w;
    std::mt19937 g(7);
    for (int i = 0; i < 3000; ++i) {
        const size_t size = i % 500 == 17 ? ContextRecords::kBlock + 333 : g() % 300;
        std::string reference = "ref" + std::to_string(i);
        std::string context(size, static_cast<char>('a' + i % 26));
        w.offsets.push_back(records.offset());
        std::string& r = records.begin();
        r += reference + "\n" + context + "\n";
        if (lines == 3) r += "000012000003\n";
        records.end();
        w.references.push_back(reference);
        w.contexts.push_back(context);
    }
    return w;
}

}  // namespace

// Every record reads back whole by its offset, whether the records come in file order (read in
// blocks), in another order (read one at a time) or are longer than a block.
TEST(ContextRecords, RecordsReadBackByOffsetInAnyOrder) {
    for (int lines : {2, 3}) {
        TempDir dir;
        ContextRecords records;
        ASSERT_TRUE(records.create(dir.file("records.txt"), lines));
        const Written w = writeRecords(records, lines);
        ASSERT_TRUE(records.finishWriting());
        std::vector<size_t> order(w.offsets.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) std::shuffle(order.begin(), order.end(), std::mt19937(3));
            BlockArray<long> offsets;
            for (size_t i : order) offsets.push_back(w.offsets[i]);
            ASSERT_TRUE(records.openForReading(dir.file("records.txt")));
            for (size_t l = 0; l < order.size(); ++l) {
                std::string_view reference, context;
                ASSERT_TRUE(records.read(offsets, static_cast<long>(l), reference, context)) << l;
                ASSERT_EQ(w.references[order[l]], reference) << l;
                ASSERT_TRUE(w.contexts[order[l]] == context) << l;
            }
            records.close();
        }
    }
}

TEST(ContextRecords, FailuresAreToldNotHidden) {
    TempDir dir;
    ContextRecords records;
    EXPECT_FALSE(records.create(dir.file("no/such/folder/records.txt"), 3));
    EXPECT_FALSE(records.openForReading(dir.file("missing.txt")));
    // A full disk: the records written are reported lost with the system's reason.
    ContextRecords full;
    ASSERT_TRUE(full.create("/dev/full", 2));
    full.begin() += "ref\ncontext\n";
    full.end();
    EXPECT_FALSE(full.finishWriting());
    EXPECT_EQ(ENOSPC, full.error());
    // An offset outside what was written reads nothing.
    ASSERT_TRUE(records.create(dir.file("records.txt"), 2));
    records.begin() += "r\nc\n";
    records.end();
    ASSERT_TRUE(records.finishWriting());
    ASSERT_TRUE(records.openForReading(dir.file("records.txt")));
    std::string_view reference, context;
    EXPECT_FALSE(records.read(BlockArray<long>{4}, 0, reference, context));
    EXPECT_TRUE(records.read(BlockArray<long>{0}, 0, reference, context));
    EXPECT_EQ("r", reference);
    EXPECT_EQ("c", context);
}
