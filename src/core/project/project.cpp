/*
 * Maps the project's encoding to a code-page table index, with a default, and empties the
 * vocabulary and keyword arrays together.
 */
#include "core/project/project.h"

#include "core/base/codepage.h"

int project::codePageIndex() const {
    int i = codePageIndexForEncoding(encoding);
    return i < 0 ? kDefaultCodePage : i;
}

void project::clearVocabulary() {
    vocabWords.clear();
    vocabFreq.clear();
    vocabIndex.clear();
    vocabFlag.clear();
    keyWords.clear();
    keyWordFreq.clear();
    keyWordIndex.clear();
}
