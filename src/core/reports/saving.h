// File > Save: which export the page shown and the chosen file name's extension ask for, and
// the files the export writes itself (the rest go through converters.h). Text is bytes in the
// project's code page.
#pragma once

#include <array>
#include <string>
#include <vector>

// Pages of the result notebook, and of the Statistics page's own notebook.
enum ResultPage { kConcordancePage = 0, kWordListPage = 1, kStatisticsPage = 2 };
enum StatisticsPage { kWordProfilePage = 0, kProjectStatisticsPage = 1, kLetterFrequenciesPage = 2 };

enum class SaveAction { Nothing, Html, Rtf, Text, ExtensionNotAllowed };

// What File > Save says on a page that holds no result yet.
constexpr const char* kNothingToSave = "There is nothing to save on this page.";

// The export for an extension ("htm", "rtf", "txt"): on the Concordance page the extension is
// compared exactly, on the other pages in any case. Any other extension is not allowed; a page
// index out of range does nothing.
SaveAction saveActionFor(int page, const std::string& extension);

// The extension of the save dialog's file types, in their order (RTF, HTML, text), for a name
// typed without one.
std::string filterExtension(int filterIndex);

// Escapes '&', '<' and '>' for an HTML page.
std::string htmlEscapeText(const std::string& text);

// The concordance page without its empty lines, each line ending with a line feed, its
// references to bytes of `codePage` naming their characters (unicodeCharacterReferences), a
// control character (a TAB) one blank as the viewer shows it, each "<BR></BR>" one "<BR>" (a
// browser makes two breaks of the pair).
std::string concordanceHtmlCopy(const std::string& page, int codePage);
// One line of that copy appended to `out` (nothing for an empty line).
void appendConcordanceHtmlLine(std::string& out, const char* p, const char* e, int codePage);

// The word list (its text) as an HTML page: the words escaped inside a PRE element, the page's
// charset declared.
std::string wordListHtml(const std::string& text, const std::string& charsetName);
// The word list as text: every line, then one empty line.
std::string wordListTextCopy(const std::string& text);

// A statistics text page (profile or report) as HTML.
std::string statisticsTextHtml(const std::string& text);

// The cells of the Letter Frequencies page: capital, frequency, small, frequency of each letter
// row; symbol and frequency of each non-letter row.
struct LetterTables {
    std::vector<std::array<std::string, 4>> letters;
    std::vector<std::array<std::string, 2>> nonLetters;
};
// The letter-frequency page (HTML) in the project's face and charset, and the same tables as
// text, cells joined by tabs.
std::string letterFrequencyPage(const LetterTables& tables, const std::string& charsetName,
                                const std::string& faceName);
std::string letterFrequencyText(const LetterTables& tables);
