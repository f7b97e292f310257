#include "gui/app/wxconv.h"

#include "core/alphabet/codepage.h"

wxString ToWx(const std::string& bytes, int codePageIndex) {
    const CodePage& cp = codePage(codePageIndex);
    std::wstring w;
    w.reserve(bytes.size());
    for (unsigned char b : bytes) w.push_back(static_cast<wchar_t>(cp.toUnicode(b)));
    return wxString(w);
}

std::string FromWx(const wxString& text, int codePageIndex) {
    std::u32string u;
    u.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
        u.push_back(static_cast<char32_t>((*it).GetValue()));
    return fromUnicode(codePageIndex, u);
}

wxString Utf8ToWx(const std::string& utf8) { return wxString::FromUTF8(utf8.data(), utf8.size()); }

std::string WxToUtf8(const wxString& text) {
    wxScopedCharBuffer buf = text.utf8_str();
    return std::string(buf.data(), buf.length());
}
