/*
 * Holds a settings file as a list of lines plus an index from group and name to the line of each
 * entry, so that a save changes the entries it must and keeps the other lines. Loading checks size
 * and readability, parses, and, when lines were damaged, copies the original bytes aside before
 * writing the remaining lines in their place. Lookups ask the user's file first and the
 * system-wide file second, key by key. Saving sets the options in the user's lines and writes the
 * whole text atomically; load has to run before it, since it supplies the path.
 */
#include "core/base/settingsstore.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/base/codepage.h"
#include "core/base/fileio.h"
#include "core/base/settings.h"

namespace {

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// ASCII only and independent of the locale; bytes of a UTF-8 sequence pass unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string entryKey(const std::string& group, const std::string& name) {
    std::string key;
    key.reserve(group.size() + name.size() + 1);
    for (char c : group) key += lower(c);
    // The NUL keeps group "ab" with name "c" apart from group "a" with name "bc". Parsed lines
    // hold no NUL, as parse drops those that do.
    key += '\0';
    for (char c : name) key += lower(c);
    return key;
}

std::string latin1ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    // Latin-1 bytes are the first 256 code points.
    for (char ch : bytes) appendUtf8(out, static_cast<unsigned char>(ch));
    return out;
}

// A name with its backslashes taken out (each escapes the character after it).
std::string nameIn(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Steps over the backslash and takes the next character as it is, so "a\=b" gives "a=b"; a
        // backslash with nothing after it is dropped.
        if (text[i] == '\\' && ++i == text.size()) break;
        out += text[i];
    }
    return out;
}

// A name as the file writes it: characters other than letters, digits and @_/-!.*%() escaped.
std::string nameText(const std::string& name) {
    std::string out;
    for (char ch : name) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up stay bare, since a backslash inside a UTF-8 sequence would split it.
        // The slash is bare too, so a group path such as "a/b" can be written as a header.
        const bool plain = c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           std::string("@_/-!.*%()").find(ch) != std::string::npos;
        if (!plain) out += '\\';
        out += ch;
    }
    return out;
}

// A value as written in the file, read as the toolkit reads it; false where the toolkit warns
// about it (a lone backslash at the end, a quote inside a quoted value).
bool valueIn(const std::string& text, std::string& value) {
    value.clear();
    if (text.empty()) return true;
    bool sound = true;
    size_t i = 0;
    // A leading quote makes the value quoted, and the quote that ends the text is then dropped. A
    // quote in between is left out too, but reading goes on: "a"b" with its outer quotes gives ab
    // and returns false. Without a leading quote, quotes are ordinary characters.
    const bool quoted = text[0] == '"';
    if (quoted) ++i;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            // The value keeps what was read before the lone backslash, and parse uses that part.
            if (++i == text.size()) return false;
            switch (text[i]) {
            case 'n': value += '\n'; break;
            case 'r': value += '\r'; break;
            case 't': value += '\t'; break;
            case '\\': value += '\\'; break;
            case '"': value += '"'; break;
            default:
                // An unknown escape stands for nothing: the whole character it escapes goes.
                while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
                break;
            }
        } else if (c != '"' || !quoted) {
            value += c;
        } else if (i != text.size() - 1) {
            sound = false;
        }
    }
    return sound;
}

// A group header's path as a list of names joined by '/', "." and ".." taken as folders
// are; false for a ".." above the root.
bool groupPath(const std::string& name, std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    // Runs one step past the end so that the last name is closed like the others. "/a//b/../c"
    // gives "a/c": empty names and "." vanish, and ".." takes back the name before it.
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '/') {
            part += name[i];
            continue;
        }
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    }
    path.clear();
    for (const std::string& p : parts) path += (path.empty() ? "" : "/") + p;
    return true;
}

// "/options/Kdot" becomes group "options" and name "Kdot". A key without a slash, or one whose
// path climbs above the root, falls in the root group "".
void splitKey(const std::string& key, std::string& group, std::string& name) {
    const size_t slash = key.rfind('/');
    name = slash == std::string::npos ? key : key.substr(slash + 1);
    if (!groupPath(slash == std::string::npos ? std::string() : key.substr(0, slash), group)) group.clear();
}

// The `n`th name (from 1) a damaged file is set aside under: "<from>.damaged", then
// "<from>.damaged-2" ...
std::string asideName(const std::string& from, int n) {
    return from + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
}

// Moves `from` to a new name beside it, never over an existing file. Empty (with `why`) when it
// cannot.
std::string moveAside(const std::string& from, std::string& why) {
    for (int n = 1; n <= 100; ++n) {
        const std::string to = asideName(from, n);
        // RENAME_NOREPLACE makes the check and the move one step. A taken name leads to the next
        // number, up to 100 names; errors other than a missing exclusive rename end the search.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return to;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) break;
        // A file system without the exclusive rename: look first.
        struct stat st;
        // lstat looks at the link itself, so a dangling symbolic link counts as a taken name.
        if (::lstat(to.c_str(), &st) == 0) continue;
        if (::rename(from.c_str(), to.c_str()) == 0) return to;
        break;
    }
    why = systemReason(errno);
    return {};
}

// Writes `bytes` to a new file beside `from` named as moveAside names it.
std::string copyAside(const std::string& from, const std::string& bytes, std::string& why) {
    for (int n = 1; n <= 100; ++n) {
        const std::string to = asideName(from, n);
        // O_EXCL refuses a name that exists, even as a symbolic link, and mode 0600 gives access
        // to the owner alone.
        const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            break;
        }
        size_t done = 0;
        while (done < bytes.size()) {
            // write may take fewer bytes than asked or be interrupted by a signal, so the loop
            // carries on from what is done.
            const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            done += static_cast<size_t>(w);
        }
        // Kept here because close and unlink may overwrite errno before the reason is made.
        const int error = errno;
        if (::close(fd) == 0 && done == bytes.size()) return to;
        ::unlink(to.c_str());
        // With no error number recorded, EIO stands in, so that the reason does not read as
        // success. The incomplete copy is gone by now.
        errno = error ? error : EIO;
        break;
    }
    why = systemReason(errno);
    return {};
}

}  // namespace

std::string settingsValueText(const std::string& value) {
    if (value.empty()) return value;
    // parse skips blanks after '=' and valueIn takes a first quote as an opening one, so such
    // values need quotes to come back unchanged. A value like say "hi" is written bare, its inner
    // quotes unescaped.
    const bool quote = space(value[0]) || value[0] == '"';
    std::string out;
    if (quote) out += '"';
    for (char c : value) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        case '"': out += quote ? "\\\"" : "\""; break;
        case '\0': break;  // the format has no way to hold it
        default: out += c; break;
        }
    }
    if (quote) out += '"';
    return out;
}

void SettingsFile::damage(long lineNumber) {
    // The first call alone records its line number; later calls only raise the count.
    if (damaged_++ == 0) firstDamaged_ = lineNumber;
}

long SettingsFile::findEntry(const std::string& group, const std::string& name) const {
    const auto found = entries_.find(entryKey(group, name));
    return found == entries_.end() ? -1 : static_cast<long>(found->second);
}

// Needed after an insertion, which shifts the index of each line behind it. Dropped lines stay out
// of the index.
void SettingsFile::reindex() {
    entries_.clear();
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Entry) entries_[entryKey(lines_[i].group, lines_[i].name)] = i;
}

// Splits the text into lines and sorts each into blank or comment, group header, or entry. `group`
// carries the last accepted header down to the lines after it. Rejected lines are counted and not
// stored, so text() leaves them out.
void SettingsFile::parse(const std::string& raw) {
    lines_.clear();
    entries_.clear();
    damaged_ = 0;
    firstDamaged_ = 0;
    std::string bytes = raw.compare(0, 3, "\xEF\xBB\xBF") == 0 ? raw.substr(3) : raw;
    // Decided for the whole file: a single invalid byte makes every byte count as Latin-1, so 0xE9
    // becomes the two bytes C3 A9.
    if (!isValidUtf8(bytes)) bytes = latin1ToUtf8(bytes);

    std::string group;
    long number = 0;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = at;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        const std::string text = bytes.substr(at, end - at);
        // CR LF is one line end, otherwise a file from Windows would count each line twice and
        // firstDamagedLine would be off. Without a line end, `at` lands past the text and the loop
        // stops.
        at = end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? end + 2
                                                                                                          : end + 1;
        ++number;
        if (text.find('\0') != std::string::npos) {
            damage(number);
            continue;
        }
        size_t p = 0;
        while (p < text.size() && space(text[p])) ++p;
        Line line;
        line.text = text;
        if (p == text.size() || text[p] == ';' || text[p] == '#') {
            line.group = group;
            lines_.push_back(line);
            continue;
        }
        if (text[p] == '[') {
            // An escaped bracket does not close the header: "[a\]b]" names the group "a]b". The
            // step of two can carry q past the end, hence the >= test below.
            size_t q = p + 1;
            while (q < text.size() && text[q] != ']') q += text[q] == '\\' ? 2 : 1;
            std::string path;
            if (q >= text.size() || !groupPath(nameIn(text.substr(p + 1, q - p - 1)), path)) {
                // `group` stays as it was, so the entries that follow belong to the group before,
                // just as they will when text() is read back without this header.
                damage(number);
                continue;
            }
            // Only blanks or a comment may follow; anything else the toolkit warns about.
            size_t r = q + 1;
            while (r < text.size() && (text[r] == ' ' || text[r] == '\t')) ++r;
            if (r < text.size() && text[r] != ';' && text[r] != '#') {
                damage(number);
                // "[options] x" is kept as "[options]", so the header still opens its group and
                // the rewritten line is sound.
                line.text = text.substr(0, q + 1);
            }
            group = path;
            line.kind = Line::Group;
            line.group = group;
            lines_.push_back(line);
            continue;
        }
        size_t q = p;
        while (q < text.size() && text[q] != '=') q += text[q] == '\\' ? 2 : 1;
        // No unescaped '=' was found, so there is no name to store a value under.
        if (q >= text.size()) {
            damage(number);
            continue;
        }
        size_t nameEnd = q;
        while (nameEnd > p && space(text[nameEnd - 1])) --nameEnd;
        size_t v = q + 1;
        while (v < text.size() && space(text[v])) ++v;
        line.kind = Line::Entry;
        line.group = group;
        line.name = nameIn(text.substr(p, nameEnd - p));
        if (line.name.empty()) {
            damage(number);
            continue;
        }
        // A value the toolkit warns about is taken as it reads it, and written afresh.
        if (!valueIn(text.substr(v), line.value)) {
            damage(number);
            line.text = nameText(line.name) + "=" + settingsValueText(line.value);
        }
        // A key given twice: the toolkit warns and takes the later value.
        const long earlier = findEntry(group, line.name);
        if (earlier >= 0) {
            // The earlier line stays in lines_, since removing it would shift the indexes held in
            // entries_; text() skips it.
            lines_[static_cast<size_t>(earlier)].kind = Line::Dropped;
            damage(number);
        }
        // Must come before the push_back: the present size is the index the new line is about to
        // get.
        entries_[entryKey(group, line.name)] = lines_.size();
        lines_.push_back(line);
    }
}

bool SettingsFile::lookup(const std::string& key, std::string& value) const {
    std::string group, name;
    splitKey(key, group, name);
    const long i = findEntry(group, name);
    if (i < 0) return false;
    value = lines_[static_cast<size_t>(i)].value;
    return true;
}

// Changes one entry and its line together, so that lookup and text() agree. The lines of other
// keys keep their text.
void SettingsFile::set(const std::string& key, const std::string& value) {
    std::string group, name;
    splitKey(key, group, name);
    const long found = findEntry(group, name);
    if (found >= 0) {
        Line& l = lines_[static_cast<size_t>(found)];
        // An unchanged value keeps its line exactly as read, with its own spacing and quoting.
        if (l.value == value) return;
        l.value = value;
        // Uses the name as the file spells it, whatever letter case the key came in.
        l.text = nameText(l.name) + "=" + settingsValueText(value);
        return;
    }
    Line line;
    line.kind = Line::Entry;
    line.group = group;
    line.name = name;
    line.value = value;
    line.text = nameText(name) + "=" + settingsValueText(value);
    // After the group's last entry, else after its header; a missing group goes at the end.
    long after = -1;
    // The root group needs no header. If it has no entry either, `after` stays -1 and the new line
    // goes in at index 0, ahead of the first header, where it still reads as root.
    bool header = group.empty();
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        if (!sameName(l.group, group)) continue;
        // The group's first header serves until an entry is found; from then on the latest entry
        // wins, even when the group is opened again further down.
        if (l.kind == Line::Entry || (l.kind == Line::Group && after < 0)) after = static_cast<long>(i);
        if (l.kind == Line::Group) header = true;
    }
    if (!header) {
        Line head;
        head.kind = Line::Group;
        head.group = group;
        head.text = "[" + nameText(group) + "]";
        lines_.push_back(head);
        after = static_cast<long>(lines_.size()) - 1;
    }
    lines_.insert(lines_.begin() + (after + 1), line);
    reindex();
}

// Each line ends in LF whatever ended it when read, and a mark skipped by parse is not put back.
std::string SettingsFile::text() const {
    std::string out;
    for (const Line& l : lines_)
        if (l.kind != Line::Dropped) out += l.text + "\n";
    // A first line that begins with U+FEFF would be read back as the file's mark and lose it:
    // a mark of its own before it keeps it.
    if (out.compare(0, 3, "\xEF\xBB\xBF") == 0) out.insert(0, "\xEF\xBB\xBF");
    return out;
}

// Needs path_ set. A failed move leaves the file where it was and aside_ empty; the message tells
// the two cases apart.
void SettingsStore::setAside(const std::string& what) {
    std::string why;
    aside_ = moveAside(path_, why);
    if (aside_.empty())
        message_ = "The settings file " + path_ + " " + what + ", and cannot be set aside (" + why +
                   "): the default settings are used.";
    else
        message_ = "The settings file " + path_ + " " + what + ": it is set aside as " + aside_ +
                   ", and the default settings are used.";
}

// Starts from empty files, so nothing of an earlier load survives. When the user's file is set
// aside, user_ stays empty and lookups fall through to global_.
void SettingsStore::load(const std::string& path, const std::string& globalPath) {
    path_ = path;
    message_.clear();
    aside_.clear();
    user_ = SettingsFile();
    global_ = SettingsFile();
    std::string bytes;
    if (!globalPath.empty() && readFileBounded(globalPath, kMaxFileSize, kMaxFileSize, bytes).status == BoundedRead::Read)
        global_.parse(bytes);

    struct stat st;
    // Only ENOENT counts as a missing file. Other stat errors go on to the read, whose failure is
    // then reported.
    if (path.empty() || (::stat(path.c_str(), &st) != 0 && errno == ENOENT))
        return;  // no file yet: the defaults, and nothing said
    const BoundedRead read = readFileBounded(path, kMaxFileSize, kMaxFileSize, bytes);
    if (read.status == BoundedRead::TooLarge) {
        setAside("is larger than " + byteSizeText(kMaxFileSize));
        return;
    }
    if (read.status != BoundedRead::Read) {
        setAside("cannot be read (" + (read.reason.empty() ? systemReason(EIO) : read.reason) + ")");
        return;
    }
    user_.parse(bytes);
    if (user_.damagedLines() == 0) return;

    const int n = user_.damagedLines();
    message_ = "The settings file " + path_ + " has " +
               (n == 1 ? "a damaged line (line " + std::to_string(user_.firstDamagedLine()) + "); it is"
                       : std::to_string(n) + " damaged lines (the first is line " +
                             std::to_string(user_.firstDamagedLine()) + "); they are") +
               " left out.";
    // The file as it was is kept; the sound settings take its place, so the next start is quiet.
    std::string why;
    // The copy has to succeed before the rewrite, because text() no longer holds the damaged lines
    // and writing it first would lose them. `bytes` is the file exactly as read.
    aside_ = copyAside(path_, bytes, why);
    if (aside_.empty()) {
        message_ += " The file cannot be set aside (" + why + ") and stays as it is.";
        return;
    }
    if (!writeFileAtomically(path_, user_.text(), why)) {
        message_ += " The file cannot be rewritten (" + why + ") and stays as it is; a copy is kept as " + aside_ + ".";
        return;
    }
    message_ += " The file as it was is kept as " + aside_ + ".";
}

bool SettingsStore::lookup(const std::string& key, std::string& value) const {
    // The choice is made by presence, not by content: a user entry "Kdot=yes" hides the
    // system-wide one, and the option then takes its default.
    return user_.lookup(key, value) || global_.lookup(key, value);
}

CommandOptions SettingsStore::options() const {
    return readOptionSettings([this](const std::string& key, std::string& value) { return lookup(key, value); });
}

bool SettingsStore::save(const CommandOptions& options, std::string& message) {
    // All the options go into the user's file, those that came from global_ too, so from then on
    // global_ is not asked for them.
    for (const auto& entry : optionSettingsEntries(options)) user_.set(entry.first, entry.second);
    std::string why;
    if (writeFileAtomically(path_, user_.text(), why)) return true;
    // user_ keeps the new values even though the file was not written, so options() already
    // returns them.
    message = cannotWrite(path_, why);
    return false;
}
