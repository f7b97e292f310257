#include <gtest/gtest.h>

#include "core/base/xml.h"

namespace {

std::string allBytes() {
    std::string s;
    for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
    return s;
}

TEST(XmlEscape, EveryByteValue) {
    for (int b = 0; b < 256; ++b) {
        std::string in(1, static_cast<char>(b));
        const bool named = b == 34 || b == 38 || b == 39 || b == 60 || b == 62;
        const bool referenced = b <= 32 || named || b >= 128;
        std::string ref = "&#" + std::to_string(b) + ";";
        EXPECT_EQ(StringToXML(in), referenced ? ref : in) << b;
        if (b == 32)
            EXPECT_EQ(StringToXMLwithNBSP(in), "&nbsp;");
        else
            EXPECT_EQ(StringToXMLwithNBSP(in), referenced ? ref : in) << b;
    }
}

TEST(XmlEscape, MixedTextAndRoundTrip) {
    EXPECT_EQ(StringToXML("a b\t\"&\xC8z9"), "a&#32;b&#9;&#34;&#38;&#200;z9");
    EXPECT_EQ(StringToXMLwithNBSP("a b\t\"&\xC8z9"), "a&nbsp;b&#9;&#34;&#38;&#200;z9");
    const std::string all = allBytes();
    EXPECT_EQ(XMLToTextString(StringToXML(all)), all);
    EXPECT_EQ(XMLToTextString(StringToXMLwithNBSP(all)), all);
    // The escaped text is one line of printable ASCII.
    for (unsigned char c : StringToXML(all)) EXPECT_TRUE(c > 32 && c < 128);
}

struct DecodeCase {
    const char* in;
    std::string text;
    std::string rtf;
};

TEST(XmlDecode, EdgeCases) {
    const DecodeCase cases[] = {
        {"&#321;", "A", "A"},                                       // 321 mod 256 = 65
        {"&#200;", "\xC8", "\\'C8"},
        {"x&#65", "xA", "xA"},                                      // no semicolon at the end
        {"&nbsp;|&NBSP;|&NbSp;", " | | ", " | | "},
        {"a&amp;b", "ab", "ab"},                                    // other names give nothing
        {"&#;z", std::string("\0z", 2), std::string("\0z", 2)},      // "&#;" is one byte 0
        {"&#", std::string("\0", 1), std::string("\0", 1)},
        {"&#x41;&#X4a;", "AJ", "AJ"},
        {"&#xE9;", "\xE9", "\\'E9"},
        {"\xE9t\xE9", "\xE9t\xE9", "\\'E9t\\'E9"},
        {"&#99999999999999999999999;", "\xFF", "\\'FF"},  // digits accumulate modulo 256
        {"&nbsp", " ", " "},                                         // name ended by the text
        {"&", "", ""},
    };
    for (const auto& c : cases) {
        std::string in = c.in;
        EXPECT_EQ(XMLToTextString(in), c.text) << in;
        EXPECT_EQ(XMLToRtfString(in), c.rtf) << in;
    }
}

TEST(XmlReader, TokensContentsAndLineEnds) {
    XmlReader r;
    r.openText("<root>\r\n<title>A&#32;B</title>\r\n<date>x</date>\n<split>one\ntwo</split>\r<e/>");
    r.xmlNextLine();
    r.xmlChar = r.xmlLine[0];  // a tag at the start of the line is read from its "<"
    r.xmlNextToken();
    EXPECT_EQ(r.xmlToken, "root");
    r.xmlNextToken();
    EXPECT_EQ(r.xmlToken, "title");
    r.xmlPair("title", "/title");
    EXPECT_EQ(r.xmlContent, "A B");
    EXPECT_EQ(r.xmlToken, "date");
    r.xmlPair("date", "/date");
    EXPECT_EQ(r.xmlContent, "x");
    EXPECT_EQ(r.xmlToken, "split");
    r.xmlPair("split", "/split");
    EXPECT_EQ(r.xmlContent, std::string("one\0two", 7));  // one byte 0 per line end
    EXPECT_EQ(r.xmlToken, "e/");
    EXPECT_FALSE(r.failed());
}

TEST(XmlReader, MismatchKeepsContentAndRecordsOneMessage) {
    XmlReader r;
    r.openText("<a>first</a>\n<date>2</date>\n");
    r.xmlNextLine();
    r.xmlChar = r.xmlLine[0];
    r.xmlNextToken();
    r.xmlPair("a", "/a");
    EXPECT_EQ(r.xmlContent, "first");
    r.xmlPair("title", "/title");
    EXPECT_EQ(r.xmlContent, "first");  // a start tag other than the expected one
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.firstError, "missing /title at line 2 (found /date)");
}

TEST(XmlReader, RootLineSkippedWhenCharNotSet) {
    // Read as the alphabet reader reads it: the first advance starts at the second character,
    // so the root tag is passed over and the next line's tag comes first.
    XmlReader r;
    r.openText("<jexalphabet>\n<block>\n");
    r.xmlNextLine();
    r.xmlNextToken();
    EXPECT_EQ(r.xmlToken, "block");
}

TEST(XmlReader, EndOfFileEndsEveryLoop) {
    for (const char* text : {"", "<a", "<a>text without end", "no tags at all\n\n"}) {
        XmlReader r;
        r.openText(text);
        r.xmlNextLine();
        r.xmlChar = r.xmlLine.empty() ? 0 : r.xmlLine[0];
        r.xmlNextToken();
        r.xmlNextContent();
        r.xmlPair("a", "/a");
        r.xmlPair("a", "/a");
        EXPECT_TRUE(r.atEnd()) << text;
        EXPECT_TRUE(r.failed()) << text;
    }
}

}  // namespace
