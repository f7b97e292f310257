#include "core/scanner/textencoding.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The length of a sequence that `lead` begins and the range its second byte must lie in;
// 0 for a byte that begins none.
int sequenceLength(unsigned char lead, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (lead == 0xE0) low = 0xA0;       // no overlong forms
        if (lead == 0xED) high = 0x9F;      // no surrogates
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;      // nothing past U+10FFFF
        return 4;
    }
    return 0;
}

// True when `bytes` (fewer than a sequence needs) could still become one whole sequence.
bool unfinishedSequence(const unsigned char* bytes, size_t size) {
    if (size == 0) return false;
    unsigned char low, high;
    const int length = sequenceLength(bytes[0], low, high);
    if (length == 0 || size >= static_cast<size_t>(length)) return false;
    for (size_t k = 1; k < size; ++k) {
        const unsigned char b = bytes[k];
        if (k == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80) return false;
    }
    return true;
}

// The window that begins at a text's first byte above 127.
bool windowIsUtf8(const unsigned char* bytes, size_t size, bool complete) {
    const size_t checked = size < kUtf8ProbeWindow ? size : kUtf8ProbeWindow;
    const size_t valid = ValidUtf8Prefix(bytes, size);
    if (valid >= checked) return valid > 0;
    // Bytes that stop short of a sequence's end only because the caller has no more of them.
    return !complete && valid + 4 > size && unfinishedSequence(bytes + valid, size - valid);
}

TextEncodingGuess markOf(const unsigned char* bytes, size_t size) {
    TextEncodingGuess g;
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) g = {TextEncoding::Utf16LE, 2};
    else if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) g = {TextEncoding::Utf16BE, 2};
    else if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) g = {TextEncoding::Utf8, 3};
    return g;
}

// Index of the first byte above 127, or `size`.
size_t firstHighByte(const unsigned char* bytes, size_t size) {
    size_t i = 0;
    // Eight bytes at a time through the run of ASCII that most texts begin with.
    for (; i + 8 <= size; i += 8) {
        unsigned long long word;
        std::memcpy(&word, bytes + i, 8);
        if (word & 0x8080808080808080ULL) break;
    }
    while (i < size && bytes[i] < 0x80) ++i;
    return i;
}

}  // namespace

size_t ValidUtf8Prefix(const unsigned char* bytes, size_t size) {
    size_t i = 0;
    while (i < size) {
        if (bytes[i] < 0x80) {
            i = i + firstHighByte(bytes + i, size - i);
            continue;
        }
        unsigned char low, high;
        const int length = sequenceLength(bytes[i], low, high);
        if (length == 0 || size - i < static_cast<size_t>(length)) return i;
        if (bytes[i + 1] < low || bytes[i + 1] > high) return i;
        for (int k = 2; k < length; ++k)
            if ((bytes[i + static_cast<size_t>(k)] & 0xC0) != 0x80) return i;
        i += static_cast<size_t>(length);
    }
    return i;
}

TextEncodingGuess DetectTextEncoding(const unsigned char* bytes, size_t size, bool complete) {
    const TextEncodingGuess marked = markOf(bytes, size);
    if (marked.markBytes > 0) return marked;
    const size_t high = firstHighByte(bytes, size);
    if (high < size && windowIsUtf8(bytes + high, size - high, complete)) return {TextEncoding::Utf8, 0};
    return {};
}

bool DetectTextEncoding(const std::string& path, TextEncodingGuess& guess) {
    guess = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    constexpr size_t kBlock = 1 << 20;
    // Not cleared: only the bytes read are looked at, and a project may open thousands of files.
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[kBlock]);
    unsigned char* const block = buffer.get();
    size_t got = std::fread(block, 1, kBlock, f);
    guess = markOf(block, got);
    if (guess.markBytes > 0) {
        std::fclose(f);
        return true;
    }
    bool ended = got < kBlock;
    // The first byte above 127, read block by block: a text of ASCII only is read to its end.
    size_t high = firstHighByte(block, got);
    while (high == got && !ended) {
        got = std::fread(block, 1, kBlock, f);
        ended = got < kBlock;
        high = firstHighByte(block, got);
    }
    if (high < got) {
        // The window from it, and the few bytes that finish a sequence begun at its end.
        std::vector<unsigned char> window(block + high, block + got);
        const size_t wanted = kUtf8ProbeWindow + 3;
        while (window.size() < wanted && !ended) {
            const size_t old = window.size();
            window.resize(wanted);
            const size_t more = std::fread(window.data() + old, 1, wanted - old, f);
            window.resize(old + more);
            ended = more < wanted - old;
        }
        if (windowIsUtf8(window.data(), window.size(), ended)) guess = {TextEncoding::Utf8, 0};
    }
    const bool readAll = !std::ferror(f);
    std::fclose(f);
    return readAll;
}
