// Keys-table files: an import adds exactly the rows a plain reader written from the format's
// description adds (headers, the modifier taken from every line of two fields, line ends LF,
// CR or CR LF, NUL bytes left out), every row well formed and none twice; what the writer
// writes of a table (and of the key typed on the Concordance page) reads back into the same
// rows.
//
// Input: up to three typed rows (kind, modifier, key), the typed key with its kind box text and
// modifier, then the file.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <set>
#include <tuple>

#include "core/selection/keykinds.h"
#include "core/selection/keystable.h"
#include "core/session/session.h"
#include "support.h"

namespace {


using Row = std::tuple<std::string, std::string, std::string>;

std::vector<Row> rowsOf(const Session& s) {
    std::vector<Row> rows;
    FUZZ_CHECK(s.keyChoices.size() == s.keyTexts.size() && s.keyModifiers.size() == s.keyTexts.size(),
               "the table's lists differ in length");
    for (size_t i = 0; i < s.keyTexts.size(); ++i) rows.emplace_back(s.keyChoices[i], s.keyModifiers[i], s.keyTexts[i]);
    return rows;
}

std::string describe(const std::vector<Row>& rows) {
    std::string d;
    for (const Row& r : rows) d += std::get<0>(r) + "|" + std::get<1>(r) + "|" + shown(std::get<2>(r)) + "\n";
    return d;
}

// The reader as the format describes it: fields end at every ':' (a last field counts only
// when it is not empty); a line that holds ':' and whose first field is a kind name in any case
// is a header and sets the kind; a second field that is a modifier name in any case sets the
// modifier, on any line; every other line that is not empty is a key, added unless it is a row
// already.
std::vector<Row> plainImport(const std::vector<Row>& table, const std::string& file) {
    auto same = [](const std::string& a, const char* b) {
        if (a.size() != std::strlen(b)) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    std::vector<Row> rows = table;
    std::set<Row> have(rows.begin(), rows.end());
    std::string kind = "Keys", modifier = "prefix";
    std::string withoutNul = file;
    withoutNul.erase(std::remove(withoutNul.begin(), withoutNul.end(), '\0'), withoutNul.end());
    for (const std::string& line : textLines(withoutNul)) {
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::string field;
        for (char c : line) {
            if (c == ':') {
                fields.push_back(field);
                field.clear();
            } else {
                field += c;
            }
        }
        if (!field.empty()) fields.push_back(field);
        bool header = false;
        if (line.find(':') != std::string::npos)
            for (const char* k : kKeyKindNames)
                if (same(fields[0], k)) {
                    kind = k;
                    header = true;
                }
        if (fields.size() >= 2)
            for (const char* m : kModifierNames)
                if (same(fields[1], m)) modifier = m;
        if (header) continue;
        const Row row{kind, modifier, line};
        if (have.insert(row).second) rows.push_back(row);
    }
    return rows;
}

// A key as a one-line text box gives it.
std::string oneLine(std::string key) {
    for (char& c : key)
        if (c == '\n' || c == '\r') c = ' ';
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    struct Typed {
        std::string kind, modifier, key;
    };
    std::vector<Typed> typed(static_cast<size_t>(in.choice(4)));
    for (Typed& t : typed) {
        t.kind = kKeyKindNames[static_cast<size_t>(in.choice(5))];
        t.modifier = kModifierNames[static_cast<size_t>(in.choice(4))];
        t.key = oneLine(in.text());
    }
    const std::string kindBox = kKeyKindNames[static_cast<size_t>(in.choice(5))];
    const std::string modifier = kModifierNames[static_cast<size_t>(in.choice(4))];
    const std::string typedKey = oneLine(in.text());
    const std::string file = in.rest();

    Session& s = reusedSession(0);
    const int added = GetKeysFromText(s, file);
    const std::vector<Row> imported = rowsOf(s);
    FUZZ_CHECK(added == static_cast<int>(imported.size()), std::to_string(added) + " reported added");
    FUZZ_CHECK(imported == plainImport({}, file),
               "imported\n" + describe(imported) + "read plainly\n" + describe(plainImport({}, file)));
    std::set<Row> distinct;
    for (const Row& r : imported) {
        const auto& [kind, mod, key] = r;
        FUZZ_CHECK(!key.empty() && key.find_first_of(std::string("\r\n\0", 3)) == std::string::npos, "key " + shown(key));
        FUZZ_CHECK(keyMode(kind) != kNoKind, "kind " + shown(kind));
        FUZZ_CHECK(std::find(kModifierNames.begin(), kModifierNames.end(), mod) != kModifierNames.end(),
                   "modifier " + shown(mod));
        FUZZ_CHECK(distinct.insert(r).second, "a row twice: " + describe({r}));
    }
    // The same file once more adds nothing.
    FUZZ_CHECK(GetKeysFromText(s, file) == 0, "importing the same file twice added rows");

    for (const Typed& t : typed) AddKey(s, t.kind, t.modifier, t.key);
    std::vector<Row> expected = rowsOf(s);
    // Into a table that holds rows already, as a plain reader adds them.
    {
        Session& more = reusedSession(1);
        for (const Row& r : expected) AddKey(more, std::get<0>(r), std::get<1>(r), std::get<2>(r));
        GetKeysFromText(more, file);
        FUZZ_CHECK(rowsOf(more) == plainImport(expected, file), "an import into a table that holds rows");
    }
    const int boxKind = keyMode(kindBox);
    const std::string mapped = boxKind == kAnyKey || boxKind == kPhrase ? kindBox : kKeyKindNames[0];
    if (!TestKey(s, mapped, modifier, typedKey)) {
        const Row extra{kindBox, modifier, typedKey};
        if (std::find(expected.begin(), expected.end(), extra) == expected.end()) expected.push_back(extra);
    }
    std::vector<std::string> notWritten;
    const std::string written = ExportKeysText(s, typedKey, kindBox, modifier, &notWritten);
    Session& back = reusedSession(1);
    GetKeysFromText(back, written);
    const std::vector<Row> read = rowsOf(back);
    // The rows read back are the table's in order, but for the keys the writer says it could
    // not write; only a key holding ':' or a NUL byte can be one of those.
    const std::string detail = "rows\n" + describe(expected) + "written as\n" + shown(written, 2000) +
                               "\nread back as\n" + describe(read);
    size_t r = 0, left = 0;
    for (const Row& row : expected) {
        if (r < read.size() && read[r] == row) {
            ++r;
            continue;
        }
        const std::string& key = std::get<2>(row);
        FUZZ_CHECK(left < notWritten.size() && notWritten[left] == key, "a row lost without a word: " + detail);
        FUZZ_CHECK(key.find_first_of(std::string(":\0", 2)) != std::string::npos,
                   "a key without ':' or NUL not written: " + detail);
        ++left;
    }
    FUZZ_CHECK(r == read.size() && left == notWritten.size(), "rows read back that were not written: " + detail);
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    using namespace std::string_literals;
    std::vector<FuzzSeed> seeds;
    Session s;
    AddKey(s, "Keys", "prefix", "love");
    AddKey(s, "Keys", "prefix", "hate");
    AddKey(s, "Phrase", "word", "the end");
    AddKey(s, "allKeys", "anywhere", "l?ght* dark");
    const std::string table = ExportKeysText(s, "dream", "Keys", "word");
    seeds.push_back({"table", FuzzOutput().choice(0, 4).choice(0, 5).choice(2, 4).text("").rest(table).bytes()});
    seeds.push_back({"nul", FuzzOutput()
                                .choice(1, 4)
                                .choice(0, 5)
                                .choice(2, 4)
                                .text("c\0d"s)
                                .choice(0, 5)
                                .choice(2, 4)
                                .text("")
                                .rest("Keys:word\nx\n\0\0\0\nPhr\0ase:word\nlo\0rd\n"s)
                                .bytes()});
    seeds.push_back({"typed", FuzzOutput()
                                  .choice(2, 4)
                                  .choice(3, 5)
                                  .choice(0, 4)
                                  .text("a b")
                                  .choice(1, 5)
                                  .choice(3, 4)
                                  .text("x")
                                  .choice(4, 5)
                                  .choice(1, 4)
                                  .text("dream")
                                  .rest("KEYS:Word:\r\na:word\r\n\r\nseries\nPhrase:anywhere\n:x\n")
                                  .bytes()});
    return seeds;
}
