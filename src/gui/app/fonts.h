// The faces the program shows text in: all fixed-width ("modern") plain faces from the
// toolkit's font list, so a face asked for twice is one font.
#pragma once

#include <string>
#include <wx/font.h>
#include <wx/string.h>

// The face at `points` in `encoding` (GTK ignores the encoding and finds the face's own).
wxFont* FixedFaceFont(const wxString& face, wxFontEncoding encoding, int points = 12);
// The default face ("Courier New") in the default encoding.
wxFont* DefaultFaceFont(int points = 12);
// A project's face name as the toolkit needs it: stored as the toolkit gave it (UTF-8); older
// files may hold code-page bytes.
wxString FaceNameToWx(const std::string& face, int codePage);
