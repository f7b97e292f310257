// Page lines written out for comparison: UTF-8 with the bold columns in brackets.
#pragma once

#include <string>

#include "core/base/codepage.h"
#include "core/reports/pagelines.h"

inline std::string marked(const PageLine& line) {
    std::string out;
    size_t run = 0;
    for (size_t c = 0; c <= line.text.size(); ++c) {
        if (run < line.bold.size() && line.bold[run].second == c) {
            out += ']';
            ++run;
        }
        if (run < line.bold.size() && line.bold[run].first == c) out += '[';
        if (c < line.text.size()) appendUtf8(out, line.text[c]);
    }
    return out;
}
