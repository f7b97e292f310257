// The reference-filter dialog's pages without their windows, on sets that a filter text makes
// and on any sets:
//   - a page shows each filter letter once, in order of first appearance, the set's rows in use
//     with their values and states, and the style names of the set's codes;
//   - a page read from a set and written back gives the same set (only the styles no test
//     evaluates come back as Ignore, and only for the letters shown);
//   - New adds the row it describes while the page holds fewer than 8 rows, and nothing once it
//     holds 8 or more;
//   - an edited page written back holds exactly its cells, a row on only for "1", and reads
//     back into the same page; rows beyond it and letters without a column keep what they held.
//
// Input: a filter text or a set made here, the letters, the page (select or stop), then edits:
// New, a cell's value, a row's state, a style name.
#include <algorithm>
#include <cstdint>

#include "core/selection/filtergrid.h"
#include "core/selection/reference_filter.h"
#include "support.h"
#include "support/recording_host.h"

namespace {

std::string plainColumns(const std::string& letters) {
    std::string out;
    for (char c : letters) {
        const bool filterLetter = (c >= 'A' && c <= 'Z') || c == '#' || c == '$' || c == '~' || c == '@' || c == '%';
        if (filterLetter && out.find(c) == std::string::npos) out += c;
    }
    return out;
}

std::string plainStyleName(int code) {
    const char* const names[] = {"Ignore",        "Pattern", "Formula", "NotPattern",      "NotFormula",
                                 "RegExpression", "Unknown", "Unknown", "NotRegExpression"};
    return code >= 0 && code <= 8 ? names[code] : "Unknown";
}

// The code a style comes back as.
int storedBack(int code) { return code >= 1 && code <= 4 ? code : 0; }

bool sameSet(const FilterSet& a, const FilterSet& b) {
    return a.rows == b.rows && a.state == b.state && a.style == b.style && a.filter == b.filter;
}

std::string describe(const FilterSet& s, const std::string& letters) {
    std::string d = "rows " + std::to_string(s.rows) + ":";
    for (size_t r = 0; r < static_cast<size_t>(kFilterRows); ++r) {
        d += "\n      " + std::string(s.state[r] ? "on " : "off");
        for (char c : letters)
            d += " " + std::string(1, c) + "=" + shown(s.filter[r][static_cast<unsigned char>(c)], 30);
    }
    d += "\n      styles";
    for (char c : letters) d += " " + std::string(1, c) + std::to_string(s.style[static_cast<unsigned char>(c)]);
    return d;
}

std::string describe(const FilterGrid& g) {
    std::string d = "columns " + shown(g.letters) + " styles";
    for (const std::string& s : g.styleRow) d += " " + shown(s);
    for (const FilterGrid::Row& r : g.rows) {
        d += "\n      [" + shown(r.state) + "]";
        for (const std::string& v : r.values) d += " " + shown(v, 30);
    }
    return d;
}

const char* const kStyleNames[] = {"Pattern", "Formula",       "NotPattern", "NotFormula",
                                   "Ignore",  "RegExpression", "pattern",    ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const bool fromText = in.flag();
    const bool stopPage = in.flag();
    FilterSet set = stopPage ? initialStopFilter() : initialSelectFilter();
    std::string letters;
    if (fromText) {
        const std::string text = in.text();
        ReferenceFilterSets sets;
        RecordingHost host;
        if (!Testfilter(text, letters)) return 0;
        sets.Setfilter(text, host);
        set = stopPage ? sets.stop : sets.select;
        letters += in.text();
    } else {
        letters = in.text();
        set.rows = in.choice(16) - 3;
        for (size_t r = 0; r < static_cast<size_t>(kFilterRows); ++r) set.state[r] = in.flag();
        for (char c : letters) {
            const size_t l = static_cast<unsigned char>(c);
            set.style[l] = in.choice(14) - 3;
            for (size_t r = 0; r < static_cast<size_t>(kFilterRows); ++r)
                if (in.flag()) set.filter[r][l] = in.text();
        }
    }

    // The page as the dialog shows it.
    const FilterGrid grid = importFilterGrid(set, letters);
    const std::string columns = plainColumns(letters);
    const int rows = std::clamp(set.rows, 0, kFilterRows);
    const std::string detail = "set " + describe(set, columns) + "\n    page " + describe(grid);
    FUZZ_CHECK(grid.letters == columns, "columns " + shown(grid.letters) + " of letters " + shown(letters));
    FUZZ_CHECK(grid.rows.size() == static_cast<size_t>(rows) && grid.styleRow.size() == columns.size(), detail);
    for (size_t k = 0; k < columns.size(); ++k) {
        const size_t c = static_cast<unsigned char>(columns[k]);
        FUZZ_CHECK(grid.styleRow[k] == (rows > 0 ? plainStyleName(set.style[c]) : ""), "the style row: " + detail);
        for (size_t r = 0; r < grid.rows.size(); ++r)
            FUZZ_CHECK(grid.rows[r].values.size() == columns.size() && grid.rows[r].values[k] == set.filter[r][c],
                       "a value: " + detail);
    }
    for (size_t r = 0; r < grid.rows.size(); ++r)
        FUZZ_CHECK(grid.rows[r].state == (set.state[r] ? "1" : "0"), "a state: " + detail);

    // Written back unchanged, it gives the set again.
    FilterSet expected = set;
    expected.rows = rows;
    if (rows > 0)
        for (char c : columns) {
            int& style = expected.style[static_cast<unsigned char>(c)];
            style = storedBack(style);
        }
    FilterSet back = set;
    exportFilterGrid(grid, back);
    FUZZ_CHECK(sameSet(back, expected), "written back as " + describe(back, columns) + "\n    " + detail);

    // Edits.
    FilterGrid edited = grid;
    while (!in.empty()) {
        const int what = in.choice(4);
        if (what == 0) {
            const FilterGrid before = edited;
            const bool added = newFilterRow(edited, stopPage);
            FUZZ_CHECK(added == (before.rows.size() < kFilterGridRows),
                       "New with " + std::to_string(before.rows.size()) + " rows");
            if (!added) {
                FUZZ_CHECK(edited.rows.size() == before.rows.size() && edited.styleRow == before.styleRow,
                           "New changed a full page");
                continue;
            }
            const FilterGrid::Row& row = edited.rows.back();
            FUZZ_CHECK(edited.rows.size() == before.rows.size() + 1 && row.state == "1", "the new row");
            for (size_t k = 0; k < columns.size(); ++k) {
                const bool l = columns[k] == 'L';
                FUZZ_CHECK(edited.styleRow[k] == (l ? "Formula" : "Pattern") &&
                               row.values[k] == (l ? (stopPage ? "0" : "*") : (stopPage ? "zzzz" : "*")),
                           "the new row: " + describe(edited));
            }
            continue;
        }
        const size_t r = static_cast<size_t>(in.choice(kFilterRows));
        const size_t k = static_cast<size_t>(in.choice(32));
        const std::string text = what == 3 ? kStyleNames[in.choice(8)] : in.text();
        if (what == 1 && r < edited.rows.size() && k < columns.size()) {
            edited.rows[r].values[k] = text;
            FUZZ_CHECK(badFilterValue(text) == (text.empty() || text.find("**") != std::string::npos),
                       "a bad value: " + shown(text));
        }
        if (what == 2 && r < edited.rows.size()) edited.rows[r].state = text;
        if (what == 3 && k < columns.size()) edited.styleRow[k] = text;
    }
    FilterSet written = set;
    exportFilterGrid(edited, written);
    FilterSet wanted = set;
    wanted.rows = static_cast<int>(edited.rows.size());
    for (size_t r = 0; r < edited.rows.size(); ++r) {
        wanted.state[r] = edited.rows[r].state == "1";
        for (size_t k = 0; k < columns.size(); ++k) {
            const size_t c = static_cast<unsigned char>(columns[k]);
            wanted.filter[r][c] = edited.rows[r].values[k];
            const std::string& name = edited.styleRow[k];
            wanted.style[c] = name == "Pattern"      ? 1
                              : name == "Formula"    ? 2
                              : name == "NotPattern" ? 3
                              : name == "NotFormula" ? 4
                                                     : 0;
        }
    }
    FUZZ_CHECK(sameSet(written, wanted),
               "an edited page written back as " + describe(written, columns) + "\n    page " + describe(edited));
    const FilterGrid again = importFilterGrid(written, letters);
    FUZZ_CHECK(again.rows.size() == edited.rows.size(), "rows read back");
    for (size_t r = 0; r < again.rows.size(); ++r) {
        FUZZ_CHECK(again.rows[r].values == edited.rows[r].values, "values read back");
        FUZZ_CHECK(again.rows[r].state == (edited.rows[r].state == "1" ? "1" : "0"), "a state read back");
    }
    if (!again.rows.empty())
        for (size_t k = 0; k < columns.size(); ++k)
            FUZZ_CHECK(again.styleRow[k] == plainStyleName(storedBack(filterStyleCode(edited.styleRow[k]))),
                       "a style read back: " + describe(again));
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    // Filter texts as a user writes them, and the dialog's buttons.
    const char* const texts[] = {"B=3-7&K:x*", "A:a*,b?&L=1-*&#!:z", "C#abc&D!/x&$=0", "", "L!=5,7-9&~:*&@:??&%=-3"};
    for (int i = 0; i < 5; ++i) {
        FuzzOutput o;
        o.flag(true).flag(i % 2 == 1).text(texts[i]).text(i == 3 ? "BL" : "");
        for (int n = 0; n < 9; ++n) o.choice(0, 4);
        o.choice(1, 4).choice(0, kFilterRows).choice(1, 32).text("a**b");
        o.choice(2, 4).choice(1, kFilterRows).choice(0, 32).text("yes");
        o.choice(3, 4).choice(0, kFilterRows).choice(0, 32).choice(2, 8);
        seeds.push_back({"text-" + std::to_string(i), o.bytes()});
    }
    FuzzOutput o;
    o.flag(false).flag(false).text("LABA#xyz").choice(12, 16);
    for (int r = 0; r < kFilterRows; ++r) o.flag(r % 3 != 0);
    for (int k = 0; k < 8; ++k) {
        o.choice(k + 3, 14);
        for (int r = 0; r < kFilterRows; ++r) {
            o.flag(r < 5);
            if (r < 5) o.text(std::string(1, static_cast<char>('a' + r)) + "*");
        }
    }
    o.choice(0, 4).choice(3, 4).choice(0, kFilterRows).choice(2, 32).choice(5, 8);
    seeds.push_back({"set", o.bytes()});
    return seeds;
}
