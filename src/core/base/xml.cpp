/*
 * Turns text bytes into ASCII references and back, and pulls tags and element texts out of a file
 * or string. Both decoders share one walk, which leaves each reference to readReference. In the
 * reader, getByte feeds xmlNextLine, xmlNextch steps through that line, and the token and content
 * calls build on xmlNextch, so xmlChar carries the position from one call to the next. Damage does
 * not interrupt: it is counted, and the end flags stop the loops, so a caller checks failed()
 * before it uses what it read.
 */
#include "core/base/xml.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/base/codepage.h"
#include "core/base/fileio.h"

namespace {

void appendNumber(std::string& out, unsigned value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "&#%u;", value);
    out += buf;
}

std::string escape(const std::string& text, bool nbsp) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (unsigned char c : text) {
        // Blanks, line ends and other control bytes become references too, so an escaped text has
        // no line break and stays on one line of the file: "a b" gives "a&#32;b".
        if (c == 32 && nbsp) {
            out += "&nbsp;";
        } else if (c <= 32 || c == 34 || c == 38 || c == 39 || c == 60 || c == 62 || c >= 128) {
            appendNumber(out, c);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

void putRtfByte(std::string& out, unsigned value) {
    value &= 0xFF;
    if (value > 127) {
        char buf[8];
        // Values here run from 128 to 255, so there are two hex digits without padding: 233 gives
        // \'E9.
        std::snprintf(buf, sizeof buf, "\\'%2X", value);
        out += buf;
    } else {
        out.push_back(static_cast<char>(value));
    }
}

// The decoding walk shared by both decoders.
std::string decode(const std::string& text, bool rtf) {
    std::string out;
    out.reserve(text.size());
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c != '&') {
            if (rtf && c > 127) putRtfByte(out, c);
            else out.push_back(static_cast<char>(c));
            ++p;
            continue;
        }
        int value = 0;
        // At least one byte is taken even for a lone '&' at the end, so the walk moves on.
        p += readReference(p, end, value);
        if (value < 0) continue;
        if (rtf) putRtfByte(out, static_cast<unsigned>(value));
        else out.push_back(static_cast<char>(value));
    }
    return out;
}

}  // namespace

// Needs `p` below `end`. The count returned never reaches past `end`, so a caller may add it to
// `p` unchecked.
size_t readReference(const char* p, const char* end, int& value) {
    const size_t n = static_cast<size_t>(end - p);
    auto clamp = [n](size_t len) { return len < n ? len : n; };
    if (n < 2 || p[1] != '#') {
        // A named entity: "&nbsp;" is a blank, any other is dropped. Without a ';' it takes the
        // rest of the text.
        const char* semi = static_cast<const char*>(std::memchr(p + 1, ';', n > 1 ? n - 1 : 0));
        const char* stop = semi ? semi : end;
        // The length is tested first, which keeps the loop below inside the text. Letter case is
        // ignored, so "&NBSP;" is a blank too.
        bool nbsp = stop - (p + 1) == 4;
        for (int k = 0; nbsp && k < 4; ++k)
            nbsp = std::tolower(static_cast<unsigned char>(p[1 + k])) == "nbsp"[k];
        value = nbsp ? ' ' : -1;
        return semi ? static_cast<size_t>(semi + 1 - p) : n;
    }
    const bool hex = n > 2 && (p[2] == 'x' || p[2] == 'X');
    size_t j = hex ? 3 : 2;
    // No digit follows "&#": the value is a zero byte and three bytes are taken, or what is left
    // of the text if less.
    if (!hex && !(n > 2 && std::isdigit(static_cast<unsigned char>(p[2])))) {
        value = 0;
        return clamp(3);
    }
    unsigned v = 0;
    while (j < n) {
        const unsigned char d = static_cast<unsigned char>(p[j]);
        if (hex ? !std::isxdigit(d) : !std::isdigit(d)) break;
        const unsigned digit = std::isdigit(d) ? d - '0' : static_cast<unsigned>(std::tolower(d) - 'a' + 10);
        // Keeping the low eight bits at each digit stops long numbers from overflowing and gives
        // the number modulo 256: "&#300;" yields 44.
        v = (v * (hex ? 16 : 10) + digit) & 0xFF;
        ++j;
    }
    value = static_cast<int>(v);
    return clamp(j + 1);  // the byte that ended the digits is taken with them
}

std::string StringToXML(const std::string& text) { return escape(text, false); }
std::string StringToXMLwithNBSP(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    AppendXMLwithNBSP(out, text.data(), text.size());
    return out;
}

const XmlNbspTable& xmlNbspTable() {
    // Built on the first call and shared afterwards. The longest entries, such as "&nbsp;" and
    // "&#255;", take six bytes and fit the rows of eight; the bytes behind an entry stay zero.
    static const XmlNbspTable table = [] {
        XmlNbspTable t{};
        for (unsigned c = 0; c < 256; ++c) {
            std::string e;
            if (c == 32) e = "&nbsp;";
            else if (c < 32 || c == 34 || c == 38 || c == 39 || c == 60 || c == 62 || c >= 128) appendNumber(e, c);
            t.escaped[c] = !e.empty();
            if (e.empty()) e = std::string(1, static_cast<char>(c));
            t.size[c] = static_cast<unsigned char>(e.size());
            std::memcpy(t.text[c], e.data(), e.size());
        }
        return t;
    }();
    return table;
}

void AppendXMLwithNBSP(std::string& out, const char* data, size_t size) {
    const XmlNbspTable& t = xmlNbspTable();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* end = p + size;
    while (p < end) {
        // A run of bytes that stand for themselves goes in at once.
        const unsigned char* run = p;
        while (p < end && !t.escaped[*p]) ++p;
        if (p > run) out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
        if (p < end) {
            out.append(t.text[*p], t.size[*p]);
            ++p;
        }
    }
}
std::string XMLToTextString(const std::string& text) { return decode(text, false); }
std::string XMLToRtfString(const std::string& text) { return decode(text, true); }

// ---- XmlReader ----

XmlReader::~XmlReader() { close(); }

bool XmlReader::open(const std::string& path, std::string* reason) {
    close();
    xmlLineNumber = 0;
    std::string why;
    const int fd = openRegularFile(path, why);
    // The reason is taken from errno at once, before the ::close below can change it. Once fdopen
    // succeeds, the descriptor belongs to file_ and is closed with it.
    if (fd >= 0 && !(file_ = ::fdopen(fd, "rb"))) why = systemReason(errno);
    if (!file_) {
        if (fd >= 0) ::close(fd);
        if (reason) *reason = why;
        return false;
    }
    buffer_.resize(1 << 16);
    return true;
}

void XmlReader::openText(const std::string& text) {
    close();
    xmlLineNumber = 0;
    text_ = text;
    fromText_ = true;
}

// Forgets recorded errors as well, so lineForMessage must be asked before closing. The line number
// and the last line, tag and content stay as they were.
void XmlReader::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    fromText_ = false;
    text_.clear();
    textPos_ = bufPos_ = bufLen_ = 0;
    pushed_ = -1;
    sourceEnd_ = atEnd_ = false;
    bytesRead_ = 0;
    errorCount = 0;
    firstError.clear();
}

int XmlReader::getByte() {
    if (pushed_ >= 0) {
        int c = pushed_;
        pushed_ = -1;
        return c;
    }
    if (fromText_) {
        if (textPos_ >= text_.size()) return EOF;
        ++bytesRead_;
        // The cast keeps byte 255 apart from EOF.
        return static_cast<unsigned char>(text_[textPos_++]);
    }
    if (!file_) return EOF;
    if (bufPos_ >= bufLen_) {
        bufLen_ = std::fread(&buffer_[0], 1, buffer_.size(), file_);
        bufPos_ = 0;
        if (bufLen_ == 0) return EOF;
    }
    ++bytesRead_;
    return static_cast<unsigned char>(buffer_[bufPos_++]);
}

// There is one slot, enough for the single byte looked at after a '\r'. It was counted in
// bytesRead_ when first read and is not counted again.
void XmlReader::ungetByte(int c) { pushed_ = c; }

void XmlReader::fail(const std::string& message) {
    if (errorCount++ == 0) firstError = message;
}

std::string quotedForMessage(const std::string& bytes) {
    const size_t kShown = 200;
    // The cut is made before conversion, so it cannot split a UTF-8 sequence.
    if (bytes.size() > kShown) return toUtf8(kDefaultCodePage, bytes.substr(0, kShown)) + "...";
    return toUtf8(kDefaultCodePage, bytes);
}

std::string XmlReader::lineForMessage() const {
    // Recorded damage comes first because an overlong line also sets atEnd_, and would otherwise
    // be reported as an early end of file.
    if (failed()) return quotedForMessage(firstError);
    if (atEnd()) return "unexpected end of file at line " + std::to_string(xmlLineNumber);
    if (xmlLine.empty()) return "Bad datafile at line " + std::to_string(xmlLineNumber) + ".";
    return quotedForMessage(xmlLine);
}

void XmlReader::tooLong(const char* what) {
    fail("Bad datafile at line " + std::to_string(xmlLineNumber) + ": " + what + " longer than " +
         std::to_string(kMaxXmlLine) + " bytes");
    xmlLine.clear();
    xmlChar = 0;
    // With both flags set, the token and content loops stop and a further xmlNextLine reads
    // nothing.
    sourceEnd_ = atEnd_ = true;
}

void XmlReader::xmlNextLine() {
    xmlLine.clear();
    ++xmlLineNumber;
    xmlColumn = 0;
    if (sourceEnd_) {
        atEnd_ = true;
        return;
    }
    for (;;) {
        int c = getByte();
        if (c == EOF) {
            // A last line without a line end is still delivered; atEnd_ follows on the next call.
            // Only when nothing was read is the end reported now.
            sourceEnd_ = true;
            if (xmlLine.empty()) atEnd_ = true;
            return;
        }
        if (c == '\n') return;
        if (c == '\r') {
            int d = getByte();
            // "\r\n" counts as one line end and a lone '\r' as one too, so the byte after a lone
            // '\r' opens the next line.
            if (d != '\n' && d != EOF) ungetByte(d);
            if (d == EOF) sourceEnd_ = true;
            return;
        }
        if (xmlLine.size() >= kMaxXmlLine) {
            tooLong("a line");
            return;
        }
        xmlLine.push_back(static_cast<char>(c));
    }
}

void XmlReader::xmlNextch() {
    ++xmlColumn;
    // The column may equal the line's length once, which gives the 0 for the line end. For "ab"
    // the characters are a, b, 0, and the next step loads a new line at column 0.
    if (xmlColumn > static_cast<long>(xmlLine.size())) xmlNextLine();
    xmlChar = xmlColumn < static_cast<long>(xmlLine.size()) ? xmlLine[xmlColumn] : 0;
}

// Skips to the next '<', collects up to '>', and leaves xmlChar on the character after it, where
// xmlNextContent starts.
void XmlReader::xmlNextToken() {
    xmlToken.clear();
    while (xmlChar != '<') {
        if (atEnd_) {
            fail("unexpected end of file at line " + std::to_string(xmlLineNumber));
            return;
        }
        xmlNextch();
    }
    xmlNextch();
    for (;;) {
        if (xmlChar == '>') {
            xmlNextch();
            return;
        }
        if (atEnd_) {
            fail("unexpected end of file at line " + std::to_string(xmlLineNumber));
            return;
        }
        // A tag can run over several lines, so the limit on one line does not bound it.
        if (xmlToken.size() >= kMaxXmlLine) {
            tooLong("a tag");
            return;
        }
        xmlToken.push_back(xmlChar);
        xmlNextch();
    }
}

// Stops on the '<' without taking it, so that xmlNextToken finds the tag there.
void XmlReader::xmlNextContent() {
    std::string raw;
    while (xmlChar != '<') {
        if (atEnd_) {
            fail("unexpected end of file at line " + std::to_string(xmlLineNumber));
            break;
        }
        if (raw.size() >= kMaxXmlLine) {
            tooLong("an element");
            break;
        }
        raw.push_back(xmlChar);
        xmlNextch();
    }
    // Decoded once the text is complete, so a reference is seen whole. After damage, the part
    // collected so far is still decoded.
    xmlContent = decode(raw, false);
}

// Expects the opening tag to be in xmlToken already and ends with the following tag there. On
// "<a>x</a><b>", with "a" and "/a" given, the content is "x" and the token ends as "b". If the
// opening tag differs, xmlContent keeps its old value.
void XmlReader::xmlPair(const std::string& open, const std::string& close) {
    if (xmlToken == open) xmlNextContent();
    xmlNextToken();
    if (xmlToken != close) {
        fail("missing " + close + " at line " + std::to_string(xmlLineNumber) + " (found " +
             xmlToken + ")");
    }
    xmlNextToken();
}
