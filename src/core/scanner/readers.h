// The symbol and word readers, written once and parametrised by a policy. The plain readers of
// Scanner use PlainReading; the vocabulary pass counts through a policy of its own.
//
// A policy provides:
//   static constexpr bool referenceEndAsBlank;   // a reference's closing delimiter reads as " "
//   static constexpr bool eolMarkerAfterHyphen;  // "-" then the end-of-line marker joins words
//   void referenceLetter(unsigned char letter);  // first byte after a reference start
//   void symbolReturned(const std::string& text, long code, bool addedZero);
//                                                // addedZero: text's last byte is the 0 the
//                                                // machine added, no byte of the text
//   void lineRead();                             // a line of the text read (its first
//                                                // line is the caller's)
//   void wordRead(const std::string& word);      // a word (code CODE_ALPHA) handed back
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "core/scanner/scanner.h"

struct PlainReading {
    static constexpr bool referenceEndAsBlank = false;
    static constexpr bool eolMarkerAfterHyphen = false;
    void referenceLetter(unsigned char) {}
    void symbolReturned(const std::string&, long, bool) {}
    void lineRead() {}
    void wordRead(const std::string&) {}
};

namespace readers {

inline bool endOfLineOrText(long code) {
    return code == CODE_ACTUAL_EOL || code == CODE_ACTUAL_EOF || code == CODE_FINAL_EOF;
}

// The rank key of a symbol: its own rank apart, the capital form's rank merged.
inline const std::string& rankKey(const std::vector<std::string>& keys, long rank, bool merged) {
    if (rank < 0 || rank > 9999) rank = 0;
    return keys[static_cast<size_t>(merged ? 10 * (rank / 10) : rank)];
}
inline const std::string& rankKey(long rank, bool merged) { return rankKey(rankKeyTable(), rank, merged); }

// A word's sort key: its primary rank keys, "0000", its secondary rank keys, "0000", and the
// word. "0000" sorts below every rank key of a symbol, so a word whose keys run out sorts before
// a longer one that shares them. Each reader writes the primary keys its own way (as it reads
// them, or turned round for the inverted key) and the rest of the key through this; `key`
// takes bytes with append(data, size).
template <class Key>
inline void appendSortKeyRest(Key& key, std::string_view secondary, std::string_view word) {
    key.append("0000", 4);
    key.append(secondary.data(), secondary.size());
    key.append("0000", 4);
    key.append(word.data(), word.size());
}
// The key of a word without symbols.
inline const char* const kEmptyWordKey = "00000000";
// How a word's symbols go into its key: a CODE_DRIGHT symbol that begins a word is taken as
// CODE_DEFERRED (later in a word it ends the word before it).
inline long asWordStart(long code) { return code == CODE_DRIGHT ? CODE_DEFERRED : code; }
// The rank keys of letters and of a word's one CODE_UNIQUE symbol are primary, those of
// deferred symbols (CODE_DEFERRED, CODE_DLEFT, a leading CODE_DRIGHT) secondary; ignored
// symbols add none. The inverted key keeps only its letters' keys primary (Scanner::GetWord1).
inline bool primaryRankKey(long code) { return code == CODE_ALPHA || code == CODE_UNIQUE; }

// Appends a symbol's text; most symbols are one byte.
inline void appendText(std::string& to, const std::string& text) {
    if (text.size() == 1) to.push_back(text[0]);
    else to += text;
}

// Writes a word's sort key straight into a string's buffer: an append to a std::string is a
// library call, and one per letter was the word reader's largest cost. Rank keys are always
// four digits.
class KeyWriter {
public:
    // Starts from the string's present length, not its capacity: one very long word must not
    // make every later word fill a large buffer.
    explicit KeyWriter(std::string& s) : s_(s) {
        if (s_.size() < 64) s_.resize(64);
    }
    void addRankKey(const std::string& k) {
        room(4);
        std::memcpy(&s_[used_], k.data(), 4);
        used_ += 4;
    }
    void append(const char* p, size_t n) {
        room(n);
        if (n > 0) std::memcpy(&s_[used_], p, n);
        used_ += n;
    }
    // Leaves the string holding exactly the bytes written.
    void finish() { s_.resize(used_); }

private:
    void room(size_t n) {
        if (used_ + n > s_.size()) s_.resize(2 * (used_ + n));
    }
    std::string& s_;
    size_t used_ = 0;
};

}  // namespace readers

template <class Policy>
void readSignificantSymbol(Scanner& s, Policy& policy, std::string& text, long* rank, long* code) {
    KPM& k = s.kpm;
    k.KPMsymbol(text, rank, code);
    for (;;) {
        if ((text.size() == 2 && text[0] == '(' && text[1] == '(') || *code == CODE_COMMENT_START) {
            do {
                k.KPMsymbol(text, rank, code);
            } while (!(text.size() == 2 && text[0] == ')' && text[1] == ')') &&
                     *code != CODE_COMMENT_END && !readers::endOfLineOrText(*code));
            continue;
        }
        if (*code == CODE_JOIN) {
            do {
                k.KPMsymbol(text, rank, code);
            } while (!readers::endOfLineOrText(*code));
            continue;
        }
        if (*code == CODE_REFERENCE_START) {
            bool first = true;
            do {
                k.KPMsymbol(text, rank, code);
                if (first && !text.empty()) {
                    const unsigned char b = static_cast<unsigned char>(text[0]);
                    if (b >= 'A' && b <= 'Z') policy.referenceLetter(b);
                    else if (b >= 'a' && b <= 'z') policy.referenceLetter(static_cast<unsigned char>(b - 32));
                }
                first = false;
            } while (*code != CODE_REFERENCE_END && !readers::endOfLineOrText(*code));
            continue;
        }
        break;
    }
    if (Policy::referenceEndAsBlank && *code == CODE_REFERENCE_END) {
        text.assign(1, ' ');
        *code = CODE_SPACE;
        *rank = 0;
    }
    policy.symbolReturned(text, *code, !text.empty() && text.back() == '\0' && k.endsAtAddedZero());
}

// The word reader over the scanner's look-ahead (codetype, kpmrank, value).
template <class Policy>
class WordReader {
public:
    WordReader(Scanner& s, Policy& policy, bool merged)
        : s_(s), policy_(policy), merged_(merged), secondary_(s.secondaryKeys),
          rankKeys_(rankKeyTable()) {}

    void read(std::string& word, long& code, std::string& key) {
        if (s_.codetype == CODE_FINAL_EOF || s_.codetype == CODE_ACTUAL_EOF) {
            word.clear();
            key.clear();
            code = s_.codetype;
            return;
        }
        bool nextLine = s_.codetype == CODE_ACTUAL_EOL;
        for (;;) {
            if (nextLine) {
                if (s_.kpm.nextTextLine()) policy_.lineRead();
                symbol();
                nextLine = false;
            }
            word.clear();
            secondary_.clear();
            // Seek the next word.
            while (!ISLETTER(s_.codetype)) {
                if (s_.codetype == CODE_ACTUAL_EOF || s_.codetype == CODE_FINAL_EOF) {
                    word.clear();
                    key.assign(readers::kEmptyWordKey);
                    return;
                }
                symbol();
                if (s_.codetype == CODE_ACTUAL_EOL) {
                    nextLine = true;
                    break;
                }
            }
            if (!nextLine) break;
        }
        s_.codetype = readers::asWordStart(s_.codetype);

        readers::KeyWriter primary(key);
        if (s_.codetype == CODE_UNIQUE) {
            append(word, CODE_UNIQUE, primary);
            symbol();
        } else {
            for (;;) {
                const long c = s_.codetype;
                if (c == CODE_ALPHA || c == CODE_DEFERRED) {
                    append(word, c, primary);
                } else if (c == CODE_DLEFT) {
                    append(word, c, primary);
                    symbol();
                    break;
                } else if (c != CODE_IGNORE) {
                    break;
                }
                symbol();
                while (s_.codetype == CODE_ENDHYPHEN) {
                    symbol();
                    if (Policy::eolMarkerAfterHyphen && s_.codetype == CODE_EOL) symbol();
                    if (s_.codetype == CODE_ACTUAL_EOL) {
                        if (s_.kpm.nextTextLine()) policy_.lineRead();
                        symbol();
                    }
                }
            }
        }
        code = CODE_ALPHA;
        readers::appendSortKeyRest(primary, secondary_, word);
        primary.finish();
        policy_.wordRead(word);
    }

private:
    void symbol() { readSignificantSymbol(s_, policy_, s_.value, &s_.kpmrank, &s_.codetype); }

    // The symbol in hand, of class `code`, into the word and its rank key into its part.
    void append(std::string& word, long code, readers::KeyWriter& primary) {
        readers::appendText(word, merged_ ? s_.mergedText(s_.kpmrank, s_.value) : s_.value);
        const std::string& k = readers::rankKey(rankKeys_, s_.kpmrank, merged_);
        if (readers::primaryRankKey(code)) primary.addRankKey(k);
        else secondary_ += k;
    }

    Scanner& s_;
    Policy& policy_;
    bool merged_;
    std::string& secondary_;
    const std::vector<std::string>& rankKeys_;
};
