// The keys table: rows of kind, modifier and key text that concordance runs record and search,
// and the text file it is imported from and exported to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Host;
struct Session;

// True when the key is empty or the exact row is in the table already.
bool TestKey(const Session& s, const std::string& kind, const std::string& modifier,
             const std::string& key);
// Appends the row unless TestKey says no; true when it was appended.
bool AddKey(Session& s, const std::string& kind, const std::string& modifier,
            const std::string& key);
void ClearKeys(Session& s);

// The bytes of a keys-table file for the table and, when it is not in the table yet, the key
// typed on the Concordance page under its own header. The file reads back into the same rows:
// a key whose line would read as a header or change the modifier (such as "Series:x" or, under
// another modifier, "a:word"), or that holds a NUL byte, cannot be written and goes to
// `notWritten` instead.
std::string ExportKeysText(const Session& s, const std::string& typedKey,
                           const std::string& kindBoxText, const std::string& modifier,
                           std::vector<std::string>* notWritten = nullptr);
// Writes the file; the keys it could not hold are named in a message.
bool ExportKeys(const Session& s, const std::string& path, const std::string& typedKey,
                const std::string& kindBoxText, const std::string& modifier, Host& host);

// A keys-table file is read only within these bounds (a table of a million keys is far
// smaller); a larger file, or a longer line, is refused whole.
constexpr uint64_t kMaxKeysTableFile = uint64_t(64) << 20;
constexpr size_t kMaxKeysTableLine = size_t(1) << 20;

// Adds the keys of a keys-table file to the table; returns the number of rows added, or -1
// (with a message) when the file cannot be read or is beyond the bounds. A file of many lines
// shows its progress through the host ("Importing keys" and the part of the file read) and
// lets the window breathe while it is read. The file's NUL bytes are left out, as though they
// were not there (a line of nothing else adds no row), and told once as a note of the file.
int GetKeysFromText(Session& s, const std::string& bytes, Host* host = nullptr);
int GetKeys(Session& s, const std::string& path, Host& host);
