/*
 * Builds both starting sets by one routine that fills all ten rows, so rows beyond the first hold
 * default values before they come into use.
 */
#include "core/selection/filtersets.h"

namespace {

FilterSet initialSet(const std::string& value, const std::string& valueOfL) {
    FilterSet s;
    s.state.fill(true);
    s.style.fill(1);
    s.style['L'] = 2;
    for (auto& row : s.filter) {
        row.fill(value);
        row['L'] = valueOfL;
    }
    s.rows = 1;
    return s;
}

}  // namespace

FilterSet initialSelectFilter() { return initialSet("*", "*"); }
FilterSet initialStopFilter() { return initialSet("zzzz", "0"); }
