// The parsing machine: a small backtracking interpreter that cuts lines of text into symbols.
// Its program is text generated from a project's alphabet and markers; every scanning feature
// loads that program, feeds the machine lines (from a file or a single string) and asks it for
// one symbol at a time: the symbol's text, class code and rank.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

class YieldClock;

struct Host;

enum : long {
    CODE_BREAKWORD = 0,
    CODE_SPACE = 1,
    CODE_ALPHA = 2,
    CODE_EOL = 3,
    CODE_UNIQUE = 4,
    CODE_DEFERRED = 5,
    CODE_DLEFT = 6,
    CODE_DRIGHT = 7,
    CODE_IGNORE = 8,
    CODE_JOIN = 9,
    CODE_ENDHYPHEN = 10,
    CODE_FORCESPACE = 11,
    CODE_COMMENT_START = 12,
    CODE_COMMENT_END = 13,
    CODE_REFERENCE_START = 14,
    CODE_REFERENCE_END = 15,
    CODE_JUNK = 16,
    CODE_BLANKLINE = 17,
    CODE_ACTUAL_EOL = 18,
    CODE_ACTUAL_EOF = 19,
    CODE_FINAL_EOF = 20,
};

// Classes that make up words; the second without CODE_IGNORE.
inline bool ISLETTER(long code) { return code == 2 || (code >= 4 && code <= 8); }
inline bool ISLETTERnot0(long code) { return code == 2 || (code >= 4 && code <= 7); }
// Where a word of letter symbols breaks between two of them: after a symbol that ends its word
// (CODE_DLEFT, CODE_UNIQUE), or before one that begins a word of its own (CODE_DRIGHT,
// CODE_UNIQUE).
inline bool endsItsWord(long code) { return code == CODE_DLEFT || code == CODE_UNIQUE; }
inline bool beginsAWord(long code) { return code == CODE_DRIGHT || code == CODE_UNIQUE; }
inline bool wordBreaksBetween(long code, long next) { return endsItsWord(code) || beginsAWord(next); }

// Class code of a class character ('1' -> CODE_ALPHA ...); 0 for characters without a code.
inline long classCodeOf(int c) {
    switch (c) {
        case '.': return CODE_SPACE;
        case '1': case '2': return CODE_ALPHA;
        case '/': return CODE_EOL;
        case '6': return CODE_UNIQUE;
        case '3': return CODE_DEFERRED;
        case '4': return CODE_DLEFT;
        case '5': return CODE_DRIGHT;
        case '0': return CODE_IGNORE;
        case '+': return CODE_JOIN;
        case '-': return CODE_ENDHYPHEN;
        case '#': return CODE_FORCESPACE;
        case '(': return CODE_COMMENT_START;
        case ')': return CODE_COMMENT_END;
        case '<': return CODE_REFERENCE_START;
        case '>': return CODE_REFERENCE_END;
        case ':': return CODE_JUNK;
        default: return CODE_BREAKWORD;
    }
}
// True for the classes whose symbols always come out with rank 0.
inline bool classHasNoRank(long code) {
    return code == CODE_BREAKWORD || code == CODE_SPACE || code == CODE_EOL || code == CODE_JOIN ||
           code == CODE_ENDHYPHEN || code == CODE_FORCESPACE;
}

// A character of a UTF-8 or UTF-16 file that the project's code page cannot hold. No literal
// matches it; it comes out alone as class 0, rank 0, text "?".
constexpr int kNoSymbolChar = 0x100;

// Words 10..49,999 may hold a program.
constexpr int kProgramLimit = 49999;
// Characters kept of one line.
constexpr int kLineCap = 25000;

class KPM {
public:
    KPM();
    ~KPM();
    KPM(const KPM&) = delete;
    KPM& operator=(const KPM&) = delete;

    // Loads a program text. False (with "Alphabet is too large" through the host) when it does
    // not fit; the machine then holds no program.
    bool KPMload(const std::string& program);
    // Number of words a program text stores, without loading it.
    static long programWords(const std::string& program);

    // Opens a text file for reading lines. 0 on success; 1 (message, eof1 set) on failure.
    int KPMopen(const std::string& path, YieldClock& clock);
    // Reads the next line: 0 when a line was read, 1 when the file is exhausted.
    int KPMlinein();
    // Reads the next line of the text: false when the file has none left. After a file's final
    // line break KPMlinein still reads a line holding only the added 0; that is no line of the
    // text, so it is passed over here (the file is then at its end), and counts of lines and
    // readers that mark line ends see only the text's own lines.
    bool nextTextLine() {
        if (KPMlinein() != 0) return false;
        if (!(addedZero_ && lineEnd == programEnd + 1)) return true;
        KPMlinein();
        return false;
    }
    // Makes a string (and a terminating 0) the current line.
    void KPMstringin(const std::string& text);
    // The same for a string of any length (a keys-table row of a megabyte): the machine's room
    // is made and the string placed a page at a time, each page counted on the clock.
    void KPMstringin(const std::string& text, YieldClock& clock);
    // Runs the program once and returns the next symbol. Always returns 0.
    int KPMsymbol(std::string& text, long* rank, long* code) {
        // Most of a text is one-character symbols: answered here without a run.
        int byte = 0;
        if (singleSymbol(byte, *rank, *code)) {
            text.clear();
            text.push_back(static_cast<char>(byte));
            return 0;
        }
        return runSymbol(text, rank, code);
    }
    // The next symbol when the machine need not run: a character that no multi-character
    // symbol begins with, from the one-character tables. False, with nothing read, when a
    // run is needed. Readers of long texts that keep symbols elsewhere call it to spare a copy.
    bool singleSymbol(int& byte, long& rank, long& code) {
        if (eof1 || position >= lineEnd || !fastPath || !fastReady_) return false;
        const int first = memory[static_cast<size_t>(position)];
        if (first < 0 || first > 255 || entryFor_[static_cast<size_t>(first)] != closingS6_) return false;
        singleSymbolOf(first, rank, code);
        ++position;
        byte = first;
        return true;
    }
    // True when a symbol that begins with this byte (0..255) is the byte alone, answered by the
    // one-character tables, in the program loaded last: a reader may then take a run of such
    // bytes straight from the line (lineAhead), as singleSymbol would.
    bool answeredByTables(int byte) const {
        return fastPath && fastReady_ && entryFor_[static_cast<size_t>(byte)] == closingS6_;
    }
    // What the one-character tables make of a byte (0..255): its class code, and its rank, which
    // is 0 for the classes that have none. The fast path and the program's one-character node
    // both read a symbol so.
    void singleSymbolOf(int byte, long& rank, long& code) const {
        code = classCodeOf(static_cast<int>(SingleSymbolType[static_cast<size_t>(byte)]));
        rank = classHasNoRank(code) ? 0 : SingleRank[static_cast<size_t>(byte)];
    }
    // ---- the line ahead, for readers that take such bytes straight from the line ----
    // The current line from the read position: its characters are chars[at] .. chars[end - 1]
    // (byte values, kNoSymbolChar, or UTF-16 units), and chars[end] is 0. The word after a line
    // always holds 0 (every line read or fed, and every program loaded, ends so; a run keeps
    // its outermost frame's link there, which is 0 too): a loop over bytes that 0 stops needs
    // no other bound. A 0 within the line is one of its characters (the 0 the machine adds at
    // the end of a text among them). Once the file is exhausted the line is empty.
    struct LineAhead {
        const int* chars;
        int at;
        int end;
    };
    LineAhead lineAhead() const {
        const int* const chars = memory.data();
        return eof1 ? LineAhead{chars, lineEnd, lineEnd} : LineAhead{chars, position, lineEnd};
    }
    // The reader took the characters before `at` (at most the line's end): the next symbol is
    // read from there.
    void takenUpTo(int at) { position = at; }

    // True when the symbol just read ended with the character 0 that the machine puts at the end
    // of a file's last line and of a fed string: a character of no text, which counts of the
    // text's bytes leave out. A 0 byte the text really holds is never taken for it.
    bool endsAtAddedZero() const { return addedZero_ && position == lineEnd; }
    // Closes the current file, reporting malformed UTF-8 and cut lines met in it.
    void KPMclose();
    // Byte length of the open file (0 when none).
    long long fileLength() const { return fileLength_; }
    // Bytes read from the open file so far.
    long long fileOffset() const { return fileOffset_; }

    // Where the next symbol is read: a word of the machine's memory, past every character taken.
    int readPosition() const { return position; }
    // Words the loaded program takes.
    int programSize() const { return programEnd - kProgramStart; }

    // One-character tables: class character and rank of the symbol each byte spells.
    std::array<long, 256> SingleSymbolType{};
    std::array<long, 256> SingleRank{};

    // File state.
    bool eof1 = false;
    int unicode = 0;   // -1 not opened, 0 bytes or UTF-8, 1 UTF-16LE, 2 UTF-16BE
    bool utf8 = false;

    // Code page that UTF-8 and UTF-16 characters are converted into.
    int textCodePage = 2;
    // Start each run past the alternatives whose first test cannot accept the current byte
    // (the answers are the same; off only to check that against the plain interpreter).
    bool fastPath = true;
    // Where messages go; none is dropped silently only when null.
    Host* host = nullptr;

private:
    static constexpr int kProgramStart = 10;
    // The machine's word memory: 0..9 unused, the program from word 10, then the current line
    // and the run stack (from the word after the line, which holds 0 between runs: see
    // lineAhead). It grows when a fed string or the stack needs room, never overflows.
    std::vector<int> memory;
    int programEnd = kProgramStart;
    int lineEnd = kProgramStart;
    int position = kProgramStart;
    int lineLength = 0;
    bool keeping = true;
    int runFrame = 0;
    int runPc = 0;
    bool runFlag = false;

    // KPMsymbol's general case: the line and file ends, then one run of the program.
    int runSymbol(std::string& text, long* rank, long* code);
    int runMachine(std::string& text, long* rank, long* code);
    // Parts of a run: a primitive of the node at runPc, and the return of a node's T or F.
    void primitive(int value, int cur, long* rank, long* code);
    bool returnFrom(int& next, int& top);
    void analyseProgram();
    int readByte();
    void unreadByte(int b);
    void takePlainRun();
    // Where the byte next occurs in the buffer at or after bufPos_ (bufLen_: nowhere), kept in
    // `cached` so a buffer of short lines is searched once, not once a line.
    size_t nextInBuffer(size_t& cached, int byte);
    int readChar(bool& hitEnd);
    int mapCodePoint(unsigned long cp) const;
    void ensureMemory(size_t words);
    // The string placed from programEnd up to lineEnd ends the current line.
    void endString();
    // The line ends at lineEnd: the word after it holds 0 (lineAhead).
    void endLine() { memory[static_cast<size_t>(lineEnd)] = 0; }
    // Tells, once per file, that it is read as 8-bit though it holds UTF-8, of its malformed
    // UTF-8 and of its lines cut at kLineCap.
    void reportFileNotes();
    void message(const std::string& text);
    void fileNote(unsigned kinds, const std::string& text);

    bool addedZero_ = false;  // the current line's last character is the added 0
    std::FILE* fpfile_ = nullptr;
    std::string path_;
    std::vector<unsigned char> buffer_;
    size_t bufPos_ = 0;
    size_t bufLen_ = 0;
    static constexpr size_t kNotSought = static_cast<size_t>(-1);
    size_t nextLF_ = kNotSought;  // see nextInBuffer
    size_t nextCR_ = kNotSought;
    int pushback_[4] = {0, 0, 0, 0};
    int pushCount_ = 0;
    int pendingChar_ = -1;
    bool streamEnded_ = false;
    long long fileLength_ = 0;
    long long fileOffset_ = 0;
    long readAs8BitLine_ = 0;  // read as 8-bit despite its UTF-8: the line of its first non-UTF-8 byte
    long malformed_ = 0;
    int firstMalformed_ = -1;
    long fileLines_ = 0;     // lines read from the open file
    long cutLines_ = 0;      // of them, lines longer than kLineCap
    long firstCutLine_ = 0;  // the first of those, counted from 1
    std::array<short, 128> asciiByte_{};

    // Where a run may start for each first byte (see analyseProgram), for the program
    // analysed last.
    bool fastReady_ = false;
    int choiceStart_ = 0;           // instruction index of the node that node 5 calls
    int closingS6_ = -1;            // the choice's last alternative when the header is standard
    std::array<int, 256> entryFor_{};
    std::vector<int> analysed_;     // the program words entryFor_ belongs to
};

// Sends the machine's messages to `host` while a pass works the machine, then gives the
// previous channel back: the machine outlives every pass, and must not keep a pointer to a
// host that a pass made for itself.
class KPMHostScope {
public:
    KPMHostScope(KPM& kpm, Host& host) : kpm_(kpm), previous_(kpm.host) { kpm.host = &host; }
    ~KPMHostScope() { kpm_.host = previous_; }
    KPMHostScope(const KPMHostScope&) = delete;
    KPMHostScope& operator=(const KPMHostScope&) = delete;

private:
    KPM& kpm_;
    Host* previous_;
};
