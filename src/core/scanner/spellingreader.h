// The word reader of the vocabulary pass by spelling (see spellings.h).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/scanner/readers.h"
#include "core/scanner/spellings.h"
#include "core/scanner/spellingtable.h"

// The counting twin of WordReader (lines of the text, reference letters, bytes and letters of
// the symbols returned, the end-of-line marker accepted after an end hyphen), counting each
// word's spelling instead of making its text and key. Words of one-byte letters between
// one-byte breaks, as the tables answer them, are read straight from the machine's line. The
// bytes of the symbols passed over are counted as they go, those of one-byte symbols taken
// into words by byte (countTakenBytes), and those of escaped symbols when the spellings are
// spelled out.
class SpellingReader {
public:
    // `scanner` has its program loaded; the tables are read from the machine. The table's
    // growth counts on the clock.
    SpellingReader(Scanner& scanner, std::array<long, 256>& distribution, std::array<bool, 256>& letterFlag,
                   std::array<int, 256>& refsused, bool merged, YieldClock& clock);

    // After the file is opened and the look-ahead reset, before its first line is read.
    void beginFile();
    // Makes up to `calls` calls of the word reader, fewer when the text ends (code the class of
    // the end), and counts the spelling of every word read in table(). Returns the calls made.
    long readWords(long calls, long& code);
    SpellingTable& table() { return table_; }
    // Lines of the text read: the caller tells of each file's first line, which it reads.
    long lines() const { return lines_; }
    void lineRead() { ++lines_; }
    // Adds the bytes of the one-byte symbols taken into words to the byte statistics: call once,
    // after the last file.
    void countTakenBytes();

private:
    struct Counting {
        static constexpr bool referenceEndAsBlank = true;
        static constexpr bool eolMarkerAfterHyphen = true;
        std::array<int, 256>& refsused;
        bool addedZero = false;
        void referenceLetter(unsigned char letter) { refsused[letter] = 1; }
        void symbolReturned(const std::string&, long, bool zero) { addedZero = zero; }
        void lineRead() {}
        void wordRead(const std::string&) {}
    };
    enum : unsigned char { kSlow, kRun, kSkip };

    // One call of the word reader, as WordReader::read: code becomes CODE_ALPHA for a word (its
    // spelling then non-empty; the word may still be empty, all of ignored symbols), the class
    // of the end once the text is used up, or stays as it was for the empty word met at the end
    // of the text.
    void read(long& code);
    // From the deferred look-ahead, reads words that are a run of kRun bytes after kSkip bytes,
    // ended by a kSkip byte or the end of the line, as read() would (reading the next line
    // where it would), while they come and up to `calls` of them; counts them and returns how
    // many. Leaves whatever else for read().
    long readPlainWords(long calls, long& code);
    std::string_view spelling() const { return std::string_view(spelling_.data(), length_); }
    // The look-ahead symbol: counted (settle) when it is passed over, or taken into the word.
    void settle();
    void fetch();
    void next() {
        settle();
        fetch();
    }
    void take();
    // The byte at the read position when the tables answer it alone, else -1.
    int byteAhead() const {
        const KPM::LineAhead line = k_.lineAhead();
        if (line.at >= line.end) return -1;
        const auto v = static_cast<unsigned>(line.chars[line.at]);
        return v <= 255 ? static_cast<int>(v) : -1;
    }
    bool ahead(unsigned char kind) const {
        const int b = byteAhead();
        return b >= 0 && kind_[static_cast<size_t>(b)] == kind;
    }

    // ---- bytes straight from the line (KPM::lineAhead: the 0 after the line ends both) ----
    // Takes the kRun bytes from chars[at] on into `out`, each counted as taken; returns where
    // they end.
    int takeRun(const int* chars, int at, char* out) {
        for (;; ++at) {
            const unsigned v = static_cast<unsigned>(chars[at]) & kCharMask;
            const unsigned char c = runSpelt_[v];
            if (c == 0) return at;
            ++taken_[v];
            *out++ = static_cast<char>(c);
        }
    }
    // Passes over (counts) the kSkip bytes from chars[at] on; returns where they end.
    int skipBreaks(const int* chars, int at) {
        for (;; ++at) {
            const unsigned v = static_cast<unsigned>(chars[at]) & kCharMask;
            if (kind_[v] != kSkip) return at;
            ++distribution_[v];
        }
    }
    // The same at the machine's read position: the run taken into the spelling, the breaks
    // passed over.
    void run();
    void skipBreaks();
    // The seek's step past the breaks at the read position (the look-ahead before them already
    // counted): true when a run of kRun bytes comes next, else the next symbol is fetched.
    bool passBreaks() {
        skipBreaks();
        if (ahead(kRun)) return true;
        fetch();
        return false;
    }
    // Room in the spelling for n more bytes, and 8 beyond them (see SpellingTable::count).
    void room(size_t n) {
        if (length_ + n + 8 > spelling_.size()) spelling_.resize(2 * (length_ + n + 8));
    }

    Scanner& s_;
    KPM& k_;
    std::array<long, 256>& distribution_;
    std::array<bool, 256>& letterFlag_;
    Counting counting_;
    bool pending_ = false;
    // The look-ahead is still unread at the read position, where it is a word break or a
    // line's (or the text's) first symbol: the next call takes the symbols there as the seek
    // of a word does.
    bool deferred_ = false;
    long lines_ = 0;
    std::vector<char> spelling_ = std::vector<char>(256);
    size_t length_ = 0;
    SpellingTable table_;
    // Indexed by a line's characters (0 .. kNoSymbolChar) masked to 9 bits, so that no
    // character is looked up out of bounds; those above 255 are kSlow. Byte 0 is neither kRun
    // nor kSkip: the 0 after a line ends every loop over its bytes.
    static constexpr unsigned kCharMask = 511;
    std::array<unsigned char, kCharMask + 1> kind_{};
    std::array<unsigned char, 256> spelt_{};     // the spelling byte of each byte
    std::array<unsigned char, kCharMask + 1> runSpelt_{};  // the same for kRun bytes, else 0
    std::array<long, 256> taken_{};            // one-byte symbols taken, by byte
    std::array<long, 256> plainClass_{};
    std::array<long, 256> plainRank_{};
};
