/*
 * Copies the 26 letter rows between a project's two tables and a separate struct; row 2 is entry
 * 'A' + 2 = 67, the letter 'C'.
 */
#include "core/project/referenceletters.h"

#include "core/project/project.h"

ReferenceLetters referenceLettersOf(const project& p) {
    ReferenceLetters letters;
    for (int r = 0; r < 26; ++r) {
        letters.value[r] = p.refValue['A' + r];
        letters.meaning[r] = p.refMeaning['A' + r];
    }
    return letters;
}

void storeReferenceLetters(project& p, const ReferenceLetters& letters) {
    for (int r = 0; r < 26; ++r) {
        p.refValue['A' + r] = letters.value[r];
        p.refMeaning['A' + r] = letters.meaning[r];
    }
}

void replaceReferenceLetters(project& p, const ReferenceLetters& letters) {
    // Storing reaches only entries 65 to 90, so the others are emptied here.
    for (std::string& s : p.refValue) s.clear();
    for (std::string& s : p.refMeaning) s.clear();
    storeReferenceLetters(p, letters);
}
