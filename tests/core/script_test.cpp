// Scripts without windows: the reader over bytes, and the runner driving a target that records
// every call.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "core/base/tempfolder.h"
#include "core/reports/script.h"
#include "support/bytes_read.h"
#include "support/temp_dir.h"

namespace {

// Keeps every call as a line of text; answers as it is told.
class RecordingTarget : public ScriptTarget {
public:
    // Tests compare this whole list, so a call too many or in the wrong order fails as surely as
    // one that is missing.
    std::vector<std::string> calls;
    // Kept apart from `path`: with `project` true and `path` empty the target stands for an open
    // project that was never saved.
    bool project = true;
    // When false, openProject is still recorded but changes neither `path` nor `project`, as if
    // the file could not be opened. newSucceeds does the same for newProject.
    bool openSucceeds = true;
    bool newSucceeds = true;
    // The result on show: 0 the concordance, 1 the word list, 2 the statistics, -1 none. The save
    // command without a text takes its file name from it.
    int page = 0;
    std::string path = "/work/Poems.jex";
    // The files a save must not write over: the project's texts here, the program's own files in
    // `ownFiles`. Both are empty unless a test fills them.
    std::vector<std::string> texts;
    std::vector<std::string> ownFiles;
    long closeAfterCalls = -1;  // the window starts closing once this many calls are recorded

    void message(const std::string& text) override { record("message " + text); }
    void wait(long seconds) override { record("wait " + std::to_string(seconds)); }
    bool closing() const override { return closing_; }
    bool hasProject() const override { return project; }
    bool openProject(const std::string& file, const std::string& shownName) override {
        record("open " + file + " as " + shownName);
        // The comma joins both assignments under the one `if`, so a failed open leaves the earlier
        // project as it was.
        if (openSucceeds) path = file, project = true;
        return openSucceeds;
    }
    bool newProject(const std::string& textPath) override {
        record("new " + textPath);
        // A new project has no file yet, so the path becomes empty and a later save finds no
        // folder beside a project file.
        if (newSucceeds) path = "", project = true;
        return newSucceeds;
    }
    void concordance(bool line, bool keywords) override {
        record(std::string(line ? "line" : "kwic") + (keywords ? " keywords" : " page"));
        page = 0;
    }
    void wordList() override {
        record("wordlist");
        page = 1;
    }
    void statistics() override {
        record("statistics");
        page = 2;
    }
    int resultPage() const override { return page; }
    // Leaves `page` at 2: moving among the statistics pages does not change which kind of result
    // is shown.
    void showStatisticsPage(int statisticsPage) override { record("statistics page " + std::to_string(statisticsPage)); }
    std::string projectPath() const override { return path; }
    std::vector<std::string> projectTextFiles() const override { return texts; }
    std::vector<std::string> programFiles() const override { return ownFiles; }
    void save(const std::string& file) override { record("save " + file); }
    void exit() override {
        record("exit");
        closing_ = true;
    }

private:
    // The call that reaches the limit is itself kept; closing() is true only from then on. With
    // closeAfterCalls at 2, two calls stand in the list and the runner must add no third. The
    // count is the size of the list, so clearing `calls` starts it again.
    void record(const std::string& call) {
        calls.push_back(call);
        if (closeAfterCalls >= 0 && static_cast<long>(calls.size()) >= closeAfterCalls) closing_ = true;
    }
    // Once true it is never reset, not even by RunBody, so a target that has seen exit or reached
    // its limit cannot serve for a second script.
    bool closing_ = false;
};

// For scripts that must be well formed. A failure is reported with the reader's own error text,
// but the test goes on with whatever the document then holds.
ScriptDocument Read(const std::string& xml) {
    ScriptDocument document;
    std::string error;
    EXPECT_TRUE(ReadScript(xml, document, error)) << error;
    return document;
}

// Wraps the commands in a declaration and the root element, runs them and returns the calls of
// this run alone. Only the list is cleared: path, page and the project flag carry over from one
// run to the next on the same target, and several tests build on that.
std::vector<std::string> RunBody(const std::string& body, RecordingTarget& target, const std::string& folder = "/scripts") {
    target.calls.clear();
    RunScript(Read("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ryk>" + body + "</ryk>"), folder, target);
    return target.calls;
}

using Calls = std::vector<std::string>;

// ---- the reader ----

TEST(ScriptReader, ElementsTextsAndAttributes) {
    const ScriptDocument d = Read(
        "<?xml version=\"1.0\"?>\n"
        "<ryk>\n"
        "  <open>/data/Poems.jex</open>\n"
        "  <kwic scope=\"prefix\"/>\n"
        "  <echo>  two  words  </echo>\n"
        "  <echo>\n</echo>\n"
        "  <echo>a &amp; b &lt;c&gt;</echo>\n"
        "  <echo><![CDATA[<raw> & ]]>after</echo>\n"
        "  <echo>   <!-- a comment --> second run</echo>\n"
        "  <save prefix=\"p1-\" suffix=\"-final\"><nested>inner</nested>outer</save>\n"
        "  stray text\n"
        "  <Kwic/>\n"
        "</ryk>\n");
    EXPECT_EQ("ryk", d.root);
    // Nine are the direct children of the root; the nested element and the stray text add none.
    // The assertion is fatal because the lines below index up to 8.
    ASSERT_EQ(9u, d.elements.size());
    EXPECT_EQ("open", d.elements[0].name);
    EXPECT_EQ("/data/Poems.jex", d.elements[0].text);
    EXPECT_EQ(3, d.elements[0].line);
    // The second argument is what comes back when the attribute is absent: the kwic element has
    // its own scope, the open element falls back to "keywords".
    EXPECT_EQ("prefix", d.elements[1].attribute("scope", "keywords"));
    EXPECT_EQ("keywords", d.elements[0].attribute("scope", "keywords"));
    EXPECT_EQ("", d.elements[1].text);
    EXPECT_EQ("  two  words  ", d.elements[2].text);  // nothing trimmed
    EXPECT_EQ("", d.elements[3].text);                // white space only is no text
    EXPECT_EQ("a & b <c>", d.elements[4].text);
    // The text "after" behind the section is dropped, as an element keeps only its first run that
    // is not blank.
    EXPECT_EQ("<raw> & ", d.elements[5].text);        // a CDATA section is a text of its own
    EXPECT_EQ(" second run", d.elements[6].text);     // the blank run before the comment is none
    EXPECT_EQ("outer", d.elements[7].text);           // nested elements are ignored
    EXPECT_EQ("p1-", d.elements[7].attribute("prefix"));
    EXPECT_EQ("-final", d.elements[7].attribute("suffix"));
    EXPECT_EQ("", d.elements[7].attribute("missing"));
    // Names keep their case, which is how the runner can tell Kwic from kwic.
    EXPECT_EQ("Kwic", d.elements[8].name);
}

TEST(ScriptReader, EncodingsComeOutInUtf8) {
    const std::string dom = "\xD0\xB4\xD0\xBE\xD0\xBC";  // "дом" in UTF-8
    struct Case { const char* what; std::string bytes; std::string text; };
    std::string utf16 = "\xFF\xFE";
    // Each ASCII character becomes two bytes, its own and then a zero, which is little-endian
    // UTF-16 as announced by the mark FF FE.
    for (char c : std::string("<ryk><echo>caf")) utf16 += std::string{c, '\0'};
    // The length is given because the second byte is zero: built from the bare literal, the string
    // would stop after E9. The pair is U+00E9, low byte first, and comes out in UTF-8 as C3 A9.
    utf16 += std::string("\xE9\x00", 2);
    for (char c : std::string("</echo></ryk>")) utf16 += std::string{c, '\0'};
    // Three of the cases hold the same Russian word in different bytes and must give the same
    // UTF-8. The first case has neither mark nor declaration, so UTF-8 is the default. The
    // encoding name "koi8-r" is written small to show that its case does not matter.
    const Case cases[] = {
        {"UTF-8", "<ryk><echo>" + dom + "</echo></ryk>", dom},
        {"UTF-8 with its mark", "\xEF\xBB\xBF<ryk><echo>" + dom + "</echo></ryk>", dom},
        {"UTF-16LE", utf16, "caf\xC3\xA9"},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ryk><echo>caf\xE9</echo></ryk>", "caf\xC3\xA9"},
        {"windows-1251", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><ryk><echo>\xE4\xEE\xEC</echo></ryk>", dom},
        {"KOI8-R", "<?xml version=\"1.0\" encoding=\"koi8-r\"?><ryk><echo>\xC4\xCF\xCD</echo></ryk>", dom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScriptDocument d = Read(c.bytes);
        ASSERT_EQ(1u, d.elements.size());
        EXPECT_EQ(c.text, d.elements[0].text);
    }
}

TEST(ScriptReader, DocumentsThatAreNotWellFormed) {
    struct Case { std::string bytes; std::string error; };
    // Lines in the messages count from 1, even for empty input. The third case declares no
    // encoding, so it is read as UTF-8, where the byte E9 opens a three-byte sequence that "<"
    // cannot continue.
    const Case cases[] = {
        {"<ryk>\n<open>x</echo>\n</ryk>", "XML parsing error: 'mismatched tag' at line 2"},
        {"", "XML parsing error: 'no element found' at line 1"},
        {"<ryk><echo>caf\xE9</echo></ryk>", "XML parsing error: 'not well-formed (invalid token)' at line 1"},
        {"<?xml version=\"1.0\" encoding=\"EBCDIC-XY\"?><ryk/>", "XML parsing error: 'unknown encoding' at line 1"},
        {"<ryk></ryk><ryk/>", "XML parsing error: 'junk after document element' at line 1"},
    };
    for (const Case& c : cases) {
        ScriptDocument d;
        // Filled in beforehand so that the check below shows a failed read empties the document.
        // Elements met before the error must be gone too, as in the last case, where the error
        // comes after a complete root element.
        d.root = "stale";
        std::string error;
        EXPECT_FALSE(ReadScript(c.bytes, d, error)) << c.bytes;
        EXPECT_EQ(c.error, error);
        EXPECT_TRUE(d.root.empty());
        EXPECT_TRUE(d.elements.empty());
    }
}

// Entities that multiply themselves are refused, not expanded into gigabytes.
TEST(ScriptReader, EntityExpansionIsBounded) {
    std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE ryk [\n<!ENTITY a0 \"xxxxxxxxxx\">\n";
    // Each entity is ten references to the one before it. With a0 at 10 characters, a1 has 100 and
    // a9 has 10 to the tenth power, about 10 GB from a document of less than a kilobyte.
    for (int i = 1; i < 10; ++i) {
        doc += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) doc += "&a" + std::to_string(i - 1) + ";";
        doc += "\">\n";
    }
    doc += "]>\n<ryk><echo>&a9;</echo></ryk>";
    ScriptDocument d;
    std::string error;
    EXPECT_FALSE(ReadScript(doc, d, error));
    // Only one word of the message is looked for, enough to tell this refusal from an ordinary
    // syntax error.
    EXPECT_NE(std::string::npos, error.find("amplification")) << error;
}

// ---- the runner ----

TEST(ScriptRunner, EveryCommandInOrder) {
    RecordingTarget t;
    // Starts with no result on show, so the pages that are saved can come only from the commands
    // of the script.
    t.page = -1;
    const Calls calls = RunBody("<open>/data/Poems.jex</open>"
                            "<echo>hello</echo>"
                            "<kwic/>"
                            "<line scope=\"keywords\"/>"
                            "<kwic scope=\"prefix\"/>"
                            "<wordlist/>"
                            "<statistics/>"
                            "<save/>"
                            "<exit/>"
                            "<echo>never</echo>",
                            t);
    // Without a scope kwic means the keywords; the scope "prefix" reaches the target as keywords
    // false, recorded as "page". The one save follows statistics, so it becomes three pairs: show
    // a page, then save it, the files numbered from 1 while the pages count from 0. The echo after
    // exit is not run because the target is closing by then.
    EXPECT_EQ((Calls{"open /data/Poems.jex as /data/Poems.jex", "message hello", "kwic keywords", "line keywords",
                     "kwic page", "wordlist", "statistics", "statistics page 0",
                     "save /data/Poems.statistics1.txt", "statistics page 1", "save /data/Poems.statistics2.txt",
                     "statistics page 2", "save /data/Poems.statistics3.txt", "exit"}),
              calls);
}

TEST(ScriptRunner, TheDelayWaitsBeforeEachLaterCommand) {
    RecordingTarget t;
    // The first delay finds none in force and does not wait. The three waits stand before the
    // first echo, the word list and the second delay, which still waits under the old value. The
    // stray element costs no wait, and after a delay of 0 the last echo follows at once.
    EXPECT_EQ((Calls{"wait 2", "message one", "wait 2", "wordlist", "wait 2", "message two"}),
              RunBody("<delay>2</delay><echo>one</echo><wordlist/><stray/><delay>0</delay><echo>two</echo>", t));

    struct Case { const char* text; const char* waitsAfter; };
    // Leading white space and a plus sign are accepted, and a negative number means no wait.
    // Trailing characters, a fraction, an empty text or a number too large to hold give 1 s, the
    // same as the delay in force before.
    const Case cases[] = {
        {"3", "wait 3"},  {" 3", "wait 3"}, {"+3", "wait 3"}, {"-4", ""},  {"x", "wait 1"},
        {"3 ", "wait 1"}, {"", "wait 1"},   {"3.5", "wait 1"}, {"99999999999999999999", "wait 1"},
    };
    for (const Case& c : cases) {
        RecordingTarget fresh;  // exit leaves a target closing
        const Calls calls = RunBody(std::string("<delay>1</delay><delay>") + c.text + "</delay><exit/>", fresh);
        SCOPED_TRACE(c.text);
        // The second delay itself waits 1 s; what stands before exit is the delay it left.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ("wait 1", calls[0]);
        // Three calls are wait, wait, exit, and the middle one is the delay under test. Two calls
        // mean that nothing was waited before exit, which the table writes as an empty string.
        const std::string before = calls.size() == 3 ? calls[1] : std::string();
        EXPECT_EQ(c.waitsAfter, before);
        EXPECT_EQ("exit", calls.back());
    }
}

TEST(ScriptRunner, SaveNamesBesideTheProjectFile) {
    struct Case { const char* project; const char* prefix; const char* what; const char* suffix; const char* name; };
    // The name is cut at the last dot of the file name, so "a.b.jex" keeps "a.b". A dot in a
    // folder name does not count, as in "/work.d/Poems", nor does one that begins the file name:
    // ".jex" is kept whole. Prefix, result and suffix are then joined after a dot, and ".txt" ends
    // the name.
    const Case cases[] = {
        {"/work/Poems.jex", "p1-", "concordance", "-final", "/work/Poems.p1-concordance-final.txt"},
        {"/work/Poems.jex", "", "wordlist", "", "/work/Poems.wordlist.txt"},
        {"/work/a.b.jex", "", "statistics2", "", "/work/a.b.statistics2.txt"},
        {"/work.d/Poems", "", "concordance", "", "/work.d/Poems.concordance.txt"},
        {"/work/.jex", "", "concordance", "", "/work/.jex.concordance.txt"},
        {"/Poems.jex", "", "concordance", "", "/Poems.concordance.txt"},
        {"Poems.jex", "", "concordance", "", "Poems.concordance.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.name, scriptSaveName(c.project, c.prefix, c.what, c.suffix));

    RecordingTarget t;
    // The page on show picks the word in the name: 0 gives "concordance" and 1 gives "wordlist".
    t.page = 0;
    EXPECT_EQ(Calls{"save /work/Poems.p1-concordance-final.txt"}, RunBody("<save prefix=\"p1-\" suffix=\"-final\"/>", t));
    t.page = 1;
    EXPECT_EQ(Calls{"save /work/Poems.wordlist.txt"}, RunBody("<save/>", t));
    // With no result on show the save does nothing and says nothing.
    t.page = -1;
    EXPECT_EQ(Calls{}, RunBody("<save/>", t));
}

TEST(ScriptRunner, SaveNeverWritesTheProjectFileNorOutsideAKnownFolder) {
    RecordingTarget t;
    // A text names the file, beside the project file unless it is a full path.
    EXPECT_EQ(Calls{"save /work/out.rtf"}, RunBody("<save>out.rtf</save>", t));
    EXPECT_EQ(Calls{"save /tmp/out.htm"}, RunBody("<save>/tmp/out.htm</save>", t));
    // The text names the project file itself once it is put beside it. The message takes the place
    // of the save, so the target is never asked to write.
    EXPECT_EQ(Calls{"message The script's save command would overwrite the project file /work/Poems.jex."},
              RunBody("<save>Poems.jex</save>", t));
    // A "/" in the prefix would move the result out of the project's folder: "../" would lead to
    // the folder above.
    EXPECT_EQ(Calls{"message The script's save command takes no \"/\" in its prefix or suffix."},
              RunBody("<save prefix=\"../\"/>", t));

    // A project never saved has no folder: nothing goes to the working folder.
    t.path.clear();
    // The target still has a project open here, only without a path, so the message is about the
    // missing file and not about a missing project.
    EXPECT_EQ(Calls{"message The project has no file yet, so the script has no folder to save its results in."},
              RunBody("<save/>", t));
    EXPECT_EQ(Calls{"message The project has no file yet, so the script cannot save out.txt beside it."},
              RunBody("<save>out.txt</save>", t));
    // A full path brings its own folder and needs none from the project.
    EXPECT_EQ(Calls{"save /tmp/out.txt"}, RunBody("<save>/tmp/out.txt</save>", t));
}

// The project file itself is refused under any spelling of its path.
TEST(ScriptRunner, SaveRefusesAnotherNameOfTheProjectFile) {
    // The files must exist on disk here: whether two paths lead to the same file through a link
    // cannot be told from their spelling.
    TempDir dir;
    RecordingTarget t;
    // The project file ends in .txt this time, so the refusal cannot rest on the extension .jex.
    t.path = dir.write("Poems.txt", "project");
    EXPECT_EQ(Calls{"message The script's save command would overwrite the project file " + t.path + "."},
              RunBody("<save>./Poems.txt</save>", t));

    // A link that bears a result file's name and leads to the project file is refused too.
    t.path = dir.write("Poems.jex", "project");
    // The target of the link is relative and so is looked up in the folder that holds the link.
    ASSERT_EQ(0, ::symlink("Poems.jex", dir.file("Poems.wordlist.txt").c_str()));
    // On the word list page the plain save builds the name Poems.wordlist.txt, which is the link
    // just made.
    t.page = 1;
    EXPECT_EQ(Calls{"message The script's save command would overwrite the project file " + t.path + "."},
              RunBody("<save/>", t));
    // The concordance has another name, with no link behind it, so the same project can still save
    // that result.
    t.page = 0;
    EXPECT_EQ(Calls{"save " + dir.file("Poems.concordance.txt")}, RunBody("<save/>", t));
}

// Nor over a text of the project, whatever the path calls it; the script goes on.
TEST(ScriptRunner, SaveRefusesEveryNameOfAProjectTextFile) {
    TempDir dir;
    ASSERT_EQ(0, ::mkdir(dir.file("texts").c_str(), 0755));
    ASSERT_EQ(0, ::mkdir(dir.file("out").c_str(), 0755));
    RecordingTarget t;
    t.path = dir.write("Poems.jex", "project");
    const std::string corpus = dir.write("texts/small-ru.txt", "the corpus");
    const std::string missing = dir.file("texts/gone.txt");  // listed, not there: never made either
    // The first text is listed in a roundabout spelling on purpose. The refusals below must quote
    // it as the project lists it, not as the script or the resolved path spells it.
    t.texts = {dir.file("texts/../texts/small-ru.txt"), missing};
    // Five other ways to a text: a link, a link to that link, a hard link, a link to the folder,
    // and a link whose target is absent. The hard link is a full name of the same file, so
    // following links does not reveal it; only the identity of the file does.
    ASSERT_EQ(0, ::symlink("texts/small-ru.txt", dir.file("soft.txt").c_str()));
    ASSERT_EQ(0, ::symlink("soft.txt", dir.file("chain.txt").c_str()));
    ASSERT_EQ(0, ::link(corpus.c_str(), dir.file("hard.txt").c_str()));
    ASSERT_EQ(0, ::symlink("texts", dir.file("folder").c_str()));
    // Writing through this link would create texts/gone.txt, a listed text, so it is refused
    // although nothing is there to overwrite.
    ASSERT_EQ(0, ::symlink("texts/gone.txt", dir.file("dangling.txt").c_str()));

    const std::string refused = "message The script's save command would overwrite the project's text file ";
    struct Case {
        std::string text;
        std::string saved;  // "" when refused
        std::string as;     // the text file the refusal names
    };
    // The last two cases guard against refusing too much: the same file name in another folder,
    // and another name in the folder of the texts, are both saved.
    const Case cases[] = {
        {"texts/small-ru.txt", "", t.texts[0]},
        {corpus, "", t.texts[0]},
        {"./texts/small-ru.txt", "", t.texts[0]},
        {"out/../texts/small-ru.txt", "", t.texts[0]},
        {"soft.txt", "", t.texts[0]},
        {"chain.txt", "", t.texts[0]},
        {"hard.txt", "", t.texts[0]},
        {"folder/small-ru.txt", "", t.texts[0]},
        {"texts/gone.txt", "", missing},
        {"dangling.txt", "", missing},
        {"out/small-ru.txt", dir.file("out/small-ru.txt"), ""},
        {"texts/other.txt", dir.file("texts/other.txt"), ""},
    };
    for (const Case& c : cases) {
        // An empty `saved` selects the refusal. The echo must follow in either case, since a
        // refused save does not end the script.
        const Calls expected{c.saved.empty() ? refused + c.as + "." : "save " + c.saved, "message goes on"};
        EXPECT_EQ(expected, RunBody("<save>" + c.text + "</save><echo>goes on</echo>", t)) << c.text;
    }
    // The named saves too: a result file that is a link to a text is refused, the others go on.
    ASSERT_EQ(0, ::symlink("texts/small-ru.txt", dir.file("Poems.statistics2.txt").c_str()));
    t.page = 2;
    // Each statistics page is shown before its name is checked, so page 1 still appears although
    // its save is refused, and page 2 is shown and saved after it.
    EXPECT_EQ((Calls{"statistics page 0", "save " + dir.file("Poems.statistics1.txt"), "statistics page 1",
                     refused + t.texts[0] + ".", "statistics page 2", "save " + dir.file("Poems.statistics3.txt")}),
              RunBody("<save/>", t));
    // The recording target writes no files, so this shows that the runner's own checks leave the
    // text as it was.
    EXPECT_EQ("the corpus", readFileBytes(corpus));
}

// Nor over a file the program itself holds: its reserved result pages, the context records
// and the lock of its temp folder, by any name.
TEST(ScriptRunner, SaveRefusesTheProgramsOwnFiles) {
    TempDir dir;
    TempFolderInstance instance;
    ASSERT_TRUE(instance.start(dir.path(), 5, ".htm"));
    RecordingTarget t;
    // Put in the folder the program's files are in, so that a bare name given to save, taken as
    // beside the project, lands on them.
    t.path = dir.write("Poems.jex", "project");
    t.ownFiles = instance.files();
    t.ownFiles.push_back(instance.lockPath());
    const std::string refused = "message The script's save command would overwrite the program's own file ";
    // Each file is tried by its full path and then by "./" and its name. The message names the
    // full path both times, as it is listed in `ownFiles`.
    for (const std::string& own : t.ownFiles) {
        const std::string name = own.substr(own.rfind('/') + 1);
        EXPECT_EQ((Calls{refused + own + ".", "message goes on"}),
                  RunBody("<save>" + own + "</save><echo>goes on</echo>", t));
        EXPECT_EQ(Calls{refused + own + "."}, RunBody("<save>./" + name + "</save>", t));
    }
    // A result's name that links to the concordance page is refused; the next page is saved.
    ASSERT_EQ(0, ::symlink(t.ownFiles[0].c_str(), dir.file("Poems.statistics1.txt").c_str()));
    t.page = 2;
    EXPECT_EQ((Calls{"statistics page 0", refused + t.ownFiles[0] + ".", "statistics page 1",
                     "save " + dir.file("Poems.statistics2.txt"), "statistics page 2",
                     "save " + dir.file("Poems.statistics3.txt")}),
              RunBody("<save/>", t));
    // A file that the list does not hold is saved, even in the same folder and with a similar
    // name: the refusal goes by the listed files.
    EXPECT_EQ(Calls{"save " + dir.file("jex-other.htm")}, RunBody("<save>jex-other.htm</save>", t));
}

TEST(ScriptRunner, CommandsThatNeedAProject) {
    RecordingTarget t;
    // `path` keeps its default value, so the refusals must come from hasProject() and not from an
    // empty path.
    t.project = false;
    const std::string none = "message The script's \"";
    // Each command that needs a project is refused with a message of its own and the script goes
    // on; echo needs none and runs.
    EXPECT_EQ((Calls{none + "kwic\" command needs a project, and none is open.",
                     none + "line\" command needs a project, and none is open.",
                     none + "wordlist\" command needs a project, and none is open.",
                     none + "statistics\" command needs a project, and none is open.",
                     none + "save\" command needs a project, and none is open.", "message still here"}),
              RunBody("<kwic/><line/><wordlist/><statistics/><save/><echo>still here</echo>", t));

    // A project opened by the script serves the commands after it.
    EXPECT_EQ((Calls{"open /d/P.jex as /d/P.jex", "kwic keywords", "save /d/P.concordance.txt"}),
              RunBody("<open>/d/P.jex</open><kwic/><save/>", t));
}

// A project the script cannot open, or a new-project dialog cancelled, leaves the project that
// was open: the commands after it run on that one, and are skipped only when none is open.
TEST(ScriptRunner, AFailedOpenLeavesTheProjectThatWasOpen) {
    RecordingTarget t;
    t.openSucceeds = false;
    t.newSucceeds = false;
    // The save lands beside /work/Poems.jex, which shows that the failed open left the path alone.
    // The runner adds no message of its own about the failure; the recorded attempt is all there
    // is.
    EXPECT_EQ((Calls{"open /gone/Missing.jex as /gone/Missing.jex", "kwic keywords", "save /work/Poems.concordance.txt",
                     "new /scripts/notes.TXT", "wordlist"}),
              RunBody("<open>/gone/Missing.jex</open><kwic/><save/><open>notes.TXT</open><wordlist/>", t));

    // The same script with no project open from the start: now the failed open leaves nothing to
    // work on, and kwic and wordlist are refused in turn.
    t.project = false;
    const std::string none = "message The script's \"";
    EXPECT_EQ((Calls{"open /gone/Missing.jex as /gone/Missing.jex", none + "kwic\" command needs a project, and none is open.",
                     "new /scripts/notes.TXT", none + "wordlist\" command needs a project, and none is open."}),
              RunBody("<open>/gone/Missing.jex</open><kwic/><open>notes.TXT</open><wordlist/>", t));

    // The first open that works serves the commands after it.
    t.openSucceeds = true;
    // newSucceeds is still false, so the first kwic finds no project. The open after it works, and
    // the second kwic, the same command, runs.
    EXPECT_EQ((Calls{"new /scripts/notes.TXT", none + "kwic\" command needs a project, and none is open.",
                     "open /d/P.jex as /d/P.jex", "kwic keywords"}),
              RunBody("<open>notes.TXT</open><kwic/><open>/d/P.jex</open><kwic/>", t));
}

TEST(ScriptRunner, OpenByExtension) {
    RecordingTarget t;
    // The extension decides, in large or small letters: .jex opens a project, while .txt, .ans and
    // .asc start a new one from a text. Another extension, none at all or an empty element is
    // passed over without a message. Relative paths are put in the script's folder, full ones are
    // kept, and the name shown for a project stays as the script wrote it.
    EXPECT_EQ((Calls{"open /scripts/texts/Poems.JEX as texts/Poems.JEX", "new /scripts/notes.TXT", "new /abs/a.ans",
                     "new /scripts/b.asc"}),
              RunBody("<open>texts/Poems.JEX</open><open>notes.TXT</open><open>/abs/a.ans</open><open>b.asc</open>"
                  "<open>c.doc</open><open>noextension</open><open/>",
                  t));
    // Without a script folder, relative paths stay as written.
    EXPECT_EQ(Calls{"open Poems.jex as Poems.jex"}, RunBody("<open>Poems.jex</open>", t, ""));
}

TEST(ScriptRunner, NothingRunsOnceTheWindowIsClosing) {
    RecordingTarget t;
    // The second call is kwic, so the window starts closing during it; that command is still
    // recorded, and the two after it are not run.
    t.closeAfterCalls = 2;
    EXPECT_EQ((Calls{"message one", "kwic keywords"}), RunBody("<echo>one</echo><kwic/><echo>two</echo><wordlist/>", t));
    // A wait the window closed in ends the script too.
    RecordingTarget u;
    // The wait is the first call, so the runner must look at closing() again between waiting and
    // running the command.
    u.closeAfterCalls = 1;
    EXPECT_EQ(Calls{"wait 5"}, RunBody("<delay>5</delay><echo>after</echo>", u));
    // So does a window closed while the runner says a command needs a project: no wait after it.
    RecordingTarget v;
    v.project = false;
    // The wait is the first call and the refusal the second, so closing starts with the message
    // itself.
    v.closeAfterCalls = 2;
    EXPECT_EQ((Calls{"wait 1", "message The script's \"kwic\" command needs a project, and none is open."}),
              RunBody("<delay>1</delay><kwic/><echo>after</echo>", v));
}

TEST(ScriptRunner, ElementsWithOtherNamesAreSkippedWithoutWaiting) {
    RecordingTarget t;
    // Command names are matched with their case, so Kwic and ECHO are as unknown as run. The delay
    // of 1 s is spent once, before the echo that does run.
    EXPECT_EQ((Calls{"wait 1", "message x"}),
              RunBody("<delay>1</delay><Kwic/><ECHO>no</ECHO><run/><echo>x</echo>", t));
}

// ---- a script file ----

// A script is read within bounds: a file far too large is refused by its size before a byte
// of it is read, a line too long refuses the file; nothing of either runs.
TEST(ScriptFile, AHugeFileOrLineIsRefusedUnread) {
    TempDir dir;
    RecordingTarget t;
    // The file is 1 GB in size but sparse, so it takes little room on disk. It begins with a
    // script that would run, so a reader that took in only the start would betray itself by the
    // message "hi".
    const std::string huge = sparseFile(dir.file("huge.ryk"), 1ull << 30, "<ryk><echo>hi</echo></ryk>\n");
    ASSERT_FALSE(huge.empty());
    const unsigned long long before = bytesReadByProcess();
    EvaluateScript(huge, t);
    // The allowance of 1 MB leaves room for small reads made elsewhere in the process; reading the
    // whole file would exceed it 1024 times.
    EXPECT_LT(bytesReadByProcess() - before, 1ull << 20);
    EXPECT_EQ((Calls{"message " + huge, "message The script " + huge + " is larger than 16 MB: nothing of it is run."}),
              t.calls);

    const std::string longLine =
        dir.write("long.ryk", "<ryk>\n<echo>hi</echo>\n<!--" + std::string(kMaxScriptLine, 'x') + "-->\n</ryk>\n");
    // EvaluateScript adds to the list and does not clear it as RunBody does, so each run here
    // starts by emptying it.
    t.calls.clear();
    EvaluateScript(longLine, t);
    EXPECT_EQ((Calls{"message " + longLine,
                     "message Line 3 of the script " + longLine + " is longer than 1 MB: nothing of it is run."}),
              t.calls);
    // A line of exactly the bound is read.
    const std::string atBound =
        dir.write("bound.ryk", "<ryk><echo>hi</echo><!--" + std::string(kMaxScriptLine - 33, 'x') + "--></ryk>");
    // The 33 taken off is the markup around the filling, 24 characters before it and 9 after, so
    // the line is exactly kMaxScriptLine long.
    t.calls.clear();
    EvaluateScript(atBound, t);
    EXPECT_EQ((Calls{"message " + atBound, "message hi"}), t.calls);
}

TEST(ScriptFile, PathFirstThenTheScript) {
    TempDir dir;
    RecordingTarget t;
    const std::string good = dir.write("good.ryk", "<ryk><echo>hi</echo><open>P.jex</open></ryk>");
    EvaluateScript(good, t);
    // The path of the script comes first, then its commands. A relative project path is taken from
    // the folder the script lies in, not from the working folder.
    EXPECT_EQ((Calls{"message " + good, "message hi", "open " + dir.file("P.jex") + " as P.jex"}), t.calls);

    struct Case { std::string path; Calls after; };
    // Well formed, but the root is not spelled "ryk", so nothing runs and no reason is given.
    const std::string badRoot = dir.write("root.ryk", "<RYK><echo>hi</echo></RYK>");
    const std::string broken = dir.write("broken.ryk", "<ryk><echo>hi</ryk>");
    // An empty path and a missing file are passed over in silence. /dev/zero has no end, so it
    // must be refused for its kind before any attempt to read it through. The path below good.ryk
    // uses a file as a folder, which the system reports as an error of its own. The broken script
    // shows only the parser's error: its echo, though begun, is not run.
    const Case cases[] = {
        {"", {}},
        {dir.file("missing.ryk"), {}},
        // What is there but is no script file is refused with the reason.
        {dir.path(), {"message Cannot open file " + dir.path() + ": Is a directory"}},
        {"/dev/zero", {"message Cannot open file /dev/zero: not a regular file"}},
        {good + "/x.ryk", {"message Cannot open file " + good + "/x.ryk: Not a directory"}},
        {badRoot, {}},
        {broken, {"message XML parsing error: 'mismatched tag' at line 1"}},
    };
    for (const Case& c : cases) {
        t.calls.clear();
        EvaluateScript(c.path, t);
        // Whatever becomes of the script, its path is reported first, even when it is empty.
        Calls expected{"message " + c.path};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(expected, t.calls) << c.path;
    }
}

}  // namespace
