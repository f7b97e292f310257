// Project files (.jex): the record, the byte counts of the texts and the selected keywords,
// in our XML format with CR LF line ends. Opening a project never rescans its texts.
#pragma once

#include <array>
#include <ctime>
#include <string>

#include "core/project/project.h"

struct Host;
struct Session;
class XmlReader;

// Style of the project font as the font element records it; the project font itself is the
// toolkit's (12 points, face `name`). The defaults describe a plain font.
struct ProjectFontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// The moment and system a file is saved on (the file's date, time and os elements).
struct SaveStamp {
    std::string date;  // " 5 March 2011"
    std::string time;  // "14:03:59"
    std::string os;
};
// The stamp for local time `when`, with the toolkit's description of the system.
SaveStamp MakeSaveStamp(const std::tm& when, const std::string& os);
// The stamp for now.
SaveStamp SaveStampNow(const std::string& os);

// The bytes of the project file for the record `p` and the byte counts `distribution`.
std::string ProjectFileText(const project& p, const std::array<long, 256>& distribution,
                            const SaveStamp& stamp, const ProjectFontStyle& style = {});

// Writes the project file at `path`, replacing it only when completely written. A failure
// reports "Cannot write <path>" through the host and returns false.
bool SaveProject(const std::string& path, const project& p,
                 const std::array<long, 256>& distribution, const SaveStamp& stamp,
                 Host& host, const ProjectFontStyle& style = {});

// What a project file loads besides the record.
struct ProjectFileContents {
    project record;
    std::array<long, 256> distribution{};
    std::array<bool, 256> letterFlag{};
};

// Reads the project file at `path` into `out` (whose record should start as a copy of the
// current project: a file that lacks an optional part leaves those fields as they were).
// Relative text-file paths are resolved against the project file's folder. On failure
// returns false with the one message for the user in `message` (UTF-8).
bool ReadProjectFile(const std::string& path, ProjectFileContents& out, std::string& message);
// The same over the file's bytes, already read (`path` names the file they came from).
bool ReadProjectFileText(const std::string& path, const std::string& bytes, ProjectFileContents& out,
                         std::string& message);

// What File > Open shows after reading a project file.
struct ProjectLoadResult {
    bool ok = false;
    std::string statusPath;       // status-bar field 1 (file-system path)
    std::string statusTitle;      // field 2: the title (project bytes)
    std::string statusSummary;    // field 3: "2 files, 1 line, 57 words, 31 word vocabulary"
    std::string keyWordsSummary;  // the key bar's keyword summary (project bytes)
    std::string referenceFormat;  // the Concordance page's reference format (letters)
};

// File > Open of a .jex file: reads the file into a copy of the session's project, compiles
// the scanner for it and, when both succeed, makes it the current project with its byte
// counts (letterFlag cleared). On any failure one message goes to the host and the session is
// unchanged (`ok` false).
ProjectLoadResult GetJexFile(Session& session, const std::string& path, Host& host);
// The same over the file's bytes, already read.
ProjectLoadResult GetJexFileText(Session& session, const std::string& path, const std::string& bytes, Host& host);

// The part readers, each called with the reader standing on the start tag of its part and
// leaving it on the tag that follows the part. They record damage in the reader.
void GetFilelist(XmlReader& r, project& p);
void xmlGetFont(XmlReader& r, project& p);
void xmlGetReflist(XmlReader& r, project& p);
void GetOtherslist(XmlReader& r, project& p);
void xmlGetDistribution(XmlReader& r, ProjectFileContents& c);
void xmlGetVocabulary(XmlReader& r, project& p);
