#include "core/selection/keystable.h"

#include <algorithm>
#include <array>
#include <unordered_set>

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

std::string ExportKeysText(const Session& s, const std::string& typedKey,
                           const std::string& kindBoxText, const std::string& modifier) {
    std::string out;
    std::string lastHeader;
    bool any = false;
    const size_t n = std::min({s.keyChoices.size(), s.keyModifiers.size(), s.keyTexts.size()});
    for (size_t i = 0; i < n; ++i) {
        std::string header = s.keyChoices[i] + ":" + s.keyModifiers[i];
        if (!any || header != lastHeader) {
            out += header + "\n";
            lastHeader = header;
            any = true;
        }
        out += s.keyTexts[i] + "\n";
    }
    if (!typedKey.empty()) {
        std::string mapped = kindBoxText;
        if (mapped != "Keys" && mapped != "anyKey" && mapped != "Phrase") mapped = "Keys";
        if (!TestKey(s, mapped, modifier, typedKey))
            out += kindBoxText + ":" + modifier + ":\n" + typedKey + "\n";
    }
    return out;
}

bool ExportKeys(const Session& s, const std::string& path, const std::string& typedKey,
                const std::string& kindBoxText, const std::string& modifier, Host& host) {
    return writeFileAtomically(path, ExportKeysText(s, typedKey, kindBoxText, modifier), host);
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

        // Fields end at every ':'; a last field counts only when it is not empty.
        std::string first, second;
        size_t colon = line.find(':');
        const bool hasColon = colon != std::string::npos;
        first = line.substr(0, colon);
        if (hasColon) {
            size_t next = line.find(':', colon + 1);
            second = line.substr(colon + 1, next == std::string::npos ? std::string::npos
                                                                     : next - colon - 1);
        }
        const bool twoFields =
            hasColon && (!second.empty() || line.find(':', colon + 1) != std::string::npos);

        // A header names a kind before a ':'; a key that only spells a kind is a key.
        bool header = false;
        if (hasColon) {
            for (const char* k : kKinds)
                if (equalsIgnoringAsciiCase(first, k)) {
                    kind = k;
                    header = true;
                }
        }
        if (twoFields) {
            for (const char* m : kModifiers)
                if (equalsIgnoringAsciiCase(second, m)) modifier = m;
        }
        if (!header && !line.empty() && present.insert(rowKey(kind, modifier, line)).second) {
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
