// What the fuzz targets share: the input framing that the targets read and the seed generator
// writes, the property check, the scratch folder, and a fingerprint of a project record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Session;
class project;

// A fuzz input read as fields. `choice(n)` takes one byte (n choices); `text()` takes a
// netstring ("5:hello", the length clipped to what is left; no ':' after the digits means the
// rest of the input); `rest()` the remainder. An exhausted input gives 0 and empty texts, so
// every byte string is a valid input.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : p_(data), n_(size) {}
    int choice(int n);
    bool flag() { return choice(2) == 1; }
    std::string text();
    // A text repeated as its count byte says: '0' and most bytes once, the higher ones
    // 2^k times, so a short input can make a line of 25,000 characters or a word of a million
    // letters. The result stays within `limit` bytes.
    std::string repeatedText(size_t limit);
    std::string rest();
    bool empty() const { return i_ >= n_; }

private:
    const uint8_t* p_;
    size_t n_;
    size_t i_ = 0;
};

// Writes inputs that FuzzInput reads back field for field; choices come out as printable
// bytes where they can, so stored inputs stay legible.
class FuzzOutput {
public:
    FuzzOutput& choice(int value, int n);
    FuzzOutput& flag(bool b) { return choice(b ? 1 : 0, 2); }
    FuzzOutput& text(const std::string& t);
    // `copies` must be 1 or a power of two from 2 to 2^19.
    FuzzOutput& repeatedText(const std::string& t, long copies);
    FuzzOutput& rest(const std::string& t);
    const std::string& bytes() const { return out_; }

private:
    std::string out_;
};

// A property that does not hold: says which and where, then aborts so the fuzzer keeps the
// input.
[[noreturn]] void fuzzFailure(const char* condition, const char* file, int line, const std::string& detail);
#define FUZZ_CHECK(condition, detail)                                            \
    do {                                                                         \
        if (!(condition)) fuzzFailure(#condition, __FILE__, __LINE__, (detail)); \
    } while (0)

// A folder of this process's own under $TMPDIR (or /tmp), removed at exit.
const std::string& scratchDir();
// Writes bytes to a file in the scratch folder and returns its path.
std::string writeScratch(const std::string& name, const std::string& bytes);
void removeScratch(const std::string& name);

// A session kept for the whole run and brought back to its start state for each input: a new
// one costs its parsing machine's buffers, fresh pages under the sanitizer, which made the
// targets that scan slow. The scanner keeps its last compilation; every target compiles before
// it scans.
// `which` (0 to 3) tells apart the sessions a target needs at once.
Session& reusedSession(int which = 0);

// Element text decoded by the walk the XML text helpers are described with: "&#N;" and
// "&#xH;" give their value modulo 256 (the byte after the digits is taken with them), "&#"
// and any other byte give a byte 0, "&name;" gives a blank for nbsp in any case and nothing
// for any other name (a name without ';' runs to the end of the text).
std::string plainXmlText(const std::string& text);

// The lines of a text, ended by LF, CR or CR LF (a last line without an end included).
std::vector<std::string> textLines(const std::string& text);

// Every field of a project record as one text, for telling whether a record changed.
std::string projectFingerprint(const project& p);
// The project, byte statistics, keys table, catalogue and compiled program of a session.
std::string sessionFingerprint(const Session& s);

// The compiler names every symbol whose two forms differ in length at every compilation,
// before anything else it says: true for such a note.
bool compilerNote(const std::string& message);
// True when a compilation said exactly one thing besides such notes, last: why it refused.
bool oneReasonAfterNotes(const std::vector<std::string>& messages);

// A short, printable rendering of bytes for failure messages.
std::string shown(const std::string& bytes, size_t most = 120);

// One seed of a target: a name and the input bytes.
struct FuzzSeed {
    std::string name;
    std::string bytes;
};
// The seeds of the target linked in, made by the program's own writers; each target defines
// them beside the code that reads its input.
std::vector<FuzzSeed> fuzzSeeds();
