/*
 * Supplies the four-digit rank keys and the scanner's plain readers. jexGetSymbol and jexGetWord
 * run the shared templates with a policy that does nothing, while GetWord1 drives the machine
 * itself and builds an inverted key, so that words sort from their last letter backwards.
 */
#include "core/scanner/readers.h"

#include <algorithm>
#include <cstdio>

const std::vector<std::string>& rankKeyTable() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k(10000);
        char buf[8];
        for (int i = 0; i < 10000; ++i) {
            // Padding to a fixed width makes byte order agree with rank order: 7 becomes 0007 and
            // sorts before 0010.
            std::snprintf(buf, sizeof buf, "%04d", i);
            k[i] = buf;
        }
        return k;
    }();
    return keys;
}

void Scanner::jexGetSymbol(std::string& text, long* rank, long* code) {
    PlainReading plain;
    readSignificantSymbol(*this, plain, text, rank, code);
}

void Scanner::jexGetWord(std::string& word, long& code, std::string& key, bool merged) {
    PlainReading plain;
    // Reading starts from the look-ahead symbol already in the scanner, and after a word the
    // symbol following it is left there for the next call.
    WordReader<PlainReading>(*this, plain, merged).read(word, code, key);
}

void Scanner::GetWord1(std::string& word, long& code, std::string& key, bool merged, bool let) {
    long c = 0;
    long r = 0;
    // Seek the word: fresh symbols straight from the machine, nothing skipped or joined.
    do {
        kpm.KPMsymbol(value, &r, &c);
        if (c == CODE_ACTUAL_EOL) {
            value.clear();
            code = CODE_ACTUAL_EOL;
            return;
        }
        if (c == CODE_ACTUAL_EOF || c == CODE_FINAL_EOF) {
            word.clear();
            key.assign(readers::kEmptyWordKey);
            return;
        }
    } while (!ISLETTER(c));

    std::string& primary = primaryKeys;
    std::string& secondary = secondaryKeys;
    word.clear();
    primary.clear();
    secondary.clear();
    auto text = [&]() {
        if (merged) value = mergedText(r, value, let);
        word += value;
    };
    c = readers::asWordStart(c);
    if (c == CODE_UNIQUE) {
        text();
        secondary += readers::rankKey(r, merged);
    } else {
        for (;;) {
            if (c == CODE_ALPHA) {
                text();
                // In reading order here; turned round once the word is complete.
                primary += readers::rankKey(r, merged);
            } else if (c == CODE_DEFERRED || c == CODE_UNIQUE) {
                // A CODE_UNIQUE symbol met inside a word stays in it here, whereas WordReader ends
                // the word before it.
                text();
                secondary += readers::rankKey(r, merged);
            } else if (c == CODE_DLEFT) {
                text();
                secondary += readers::rankKey(r, merged);
                break;
            } else if (c != CODE_IGNORE) {
                break;
            }
            kpm.KPMsymbol(value, &r, &c);
        }
    }
    code = CODE_ALPHA;
    // The primary keys from the last letter to the first: rank keys are four digits each.
    const size_t n = primary.size() / 4;
    char* const keys = &primary[0];
    // Whole groups of four change places, so the digits keep their order: 000100020003 becomes
    // 000300020001, the middle group staying put.
    for (size_t i = 0; i < n / 2; ++i) std::swap_ranges(keys + 4 * i, keys + 4 * i + 4, keys + 4 * (n - 1 - i));
    key.assign(primary);
    readers::appendSortKeyRest(key, secondary, word);
}
