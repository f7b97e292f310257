// One compilation of a project's alphabet and markers, and the machine that runs it. Every
// scanning feature (the vocabulary pass, the concordance ring, the filtered vocabulary, typed
// keys, keyword files) loads `kpmprog` into `kpm` before it scans and owns the machine until
// it is done.
//
// How a reader uses it:
//
//   Create_code_tablesKPM(scanner, project, host);   // once per project (open, commit, pass)
//   scanner.KPMload();                               // before every scan
//   scanner.openText(path, clock);                   // KPMopen, look-ahead reset, first line
//   std::string word, key; long code = 0;
//   do {
//       scanner.jexGetWord(word, code, key, project.capitaloption);
//       if (ISLETTER(code) && !word.empty()) ...;
//   } while (code != CODE_ACTUAL_EOF && code != CODE_FINAL_EOF);
//   scanner.kpm.KPMclose();
//
// For a single string (a typed key, a keyword): scanner.KPMload(); scanner.feedString(text);
// then jexGetWord until it answers CODE_ACTUAL_EOF, or read symbols with kpm.KPMsymbol until
// CODE_ACTUAL_EOL. The look-ahead (codetype, kpmrank, value) is shared with readers that walk
// the machine themselves (the concordance ring): such a reader keeps it consistent the same way.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/scanner/kpm.h"

class YieldClock;

struct Host;
class project;

// The 10,000 rank keys "0000" ... "9999": a symbol's rank as sortable text, as the word readers
// build sort keys.
const std::vector<std::string>& rankKeyTable();

// What one compilation produces. Scanner inherits it, so the members keep their names there.
struct ScannerCompilation {
    // The program text of the last compilation.
    std::string kpmprog;
    // One-character tables of the last compilation (loaded into kpm by KPMload).
    std::array<long, 256> SingleSymbolType{};
    std::array<long, 256> SingleRank{};
    // Alphabet arrays, indexed by rank / 10 - 1: small form, code string, base letter index.
    std::vector<std::string> publicSmall;
    std::vector<std::string> publicCodes;
    std::vector<int> publicMapForCode2;
    // Code page of the compiled project (the machine converts UTF-8/UTF-16 text into it).
    int codePageIndex = 2;
};

struct Scanner : ScannerCompilation {
    // Starts with the compilation of an empty project (the two junk symbols only), so a scan
    // before any project is compiled is well defined.
    Scanner();

    KPM kpm;

    // The word readers' one symbol of look-ahead, kept between calls. A caller sets
    // codetype to 0 after it opens a file or feeds a string.
    long codetype = 0;
    long kpmrank = 0;
    std::string value;
    // Scratch of the word readers (kept to spare an allocation per word).
    std::string primaryKeys, secondaryKeys;
    // The look-ahead as a new line or string begins.
    void resetLookAhead();

    // Loads kpmprog and the one-character tables into the machine and sets the code page that
    // file text is converted into. Cannot fail for a program that Create_code_tablesKPM made.
    bool KPMload();
    // Makes a string (and its terminating 0) the machine's current line.
    void KPMstringin(const std::string& text) { kpm.KPMstringin(text); }
    // KPMstringin with the look-ahead reset: the string is ready for jexGetWord.
    void feedString(const std::string& text);
    // The same for a string of any length, placed on the clock.
    void feedString(const std::string& text, YieldClock& clock);
    // Opens a text file and reads its first line with the look-ahead reset: ready for
    // jexGetWord. Returns KPMopen's result (1: the file could not be opened, reported).
    int openText(const std::string& path, YieldClock& clock);

    // Index in the alphabet arrays of the symbol with this rank (rank / 10 - 1), or -1 when
    // the rank names no symbol of the compilation.
    int symbolIndexOf(long rank) const {
        const long j = rank / 10 - 1;
        if (rank < 10 || j >= static_cast<long>(publicSmall.size())) return -1;
        return static_cast<int>(j);
    }
    // The text a symbol of this rank contributes to a word with capital and small letters
    // merged: the symbol's small form (with `let`, the small form of its base letter); the
    // scanned text when the rank names no symbol.
    const std::string& mergedText(long rank, const std::string& scanned, bool let = false) const {
        int j = symbolIndexOf(rank);
        if (j < 0) return scanned;
        if (let && j < static_cast<int>(publicMapForCode2.size())) {
            const int base = publicMapForCode2[static_cast<size_t>(j)];
            if (base >= 0 && base < static_cast<int>(publicSmall.size())) j = base;
        }
        return publicSmall[static_cast<size_t>(j)];
    }

    // The significant-symbol reader: the next machine symbol that matters for words, with
    // comments, the rest of a line after a join marker and references passed over. Never
    // reads a new line: answers CODE_ACTUAL_EOL at a line end, CODE_ACTUAL_EOF at the end.
    void jexGetSymbol(std::string& text, long* rank, long* code);
    // The word reader: the next word and its sort key (code CODE_ALPHA), or an empty word with
    // CODE_ACTUAL_EOF / CODE_FINAL_EOF once the text is used up. Reads new lines itself. May
    // yield an empty word (key "00000000"): callers skip empty words. `merged` is the
    // project's capitaloption.
    void jexGetWord(std::string& word, long& code, std::string& key, bool merged);
    // The inverted-key reader: the word on the machine's current line (fed with feedString)
    // with a key whose primary part lists the letters from the last to the first. Answers
    // CODE_ACTUAL_EOL (word and key untouched) when the line holds no word. `let` spells
    // letter variants as their base letters (merged mode only).
    void GetWord1(std::string& word, long& code, std::string& key, bool merged, bool let);
};

// ---- compilation ----

// Splits the three symbol strings into symbols: capital form, small form and class character
// of each, appended in order. Reads no further than the shortest string.
void Text2RowGrid(const std::string& capital, const std::string& small, const std::string& codings,
                  std::vector<std::string>& capitals, std::vector<std::string>& smalls,
                  std::vector<std::string>& codes);
// Rebuilds publicSmall, publicCodes and publicMapForCode2 from the three strings (left empty
// when their lengths differ).
void Process(ScannerCompilation& out, const std::string& capital, const std::string& small,
             const std::string& codings);
// The class node of a class character.
int Code2Base(int classCharacter);
// Generates kpmprog and the one-character tables from the symbol set. `endHyphenSymbol` is the
// index of the project's end-hyphen marker in the set (-1 when none): only that symbol gets the
// end-hyphen block. Refuses (message through the host, `out` untouched) a symbol with an empty
// form ("no more choices"), more than 999 symbols and a program too large for the machine.
bool ProcessAndCompile(ScannerCompilation& out, const std::string& capital, const std::string& small,
                       const std::string& codings, const std::string& eol, Host& host,
                       int endHyphenSymbol = -1);

// The three strings of a project's scanner symbol set (alphabet, markers, junk), the
// end-of-line marker text when it is part of the set and the index of the end-hyphen marker.
struct SymbolSet {
    std::string capital, small, codings, eol;
    int endHyphenSymbol = -1;
    bool alphabetDropped = false;  // the alphabet strings differ in length
};
SymbolSet buildSymbolSet(const project& p);

// Compiles a project's alphabet and markers into `scanner`. False (with the reason reported
// through the host) when the compilation is refused; the previous compilation then stays.
// Alphabet strings of different lengths are reported and the markers compiled alone.
bool Create_code_tablesKPM(Scanner& scanner, const project& p, Host& host);
