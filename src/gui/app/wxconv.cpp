/*
 * Converts between toolkit strings and three kinds of bytes: project text through a code-page
 * table, messages as UTF-8, and paths as UTF-8 that also carries invalid bytes.
 */
#include "gui/app/wxconv.h"

#include <wx/strconv.h>

#include "core/base/codepage.h"

wxString ToWx(std::string_view bytes, int codePageIndex) {
    const CodePage& cp = codePage(codePageIndex);
    std::wstring w;
    w.reserve(bytes.size());
    for (unsigned char b : bytes) w.push_back(static_cast<wchar_t>(cp.toUnicode(b)));
    return wxString(w);
}

// The iterator gives whole characters, so one character of the text makes one element of the
// result.
std::u32string ToU32(const wxString& text) {
    std::u32string u;
    u.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
        u.push_back(static_cast<char32_t>((*it).GetValue()));
    return u;
}

std::string FromWx(const wxString& text, int codePageIndex) { return fromUnicode(codePageIndex, ToU32(text)); }

wxString Utf8ToWx(const std::string& utf8) { return wxString::FromUTF8(utf8.data(), utf8.size()); }

std::string WxToUtf8(const wxString& text) {
    wxScopedCharBuffer buf = text.utf8_str();
    return std::string(buf.data(), buf.length());
}

namespace {

// Both path functions must share this conversion: the private-use characters it makes of invalid
// bytes turn back into those bytes only under the same mapping.
const wxMBConvUTF8& pathConv() {
    static const wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conv;
}

}  // namespace

wxString PathToWx(const std::string& path) { return wxString(path.data(), pathConv(), path.size()); }

std::string PathFromWx(const wxString& text) {
    const wxScopedCharBuffer buf = text.mb_str(pathConv());
    return std::string(buf.data(), buf.length());
}
