// The compiled filter sets that every filtered run tests its references with (formulas as
// merged number ranges, pattern lists as a hashed matcher) against the plain evaluators: for
// any sets (rows in force or not, every style, values of thousands of items that overlap,
// repeat, run backwards or are malformed) and any reference, the compiled sets, the sets
// themselves and a plain reading through IsSameAsPattern and IsSameAsFormula give one verdict.
// InstallRunFilter, on or off, with a good or a bad filter text, says what it should and leaves
// sets whose compiled form agrees with them too.
//
// Input: a flag (sets made here, or a filter text installed), then the sets or the text, then
// up to eight references.
#include <climits>
#include <cstdint>

#include "core/selection/reference_filter.h"
#include "support.h"
#include "support/recording_host.h"

namespace {

const int kStyles[] = {kStyleIgnore,     kStylePattern,          kStyleFormula,          kStyleNotPattern,
                       kStyleNotFormula, kStyleRegExpression,    kStyleNotRegExpression, 7};
constexpr int kStyleCount = sizeof kStyles / sizeof kStyles[0];
const long kNumbers[] = {0, 1, -1, 7, 10, 99, 1000, 65535, 2147483647, -2147483647, LONG_MAX, LONG_MIN + 1};
constexpr int kNumberCount = sizeof kNumbers / sizeof kNumbers[0];

long number(FuzzInput& in) {
    const int pick = in.choice(kNumberCount + 1);
    if (pick < kNumberCount) return kNumbers[pick];
    return static_cast<long>(in.choice(256)) - 128;
}

// A formula or pattern list: typed as it comes, or made of many items from a start, a step
// and a form, so that ranges overlap, touch, repeat or run backwards.
std::string list(FuzzInput& in) {
    if (in.flag()) return in.text();
    const int count = 1 << in.choice(12);
    const long start = number(in);
    const long step = static_cast<long>(in.choice(9)) - 4;
    const int form = in.choice(8);
    const std::string tail = in.text();
    std::string out;
    // Numbers wrap past the ends of a long, as a typed list may run past them.
    auto wrapped = [](long a, long b) { return static_cast<long>(static_cast<unsigned long>(a) + static_cast<unsigned long>(b)); };
    for (int i = 0; i < count; ++i) {
        const long n = wrapped(start, step * i);
        if (i) out += ',';
        switch (form) {
        case 0: out += std::to_string(n); break;
        case 1: out += std::to_string(n) + "-" + std::to_string(wrapped(n, step * 3)); break;
        case 2: out += std::to_string(n) + "-*"; break;
        case 3: out += "w" + std::to_string(n) + (i % 3 == 0 ? "*" : i % 3 == 1 ? "?" : ""); break;
        case 4: out += (i % 5 == 4) ? "*" : std::to_string(n); break;
        case 5: out += std::to_string(n) + (i % 2 ? "x" : ""); break;  // some pieces malformed
        case 6: out += "+" + std::to_string(n); break;
        default: out += "*" + std::to_string(n % 10) + "*"; break;
        }
    }
    return out + tail;
}

struct Reference {
    std::string format;
    std::array<std::string, 256> values;
};

// The verdict of a set as the language describes it, through the plain evaluators: a row in
// force accepts a reference when every letter A-Z of the format passes its style's test on the
// letter's value (other styles always pass); the select set accepts when no row is in force or
// one accepts, the stop set when one accepts.
int plainVerdict(const FilterSet& set, const Reference& r) {
    bool anyInForce = false;
    for (int row = 0; row < kFilterRows && row < set.rows; ++row) {
        if (!set.state[static_cast<size_t>(row)]) continue;
        anyInForce = true;
        bool accepted = true;
        for (char ch : r.format) {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (c < 'A' || c > 'Z') continue;
            const std::string& v = r.values[c];
            const std::string& f = set.filter[static_cast<size_t>(row)][c];
            switch (set.style[c]) {
            case kStylePattern: accepted = IsSameAsPattern(v, f); break;
            case kStyleFormula: accepted = IsSameAsFormula(v, f); break;
            case kStyleNotPattern: accepted = !IsSameAsPattern(v, f); break;
            case kStyleNotFormula: accepted = !IsSameAsFormula(v, f); break;
            default: break;
            }
            if (!accepted) break;
        }
        if (accepted) return 1;
    }
    return anyInForce ? 0 : -1;
}

void readSet(FuzzInput& in, FilterSet& set, const std::string& letters) {
    set.rows = in.choice(kFilterRows + 1);
    const int states = in.choice(1 << 10);
    for (int r = 0; r < kFilterRows; ++r) set.state[static_cast<size_t>(r)] = (states >> r) & 1;
    for (char letter : letters) set.style[static_cast<unsigned char>(letter)] = kStyles[in.choice(kStyleCount)];
    for (int r = 0; r < set.rows; ++r)
        for (char letter : letters) set.filter[static_cast<size_t>(r)][static_cast<unsigned char>(letter)] = list(in);
}

std::string describe(const Reference& r) {
    std::string d = "format " + shown(r.format);
    for (char ch : r.format) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 'A' && c <= 'Z') d += " " + std::string(1, ch) + "=" + shown(r.values[c]);
    }
    return d;
}

void compare(const ReferenceFilterSets& sets, const std::vector<Reference>& references, const std::string& what) {
    const CompiledFilterSets compiled(sets);
    for (const Reference& r : references) {
        const int select = plainVerdict(sets.select, r), stop = plainVerdict(sets.stop, r);
        FUZZ_CHECK(sets.selectAccepts(r.format, r.values) == (select != 0), what + ": select, " + describe(r));
        FUZZ_CHECK(compiled.selectAccepts(r.format, r.values) == (select != 0),
                   what + ": compiled select, " + describe(r));
        FUZZ_CHECK(sets.stopAccepts(r.format, r.values) == (stop == 1), what + ": stop, " + describe(r));
        FUZZ_CHECK(compiled.stopAccepts(r.format, r.values) == (stop == 1), what + ": compiled stop, " + describe(r));
    }
}

std::string fingerprint(const FilterSet& s) {
    std::string f = std::to_string(s.rows) + ":";
    for (bool b : s.state) f += b ? '1' : '0';
    for (int st : s.style) f += std::to_string(st) + ",";
    for (const auto& row : s.filter)
        for (const std::string& v : row) f += std::to_string(v.size()) + ":" + v;
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const bool installed = in.flag();
    std::string letters;
    for (int k = 0, n = 1 + in.choice(4); k < n; ++k) letters += static_cast<char>('A' + in.choice(26));

    ReferenceFilterSets sets;
    std::string filterText;
    bool on = false;
    if (installed) {
        on = in.flag();
        // A text typed, or the generated lists of two letters joined as the language joins them.
        if (in.flag()) {
            filterText = in.text();
        } else {
            for (char letter : {letters[0], letters.back()}) {
                if (!filterText.empty()) filterText += "&";
                filterText += letter;
                filterText += in.flag() ? "=" : ":";
                filterText += list(in);
            }
        }
        // Sets from an earlier run, to see what a refused or a switched-off install keeps.
        readSet(in, sets.select, letters);
    } else {
        readSet(in, sets.select, letters);
        readSet(in, sets.stop, letters);
    }

    std::vector<Reference> references(1 + static_cast<size_t>(in.choice(8)));
    for (Reference& r : references) {
        r.format = in.flag() ? letters : in.text();
        for (char letter : letters) {
            std::string& v = r.values[static_cast<unsigned char>(letter)];
            v = in.flag() ? std::to_string(number(in)) : in.text();
        }
    }

    if (installed) {
        sets.isFiltered = on;
        const std::string before = fingerprint(sets.select) + "|" + fingerprint(sets.stop);
        RecordingHost host;
        std::string found;
        const bool valid = Testfilter(filterText, found);
        const RunOutcome outcome = InstallRunFilter(sets, filterText, host);
        const std::string after = fingerprint(sets.select) + "|" + fingerprint(sets.stop);
        if (!on) {
            FUZZ_CHECK(outcome == RunOutcome::Completed && host.messages.empty() && after == before,
                       "filtering off, yet the install did something");
        } else if (!valid) {
            FUZZ_CHECK(outcome == RunOutcome::Refused && host.messages == std::vector<std::string>{"Bad Filter"},
                       "a bad filter " + shown(filterText));
            FUZZ_CHECK(after == before, "a bad filter changed the sets");
        } else {
            FUZZ_CHECK(outcome == RunOutcome::Completed && host.messages.empty(), "a good filter " + shown(filterText));
            FUZZ_CHECK(sets.stop.rows == 0 && sets.select.rows == (filterText.empty() ? 0 : 1),
                       "the rows of an installed filter");
        }
        compare(sets, references, "filter " + shown(filterText));
    } else {
        compare(sets, references, "sets");
    }
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    // References of the letters' format, each letter given the same value.
    auto refs = [](FuzzOutput& o, int letters, const std::vector<std::string>& values) {
        o.choice(static_cast<int>(values.size()) - 1, 8);
        for (const std::string& v : values) {
            o.flag(true);
            for (int k = 0; k < letters; ++k) o.flag(false).text(v);
        }
    };
    {
        // Sets: B a formula of a thousand overlapping ranges, K a pattern list; stop rows too.
        FuzzOutput o;
        o.flag(false).choice(1, 4).choice(1, 26).choice(10, 26);
        o.choice(2, kFilterRows + 1).choice(3, 1 << 10).choice(2, kStyleCount).choice(1, kStyleCount);
        for (int r = 0; r < 2; ++r) {
            o.flag(false).choice(10, 12).choice(2, kNumberCount + 1).choice(6, 9).choice(1, 8).text("");
            o.flag(false).choice(6, 12).choice(0, kNumberCount + 1).choice(5, 9).choice(3, 8).text(",x*");
        }
        o.choice(1, kFilterRows + 1).choice(1, 1 << 10).choice(4, kStyleCount).choice(3, kStyleCount);
        o.flag(true).text("3-5,100-*").flag(true).text("zzzz");
        refs(o, 2, {"7", "w7", "1000", "w1", "-3", "abc"});
        seeds.push_back({"sets", o.bytes()});
    }
    for (bool on : {false, true}) {
        // A typed filter installed over older sets.
        FuzzOutput o;
        o.flag(true).choice(1, 4).choice(1, 26).choice(11, 26);
        o.flag(on).flag(true).text("B=1-3,7&L:a*,b?");
        o.choice(1, kFilterRows + 1).choice(1, 1 << 10).choice(1, kStyleCount).choice(2, kStyleCount);
        o.flag(true).text("x").flag(true).text("5");
        refs(o, 2, {"2", "ab", "7", "c"});
        seeds.push_back({on ? "installed" : "switched-off", o.bytes()});
    }
    {
        // Generated lists joined into a filter text.
        FuzzOutput o;
        o.flag(true).choice(1, 4).choice(1, 26).choice(11, 26);
        o.flag(true).flag(false).flag(true);
        o.flag(false).choice(8, 12).choice(1, kNumberCount + 1).choice(5, 9).choice(1, 8).text("");
        o.flag(false);
        o.flag(false).choice(4, 12).choice(0, kNumberCount + 1).choice(4, 9).choice(3, 8).text("");
        o.choice(0, kFilterRows + 1).choice(0, 1 << 10);
        refs(o, 2, {"4", "w4", "9999999999999999999999", " +12x"});
        seeds.push_back({"generated-text", o.bytes()});
    }
    {
        FuzzOutput o;
        o.flag(true).choice(0, 4).choice(1, 26).flag(true).flag(true).text("B=,&");
        o.choice(0, kFilterRows + 1).choice(0, 1 << 10);
        refs(o, 1, {"1"});
        seeds.push_back({"bad-text", o.bytes()});
    }
    return seeds;
}
