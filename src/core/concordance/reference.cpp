/*
 * Builds the short reference text for a position in the text and decides whether the filters
 * accept it. setUpReferences must run first, since it stores the format, file list and filters
 * that MakeReference reads on each call. The letter values are then filled by startValues or
 * blankValues, and the caller updates them and the public counters between builds. MakeReference
 * walks the format one character at a time, trims the result and passes the letter values, not the
 * finished text, to the filters.
 */
#include "core/concordance/reference.h"

#include <cstdio>

#include "core/base/paths.h"
#include "core/selection/reference_filter.h"

std::string resolveProjectFile(const std::string& projectDir, const std::string& path) {
    if (path.empty() || path[0] == '/' || projectDir.empty()) return path;
    return joinPath(projectDir, path);
}

std::string fileNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ReferenceBuilder::setUpReferences(const std::string& format, int maxdigits, bool leadingZero,
                                       const std::vector<std::string>& files, size_t fileCount,
                                       const std::string& projectDir, const ReferenceFilterSets* filters) {
    runRefFormat = format;
    runRefFormatLength = static_cast<int>(format.size());
    showsLine = format.find('#') != std::string::npos;
    lineNumberWidth = maxdigits < 1 ? 1 : (maxdigits > 18 ? 18 : maxdigits);
    lineNumberZeros = leadingZero;
    // Only the address is kept, so the caller's vector must outlive the builds and keep at least
    // fileCount_ entries; filters_ is held the same way.
    files_ = &files;
    fileCount_ = fileCount < files.size() ? fileCount : files.size();
    projectDir_ = projectDir;
    filters_ = filters;
    compiledFilters_ = filters ? std::make_shared<const CompiledFilterSets>(*filters) : nullptr;
    // Forgets the existence checks of an earlier setup, because an index may now mean another
    // file.
    fileExists_.assign(fileCount_, -1);
}

void ReferenceBuilder::startValues(const std::array<std::string, 256>& projectValues) {
    // The blank matters: MakeReference skips a letter whose value is an empty string, but gives
    // one holding " " its place.
    for (size_t i = 0; i < 256; ++i) runRefValues[i] = projectValues[i].empty() ? " " : projectValues[i];
}

void ReferenceBuilder::blankValues() {
    for (auto& v : runRefValues) v = " ";
}

namespace {

// printf's "%*ld" and "%0*ld", without its cost: references are made at every line.
void appendNumber(std::string& out, long v, int width, bool zeros) {
    char digits[24];
    int n = 0;
    const bool negative = v < 0;
    // Negating in unsigned arithmetic keeps the most negative long defined, where -v would
    // overflow.
    unsigned long u = negative ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    do {
        digits[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    // The sign counts towards the width: -42 at width 6 leaves a pad of 3, giving "-00042" with
    // zeros or "   -42" with blanks.
    const int pad = width - n - (negative ? 1 : 0);
    if (zeros) {
        if (negative) out += '-';
        if (pad > 0) out.append(static_cast<size_t>(pad), '0');
    } else {
        if (pad > 0) out.append(static_cast<size_t>(pad), ' ');
        if (negative) out += '-';
    }
    while (n > 0) out += digits[--n];
}

}  // namespace

std::string ReferenceBuilder::formatLineNumber(long n) const {
    std::string out;
    appendNumber(out, n, lineNumberWidth, lineNumberZeros);
    return out;
}

long ReferenceBuilder::lineNumberOf(const std::string& value) {
    long n = 0;
    for (char ch : value) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < '0' || c > '9') break;
        // Tests before multiplying, so n never overflows. Seventeen nines followed by a 9 still
        // pass and give the maximum; one more digit returns the clamp.
        if (n > (kMaxLineCounter - (c - '0')) / 10) return kMaxLineCounter;
        n = n * 10 + (c - '0');
    }
    return n;
}

bool ReferenceBuilder::fileNameShown(size_t index) {
    if (index >= fileCount_) return false;
    if (fileExists_[index] < 0) {
        const std::string& stored = (*files_)[index];
        bool ok = !fileNameOf(stored).empty() && fileExists(resolveProjectFile(projectDir_, stored));
        fileExists_[index] = ok ? 1 : 0;
    }
    return fileExists_[index] == 1;
}

void ReferenceBuilder::MakeReference(long lineNumber, std::string& reference, bool& selected) {
    // Stored among the letters, not just printed, so the filters see the same padded number even
    // when the format has no L.
    runRefValues['L'] = formatLineNumber(lineNumber);
    std::string text;
    // A negative file number becomes fileCount_, which fails the range tests of both % and @.
    const size_t file = filenumber < 0 ? fileCount_ : static_cast<size_t>(filenumber);
    for (char ch : runRefFormat) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '#':
                appendNumber(text, shownLine, 6, false);
                text += ' ';
                break;
            case '$':
                appendNumber(text, eolCount, 6, false);
                text += ' ';
                break;
            case '~':
                appendNumber(text, filenumber + 1L, 3, false);
                text += ' ';
                break;
            case '%':
                if (file < fileCount_) text += (*files_)[file];
                text += ' ';
                break;
            case '@':
                if (fileNameShown(file)) {
                    text += fileNameOf((*files_)[file]);
                    text += ' ';
                }
                break;
            default:
                if (c >= 'A' && c <= 'Z' && !runRefValues[c].empty()) {
                    text += runRefValues[c];
                    text += ' ';
                }
                break;
        }
    }
    // A reference is one line of a record: no control byte may survive in it.
    for (char& ch : text)
        if (static_cast<unsigned char>(ch) < 32) ch = ' ';
    size_t end = text.find_last_not_of(' ');
    // Text of blanks alone becomes empty.
    text.erase(end == std::string::npos ? 0 : end + 1);
    reference = std::move(text);

    if (!filters_ || !filters_->isFiltered) {
        selected = true;
        return;
    }
    // Select and stop are judged separately, so a reference that is not selected can still set
    // stopFilterMet, which is never cleared here.
    selected = compiledFilters_->selectAccepts(runRefFormat, runRefValues);
    if (compiledFilters_->stopAccepts(runRefFormat, runRefValues)) stopFilterMet = true;
}
