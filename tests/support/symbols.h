// A symbol as the parsing machine answers it, for comparing scans in tests.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct Sym {
    std::string text;
    long code;
    long rank;
    bool operator==(const Sym& o) const { return text == o.text && code == o.code && rank == o.rank; }
};
inline std::ostream& operator<<(std::ostream& os, const Sym& s) {
    return os << "{\"" << s.text << "\"," << s.code << "," << s.rank << "}";
}
using Syms = std::vector<Sym>;
