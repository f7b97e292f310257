// The twelve options that steer concordances and the word list.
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
