// The application shell's core pieces: option settings, result-page display copies,
// temporary result files and the start state of the reference-filter sets.
#include <gtest/gtest.h>

#include <map>

#include "core/base/codepage.h"
#include "core/base/paths.h"
#include "core/base/settings.h"
#include "core/reports/displaycopy.h"
#include "core/selection/filtersets.h"
#include "support/temp_dir.h"

namespace {

// The display-copy tests below take the default code page to be CP1252. With another default, byte
// 0xE4 would no longer come out as a-umlaut and they would fail.
const int cp1252 = kDefaultCodePage;

// Runs the settings reader over a map in place of a file, so no disk is touched. A missing key
// returns false and leaves `value` alone, which lets the default stand; a key stored with an empty
// string returns true and counts as found.
CommandOptions readFrom(const std::map<std::string, std::string>& file) {
    return readOptionSettings([&](const std::string& key, std::string& value) {
        auto it = file.find(key);
        if (it == file.end()) return false;
        value = it->second;
        return true;
    });
}

// Every lookup fails here, so all twelve fields show their defaults. The word list width is a
// text, "80", not a number.
TEST(OptionSettings, MissingFileGivesTheDefaults) {
    CommandOptions o = readFrom({});
    EXPECT_FALSE(o.kdot);
    EXPECT_FALSE(o.bold);
    EXPECT_FALSE(o.let);
    EXPECT_FALSE(o.repeated);
    EXPECT_TRUE(o.whole);
    EXPECT_EQ(o.context, 60);
    EXPECT_EQ(o.refSep, ",");
    EXPECT_FALSE(o.occFreq);
    EXPECT_TRUE(o.citRefs);
    EXPECT_FALSE(o.leadingZero);
    EXPECT_EQ(o.sepWordlist, ", ");
    EXPECT_EQ(o.wordlistWidth, "80");
}

// Each text is stored under one switch that defaults to on and one that defaults to off, which
// tells "read as off" from "not a number, default kept".
TEST(OptionSettings, SwitchesAreNumbersAndOnlyOneIsOn) {
    struct Case {
        const char* stored;
        bool whole;  // default on
        bool kdot;   // default off
    };
    // "2" is a number other than 1, so both switches go off, even the one that defaults to on.
    // "1x" is no number, so each keeps its default: true, false. A leading blank is accepted,
    // trailing characters are not.
    const Case cases[] = {
        {"1", true, true},   {"0", false, false}, {"2", false, false}, {"-1", false, false},
        {"yes", true, false}, {"true", true, false}, {"", true, false}, {"1x", true, false},
        {" 1", true, true},
    };
    for (const Case& c : cases) {
        CommandOptions o = readFrom({{"/options/Whole", c.stored}, {"/options/Kdot", c.stored}});
        EXPECT_EQ(o.whole, c.whole) << "stored \"" << c.stored << "\"";
        EXPECT_EQ(o.kdot, c.kdot) << "stored \"" << c.stored << "\"";
    }
}

// A number outside 0 to 25000 is moved to the nearer bound, so -7 gives 0 and 99999999 gives
// 25000. Text that is no number, or one too large for 64 bits, gives the default 60 instead of a
// bound.
TEST(OptionSettings, ContextIsTakenAsStoredWithinItsBounds) {
    EXPECT_EQ(readFrom({{"/options/Context", "500"}}).context, 500);  // beyond the window's 100
    EXPECT_EQ(readFrom({{"/options/Context", "0"}}).context, 0);
    EXPECT_EQ(readFrom({{"/options/Context", "abc"}}).context, 60);
    EXPECT_EQ(readFrom({{"/options/Context", "-7"}}).context, 0);
    EXPECT_EQ(readFrom({{"/options/Context", "99999999"}}).context, 25000);
    EXPECT_EQ(readFrom({{"/options/Context", "99999999999999999999999"}}).context, 60);
}

TEST(OptionSettings, TextsAreTakenAsTheyAre) {
    // An empty separator is a stored value and must not turn back into the default ", ". The width
    // is not checked for digits at this stage.
    CommandOptions o = readFrom({{"/options/RefSep", "$HOME"},
                                 {"/options/SepWordlist", ""},
                                 {"/options/WordlistWidth", "abc"}});
    EXPECT_EQ(o.refSep, "$HOME");
    EXPECT_EQ(o.sepWordlist, "");
    EXPECT_EQ(o.wordlistWidth, "abc");
    // Settings, not project text: UTF-8 in the file and in the program.
    EXPECT_EQ(readFrom({{"/options/RefSep", "\xC2\xA7"}}).refSep, "\xC2\xA7");
    EXPECT_EQ(readFrom({{"/options/SepWordlist", "\xD0\xB4 "}}).sepWordlist, "\xD0\xB4 ");  // д
}

TEST(OptionSettings, EntriesRoundTripInSaveOrder) {
    // The fields set here all differ from their defaults, so an entry lost or misnamed on the way
    // out would come back as the default and show up below.
    CommandOptions o;
    o.kdot = true;
    o.whole = false;
    o.context = 17;
    o.refSep = ";\xC2\xA7";
    o.leadingZero = true;
    o.sepWordlist = " | ";
    o.wordlistWidth = "";
    auto entries = optionSettingsEntries(o);
    const char* order[] = {"Kdot",   "Bold",        "Let",     "Repeated",    "Whole",
                           "Context", "RefSep",     "LeadingZero", "OccFreq", "CitRefs",
                           "SepWordlist", "WordlistWidth"};
    // Stops the test on a wrong count, before the loop indexes twelve entries.
    ASSERT_EQ(entries.size(), 12u);
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(entries[i].first, std::string("/options/") + order[i]);
    EXPECT_EQ(entries[0].second, "1");
    EXPECT_EQ(entries[4].second, "0");
    EXPECT_EQ(entries[5].second, "17");
    EXPECT_EQ(entries[6].second, ";\xC2\xA7");

    // The map sorts by key, so reading back depends on the names alone and not on the save order.
    std::map<std::string, std::string> file(entries.begin(), entries.end());
    CommandOptions back = readFrom(file);
    EXPECT_EQ(back.kdot, o.kdot);
    EXPECT_EQ(back.whole, o.whole);
    EXPECT_EQ(back.context, o.context);
    EXPECT_EQ(back.refSep, o.refSep);
    EXPECT_EQ(back.leadingZero, o.leadingZero);
    EXPECT_EQ(back.sepWordlist, o.sepWordlist);
    EXPECT_EQ(back.wordlistWidth, o.wordlistWidth);
    EXPECT_EQ(back.citRefs, o.citRefs);
}

// A numeric reference from the upper half of the byte range is taken as a byte of the page's code
// page, not as a Unicode number: 228 is 0xE4, hence Cyrillic in CP1251. References to ASCII or
// above 255, and named ones, stay as written. The undefined byte 0x98 becomes 0xF700 + 0x98 =
// U+F798.
TEST(DisplayCopy, DecodesBytesAndHighReferencesThroughTheCodePage) {
    const int cp1251 = codePageIndexForShortName("CP1251");
    // Raw byte 0xE4 and the reference &#228; are both Cyrillic д in CP1251.
    std::string page = "<P>\xE4 &#228; &#xE4; &#65; &#8364; &amp; &#300;</P>";
    EXPECT_EQ(htmlDisplayCopy(page, cp1251),
              "<P>\xD0\xB4 \xD0\xB4 \xD0\xB4 &#65; &#8364; &amp; &#300;</P>");
    // The same bytes in CP1252 are a-umlaut.
    EXPECT_EQ(htmlDisplayCopy("\xE4&#228;", cp1252), "\xC3\xA4\xC3\xA4");
    // A byte the page leaves undefined survives as its private-use stand-in.
    EXPECT_EQ(htmlDisplayCopy("&#152;", cp1251), "\xEF\x9E\x98");  // U+F798
    // Broken references stay as they are.
    EXPECT_EQ(htmlDisplayCopy("&#; &#12 &#x;", cp1252), "&#; &#12 &#x;");
    // The text ends right after the marker, so the search for digits has to stop at the end of the
    // input.
    EXPECT_EQ(htmlDisplayCopy("&#", cp1252), "&#");
}

// The copy's bytes are UTF-8, so a page still declaring its old charset would be decoded wrongly
// when shown.
TEST(DisplayCopy, DeclaresUtf8) {
    std::string page =
        "<HTML><HEAD>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
        "charset=windows-1251\">\n</HEAD><BODY>x</BODY></HTML>\n";
    std::string shown = htmlDisplayCopy(page, codePageIndexForShortName("CP1251"));
    EXPECT_NE(shown.find("CONTENT=\"text/html; charset=UTF-8\">"), std::string::npos) << shown;
    // The old name must be gone entirely, with no rest left behind the new one.
    EXPECT_EQ(shown.find("1251"), std::string::npos);
    // charset= outside a META tag is text, not a declaration.
    EXPECT_EQ(htmlDisplayCopy("<P>charset=abc</P>", cp1252), "<P>charset=abc</P>");
    // Lower case and an unquoted value work too; here the value ends at the closing bracket.
    EXPECT_EQ(htmlDisplayCopy("<meta charset=koi8-r>", cp1252), "<meta charset=UTF-8>");
}

TEST(TempFiles, EachNameIsNewAndReservedUntilRemoved) {
    TempDir dir;
    std::string a = createTempFile(dir.path(), "jex", ".htm");
    std::string b = createTempFile(dir.path(), "jex", ".htm");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(fileExists(a));
    EXPECT_TRUE(fileExists(b));
    // Skips the folder and the slash after it.
    std::string name = a.substr(dir.path().size() + 1);
    // Prefix, six varying characters and suffix make 13, so the suffix starts at index 9.
    EXPECT_EQ(name.size(), 3u + 6u + 4u);
    EXPECT_EQ(name.substr(0, 3), "jex");
    EXPECT_EQ(name.substr(9), ".htm");
    // The file exists but is empty: its presence is what keeps the next call from getting the same
    // name.
    EXPECT_EQ(readFileBytes(a), "");
    // A folder that does not exist yields an empty path, which callers must check for.
    EXPECT_TRUE(createTempFile(dir.file("missing"), "jex", ".htm").empty());
}

TEST(FilterSets, StartState) {
    FilterSet select = initialSelectFilter();
    FilterSet stop = initialStopFilter();
    EXPECT_EQ(select.rows, 1);
    EXPECT_EQ(stop.rows, 1);
    // Only one row counts as in use at the start, yet all kFilterRows rows already hold their
    // start values.
    for (int row = 0; row < kFilterRows; ++row) {
        EXPECT_TRUE(select.state[row]);
        EXPECT_TRUE(stop.state[row]);
        EXPECT_EQ(stop.filter[row]['A'], "zzzz");
        EXPECT_EQ(stop.filter[row]['L'], "0");
        // Index 0 is no letter, but the tables cover all 256 byte values and it is filled like the
        // others.
        EXPECT_EQ(stop.filter[row][0], "zzzz");
        for (int letter = 0; letter < 256; ++letter) EXPECT_EQ(select.filter[row][letter], "*");
    }
    // Styles are kept per byte value, not per row, and both sets start alike: 2 for 'L', 1 for the
    // rest.
    for (int letter = 0; letter < 256; ++letter) {
        int expected = letter == 'L' ? 2 : 1;
        EXPECT_EQ(select.style[letter], expected);
        EXPECT_EQ(stop.style[letter], expected);
    }
}

}  // namespace
