// Alphabet files (.dat): any number of named alphabets in our small XML format, plain ASCII
// whatever the code page (every byte outside 33..127 is a character reference). The start-up
// catalogue "jex.dat" in the shared-support folder is such a file.
#pragma once

#include <string>
#include <vector>

#include "core/alphabet/alphabet.h"

struct Host;

// Reads the alphabet file at `path` into the catalogue: with `merge` its alphabets are added
// (replacing those of the same name), without it they replace the catalogue. A file that
// cannot be opened, is no alphabet file or is damaged (a missing end tag, cut short) is
// reported with one message and changes nothing. Whatever happens, the catalogue is never left
// empty: the built-in "Roman" is added to an empty one. True when the file was read.
bool GetSchemesFromFile(AlphabetCatalogue& catalogue, const std::string& path, bool merge,
                        Host& host);
// The same over a file's bytes, already read.
bool GetSchemesFromText(AlphabetCatalogue& catalogue, const std::string& bytes, bool merge, Host& host);

// The start-up load: "jex.dat" in `sharedDir` (GetBundleSharedSupportDir()), overwriting.
bool GetSchemes(AlphabetCatalogue& catalogue, const std::string& sharedDir, Host& host);

// The bytes of an alphabet file holding `blocks` in order (a later block of the same name
// wins when it is read back).
std::string AlphabetFileText(const std::vector<AlphabetEntry>& blocks);

// Save Alphabet: with `saveAll` every catalogue alphabet in catalogue order, then always the
// editor's alphabet `custom` (taken as it stands, not checked). The file is replaced only
// when completely written; a failure reports "Cannot write <path>" and returns false.
bool SaveAlphabetFile(const std::string& path, const AlphabetCatalogue& catalogue, bool saveAll,
                      const AlphabetEntry& custom, Host& host);
