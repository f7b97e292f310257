// How a text file is read: decided once, where the file is opened, for every reader that runs
// a file through the project's scanner (project texts, keyword files, stop lists).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class YieldClock;

enum class TextEncoding {
    Bytes,     // 8-bit text in the project's code page (plain ASCII included)
    Utf8,      // UTF-8, with its byte-order mark or without one
    Utf16LE,   // UTF-16 with its mark, little-endian
    Utf16BE,   // UTF-16 with its mark, big-endian
};

struct TextEncodingGuess {
    TextEncoding encoding = TextEncoding::Bytes;
    size_t markBytes = 0;  // the byte-order mark to skip (0, 2 or 3)

    // Without a mark, what the window from the text's first byte above 127 holds:
    size_t validSequences = 0;   // whole multi-byte UTF-8 sequences
    // Of them, characters the project's code page holds that stand as a UTF-8 character stands
    // in an 8-bit text: with no malformed byte right before or after. The bytes of an 8-bit
    // text pair up by chance only within its words (CP1251 "\xD0\xB3" of Ukrainian "Рік").
    size_t utf8Characters = 0;
    size_t malformedBytes = 0;   // bytes above 127 that are in no such sequence
    uint64_t firstMalformedOffset = 0;  // where the first of those stands in the text
    // Its line (from 1): always from the bytes, from a file where readAs8BitDespiteUtf8 holds
    // (the message needs it); else 0.
    long firstMalformedLine = 0;

    // Read as 8-bit although the window holds UTF-8 characters: the user is told.
    bool readAs8BitDespiteUtf8() const { return encoding == TextEncoding::Bytes && utf8Characters > 0; }
};

// The window looked at runs from a text's first byte above 127 over at least this many bytes,
// and on until it holds kUtf8ProbeEvidence bytes above 127 that begin a sequence or are
// malformed (or the text ends), so that a lone byte followed by ASCII decides nothing. A sequence
// begun in the window is read to its end.
constexpr size_t kUtf8ProbeWindow = 64 * 1024;
constexpr size_t kUtf8ProbeEvidence = 16;

// A byte-order mark decides. Without one, a text is UTF-8 when the window from its first byte
// above 127 holds a whole multi-byte sequence and its malformed bytes do not outnumber its
// whole sequences: one stray byte never turns a UTF-8 text to 8-bit, and 8-bit text, whose
// bytes above 127 seldom pair up as UTF-8, stays 8-bit. A text of ASCII only stays 8-bit, which
// reads it the same. `codePage` (a table index, -1 for none) tells which sequences spell a
// character the project can hold (utf8Characters).
// The text is read from the open file `fd` by position, from its start: the descriptor's own
// offset is left where it was, for the reader that reads the text next. False (errno set) when
// the file cannot be read. A text of ASCII only is read to its end: each megabyte read counts
// on the clock.
bool DetectTextEncoding(int fd, TextEncodingGuess& guess, int codePage, YieldClock& clock);

// The same decision on the leading bytes of a text; `complete` says they are the whole text
// (a sequence cut by the end of `bytes` is then malformed, not merely unfinished).
TextEncodingGuess DetectTextEncoding(const unsigned char* bytes, size_t size, bool complete, int codePage = -1);
