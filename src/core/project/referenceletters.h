// The reference letters A to Z of a project: a value and a meaning for each, as the
// reference-letter dialog shows them in 26 rows.
#pragma once

#include <array>
#include <string>

class project;

struct ReferenceLetters {
    // Row r is the letter 'A' + r. Project bytes.
    std::array<std::string, 26> value;
    std::array<std::string, 26> meaning;
};

// The letters' rows of a record.
ReferenceLetters referenceLettersOf(const project& p);
// Writes the 26 rows into the record exactly as they stand; the other entries stay.
void storeReferenceLetters(project& p, const ReferenceLetters& letters);
// A new project's letters: every entry of both tables emptied, then the 26 rows written.
void replaceReferenceLetters(project& p, const ReferenceLetters& letters);
