// One compilation of a project's alphabet and markers, and the machine that runs it. Every
// scanning feature (the vocabulary pass, the concordance ring, the filtered vocabulary, typed
// keys, keyword files) loads `kpmprog` into `kpm` before it scans and owns the machine until
// it is done.
#pragma once

#include <string>
#include <vector>

#include "core/scanner/kpm.h"

struct Host;
class project;

struct Scanner {
    KPM kpm;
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

    // The word readers' one symbol of look-ahead, kept between calls. A caller sets
    // codetype to 0 after it opens a file or feeds a string.
    long codetype = 0;
    long kpmrank = 0;
    std::string value;

    // Loads kpmprog and the one-character tables into the machine.
    void KPMload();
    // Makes a string (and its terminating 0) the machine's current line.
    void KPMstringin(const std::string& text) { kpm.KPMstringin(text); }
};

// Compiles a project's alphabet and markers into `scanner`. False (with the reason reported
// through the host) when the compilation is refused; the previous compilation then stays.
bool Create_code_tablesKPM(Scanner& scanner, const project& p, Host& host);
