// Pieces of the projects the core tests scan.
#pragma once

#include "core/project/project.h"

// Appends the letters A..Z with their small forms, all of class '1' (positions 0..25 when the
// alphabet was empty).
inline void addLetters(project& p) {
    for (char c = 'A'; c <= 'Z'; ++c) {
        p.capital += c;
        p.smaller += static_cast<char>(c + 32);
        p.codings += '1';
    }
}

// References < >, comments { }, the end-of-line marker /, the join marker + and the end
// hyphen -.
inline void addMarkers(project& p) {
    p.referoption = true;
    p.begin = "<";
    p.end = ">";
    p.commentoption = true;
    p.begincomment = "{";
    p.endcomment = "}";
    p.eol = "/";
    p.join = "+";
    p.endhyphen = "-";
}
