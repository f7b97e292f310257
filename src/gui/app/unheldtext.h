// Text typed into a box reaches the engine as bytes of the project's code page. A character the
// page cannot hold would arrive as "?", which in a key or a pattern is a wildcard: "Жук" typed in
// a Latin project would find every word of three letters. Such text is refused instead.
#pragma once

#include <wx/string.h>

// Shows "<what> holds "Ж", which the code page ... cannot hold." (caption "Message") and answers
// true when `typed` holds a character that code page `codePageIndex` cannot hold; false, and
// nothing shown, when every character fits.
bool RefuseUnheldText(const char* what, const wxString& typed, int codePageIndex);
