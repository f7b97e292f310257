/*
 * Chooses a word list, sorts it and writes it out twice, as an HTML page and as plain text.
 * DoOnWordList guards runWordList against running out of memory. That function installs the
 * filter, takes the words through ReportWords, copies or inverts them and gives them up to
 * DoWordList, which sorts the three parallel lists together and lays out the entries.
 * WriteWordListFiles is a separate later step on the finished result. The long loops count on the
 * run's clock.
 */
#include "core/reports/wordlist.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>

#include "core/base/codepage.h"
#include "core/base/fileio.h"
#include "core/base/host.h"
#include "core/base/yieldclock.h"
#include "core/base/settings.h"
#include "core/scanner/sorts.h"
#include "core/scanner/wordtree.h"
#include "core/selection/reference_filter.h"
#include "core/session/session.h"

namespace {

// Works on the finished entry, so a separator containing one of these characters is escaped too.
// Quotes stay as they are because entries stand between tags and not inside an attribute.
void appendEscaped(std::string& page, const std::string& entry) {
    for (char c : entry) {
        switch (c) {
            case '&': page += "&amp;"; break;
            case '<': page += "&lt;"; break;
            case '>': page += "&gt;"; break;
            default: page += c;
        }
    }
}

// Pads but does not cut: a text as wide as the field or wider is written whole and pushes what
// follows to the right.
void appendPadded(std::string& out, const std::string& text, size_t width, bool right) {
    const size_t pad = text.size() < width ? width - text.size() : 0;
    if (right) out.append(pad, ' ');
    out += text;
    if (!right) out.append(pad, ' ');
}

std::string countText(long n) { return std::to_string(n); }

}  // namespace

// A text such as "+120mm" gives 120. "-5", "0", "abc" and an empty text give 80, and 99999999999
// gives 25000.
long wordListLineWidth(const std::string& widthText) {
    size_t i = 0;
    while (i < widthText.size() && (widthText[i] == ' ' || widthText[i] == '\t')) ++i;
    bool negative = false;
    // Steps over either sign and remembers a minus. A second sign is no digit, so it ends the
    // number with the value still 0.
    if (i < widthText.size() && (widthText[i] == '+' || widthText[i] == '-')) negative = widthText[i++] == '-';
    long value = 0;
    for (; i < widthText.size() && widthText[i] >= '0' && widthText[i] <= '9'; ++i) {
        value = value * 10 + (widthText[i] - '0');
        // One above the limit is enough to remember that the number is too large. Further digits
        // work from 25001 again, so the value stays far below the range of long.
        if (value > kMaxWordListWidth) value = kMaxWordListWidth + 1;  // saturate: no overflow
    }
    if (negative || value < 1) return 80;
    return std::min(value, kMaxWordListWidth);
}

long wordListColumnWidth(long maxwordwidth, long lineWidth) {
    // With a line of 80, a longest word of 12 gives a column of 15, and one of 60 is held at 40
    // and gives 43. The inner maximum of 1 keeps the upper bound of the clamp above its lower
    // bound for tiny line widths, and a negative word width counts as 0.
    return std::clamp(maxwordwidth, 0L, std::min(std::max(lineWidth / 2, 1L), kMaxWordListColumn)) + 3;
}

WordListFiles DoWordList(std::vector<std::string> words, std::vector<long> freqs, std::vector<long> indices,
                         const WordListFormat& format, YieldClock& clock) {
    // The lists are cut before sorting, because the sort and the loop below use one index for all
    // three.
    const size_t n = std::min({words.size(), freqs.size(), indices.size()});
    words.resize(n);
    freqs.resize(n);
    indices.resize(n);

    // Starting from 0 gives a count field at least one digit wide, even for an empty list.
    long largest = 0;
    for (long f : freqs) largest = std::max(largest, f);
    const size_t digits = countText(largest).size();
    const std::string& separator = format.separator;
    const long lineWidth = wordListLineWidth(format.width);
    const size_t column = static_cast<size_t>(wordListColumnWidth(format.maxwordwidth, lineWidth));

    WordListFiles out;
    out.page = "<HTML><HEAD>\n";
    out.page += "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + format.charsetName + "\">\n";
    out.page += "</HEAD><BODY><PRE>\n";

    // The sort takes the last index, not the size, so an empty list has to be kept away from it.
    // It moves words, frequencies and indices together.
    if (n > 0) quickSortArray(0, static_cast<int>(n) - 1, words, freqs, indices, format.sortMode, clock);

    // Any other layout leaves the text empty and the page with nothing between its opening and
    // closing tags.
    const int layout = format.layout;
    if (layout >= kColumnsLeftAligned && layout <= kOneColumn) {
        // Room for the longest each entry can be, with a line end after every one: a string
        // of tens of megabytes that has to grow copies itself whole in one stretch.
        size_t estimate = 0;
        for (const std::string& w : words) estimate += std::max(w.size(), column);
        // The count field takes at least two places in the one-column layout. The other 2 are the
        // blank after the count and a line end.
        estimate += n * (separator.size() + std::max<size_t>(digits, 2) + 2);
        out.text.reserve(estimate);
        // The sixteenth leaves some room for escapes, which lengthen the page but not the text. A
        // page with more of them still comes out right, since the string then grows.
        out.page.reserve(out.page.size() + estimate + estimate / 16 + 64);

        std::string entry;
        // The width of the current line so far, in bytes of the plain entries. Escapes are not
        // counted, since &lt; shows as one character.
        long running = 0;
        for (size_t i = 0; i < n; ++i) {
            clock.tick();
            const std::string& w = words[i];
            entry.clear();
            switch (layout) {
                case kColumnsLeftAligned:
                    if (format.frequencies) {
                        appendPadded(entry, countText(freqs[i]), digits, true);
                        entry += ' ';
                    }
                    // The padding also follows the last word on a line, so lines can end in
                    // blanks.
                    appendPadded(entry, w, column, false);
                    break;
                case kColumnsRightAligned:
                    // A word wider than the column (a stored longest width that is too small)
                    // gets no leading blanks. The count field is as wide as the largest count,
                    // as in the left-aligned layout: a two-place field would push every word
                    // with a count of 100 or more out of its column.
                    if (w.size() < column) entry.append(column - w.size(), ' ');
                    if (format.frequencies) {
                        appendPadded(entry, countText(freqs[i]), digits, true);
                        entry += ' ';
                    }
                    entry += w;
                    break;
                case kPacked:
                    if (format.frequencies) {
                        entry += countText(freqs[i]);
                        entry += ' ';
                    }
                    entry += w;
                    // The separator follows every entry, the last one included.
                    entry += separator;
                    break;
                default:  // kOneColumn
                    if (format.frequencies) {
                        // Two places are a minimum here: a count of 100 or more moves its word to
                        // the right, which disturbs no neighbour with one entry to a line.
                        appendPadded(entry, countText(freqs[i]), 2, true);
                        entry += ' ';
                    }
                    entry += w;
                    entry += '\n';
                    break;
            }
            out.text += entry;
            appendEscaped(out.page, entry);
            // This layout has already ended its line, so the width must not add another break.
            if (layout == kOneColumn) continue;
            // running is at most the line width at this point, so capping the length well below
            // LONG_MAX keeps the addition from overflowing.
            const long length = static_cast<long>(std::min<size_t>(entry.size(), LONG_MAX / 4));
            running += length;
            // The break follows the entry that takes the line past the width, so no entry is
            // split. With a width of 80 and columns of 15 without counts, five entries make 75 and
            // the sixth makes 90, which ends the line.
            if (running > lineWidth) {
                out.text += '\n';
                out.page += '\n';
                running = 0;
            }
        }
        // Closes a line that is still open. After a break running is 0, so the list does not end
        // in an empty line.
        if (running > 0) {
            out.text += '\n';
            out.page += '\n';
        }
    }
    out.page += "</PRE></BODY></HTML>\n";
    return out;
}

// Points the three list pointers either at this object's own vectors or into the project. The
// pointers would go astray in a copy, which is why copying is deleted, and the session must
// outlive the object with its lists unchanged.
ReportWords::ReportWords(const Session& session, bool keywords, const FilteredVocabularySource& filtered) {
    const project& p = session.currentProject;
    if (session.referenceFilters.isFiltered) {
        source_ = WordSource::Filter;
        // Calling an empty std::function would throw, so without a source the filtered lists stay
        // empty and the outcome stays Completed.
        if (filtered) outcome_ = filtered(filteredWords_, filteredFreqs_, filteredIndices_);
        words_ = &filteredWords_;
        freqs_ = &filteredFreqs_;
        indices_ = &filteredIndices_;
    } else if (keywords) {
        source_ = WordSource::KeyWords;
        words_ = &p.keyWords;
        freqs_ = &p.keyWordFreq;
        indices_ = &p.keyWordIndex;
    } else {
        source_ = WordSource::All;
        words_ = &p.vocabWords;
        freqs_ = &p.vocabFreq;
        indices_ = &p.vocabIndex;
    }
}

namespace {

// A copy of the list, each word counted on the clock.
template <class T>
std::vector<T> copied(const std::vector<T>& from, YieldClock& clock) {
    // Copies element by element so that the clock is served during a long list. Reserving first
    // avoids moving everything again while it grows.
    std::vector<T> to;
    to.reserve(from.size());
    for (const T& x : from) {
        to.push_back(x);
        clock.tick();
    }
    return to;
}

WordListResult runWordList(Session& session, const WordListRequest& request, YieldClock& clock,
                           const FilteredVocabularySource& filtered) {
    Host& host = clock.host();
    WordListResult r;
    r.outcome = InstallRunFilter(session.referenceFilters, request.filterText, host);
    // Nothing has been read yet, so the refused result carries no files, label or entries.
    if (r.outcome == RunOutcome::Refused) return r;
    const project& p = session.currentProject;
    const long vocabulary = static_cast<long>(p.vocabWords.size());
    const long keywords = static_cast<long>(p.keyWords.size());

    // Only the list handed on is a copy.
    const ReportWords source(session, request.keywords, filtered);
    r.outcome = source.outcome();
    std::vector<std::string> words;
    std::vector<long> freqs, indices;
    if (request.invert) {
        MakeInvertedArray(session.scanner, source.words(), source.freqs(), words, freqs, p.capitaloption,
                          session.options.let, clock);
        // Inverting yields new words and frequencies, so the positions of the source list no
        // longer apply. They are numbered afresh from 0.
        indices.resize(words.size());
        for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<long>(i);
    } else {
        // DoWordList reorders the lists it is given, and the project's own lists have to keep
        // their order.
        words = copied(source.words(), clock);
        freqs = copied(source.freqs(), clock);
        indices = copied(source.indices(), clock);
    }

    WordListFormat format;
    format.layout = request.layout;
    format.frequencies = request.frequencies;
    format.sortMode = request.sortMode;
    // The option texts are settings in UTF-8; the list is in the project's code page.
    const CommandOptions options = optionsInCodePage(session.options, p.codePageIndex());
    format.separator = options.sepWordlist;
    format.width = options.wordlistWidth;
    format.maxwordwidth = p.maxwordwidth;
    format.charsetName = array[p.codePageIndex()];
    // Has to be taken before the lists are moved away below. It is the same minimum DoWordList
    // cuts them to, so the entry count matches what is written.
    const long listed = static_cast<long>(std::min({words.size(), freqs.size(), indices.size()}));
    r.entries = listed;
    r.files = DoWordList(std::move(words), std::move(freqs), std::move(indices), format, clock);

    const std::string prefix = "Word List:  ";
    // A label reads "120/5000 words Filtered" for a part of the vocabulary and "5000 words
    // Filtered" when the numbers are equal. The filtered label counts the entries listed, while
    // the other two use the sizes of the project's lists, also after inverting.
    if (source.source() == WordSource::Filter) {
        r.label = listed == vocabulary ? prefix + std::to_string(vocabulary) + " words Filtered"
                                       : prefix + std::to_string(listed) + "/" + std::to_string(vocabulary) +
                                             " words Filtered";
    } else if (source.source() == WordSource::KeyWords) {
        r.label = keywords == vocabulary ? prefix + std::to_string(keywords) + " words (KeyWords)"
                                         : prefix + std::to_string(keywords) + "/" + std::to_string(vocabulary) +
                                               " words (KeyWords)";
    } else {
        r.label = prefix + std::to_string(vocabulary) + " words";
    }
    return r;
}

}  // namespace

WordListResult DoOnWordList(Session& session, const WordListRequest& request, YieldClock& clock,
                            const FilteredVocabularySource& filtered) {
    try {
        return runWordList(session, request, clock, filtered);
    } catch (const std::bad_alloc&) {
        // Abandoned: the page, its files and its label stay as they were.
        clock.host().message(kNotEnoughMemory);
        WordListResult r;
        r.outcome = RunOutcome::Failed;
        return r;
    }
}

bool WriteWordListFiles(WordListResult& result, const std::string& pagePath, const std::string& textPath,
                        YieldClock& clock) {
    // The text is tried only after the page was written. Below, both files are emptied whichever
    // of them failed, because a new page beside an old text would not belong together.
    if (writeResultFile(pagePath, result.files.page, clock) && writeResultFile(textPath, result.files.text, clock))
        return true;
    for (const std::string& path : {pagePath, textPath}) emptyResultFile(path);
    result.label = pageNotWritten(result.label);
    return false;
}
