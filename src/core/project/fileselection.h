// Choosing a project's text files: which names of a folder are text files, the paths the
// project dialog builds from them, and what File > Open makes of a chosen file. Paths are
// file-system names (UTF-8).
#pragma once

#include <string>
#include <vector>

// True for a name ending in ".txt", ".ans" or ".asc", in any letter case.
bool isTextFileName(const std::string& name);

// The text files of a folder (names without the folder; hidden files left out), sorted by
// name ignoring letter case. False when the folder cannot be read; `names` is then empty.
bool listTextFiles(const std::string& dir, std::vector<std::string>& names);

// The folder with exactly one "/" at its end ("/" stays "/").
std::string withTrailingSlash(const std::string& dir);

// Appends dir + "/" + name to the project's files unless that path is already there (compared
// exactly). True when it was added.
bool addProjectFile(std::vector<std::string>& files, const std::string& dir, const std::string& name);
// addProjectFile for each name in turn, the paths looked up by hashing (a folder of thousands of
// files is added at once); returns the paths it appended, in order.
std::vector<std::string> addProjectFiles(std::vector<std::string>& files, const std::string& dir,
                                         const std::vector<std::string>& names);

// The parts of a path: the name after the last "/", and the folder before it ("" for none).
std::string fileNamePart(const std::string& path);
std::string folderPart(const std::string& path);

// What File > Open does with a file, by its extension in any letter case.
enum class OpenKind { Project, Text, Other };
OpenKind openKindFor(const std::string& path);

// A project started from one text file: its title is the file's name without extension, and
// its project file the same name with ".jex" in the same folder.
std::string titleForTextFile(const std::string& path);
std::string projectPathForTextFile(const std::string& path);

// The default project file of a new project: "Project1.jex" in `dir`.
std::string defaultProjectPath(const std::string& dir);
