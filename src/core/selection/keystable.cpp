#include "core/selection/keystable.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>

#include "core/base/codepage.h"
#include "core/base/fileio.h"
#include "core/base/host.h"
#include "core/base/steparrays.h"
#include "core/base/text.h"
#include "core/selection/keykinds.h"
#include "core/session/session.h"

namespace {

size_t rowCount(const Session& s) { return std::min({s.keyChoices.size(), s.keyModifiers.size(), s.keyTexts.size()}); }

bool isRow(const Session& s, size_t r, const std::string& kind, const std::string& modifier, std::string_view key) {
    return s.keyTexts[r] == key && s.keyModifiers[r] == modifier && s.keyChoices[r] == kind;
}

// Appends a row to each of the three lists; lists of unequal length are cut to their rows
// first, as the table is read, so the new row's kind, modifier and key stand on one row.
void appendRow(Session& s, const std::string& kind, const std::string& modifier, std::string_view key) {
    const size_t n = rowCount(s);
    s.keyChoices.resize(n);
    s.keyModifiers.resize(n);
    s.keyTexts.resize(n);
    s.keyChoices.push_back(kind);
    s.keyModifiers.push_back(modifier);
    s.keyTexts.emplace_back(key);
}

// The rows of a session's keys table, indexed while many rows are added (an import), and the
// one rule of what joins the table: a key that is not empty and not a row of it already. A file
// of many keys is thus checked against the table once, not row by row; the index holds row
// numbers, not copies of the rows.
class KeyRows {
public:
    // The clock counts the rows indexed, so a table of millions keeps the window live.
    KeyRows(const Session& s, size_t more, YieldClock& clock) : s_(s), clock_(clock) {
        grow(rowCount(s) + more);
        placeRows();
    }
    // Appends the row unless the rule refuses it; true when it was appended.
    bool add(Session& s, const std::string& kind, const std::string& modifier, std::string_view key) {
        if (key.empty()) return false;
        const size_t at = slotOf(kind, modifier, key);
        if (slots_[at] != 0) return false;
        appendRow(s, kind, modifier, key);
        place(at, rowCount(s) - 1);
        if (2 * used_ > slots_.size()) {
            grow(2 * used_);
            placeRows();
        }
        return true;
    }
    // Gives the index's memory back on the clock, once the rows are added. (The destructor,
    // which may run while an exception unwinds, frees it without a yield.)
    void release() { giveBack(slots_, clock_); }

private:
    void placeRows() {
        for (size_t r = 0, n = rowCount(s_); r < n; ++r) {
            // A row's bytes are hashed and compared: a row of a megabyte is work of its own.
            clock_.tick(1 + itemsOfBytes(s_.keyTexts[r].size()));
            const size_t at = slotOf(s_.keyChoices[r], s_.keyModifiers[r], s_.keyTexts[r]);
            if (slots_[at] == 0) place(at, r);
        }
    }
    static uint64_t hashOf(std::string_view kind, std::string_view modifier, std::string_view key) {
        uint64_t h = 1469598103934665603ULL;
        for (std::string_view part : {kind, modifier, key}) {
            for (unsigned char c : part) h = (h ^ c) * 1099511628211ULL;
            h = (h ^ 0x100) * 1099511628211ULL;  // the end of a field
        }
        return h ^ (h >> 32);
    }
    // The slot of the row, or the empty slot where it would go.
    size_t slotOf(const std::string& kind, const std::string& modifier, std::string_view key) const {
        const size_t mask = slots_.size() - 1;
        for (size_t at = hashOf(kind, modifier, key) & mask;; at = (at + 1) & mask) {
            const size_t row = slots_[at];
            if (row == 0 || isRow(s_, row - 1, kind, modifier, key)) return at;
        }
    }
    void place(size_t at, size_t row) {
        if (row >= UINT32_MAX - 1) throw std::bad_alloc();
        slots_[at] = static_cast<uint32_t>(row + 1);
        ++used_;
    }
    // Empties the index, with room for `rows` rows at half load.
    void grow(size_t rows) {
        size_t size = 16;
        while (size < 2 * rows) size *= 2;
        assignInSteps(slots_, size, 0u, clock_);
        used_ = 0;
    }

    const Session& s_;
    YieldClock& clock_;
    std::vector<uint32_t> slots_;  // row + 1; 0 empty
    size_t used_ = 0;
};

}  // namespace

bool TestKey(const Session& s, const std::string& kind, const std::string& modifier,
             const std::string& key) {
    if (key.empty()) return true;
    for (size_t r = 0, n = rowCount(s); r < n; ++r)
        if (isRow(s, r, kind, modifier, key)) return true;
    return false;
}

bool AddKey(Session& s, const std::string& kind, const std::string& modifier,
            const std::string& key) {
    if (TestKey(s, kind, modifier, key)) return false;
    appendRow(s, kind, modifier, key);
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
bool readKeyLine(std::string_view line, std::string& kind, std::string& modifier) {
    // Fields end at every ':'; a last field counts only when it is not empty.
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view first = line.substr(0, colon);
    const size_t next = line.find(':', colon + 1);
    const std::string_view second =
        line.substr(colon + 1, next == std::string_view::npos ? std::string_view::npos : next - colon - 1);
    // A header names a kind before a ':'; a key that only spells a kind is a key.
    bool header = false;
    for (const char* k : kKeyKindNames)
        if (equalsIgnoringAsciiCase(first, k)) {
            kind = k;
            header = true;
        }
    // The modifier is taken from every line with two fields, key lines included.
    if (!second.empty() || next != std::string_view::npos) {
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
        const bool fits = !key.empty() && key.find_first_of(std::string("\r\n\0", 3)) == std::string::npos &&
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

namespace {

// The gauge of an import: thousandths of the file.
constexpr long kImportRange = 1000;

// NUL bytes of a keys-table file: no key holds one (the key scan never reads it as a letter of
// a word: it cuts the key short, or its word in two), so the file is read as though they were
// not there, and the user is told once.
struct NulBytes {
    long count = 0;
    long firstLine = 0;
};

void reportNulBytes(const NulBytes& nul, const std::string& path, Host& host) {
    if (nul.count == 0) return;
    std::string text = "Line " + std::to_string(nul.firstLine) + " of the keys-table file" +
                       (path.empty() ? std::string() : " " + path) +
                       " holds a NUL byte, which no key can hold: ";
    text += nul.count == 1 ? std::string("it was left out.")
                           : "the file's " + std::to_string(nul.count) + " NUL bytes were left out.";
    host.fileNote(Host::kUnexpectedBytes, text);
}

// Adds the keys of a keys-table file's bytes, the import's gauge going by the part of the file
// read and the window repainting meanwhile (the import is not stopped halfway). A table of a
// million rows takes about a second.
int addKeysOf(Session& s, const std::string& bytes, Step& importing, NulBytes& nul) {
    std::string kind = kKeyKindNames[0];
    std::string modifier = kModifierNames[0];
    int added = 0;
    // Room for every line as a row, so the table grows once. The gauge goes by the lines,
    // counted a megabyte at a time: a file of 64 MB takes tens of milliseconds.
    constexpr size_t kCounted = 1 << 20;
    size_t lines = 1;
    for (size_t at = 0; at < bytes.size(); at += kCounted) {
        const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(at);
        lines += static_cast<size_t>(std::count(from, from + static_cast<std::ptrdiff_t>(std::min(kCounted, bytes.size() - at)), '\n'));
        importing.clock().breathe();
    }
    importing.expect(lines);
    KeyRows rows(s, lines, importing.clock());
    const size_t room = rowCount(s) + lines;
    s.keyChoices.reserve(room);
    s.keyModifiers.reserve(room);
    s.keyTexts.reserve(room);
    size_t i = 0;
    const size_t n = bytes.size();
    std::string withoutNul;
    for (long number = 1; i < n; ++number) {
        size_t end = i;
        while (end < n && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        // The line is read where it stands: a copy of a line of a megabyte is work of its own.
        std::string_view line(bytes.data() + i, end - i);
        if (end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n') end += 2;
        else if (end < n) ++end;
        i = end;
        if (const long zeros = static_cast<long>(std::count(line.begin(), line.end(), '\0'))) {
            if (nul.count == 0) nul.firstLine = number;
            nul.count += zeros;
            withoutNul.assign(line);
            withoutNul.erase(std::remove(withoutNul.begin(), withoutNul.end(), '\0'), withoutNul.end());
            line = withoutNul;
        }
        if (!line.empty() && !readKeyLine(line, kind, modifier) && rows.add(s, kind, modifier, line)) ++added;
        // One line on the gauge; its bytes, read, hashed and copied, on the clock as well.
        importing.count();
        importing.clock().tick(itemsOfBytes(line.size()));
    }
    rows.release();
    importing.finish();
    return added;
}

// Lines are cheap: the clock of an import is read every so many.
constexpr unsigned kLinesPerReading = 1024;
constexpr const char* kImporting = "Importing keys";

}  // namespace

int GetKeysFromText(Session& s, const std::string& bytes, Host* host) {
    NullHost none;
    YieldClock clock(host ? *host : none, kLinesPerReading);
    Step importing(clock, kImporting, 0, kImportRange);
    NulBytes nul;
    const int added = addKeysOf(s, bytes, importing, nul);
    reportNulBytes(nul, "", clock.host());
    return added;
}

int GetKeys(Session& s, const std::string& path, Host& host) {
    constexpr BoundedFile kKeysTableFile{kMaxKeysTableFile, kMaxKeysTableLine, "keys-table file",
                                         "nothing of it is read.", "nothing of the file is read."};
    YieldClock clock(host, kLinesPerReading);
    Step importing(clock, kImporting, 0, kImportRange);
    std::string bytes, refusal;
    // A file of 64 MB takes a while to read in.
    if (!readBoundedFile(path, kKeysTableFile, bytes, refusal, [&] { clock.breathe(); })) {
        host.message(refusal);
        return -1;
    }
    NulBytes nul;
    const int added = addKeysOf(s, bytes, importing, nul);
    giveBack(bytes, clock);
    reportNulBytes(nul, path, host);
    return added;
}
