#include <gtest/gtest.h>

#include "core/selection/keystable.h"
#include "core/session/session.h"
#include "support/bytes_read.h"
#include "support/recording_host.h"
#include "support/run_fixture.h"
#include "support/temp_dir.h"

namespace {

using Row = std::array<std::string, 3>;

std::vector<Row> rows(const Session& s) {
    std::vector<Row> out;
    for (size_t i = 0; i < s.keyTexts.size(); ++i)
        out.push_back({s.keyChoices[i], s.keyModifiers[i], s.keyTexts[i]});
    return out;
}

TEST(KeysTable, AddKeepsRowsUniqueAndNonEmpty) {
    Session s;
    EXPECT_TRUE(AddKey(s, "Keys", "prefix", "love"));
    EXPECT_FALSE(AddKey(s, "Keys", "prefix", "love"));
    EXPECT_TRUE(AddKey(s, "Keys", "word", "love"));
    EXPECT_TRUE(AddKey(s, "Keys", "word", "Love"));  // case matters
    EXPECT_FALSE(AddKey(s, "Keys", "word", ""));
    EXPECT_EQ(s.keyTexts.size(), 3u);
    EXPECT_TRUE(TestKey(s, "Keys", "word", "love"));
    EXPECT_FALSE(TestKey(s, "Phrase", "word", "love"));
}

// A table whose three lists differ in length (a damaged project) gets its new rows whole, by hand
// and by import alike: each list is cut to the table's rows first, whichever is the longest.
TEST(KeysTable, RowsAddedToListsOfUnequalLengthStandTogether) {
    for (int longest = 0; longest < 3; ++longest) {
        SCOPED_TRACE(longest);
        for (const bool imported : {false, true}) {
            Session s;
            s.keyChoices = {"Keys"};
            s.keyModifiers = {"word"};
            s.keyTexts = {"love"};
            std::vector<std::string>* lists[] = {&s.keyChoices, &s.keyModifiers, &s.keyTexts};
            lists[longest]->push_back("stray");
            if (imported)
                EXPECT_EQ(GetKeysFromText(s, "Phrase:prefix\nthe end\n"), 1);
            else
                EXPECT_TRUE(AddKey(s, "Phrase", "prefix", "the end"));
            EXPECT_EQ(rows(s), (std::vector<Row>{{"Keys", "word", "love"}, {"Phrase", "prefix", "the end"}}));
        }
    }
}

TEST(KeysTable, ExportBytes) {
    Session s;
    AddKey(s, "Keys", "prefix", "love");
    AddKey(s, "Keys", "prefix", "hate");
    AddKey(s, "Phrase", "word", "the end");
    EXPECT_EQ(ExportKeysText(s, "dream", "Keys", "word"),
              "Keys:prefix\nlove\nhate\nPhrase:word\nthe end\nKeys:word:\ndream\n");
    // The typed key is in the table already: only the table.
    EXPECT_EQ(ExportKeysText(s, "love", "Keys", "prefix"),
              "Keys:prefix\nlove\nhate\nPhrase:word\nthe end\n");
    // A pair that comes back later gets its header again.
    AddKey(s, "Keys", "prefix", "joy");
    EXPECT_EQ(ExportKeysText(s, "", "Keys", "prefix"),
              "Keys:prefix\nlove\nhate\nPhrase:word\nthe end\nKeys:prefix\njoy\n");
    Session empty;
    EXPECT_EQ(ExportKeysText(empty, "", "Keys", "prefix"), "");
    // A typed Series key is tested as a Keys row but written under its own header.
    Session series;
    AddKey(series, "Series", "word", "a b");
    EXPECT_EQ(ExportKeysText(series, "a b", "Series", "word"), "Series:word\na b\nSeries:word:\na b\n");
}

TEST(KeysTable, ImportHeadersModifiersAndLineEnds) {
    Session s;
    AddKey(s, "Keys", "prefix", "old");
    int added = GetKeysFromText(
        s, "love\r\n\r\nPHRASE:Anywhere\r\nthe end\ra:word\nseries\nkeys:\nx:y:z\n\nlast");
    EXPECT_EQ(added, 6);
    EXPECT_EQ(rows(s), (std::vector<Row>{{"Keys", "prefix", "old"},
                                         {"Keys", "prefix", "love"},
                                         {"Phrase", "anywhere", "the end"},
                                         {"Phrase", "word", "a:word"},
                                         {"Phrase", "word", "series"},  // a key, not a header
                                         {"Keys", "word", "x:y:z"},
                                         {"Keys", "word", "last"}}));
    Session only;
    EXPECT_EQ(GetKeysFromText(only, "Phrase:anywhere\n"), 0);
}

// A keys-table file is read within bounds, like a project file: a file far too large is refused
// by its size before a byte of it is read, a line of more than 1 MB refuses the whole file, and
// nothing of either reaches the table.
TEST(KeysTable, AHugeFileOrLineIsRefusedWhole) {
    TempDir dir;
    RecordingHost host;
    Session s;
    AddKey(s, "Keys", "prefix", "kept");
    const std::string huge = sparseFile(dir.file("huge.txt"), 1ull << 30, "Phrase:word\nlove\n");
    ASSERT_FALSE(huge.empty());
    const unsigned long long before = bytesReadByProcess();
    EXPECT_EQ(-1, GetKeys(s, huge, host));
    EXPECT_LT(bytesReadByProcess() - before, 1ull << 20);
    EXPECT_EQ(std::vector<std::string>{"The keys-table file " + huge + " is larger than 64 MB: nothing of it is read."},
              host.messages);

    host.messages.clear();
    const std::string longLine =
        dir.write("long.txt", "love\r\nhate\r\n" + std::string(kMaxKeysTableLine + 1, 'x') + "\nmore\n");
    EXPECT_EQ(-1, GetKeys(s, longLine, host));
    EXPECT_EQ(std::vector<std::string>{"Line 3 of the keys-table file " + longLine +
                                       " is longer than 1 MB: nothing of the file is read."},
              host.messages);
    EXPECT_EQ((std::vector<Row>{{"Keys", "prefix", "kept"}}), rows(s));

    // A line of exactly the bound is a key.
    host.messages.clear();
    const std::string atBound = dir.write("bound.txt", "Phrase:word\n" + std::string(kMaxKeysTableLine, 'y') + "\n");
    EXPECT_EQ(1, GetKeys(s, atBound, host));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(2u, s.keyTexts.size());
    // A folder is no keys-table file.
    EXPECT_EQ(-1, GetKeys(s, dir.path(), host));
    EXPECT_EQ(std::vector<std::string>{"Cannot open file " + dir.path() + ": Is a directory"}, host.messages);
}

TEST(KeysTable, FileRoundTripKeepsRows) {
    TempDir dir;
    RecordingHost host;
    Session s;
    AddKey(s, "Keys", "prefix", "love");
    AddKey(s, "Series", "word", "series");
    AddKey(s, "allKeys", "anywhere", "a b c");
    AddKey(s, "Keys", "prefix", "hate");
    ASSERT_TRUE(ExportKeys(s, dir.file("KeysTable.txt"), "", "Keys", "prefix", host));
    Session t;
    EXPECT_EQ(GetKeys(t, dir.file("KeysTable.txt"), host), 4);
    EXPECT_EQ(rows(t), rows(s));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(GetKeys(t, dir.file("missing.txt"), host), -1);
    EXPECT_FALSE(ExportKeys(s, dir.file("no/such/dir/k.txt"), "", "Keys", "prefix", host));
    EXPECT_EQ(host.messages.back(), "Cannot write " + dir.file("no/such/dir/k.txt") + ": No such file or directory");
}

}  // namespace

namespace {

// Keys that hold ':' survive an export and import with the same rows, or are named as not
// written; the rows after them keep their kind and modifier.
TEST(KeysTable, KeysWithColonsRoundTripOrAreNamed) {
    TempDir dir;
    RecordingHost host;
    Session s;
    const std::vector<Row> table = {
        {"Keys", "prefix", "love"},
        {"Keys", "prefix", "Series:x"},   // would read as a header
        {"Keys", "prefix", "a:word"},     // would read under the modifier word
        {"Keys", "prefix", "hate"},
        {"Phrase", "word", "a:word"},     // under its own modifier it reads back as it is
        {"Keys", "word", "x:y:z"},
        {"allKeys", "anywhere", "b:prefix"},
        {"Series", "word", "keys:"},
        {"Keys", "word", "c:WORD"},
        {"Keys", "", "no modifier"},      // no header can name it
    };
    for (const Row& r : table) AddKey(s, r[0], r[1], r[2]);
    const std::string path = dir.file("KeysTable.txt");
    ASSERT_TRUE(ExportKeys(s, path, "Series:y", "Keys", "word", host));
    EXPECT_EQ("Keys:prefix\nlove\nhate\nPhrase:word\na:word\nKeys:word\nx:y:z\nc:WORD\n", readFileBytes(path));
    ASSERT_EQ(1u, host.messages.size());
    EXPECT_EQ("A keys table file cannot hold these keys; they were not written to " + path +
                  ":\nSeries:x\na:word\nb:prefix\nkeys:\nno modifier\nSeries:y",
              host.messages[0]);

    Session back;
    EXPECT_EQ(5, GetKeys(back, path, host));
    EXPECT_EQ((std::vector<Row>{table[0], table[3], table[4], table[5], table[8]}), rows(back));

    // A typed key that fits is written under its header, as before.
    host.messages.clear();
    ASSERT_TRUE(ExportKeys(back, path, "d:word", "Series", "word", host));
    EXPECT_EQ("Keys:prefix\nlove\nhate\nPhrase:word\na:word\nKeys:word\nx:y:z\nc:WORD\nSeries:word:\nd:word\n",
              readFileBytes(path));
    EXPECT_TRUE(host.messages.empty());
}

}  // namespace

namespace {

// A file of many rows, some of them already in the table and some twice in the file, is read
// into the rows it adds once each, in file order, with its progress shown as it goes.
TEST(KeysTable, ALargeImportAddsEachNewRowOnceAndShowsItsProgress) {
    TempDir dir;
    Session s;
    AddKey(s, "Keys", "word", "w7");
    AddKey(s, "Phrase", "word", "w8");  // another kind: w8 is new under Keys
    std::string file = "Keys:word\n";
    for (int i = 0; i < 200000; ++i) file += "w" + std::to_string(i % 150000) + "\n";
    RecordingHost host;
    host.countedTime = true;
    EXPECT_EQ(149999, GetKeys(s, dir.write("big.txt", file), host));
    ASSERT_EQ(150001u, s.keyTexts.size());
    const std::vector<Row> added = rows(s);
    EXPECT_EQ((Row{"Keys", "word", "w0"}), added[2]);
    EXPECT_EQ((Row{"Keys", "word", "w6"}), added[8]);
    EXPECT_EQ((Row{"Keys", "word", "w8"}), added[9]);
    EXPECT_EQ((Row{"Keys", "word", "w149999"}), added.back());
    EXPECT_EQ(std::vector<std::string>{"Importing keys"}, host.statuses);
    EXPECT_EQ(1000, host.lastProgress);
    // The gauge moves on between the yields.
    long partWay = 0;
    for (const auto& seen : host.yieldsSeen) partWay += seen.second > 0 && seen.second < 1000;
    EXPECT_GT(partWay, 10);
    EXPECT_FALSE(host.progressBackwards);
    EXPECT_FALSE(host.progressBeyondRange);
    EXPECT_TRUE(host.messages.empty());
}

}  // namespace

namespace {

// No key holds a NUL byte (the key scan cuts the key short there, or its word in two): a
// keys-table file is read as though its NUL bytes were not there, and that is said once for the file. A key keeps its other
// bytes and is searched as shown, a line of nothing else adds no row, so the run counts the rows
// whose sections it writes. A row that holds one is not written to a file, which would not read
// it back.
TEST(KeysTable, NulBytesAreLeftOutAndSaidOnce) {
    RunFixture f;
    f.files({{"a.txt", "x lord y lo rd\n"}});
    using namespace std::string_literals;
    const std::string path = f.dir.write("nul.txt", "Keys:word\nx\n\0\0\0\nPhr\0ase:word\nlo\0rd\n\0y\0\n"s);
    EXPECT_EQ(3, GetKeys(f.s, path, f.host));
    EXPECT_EQ((std::vector<Row>{{"Keys", "word", "x"}, {"Phrase", "word", "lord"}, {"Phrase", "word", "y"}}),
              rows(f.s));
    EXPECT_EQ(std::vector<std::string>{"Line 3 of the keys-table file " + path +
                                       " holds a NUL byte, which no key can hold: the file's 7 NUL bytes were left out."},
              f.host.messages);
    f.rs.keysTable = true;
    f.rs.indexLayout = true;
    const RunResult r = f.kwic("");
    EXPECT_EQ(" 3 Entries, 3 citations", r.countsLine);
    EXPECT_EQ("x<BR></BR>\n1,<BR></BR>\n<BR></BR>\nlord&nbsp;<BR></BR>\n1,<BR></BR>\n<BR></BR>\ny&nbsp;<BR></BR>\n1,", body(r));

    RecordingHost host;
    Session s;
    EXPECT_EQ(1, GetKeysFromText(s, "a\0b\n"s, &host));
    EXPECT_EQ((std::vector<Row>{{"Keys", "prefix", "ab"}}), rows(s));
    EXPECT_EQ(std::vector<std::string>{"Line 1 of the keys-table file holds a NUL byte, which no key can hold: it was left out."},
              host.messages);
    ASSERT_TRUE(AddKey(s, "Keys", "prefix", "c\0d"s));
    std::vector<std::string> notWritten;
    EXPECT_EQ("Keys:prefix\nab\n", ExportKeysText(s, "", "Keys", "prefix", &notWritten));
    EXPECT_EQ(std::vector<std::string>{"c\0d"s}, notWritten);
}

}  // namespace
