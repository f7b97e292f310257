#include "core/selection/keystable.h"

#include <algorithm>
#include <unordered_set>

#include "core/base/codepage.h"
#include "core/base/fileio.h"
#include "core/base/host.h"
#include "core/base/text.h"
#include "core/selection/keykinds.h"
#include "core/session/session.h"

namespace {

// The rows of a session's keys table, held as a set while rows are added, and the one rule of
// what joins the table: a key that is not empty and not a row of it already. A file of many
// keys is thus checked against the table once, not row by row.
class KeyRows {
public:
    explicit KeyRows(const Session& s) {
        const size_t n = std::min({s.keyChoices.size(), s.keyModifiers.size(), s.keyTexts.size()});
        for (size_t r = 0; r < n; ++r) rows_.insert(rowText(s.keyChoices[r], s.keyModifiers[r], s.keyTexts[r]));
    }
    bool refuses(const std::string& kind, const std::string& modifier, const std::string& key) const {
        return key.empty() || rows_.count(rowText(kind, modifier, key)) > 0;
    }
    // Appends the row unless the rule refuses it; true when it was appended.
    bool add(Session& s, const std::string& kind, const std::string& modifier, const std::string& key) {
        if (key.empty() || !rows_.insert(rowText(kind, modifier, key)).second) return false;
        s.keyChoices.push_back(kind);
        s.keyModifiers.push_back(modifier);
        s.keyTexts.push_back(key);
        return true;
    }

private:
    static std::string rowText(const std::string& kind, const std::string& modifier, const std::string& key) {
        std::string r = kind;
        r += '\0';
        r += modifier;
        r += '\0';
        r += key;
        return r;
    }
    std::unordered_set<std::string> rows_;
};

}  // namespace

bool TestKey(const Session& s, const std::string& kind, const std::string& modifier,
             const std::string& key) {
    return KeyRows(s).refuses(kind, modifier, key);
}

bool AddKey(Session& s, const std::string& kind, const std::string& modifier,
            const std::string& key) {
    return KeyRows(s).add(s, kind, modifier, key);
}

void ClearKeys(Session& s) {
    s.keyChoices.clear();
    s.keyModifiers.clear();
    s.keyTexts.clear();
}

namespace {

// What the reader makes of one line of a keys-table file, given the kind and modifier in force
// before it (which it updates): true for a header, false for a key line.
bool readKeyLine(const std::string& line, std::string& kind, std::string& modifier) {
    // Fields end at every ':'; a last field counts only when it is not empty.
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    const std::string first = line.substr(0, colon);
    const size_t next = line.find(':', colon + 1);
    const std::string second =
        line.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
    // A header names a kind before a ':'; a key that only spells a kind is a key.
    bool header = false;
    for (const char* k : kKeyKindNames)
        if (equalsIgnoringAsciiCase(first, k)) {
            kind = k;
            header = true;
        }
    // The modifier is taken from every line with two fields, key lines included.
    if (!second.empty() || next != std::string::npos) {
        for (const char* m : kModifierNames)
            if (equalsIgnoringAsciiCase(second, m)) modifier = m;
    }
    return header;
}

}  // namespace

std::string ExportKeysText(const Session& s, const std::string& typedKey, const std::string& kindBoxText,
                           const std::string& modifier, std::vector<std::string>* notWritten) {
    std::string out;
    // The reader's kind and modifier after what is written so far: a header is written
    // whenever a row needs others. Keys whose line the reader would take for a header, or
    // for a row of another modifier, cannot be written: they are left out and named.
    std::string readKind = kKeyKindNames[0], readModifier = kModifierNames[0];
    std::string lastHeader;
    bool any = false;
    auto writeRow = [&](const std::string& kind, const std::string& mod, const std::string& key,
                        const std::string& header, bool ownHeader) {
        const bool withHeader =
            ownHeader || !any || header != lastHeader || readKind != kind || readModifier != mod;
        std::string k = readKind, m = readModifier;
        if (withHeader) readKeyLine(header, k, m);
        const bool fits = !key.empty() && key.find_first_of("\r\n") == std::string::npos &&
                          !readKeyLine(key, k, m) && k == kind && m == mod;
        if (!fits) {
            if (notWritten) notWritten->push_back(key);
            return;
        }
        if (withHeader) {
            out += header + "\n";
            lastHeader = header;
            any = true;
        }
        out += key + "\n";
        readKind = k;
        readModifier = m;
    };
    const size_t n = std::min({s.keyChoices.size(), s.keyModifiers.size(), s.keyTexts.size()});
    for (size_t i = 0; i < n; ++i)
        writeRow(s.keyChoices[i], s.keyModifiers[i], s.keyTexts[i], s.keyChoices[i] + ":" + s.keyModifiers[i], false);
    if (!typedKey.empty()) {
        const int kind = keyMode(kindBoxText);
        const std::string mapped = kind == kAnyKey || kind == kPhrase ? kindBoxText : kKeyKindNames[0];
        // Always under a header of its own, even after rows of the same kind.
        if (!TestKey(s, mapped, modifier, typedKey))
            writeRow(kindBoxText, modifier, typedKey, kindBoxText + ":" + modifier + ":", true);
    }
    return out;
}

bool ExportKeys(const Session& s, const std::string& path, const std::string& typedKey,
                const std::string& kindBoxText, const std::string& modifier, Host& host) {
    std::vector<std::string> notWritten;
    if (!writeFileAtomically(path, ExportKeysText(s, typedKey, kindBoxText, modifier, &notWritten), host))
        return false;
    if (!notWritten.empty()) {
        std::string text = "A keys table file cannot hold these keys; they were not written to " + path + ":";
        const int cp = s.currentProject.codePageIndex();
        for (const std::string& key : notWritten) text += "\n" + toUtf8(cp, key);
        host.message(text);
    }
    return true;
}

int GetKeysFromText(Session& s, const std::string& bytes) {
    std::string kind = kKeyKindNames[0];
    std::string modifier = kModifierNames[0];
    int added = 0;
    KeyRows rows(s);
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        size_t end = i;
        while (end < n && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        std::string line = bytes.substr(i, end - i);
        if (end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n') i = end + 2;
        else i = end < n ? end + 1 : end;
        if (line.empty()) continue;
        if (!readKeyLine(line, kind, modifier) && rows.add(s, kind, modifier, line)) ++added;
    }
    return added;
}

int GetKeys(Session& s, const std::string& path, Host& host) {
    constexpr BoundedFile kKeysTableFile{kMaxKeysTableFile, kMaxKeysTableLine, "keys-table file",
                                         "nothing of it is read.", "nothing of the file is read."};
    std::string bytes, refusal;
    if (readBoundedFile(path, kKeysTableFile, bytes, refusal)) return GetKeysFromText(s, bytes);
    host.message(refusal);
    return -1;
}
