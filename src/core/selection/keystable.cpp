#include "core/selection/keystable.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "core/alphabet/codepage.h"
#include "core/app/fileio.h"
#include "core/app/host.h"
#include "core/app/session.h"
#include "core/app/text.h"

namespace {

const std::array<const char*, 5> kKinds = {"Keys", "anyKey", "Phrase", "Series", "allKeys"};
const std::array<const char*, 4> kModifiers = {"prefix", "suffix", "word", "anywhere"};

}  // namespace

bool TestKey(const Session& s, const std::string& kind, const std::string& modifier,
             const std::string& key) {
    if (key.empty()) return true;
    const size_t n = std::min({s.keyChoices.size(), s.keyModifiers.size(), s.keyTexts.size()});
    for (size_t i = 0; i < n; ++i)
        if (s.keyTexts[i] == key && s.keyChoices[i] == kind && s.keyModifiers[i] == modifier)
            return true;
    return false;
}

bool AddKey(Session& s, const std::string& kind, const std::string& modifier,
            const std::string& key) {
    if (TestKey(s, kind, modifier, key)) return false;
    s.keyChoices.push_back(kind);
    s.keyModifiers.push_back(modifier);
    s.keyTexts.push_back(key);
    return true;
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
    for (const char* k : kKinds)
        if (equalsIgnoringAsciiCase(first, k)) {
            kind = k;
            header = true;
        }
    // The modifier is taken from every line with two fields, key lines included.
    if (!second.empty() || next != std::string::npos) {
        for (const char* m : kModifiers)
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
    std::string readKind = "Keys", readModifier = "prefix";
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
        std::string mapped = kindBoxText;
        if (mapped != "Keys" && mapped != "anyKey" && mapped != "Phrase") mapped = "Keys";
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
    std::string kind = "Keys";
    std::string modifier = "prefix";
    int added = 0;
    // The rows already present, so a long file is not checked against the table row by row.
    auto rowKey = [](const std::string& k, const std::string& m, const std::string& t) {
        std::string r = k;
        r += '\0';
        r += m;
        r += '\0';
        r += t;
        return r;
    };
    std::unordered_set<std::string> present;
    const size_t rows = std::min({s.keyChoices.size(), s.keyModifiers.size(), s.keyTexts.size()});
    for (size_t r = 0; r < rows; ++r) present.insert(rowKey(s.keyChoices[r], s.keyModifiers[r], s.keyTexts[r]));
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        size_t end = i;
        while (end < n && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        std::string line = bytes.substr(i, end - i);
        if (end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n') i = end + 2;
        else i = end < n ? end + 1 : end;
        if (line.empty()) continue;
        const bool header = readKeyLine(line, kind, modifier);
        if (!header && present.insert(rowKey(kind, modifier, line)).second) {
            s.keyChoices.push_back(kind);
            s.keyModifiers.push_back(modifier);
            s.keyTexts.push_back(line);
            ++added;
        }
    }
    return added;
}

int GetKeys(Session& s, const std::string& path, Host& host) {
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
        host.message("Cannot open file " + path);
        return -1;
    }
    return GetKeysFromText(s, bytes);
}
