// The XML readers of project and alphabet files bound what they read: a file with a huge line
// (or a huge element) is refused after its first megabyte, with a message, and changes
// nothing; the longest lines the program itself writes still read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include "core/alphabet/alphabetfile.h"
#include "core/base/xml.h"
#include "core/project/projectfile.h"
#include "core/session/session.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "support/test_projects.h"

namespace {

constexpr off_t k300MB = 300LL * 1024 * 1024;
const std::string kTooLong = " longer than 1048576 bytes";

// A file of `head` followed by zero bytes (no line end) up to 300 MB. Sparse: it costs no disk.
std::string hugeFile(const TempDir& dir, const std::string& name, const std::string& head) {
    const std::string path = dir.write(name, head);
    EXPECT_EQ(::truncate(path.c_str(), k300MB), 0);
    return path;
}

// The first `lines` lines of a project file the program writes.
std::string projectHead(int lines) {
    project p;
    p.title = "Head";
    const std::string text = ProjectFileText(p, {}, SaveStamp{" 5 March 2011", "10:00:00", "Linux"});
    size_t at = 0;
    for (int i = 0; i < lines; ++i) at = text.find('\n', at) + 1;
    return text.substr(0, at);
}

}  // namespace

TEST(XmlLineBound, AHugeLineIsNotReadWhole) {
    TempDir dir;
    const std::string path = hugeFile(dir, "huge.jex", "");
    XmlReader r;
    ASSERT_TRUE(r.open(path));
    r.xmlNextLine();
    EXPECT_TRUE(r.failed());
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.firstError, "Bad datafile at line 1: a line" + kTooLong);
    EXPECT_LE(r.bytesRead(), XmlReader::kMaxXmlLine + 1);
    // Every later read stays at the end instead of going on through the file.
    r.xmlNextToken();
    r.xmlNextLine();
    EXPECT_LE(r.bytesRead(), XmlReader::kMaxXmlLine + 1);
}

TEST(XmlLineBound, AProjectFileWithAHugeLineIsRefusedAndChangesNothing) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string head;
        const char* message;
    };
    const Case cases[] = {
        {"nothing.jex", "", "Bad datafile at line 1: a line"},
        {"header.jex", projectHead(71), "Bad datafile at line 72: a line"},  // after the root tag
    };
    for (const Case& c : cases) {
        Session s;
        s.currentProject.title = "Kept";
        s.distribution[65] = 7;
        RecordingHost host;
        const ProjectLoadResult result = GetJexFile(s, hugeFile(dir, c.name, c.head), host);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(host.messages, (std::vector<std::string>{c.message + kTooLong})) << c.name;
        EXPECT_EQ(s.currentProject.title, "Kept");
        EXPECT_EQ(s.distribution[65], 7);
        ::unlink(dir.file(c.name).c_str());
    }
}

TEST(XmlLineBound, AnElementRunOverManyShortLinesIsBoundedToo) {
    TempDir dir;
    std::string text = projectHead(71) + "<parameters>\r\n<project>\r\n<title>";
    const std::string line(1000, 'a');
    while (text.size() < XmlReader::kMaxXmlLine + 200000) text += line + "\r\n";
    Session s;
    RecordingHost host;
    EXPECT_FALSE(GetJexFile(s, dir.write("long.jex", text), host).ok);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("an element" + kTooLong), std::string::npos) << host.messages[0];
}

TEST(XmlLineBound, AnAlphabetFileWithAHugeLineIsRefusedAndChangesNothing) {
    TempDir dir;
    AlphabetCatalogue catalogue;
    catalogue.AddScheme("Latin", "AB", "ab", "11", "");
    const std::string header =
        "<?xml version=\"1.0\" standalone=\"yes\"?>\n<!DOCTYPE jexdata [\n<!ELEMENT jexdata (block*)>\n";
    for (const std::string& head : {std::string(), header}) {
        RecordingHost host;
        const std::string path = hugeFile(dir, "huge.dat", head);
        EXPECT_FALSE(GetSchemesFromFile(catalogue, path, false, host));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_NE(host.messages[0].find("a line" + kTooLong), std::string::npos) << host.messages[0];
        EXPECT_EQ(catalogue.size(), 1u);
        EXPECT_EQ(catalogue.schemeAlphabet[0], "Latin");
        ::unlink(path.c_str());
    }
}

TEST(XmlLineBound, TheLongestLinesTheProgramWritesReadBack) {
    TempDir dir;
    project p;
    addLetters(p);
    p.title = "Long";
    p.filelist = {"/" + std::string(4000, '\xE9')};
    p.filecount = 1;
    // A word as long as the machine keeps, every byte escaped to six characters.
    const std::string word(25000, '\xFF');
    p.vocabWords = p.keyWords = {word};
    p.vocabFreq = p.keyWordFreq = {1};
    p.vocabIndex = p.keyWordIndex = {0};
    p.vocabFlag = {1};
    RecordingHost host;
    const std::string path = dir.file("long.jex");
    ASSERT_TRUE(SaveProject(path, p, {}, SaveStamp{" 5 March 2011", "10:00:00", "Linux"}, host));
    Session s;
    ASSERT_TRUE(GetJexFile(s, path, host).ok) << (host.messages.empty() ? "" : host.messages[0]);
    EXPECT_EQ(s.currentProject.keyWords, (std::vector<std::string>{word}));
    EXPECT_EQ(s.currentProject.filelist, p.filelist);
}
