// Option values read from the settings file: a switch is on exactly when it holds the number 1,
// Context stays within 0..25000, texts are kept as they are and reach a project's code page
// through its tables, and what the Options window writes reads back into the same options.
//
// Input: a code page, then for each of the twelve keys whether it is present and its text.
#include "core/base/settings.h"

#include <cctype>
#include <cstdint>
#include <map>

#include "core/base/codepage.h"
#include "support.h"

namespace {

// The order fixes the input layout: the target reads a presence flag and a text for each key in
// this order, and both seeds write them the same way, so reordering the list changes what existing
// inputs mean.
const char* const kKeys[] = {"Kdot",   "Bold",    "Let",     "Repeated",    "Whole",       "Context",
                             "RefSep", "OccFreq", "CitRefs", "LeadingZero", "SepWordlist", "WordlistWidth"};

// Blanks, an optional sign, digits, trailing blanks or tabs: a number that fits a long.
bool plainWhole(const std::string& t, long& value) {
    size_t i = 0;
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    const size_t digits = i;
    unsigned long long v = 0;
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
        // Checked before multiplying, so the product cannot wrap: the largest value let through,
        // 10^18, becomes at most 10^19 + 9, which still fits 64 unsigned bits. The next check then
        // stops at 2^63, the magnitude of the lowest negative number.
        if (v > 1000000000000000000ULL) return false;  // 20 digits or more
        v = v * 10 + static_cast<unsigned>(t[i] - '0');
        if (v > 9223372036854775808ULL) return false;
    }
    // Nothing but blanks, or a sign without digits, is no number. On every false return value is
    // left untouched.
    if (i == digits) return false;
    if (!negative && v > 9223372036854775807ULL) return false;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    if (i != t.size()) return false;
    // Negating in two steps reaches -2^63 without signed overflow: v - 1 is 2^63 - 1, negated and
    // lowered by one. For "-0", v - 1 wraps round, converts to -1, and the result is 0 again.
    value = negative ? static_cast<long>(-static_cast<long long>(v - 1) - 1) : static_cast<long>(v);
    return true;
}

// Serves both as the failure text and, through same(), as the comparison, so an option left out
// here would also go uncompared.
std::string describe(const CommandOptions& o) {
    return std::to_string(o.kdot) + std::to_string(o.bold) + std::to_string(o.let) + std::to_string(o.repeated) +
           std::to_string(o.whole) + " " + std::to_string(o.context) + " " + shown(o.refSep) + " " +
           std::to_string(o.occFreq) + std::to_string(o.citRefs) + std::to_string(o.leadingZero) + " " +
           shown(o.sepWordlist) + " " + shown(o.wordlistWidth);
}

bool same(const CommandOptions& a, const CommandOptions& b) { return describe(a) == describe(b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const int page = in.choice(kCodePageCount);
    std::map<std::string, std::string> file;
    for (const char* k : kKeys) {
        // Flag and text are consumed even for an absent key, which keeps the later keys' places in
        // the input independent of the flag.
        const bool present = in.flag();
        std::string value = in.text();
        // The settings file keeps a value on one line.
        for (char& c : value)
            if (c == '\n' || c == '\r' || c == '\0') c = ' ';
        if (present) file[std::string("/options/") + k] = value;
    }
    auto lookup = [&](const std::string& key, std::string& value) {
        auto it = file.find(key);
        if (it == file.end()) return false;
        value = it->second;
        return true;
    };
    const CommandOptions o = readOptionSettings(lookup);

    const CommandOptions defaults;
    // Only a missing key or a text that is no number gives the default; any number other than 1,
    // such as 2 or -1, means off.
    auto switchOf = [&](const char* key, bool fallback) {
        auto it = file.find(std::string("/options/") + key);
        long v = 0;
        if (it == file.end() || !plainWhole(it->second, v)) return fallback;
        return v == 1;
    };
    const std::string context = describe(o);
    FUZZ_CHECK(o.kdot == switchOf("Kdot", defaults.kdot) && o.bold == switchOf("Bold", defaults.bold) &&
                   o.let == switchOf("Let", defaults.let) && o.repeated == switchOf("Repeated", defaults.repeated) &&
                   o.whole == switchOf("Whole", defaults.whole) && o.occFreq == switchOf("OccFreq", defaults.occFreq) &&
                   o.citRefs == switchOf("CitRefs", defaults.citRefs) &&
                   o.leadingZero == switchOf("LeadingZero", defaults.leadingZero),
               context);
    long c = defaults.context;
    auto ctx = file.find("/options/Context");
    // Numbers outside the range are clamped, so -40 gives 0 and 30000 gives 25000, but one too
    // large for a long is no number and gives the default instead.
    if (ctx != file.end() && plainWhole(ctx->second, c))
        c = c < 0 ? 0 : (c > 25000 ? 25000 : c);
    else
        c = defaults.context;
    FUZZ_CHECK(o.context == c, context + " expected context " + std::to_string(c));
    // A key present with an empty text yields that empty text, not the default.
    auto textOf = [&](const char* key, const std::string& fallback) {
        auto it = file.find(std::string("/options/") + key);
        return it == file.end() ? fallback : it->second;
    };
    FUZZ_CHECK(o.refSep == textOf("RefSep", defaults.refSep) &&
                   o.sepWordlist == textOf("SepWordlist", defaults.sepWordlist) &&
                   o.wordlistWidth == textOf("WordlistWidth", defaults.wordlistWidth),
               context);
    const CommandOptions paged = optionsInCodePage(o, page);
    FUZZ_CHECK(paged.refSep == fromUtf8(page, o.refSep) && paged.sepWordlist == fromUtf8(page, o.sepWordlist) &&
                   paged.wordlistWidth == fromUtf8(page, o.wordlistWidth) && paged.context == o.context &&
                   paged.repeated == o.repeated,
               context + " in code page " + std::to_string(page) + ": " + describe(paged));

    // What the Options window saves reads back the same.
    std::map<std::string, std::string> saved;
    for (const auto& [key, value] : optionSettingsEntries(o)) saved[key] = value;
    // The map merges equal keys, so a key written twice would leave fewer than twelve entries.
    FUZZ_CHECK(saved.size() == 12, "entries");
    const CommandOptions back = readOptionSettings([&](const std::string& key, std::string& value) {
        auto it = saved.find(key);
        if (it == saved.end()) return false;
        value = it->second;
        return true;
    });
    // Compared with o rather than the file's texts, since o already has defaults filled in and
    // Context clamped.
    FUZZ_CHECK(same(back, o), context + " read back as " + describe(back));
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    std::map<std::string, std::string> written;
    for (const auto& [key, value] : optionSettingsEntries(CommandOptions())) written[key] = value;
    FuzzOutput defaults;
    defaults.choice(kDefaultCodePage, kCodePageCount);
    for (const char* k : kKeys) defaults.flag(true).text(written[std::string("/options/") + k]);
    seeds.push_back({"defaults", defaults.bytes()});

    FuzzOutput odd;
    odd.choice(codePageIndexForShortName("CP1251"), kCodePageCount);
    // Texts pair with kKeys by position: " 1 " goes to Kdot, the overlong number to Context, the
    // euro sign to RefSep and "-40" to WordlistWidth, where it stays plain text.
    for (const char* v :
         {" 1 ", "+1", "2", "-1", "x", "99999999999999999999999", "\xE2\x82\xAC", "0", "", "1\t", "\xD0\xB4, ", "-40"})
        odd.flag(true).text(v);
    seeds.push_back({"odd-values", odd.bytes()});
    return seeds;
}
