#include <gtest/gtest.h>

#include "core/base/codepage.h"

namespace {

TEST(CodePages, EveryConvertiblePageRoundTripsAllBytes) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    int available = 0;
    for (int i = 0; i < kCodePageCount; ++i) {
        const CodePage& cp = codePage(i);
        if (!cp.available()) continue;
        ++available;
        EXPECT_EQ(fromUnicode(i, toUnicode(i, all)), all) << sarrayenc[i];
        EXPECT_EQ(fromUtf8(i, toUtf8(i, all)), all) << sarrayenc[i];
    }
    EXPECT_EQ(available, 30);  // all but ISO-8859-12, which has no converter
    EXPECT_FALSE(codePage(codePageIndexForShortName("ISO8859_12")).available());
}

TEST(CodePages, KnownCharacters) {
    struct Case { const char* page; unsigned char byte; char32_t ch; };
    const Case cases[] = {
        {"CP1251", 0xE4, U'\u0434'},   // д
        {"CP1253", 0xE1, U'\u03B1'},   // α
        {"CP1252", 0x80, U'\u20AC'},   // €
        {"CP1252", 0x92, U'\u2019'},   // ’
        {"CP1250", 0xA3, U'\u0141'},   // Ł
        {"KOI8", 0xC1, U'\u0430'},     // а
        {"CP437", 0x82, U'\u00E9'},    // é
        {"ISO8859_7", 0xE1, U'\u03B1'},
    };
    for (const auto& c : cases) {
        int i = codePageIndexForShortName(c.page);
        ASSERT_GE(i, 0) << c.page;
        EXPECT_EQ(codePage(i).toUnicode(c.byte), c.ch) << c.page;
        unsigned char back = 0;
        EXPECT_TRUE(codePage(i).fromUnicode(c.ch, back));
        EXPECT_EQ(back, c.byte);
    }
    // Bytes a page leaves undefined travel as U+F700 + byte.
    EXPECT_EQ(codePage(kDefaultCodePage).toUnicode(0x81), kUndefinedBase + 0x81);
    unsigned char b;
    EXPECT_FALSE(codePage(kDefaultCodePage).fromUnicode(U'\u0141', b));  // Ł is not in CP1252
    EXPECT_EQ(fromUtf8(kDefaultCodePage, "\xC5\x81"), "?");
}

TEST(CodePages, TableLookups) {
    EXPECT_EQ(codePageIndexForName("WINDOWS-1251"), 1);
    EXPECT_EQ(codePageIndexForName("nonsense"), -1);
    EXPECT_EQ(codePageIndexForEncoding(33), 2);
    EXPECT_EQ(codePageIndexForEncoding(20), 24);
    // A project's charset is its page's own number, 0 where there is none.
    EXPECT_EQ(charsetForCodePage(codePageIndexForShortName("CP1252")), 0);
    EXPECT_EQ(charsetForCodePage(codePageIndexForShortName("CP1251")), 204);
    EXPECT_EQ(charsetForCodePage(codePageIndexForShortName("CP874")), 222);
    EXPECT_EQ(charsetForCodePage(codePageIndexForShortName("ISO8859_1")), 0);
    // Reading: 0 gives CP1252, a known number its first page, an unknown one the default.
    EXPECT_EQ(codePageForCharset(0), kDefaultCodePage);
    EXPECT_EQ(codePageForCharset(161), codePageIndexForShortName("CP1253"));
    EXPECT_EQ(codePageForCharset(238), codePageIndexForShortName("CP1250"));
    EXPECT_EQ(codePageForCharset(7), kDefaultCodePage);
    // The charset name an HTML page of such a project declares.
    EXPECT_EQ(std::string(array[codePageForCharset(204)]), "WINDOWS-1251");
    EXPECT_EQ(std::string(array[codePageForCharset(7)]), "WINDOWS-1252");
    EXPECT_EQ(std::string(array[codePageForCharset(0)]), "WINDOWS-1252");
}

TEST(CodePages, Utf8Helpers) {
    EXPECT_TRUE(isValidUtf8("plain \xC3\xA9 \xE2\x82\xAC"));
    EXPECT_FALSE(isValidUtf8("\xE9t\xE9"));
    EXPECT_FALSE(isValidUtf8("\xC3"));
    EXPECT_EQ(toUtf8(codePageIndexForShortName("CP1251"), "\xE4"), "\xD0\xB4");
}

}  // namespace
