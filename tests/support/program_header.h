// The fixed head of every program the compiler generates (nodes 1 to 27): the choice between a
// line end and a symbol, and one node per class character.
#pragma once

#include <string>

inline std::string programHeader() {
    std::string h =
        "1: L0 T 2\n2: 28 3 4\n3: S12 1 00\n4: S15 1 00\n5: 28 6 7\n6: S11 T 00\n7: S14 T 00\n";
    const char* classes = "0123456789()<>/+-.#:";
    for (int i = 0; classes[i]; ++i) h += std::to_string(8 + i) + ": S1 T C" + std::string(1, classes[i]) + "\n";
    return h + "\n";
}
