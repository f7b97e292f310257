// The settings file itself, in the text form the toolkit's file configuration reads and writes
// ("[options]" group lines, "Kdot=1" entry lines, ';' and '#' comments, values quoted when they
// begin with a blank, backslash escapes), read once at start and within bounds.
//
// A file over 1 MB, or one that cannot be read, is set aside under a new name and the defaults
// are used; a file with damaged lines is set aside as it was, and the sound lines are written
// in its place. Either is said once, in one message, and never again at the next start.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/base/options.h"

// The lines of a settings file: sound ones kept (comments and blank lines included), damaged
// ones left out and counted.
class SettingsFile {
public:
    // Reads the text (UTF-8, or Latin-1 where it is not valid UTF-8; a UTF-8 mark is skipped).
    // Line ends LF, CR LF or CR. Replaces what was held.
    void parse(const std::string& bytes);

    // Looks a key ("/options/Kdot") up; group and entry names compare without regard to ASCII
    // letter case, as the toolkit does. Values are UTF-8.
    bool lookup(const std::string& key, std::string& value) const;
    // Sets a key, in place where the file has it, else after the last entry of its group (the
    // group added at the end when it is missing).
    void set(const std::string& key, const std::string& value);

    // The file's text: its sound lines as they were, changed entries written afresh.
    std::string text() const;

    int damagedLines() const { return damaged_; }
    long firstDamagedLine() const { return firstDamaged_; }  // from 1; 0 when none

private:
    struct Line {
        enum Kind { Other, Group, Entry, Dropped } kind = Other;
        std::string text;   // as read, or as written for a changed entry
        std::string group;  // the group path this line lies in ("" is the root)
        std::string name;   // an entry's name
        std::string value;  // an entry's value
    };
    void damage(long lineNumber);
    long findEntry(const std::string& group, const std::string& name) const;
    void reindex();

    std::vector<Line> lines_;
    // Entries by their group and name in small letters: a file of many keys is read in one pass.
    std::unordered_map<std::string, size_t> entries_;
    int damaged_ = 0;
    long firstDamaged_ = 0;
};

// The program's settings: the user's file, with the system-wide file (if any) under it.
class SettingsStore {
public:
    static constexpr uint64_t kMaxFileSize = uint64_t(1) << 20;

    // Reads `path` (and `globalPath` when not empty: read quietly, never written). What had to
    // be done about the user's file is in message().
    void load(const std::string& path, const std::string& globalPath = std::string());
    // "" when the file was sound (or missing).
    const std::string& message() const { return message_; }
    // Where the user's file was set aside ("" when it was not).
    const std::string& asidePath() const { return aside_; }
    const std::string& path() const { return path_; }

    CommandOptions options() const;
    bool lookup(const std::string& key, std::string& value) const;

    // Writes the twelve options into the user's file (its other sound lines kept). False with
    // `message` ("Cannot write <path>: <reason>") when the file cannot be written.
    bool save(const CommandOptions& options, std::string& message);

private:
    void setAside(const std::string& what);

    std::string path_;
    SettingsFile user_;
    SettingsFile global_;
    std::string message_;
    std::string aside_;
};

// The toolkit's form of a value in the file: quoted when it begins with white space or a quote,
// with \n \r \t \\ (and \" inside quotes) escaped; a NUL, which the format cannot hold, is left
// out.
std::string settingsValueText(const std::string& value);
