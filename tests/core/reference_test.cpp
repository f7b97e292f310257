#include <gtest/gtest.h>

#include <cstdio>

#include "core/concordance/reference.h"
#include "core/selection/reference_filter.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace {

struct Built {
    std::string reference;
    bool selected = false;
};

Built build(ReferenceBuilder& b, long lineNumber) {
    Built out;
    b.MakeReference(lineNumber, out.reference, out.selected);
    return out;
}

TEST(Reference, FormatCharacters) {
    TempDir dir;
    dir.write("one.txt", "x\n");
    const std::vector<std::string> files = {"one.txt", "/nowhere/gone.txt"};

    struct Case {
        const char* format;
        long shownLine;
        long eolCount;
        int file;
        const char* expected;
    };
    const Case cases[] = {
        // # is the line count the reader set (six columns and a space), ~ the file number
        // (three).
        {"#~", 5, 1, 0, "     5   1"},
        {"$", 0, 17, 0, "    17"},
        {"%", 0, 1, 0, "one.txt"},
        {"%", 0, 1, 1, "/nowhere/gone.txt"},
        {"@", 0, 1, 0, "one.txt"},
        {"@", 0, 1, 1, ""},          // the file does not exist: nothing
        {"@~", 0, 1, 1, "  2"},
        {"A", 0, 1, 0, "12"},
        {"AL", 0, 1, 0, "12 0007"},
        {"LA", 0, 1, 0, "0007 12"},
        {"B", 0, 1, 0, ""},          // empty value: nothing
        {"CA", 0, 1, 0, "  12"},    // start value " " gives two blanks ...
        {"AC", 0, 1, 0, "12"},       // ... which vanish at the end
        {"a1*&^!", 0, 1, 0, ""},     // characters outside the letters and specials are ignored
        {"", 0, 1, 0, ""},
    };
    for (const auto& c : cases) {
        ReferenceBuilder b;
        b.setUpReferences(c.format, 4, true, files, files.size(), dir.path(), nullptr);
        b.blankValues();
        b.runRefValues['A'] = "12";
        b.runRefValues['B'] = "";
        b.scanLine = 4;  // not what # shows
        b.shownLine = c.shownLine;
        b.eolCount = c.eolCount;
        b.filenumber = c.file;
        Built r = build(b, 7);
        EXPECT_EQ(c.expected, r.reference) << "format " << c.format;
        EXPECT_TRUE(r.selected);
        EXPECT_EQ("0007", b.runRefValues['L']);
    }
}

TEST(Reference, LineNumberStyle) {
    const std::vector<std::string> files;
    ReferenceBuilder b;
    b.setUpReferences("L", 4, false, files, 0, "", nullptr);
    EXPECT_EQ("   7", build(b, 7).reference);
    EXPECT_EQ("12345", build(b, 12345).reference);
    // Digit counts from a file are bounded: 0 acts as 1 and 40 as 18.
    b.setUpReferences("L", 0, true, files, 0, "", nullptr);
    EXPECT_EQ("7", build(b, 7).reference);
    b.setUpReferences("L", 40, true, files, 0, "", nullptr);
    EXPECT_EQ("000000000000000007", build(b, 7).reference);
}

TEST(Reference, ControlBytesBecomeBlanks) {
    const std::vector<std::string> files;
    ReferenceBuilder b;
    b.setUpReferences("AB", 1, false, files, 0, "", nullptr);
    b.runRefValues['A'] = std::string("x\ty\0z", 5);
    b.runRefValues['B'] = "\r\n";
    EXPECT_EQ("x y z", build(b, 1).reference);
}

TEST(Reference, FileExistenceIsCheckedOncePerFile) {
    TempDir dir;
    std::string path = dir.write("f.txt", "x");
    const std::vector<std::string> files = {"f.txt"};
    ReferenceBuilder b;
    b.setUpReferences("@", 1, false, files, 1, dir.path(), nullptr);
    EXPECT_EQ("f.txt", build(b, 1).reference);
    std::remove(path.c_str());
    EXPECT_EQ("f.txt", build(b, 2).reference);
    // A new run checks again.
    b.setUpReferences("@", 1, false, files, 1, dir.path(), nullptr);
    EXPECT_EQ("", build(b, 3).reference);
}

TEST(Reference, FileCountBoundsTheList) {
    TempDir dir;
    dir.write("a.txt", "x");
    const std::vector<std::string> files = {"a.txt"};
    ReferenceBuilder b;
    // A count larger than the list uses the list; a file index past it shows nothing.
    b.setUpReferences("%@", 1, false, files, 5, dir.path(), nullptr);
    b.filenumber = 1;
    EXPECT_EQ("", build(b, 1).reference);
    b.filenumber = 0;
    EXPECT_EQ("a.txt a.txt", build(b, 1).reference);
}

TEST(Reference, FilterVerdicts) {
    RecordingHost host;
    ReferenceFilterSets sets;
    const std::vector<std::string> files;
    ReferenceBuilder b;
    // The sets are read when a pass sets up its references, as every run does after its filter
    // is installed.
    auto setUp = [&] { b.setUpReferences("AL", 1, false, files, 0, "", &sets); };
    setUp();
    b.blankValues();
    b.runRefValues['A'] = "12";

    // Filtering off: always selected, never stopped, whatever the sets say.
    sets.Setfilter("A=1", host);
    sets.stop.rows = 1;
    setUp();
    EXPECT_TRUE(build(b, 1).selected);
    EXPECT_FALSE(b.stopFilterMet);

    sets.isFiltered = true;
    sets.stop.state[0] = false;
    setUp();
    EXPECT_FALSE(build(b, 1).selected);
    EXPECT_FALSE(b.stopFilterMet);
    // The select test sees L as the line number being built.
    sets.Setfilter("L=5", host);
    setUp();
    EXPECT_FALSE(build(b, 4).selected);
    EXPECT_TRUE(build(b, 5).selected);

    // A stop row in force that accepts the reference sets the flag.
    sets.stop.rows = 1;
    sets.stop.style['A'] = kStyleFormula;
    sets.stop.filter[0]['A'] = "12";
    setUp();
    EXPECT_FALSE(build(b, 4).selected);
    EXPECT_TRUE(b.stopFilterMet);
}

}  // namespace
