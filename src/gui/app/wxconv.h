// The only way project bytes become toolkit strings and back: through the code-page tables,
// so every byte survives (undefined bytes travel as U+F700 + byte).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <wx/arrstr.h>
#include <wx/string.h>

wxString ToWx(std::string_view bytes, int codePageIndex);
std::string FromWx(const wxString& text, int codePageIndex);

// File-system names and UTF-8 messages.
wxString Utf8ToWx(const std::string& utf8);
std::string WxToUtf8(const wxString& text);

// File-system paths, whatever bytes they hold: a name that is not valid UTF-8 (made on another
// system) is shown with its stray bytes as private-use characters and comes back byte for byte.
wxString PathToWx(const std::string& path);
std::string PathFromWx(const wxString& text);

// A table of names in UTF-8 (the key kinds, the modifiers) as a list of choices.
template <size_t N>
wxArrayString NamesToWx(const std::array<const char*, N>& names) {
    wxArrayString list;
    for (const char* name : names) list.Add(wxString::FromUTF8(name));
    return list;
}

// The characters of a toolkit string.
std::u32string ToU32(const wxString& text);
