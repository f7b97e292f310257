// The twelve options that steer concordances and the word list.
//
// The three texts (refSep, sepWordlist, wordlistWidth) are settings, not project text: they are
// held in UTF-8 whatever project is open, and converted into the project's code page where a
// page uses them (optionsInCodePage in core/base/settings.h).
#pragma once

#include <string>

struct CommandOptions {
    bool kdot = false;
    bool bold = false;
    bool let = false;
    bool repeated = false;
    bool whole = true;
    long context = 60;
    std::string refSep = ",";
    bool occFreq = false;
    bool citRefs = true;
    bool leadingZero = false;
    std::string sepWordlist = ", ";
    std::string wordlistWidth = "80";
};
