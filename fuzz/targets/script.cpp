// Scripts (.ryk): the reader over any bytes and over documents written in every encoding it
// takes, and the runner over a target that records every call:
//   - any bytes: a refusal says "XML parsing error: '...' at line N" and keeps nothing; names,
//     values and texts come out as UTF-8;
//   - a document written here in UTF-8 (with or without its mark), UTF-16 in either byte order,
//     ISO-8859-1, US-ASCII or one of the program's code pages (under any of the names a
//     declaration may give it) reads back into the same elements, texts, attributes and lines;
//   - the runner makes the calls of a plain runner written here, in document order (an open
//     that fails keeps the project there was, and a later command runs on it); every wait
//     is longer than 0; nothing follows exit or a window that started closing; a save never
//     names the project file, however the path spells it (a relative path, "..", a symbolic or
//     a hard link); a command that needs a project runs only while one is open.
//
// Input: a switch between any bytes and a written document; the target's answers (a project at
// the start, the outcomes of open and new, the page in front, the call at which the window
// starts closing, the project file); then the bytes, or the document's encoding, root and
// elements.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>

#include "core/base/codepage.h"
#include "core/project/fileselection.h"
#include "core/reports/script.h"
#include "support.h"

namespace {

// ---- the recording target ----

// The text files of every project the target has: one there, one missing.
std::vector<std::string> projectTexts() { return {scratchDir() + "/t.txt", scratchDir() + "/sub/../gone.txt"}; }
// A file the program holds (a reserved result page).
std::string ownFile() { return scratchDir() + "/jex-own.htm"; }

struct Answers {
    bool project = true;
    std::string openBits, newBits;  // outcomes of open and new in turn (bit 0; all true if empty)
    int page = 0;                   // -1 .. 2
    long closeAfter = 0;            // the window starts closing in this call; 0: never
    std::string projectPath;
};

class Recorder : public ScriptTarget {
public:
    explicit Recorder(const Answers& a) : a_(a), project_(a.project), page_(a.page), path_(a.projectPath) {}

    std::vector<std::string> calls;
    long closingFrom = -1;  // the call in which the window started closing

    void message(const std::string& text) override { record("message " + text, true); }
    void wait(long seconds) override { record("wait " + std::to_string(seconds), true); }
    bool closing() const override { return closingFrom >= 0; }
    bool hasProject() const override { return project_; }
    bool openProject(const std::string& path, const std::string& shownName) override {
        record("open " + path + " as " + shownName, true);
        const bool ok = bit(a_.openBits, opens_++);
        if (ok) {
            project_ = true;
            path_ = path;
        }
        return ok;
    }
    bool newProject(const std::string& textPath) override {
        record("new " + textPath, true);
        const bool ok = bit(a_.newBits, news_++);
        if (ok) {
            project_ = true;
            path_ = projectPathForTextFile(textPath);
        }
        return ok;
    }
    void concordance(bool line, bool keywords) override {
        record(std::string(line ? "line" : "kwic") + (keywords ? " keywords" : " page"), true);
        page_ = 0;
    }
    void wordList() override {
        record("wordlist", true);
        page_ = 1;
    }
    void statistics() override {
        record("statistics", true);
        page_ = 2;
    }
    int resultPage() const override { return page_; }
    // Bringing a page to the front lets no event in: the window cannot start closing here.
    void showStatisticsPage(int page) override { record("statistics page " + std::to_string(page), false); }
    std::string projectPath() const override { return path_; }
    std::vector<std::string> projectTextFiles() const override { return projectTexts(); }
    std::vector<std::string> programFiles() const override { return {ownFile()}; }
    void save(const std::string& path) override {
        record("save " + path, true);
        saves.emplace_back(path, path_);
    }
    void exit() override {
        record("exit", false);
        if (closingFrom < 0) closingFrom = static_cast<long>(calls.size()) - 1;
    }

    // Each save: its path and the project file at the time.
    std::vector<std::pair<std::string, std::string>> saves;

private:
    static bool bit(const std::string& bits, size_t i) { return bits.empty() || (bits[i % bits.size()] & 1); }
    void record(const std::string& call, bool yields) {
        calls.push_back(call);
        if (yields && closingFrom < 0 && a_.closeAfter > 0 && static_cast<long>(calls.size()) >= a_.closeAfter)
            closingFrom = static_cast<long>(calls.size()) - 1;
    }

    Answers a_;
    bool project_;
    int page_;
    std::string path_;
    size_t opens_ = 0, news_ = 0;
};

// ---- a plain runner ----

// Two paths of one file: the same device and inode, or, where neither exists, the same path
// once made absolute and plain.
bool sameFileOnDisk(const std::string& a, const std::string& b) {
    struct stat x = {};
    struct stat y = {};
    const bool hasA = ::stat(a.c_str(), &x) == 0, hasB = ::stat(b.c_str(), &y) == 0;
    if (hasA || hasB) return hasA && hasB && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
    return std::filesystem::absolute(a).lexically_normal() == std::filesystem::absolute(b).lexically_normal();
}

// The text file of the project among `files` that `path` names; "" for none.
std::string projectTextAt(const std::string& path) {
    for (const std::string& text : projectTexts())
        if (sameFileOnDisk(path, text)) return text;
    return {};
}

// A delay's text: blanks, a sign, digits and nothing else, within a long.
bool plainDelay(const std::string& text, long& seconds) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t digits = i;
    const unsigned long long most = static_cast<unsigned long long>(LONG_MAX) + (negative ? 1 : 0);
    unsigned long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned d = static_cast<unsigned>(text[i] - '0');
        if (v > (most - d) / 10) return false;
        v = v * 10 + d;
    }
    if (i == digits || i != text.size()) return false;
    seconds = negative ? 0 : static_cast<long>(v);
    return true;
}

std::string joined(const std::string& folder, const std::string& path) {
    if (path.empty() || path[0] == '/' || folder.empty()) return path;
    return folder + (folder.back() == '/' ? "" : "/") + path;
}

std::string extension(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    std::string e = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& ch : e)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
    return e;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : slash == 0 ? "/" : path.substr(0, slash);
}

void plainRun(const ScriptDocument& d, const std::string& folder, Recorder& t) {
    if (d.root != "ryk") return;
    static const char* const kCommands[] = {"open",     "echo",       "line", "kwic", "delay",
                                            "wordlist", "statistics", "save", "exit"};
    bool project = t.hasProject();
    long delay = 0;
    for (const ScriptElement& e : d.elements) {
        bool known = false;
        for (const char* c : kCommands) known = known || e.name == c;
        if (!known) continue;
        if (delay > 0) t.wait(delay);
        if (t.closing()) return;
        const std::string& name = e.name;
        if ((name == "line" || name == "kwic" || name == "wordlist" || name == "statistics" || name == "save") &&
            !project) {
            t.message("The script's \"" + name + "\" command needs a project, and none is open.");
            if (t.closing()) return;
            continue;
        }
        if (name == "open") {
            const std::string path = joined(folder, e.text);
            const std::string ext = extension(path);
            // An open that fails keeps the project the program had.
            if (ext == "jex")
                project = t.openProject(path, e.text) || project;
            else if (ext == "txt" || ext == "ans" || ext == "asc")
                project = t.newProject(path) || project;
        } else if (name == "echo") {
            t.message(e.text);
        } else if (name == "line" || name == "kwic") {
            t.concordance(name == "line", e.attribute("scope", "keywords") == "keywords");
        } else if (name == "delay") {
            plainDelay(e.text, delay);
        } else if (name == "wordlist") {
            t.wordList();
        } else if (name == "statistics") {
            t.statistics();
        } else if (name == "save") {
            const std::string prefix = e.attribute("prefix"), suffix = e.attribute("suffix");
            const std::string projectPath = t.projectPath();
            const std::string stem = [&] {
                std::string n = projectPath.substr(folderOf(projectPath).empty() ? 0 : projectPath.rfind('/') + 1);
                const size_t dot = n.rfind('.');
                return dot != std::string::npos && dot > 0 ? n.substr(0, dot) : n;
            }();
            auto named = [&](const std::string& what) {
                return joined(folderOf(projectPath), stem + "." + prefix + what + suffix + ".txt");
            };
            auto saveAs = [&](const std::string& path) {
                if (!projectPath.empty() && sameFileOnDisk(path, projectPath))
                    t.message("The script's save command would overwrite the project file " + projectPath + ".");
                else if (!projectTextAt(path).empty())
                    t.message("The script's save command would overwrite the project's text file " +
                              projectTextAt(path) + ".");
                else if (sameFileOnDisk(path, ownFile()))
                    t.message("The script's save command would overwrite the program's own file " + ownFile() + ".");
                else
                    t.save(path);
            };
            if (prefix.find('/') != std::string::npos || suffix.find('/') != std::string::npos) {
                t.message("The script's save command takes no \"/\" in its prefix or suffix.");
            } else if (!e.text.empty()) {
                if (e.text[0] != '/' && projectPath.empty())
                    t.message("The project has no file yet, so the script cannot save " + e.text + " beside it.");
                else
                    saveAs(joined(folderOf(projectPath), e.text));
            } else if (projectPath.empty()) {
                t.message("The project has no file yet, so the script has no folder to save its results in.");
            } else if (t.resultPage() == 0) {
                saveAs(named("concordance"));
            } else if (t.resultPage() == 1) {
                saveAs(named("wordlist"));
            } else if (t.resultPage() == 2) {
                for (int page = 0; page < 3 && !t.closing(); ++page) {
                    t.showStatisticsPage(page);
                    saveAs(named("statistics" + std::to_string(page + 1)));
                }
            }
        } else if (name == "exit") {
            t.exit();
            return;
        }
        if (t.closing()) return;
    }
}

std::string describe(const std::vector<std::string>& calls) {
    std::string d;
    for (const std::string& c : calls) d += "\n      " + shown(c, 200);
    return d;
}

// The runner's calls: as the plain runner makes them, and sound on their own.
void checkRun(const ScriptDocument& d, const std::string& folder, const Answers& answers, const Recorder& run,
              size_t skip) {
    Recorder plain(answers);
    if (skip) plain.message(run.calls.empty() ? std::string() : run.calls[0].substr(8));
    plainRun(d, folder, plain);
    const std::vector<std::string>& calls = run.calls;
    for (size_t i = skip; i < calls.size(); ++i) {
        if (calls[i].rfind("wait ", 0) == 0)
            FUZZ_CHECK(std::stol(calls[i].substr(5)) > 0, "a wait of " + calls[i].substr(5) + describe(calls));
        FUZZ_CHECK(run.closingFrom < 0 || static_cast<long>(i) <= run.closingFrom,
                   "a call after the window started closing:" + describe(calls));
    }
    for (const auto& [path, projectFile] : run.saves) {
        FUZZ_CHECK(!path.empty(), "a save without a path");
        FUZZ_CHECK(projectFile.empty() || !sameFileOnDisk(path, projectFile),
                   "a save over the project file " + projectFile + ":" + describe(calls));
        FUZZ_CHECK(projectTextAt(path).empty(), "a save over the text file " + projectTextAt(path) + ":" + describe(calls));
    }
    FUZZ_CHECK(calls == plain.calls,
               "the runner's calls:" + describe(calls) + "\n    a plain runner's:" + describe(plain.calls));
}

// ---- documents written here ----

// The encodings a document is written in.
enum Encoding { kUtf8, kUtf8Mark, kUtf16LE, kUtf16BE, kLatin1, kAscii, kCodePage, kEncodings };

bool xmlChar(char32_t c) {
    return c == 9 || c == 10 || c == 13 || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c < 0xFFFE) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

class Writer {
public:
    Writer(int encoding, int page) : encoding_(encoding), page_(page) {}

    // Characters of a fuzzed text: decoded from UTF-8, or through the code page, and only
    // those XML allows.
    std::u32string characters(const std::string& bytes) const {
        const std::u32string all = encoding_ == kCodePage ? toUnicode(page_, bytes) : utf8ToU32(bytes);
        std::u32string out;
        for (char32_t c : all)
            if (xmlChar(c)) out += c;
        return out;
    }
    bool holds(char32_t c) const {
        unsigned char b;
        switch (encoding_) {
            case kLatin1: return c < 0x100;
            case kAscii: return c < 0x80;
            case kCodePage: return codePage(page_).fromUnicode(c, b);
            default: return true;
        }
    }
    void markup(const std::string& ascii) {
        for (char c : ascii) {
            doc_ += static_cast<char32_t>(static_cast<unsigned char>(c));
            if (c == '\n') ++line_;
        }
    }
    // Text or an attribute value: what XML reserves and the blanks it would change, and
    // characters the encoding lacks, as character references.
    void escaped(const std::u32string& text) {
        for (char32_t c : text) {
            if (c == '&' || c == '<' || c == '>' || c == '"' || c == '\'' || c == 9 || c == 10 || c == 13 || !holds(c))
                markup("&#" + std::to_string(static_cast<unsigned long>(c)) + ";");
            else
                doc_ += c;
        }
    }
    bool fitsCdata(const std::u32string& text) const {
        if (text.find(U"]]>") != std::u32string::npos || text.find(U'\r') != std::u32string::npos) return false;
        for (char32_t c : text)
            if (!holds(c)) return false;
        return true;
    }
    void cdata(const std::u32string& text) {
        markup("<![CDATA[");
        for (char32_t c : text) {
            doc_ += c;
            if (c == '\n') ++line_;
        }
        markup("]]>");
    }
    long line() const { return line_; }

    std::string bytes() const {
        std::string out;
        if (encoding_ == kUtf8Mark) out = "\xEF\xBB\xBF";
        if (encoding_ == kUtf16LE) out = "\xFF\xFE";
        if (encoding_ == kUtf16BE) out = "\xFE\xFF";
        for (char32_t c : doc_) {
            if (encoding_ == kUtf16LE || encoding_ == kUtf16BE) {
                auto unit = [&](unsigned u) {
                    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
                    out += encoding_ == kUtf16LE ? std::string{lo, hi} : std::string{hi, lo};
                };
                if (c >= 0x10000) {
                    unit(0xD800 + ((c - 0x10000) >> 10));
                    unit(0xDC00 + ((c - 0x10000) & 0x3FF));
                } else {
                    unit(c);
                }
            } else if (encoding_ == kLatin1 || encoding_ == kAscii) {
                out += static_cast<char>(c);
            } else if (encoding_ == kCodePage) {
                unsigned char b = '?';
                codePage(page_).fromUnicode(c, b);
                out += static_cast<char>(b);
            } else {
                appendUtf8(out, c);
            }
        }
        return out;
    }

private:
    int encoding_, page_;
    std::u32string doc_;
    long line_ = 1;
};

std::string utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) appendUtf8(out, c);
    return out;
}

bool whiteOnly(const std::u32string& t) {
    for (char32_t c : t)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

const char* const kNames[] = {"open",       "echo", "line", "kwic", "delay", "wordlist",
                              "statistics", "save", "exit", "Kwic", "other", "x-y.z"};
const char* const kAttributes[] = {"scope", "prefix", "suffix", "other"};
const char* const kRoots[] = {"ryk", "ryk", "ryk", "RYK", "script"};

struct Element {
    int name = 0;
    int form = 0;  // 0 plain text, 1 a CDATA section, 2 a blank run, a comment, the text, a nested element, more text
    std::string text;
    std::vector<std::pair<int, std::string>> attributes;  // distinct attribute names
};

struct Document {
    int encoding = kUtf8, page = 2, declaredAs = 0, root = 0;
    std::vector<Element> elements;

    void read(FuzzInput& in) {
        encoding = in.choice(kEncodings);
        page = in.choice(kCodePageCount);
        declaredAs = in.choice(4);
        root = in.choice(5);
        elements.resize(static_cast<size_t>(in.choice(13)));
        for (Element& e : elements) {
            e.name = in.choice(12);
            e.form = in.choice(3);
            e.text = in.text();
            const int mask = in.choice(16);
            for (int a = 0; a < 4; ++a)
                if (mask & (1 << a)) e.attributes.emplace_back(a, in.text());
        }
    }
    void write(FuzzOutput& o) const {
        o.choice(encoding, kEncodings).choice(page, kCodePageCount).choice(declaredAs, 4).choice(root, 5);
        o.choice(static_cast<int>(elements.size()), 13);
        for (const Element& e : elements) {
            o.choice(e.name, 12).choice(e.form, 3).text(e.text);
            int mask = 0;
            for (const auto& a : e.attributes) mask |= 1 << a.first;
            o.choice(mask, 16);
            for (const auto& a : e.attributes) o.text(a.second);
        }
    }

    // The bytes, and what the reader must make of them.
    std::string bytes(ScriptDocument& expected) const {
        const bool usable = encoding != kCodePage || codePage(page).available();
        Writer w(usable ? encoding : kUtf8, page);
        if (encoding == kCodePage && usable) {
            const char* const names[] = {array[page], sarrayenc[page], iconvName[page], array[page]};
            std::string name = names[declaredAs];
            if (declaredAs == 3)
                for (char& c : name)
                    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            w.markup("<?xml version=\"1.0\" encoding=\"" + name + "\"?>\n");
        } else if (encoding == kLatin1) {
            w.markup("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n");
        } else if (encoding == kAscii) {
            w.markup("<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n");
        } else if (declaredAs == 1) {
            w.markup(encoding == kUtf16LE || encoding == kUtf16BE ? "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                                                                  : "<?xml version=\"1.0\"?>\n");
        }
        expected = ScriptDocument();
        expected.root = kRoots[root];
        w.markup("<" + expected.root + ">\n");
        for (const Element& e : elements) {
            ScriptElement x;
            x.name = kNames[e.name];
            x.line = w.line();
            w.markup("  <" + x.name);
            for (const auto& [a, value] : e.attributes) {
                const std::u32string v = w.characters(value);
                x.attributes.emplace_back(kAttributes[a], utf8(v));
                w.markup(std::string(" ") + kAttributes[a] + "=\"");
                w.escaped(v);
                w.markup("\"");
            }
            const std::u32string text = w.characters(e.text);
            if (e.form == 2) {
                w.markup("> \n<!-- a comment -->");
                w.escaped(text);
                w.markup("<nested a=\"b\">inner</nested>tail</" + x.name + ">\n");
                x.text = whiteOnly(text) ? "tail" : utf8(text);
            } else if (text.empty()) {
                w.markup("/>\n");
            } else {
                w.markup(">");
                if (e.form == 1 && w.fitsCdata(text))
                    w.cdata(text);
                else
                    w.escaped(text);
                w.markup("</" + x.name + ">\n");
                x.text = whiteOnly(text) ? "" : utf8(text);
            }
            expected.elements.push_back(std::move(x));
        }
        w.markup("stray text <?pi here?>\n</" + expected.root + ">\n");
        return w.bytes();
    }
};

std::string describe(const ScriptDocument& d) {
    std::string s = "root " + shown(d.root);
    for (const ScriptElement& e : d.elements) {
        s += "\n      " + shown(e.name) + " line " + std::to_string(e.line) + " text " + shown(e.text);
        for (const auto& a : e.attributes) s += " " + shown(a.first) + "=" + shown(a.second);
    }
    return s;
}

bool same(const ScriptDocument& a, const ScriptDocument& b) {
    if (a.root != b.root || a.elements.size() != b.elements.size()) return false;
    for (size_t i = 0; i < a.elements.size(); ++i) {
        const ScriptElement &x = a.elements[i], &y = b.elements[i];
        if (x.name != y.name || x.text != y.text || x.attributes != y.attributes || x.line != y.line) return false;
    }
    return true;
}

// The scratch folder as the project's: the project file, a symbolic and a hard link to it, a
// link named as a saved result would be, a folder beside it; a text file with links of both
// kinds, a text the project lists that is missing, and a file the program holds with a link
// named as a saved result would be.
void makeProjectFolder() {
    static bool made = false;
    if (made) return;
    made = true;
    const std::string dir = scratchDir();
    writeScratch("p.jex", "<jex/>");
    std::filesystem::create_directory(dir + "/sub");
    writeScratch("sub/q.jex", "<jex/>");
    const int a = ::symlink((dir + "/p.jex").c_str(), (dir + "/link.jex").c_str());
    const int b = ::link((dir + "/p.jex").c_str(), (dir + "/hard.jex").c_str());
    const int c = ::symlink("p.jex", (dir + "/p.wordlist.txt").c_str());
    const int d = ::symlink("../p.jex", (dir + "/sub/q.concordance.txt").c_str());
    writeScratch("t.txt", "the project's text\n");
    const int e = ::symlink("../t.txt", (dir + "/sub/q.wordlist.txt").c_str());
    const int f = ::link((dir + "/t.txt").c_str(), (dir + "/p.statistics2.txt").c_str());
    writeScratch("jex-own.htm", "");
    const int g = ::symlink("jex-own.htm", (dir + "/p.statistics3.txt").c_str());
    FUZZ_CHECK(a == 0 && b == 0 && c == 0 && d == 0 && e == 0 && f == 0 && g == 0, "the project folder");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    makeProjectFolder();
    FuzzInput in(data, size);
    const bool written = in.flag();
    Answers answers;
    answers.project = in.flag();
    answers.openBits = in.text();
    answers.newBits = in.text();
    answers.page = in.choice(4) - 1;
    answers.closeAfter = in.choice(24);
    const std::string projects[] = {scratchDir() + "/p.jex", scratchDir() + "/sub/q.jex", "", "/nowhere/r.jex"};
    answers.projectPath = projects[in.choice(4)];
    const std::string folders[] = {scratchDir(), scratchDir() + "/sub/", "", "/elsewhere"};
    const std::string folder = folders[in.choice(4)];

    if (!written) {
        // Any bytes, through the script command.
        const std::string bytes = in.rest();
        ScriptDocument d;
        std::string error;
        const bool ok = ReadScript(bytes, d, error);
        if (!ok) {
            FUZZ_CHECK(d.root.empty() && d.elements.empty(), "a refused document kept something");
            FUZZ_CHECK(error.rfind("XML parsing error: '", 0) == 0 && error.find("' at line ") != std::string::npos,
                       "the error " + shown(error));
        } else {
            FUZZ_CHECK(error.empty(), "an error for a document read");
            FUZZ_CHECK(isValidUtf8(d.root), "the root's name in UTF-8");
            for (const ScriptElement& e : d.elements) {
                bool utf = isValidUtf8(e.name) && isValidUtf8(e.text);
                for (const auto& a : e.attributes) utf = utf && isValidUtf8(a.first) && isValidUtf8(a.second);
                FUZZ_CHECK(utf, "not UTF-8: " + describe(d));
            }
        }
        const std::string path = writeScratch("script.ryk", bytes);
        Recorder run(answers);
        EvaluateScript(path, run);
        FUZZ_CHECK(!run.calls.empty() && run.calls[0] == "message " + path, "the script's path first");
        if (!ok) {
            FUZZ_CHECK(run.calls.size() == 2 && run.calls[1] == "message " + error,
                       "a refused script:" + describe(run.calls));
            return 0;
        }
        checkRun(d, scratchDir(), answers, run, 1);
        return 0;
    }

    Document doc;
    doc.read(in);
    ScriptDocument expected;
    const std::string bytes = doc.bytes(expected);
    ScriptDocument d;
    std::string error;
    FUZZ_CHECK(ReadScript(bytes, d, error), "a written document refused: " + error + "\n    " + shown(bytes, 2000));
    FUZZ_CHECK(same(d, expected),
               "read " + describe(d) + "\n    written " + describe(expected) + "\n    as " + shown(bytes, 2000));
    Recorder run(answers);
    RunScript(d, folder, run);
    checkRun(d, folder, answers, run, 0);
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    auto answers = [](FuzzOutput& o, bool project, int page, int closeAfter, int projectFile, int folder) {
        o.flag(project).text("").text("").choice(page + 1, 4).choice(closeAfter, 24).choice(projectFile, 4);
        o.choice(folder, 4);
    };
    {
        FuzzOutput o;
        o.flag(false);
        answers(o, true, 0, 0, 0, 0);
        o.rest(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ryk>\n  <open>p.jex</open>\n  <delay>2</delay>\n"
            "  <kwic scope=\"prefix\"/>\n  <echo>caf\xC3\xA9 &amp; <![CDATA[<raw>]]></echo>\n  <wordlist/>\n"
            "  <save prefix=\"p1-\" suffix=\"-final\"/>\n  <statistics/>\n  <save/>\n  <save>link.jex</save>\n"
            "  <delay>-3</delay>\n  <line scope=\"keywords\"/>\n  <exit/>\n  <echo>after</echo>\n</ryk>\n");
        seeds.push_back({"bytes", o.bytes()});
    }
    Document doc;
    const struct {
        int name, form;
        const char* text;
        std::vector<std::pair<int, std::string>> attributes;
    } elements[] = {
        {0, 0, "sub/q.jex", {}},
        {4, 0, " 1", {}},
        {3, 1, "", {{0, "page"}}},
        {1, 2, "d\xC3\xA9j\xC3\xA0 <&>", {}},
        {5, 0, "", {}},
        {7, 0, "", {{1, "a/"}, {2, "-x"}}},
        {6, 1, "", {}},
        {7, 0, "", {}},
        {7, 0, "../p.jex", {}},
        {7, 0, "t.txt", {}},
        {7, 0, "gone.txt", {}},
        {7, 0, "jex-own.htm", {}},
        {0, 0, "notes.TXT", {}},
        {9, 0, "", {}},
        {8, 0, "", {}},
    };
    for (const auto& e : elements) doc.elements.push_back(Element{e.name, e.form, e.text, e.attributes});
    for (int encoding = 0; encoding < kEncodings; ++encoding) {
        FuzzOutput o;
        o.flag(true);
        answers(o, encoding % 2 == 0, encoding % 4 - 1, encoding == 3 ? 5 : 0, encoding % 4, encoding % 4);
        Document d = doc;
        d.encoding = encoding;
        d.page = encoding == kCodePage ? 1 : 2;
        d.declaredAs = encoding % 4;
        d.write(o);
        seeds.push_back({"written-" + std::to_string(encoding), o.bytes()});
    }
    return seeds;
}
