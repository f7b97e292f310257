// The settings file as the program reads it from disk at start: any bytes, or a file past the
// 1 MB bound. At most one message, and only where there was something to say; the options
// within their bounds and, key by key, what a plain reading of the toolkit's format gives; a
// sound file left alone; a damaged one kept aside byte for byte with only sound lines in its
// place, so the next start is quiet and reads the same options; a huge one set aside unread.
// A save writes options that read back the same, and no damage.
//
// Input: a flag (the bytes as the file, or a file past the bound that begins with them), the
// options a save writes, then the file's bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

#include "core/base/fileio.h"
#include "core/base/settings.h"
#include "core/base/settingsstore.h"
#include "support.h"

namespace {

const char* const kKeys[] = {"Kdot", "Bold",   "Let",         "Repeated",    "Whole",         "Context",
                             "RefSep", "OccFreq", "CitRefs", "LeadingZero", "SepWordlist", "WordlistWidth"};

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A value as the toolkit's format reads it: a leading quote opens a quoted value whose last
// quote closes it; \n \r \t \\ \" are escapes, a backslash before anything else stands for
// nothing, a lone one at the end ends the value.
std::string plainValue(const std::string& t) {
    std::string v;
    size_t i = 0;
    const bool quoted = !t.empty() && t[0] == '"';
    if (quoted) i = 1;
    for (; i < t.size(); ++i) {
        if (t[i] == '\\') {
            if (++i == t.size()) break;
            const char e = t[i];
            if (e == 'n') v += '\n';
            else if (e == 'r') v += '\r';
            else if (e == 't') v += '\t';
            else if (e == '\\' || e == '"') v += e;
        } else if (t[i] != '"' || !quoted) {
            v += t[i];
        }
    }
    return v;
}

// The options group's entries as a plain reading of the format gives them: the last value of
// each name (compared without case) in a group named "options" in any case; lines without '='
// and headers without ']' say nothing. False where the file holds what this reading leaves
// aside (group paths, escaped names, bytes that are not UTF-8, a NUL).
bool plainOptions(const std::string& bytes, std::map<std::string, std::string>& options) {
    if (bytes.find('\0') != std::string::npos) return false;
    std::string text = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes;
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    bool inOptions = false;
    for (const std::string& line : textLines(text)) {
        size_t p = 0;
        while (p < line.size() && blank(line[p])) ++p;
        if (p == line.size() || line[p] == ';' || line[p] == '#') continue;
        if (line.find('\\') != std::string::npos && line.find('=') != std::string::npos &&
            line.find('\\') < line.find('='))
            return false;
        if (line[p] == '[') {
            const size_t close = line.find(']', p);
            if (close == std::string::npos) continue;
            const std::string name = line.substr(p + 1, close - p - 1);
            if (name.find_first_of("/\\.") != std::string::npos) return false;
            inOptions = lower(name) == "options";
            continue;
        }
        const size_t eq = line.find('=', p);
        if (eq == std::string::npos) continue;
        size_t end = eq;
        while (end > p && blank(line[end - 1])) --end;
        const std::string name = line.substr(p, end - p);
        if (name.empty()) continue;
        size_t v = eq + 1;
        while (v < line.size() && blank(line[v])) ++v;
        if (inOptions) options[lower(name)] = plainValue(line.substr(v));
    }
    return true;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string readBack(const std::string& path) {
    std::string bytes;
    FUZZ_CHECK(readWholeFile(path, bytes), "the file cannot be read back");
    return bytes;
}

std::string optionsText(const CommandOptions& o) {
    std::string t;
    for (const auto& e : optionSettingsEntries(o)) t += e.first + "=" + shown(e.second) + " ";
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const bool huge = in.choice(16) == 0;
    CommandOptions saved;
    saved.kdot = in.flag();
    saved.whole = in.flag();
    saved.context = static_cast<long>(in.choice(256)) * 101;
    // Option texts as the window gives them: UTF-8 (bytes above 127 taken as Latin-1 here).
    for (std::string* t : {&saved.refSep, &saved.sepWordlist}) {
        for (unsigned char c : in.text()) {
            if (c < 0x80) {
                *t += static_cast<char>(c);
            } else {
                *t += static_cast<char>(0xC0 | (c >> 6));
                *t += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
    }
    const std::string bytes = in.rest();

    const std::string path = scratchDir() + "/settings";
    const std::string aside = path + ".damaged";
    for (const std::string& p : {path, aside, aside + "-2"}) ::unlink(p.c_str());
    writeScratch("settings", bytes);
    if (huge) FUZZ_CHECK(::truncate(path.c_str(), static_cast<off_t>(SettingsStore::kMaxFileSize) + 1) == 0, "truncate");

    SettingsStore store;
    store.load(path);
    const CommandOptions o = store.options();
    FUZZ_CHECK(o.context >= 0 && o.context <= 25000, "context " + std::to_string(o.context));
    const std::string& said = store.message();
    FUZZ_CHECK(said.empty() || said.rfind("The settings file " + path + " ", 0) == 0, "the message " + shown(said));

    if (huge) {
        FUZZ_CHECK(!said.empty() && store.asidePath() == aside && !exists(path), "a file past the bound: " + shown(said));
        FUZZ_CHECK(optionsText(o) == optionsText(CommandOptions()), "a file past the bound gave options");
    } else {
        SettingsFile parsed;
        parsed.parse(bytes);
        const bool damaged = parsed.damagedLines() > 0;
        FUZZ_CHECK(said.empty() != damaged, "damage " + std::to_string(parsed.damagedLines()) + ", said " + shown(said));
        if (!damaged) {
            FUZZ_CHECK(readBack(path) == bytes && !exists(aside), "a sound file was touched");
        } else {
            FUZZ_CHECK(store.asidePath() == aside && readBack(aside) == bytes, "the damaged file is not kept aside");
            SettingsFile sound;
            sound.parse(readBack(path));
            FUZZ_CHECK(sound.damagedLines() == 0, "damage left in " + shown(readBack(path), 1000));
        }
        // Key by key, the plain reading.
        std::map<std::string, std::string> plain;
        if (plainOptions(bytes, plain)) {
            for (const char* key : kKeys) {
                std::string value;
                const bool has = store.lookup(std::string("/options/") + key, value);
                const auto it = plain.find(lower(key));
                FUZZ_CHECK(has == (it != plain.end()), std::string(key) + " found or not");
                if (has) FUZZ_CHECK(value == it->second, std::string(key) + " is " + shown(value) + ", plainly " +
                                                             shown(it->second));
            }
        }
    }

    // The next start is quiet and reads the same options.
    SettingsStore next;
    next.load(path);
    FUZZ_CHECK(next.message().empty(), "said again at the next start: " + shown(next.message()));
    FUZZ_CHECK(optionsText(next.options()) == optionsText(o), "the next start reads other options");

    // A save writes options that read back the same, and only sound lines.
    std::string message;
    FUZZ_CHECK(next.save(saved, message), message);
    SettingsFile written;
    written.parse(readBack(path));
    FUZZ_CHECK(written.damagedLines() == 0, "a save wrote damage: " + shown(readBack(path), 1000));
    SettingsStore again;
    again.load(path);
    CommandOptions expected = saved;
    expected.context = std::min(saved.context, 25000L);
    for (std::string* t : {&expected.refSep, &expected.sepWordlist}) t->erase(std::remove(t->begin(), t->end(), '\0'), t->end());
    FUZZ_CHECK(again.message().empty() && optionsText(again.options()) == optionsText(expected),
               "saved " + optionsText(expected) + "\n    read back " + optionsText(again.options()));
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    auto head = [](FuzzOutput& o, bool huge) {
        o.choice(huge ? 0 : 1, 16).flag(true).flag(false).choice(7, 256).text(" | ").text("\"q\"\\");
    };
    const char* const files[] = {
        ("[options]\nKdot=1\nBold=0\nLet=0\nRepeated=0\nWhole=1\nContext=60\nRefSep=,\nLeadingZero=0\nOccFreq=0\n"
         "CitRefs=1\nSepWordlist=, \nWordlistWidth=80\n"),
        "; note\n[OPTIONS] ; group\n  kdot = 1 \r\nSepWordlist=\" ; \"\r\nRefSep=a\\tb\n[other]\nKdot=0\n",
        "[options]\nContext=42\nKdot=1\nBol",
        "[options\nContext=5\n[options] junk\nContext=6\nContext=7\nRefSep=\"a\"b\"\nWhole=x\\\n",
        "\xEF\xBB\xBF[options]\nRefSep=\xE2\x82\xAC\nSepWordlist=\xA4\n",
        "",
    };
    int n = 0;
    for (const char* f : files) {
        FuzzOutput o;
        head(o, false);
        o.rest(f);
        seeds.push_back({"file-" + std::to_string(n++), o.bytes()});
    }
    std::string binary;
    for (int i = 0; i < 512; ++i) binary += static_cast<char>((i * 131 + 7) % 256);
    FuzzOutput b;
    head(b, false);
    b.rest(binary);
    seeds.push_back({"binary", b.bytes()});
    FuzzOutput h;
    head(h, true);
    h.rest("[options]\nContext=9\n");
    seeds.push_back({"huge", h.bytes()});
    return seeds;
}
