/*
 * Checks that alphabets survive a save and a load, and that a failed read or write leaves the
 * catalogue and the disk as they were. SaveAlphabetFile writes either the one edited alphabet or
 * the whole catalogue, and GetSchemesFromFile reads a file back, merging or overwriting as its
 * flag says. Files live in a TempDir of the test's own, and a RecordingHost collects the messages,
 * which are compared word for word. Expected bytes, line counts and line numbers are counted from
 * kHeader and kRomanBlock, so changing either string shifts them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "core/alphabet/alphabetfile.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace {

const std::string kHeader =
    "<?xml version=\"1.0\" standalone=\"yes\"?>\n"
    "<!DOCTYPE jexdata [\n"
    "<!ELEMENT jexdata (block*)>\n"
    "<!ELEMENT block (alphabet, capital, smaller, codings, hint?)>\n"
    "<!ELEMENT alphabet (#PCDATA)>\n"
    "<!ELEMENT capital (#PCDATA)>\n"
    "<!ELEMENT smaller (#PCDATA)>\n"
    "<!ELEMENT codings (#PCDATA)>\n"
    "<!ELEMENT hint (#PCDATA)>\n"
    "]>\n"
    "<jexdata>\n";

// Six lines and no hint, with one coding digit for each of the 26 letters. It has to match byte
// for byte what saving RomanAlphabet() writes.
const std::string kRomanBlock =
    "<block>\n"
    "<alphabet>Roman</alphabet>\n"
    "<capital>ABCDEFGHIJKLMNOPQRSTUVWXYZ</capital>\n"
    "<smaller>abcdefghijklmnopqrstuvwxyz</smaller>\n"
    "<codings>11111111111111111111111111</codings>\n"
    "</block>\n";

// Tests address the schemes by position, Greek at 0 and Latin at 1, so the order matters. The
// Greek letters are single CP1253 bytes, not UTF-8.
AlphabetCatalogue twoAlphabets() {
    AlphabetCatalogue cat;
    cat.AddScheme("Greek", "\xC1\xC2", "\xE1\xE2", "11", "CP1253");
    cat.AddScheme("Latin", "AB", "ab", "11", "");
    return cat;
}

TEST(AlphabetFile, CustomRomanIsTwentyLines) {
    TempDir dir;
    RecordingHost host;
    const std::string path = dir.file("custom.dat");
    // With the flag false the catalogue is not written: Greek and Latin stay out and the file
    // holds just the alphabet passed in.
    ASSERT_TRUE(SaveAlphabetFile(path, twoAlphabets(), false, RomanAlphabet(), host));
    const std::string bytes = readFileBytes(path);
    EXPECT_BYTES_EQ(kHeader + kRomanBlock + "</jexdata>\n\n\n", bytes);
    // 11 header lines, 6 for the block and 3 line feeds from the closing tag on make 20.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 20);
    EXPECT_EQ(bytes.find('\r'), std::string::npos);

    // A hint adds one line.
    AlphabetEntry withHint = RomanAlphabet();
    withHint.hint = "CP1252 Latin letters";
    const std::string text = AlphabetFileText({withHint});
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 21);
    // Spaces inside the text are written as numeric character references, and the hint is the last
    // element of its block.
    EXPECT_NE(text.find("<hint>CP1252&#32;Latin&#32;letters</hint>\n</block>\n"), std::string::npos);
}

TEST(AlphabetFile, EveryByteValueRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    // The strings hold a zero byte at position 0 of "all", so reader and writer must go by length
    // and not stop at a terminator. The name also starts with the characters XML treats specially.
    AlphabetEntry e{"n \"&'<>\xFF" + all, all, all, all, "hint " + all};
    TempDir dir;
    RecordingHost host;
    const std::string path = dir.file("all.dat");
    ASSERT_TRUE(SaveAlphabetFile(path, AlphabetCatalogue{}, false, e, host));
    // The file is plain printable ASCII but for its line feeds.
    for (unsigned char c : readFileBytes(path)) EXPECT_TRUE(c == '\n' || (c >= 32 && c < 128));

    AlphabetCatalogue cat;
    ASSERT_TRUE(GetSchemesFromFile(cat, path, false, host));
    EXPECT_TRUE(host.messages.empty());
    ASSERT_EQ(cat.size(), 1u);
    const AlphabetEntry got = cat.entry(0);
    EXPECT_EQ(got.name, e.name);
    EXPECT_EQ(got.capital, all);
    EXPECT_EQ(got.smaller, all);
    EXPECT_EQ(got.codings, all);
    EXPECT_EQ(got.hint, e.hint);
}

TEST(AlphabetFile, SaveAllReadsBackWithTheEditorsVersionWinning) {
    TempDir dir;
    RecordingHost host;
    const std::string path = dir.file("all.dat");
    AlphabetEntry edited{"Latin", "ABC", "abc", "111", "edited"};
    // With the flag true the whole catalogue is written, and the edited entry takes the place of
    // the one with the same name. Latin therefore appears once, with ABC and not AB.
    ASSERT_TRUE(SaveAlphabetFile(path, twoAlphabets(), true, edited, host));
    AlphabetCatalogue cat;
    cat.AddScheme("Old", "O", "o", "1", "");
    ASSERT_TRUE(GetSchemesFromFile(cat, path, false, host));  // overwrite: "Old" goes
    EXPECT_EQ(cat.schemeAlphabet, (std::vector<std::string>{"Greek", "Latin"}));
    EXPECT_EQ(cat.schemeCapital[1], "ABC");
    EXPECT_EQ(cat.schemeHint[1], "edited");
    EXPECT_EQ(cat.schemeHint[0], "CP1253");
    EXPECT_EQ(cat.schemeSmaller[0], "\xE1\xE2");
}

TEST(AlphabetFile, MergeReplacesSameNameAndKeepsTheRest) {
    TempDir dir;
    RecordingHost host;
    const std::string path = dir.write("m.dat", AlphabetFileText({{"Latin", "X", "x", "1", ""}}));
    AlphabetCatalogue cat = twoAlphabets();
    // Merging matches by name: the file's Latin takes over slot 1, so the size stays 2 instead of
    // growing to 3.
    ASSERT_TRUE(GetSchemesFromFile(cat, path, true, host));
    ASSERT_EQ(cat.size(), 2u);
    EXPECT_EQ(cat.schemeCapital[1], "X");
    EXPECT_EQ(cat.schemeHint[1], "");
    EXPECT_EQ(cat.schemeCapital[0], "\xC1\xC2");
}

TEST(AlphabetFile, MissingFile) {
    TempDir dir;
    const std::string path = dir.file("none.dat");
    {  // Start-up: nothing loaded, so the built-in alphabet alone.
        RecordingHost host;
        AlphabetCatalogue cat;
        // The result is false although the catalogue ends up usable, because an empty one is given
        // the built-in alphabet. A caller cannot take false to mean that there are no alphabets.
        EXPECT_FALSE(GetSchemes(cat, dir.path(), host));
        ASSERT_EQ(cat.size(), 1u);
        EXPECT_EQ(cat.entry(0).name, "Roman");
        EXPECT_EQ(cat.entry(0).capital, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        EXPECT_EQ(cat.entry(0).codings, std::string(26, '1'));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], "Cannot open file " + dir.path() + "/jex.dat: No such file or directory");
    }
    for (bool merge : {true, false}) {  // A failed read changes nothing, and says why.
        for (const auto& [file, reason] : {std::pair<std::string, std::string>{path, "No such file or directory"},
                                           {dir.path(), "Is a directory"}}) {
            RecordingHost host;
            AlphabetCatalogue cat = twoAlphabets();
            EXPECT_FALSE(GetSchemesFromFile(cat, file, merge, host));
            EXPECT_EQ(cat.schemeAlphabet, twoAlphabets().schemeAlphabet);
            EXPECT_EQ(std::vector<std::string>{"Cannot open file " + file + ": " + reason}, host.messages);
        }
    }
}

TEST(AlphabetFile, DamagedFilesChangeNothingWithOneMessage) {
    // The cut point below is found by searching for a smaller element that starts with b. Roman's
    // starts with a, so the search lands in this second block.
    const std::string good = kHeader + kRomanBlock + "<block>\n<alphabet>B</alphabet>\n"
                             "<capital>B</capital>\n<smaller>b</smaller>\n<codings>1</codings>\n"
                             "</block>\n</jexdata>\n\n\n";
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"truncated inside a block", good.substr(0, good.find("<smaller>b")),
         "unexpected end of file at line 21"},
        {"cut after the last block", good.substr(0, good.find("</jexdata>")),
         "unexpected end of file at line 24"},
        {"cut in the header", kHeader.substr(0, 60), "unexpected end of file at line 4"},
        {"empty file", "", "unexpected end of file at line 1"},
        {"missing end tags",
         kHeader + "<block>\n<alphabet>X</alphabet>\n<capital>X\n<smaller>x</smaller>\n"
                   "<codings>1</codings>\n</block>\n</jexdata>\n",
         "missing /capital at line 15 (found smaller)"},
        {"foreign first line", "<?xml version=\"1.0\"?>\n" + good.substr(good.find('\n') + 1),
         "<?xml version=\"1.0\"?>"},
        {"blank before line 2", good.substr(0, good.find('\n') + 1) + " " +
                                    good.substr(good.find('\n') + 1),
         " <!DOCTYPE jexdata ["},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // Overwriting must be as harmless as merging here: if the old schemes were cleared before
        // the whole file had been read, Greek and Latin would be lost.
        for (bool merge : {false, true}) {
            RecordingHost host;
            AlphabetCatalogue cat = twoAlphabets();
            const std::string path = dir.write("bad.dat", c.bytes);
            EXPECT_FALSE(GetSchemesFromFile(cat, path, merge, host)) << c.what;
            EXPECT_EQ(cat.schemeAlphabet, twoAlphabets().schemeAlphabet) << c.what;
            ASSERT_EQ(host.messages.size(), 1u) << c.what;
            EXPECT_EQ(host.messages[0], c.message) << c.what;
        }
        // Into an empty catalogue (start-up) the built-in alphabet stands in.
        RecordingHost host;
        AlphabetCatalogue cat;
        GetSchemesFromFile(cat, dir.write("bad.dat", c.bytes), false, host);
        ASSERT_EQ(cat.size(), 1u) << c.what;
        EXPECT_EQ(cat.entry(0).name, "Roman");
    }
}

TEST(AlphabetFile, ReaderVariations) {
    RecordingHost host;
    TempDir dir;
    // Each input gets a new catalogue, so no scheme carries over from the one before. The host is
    // shared, so the later check for no messages covers the earlier loads too.
    auto load = [&](const std::string& bytes) {
        AlphabetCatalogue cat;
        EXPECT_TRUE(GetSchemesFromFile(cat, dir.write("v.dat", bytes), false, host));
        return cat;
    };
    std::string crlf;
    for (char c : kHeader + kRomanBlock + "</jexdata>\n\n\n") {
        // A CR left at the end of a header line would make it differ from the expected text, so
        // the reader has to accept both line endings.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    EXPECT_EQ(load(crlf).entry(0).capital, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");

    // Header lines in other letter case; a capless group and two capital groups; elements
    // on fewer lines; no end tag before the next block; an unknown element stops reading.
    std::string header = kHeader;
    // Both replacements are as long as what they replace, 5 and 15 characters, so only the letter
    // case changes.
    header.replace(header.find("<?xml"), 5, "<?XML");
    header.replace(header.find("DOCTYPE jexdata"), 15, "doctype JEXDATA");
    AlphabetCatalogue cat = load(
        header +
        "<block><alphabet>Cap</alphabet><capless>AB</capless><codings>11</codings>"
        "<capital>C</capital><smaller>c</smaller><codings>1</codings></block>\n"
        "<block>\n<alphabet>Two</alphabet>\n<capital>A</capital><smaller>a</smaller>"
        "<codings>1</codings>\n  <capital>B</capital>\n<smaller>b</smaller>\n"
        "<codings>2</codings>\n<hint>h</hint>\n"
        "<block><alphabet>Three</alphabet><capital>T</capital><smaller>t</smaller>"
        "<codings>1</codings><extra>x</extra></block>\n"
        "<block><alphabet>Never</alphabet><capital>N</capital><smaller>n</smaller>"
        "<codings>1</codings></block>\n</jexdata>\n");
    // The message after << is evaluated only when the check fails, so the empty list is never
    // indexed.
    EXPECT_TRUE(host.messages.empty()) << host.messages[0];
    // The file order is Cap, Two, Three, but the schemes come back sorted by name, which puts Two
    // at position 2. Three is kept although the unknown element ended the reading inside it, and
    // Never, which follows, is not reached.
    ASSERT_EQ(cat.schemeAlphabet, (std::vector<std::string>{"Cap", "Three", "Two"}));
    // Capless letters go into both cases: AB is added to capital and smaller alike, then C and c
    // follow. The codings 11 and 1 join to 111, still one for each letter.
    EXPECT_EQ(cat.entry(0).capital, "ABC");
    EXPECT_EQ(cat.entry(0).smaller, "ABc");
    EXPECT_EQ(cat.entry(0).codings, "111");
    // The two groups are joined in file order, A then B and 1 then 2.
    EXPECT_EQ(cat.entry(2).capital, "AB");
    EXPECT_EQ(cat.entry(2).codings, "12");
    EXPECT_EQ(cat.entry(2).hint, "h");

    // One header line fewer: the first block's tag is passed over with the root line's first
    // character, so the first tag is "alphabet" and nothing is read: Roman stands in.
    std::string short_header = kHeader;
    // The length includes the line feed, so the whole line goes and the header has ten lines
    // instead of eleven.
    short_header.erase(short_header.find("<!ELEMENT hint"), std::string("<!ELEMENT hint (#PCDATA)>\n").size());
    AlphabetCatalogue none = load(short_header +
                                  "<block>\n<alphabet>X</alphabet>\n<capital>X</capital>\n"
                                  "<smaller>x</smaller>\n<codings>1</codings>\n</block>\n</jexdata>\n");
    // load() also expects a true result, so a file in which no block is found does not count as a
    // failed read.
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none.entry(0).name, "Roman");
}

TEST(AlphabetFile, WriteFailureKeepsTheOldFile) {
    TempDir dir;
    RecordingHost host;
    const std::string path = dir.write("keep.dat", "old bytes");
    EXPECT_FALSE(SaveAlphabetFile(dir.file("no/such/folder.dat"), twoAlphabets(), true,
                                  RomanAlphabet(), host));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Cannot write " + dir.file("no/such/folder.dat") + ": No such file or directory");
    // A folder in the way of the target: nothing replaced, nothing left behind.
    const std::string sub = dir.file("sub");
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    // The name is taken by a folder, so this save fails at a different point from the one above,
    // where the parent folder was missing.
    EXPECT_FALSE(SaveAlphabetFile(sub, twoAlphabets(), true, RomanAlphabet(), host));
    EXPECT_EQ(readFileBytes(path), "old bytes");
    ASSERT_TRUE(SaveAlphabetFile(path, twoAlphabets(), true, RomanAlphabet(), host));
    EXPECT_NE(readFileBytes(path), "old bytes");
    // The two entries are keep.dat and sub. The -A option counts dot files as well, so a temporary
    // file left by either the failed or the successful save would raise the number and make the
    // command return non-zero.
    EXPECT_EQ(std::system(("test $(ls -A '" + dir.path() + "' | wc -l) -eq 2").c_str()), 0);
}

}  // namespace
