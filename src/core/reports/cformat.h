// printf-style formatting that always writes numbers the C way ("0.80000000"), whatever
// locale the toolkit installed for the user interface.
#pragma once

#include <string>

std::string formatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
