// The three-string form of an alphabet (capital, small and code strings of equal length),
// its check and split into symbols, and the name-sorted catalogue of named alphabets.
#pragma once

#include <string>
#include <vector>

#include "core/base/codepage.h"

struct Host;

// Checks an alphabet and splits it into its symbols (capital forms, small forms, one-character
// codes, in alphabet order). errorCode: 0 success; 1 to 5 a string empty or of the wrong
// length (the output lists are then left as they were); 8 a symbol form occurring twice (the
// lists then hold the full split). With showMessages the failed check is reported through
// `host`; project text in the message is shown through code page `codePage`.
void alphabet2symbols(const std::string& capital, const std::string& smaller,
                      const std::string& codings, std::vector<std::string>& capitals,
                      std::vector<std::string>& smalls, std::vector<std::string>& codes,
                      bool showMessages, int& errorCode, Host& host,
                      int codePage = kDefaultCodePage);

// The same check without any message.
void alphabet2symbols(const std::string& capital, const std::string& smaller,
                      const std::string& codings, std::vector<std::string>& capitals,
                      std::vector<std::string>& smalls, std::vector<std::string>& codes,
                      int& errorCode);

// The message text of an alphabet2symbols error code (empty for 0); `duplicate` is the form
// found twice, for code 8.
std::string alphabetErrorText(int errorCode, const std::string& duplicate = {});

// The check an alphabet must pass before a project takes it: every string given, the three of
// equal length, no blank in any of them, no symbol form twice. Returns the first failure's
// message (UTF-8; a duplicate form is shown through code page `codePage`), empty when usable.
std::string ValidateAlphabetMessage(const std::string& capital, const std::string& smaller,
                                    const std::string& codings, int codePage = kDefaultCodePage);

// One named alphabet.
struct AlphabetEntry {
    std::string name;
    std::string capital;
    std::string smaller;
    std::string codings;
    std::string hint;
};

// The catalogue: five parallel lists, one index per alphabet, names unique and in ascending
// byte order (unsigned, case-sensitive), so a combo box filled in catalogue order has the
// catalogue index as its selection index.
struct AlphabetCatalogue {
    std::vector<std::string> schemeAlphabet;
    std::vector<std::string> schemeCapital;
    std::vector<std::string> schemeSmaller;
    std::vector<std::string> schemeCodings;
    std::vector<std::string> schemeHint;

    size_t size() const { return schemeAlphabet.size(); }
    bool empty() const { return schemeAlphabet.empty(); }
    void clear();
    AlphabetEntry entry(size_t index) const;

    // Puts an alphabet in its sorted place, replacing the entry of the same name.
    void AddScheme(const std::string& name, const std::string& capital, const std::string& smaller,
                   const std::string& codings, const std::string& hint);
    void AddScheme(const AlphabetEntry& e) { AddScheme(e.name, e.capital, e.smaller, e.codings, e.hint); }

    // Index of the alphabet with exactly this name; -1 when absent.
    int indexOf(const std::string& name) const;
    // The exact name, else the first name equal to it ignoring ASCII letter case; -1 when none.
    int findName(const std::string& name) const;
    // What a combo box of the names selects for `name`: its index, else the first entry; -1
    // when the catalogue is empty.
    int comboSelection(const std::string& name) const;
    // The alphabet a new project starts with: "English" in any letter case, else the first
    // entry; -1 when the catalogue is empty.
    int presetIndex() const;
};

// The code page a hint names with its first word, a page's short name ("CP1251 - Russian ...")
// or charset name ("WINDOWS-1251 ..."); -1 when it names none that can be used.
int hintCodePage(const std::string& hint);

// The built-in alphabet added whenever a read would leave the catalogue empty.
AlphabetEntry RomanAlphabet();
