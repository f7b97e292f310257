/*
 * Turns settings texts into option values and back. Reading starts from a default CommandOptions
 * and overwrites a member just where the lookup gives a usable text, so a missing or malformed
 * entry costs no more than that one option. Writing yields the same keys with texts the reader
 * takes back, and the three free texts stay UTF-8 until optionsInCodePage converts them for one
 * project.
 */
#include "core/base/settings.h"

#include <cerrno>
#include <cstdlib>

#include "core/base/codepage.h"

bool parseWholeNumber(const std::string& text, long& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    long v = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t') ++end;
    // The second test catches a NUL inside the text, where strtol stops as if at the end. `value`
    // changes on success alone.
    if (*end != '\0' || end != begin + text.size()) return false;
    value = v;
    return true;
}

namespace {

constexpr long kMaxContext = 25000;

void readSwitch(const SettingsLookup& lookup, const char* key, bool& member) {
    std::string text;
    long v = 0;
    // "2" turns a switch off even where its default is on; "yes" leaves the default.
    if (lookup(key, text) && parseWholeNumber(text, v)) member = (v == 1);
}

void readText(const SettingsLookup& lookup, const char* key, std::string& member) {
    std::string text;
    if (lookup(key, text)) member = text;
}

}  // namespace

CommandOptions readOptionSettings(const SettingsLookup& lookup) {
    CommandOptions o;  // the defaults
    readSwitch(lookup, "/options/Kdot", o.kdot);
    readSwitch(lookup, "/options/Bold", o.bold);
    readSwitch(lookup, "/options/Let", o.let);
    readSwitch(lookup, "/options/Repeated", o.repeated);
    readSwitch(lookup, "/options/Whole", o.whole);
    std::string text;
    long v = 0;
    // -5 gives 0 and 30000 gives 25000, but a number too big for a long fails to parse and leaves
    // the default.
    if (lookup("/options/Context", text) && parseWholeNumber(text, v))
        o.context = v < 0 ? 0 : (v > kMaxContext ? kMaxContext : v);
    readText(lookup, "/options/RefSep", o.refSep);
    readSwitch(lookup, "/options/OccFreq", o.occFreq);
    readSwitch(lookup, "/options/CitRefs", o.citRefs);
    readSwitch(lookup, "/options/LeadingZero", o.leadingZero);
    readText(lookup, "/options/SepWordlist", o.sepWordlist);
    readText(lookup, "/options/WordlistWidth", o.wordlistWidth);
    return o;
}

std::vector<std::pair<std::string, std::string>> optionSettingsEntries(const CommandOptions& o) {
    auto sw = [](bool b) { return std::string(b ? "1" : "0"); };
    return {
        {"/options/Kdot", sw(o.kdot)},
        {"/options/Bold", sw(o.bold)},
        {"/options/Let", sw(o.let)},
        {"/options/Repeated", sw(o.repeated)},
        {"/options/Whole", sw(o.whole)},
        {"/options/Context", std::to_string(o.context)},
        {"/options/RefSep", o.refSep},
        {"/options/LeadingZero", sw(o.leadingZero)},
        {"/options/OccFreq", sw(o.occFreq)},
        {"/options/CitRefs", sw(o.citRefs)},
        {"/options/SepWordlist", o.sepWordlist},
        {"/options/WordlistWidth", o.wordlistWidth},
    };
}

CommandOptions optionsInCodePage(const CommandOptions& o, int codePage) {
    CommandOptions out = o;
    out.refSep = fromUtf8(codePage, o.refSep);
    out.sepWordlist = fromUtf8(codePage, o.sepWordlist);
    out.wordlistWidth = fromUtf8(codePage, o.wordlistWidth);
    return out;
}
