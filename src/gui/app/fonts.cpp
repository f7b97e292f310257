/*
 * Looks fonts up in the toolkit's shared font list and turns stored face names into toolkit
 * strings.
 */
#include "gui/app/fonts.h"

#include <wx/gdicmn.h>

#include "core/base/codepage.h"
#include "gui/app/wxconv.h"

wxFont* FixedFaceFont(const wxString& face, wxFontEncoding encoding, int points) {
    // The list owns the font, so callers must not delete it.
    return wxTheFontList->FindOrCreateFont(points, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                                           false, face, encoding);
}

wxFont* DefaultFaceFont(int points) {
    return FixedFaceFont(Utf8ToWx(jex_default_facename), static_cast<wxFontEncoding>(jex_default_encoding), points);
}

wxString FaceNameToWx(const std::string& face, int codePage) {
    return isValidUtf8(face) ? Utf8ToWx(face) : ToWx(face, codePage);
}
