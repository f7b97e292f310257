/*
 * Tests two things: the split of three parallel strings (capital forms, small forms, codings) into
 * lists of symbols, and the catalogue that keeps named alphabets sorted. The split is checked
 * through its error number, the lists it leaves and the messages sent to a RecordingHost. The
 * catalogue tests build their entries with AddScheme and then look at order, replacement and the
 * index lookups.
 */
#include <gtest/gtest.h>

#include "core/alphabet/alphabet.h"
#include "support/recording_host.h"

namespace {

using Strings = std::vector<std::string>;

// One call's three input strings, with the error number and the three lists expected after it.
struct SplitCase {
    std::string capital, smaller, codings;
    int error;
    Strings capitals, smalls, codes;
};

TEST(Alphabet2Symbols, SplitsAndChecks) {
    // The codings decide where symbols begin: in "1~1" the '~' joins position 1 to position 0, so
    // "IJK" gives "IJ" and "K", and the codes come out as "1" and "1" without the mark. Errors 1
    // to 5 are found before the split, error 8 after it.
    const SplitCase cases[] = {
        {"A", "a", "1", 0, {"A"}, {"a"}, {"1"}},
        {"IJK", "ijk", "1~1", 0, {"IJ", "K"}, {"ij", "k"}, {"1", "1"}},
        {"AB^", "a^b", "1^^", 0, {"AB"}, {"ab"}, {"1"}},        // '^' under '^' is padding
        {"A^", "ab", "1~", 0, {"A^"}, {"ab"}, {"1"}},           // under '~' it is a character
        {"XY", "xy", "^1", 0, {"X", "Y"}, {"x", "y"}, {"^", "1"}},  // position 0 always begins
        {"SS", "\xDF^", "1^", 0, {"SS"}, {"\xDF"}, {"1"}},
        {"-", "-", "1", 0, {"-"}, {"-"}, {"1"}},                // equal forms counted once
        {"Aa", "aa", "11", 8, {"A", "a"}, {"a", "a"}, {"1", "1"}},  // full split kept
        {"", "", "", 1, {"old"}, {"old"}, {"old"}},
        {"A", "", "1", 2, {"old"}, {"old"}, {"old"}},
        {"A", "a", "", 3, {"old"}, {"old"}, {"old"}},
        {"AB", "a", "11", 4, {"old"}, {"old"}, {"old"}},
        {"AB", "ab", "1", 5, {"old"}, {"old"}, {"old"}},
    };
    for (const auto& c : cases) {
        // The "old" entries show whether a call touched the lists: they survive errors 1 to 5 and
        // are replaced on 0 and 8. Starting error at -1 shows that the call sets it.
        Strings caps{"old"}, smalls{"old"}, codes{"old"};
        int error = -1;
        alphabet2symbols(c.capital, c.smaller, c.codings, caps, smalls, codes, error);
        EXPECT_EQ(error, c.error) << c.capital;
        EXPECT_EQ(caps, c.capitals) << c.capital;
        EXPECT_EQ(smalls, c.smalls) << c.capital;
        EXPECT_EQ(codes, c.codes) << c.capital;
    }
}

TEST(Alphabet2Symbols, MessagesOnlyWhenAsked) {
    RecordingHost host;
    Strings a, b, c;
    int error = 0;
    alphabet2symbols("AB", "ab", "1", a, b, c, false, error, host);
    // With the flag false the error number is still reported, but the host hears nothing.
    EXPECT_EQ(error, 5);
    EXPECT_TRUE(host.messages.empty());
    alphabet2symbols("AB", "ab", "1", a, b, c, true, error, host);
    alphabet2symbols("Aa", "aa", "11", a, b, c, true, error, host);
    // The duplicate is shown through the code page: CP1251 byte 0xE4 is Cyrillic "д".
    alphabet2symbols("\xC4\xE4", "\xE4\xE4", "11", a, b, c, true, error, host, 1);
    // Three, not four: the first call was silent, so the messages come from the last three calls
    // in order.
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(host.messages[0], "the lengths of the capital box and codings box differ");
    EXPECT_EQ(host.messages[1], "a duplicate symbol (a) has been found");
    // The message is UTF-8, where the one CP1251 byte becomes the two bytes D0 B4.
    EXPECT_EQ(host.messages[2], "a duplicate symbol (\xD0\xB4) has been found");
}

TEST(Alphabet2Symbols, DuplicateIsTheFirstFormThatRecurs) {
    // Forms in order: A a B b C c X x b. The first form with a later twin is "b".
    Strings a, b, c;
    int error = 0;
    RecordingHost host;
    // The fifth symbol is "b" in both forms, which alone is no duplicate; its twin is the small
    // form of the second symbol.
    alphabet2symbols("ABCXb", "abcxb", "11111", a, b, c, true, error, host);
    EXPECT_EQ(error, 8);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "a duplicate symbol (b) has been found");
}

TEST(Alphabet2Symbols, LargeAlphabetFindsLateDuplicate) {
    // 3000 distinct two-byte symbols, then one twin of the first placed at the very end.
    std::string cap, sml, cod;
    // The second byte reaches at most 128 + 2999 / 26 = 243, so it fits in a byte, and the pair of
    // remainder and quotient differs for each i.
    for (int i = 0; i < 3000; ++i) {
        cap += static_cast<char>('A' + i % 26);
        cap += static_cast<char>(128 + i / 26);
        sml += static_cast<char>('a' + i % 26);
        sml += static_cast<char>(128 + i / 26);
        cod += "1~";
    }
    Strings a, b, c;
    int error = -1;
    alphabet2symbols(cap, sml, cod, a, b, c, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(a.size(), 3000u);
    // "A\x80" repeats the capital form made for i = 0, so the match spans the whole list.
    alphabet2symbols(cap + "A\x80", sml + "z\x90", cod + "1~", a, b, c, error);
    EXPECT_EQ(error, 8);
}

TEST(AlphabetCatalogue, SortedUniqueByteOrder) {
    AlphabetCatalogue cat;
    cat.AddScheme("beta", "B", "b", "1", "");
    cat.AddScheme("alpha", "A", "a", "1", "");
    cat.AddScheme("Alpha", "A", "a", "1", "h1");
    cat.AddScheme("\xC9tude", "E", "e", "1", "");  // a byte above 127 sorts after ASCII
    cat.AddScheme("Alph", "A", "a", "1", "");      // a prefix sorts first
    // Capitals come before small letters in byte order, so "Alpha" precedes "alpha". A signed char
    // comparison would put the 0xC9 name first.
    EXPECT_EQ(cat.schemeAlphabet, (Strings{"Alph", "Alpha", "alpha", "beta", "\xC9tude"}));
    // Adding a name already present replaces its entry: the size stays 5 and the parallel lists
    // all change at index 1.
    cat.AddScheme("Alpha", "AB", "ab", "11", "h2");
    ASSERT_EQ(cat.size(), 5u);
    EXPECT_EQ(cat.schemeCapital[1], "AB");
    EXPECT_EQ(cat.schemeSmaller[1], "ab");
    EXPECT_EQ(cat.schemeCodings[1], "11");
    EXPECT_EQ(cat.schemeHint[1], "h2");
    EXPECT_EQ(cat.schemeHint.size(), 5u);
    EXPECT_EQ(cat.indexOf("beta"), 3);
    EXPECT_EQ(cat.indexOf("gamma"), -1);
    EXPECT_EQ(cat.comboSelection("beta"), 3);
    // An unknown name gives -1 from indexOf, but comboSelection falls back to an entry that can be
    // shown.
    EXPECT_EQ(cat.comboSelection("gamma"), 0);
    EXPECT_EQ(cat.comboSelection(""), 0);
}

TEST(AlphabetCatalogue, PresetPrefersEnglishInAnyCase) {
    AlphabetCatalogue cat;
    // An empty catalogue has nothing to preset, so even the fallback is -1.
    EXPECT_EQ(cat.presetIndex(), -1);
    EXPECT_EQ(cat.comboSelection("x"), -1);
    cat.AddScheme("Czech", "A", "a", "1", "");
    cat.AddScheme("Welsh", "A", "a", "1", "");
    // With no English entry the first one is the preset.
    EXPECT_EQ(cat.presetIndex(), 0);
    cat.AddScheme("eNGLISH", "A", "a", "1", "");
    // 'e' sorts after 'C' and 'W', so the entry lands at index 2, which the fallback of 0 could
    // not produce.
    EXPECT_EQ(cat.presetIndex(), 2);
}

}  // namespace
