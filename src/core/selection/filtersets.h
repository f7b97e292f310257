// The two reference-filter sets, select and stop: up to ten rows, each with an enabled flag
// and one value per reference letter (indexed by the letter's byte value), and one test style
// per letter (1 pattern, 2 formula).
#pragma once

#include <array>
#include <string>

constexpr int kFilterRows = 10;

struct FilterSet {
    std::array<bool, kFilterRows> state{};
    std::array<int, 256> style{};
    std::array<std::array<std::string, 256>, kFilterRows> filter;
    int rows = 1;
};

// The sets as the program starts: every row enabled and one row in use; style 1 for every
// letter but L (2); select values "*", stop values "zzzz" and "0" for L.
FilterSet initialSelectFilter();
FilterSet initialStopFilter();
