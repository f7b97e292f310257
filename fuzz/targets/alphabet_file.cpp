// Alphabet files (.dat), merged into the catalogue and replacing it: a refused file changes
// nothing and says so once; a read file leaves a catalogue in name order that the writer
// writes out and reads back the same.
#include <cstdint>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = writeScratch("a.dat", std::string(reinterpret_cast<const char*>(data), size));
    const AlphabetCatalogue start = startingCatalogue();
    std::set<std::string> names[2];
    for (bool merge : {true, false}) {
        AlphabetCatalogue c = startingCatalogue();
        RecordingHost host;
        const bool ok = GetSchemesFromFile(c, path, merge, host);
        checkCatalogue(c);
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

        // The writer's file of the catalogue reads back into the same catalogue.
        const std::string again = writeScratch("b.dat", AlphabetFileText(entriesOf(c)));
        AlphabetCatalogue back;
        back.AddScheme("Stale", "X", "x", "1", "");
        RecordingHost quiet;
        FUZZ_CHECK(GetSchemesFromFile(back, again, false, quiet), "the writer's file is refused");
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
    return seeds;
}
