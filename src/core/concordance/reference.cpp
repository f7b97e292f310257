#include "core/concordance/reference.h"

#include <cstdio>

#include "core/app/paths.h"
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
    lineNumberWidth = maxdigits < 1 ? 1 : (maxdigits > 18 ? 18 : maxdigits);
    lineNumberZeros = leadingZero;
    files_ = &files;
    fileCount_ = fileCount < files.size() ? fileCount : files.size();
    projectDir_ = projectDir;
    filters_ = filters;
    fileExists_.assign(fileCount_, -1);
}

void ReferenceBuilder::startValues(const std::array<std::string, 256>& projectValues) {
    for (size_t i = 0; i < 256; ++i) runRefValues[i] = projectValues[i].empty() ? " " : projectValues[i];
}

void ReferenceBuilder::blankValues() {
    for (auto& v : runRefValues) v = " ";
}

std::string ReferenceBuilder::formatLineNumber(long n) const {
    char buf[48];
    std::snprintf(buf, sizeof buf, lineNumberZeros ? "%0*ld" : "%*ld", lineNumberWidth, n);
    return buf;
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
    runRefValues['L'] = formatLineNumber(lineNumber);
    std::string text;
    char buf[48];
    const size_t file = filenumber < 0 ? fileCount_ : static_cast<size_t>(filenumber);
    for (char ch : runRefFormat) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '#':
                std::snprintf(buf, sizeof buf, "%6ld ", scanLine + 1);
                text += buf;
                break;
            case '$':
                std::snprintf(buf, sizeof buf, "%6ld ", eolCount);
                text += buf;
                break;
            case '~':
                std::snprintf(buf, sizeof buf, "%3d ", filenumber + 1);
                text += buf;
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
    text.erase(end == std::string::npos ? 0 : end + 1);
    reference = std::move(text);

    if (!filters_ || !filters_->isFiltered) {
        selected = true;
        return;
    }
    selected = filters_->selectAccepts(runRefFormat, runRefValues);
    if (filters_->stopAccepts(runRefFormat, runRefValues)) stopRequested = true;
}
