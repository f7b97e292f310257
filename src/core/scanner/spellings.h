// The vocabulary pass by spelling. A word is counted by its spelling, the symbols the scanner
// read for it, and its sort key is built only once per spelling, when the pass is over: a text
// of millions of words holds some thousands of spellings. A spelling determines the word, its
// sort key and what its symbols add to the byte statistics, so counting spellings and adding
// their counts up by sort key at the end gives the vocabulary of the word-by-word pass exactly,
// even where several spellings make one word (capitals merged, variants sharing ranks).
//
// The pass has three parts: SpellingReader (spellingreader.h) reads the words and counts their
// spellings in a SpellingTable (spellingtable.h); spellVocabulary (speller.h) spells them out.
//
// A spelling is a string: each symbol the word reader took into the word (letters, deferred,
// ignored and unique symbols) in reading order. A one-byte symbol that is what the machine's
// one-character tables make of its byte is a byte of the spelling, never 0 (byte 0 is always the
// zero junk symbol): the symbol's own byte, or with capitals merged the first byte that makes
// the same word and key (so "The" and "the" share a spelling); the reader counts such a
// symbol's byte as it reads it. Any other symbol is escaped (EscapedSymbol): a 0 followed by
// its class, whether it ends at the 0 the machine adds to a text, its rank and its text; its
// bytes are counted when the spelling is spelt out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// A symbol of a spelling that is not one byte of it.
struct EscapedSymbol {
    static constexpr size_t kHeader = 1 + 1 + 1 + 4 + 4;  // 0, class, added zero, rank, length

    long code = 0;
    bool addedZero = false;  // its text ends with the 0 the machine adds to a text
    long rank = 0;
    const char* text = nullptr;
    size_t length = 0;

    // Bytes the symbol takes in a spelling.
    size_t size() const { return kHeader + length; }
    // Writes it at `to` (size() bytes).
    void write(char* to) const {
        to[0] = '\0';
        to[1] = static_cast<char>(code);
        to[2] = addedZero ? '\1' : '\0';
        putInt(to + 3, static_cast<std::uint32_t>(rank));
        putInt(to + 7, static_cast<std::uint32_t>(length));
        if (length > 0) std::memcpy(to + kHeader, text, length);
    }
    // Reads the one at `from` (its 0 first); its text stays where it is.
    static EscapedSymbol read(const char* from) {
        EscapedSymbol e;
        e.code = static_cast<unsigned char>(from[1]);
        e.addedZero = from[2] != '\0';
        e.rank = static_cast<long>(static_cast<std::int32_t>(getInt(from + 3)));
        e.length = getInt(from + 7);
        e.text = from + kHeader;
        return e;
    }

private:
    static void putInt(char* to, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) to[i] = static_cast<char>(v >> (8 * i));
    }
    static std::uint32_t getInt(const char* p) {
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        return static_cast<std::uint32_t>(u[0]) | static_cast<std::uint32_t>(u[1]) << 8 |
               static_cast<std::uint32_t>(u[2]) << 16 | static_cast<std::uint32_t>(u[3]) << 24;
    }
};
