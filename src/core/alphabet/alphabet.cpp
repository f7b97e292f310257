/*
 * Splits an alphabet given as three strings into symbols and keeps the named alphabets in a
 * catalogue. The code string steers the split: each character starts a symbol, except '^' and '~',
 * which continue the one before. Both alphabet2symbols overloads and ValidateAlphabetMessage share
 * checkAndSplit, so they agree on what a symbol and a duplicate are. The catalogue looks names up
 * by binary search, which holds only while AddScheme is what fills the five lists, in compareNames
 * order and at one common index.
 */
#include "core/alphabet/alphabet.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core/base/host.h"
#include "core/base/text.h"

namespace {

// Byte-wise order on unsigned values; a prefix sorts first.
int compareNames(const std::string& a, const std::string& b) {
    // Only the common length is compared first; the sizes decide when it is equal, so "Eng"
    // against "English" gives -1.
    size_t n = std::min(a.size(), b.size());
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Cuts the strings at the same positions: "CHD", "chd" and "1^2" give the capitals "CH" and "D",
// the small forms "ch" and "d" and the codes "1" and "2".
int checkAndSplit(const std::string& capital, const std::string& smaller,
                  const std::string& codings, std::vector<std::string>& capitals,
                  std::vector<std::string>& smalls, std::vector<std::string>& codes,
                  std::string& duplicate) {
    if (capital.empty()) return 1;
    if (smaller.empty()) return 2;
    if (codings.empty()) return 3;
    // The loop below indexes all three strings with one position bounded by the code string, so it
    // relies on the equal lengths.
    if (capital.size() != smaller.size()) return 4;
    if (capital.size() != codings.size()) return 5;

    capitals.clear();
    smalls.clear();
    codes.clear();
    const size_t n = codings.size();
    size_t p = 0;
    while (p < n) {
        // The first character is taken whatever its code is, so a '^' or '~' at the very start
        // becomes a code of its own.
        std::string cap(1, capital[p]), sml(1, smaller[p]);
        std::string code(1, codings[p]);
        ++p;
        while (p < n && (codings[p] == '^' || codings[p] == '~')) {
            // After '~' both characters are taken literally, a '^' included. After '^' a '^' in a
            // form is padding and is dropped: "S^", "ss" and "1^" give the forms "S" and "ss".
            if (codings[p] == '~') {
                cap.push_back(capital[p]);
                sml.push_back(smaller[p]);
            } else {
                if (capital[p] != '^') cap.push_back(capital[p]);
                if (smaller[p] != '^') sml.push_back(smaller[p]);
            }
            ++p;
        }
        capitals.push_back(std::move(cap));
        smalls.push_back(std::move(sml));
        codes.push_back(std::move(code));
    }

    // Every capital form, and every small form that differs from its capital: the first form
    // (in that order) that occurs again is the duplicate. Counting keeps this linear.
    std::vector<const std::string*> forms;
    forms.reserve(capitals.size() * 2);
    for (size_t i = 0; i < capitals.size(); ++i) {
        forms.push_back(&capitals[i]);
        // A symbol without letter case, such as a digit, has two equal forms. Counting it once
        // keeps it from being its own duplicate.
        if (smalls[i] != capitals[i]) forms.push_back(&smalls[i]);
    }
    std::unordered_map<std::string, int> count;
    count.reserve(forms.size() * 2);
    for (const std::string* f : forms) ++count[*f];
    // The second pass follows the form order, not the order of the hash map, so the reported form
    // is predictable: the capitals A, B, A, B report "A".
    for (const std::string* f : forms) {
        if (count[*f] > 1) {
            duplicate = *f;
            return 8;
        }
    }
    return 0;
}

}  // namespace

// Gives an empty text for every code without a case, 0 included, so callers can use an empty
// result as success.
std::string alphabetErrorText(int errorCode, const std::string& duplicate) {
    switch (errorCode) {
    case 1: return "capital box is empty";
    case 2: return "smaller box is empty";
    case 3: return "codings box is empty";
    case 4: return "the lengths of the capital box and smaller box differ";
    case 5: return "the lengths of the capital box and codings box differ";
    case 8: return "a duplicate symbol (" + duplicate + ") has been found";
    default: return {};
    }
}

void alphabet2symbols(const std::string& capital, const std::string& smaller,
                      const std::string& codings, std::vector<std::string>& capitals,
                      std::vector<std::string>& smalls, std::vector<std::string>& codes,
                      bool showMessages, int& errorCode, Host& host, int codePage) {
    std::string duplicate;
    errorCode = checkAndSplit(capital, smaller, codings, capitals, smalls, codes, duplicate);
    // The duplicate is converted to UTF-8 for the message only; the output lists keep the bytes of
    // the input strings.
    if (errorCode != 0 && showMessages)
        host.message(alphabetErrorText(errorCode, toUtf8(codePage, duplicate)));
}

void alphabet2symbols(const std::string& capital, const std::string& smaller,
                      const std::string& codings, std::vector<std::string>& capitals,
                      std::vector<std::string>& smalls, std::vector<std::string>& codes,
                      int& errorCode) {
    std::string duplicate;
    errorCode = checkAndSplit(capital, smaller, codings, capitals, smalls, codes, duplicate);
}

std::string ValidateAlphabetMessage(const std::string& capital, const std::string& smaller,
                                    const std::string& codings, int codePage) {
    if (capital.empty()) return "No capital alphabet provided";
    if (smaller.empty()) return "No small alphabet provided";
    if (codings.empty()) return "No codes provided";
    if (capital.size() != smaller.size() || capital.size() != codings.size())
        return "Length of capital alphabet, small alphabet, and codes must be made equal";
    // checkAndSplit accepts blanks as ordinary characters, so they have to be refused here.
    if (capital.find(' ') != std::string::npos) return "Spaces are not allowed in the capital alphabet";
    if (smaller.find(' ') != std::string::npos) return "Spaces are not allowed in the small alphabet";
    if (codings.find(' ') != std::string::npos) return "Spaces are not allowed in the codes";
    std::vector<std::string> capitals, smalls, codes;
    std::string duplicate;
    // Empty strings and unequal lengths have already returned, so only 0 or 8 can come back. The
    // split lists are discarded.
    const int errorCode = checkAndSplit(capital, smaller, codings, capitals, smalls, codes, duplicate);
    return alphabetErrorText(errorCode, toUtf8(codePage, duplicate));
}

// ---- catalogue ----

void AlphabetCatalogue::clear() {
    // The five lists must empty together, because size() and empty() look at the names alone.
    schemeAlphabet.clear();
    schemeCapital.clear();
    schemeSmaller.clear();
    schemeCodings.clear();
    schemeHint.clear();
}

// The index is not checked: it must be below size().
AlphabetEntry AlphabetCatalogue::entry(size_t i) const {
    return {schemeAlphabet[i], schemeCapital[i], schemeSmaller[i], schemeCodings[i], schemeHint[i]};
}

void AlphabetCatalogue::AddScheme(const std::string& name, const std::string& capital,
                                  const std::string& smaller, const std::string& codings,
                                  const std::string& hint) {
    // lower_bound finds the entry of this name or, failing that, the place where it belongs:
    // "English" between "Dutch" and "French" gets index 1.
    auto it = std::lower_bound(schemeAlphabet.begin(), schemeAlphabet.end(), name,
                               [](const std::string& a, const std::string& b) {
                                   return compareNames(a, b) < 0;
                               });
    // The index is taken before any insertion, which would invalidate the iterator, and then
    // serves all five lists.
    const size_t i = static_cast<size_t>(it - schemeAlphabet.begin());
    if (it != schemeAlphabet.end() && compareNames(*it, name) == 0) {
        schemeCapital[i] = capital;
        schemeSmaller[i] = smaller;
        schemeCodings[i] = codings;
        schemeHint[i] = hint;
        return;
    }
    schemeAlphabet.insert(schemeAlphabet.begin() + i, name);
    schemeCapital.insert(schemeCapital.begin() + i, capital);
    schemeSmaller.insert(schemeSmaller.begin() + i, smaller);
    schemeCodings.insert(schemeCodings.begin() + i, codings);
    schemeHint.insert(schemeHint.begin() + i, hint);
}

int AlphabetCatalogue::indexOf(const std::string& name) const {
    auto it = std::lower_bound(schemeAlphabet.begin(), schemeAlphabet.end(), name,
                               [](const std::string& a, const std::string& b) {
                                   return compareNames(a, b) < 0;
                               });
    // The search can stop at the next larger name, so equality still has to be tested.
    if (it == schemeAlphabet.end() || *it != name) return -1;
    return static_cast<int>(it - schemeAlphabet.begin());
}

int AlphabetCatalogue::findName(const std::string& name) const {
    const int exact = indexOf(name);
    if (exact >= 0) return exact;
    // Byte order puts "ENGLISH" before "English", so a search for "english" finds "ENGLISH" when
    // both exist. The sizes are compared too, since the pointer passed to the comparison carries
    // no length.
    for (size_t i = 0; i < size(); ++i)
        if (equalsIgnoringAsciiCase(schemeAlphabet[i], name.c_str()) && schemeAlphabet[i].size() == name.size())
            return static_cast<int>(i);
    return -1;
}

int AlphabetCatalogue::comboSelection(const std::string& name) const {
    if (empty()) return -1;
    int i = indexOf(name);
    // The empty catalogue has returned already, so index 0 exists as the fallback.
    return i < 0 ? 0 : i;
}

int AlphabetCatalogue::presetIndex() const {
    if (empty()) return -1;
    for (size_t i = 0; i < size(); ++i)
        if (equalsIgnoringAsciiCase(schemeAlphabet[i], "English")) return static_cast<int>(i);
    return 0;
}

int hintCodePage(const std::string& hint) {
    // A hint without a blank is used whole, because find then returns npos.
    const std::string word = hint.substr(0, hint.find(' '));
    int page = codePageIndexForShortName(word);
    if (page < 0) page = codePageIndexForName(word);
    // The sign is tested first, so a negative index never reaches codePage().
    return page >= 0 && codePage(page).available() ? page : -1;
}

AlphabetEntry RomanAlphabet() {
    // Three strings of 26 characters without a continuation code split into 26 one-letter symbols,
    // each with the code "1".
    return {"Roman", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz",
            std::string(26, '1'), ""};
}
