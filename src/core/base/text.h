// Small text helpers shared by the file readers.
#pragma once

#include <string>
#include <string_view>

// True when the text equals `b` with the letters A..Z and a..z taken alike (other bytes, those
// above 127 included, compare as they are).
inline bool equalsIgnoringAsciiCase(std::string_view a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return i == a.size() && b[i] == 0;
}
