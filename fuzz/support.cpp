/*
 * Moves between raw fuzz bytes and typed fields, and supplies the checks, files and sessions that
 * the targets run on. FuzzInput walks one cursor forward through the bytes, so a target must read
 * its fields in the order FuzzOutput wrote them. The scratch folder and the four reusable sessions
 * are created on first use and shared by every later call in the process. The fingerprint
 * functions flatten records into one string, which makes "nothing changed" a plain string
 * comparison.
 */
#include "support.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/project/project.h"
#include "core/selection/keystable.h"
#include "core/session/session.h"

// With n of 1 or less, or at the end of the input, nothing is consumed.
int FuzzInput::choice(int n) {
    if (n <= 1 || i_ >= n_) return 0;
    return p_[i_++] % n;
}

// Works on a copy of the cursor until the ':' is found, so a failed parse hands rest() the digits
// too: "12ab" comes back whole. The eight-digit cap keeps the length far from overflow, and a
// ninth digit counts as a missing ':'.
std::string FuzzInput::text() {
    size_t len = 0;
    size_t j = i_;
    int digits = 0;
    while (j < n_ && p_[j] >= '0' && p_[j] <= '9' && digits < 8) {
        len = len * 10 + (p_[j] - '0');
        ++j;
        ++digits;
    }
    if (digits == 0 || j >= n_ || p_[j] != ':') return rest();
    i_ = j + 1;
    if (len > n_ - i_) len = n_ - i_;
    std::string t(reinterpret_cast<const char*>(p_ + i_), len);
    i_ += len;
    return t;
}

std::string FuzzInput::repeatedText(size_t limit) {
    // Most count bytes mean once: a long text costs every run that meets it.
    const int k = choice(256);
    std::string once = text();
    size_t copies = k < 236 ? 1 : (size_t(1) << (k - 236));  // 1, or 2^0 .. 2^19
    if (once.empty()) return once;
    // Dividing avoids the overflow that multiplying could bring. With a limit of 10 and a 4-byte
    // text, 16 copies become 2. A text longer than the limit gives 0 here, is raised to one copy
    // and then cut by the resize.
    if (copies > limit / once.size()) copies = limit / once.size();
    if (copies == 0) copies = 1;
    std::string t;
    t.reserve(once.size() * copies);
    for (size_t c = 0; c < copies; ++c) t += once;
    if (t.size() > limit) t.resize(limit);
    return t;
}

std::string FuzzInput::rest() {
    std::string t(reinterpret_cast<const char*>(p_ + i_), n_ - i_);
    i_ = n_;
    return t;
}

FuzzOutput& FuzzOutput::choice(int value, int n) {
    // The printable byte from '0' on that leaves this remainder.
    int b = '0';
    while (b % n != value % n) ++b;
    // The cast keeps the low byte. For value 3 of 10 the search stops at 53, the character '5';
    // for 3 of 256 it stops at 259, which is stored as byte 3.
    out_.push_back(static_cast<char>(b));
    return *this;
}

FuzzOutput& FuzzOutput::text(const std::string& t) {
    out_ += std::to_string(t.size()) + ":" + t;
    return *this;
}

// Stores the exponent, not the count: 8 copies give j = 3 and count byte 239, which the reader
// turns back into 2^3.
FuzzOutput& FuzzOutput::repeatedText(const std::string& t, long copies) {
    int j = 0;
    while ((1L << j) < copies && j < 19) ++j;
    choice(copies > 1 ? 236 + j : 0, 256);
    return text(t);
}

FuzzOutput& FuzzOutput::rest(const std::string& t) {
    out_ += t;
    return *this;
}

void fuzzFailure(const char* condition, const char* file, int line, const std::string& detail) {
    std::fprintf(stderr, "\n*** property failed: %s\n    at %s:%d\n    %s\n", condition, file, line, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

namespace {

struct Scratch {
    std::string path;
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/jexfuzz.XXXXXX";
        // mkdtemp replaces the X's in place, so it needs a writable, null-terminated buffer.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (!::mkdtemp(buf.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = buf.data();
    }
    ~Scratch() {
        // The error_code overload reports failure without throwing from a destructor. An abort
        // skips this destructor, so the folder outlives a failed property.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const std::string& scratchDir() {
    static Scratch s;
    return s.path;
}

std::string writeScratch(const std::string& name, const std::string& bytes) {
    const std::string path = scratchDir() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a late write error shows in the check below and the
    // file is complete before its path is returned.
    out.close();
    FUZZ_CHECK(out.good(), "cannot write the scratch file " + path);
    return path;
}

void removeScratch(const std::string& name) { std::remove((scratchDir() + "/" + name).c_str()); }

namespace {

// Length prefixes keep neighbouring fields apart: "ab", "c" gives "2:ab1:c", while "a", "bc" gives
// "1:a2:bc".
class Fields {
public:
    Fields& add(const std::string& s) {
        out_ += std::to_string(s.size());
        out_ += ':';
        out_ += s;
        return *this;
    }
    Fields& add(long v) { return add(std::to_string(v)); }
    template <class T>
    Fields& list(const T& values) {
        // The count goes first, so an element moving from one list to the next changes the text.
        add(static_cast<long>(values.size()));
        for (const auto& v : values) add(v);
        return *this;
    }
    std::string out_;
};

}  // namespace

// Equal slots are the same object, and only the low two bits count, so 5 means 1. State that a
// target changes and that is not reset here carries over into the next input.
Session& reusedSession(int which) {
    static Session sessions[4];
    Session& s = sessions[which & 3];
    s.currentProject = project();
    s.distribution.fill(0);
    s.letterFlag.fill(false);
    s.options = CommandOptions();
    s.openDir.clear();
    ClearKeys(s);
    s.catalogue = AlphabetCatalogue();
    s.referenceFilters = ReferenceFilterSets();
    return s;
}

std::string plainXmlText(const std::string& t) {
    std::string out;
    const size_t n = t.size();
    size_t i = 0;
    while (i < n) {
        if (t[i] != '&') {
            out += t[i++];
            continue;
        }
        if (i + 1 >= n || t[i + 1] != '#') {
            const size_t semi = t.find(';', i + 1);
            std::string name = t.substr(i + 1, semi == std::string::npos ? std::string::npos : semi - i - 1);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name == "nbsp") out += ' ';
            i = semi == std::string::npos ? n : semi + 1;
            continue;
        }
        const bool hex = i + 2 < n && (t[i + 2] == 'x' || t[i + 2] == 'X');
        const bool decimal = i + 2 < n && t[i + 2] >= '0' && t[i + 2] <= '9';
        if (!hex && !decimal) {
            out += '\0';
            // This may step past the end, which the loop condition tolerates.
            i += 3;
            continue;
        }
        size_t j = i + (hex ? 3 : 2);
        unsigned value = 0;
        for (; j < n; ++j) {
            const char c = t[j];
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
            if (d < 0) break;
            // Reducing at each digit gives the same result as reducing once at the end, without
            // overflow: "&#x141;" runs 1, 20, 321 and ends as 65, 'A'.
            value = (value * (hex ? 16 : 10) + static_cast<unsigned>(d)) % 256;
        }
        out += static_cast<char>(value);
        i = j + 1;
    }
    return out;
}

std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // Skipping the LF of a CR LF pair prevents an extra empty line: "a\r\n\nb" gives "a",
            // "" and "b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// A field left out of this chain can change without any comparison noticing.
std::string projectFingerprint(const project& p) {
    Fields f;
    f.add(p.title).add(p.date).add(p.time).add(p.os).add(p.filecount).list(p.filelist);
    f.add(p.totallinecount).add(p.totalline).add(p.wordcount).add(p.vocabcount).add(p.maxwordwidth);
    f.add(p.maxdigits).add(p.rcount).add(p.name).add(p.encoding).add(p.charset);
    f.add(p.buildvocabcheck).add(p.capitaloption).add(p.map).add(p.alphabet).add(p.capital);
    f.add(p.smaller).add(p.codings).add(p.hint).add(p.referoption).add(p.begin).add(p.end);
    f.add(p.commentoption).add(p.begincomment).add(p.endcomment).add(p.eol).add(p.join);
    f.add(p.endhyphen).add(p.sentence).add(p.rmkey).add(p.rmcontext);
    f.list(p.refsused).list(p.refValue).list(p.refMeaning).add(p.others);
    f.list(p.keyWords).list(p.keyWordFreq).list(p.keyWordIndex);
    f.list(p.vocabWords).list(p.vocabFreq).list(p.vocabIndex).list(p.vocabFlag);
    return f.out_;
}

// Options, the open folder and the reference filters are not included, so equal fingerprints say
// nothing about them.
std::string sessionFingerprint(const Session& s) {
    Fields f;
    f.add(projectFingerprint(s.currentProject)).list(s.distribution).list(s.letterFlag);
    f.list(s.keyChoices).list(s.keyModifiers).list(s.keyTexts);
    const AlphabetCatalogue& c = s.catalogue;
    f.list(c.schemeAlphabet).list(c.schemeCapital).list(c.schemeSmaller).list(c.schemeCodings).list(c.schemeHint);
    f.add(s.scanner.kpmprog).list(s.scanner.SingleSymbolType).list(s.scanner.SingleRank);
    f.list(s.scanner.publicSmall).list(s.scanner.publicCodes).list(s.scanner.publicMapForCode2);
    f.add(s.scanner.codePageIndex);
    return f.out_;
}

bool compilerNote(const std::string& message) { return message.rfind("symbols differ in length ", 0) == 0; }

// The empty test must come first, since back() and end() - 1 need an element. Two notes and then a
// reason pass; two reasons fail.
bool oneReasonAfterNotes(const std::vector<std::string>& messages) {
    if (messages.empty() || compilerNote(messages.back())) return false;
    return std::all_of(messages.begin(), messages.end() - 1, compilerNote);
}

std::string shown(const std::string& bytes, size_t most) {
    std::string out;
    for (size_t i = 0; i < bytes.size() && i < most; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // The backslash is escaped too, so a literal "\x0A" in the bytes cannot be mistaken for a
        // line feed.
        if (c >= 32 && c < 127 && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    // The limit counts input bytes, so escapes can make the result up to four times as long.
    if (bytes.size() > most) out += "... (" + std::to_string(bytes.size()) + " bytes)";
    return out;
}
