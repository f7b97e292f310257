// Alphabet files (.dat), read from memory, merged into the catalogue and replacing it: a refused
// file changes nothing and says so once; a read file leaves a catalogue in name order; where the
// bytes stand in the form the format's description gives (one element a line), a plain reader
// written from that description gives the same catalogue, or refuses where the program does;
// the writer's file of a catalogue is that form and reads back into the same catalogue.
#include <cstdint>
#include <map>
#include <set>

#include "core/alphabet/alphabetfile.h"
#include "support.h"
#include "support/recording_host.h"

namespace {

std::vector<AlphabetEntry> entriesOf(const AlphabetCatalogue& c) {
    std::vector<AlphabetEntry> e;
    for (size_t i = 0; i < c.size(); ++i) e.push_back(c.entry(i));
    return e;
}

std::string fingerprint(const AlphabetCatalogue& c) { return AlphabetFileText(entriesOf(c)); }

AlphabetCatalogue startingCatalogue() {
    AlphabetCatalogue c;
    c.AddScheme("English", "ABC", "abc", "111", "CP1252 - English");
    c.AddScheme("Greek", "\xC1\xC2", "\xE1\xE2", "11", "CP1253 - Greek");
    c.AddScheme(RomanAlphabet());
    return c;
}

void checkCatalogue(const AlphabetCatalogue& c) {
    const size_t n = c.schemeAlphabet.size();
    FUZZ_CHECK(n > 0, "an empty catalogue");
    FUZZ_CHECK(c.schemeCapital.size() == n && c.schemeSmaller.size() == n && c.schemeCodings.size() == n &&
                   c.schemeHint.size() == n,
               "the catalogue's lists differ in length");
    for (size_t i = 1; i < n; ++i)
        FUZZ_CHECK(c.schemeAlphabet[i - 1] < c.schemeAlphabet[i],
                   "names out of order: " + shown(c.schemeAlphabet[i - 1]) + " before " + shown(c.schemeAlphabet[i]));
    for (size_t i = 0; i < n; ++i) FUZZ_CHECK(c.indexOf(c.schemeAlphabet[i]) == static_cast<int>(i), "indexOf");
}

// ---- a plain reader, from the format's description ----

enum class Plain { NotInForm, Read, Refused };

// Entries by name (unique, in byte order), as the catalogue keeps them.
using PlainCatalogue = std::map<std::string, AlphabetEntry>;

bool equalsIgnoringCase(std::string a, std::string b) {
    for (std::string* s : {&a, &b})
        for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a == b;
}

// "<tag>text</tag>" as a whole line: its text decoded.
bool element(const std::vector<std::string>& lines, size_t& k, const std::string& tag, std::string& value) {
    if (k >= lines.size()) return false;
    const std::string& l = lines[k];
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    if (l.size() < open.size() + close.size() || l.compare(0, open.size(), open) != 0 ||
        l.compare(l.size() - close.size(), close.size(), close) != 0)
        return false;
    const std::string text = l.substr(open.size(), l.size() - open.size() - close.size());
    if (text.find('<') != std::string::npos) return false;
    value = plainXmlText(text);
    ++k;
    return true;
}

Plain plainRead(const std::string& bytes, PlainCatalogue& catalogue, bool merge) {
    const std::vector<std::string> lines = textLines(bytes);
    if (lines.size() < 2 || !equalsIgnoringCase(lines[0], "<?xml version=\"1.0\" standalone=\"yes\"?>") ||
        !equalsIgnoringCase(lines[1], "<!doctype jexdata ["))
        return Plain::Refused;
    // Lines 3 to 11 are passed over; the written form has the root start tag on line 11.
    if (lines.size() < 11 || lines[10] != "<jexdata>") return Plain::NotInForm;
    size_t k = 11;
    std::vector<AlphabetEntry> read;
    while (k < lines.size() && lines[k] == "<block>") {
        ++k;
        AlphabetEntry e;
        if (!element(lines, k, "alphabet", e.name)) return Plain::NotInForm;
        for (;;) {
            std::string capital, smaller, codings;
            if (element(lines, k, "capital", capital)) {
                if (!element(lines, k, "smaller", smaller)) return Plain::NotInForm;
            } else if (element(lines, k, "capless", capital)) {
                smaller = capital;
            } else {
                break;
            }
            if (!element(lines, k, "codings", codings)) return Plain::NotInForm;
            e.capital += capital;
            e.smaller += smaller;
            e.codings += codings;
        }
        element(lines, k, "hint", e.hint);
        if (k >= lines.size() || lines[k] != "</block>") return Plain::NotInForm;
        ++k;
        read.push_back(e);
    }
    if (k >= lines.size() || lines[k] != "</jexdata>") return Plain::NotInForm;
    if (!merge) catalogue.clear();
    for (const AlphabetEntry& e : read) catalogue[e.name] = e;
    if (catalogue.empty()) catalogue["Roman"] = RomanAlphabet();
    return Plain::Read;
}

std::string fingerprint(const PlainCatalogue& c) {
    std::vector<AlphabetEntry> e;
    for (const auto& [name, entry] : c) e.push_back(entry);
    return AlphabetFileText(e);
}

PlainCatalogue plainOf(const AlphabetCatalogue& c) {
    PlainCatalogue p;
    for (const AlphabetEntry& e : entriesOf(c)) p[e.name] = e;
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const AlphabetCatalogue start = startingCatalogue();
    std::set<std::string> names[2];
    for (bool merge : {true, false}) {
        AlphabetCatalogue c = start;
        RecordingHost host;
        const bool ok = GetSchemesFromText(c, bytes, merge, host);
        checkCatalogue(c);
        PlainCatalogue plain = plainOf(start);
        const Plain verdict = plainRead(bytes, plain, merge);
        if (verdict == Plain::Refused) FUZZ_CHECK(!ok, "a file the format refuses was read");
        if (verdict == Plain::Read) {
            FUZZ_CHECK(ok, "a file in the written form was refused: " + host.messages[0]);
            FUZZ_CHECK(fingerprint(plain) == fingerprint(c),
                       "read\n" + shown(fingerprint(c), 2000) + "\nread plainly\n" + shown(fingerprint(plain), 2000));
        }
        if (!ok) {
            FUZZ_CHECK(host.messages.size() == 1,
                       std::to_string(host.messages.size()) + " messages for a refused file");
            FUZZ_CHECK(fingerprint(c) == fingerprint(start), "a refused file changed the catalogue");
            return 0;
        }
        FUZZ_CHECK(host.messages.empty(), "a message for a file that was read: " + host.messages[0]);
        names[merge].insert(c.schemeAlphabet.begin(), c.schemeAlphabet.end());
        if (merge)
            for (const std::string& name : start.schemeAlphabet)
                FUZZ_CHECK(c.indexOf(name) >= 0, "merging lost " + shown(name));

        // The writer's file of the catalogue is in the written form and reads back, plainly and
        // by the program, into the same catalogue.
        const std::string again = AlphabetFileText(entriesOf(c));
        PlainCatalogue plainBack;
        FUZZ_CHECK(plainRead(again, plainBack, false) == Plain::Read, "the writer's file is not in the written form");
        FUZZ_CHECK(fingerprint(plainBack) == fingerprint(c), "the writer's file read plainly");
        AlphabetCatalogue back;
        back.AddScheme("Stale", "X", "x", "1", "");
        RecordingHost quiet;
        FUZZ_CHECK(GetSchemesFromText(back, again, false, quiet), "the writer's file is refused");
        FUZZ_CHECK(fingerprint(back) == fingerprint(c),
                   "read back:\n" + shown(fingerprint(back), 2000) + "\nwritten:\n" + shown(fingerprint(c), 2000));
    }
    // Merging adds to the catalogue exactly what replacing it gives.
    std::set<std::string> expected = names[0];
    expected.insert(start.schemeAlphabet.begin(), start.schemeAlphabet.end());
    FUZZ_CHECK(names[1] == expected, "merged and replaced catalogues disagree");
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    AlphabetCatalogue shipped;
    NullHost quiet;
    if (GetSchemes(shipped, JEX_SOURCE_DATA, quiet)) seeds.push_back({"jex-dat", AlphabetFileText(entriesOf(shipped))});
    seeds.push_back({"one", AlphabetFileText({RomanAlphabet()})});
    seeds.push_back({"empty", AlphabetFileText({})});
    AlphabetEntry digraphs{"Digraphs \"&<>\"", "ABCHD", "abchd", "11~11", "CP1250 - with ch"};
    AlphabetEntry padded{"Padded", "A^B", "ab^", "1^1", ""};
    seeds.push_back({"special", AlphabetFileText({digraphs, padded, digraphs})});
    // Groups the writer never writes: a case-less one after a capital one.
    std::string groups = AlphabetFileText({RomanAlphabet()});
    groups.insert(groups.find("</block>"), "<capless>&#223;</capless>\n<codings>1</codings>\n");
    seeds.push_back({"capless", groups});
    return seeds;
}
