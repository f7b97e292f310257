/*
 * Turns the bytes of a script into a flat list of commands and carries them out one after another.
 * EvaluateScript leads the way: it reads the file within its bounds, has ReadScript parse all of
 * it with Expat, and only then hands the document to RunScript, so a malformed script runs no
 * command at all. ScriptReader gathers the elements during the parse; Runner later walks them,
 * keeping the current delay and whether a project is open from one command to the next. The
 * effects on the program go through ScriptTarget, which is asked again and again whether the
 * window is closing.
 */
#include "core/reports/script.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <expat.h>
#include <filesystem>
#include <sys/stat.h>

#include "core/base/codepage.h"
#include "core/base/fileio.h"
#include "core/project/fileselection.h"

// ---- reading ----

namespace {

// An empty text counts as white too. The four characters are the ones XML itself treats as white
// space.
bool whiteOnly(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// Folds only the ASCII letters, so the result does not depend on the locale. The last comparison
// is true only when both names end together: "utf" and "utf8" differ.
bool sameIgnoringCase(const char* a, const char* b) {
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b) {
        const unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if ((x >= 'a' && x <= 'z' ? x - 32 : x) != (y >= 'a' && y <= 'z' ? y - 32 : y)) return false;
    }
    return *a == *b;
}

// Expat knows UTF-8, UTF-16, US-ASCII and ISO-8859-1 itself; the program's code pages are
// single-byte tables it can be handed.
int XMLCALL codePageEncoding(void*, const XML_Char* name, XML_Encoding* info) {
    // A page may be declared under its name in any of the three tables; the first page that
    // matches decides, even if its table turns out to be unavailable.
    for (int page = 0; page < kCodePageCount; ++page) {
        if (!sameIgnoringCase(name, array[page]) && !sameIgnoringCase(name, iconvName[page]) &&
            !sameIgnoringCase(name, sarrayenc[page]))
            continue;
        const CodePage& table = codePage(page);
        if (!table.available()) return XML_STATUS_ERROR;
        // Expat reads each entry as the code point of that byte. With one byte to a character it
        // needs no `convert` function, which is why that stays null below.
        for (int byte = 0; byte < 256; ++byte) info->map[byte] = static_cast<int>(table.toUnicode(static_cast<unsigned char>(byte)));
        info->data = nullptr;
        info->convert = nullptr;
        info->release = nullptr;
        return XML_STATUS_OK;
    }
    return XML_STATUS_ERROR;
}

// Collects the root's children and, for each, its first text that is not blank. A text run is
// all character data between two pieces of markup; a CDATA section is a run of its own.
class ScriptReader {
public:
    explicit ScriptReader(ScriptDocument& document) : document_(document) {}

    // Expat is a C library and calls plain functions, so these static handlers get the reader back
    // from the user data that ReadScript sets.
    static void XMLCALL start(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<ScriptReader*>(self)->startElement(name, attributes);
    }
    static void XMLCALL end(void* self, const XML_Char*) { static_cast<ScriptReader*>(self)->endElement(); }
    static void XMLCALL characters(void* self, const XML_Char* text, int length) {
        static_cast<ScriptReader*>(self)->addText(text, length);
    }
    // Serves both the start and the end of a CDATA section, so text before, inside and after it
    // makes separate runs.
    static void XMLCALL markup(void* self) { static_cast<ScriptReader*>(self)->endRun(); }
    // A comment also splits text: "ab<!-- x -->cd" is two runs, and the element's text is "ab".
    static void XMLCALL comment(void* self, const XML_Char*) { markup(self); }
    static void XMLCALL instruction(void* self, const XML_Char*, const XML_Char*) { markup(self); }

    // Must be set before parsing starts, because startElement asks it for the current line number.
    XML_Parser parser = nullptr;

private:
    void startElement(const XML_Char* name, const XML_Char** attributes) {
        // The run is closed before the depth changes, so that text is judged by the element it
        // stood in. In "<echo>hi<b>x</b></echo>" the "hi" is stored when <b> starts, and the "x"
        // at depth 3 is ignored.
        endRun();
        ++depth_;
        if (depth_ == 1) {
            document_.root = name;
        } else if (depth_ == 2) {
            ScriptElement element;
            element.name = name;
            element.line = static_cast<long>(XML_GetCurrentLineNumber(parser));
            // Expat passes names and values alternately in one array that ends with a null
            // pointer, hence the steps of two.
            for (const XML_Char** a = attributes; a && a[0] && a[1]; a += 2) element.attributes.emplace_back(a[0], a[1]);
            document_.elements.push_back(std::move(element));
            textFound_ = false;
        }
    }

    void endElement() {
        // Has to come before the depth drops: at depth 1 the last text of a command would be
        // thrown away instead of stored.
        endRun();
        --depth_;
    }

    void addText(const XML_Char* text, int length) {
        // Skips text between the commands, text in nested elements, and whatever follows once the
        // text is found. Expat may deliver one run in several calls, so the pieces are appended
        // and judged only in endRun.
        if (depth_ != 2 || textFound_) return;
        run_.append(text, static_cast<size_t>(length));
    }

    void endRun() {
        // A blank run is dropped without setting textFound_, so a later one can still count: a
        // line break followed by "<![CDATA[hi]]>" gives "hi". An element exists in the list here,
        // since depth 2 is reached only by startElement adding one.
        if (depth_ == 2 && !textFound_ && !run_.empty() && !whiteOnly(run_)) {
            document_.elements.back().text = run_;
            textFound_ = true;
        }
        run_.clear();
    }

    ScriptDocument& document_;
    int depth_ = 0;
    bool textFound_ = false;
    std::string run_;
};

}  // namespace

std::string ScriptElement::attribute(const std::string& attributeName, const std::string& fallback) const {
    // An attribute that is present but empty returns "", not the fallback. XML forbids two
    // attributes of the same name in one element, so the first match is the only one.
    for (const auto& a : attributes)
        if (a.first == attributeName) return a.second;
    return fallback;
}

bool ReadScript(const std::string& bytes, ScriptDocument& document, std::string& error) {
    document = ScriptDocument();
    error.clear();
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) {
        error = "XML parsing error: 'out of memory' at line 0";
        return false;
    }
    ScriptReader reader(document);
    reader.parser = parser;
    XML_SetUserData(parser, &reader);
    XML_SetElementHandler(parser, ScriptReader::start, ScriptReader::end);
    XML_SetCharacterDataHandler(parser, ScriptReader::characters);
    XML_SetCdataSectionHandler(parser, ScriptReader::markup, ScriptReader::markup);
    XML_SetCommentHandler(parser, ScriptReader::comment);
    XML_SetProcessingInstructionHandler(parser, ScriptReader::instruction);
    XML_SetUnknownEncodingHandler(parser, codePageEncoding, nullptr);

    // Fed in pieces: the parser takes an int length.
    constexpr size_t kPiece = 1 << 20;
    bool ok = true;
    size_t at = 0;
    // The body runs at least once, so that empty input also reaches the parser with the final flag
    // and is reported as an error instead of passing as a script.
    do {
        const size_t n = std::min(kPiece, bytes.size() - at);
        const bool last = at + n == bytes.size();
        if (XML_Parse(parser, bytes.data() + at, static_cast<int>(n), last ? 1 : 0) == XML_STATUS_ERROR) {
            ok = false;
            break;
        }
        at += n;
    } while (at < bytes.size());
    if (!ok) {
        // The code and line belong to the parser, so the message is built before it is freed.
        error = std::string("XML parsing error: '") + XML_ErrorString(XML_GetErrorCode(parser)) + "' at line " +
                std::to_string(XML_GetCurrentLineNumber(parser));
        // Elements read before the error are discarded, which leaves the caller no half script to
        // run.
        document = ScriptDocument();
    }
    XML_ParserFree(parser);
    return ok;
}

// ---- running ----

std::string scriptSaveName(const std::string& projectPath, const std::string& prefix, const std::string& what,
                           const std::string& suffix) {
    const std::string folder = folderPart(projectPath);
    std::string name = fileNamePart(projectPath);
    // A leading dot names a hidden file, not an extension.
    const size_t dot = name.rfind('.');
    // Only the last extension goes: "v1.2.jex" becomes "v1.2", while ".jex" is kept whole.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    name += "." + prefix + what + suffix + ".txt";
    return folder.empty() ? name : withTrailingSlash(folder) + name;
}

bool scriptDelaySeconds(const std::string& text, long& seconds) {
    const char* begin = text.c_str();
    // strtol stops at a zero byte, so a text holding one is refused here rather than read as the
    // number before it.
    if (text.empty() || text.size() != std::char_traits<char>::length(begin)) return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // " 5" is accepted and "5 " is not, because `end` then points at the blank. On failure
    // `seconds` keeps its value, which the delay command relies on.
    if (end == begin || *end != '\0' || errno == ERANGE) return false;
    seconds = std::max(0L, value);
    return true;
}

namespace {

enum class Command { Open, Echo, Line, Kwic, Delay, WordList, Statistics, Save, Exit, None };

// The comparison is exact, so "Open" gives None and the runner passes over it.
Command commandNamed(const std::string& name) {
    static const std::pair<const char*, Command> names[] = {
        {"open", Command::Open},         {"echo", Command::Echo},     {"line", Command::Line},
        {"kwic", Command::Kwic},         {"delay", Command::Delay},   {"wordlist", Command::WordList},
        {"statistics", Command::Statistics}, {"save", Command::Save}, {"exit", Command::Exit},
    };
    for (const auto& n : names)
        if (name == n.first) return n.second;
    return Command::None;
}

bool needsProject(Command c) {
    return c == Command::Line || c == Command::Kwic || c == Command::WordList || c == Command::Statistics ||
           c == Command::Save;
}

std::string resolved(const std::string& path, const std::string& folder) {
    if (path.empty() || path[0] == '/' || folder.empty()) return path;
    return withTrailingSlash(folder) + path;
}

// A file as a save would meet it: the file a write lands in (links followed), by device and
// inode when it exists, else by its path made absolute and plain.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;
};

FileIdentity identify(const std::string& path) {
    FileIdentity id;
    const std::string target = writeTarget(path);
    struct stat st {};
    if (!target.empty() && ::stat(target.c_str(), &st) == 0) {
        id.exists = true;
        id.device = st.st_dev;
        id.inode = st.st_ino;
        return id;
    }
    std::error_code ec;
    // For a file that does not exist yet: the part of the path that exists has its links resolved,
    // and the rest is tidied, so two spellings of one future file compare equal. If that fails,
    // the path is compared as given.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(target.empty() ? path : target, ec);
    id.path = ec ? path : canonical.lexically_normal().string();
    return id;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
    // A file that exists and one that does not cannot be the same. Between existing files device
    // and inode decide, which also catches hard links with different names.
    if (a.exists != b.exists) return false;
    return a.exists ? a.device == b.device && a.inode == b.inode : a.path == b.path;
}

class Runner {
public:
    Runner(const std::string& scriptFolder, ScriptTarget& target)
        : folder_(scriptFolder), target_(target), project_(target.hasProject()) {}

    // False once nothing more may run.
    bool run(const ScriptElement& element) {
        const Command command = commandNamed(element.name);
        if (command == Command::None) return true;
        // The delay holds before every later known command, the next delay included: after "delay
        // 2", a "delay 5" itself waits 2 seconds and the command after it waits 5. Unknown
        // elements returned above without a wait.
        if (delay_ > 0) target_.wait(delay_);
        // Asked after the wait, during which the window may have begun to close.
        if (target_.closing()) return false;
        if (needsProject(command) && !project_) {
            target_.message("The script's \"" + element.name + "\" command needs a project, and none is open.");
            // The window may start closing while the message is shown.
            return !target_.closing();
        }
        switch (command) {
        case Command::Open: open(element.text); break;
        case Command::Echo: target_.message(element.text); break;
        case Command::Line:
        case Command::Kwic:
            // A missing `scope` means the keywords; any value other than exactly "keywords"
            // selects the page's own key source.
            target_.concordance(command == Command::Line, element.attribute("scope", "keywords") == "keywords");
            break;
        // The result can be ignored: a text that is no number leaves the earlier delay in force,
        // and 0 or a negative number ends the waiting.
        case Command::Delay: scriptDelaySeconds(element.text, delay_); break;
        case Command::WordList: target_.wordList(); break;
        case Command::Statistics: target_.statistics(); break;
        case Command::Save: save(element); break;
        case Command::Exit: target_.exit(); return false;
        case Command::None: break;
        }
        return !target_.closing();
    }

private:
    void open(const std::string& text) {
        // The project gets the resolved path for reading but the text as written for the window
        // title.
        const std::string path = resolved(text, folder_);
        switch (openKindFor(path)) {
        case OpenKind::Project: target_.openProject(path, text); break;
        case OpenKind::Text: target_.newProject(path); break;
        case OpenKind::Other: break;
        }
        // An open that failed or was cancelled leaves the project that was open (if any).
        project_ = target_.hasProject();
    }

    void save(const ScriptElement& element) {
        const std::string prefix = element.attribute("prefix");
        const std::string suffix = element.attribute("suffix");
        // Both go into a file name, where a "/" would lead to another folder. This comes first, so
        // it refuses the save even when the element's text names the file and neither would be
        // used.
        if (prefix.find('/') != std::string::npos || suffix.find('/') != std::string::npos) {
            target_.message("The script's save command takes no \"/\" in its prefix or suffix.");
            return;
        }
        const std::string projectPath = target_.projectPath();
        if (!element.text.empty()) {
            // The text names the file; a bare name lies beside the project file.
            if (element.text[0] != '/' && projectPath.empty()) {
                target_.message("The project has no file yet, so the script cannot save " + element.text +
                                " beside it.");
                return;
            }
            // An absolute text is used as it is; a relative one is joined to the project's folder,
            // not to the script's as in open().
            saveTo(resolved(element.text, folderPart(projectPath)), projectPath);
            return;
        }
        if (projectPath.empty()) {
            target_.message("The project has no file yet, so the script has no folder to save its results in.");
            return;
        }
        switch (target_.resultPage()) {
        case 0: saveTo(scriptSaveName(projectPath, prefix, "concordance", suffix), projectPath); break;
        case 1: saveTo(scriptSaveName(projectPath, prefix, "wordlist", suffix), projectPath); break;
        case 2:
            // Each page is brought to the front first, because the target saves what is in front.
            // The files end in "statistics1" to "statistics3", and a refused save does not stop
            // the others.
            for (int page = 0; page < 3 && !target_.closing(); ++page) {
                target_.showStatisticsPage(page);
                saveTo(scriptSaveName(projectPath, prefix, "statistics" + std::to_string(page + 1), suffix), projectPath);
            }
            break;
        default: break;
        }
    }

    // Never over a file of the open project, the project file or one of its texts, nor over a
    // file the program itself holds, whatever name the path gives it: another spelling, "..", a
    // symbolic link (a link named as a result file included) or a hard link. A text the project
    // lists but that is missing is not made either.
    void saveTo(const std::string& path, const std::string& projectPath) {
        // The destination is identified once and compared with each protected file in turn; the
        // first match shows a message and returns, so the save at the end is reached only when
        // none matched.
        const FileIdentity file = identify(path);
        if (!projectPath.empty() && sameFile(file, identify(projectPath))) {
            target_.message("The script's save command would overwrite the project file " + projectPath + ".");
            return;
        }
        for (const std::string& text : target_.projectTextFiles()) {
            if (!text.empty() && sameFile(file, identify(text))) {
                target_.message("The script's save command would overwrite the project's text file " + text + ".");
                return;
            }
        }
        for (const std::string& own : target_.programFiles()) {
            if (!own.empty() && sameFile(file, identify(own))) {
                target_.message("The script's save command would overwrite the program's own file " + own + ".");
                return;
            }
        }
        target_.save(path);
    }

    std::string folder_;
    ScriptTarget& target_;
    bool project_;
    long delay_ = 0;
};

}  // namespace

void RunScript(const ScriptDocument& document, const std::string& scriptFolder, ScriptTarget& target) {
    // A document with another root is passed over without a message.
    if (document.root != "ryk") return;
    Runner runner(scriptFolder, target);
    for (const ScriptElement& element : document.elements)
        if (!runner.run(element)) return;
}

void EvaluateScript(const std::string& path, ScriptTarget& target) {
    // The path is shown first, even when the script is missing or cannot be read.
    target.message(path);
    // A missing script does nothing more; one that is there but is no file to read (a folder,
    // a device) is refused with the reason below.
    struct stat info {};
    // Only "no such file" ends quietly. Another failure of stat, such as a folder that may not be
    // searched, goes on to the read.
    if (path.empty() || (::stat(path.c_str(), &info) != 0 && errno == ENOENT)) return;
    constexpr BoundedFile kScriptFile{kMaxScriptFile, kMaxScriptLine, "script", "nothing of it is run.",
                                      "nothing of it is run."};
    std::string bytes, refusal;
    if (!readBoundedFile(path, kScriptFile, bytes, refusal)) {
        target.message(refusal);
        return;
    }
    ScriptDocument document;
    std::string error;
    if (!ReadScript(bytes, document, error)) {
        target.message(error);
        return;
    }
    // The script's own folder becomes the base for relative `open` paths, so a script can lie
    // beside its texts.
    RunScript(document, folderPart(path), target);
}
