#include "core/scanner/textencoding.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <unistd.h>

#include "core/base/codepage.h"
#include "core/base/yieldclock.h"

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

// Index of the first byte above 127, or `size`. A text with few such bytes is run through
// here to its end, so it goes at memory speed: 32 bytes a step through runs of ASCII.
size_t firstHighByte(const unsigned char* bytes, size_t size) {
    constexpr unsigned long long kHigh = 0x8080808080808080ULL;
    size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        unsigned long long w[4];
        std::memcpy(w, bytes + i, 32);
        if ((w[0] | w[1] | w[2] | w[3]) & kHigh) break;
    }
    for (; i + 8 <= size; i += 8) {
        unsigned long long word;
        std::memcpy(&word, bytes + i, 8);
        if (word & kHigh) break;
    }
    while (i < size && bytes[i] < 0x80) ++i;
    return i;
}

// Counts the window that begins at a text's first byte above 127, fed in pieces as the text is
// read, into a guess.
class WindowJudge {
public:
    WindowJudge(int page, TextEncodingGuess& g) : held_(page >= 0 ? &codePage(page) : nullptr), g_(g) {}

    // Takes the next piece of the window; `last` says the text ends with it. Returns how many
    // of its bytes were taken: fewer than `size` when the window closed within the piece, or
    // when a sequence begun at its end needs bytes of the next piece (the caller hands those
    // bytes again, in front of the next piece).
    size_t feed(const unsigned char* bytes, size_t size, bool last) {
        size_t i = 0;
        while (i < size && !closedAt(taken_ + i)) {
            if (bytes[i] < 0x80) {
                settle(false);
                afterMalformed_ = false;
                i += firstHighByte(bytes + i, size - i);
                continue;
            }
            int length = 0;
            const size_t fit = fittingBytes(bytes + i, size - i, length);
            if (length > 0 && fit == static_cast<size_t>(length)) {
                settle(false);
                ++g_.validSequences;
                unsigned char byte;
                standing_ = !afterMalformed_ && (!held_ || held_->fromUnicode(decoded(bytes + i, length), byte));
                afterMalformed_ = false;
                i += fit;
                continue;
            }
            if (length > 0 && !last && i + fit == size) break;  // the rest of it comes next
            settle(true);
            afterMalformed_ = true;
            if (g_.malformedBytes++ == 0) firstBad_ = taken_ + i;
            ++i;
        }
        taken_ += i;
        return i;
    }

    // The window has held enough: no byte more is looked at.
    bool closed() const { return closedAt(taken_); }
    // Where the first malformed byte stands, from the window's start.
    uint64_t firstBad() const { return firstBad_; }

    // Decides, once the window is closed or the text has ended.
    void decide() {
        settle(false);
        if (g_.validSequences > 0 && g_.malformedBytes <= g_.validSequences) g_.encoding = TextEncoding::Utf8;
    }

private:
    bool closedAt(uint64_t at) const {
        return at >= kUtf8ProbeWindow && g_.validSequences + g_.malformedBytes >= kUtf8ProbeEvidence;
    }
    // A held character counts as UTF-8 when no malformed byte follows it.
    void settle(bool malformedNext) {
        if (standing_ && !malformedNext) ++g_.utf8Characters;
        standing_ = false;
    }

    const CodePage* const held_;
    TextEncodingGuess& g_;
    uint64_t taken_ = 0;
    uint64_t firstBad_ = 0;
    bool afterMalformed_ = false;  // the byte before the next one is malformed
    bool standing_ = false;        // a held character ended there, after no malformed byte
};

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
    WindowJudge judge(codePage, g);
    const size_t taken = judge.feed(bytes + high, size - high, complete);
    // A sequence cut only by the end of what the caller has: it may well be whole.
    if (!judge.closed() && high + taken < size) ++g.validSequences;
    judge.decide();
    if (g.malformedBytes > 0) {
        g.firstMalformedOffset = high + judge.firstBad();
        LineCounter lines;
        lines.feed(bytes, static_cast<size_t>(g.firstMalformedOffset));
        g.firstMalformedLine = lines.breaks + 1;
    }
    return g;
}

namespace {

// Reads up to `size` bytes at `offset`, all of them unless the file ends first; -1 on an error.
ssize_t readAt(int fd, unsigned char* to, size_t size, uint64_t offset) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, to + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

}  // namespace

bool DetectTextEncoding(int fd, TextEncodingGuess& guess, int codePage, YieldClock& clock) {
    guess = {};
    constexpr size_t kBlock = 1 << 20;
    constexpr size_t kCarry = 3;  // at most the bytes of a sequence begun at a block's end
    // Not cleared: only the bytes read are looked at, and a project may open thousands of files.
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[kCarry + kBlock]);
    unsigned char* const block = buffer.get() + kCarry;
    uint64_t blockStart = 0;
    ssize_t n = readAt(fd, block, kBlock, 0);
    if (n < 0) return false;
    size_t got = static_cast<size_t>(n);
    guess = markOf(block, got);
    if (guess.markBytes > 0) return true;
    bool ended = got < kBlock;
    // The first byte above 127, block by block: a text of ASCII only is read to its end.
    size_t high = firstHighByte(block, got);
    while (high == got && !ended) {
        clock.breathe();
        blockStart += got;
        if ((n = readAt(fd, block, kBlock, blockStart)) < 0) return false;
        got = static_cast<size_t>(n);
        ended = got < kBlock;
        high = firstHighByte(block, got);
    }
    if (high == got) return true;

    // The window from it, block by block, a sequence cut by a block's end carried over.
    WindowJudge judge(codePage, guess);
    const uint64_t windowStart = blockStart + high;
    const unsigned char* piece = block + high;
    size_t pieceSize = got - high;
    for (;;) {
        const size_t taken = judge.feed(piece, pieceSize, ended);
        if (judge.closed() || ended) break;
        clock.breathe();
        const size_t carried = pieceSize - taken;
        std::memmove(block - carried, piece + taken, carried);
        blockStart += got;
        if ((n = readAt(fd, block, kBlock, blockStart)) < 0) return false;
        got = static_cast<size_t>(n);
        ended = got < kBlock;
        piece = block - carried;
        pieceSize = carried + got;
    }
    judge.decide();
    if (guess.malformedBytes > 0) guess.firstMalformedOffset = windowStart + judge.firstBad();
    if (guess.readAs8BitDespiteUtf8()) {
        // Worth a message: the line of the first byte that is not UTF-8, read once more.
        LineCounter lines;
        uint64_t at = 0;
        while (at < guess.firstMalformedOffset) {
            const uint64_t left = guess.firstMalformedOffset - at;
            if ((n = readAt(fd, block, left < kBlock ? static_cast<size_t>(left) : kBlock, at)) < 0) return false;
            if (n == 0) break;
            lines.feed(block, static_cast<size_t>(n));
            at += static_cast<uint64_t>(n);
            clock.breathe();
        }
        guess.firstMalformedLine = lines.breaks + 1;
    }
    return true;
}
