// Escaping for our XML files and HTML pages, and the small line-oriented reader that reads
// project files and alphabet files back. Text is bytes in the project's code page.
#pragma once

#include <cstdio>
#include <string>

std::string StringToXML(const std::string& text);
std::string StringToXMLwithNBSP(const std::string& text);
// Appends the bytes escaped as StringToXMLwithNBSP escapes them (pages of a million citations
// are written this way, without a string per piece).
void AppendXMLwithNBSP(std::string& out, const char* data, size_t size);
inline void AppendXMLwithNBSP(std::string& out, const std::string& text) {
    AppendXMLwithNBSP(out, text.data(), text.size());
}
// What each byte becomes there: the `size` bytes of `text` (the byte itself, or its reference
// when `escaped`). Every row is 8 bytes, so a byte is put in a page by copying its row whole
// and going on by its size.
struct XmlNbspTable {
    char text[256][8];
    unsigned char size[256];
    bool escaped[256];
};
const XmlNbspTable& xmlNbspTable();
std::string XMLToTextString(const std::string& text);
std::string XMLToRtfString(const std::string& text);
// Reads the character reference or entity that starts with '&' at `p` (text ends at `end`) as
// both decoders do and returns the number of bytes it takes. `value` receives its byte, a blank
// for "&nbsp;", or -1 for another named entity, which is dropped.
size_t readReference(const char* p, const char* end, int& value);

// File text quoted in a message: a foreign file may hold one huge line, so at most its first
// 200 bytes (then "..."), read in the Western code page.
std::string quotedForMessage(const std::string& bytes);

// Reads a file line by line and yields tags and decoded element texts. A mismatched end tag
// or the end of the file is recorded (the first one in `firstError`) instead of interrupting:
// the caller reports one message for a damaged file and applies nothing.
//
// A line, a tag or an element text longer than kMaxXmlLine bytes is damage too, and reading
// stops there (the reader then stands at the end of the file): a foreign file with no line
// ends is refused after its first megabyte instead of being read whole.
class XmlReader {
public:
    // Far beyond the longest line the program writes (a word of 25,000 characters escaped).
    static constexpr size_t kMaxXmlLine = size_t(1) << 20;

    XmlReader() = default;
    ~XmlReader();
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Opens the file and sets xmlLineNumber to 0; false when it cannot be read (or is no
    // regular file), with the reason in `reason` when given.
    bool open(const std::string& path, std::string* reason = nullptr);
    // Reads from a string instead of a file (tests, and files already in memory).
    void openText(const std::string& text);
    void close();

    void xmlNextLine();
    void xmlNextch();
    void xmlNextToken();
    void xmlNextContent();
    void xmlPair(const std::string& open, const std::string& close);

    // True once a read ran past the last line of the file, or stopped at an overlong line.
    bool atEnd() const { return atEnd_; }
    // Bytes taken from the file or text so far.
    unsigned long long bytesRead() const { return bytesRead_; }
    bool failed() const { return errorCount > 0; }
    void fail(const std::string& message);
    // What a message says of a file whose lines are not those expected: the first damage
    // recorded, the end of the file, or the line read, quoted.
    std::string lineForMessage() const;

    std::string xmlLine;
    char xmlChar = 0;      // the current character; 0 stands for a line end
    std::string xmlToken;
    std::string xmlContent;
    long xmlColumn = 0;
    long xmlLineNumber = 0;

    std::string firstError;
    int errorCount = 0;

private:
    int getByte();
    void ungetByte(int c);
    // Records an overlong line, tag or text and stops reading.
    void tooLong(const char* what);

    std::FILE* file_ = nullptr;
    std::string text_;         // in-memory source when not reading a file
    bool fromText_ = false;
    size_t textPos_ = 0;
    std::string buffer_;
    size_t bufPos_ = 0;
    size_t bufLen_ = 0;
    int pushed_ = -1;
    bool sourceEnd_ = false;
    bool atEnd_ = false;
    unsigned long long bytesRead_ = 0;
};
