// Confirming the project dialog: the record filled from the dialog's values, and the texts
// the main window shows for a project (status-bar summary, keyword summary, reference format).
#pragma once

#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "core/alphabet/alphabet.h"
#include "core/base/codepage.h"
#include "core/project/project.h"
#include "core/project/projectfile.h"
#include "core/scanner/scanner.h"

struct Host;
struct Session;

// The project dialog's values as its controls hold them. Texts are project bytes, file names
// file-system paths.
struct ProjectDialogValues {
    std::string title;                     // titleText
    std::vector<std::string> files;        // fileList, in list order
    std::string fontName;                  // fontNameText
    int encoding = jex_default_encoding;   // fontEncoding (toolkit encoding value)
    bool buildVocabulary = true;           // buildVocabCheck
    bool mergeCaps = false;                // mergeCapsRadio
    std::string alphabet;                  // alphabetCombo
    std::string capital;                   // the alphabet panel's strings
    std::string smaller;
    std::string codings;
    std::string hintLabel;                 // hintLabel as shown
    bool referencesOn = false;             // refType1Radio
    std::string refBegin;                  // refBeginText
    std::string refEnd;                    // refEndText
    bool commentsOn = false;               // commentOnRadio
    std::string commentBegin;              // commentBeginText
    std::string commentEnd;                // commentEndText
    std::string eol;                       // eolText
    std::string join;                      // joinText
    std::string endHyphen;                 // endHyphenText
};

// The values a new project starts with when it takes a catalogue alphabet: references and
// comments off with their default markers, "/" ending lines, capital and small letters
// merged, the vocabulary built, the default font in code page `codePage`.
ProjectDialogValues NewProjectValues(const AlphabetEntry& alphabet, int codePage,
                                     const std::vector<std::string>& files);

// The check before a commit or a save: a title, at least one file and a usable alphabet
// (shown through code page `codePage`). The first problem's message (UTF-8), empty when none.
std::string ValidateProjectValues(const ProjectDialogValues& v, int codePage);

// A dialog text (the title, a marker) as typed, before it becomes project bytes: the refusal
// when it holds a character the code page cannot hold (it would be stored as "?"), e.g.
// "The title holds "Ж", which the code page Windows Western European (CP 1252) cannot hold."
// Empty when every character fits. `what` names the text ("The title").
std::string CodePageRefusal(const std::string& what, const std::u32string& typed, int page);

// " 5 March 2011": the day right-aligned in two places, the English month name, the year.
std::string DateText(const std::tm& when);
// "14:03:59"
std::string TimeText(const std::tm& when);

// Fills the record from the dialog: title, stamp, files, font name, encoding and its charset
// number (the code page's own number, 0 where it has none), the scanning rules; the counts
// and `others` to 0 and empty, `refsused` cleared but for 'L'. References' values and
// meanings, the vocabulary and the keywords are left alone.
void FillProjectFromDialog(project& p, const ProjectDialogValues& v, const SaveStamp& stamp);

// "1 file", "3 files", or with words counted "2 files, 1 line, 57 words, 31 word vocabulary".
std::string ProjectSummary(const project& p);
// "5 words: w1,w2,w3," (the first three keywords), or "No words selected".
std::string KeywordSummary(const project& p);
// The letters in use for references, ascending: the Concordance page's reference format.
std::string ReferenceFormatText(const project& p);
// Each byte that occurs in the texts but never began a symbol of a word class, ascending.
std::string OthersText(const std::array<long, 256>& distribution,
                       const std::array<bool, 256>& letterFlag);
// Marks every letter 'A' to 'Z' that has a reference value as in use.
void MarkReferenceLetters(project& p);

// What the commit leaves for the main window.
struct CommitResult {
    std::string statusTitle;      // status-bar field 2 (project bytes)
    std::string statusSummary;    // field 3
    std::string keyWordsSummary;  // set when no vocabulary pass ran; else the pass's own
};

// What a commit replaced, so that one abandoned half-way (exhausted memory in its vocabulary
// pass) can put the session back as it was.
struct CommitRollback {
    bool taken = false;  // set once the commit replaced the current project
    project previous;
    ScannerCompilation scanner;
    std::array<long, 256> distribution{};
    std::array<bool, 256> letterFlag{};
};

// The commit, first half: fills a copy of the current project from the dialog, compiles the
// scanner for it and, when that succeeds, makes it the current project. False (with the
// reason reported through the host) leaves the session as it was. With `rollback`, what it
// replaced is kept there (the previous project is moved, not copied).
bool BeginCommit(Session& session, const ProjectDialogValues& v, const SaveStamp& stamp,
                 Host& host, CommitRollback* rollback = nullptr);

// Puts back what BeginCommit replaced: the project, the compiled scanner (reloaded, no file
// open) and the byte statistics. Nothing happens when the commit had not replaced anything.
void RollBackCommit(Session& session, CommitRollback& rollback);

// The commit, second half, after the vocabulary pass ran (or was not asked for): without a
// pass the byte counts, letter flags, vocabulary and keywords of an earlier project are
// cleared; then `others`, the reference letters with values and the summaries.
CommitResult FinishCommit(Session& session, bool vocabularyPassRan);
