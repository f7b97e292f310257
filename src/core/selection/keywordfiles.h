// Keyword list files and stop lists. A keyword file holds the working selection's words, one a
// line, in the project's bytes. Reading one (or a stop list) runs the file through the
// project's own scanner, so any text file serves and its words come out spelt as the
// vocabulary spells them; a word acts only when it is a word of the vocabulary.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "core/base/outcome.h"

struct Host;
struct Scanner;
struct Session;
class project;

// Finds a word's first vocabulary index by hashing, not by a scan of the vocabulary per word.
// Refers to the record's words: rebuild it when the vocabulary changes.
class VocabularyLookup {
public:
    explicit VocabularyLookup(const project& p);
    // The vocabulary index of the word, or -1.
    long find(std::string_view word) const;

private:
    std::unordered_map<std::string_view, size_t> index_;
};

// The bytes of a keyword file: every word of the working selection, in vocabulary order,
// followed by a line feed.
std::string KeywordFileText(const project& p);
// Writes KeywordFileText to `path`; "Cannot write <path>" through the host on failure.
bool ExportKeywords(const project& p, const std::string& path, Host& host);

// The keyword-file word reader, over the file open in the scanner (look-ahead class 0 and
// the first line read, as Scanner::openText leaves it). Comment and reference markers are
// plain non-word symbols here: the words between them are read. Symbols are spelt in their
// small forms when capitals are `merged`; a word broken by the end-hyphen marker at a line end
// is joined.
class KeywordFileReader {
public:
    KeywordFileReader(Scanner& scanner, bool merged) : s_(scanner), merged_(merged) {}
    // Gives CODE_ALPHA with a word, or another type once no word is left: CODE_ACTUAL_EOF at
    // the end of the file, CODE_FINAL_EOF when the scanner had reached its final end, else the
    // type it was given, or CODE_ACTUAL_EOL once it crossed a line end. Callers start with
    // type 0 and stop at the first type other than CODE_ALPHA.
    void GetWord(std::string& word, long& type);

private:
    void next();
    void append(std::string& word) const;

    Scanner& s_;
    bool merged_;
};

enum class KeywordImport { Replace, Add, Remove };

// The dialog's Replace, Add and Remove: reads the file at `path` with KeywordFileReader
// through the project's compiled scanner (not recompiled) and sets (Replace, Add) or clears
// (Remove) the working bit of each vocabulary word it finds; Replace first empties the working
// selection. A file that cannot be opened, or a scanner that cannot be loaded, is reported and
// changes nothing (false). Lets the window answer throughout (yieldclock.h).
bool ImportKeywords(Scanner& scanner, project& p, const std::string& path, KeywordImport how,
                    Host& host);

struct StopListResult {
    // Completed: the keywords were changed. Refused (the scanner would not compile), NoFile (the
    // list could not be opened) or Stopped: nothing changed.
    RunOutcome outcome = RunOutcome::Refused;
    long removed = 0;     // keywords that stopped being keywords
    std::string summary;  // the key bar's keyword summary afterwards (project bytes)
};

// Tools > Apply a Stop List: compiles the session's scanner afresh for the current project,
// reads the file's words as the vocabulary pass does (comments, references and joined line ends
// skipped) and takes every one that is a vocabulary word out of the keywords, then rebuilds the
// keyword arrays. A compilation refused, a file that cannot be opened or a Stop is reported (or
// seen) and changes nothing (applied false).
StopListResult ApplyStopList(Session& session, const std::string& path, Host& host);
