// Result pages keep their bytes exactly (they are saved and converted to RTF and text). What a
// viewer or a print preview shows is a copy made for display; a page saved as HTML names its
// characters as a browser reads them.
#pragma once

#include <string>

// The display copy of a result page written in `codePage`: its bytes decoded through the code
// page, every character reference &#128; ... &#255; (or &#x80; ... &#xFF;) replaced by the
// character that byte stands for in the code page (the toolkit reads &#N; as Unicode), and a
// charset declared in the page replaced by UTF-8. The result is UTF-8.
std::string htmlDisplayCopy(const std::string& page, int codePage);

// The page with every character reference to a byte, &#128; ... &#255; (or &#x80; ... &#xFF;),
// replaced by the reference to the character that byte stands for in `codePage` (&#1105; for
// &#184; in CP1251): browsers read &#N; as Unicode, whatever charset the page declares. Bytes
// the code page leaves undefined, and everything else, stay as they are. With `blankControls`,
// every reference to a control character (a TAB in a context, &#9;) is replaced by "&nbsp;"
// too: one blank, as the result viewer shows it, so columns stay aligned wherever the page is
// read.
std::string unicodeCharacterReferences(const std::string& page, int codePage, bool blankControls = false);
