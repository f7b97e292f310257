// The project vocabulary pass: reads every text file of a project with the project's scanner
// and leaves in the record the distinct words in sort-key order with their frequencies, the
// running counts, the reference letters met, and a keyword selection holding every word; and
// in the session the byte distribution of the texts and the bytes that begin letters.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/base/outcome.h"

struct Host;
struct Scanner;
struct Session;
class project;

struct VocabularyPassResult {
    // Refused (the scanner could not be compiled) or Stopped through the host: then nothing
    // was changed. Missing files are reported and passed over: the pass still completes.
    RunOutcome outcome = RunOutcome::Refused;
    // For the key bar: "%d words: " and the first three keywords each followed by ",", or
    // "No words selected". Project bytes (code page of the project).
    std::string keywordSummary;
    // For the concordance page's reference format: every byte b with refsused[b] > 0, 'L'
    // included, in ascending order.
    std::string referenceFormat;
};

// The whole pass. Compiles the scanner from `p` (a refusal abandons the pass), reads files
// 0 .. min(filecount, filelist size) - 1 (a relative path is taken from `projectFolder`),
// and on completion replaces in `p` the counts, the vocabulary and keyword arrays, `refsused`
// (letters met added, 'L' set) and `others`, and fills `distribution` and `letterFlag`.
// Progress goes to host.status ("File %d/%d %s", "BAD File %d/%d %s" for an entry with no
// file name, kept on show for 5 seconds through host.pause) and host.progress (0..15000 per
// file); it lets the window answer throughout (yieldclock.h).
VocabularyPassResult GetVocabulary(project& p, std::array<long, 256>& distribution,
                                   std::array<bool, 256>& letterFlag, Scanner& scanner,
                                   const std::string& projectFolder, Host& host);
// The same pass in its plain form: every word's text and sort key built as it is read and
// looked up by key. GetVocabulary counts words by their spellings instead, and makes each
// spelling's word and key once; the results are the same, which the tests check with this.
VocabularyPassResult GetVocabularyByKey(project& p, std::array<long, 256>& distribution,
                                        std::array<bool, 256>& letterFlag, Scanner& scanner,
                                        const std::string& projectFolder, Host& host);
// The same on a session's current project, byte statistics and scanner.
VocabularyPassResult GetVocabulary(Session& session, const std::string& projectFolder, Host& host);

// A commit or a project read without a vocabulary pass: the byte statistics of an earlier
// pass no longer describe the project.
void clearByteStatistics(std::array<long, 256>& distribution, std::array<bool, 256>& letterFlag);
