/*
 * Turns a kind's name into its number by exact, case-sensitive comparison.
 */
#include "core/selection/keykinds.h"

int keyMode(const std::string& kind) {
    for (size_t i = 0; i < kKeyKindNames.size(); ++i)
        if (kind == kKeyKindNames[i]) return static_cast<int>(i) + 1;
    return kNoKind;
}
