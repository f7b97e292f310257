#include "core/scanner/spellingreader.h"

SpellingReader::SpellingReader(Scanner& scanner, std::array<long, 256>& distribution,
                               std::array<bool, 256>& letterFlag, std::array<int, 256>& refsused, bool merged,
                               YieldClock& clock)
    : s_(scanner), k_(scanner.kpm), distribution_(distribution), letterFlag_(letterFlag),
      counting_{refsused}, table_(clock) {
    for (int b = 0; b < 256; ++b) {
        spelt_[static_cast<size_t>(b)] = static_cast<unsigned char>(b);
        long rank = 0, code = 0;
        k_.singleSymbolOf(b, rank, code);
        plainClass_[static_cast<size_t>(b)] = code;
        plainRank_[static_cast<size_t>(b)] = rank;
        // Byte 0 may be the character the machine ends a text with, which counts as no byte.
        if (b == 0 || !k_.answeredByTables(b)) continue;
        if (code == CODE_ALPHA || code == CODE_DEFERRED || code == CODE_IGNORE) {
            kind_[static_cast<size_t>(b)] = kRun;
        } else if (code == CODE_BREAKWORD || code == CODE_SPACE || code == CODE_EOL || code == CODE_FORCESPACE ||
                   code == CODE_COMMENT_END || code == CODE_JUNK || code == CODE_BLANKLINE) {
            // Symbols the significant-symbol reader returns as they are, and the word reader passes.
            kind_[static_cast<size_t>(b)] = kSkip;
        }
    }
    // Bytes that add the same to a word and its key share a spelling byte: ignored symbols
    // always, and with capitals merged the forms of one symbol.
    std::string a(1, ' '), b(1, ' ');
    for (int y = 1; y < 256; ++y) {
        if (kind_[static_cast<size_t>(y)] != kRun) continue;
        for (int x = 1; x < y; ++x) {
            if (kind_[static_cast<size_t>(x)] != kRun || spelt_[static_cast<size_t>(x)] != x) continue;
            const long cx = plainClass_[static_cast<size_t>(x)], cy = plainClass_[static_cast<size_t>(y)];
            if (cx != cy) continue;
            bool same = cx == CODE_IGNORE;
            if (!same && merged) {
                const long rx = plainRank_[static_cast<size_t>(x)], ry = plainRank_[static_cast<size_t>(y)];
                a[0] = static_cast<char>(x);
                b[0] = static_cast<char>(y);
                same = readers::rankKey(rx, true) == readers::rankKey(ry, true) &&
                       s_.mergedText(rx, a) == s_.mergedText(ry, b);
            }
            if (same) {
                spelt_[static_cast<size_t>(y)] = static_cast<unsigned char>(x);
                break;
            }
        }
    }
    for (size_t b = 0; b < 256; ++b) runSpelt_[b] = kind_[b] == kRun ? spelt_[b] : 0;
}

void SpellingReader::countTakenBytes() {
    for (size_t b = 0; b < 256; ++b) {
        if (taken_[b] == 0) continue;
        distribution_[b] += taken_[b];
        letterFlag_[b] = true;
        taken_[b] = 0;
    }
}

void SpellingReader::beginFile() {
    settle();
    // The text's first symbols are taken as the seek takes them.
    deferred_ = true;
}

void SpellingReader::settle() {
    if (!pending_) return;
    pending_ = false;
    const std::string& text = s_.value;
    const size_t real = text.size() - (counting_.addedZero ? 1 : 0);
    for (size_t i = 0; i < real; ++i) ++distribution_[static_cast<unsigned char>(text[i])];
    if (!text.empty() && ISLETTER(s_.codetype)) letterFlag_[static_cast<unsigned char>(text[0])] = true;
}

void SpellingReader::fetch() {
    counting_.addedZero = false;
    readSignificantSymbol(s_, counting_, s_.value, &s_.kpmrank, &s_.codetype);
    pending_ = true;
}

void SpellingReader::take() {
    pending_ = false;
    const std::string& text = s_.value;
    if (text.size() == 1 && !counting_.addedZero) {
        const auto b = static_cast<unsigned char>(text[0]);
        if (b != 0 && plainClass_[b] == s_.codetype && plainRank_[b] == s_.kpmrank) {
            room(1);
            spelling_[length_++] = static_cast<char>(spelt_[b]);
            ++taken_[b];
            return;
        }
    }
    EscapedSymbol e;
    e.code = s_.codetype;
    e.addedZero = counting_.addedZero;
    e.rank = s_.kpmrank;
    e.text = text.data();
    e.length = text.size();
    room(e.size());
    e.write(&spelling_[length_]);
    length_ += e.size();
}

void SpellingReader::run() {
    const KPM::LineAhead line = k_.lineAhead();
    room(static_cast<size_t>(line.end - line.at));
    const int end = takeRun(line.chars, line.at, &spelling_[length_]);
    length_ += static_cast<size_t>(end - line.at);
    k_.takenUpTo(end);
}

void SpellingReader::skipBreaks() {
    const KPM::LineAhead line = k_.lineAhead();
    k_.takenUpTo(skipBreaks(line.chars, line.at));
}

long SpellingReader::readWords(long calls, long& code) {
    long made = 0;
    while (made < calls) {
        if (deferred_) {
            made += readPlainWords(calls - made, code);
            if (made == calls) break;
        }
        read(code);
        ++made;
        if (ISLETTER(code) && length_ > 0) table_.count(spelling());
        if (code == CODE_ACTUAL_EOF || code == CODE_FINAL_EOF) break;
    }
    return made;
}

long SpellingReader::readPlainWords(long calls, long& code) {
    KPM::LineAhead line = k_.lineAhead();
    int pos = line.at;
    long made = 0;
    bool lineEnded = false;
    while (made < calls) {
        if (lineEnded) {
            // The look-ahead is the end of the line: this call reads the next line first, and
            // takes its first symbols as the seek would.
            lineEnded = false;
            if (!k_.nextTextLine()) return made;
            ++lines_;
            line = k_.lineAhead();
            pos = line.at;
        }
        // The breaks are passed over whatever follows them.
        pos = skipBreaks(line.chars, pos);
        room(static_cast<size_t>(line.end - pos));
        const int r = takeRun(line.chars, pos, spelling_.data());
        const bool word = r > pos;
        const bool ended = r == line.end || kind_[static_cast<unsigned>(line.chars[r]) & kCharMask] == kSkip;
        if (!word || !ended) {
            // Not such a word: read() takes it from its start, the look-ahead still deferred.
            for (int i = pos; i < r; ++i) --taken_[static_cast<unsigned>(line.chars[i]) & kCharMask];
            break;
        }
        length_ = static_cast<size_t>(r - pos);
        pos = r;
        ++made;
        code = CODE_ALPHA;
        table_.count(spelling());
        if (r == line.end) {
            k_.takenUpTo(pos);
            if (made == calls) {
                // The look-ahead is the line's end, as read() leaves it.
                deferred_ = false;
                fetch();
                return made;
            }
            lineEnded = true;
        }
    }
    k_.takenUpTo(pos);
    return made;
}

void SpellingReader::read(long& code) {
    length_ = 0;
    bool nextLine = false;
    // The word's first symbol is a kRun byte still at the read position.
    bool inRun = false;
    if (deferred_) {
        // The look-ahead is a break: pass over it as the seek below would.
        deferred_ = false;
        inRun = passBreaks();
        if (!inRun) nextLine = s_.codetype == CODE_ACTUAL_EOL;
    } else {
        if (s_.codetype == CODE_FINAL_EOF || s_.codetype == CODE_ACTUAL_EOF) {
            code = s_.codetype;
            return;
        }
        nextLine = s_.codetype == CODE_ACTUAL_EOL;
    }
    while (!inRun) {
        if (nextLine) {
            if (k_.nextTextLine()) ++lines_;
            settle();
            nextLine = false;
            // The line's first symbols, as the seek below takes them.
            if (passBreaks()) {
                inRun = true;
                break;
            }
            if (s_.codetype == CODE_ACTUAL_EOL) {
                nextLine = true;
                continue;
            }
        }
        // Seek the next word.
        while (!ISLETTER(s_.codetype)) {
            if (s_.codetype == CODE_ACTUAL_EOF || s_.codetype == CODE_FINAL_EOF) return;
            settle();
            if (passBreaks()) {
                inRun = true;
                break;
            }
            if (s_.codetype == CODE_ACTUAL_EOL) {
                nextLine = true;
                break;
            }
        }
        if (!nextLine) break;
    }
    if (!inRun) s_.codetype = readers::asWordStart(s_.codetype);

    if (!inRun && s_.codetype == CODE_UNIQUE) {
        take();
        fetch();
    } else {
        for (;;) {
            if (!inRun) {
                const long c = s_.codetype;
                if (c == CODE_ALPHA || c == CODE_DEFERRED || c == CODE_IGNORE) {
                    take();
                } else if (c == CODE_DLEFT) {
                    take();
                    fetch();
                    break;
                } else {
                    break;
                }
            }
            inRun = false;
            run();
            // A break that the tables answer ends the word; it stays unread as the look-ahead.
            if (ahead(kSkip)) {
                deferred_ = true;
                break;
            }
            fetch();
            while (s_.codetype == CODE_ENDHYPHEN) {
                next();
                if (s_.codetype == CODE_EOL) next();
                if (s_.codetype == CODE_ACTUAL_EOL) {
                    if (k_.nextTextLine()) ++lines_;
                    next();
                }
            }
        }
    }
    code = CODE_ALPHA;
}
