/*
 * Builds the strings "0000" to "9999" once, on the first call, each at the index it spells.
 */
#include "core/app/session.h"

#include <cstdio>

const std::vector<std::string>& rankKeyTable() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k(10000);
        char buf[8];
        for (int i = 0; i < 10000; ++i) {
            std::snprintf(buf, sizeof buf, "%04d", i);
            k[i] = buf;
        }
        return k;
    }();
    return keys;
}
