#include "gui/alphabet/hinttext.h"

#include "core/alphabet/alphabet.h"
#include "gui/app/wxconv.h"

int HintPage(const std::string& hint, int fallbackPage) {
    const int page = hintCodePage(hint);
    return page >= 0 ? page : fallbackPage;
}

wxString HintToWx(const std::string& hint, int fallbackPage) { return ToWx(hint, HintPage(hint, fallbackPage)); }

std::string HintFromWx(const wxString& hint, int fallbackPage) {
    // The page's name is plain ASCII in every page.
    const std::string word = WxToUtf8(hint.BeforeFirst(wxUniChar(' ')));
    return FromWx(hint, HintPage(word, fallbackPage));
}
