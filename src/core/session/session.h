// The engine's shared state for one running program: the current project and the tables and
// settings every subsystem reads. The main frame owns one and shows its members by name. The
// session stands above every subsystem: their headers never include it (an operation on the
// whole session, such as a commit or the vocabulary pass, includes it in its source file).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/alphabet/alphabet.h"
#include "core/base/options.h"
#include "core/project/project.h"
#include "core/scanner/scanner.h"
#include "core/selection/reference_filter.h"

struct Session {
    project currentProject;
    const std::vector<std::string>& rankKeys = rankKeyTable();
    // Occurrences of each byte value in the project texts, and the bytes that begin a symbol
    // of a word class.
    std::array<long, 256> distribution{};
    std::array<bool, 256> letterFlag{};
    CommandOptions options;
    // Folder of the file last chosen with File > Open.
    std::string openDir;
    // The keys table: kind, modifier and key text of each row.
    std::vector<std::string> keyChoices;
    std::vector<std::string> keyModifiers;
    std::vector<std::string> keyTexts;
    // The parsing machine and the last compilation of the project's alphabet.
    Scanner scanner;

    // The alphabet catalogue: the named alphabets, sorted by name, that new projects and the
    // alphabet editor choose from (loaded at start-up by GetSchemes).
    AlphabetCatalogue catalogue;

    // Reference filtering: the select and stop sets (in their start state) and the switch that
    // turns them on.
    ReferenceFilterSets referenceFilters;
};
