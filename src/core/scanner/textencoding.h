// How a text file is read: decided once, where the file is opened, for every reader that runs
// a file through the project's scanner (project texts, keyword files, stop lists).
#pragma once

#include <cstddef>
#include <string>

enum class TextEncoding {
    Bytes,     // 8-bit text in the project's code page (plain ASCII included)
    Utf8,      // UTF-8, with its byte-order mark or without one
    Utf16LE,   // UTF-16 with its mark, little-endian
    Utf16BE,   // UTF-16 with its mark, big-endian
};

struct TextEncodingGuess {
    TextEncoding encoding = TextEncoding::Bytes;
    size_t markBytes = 0;  // the byte-order mark to skip (0, 2 or 3)
};

// Bytes of valid UTF-8 that a text without a mark must show, from its first byte above 127
// (or up to its end, when it ends sooner), to be read as UTF-8.
constexpr size_t kUtf8ProbeWindow = 64 * 1024;

// A byte-order mark decides. Without one, a text is UTF-8 when the window from its first byte
// above 127 is valid UTF-8 (that byte then begins a multi-byte sequence); a text of ASCII only
// stays 8-bit, which reads it the same. False when the file cannot be read.
bool DetectTextEncoding(const std::string& path, TextEncodingGuess& guess);

// The same decision on the leading bytes of a text; `complete` says they are the whole text
// (a sequence cut by the end of `bytes` is then malformed, not merely unfinished).
TextEncodingGuess DetectTextEncoding(const unsigned char* bytes, size_t size, bool complete);

// The length of the longest prefix of `bytes` that is whole, well-formed UTF-8 (no overlong
// forms, surrogates or values past U+10FFFF).
size_t ValidUtf8Prefix(const unsigned char* bytes, size_t size);
