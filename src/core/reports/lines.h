// Reading result files line by line as the toolkit's text reader did: a line ends at LF, CR or
// CR LF, and the last line needs no end.
#pragma once

#include <string>

// Calls f(begin, end) for each line of `s`, without its end; stops when f returns false.
template <class F>
void forEachLine(const std::string& s, F f) {
    const char* p = s.data();
    const char* const end = p + s.size();
    while (p < end) {
        const char* e = p;
        while (e < end && *e != '\n' && *e != '\r') ++e;
        if (!f(p, e)) return;
        if (e < end && *e == '\r' && e + 1 < end && e[1] == '\n') ++e;
        p = e + 1;
    }
}
