#include "core/scanner/textencoding.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/base/codepage.h"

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

// How many of the `size` bytes (at most a sequence's length) fit the sequence that bytes[0]
// begins: its whole length when it is complete and well-formed (no overlong forms,
// surrogates or values past U+10FFFF).
size_t fittingBytes(const unsigned char* bytes, size_t size, int& length) {
    unsigned char low, high;
    length = sequenceLength(bytes[0], low, high);
    if (length == 0) return 0;
    size_t k = 1;
    for (; k < static_cast<size_t>(length) && k < size; ++k) {
        const unsigned char b = bytes[k];
        if (k == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80) break;
    }
    return k;
}

char32_t decoded(const unsigned char* bytes, int length) {
    static const unsigned char kLeadBits[5] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t c = bytes[0] & kLeadBits[length];
    for (int k = 1; k < length; ++k) c = (c << 6) | (bytes[k] & 0x3F);
    return c;
}

TextEncodingGuess markOf(const unsigned char* bytes, size_t size) {
    TextEncodingGuess g;
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) g.encoding = TextEncoding::Utf16LE, g.markBytes = 2;
    else if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) g.encoding = TextEncoding::Utf16BE, g.markBytes = 2;
    else if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) g.encoding = TextEncoding::Utf8, g.markBytes = 3;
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

// Counts the window that begins at a text's first byte above 127 into `g` and decides; the
// first malformed byte's index in the window goes to `firstBad` (`size` when none).
void judgeWindow(const unsigned char* bytes, size_t size, bool complete, int page, TextEncodingGuess& g,
                 size_t& firstBad) {
    const CodePage* const held = page >= 0 ? &codePage(page) : nullptr;
    const size_t limit = size < kUtf8ProbeWindow ? size : kUtf8ProbeWindow;
    firstBad = size;
    bool afterMalformed = false;  // the byte before i is malformed
    bool standing = false;        // a held character ended at i, after no malformed byte
    auto settle = [&](bool malformedNext) {
        if (standing && !malformedNext) ++g.utf8Characters;
        standing = false;
    };
    size_t i = 0;
    while (i < limit) {
        if (bytes[i] < 0x80) {
            settle(false);
            afterMalformed = false;
            i += firstHighByte(bytes + i, limit - i);
            continue;
        }
        int length = 0;
        const size_t fit = fittingBytes(bytes + i, size - i, length);
        if (length > 0 && fit == static_cast<size_t>(length)) {
            settle(false);
            ++g.validSequences;
            unsigned char byte;
            standing = !afterMalformed && (!held || held->fromUnicode(decoded(bytes + i, length), byte));
            afterMalformed = false;
            i += fit;
            continue;
        }
        if (length > 0 && !complete && i + fit == size) {
            // Cut only by the end of what the caller has: it may well be whole.
            ++g.validSequences;
            break;
        }
        settle(true);
        afterMalformed = true;
        if (g.malformedBytes++ == 0) firstBad = i;
        ++i;
    }
    settle(false);
    if (g.validSequences > 0 && g.malformedBytes <= g.validSequences) g.encoding = TextEncoding::Utf8;
}

// Line breaks (LF, CR or CR LF) counted across the blocks of a text.
struct LineCounter {
    long breaks = 0;
    bool afterCr = false;
    void feed(const unsigned char* bytes, size_t size) {
        for (size_t k = 0; k < size; ++k) {
            const unsigned char c = bytes[k];
            if (c == '\n' ? !afterCr : c == '\r') ++breaks;
            afterCr = c == '\r';
        }
    }
};

}  // namespace

TextEncodingGuess DetectTextEncoding(const unsigned char* bytes, size_t size, bool complete, int codePage) {
    TextEncodingGuess g = markOf(bytes, size);
    if (g.markBytes > 0) return g;
    const size_t high = firstHighByte(bytes, size);
    if (high == size) return g;
    size_t firstBad = 0;
    judgeWindow(bytes + high, size - high, complete, codePage, g, firstBad);
    if (g.malformedBytes > 0) {
        g.firstMalformedOffset = high + firstBad;
        LineCounter lines;
        lines.feed(bytes, high + firstBad);
        g.firstMalformedLine = lines.breaks + 1;
    }
    return g;
}

bool DetectTextEncoding(const std::string& path, TextEncodingGuess& guess, int codePage) {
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
    uint64_t blockStart = 0;
    // The first byte above 127, read block by block: a text of ASCII only is read to its end.
    size_t high = firstHighByte(block, got);
    while (high == got && !ended) {
        blockStart += got;
        got = std::fread(block, 1, kBlock, f);
        ended = got < kBlock;
        high = firstHighByte(block, got);
    }
    bool readAll = true;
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
        size_t firstBad = 0;
        judgeWindow(window.data(), window.size(), ended, codePage, guess, firstBad);
        if (guess.malformedBytes > 0) guess.firstMalformedOffset = blockStart + high + firstBad;
        readAll = !std::ferror(f);
        if (readAll && guess.readAs8BitDespiteUtf8()) {
            // Worth a message: the line of the first byte that is not UTF-8, read once more.
            LineCounter lines;
            uint64_t left = guess.firstMalformedOffset;
            std::rewind(f);
            while (left > 0) {
                const size_t n = std::fread(block, 1, left < kBlock ? static_cast<size_t>(left) : kBlock, f);
                if (n == 0) break;
                lines.feed(block, n);
                left -= n;
            }
            guess.firstMalformedLine = lines.breaks + 1;
        }
    }
    readAll = readAll && !std::ferror(f);
    std::fclose(f);
    return readAll;
}
