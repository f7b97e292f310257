// Scripts (.ryk): an XML document whose root `ryk` lists commands a user would otherwise give
// by hand (open, echo, kwic, line, delay, wordlist, statistics, save, exit). The reader works
// on bytes; the runner drives a ScriptTarget, which is the main window in the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One child element of the root.
struct ScriptElement {
    std::string name;
    // The first text or CDATA section directly inside the element that is not white space
    // only, exactly as written (entities resolved, nothing trimmed); "" when there is none.
    std::string text;
    std::vector<std::pair<std::string, std::string>> attributes;
    long line = 0;

    // The attribute's value; `fallback` when the element has no such attribute.
    std::string attribute(const std::string& attributeName, const std::string& fallback = std::string()) const;
};

struct ScriptDocument {
    std::string root;                     // the root element's name
    std::vector<ScriptElement> elements;  // the root's child elements, in document order
};

// Reads a script. Names, values and texts come out in UTF-8 whatever the document's declared
// encoding (UTF-8, UTF-16, US-ASCII, ISO-8859-1, or one of the program's code pages). False with
// `error` ("XML parsing error: '...' at line N") when the bytes are not a well-formed document.
bool ReadScript(const std::string& bytes, ScriptDocument& document, std::string& error);

// What a script drives. Paths are file-system names; texts are UTF-8.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    // A message box.
    virtual void message(const std::string& text) = 0;
    // Waits `seconds` (more than 0) before a command; the program stays responsive.
    virtual void wait(long seconds) = 0;
    // True once the main window is closing: nothing more of the script runs.
    virtual bool closing() const = 0;
    // True when a project is loaded.
    virtual bool hasProject() const = 0;
    // Reads a project file and makes it current, showing `shownName` in the window title; true
    // when it was read (a file that cannot be read changes nothing).
    virtual bool openProject(const std::string& path, const std::string& shownName) = 0;
    // Starts a new project from a text file through the new-project dialog; true when the
    // dialog made one.
    virtual bool newProject(const std::string& textPath) = 0;
    // A concordance on the Concordance page; `keywords`: over the selected keywords, else from
    // the page's own key source.
    virtual void concordance(bool line, bool keywords) = 0;
    virtual void wordList() = 0;
    virtual void statistics() = 0;
    // The result page in front: 0 Concordance, 1 Word List, 2 Statistics, -1 none.
    virtual int resultPage() const = 0;
    // Brings page 0, 1 or 2 of the Statistics page to the front.
    virtual void showStatisticsPage(int page) = 0;
    // The current project's file ("" when the project has not been saved).
    virtual std::string projectPath() const = 0;
    // The current project's text files, as paths that open them.
    virtual std::vector<std::string> projectTextFiles() const = 0;
    // The files the program itself holds while it runs (its reserved result pages, the context
    // records, the lock of its temp folder): a save never writes over them.
    virtual std::vector<std::string> programFiles() const = 0;
    // Saves the result page in front to `path` in the format its extension names.
    virtual void save(const std::string& path) = 0;
    // Closes the main window.
    virtual void exit() = 0;
};

// The file a `save` with an empty text writes: the project file's extension replaced by
// prefix + what + suffix + ".txt" ("Poems.jex", "p1-", "concordance", "-final" give
// "Poems.p1-concordance-final.txt" in the same folder).
std::string scriptSaveName(const std::string& projectPath, const std::string& prefix, const std::string& what,
                           const std::string& suffix);

// A delay element's text as seconds: a base-10 whole number, white space allowed before it and
// nothing after; false for any other text. Negative numbers give 0.
bool scriptDelaySeconds(const std::string& text, long& seconds);

// Runs the elements in order. Relative paths in `open` resolve against `scriptFolder` ("" for
// the working folder).
void RunScript(const ScriptDocument& document, const std::string& scriptFolder, ScriptTarget& target);

// A script is read only within these bounds (scripts are a few lines); a larger file, or a
// longer line, is refused whole.
constexpr uint64_t kMaxScriptFile = uint64_t(16) << 20;
constexpr size_t kMaxScriptLine = size_t(1) << 20;

// What the script command does with a chosen file: shows its path, reads it (a missing file
// does nothing; one that is no regular file, a malformed or an oversized one is reported) and
// runs it when its root is `ryk`.
void EvaluateScript(const std::string& path, ScriptTarget& target);
