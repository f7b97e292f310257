// The logic behind the project dialog: which files a folder offers, the paths built from them,
// what File > Open makes of a file, the check before a commit, and the reference-letter rows.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/alphabet/alphabet.h"
#include "core/base/codepage.h"
#include "core/project/commit.h"
#include "core/project/fileselection.h"
#include "core/project/project.h"
#include "core/project/referenceletters.h"
#include "support/temp_dir.h"

namespace {

// A name is offered when its last extension is txt, ans or asc in either case. "txt" has no dot
// and "y.text" only starts alike, so both drop out, and ".hidden.txt" is left out for its leading
// dot although its extension fits. The order ignores case: plain byte order would put "B.TXT"
// before "a.txt".
TEST(FileSelection, ListsOnlyTheTextFilesOfAFolderSorted) {
    TempDir dir;
    for (const char* name : {"c.csv", "noext", "B.TXT", "a.txt", "story.Ans", "x.asc", "y.text",
                             ".hidden.txt", "txt"})
        dir.write(name, "x");
    ::mkdir(dir.file("folder.txt").c_str(), 0700);  // a folder is no text file
    std::vector<std::string> names;
    ASSERT_TRUE(listTextFiles(dir.path(), names));
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "B.TXT", "story.Ans", "x.asc"}));

    // The same with a trailing slash, and an unreadable folder.
    std::vector<std::string> again;
    ASSERT_TRUE(listTextFiles(dir.path() + "/", again));
    EXPECT_EQ(again, names);
    // The vector still holds the four names of the call before, so finding it empty shows that a
    // failed listing clears its output and leaves no stale names behind.
    EXPECT_FALSE(listTextFiles(dir.file("missing"), again));
    EXPECT_TRUE(again.empty());
}

// The result says whether a path was appended. Slashes at the folder's end are reduced to one
// before the paths are compared, so a second spelling of a folder can't bring in a file twice,
// while the comparison itself heeds case.
TEST(FileSelection, AddsWithOneSlashAndNoDuplicates) {
    std::vector<std::string> files;
    EXPECT_TRUE(addProjectFile(files, "/data/texts", "a.txt"));
    EXPECT_FALSE(addProjectFile(files, "/data/texts/", "a.txt"));  // same path, other spelling of the folder
    EXPECT_TRUE(addProjectFile(files, "/data/texts//", "B.TXT"));
    EXPECT_TRUE(addProjectFile(files, "/data/TEXTS", "a.txt"));    // other case: another path
    // The root already ends in its slash, so the path is "/root.txt" and not "//root.txt".
    EXPECT_TRUE(addProjectFile(files, "/", "root.txt"));
    EXPECT_EQ(files, (std::vector<std::string>{"/data/texts/a.txt", "/data/texts/B.TXT",
                                               "/data/TEXTS/a.txt", "/root.txt"}));
    EXPECT_EQ(withTrailingSlash(""), "/");
    EXPECT_EQ(withTrailingSlash("/"), "/");
}

// Adding a folder's files at once is adding them one by one: the same paths in the same order,
// none twice, whatever the list held.
TEST(FileSelection, AddingManyIsAddingEachInTurn) {
    const std::vector<std::string> start = {"/data/texts/b.txt", "/other/a.txt"};
    const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt", "a.txt", "C.TXT", "b.txt", "d.txt"};
    for (const char* dir : {"/data/texts", "/data/texts//", "/"}) {
        std::vector<std::string> oneByOne = start, added;
        // A refused name leaves the list's last element as it was, so the path is taken from the
        // end only after a successful add. The result is the new paths in order, which the bulk
        // call must return.
        for (const std::string& name : names)
            if (addProjectFile(oneByOne, dir, name)) added.push_back(oneByOne.back());
        std::vector<std::string> atOnce = start;
        EXPECT_EQ(added, addProjectFiles(atOnce, dir, names)) << dir;
        EXPECT_EQ(oneByOne, atOnce) << dir;
    }
    std::vector<std::string> files = start;
    EXPECT_TRUE(addProjectFiles(files, "/data/texts", {}).empty());
    EXPECT_EQ(files, start);
}

// Only the last extension is cut off: "my.old.story.ASC" keeps its inner dots in the title. A file
// directly under the root has the folder "/", not an empty one, so a path can be built from it
// again.
TEST(FileSelection, PathsOfANewProjectFromATextFile) {
    EXPECT_EQ(titleForTextFile("/data/a/story.txt"), "story");
    EXPECT_EQ(projectPathForTextFile("/data/a/story.txt"), "/data/a/story.jex");
    EXPECT_EQ(titleForTextFile("/data/a/my.old.story.ASC"), "my.old.story");
    EXPECT_EQ(projectPathForTextFile("/story.txt"), "/story.jex");
    EXPECT_EQ(fileNamePart("/data/a/story.jex"), "story.jex");
    EXPECT_EQ(fileNamePart(""), "");
    EXPECT_EQ(folderPart("/data/a/story.jex"), "/data/a");
    EXPECT_EQ(folderPart("/story.jex"), "/");
    EXPECT_EQ(defaultProjectPath("/home/u"), "/home/u/Project1.jex");
    EXPECT_EQ(defaultProjectPath("/"), "/Project1.jex");
}

TEST(FileSelection, OpenKindByExtensionIgnoringCase) {
    struct Case {
        const char* path;
        OpenKind kind;
    };
    // The extension is what follows the last dot of the file name itself. In "/p.jex/a" the dot
    // belongs to the folder, "/p/jex" has no dot at all, and "/p/a.txt.bak" counts as bak.
    const Case cases[] = {
        {"/p/a.jex", OpenKind::Project}, {"/p/a.JEX", OpenKind::Project}, {"/p/a.Jex", OpenKind::Project},
        {"/p/a.TXT", OpenKind::Text},    {"/p/a.Ans", OpenKind::Text},    {"/p/a.asc", OpenKind::Text},
        {"/p/a.doc", OpenKind::Other},   {"/p/jex", OpenKind::Other},     {"/p.jex/a", OpenKind::Other},
        {"/p/a.txt.bak", OpenKind::Other},
    };
    for (const Case& c : cases) EXPECT_EQ(openKindFor(c.path), c.kind) << c.path;
}

TEST(ProjectCheck, MessagesInOrder) {
    ProjectDialogValues v;
    v.title = "T";
    v.files = {"/a.txt"};
    v.capital = "AB";
    v.smaller = "ab";
    v.codings = "11";
    EXPECT_EQ(ValidateProjectValues(v, kDefaultCodePage), "");

    struct Case {
        const char *title, *capital, *smaller, *codings;
        bool files;
        const char* message;
    };
    // The first failing check gives the message, and an empty message means the values pass. Rows
    // with several faults fix the order: the first row lacks everything and is told about the
    // title. The rows with spaces have three characters in each box, so they get past the length
    // check. In "Aa" over "aa" the letter a belongs to both symbols and is a duplicate, whereas
    // "-" over "-" is one symbol with two equal forms.
    const Case cases[] = {
        {"", "", "", "", false, "Please supply a title for this project"},
        {"T", "AB", "ab", "11", false, "No files in the project"},
        {"T", "", "", "", true, "No capital alphabet provided"},
        {"T", "A", "", "", true, "No small alphabet provided"},
        {"T", "A", "a", "", true, "No codes provided"},
        {"T", "AB", "a", "11", true, "Length of capital alphabet, small alphabet, and codes must be made equal"},
        {"T", "AB", "ab", "1", true, "Length of capital alphabet, small alphabet, and codes must be made equal"},
        {"T", "A B", "a b", "1.1", true, "Spaces are not allowed in the capital alphabet"},
        {"T", "AxB", "a b", "1.1", true, "Spaces are not allowed in the small alphabet"},
        {"T", "AxB", "ayb", "1 1", true, "Spaces are not allowed in the codes"},
        {"T", "Aa", "aa", "11", true, "a duplicate symbol (a) has been found"},
        {" ", "-", "-", ".", true, ""},  // a blank title is a title; equal forms count once
    };
    for (const Case& c : cases) {
        ProjectDialogValues w;
        w.title = c.title;
        if (c.files) w.files = {"/a.txt"};
        w.capital = c.capital;
        w.smaller = c.smaller;
        w.codings = c.codings;
        EXPECT_EQ(ValidateProjectValues(w, kDefaultCodePage), c.message) << c.capital << "|" << c.codings;
    }
    // A duplicate is quoted through the project's code page.
    EXPECT_EQ(ValidateAlphabetMessage("\xE1\xE1", "\xE1\xE1", "11", codePageIndexForShortName("CP1253")),
              "a duplicate symbol (\xCE\xB1) has been found");
}

TEST(ReferenceLetterRows, RoundTripAndReplace) {
    project p;
    p.refValue['B'] = "12";
    p.refMeaning['Z'] = "zone";
    p.refValue['1'] = "not a letter";
    // The rows are numbered from A, so the row is the letter less 'A': B is 1, K is 10 and Z is
    // 25. The project's own arrays are indexed by the byte instead.
    ReferenceLetters rows = referenceLettersOf(p);
    EXPECT_EQ(rows.value[1], "12");
    EXPECT_EQ(rows.meaning[25], "zone");
    EXPECT_EQ(rows.value[0], "");

    rows.value[1].clear();    // emptied cell
    rows.value[10] = " k ";   // kept as typed
    // An empty cell is written like any other, which is how B loses its "12"; skipping empty cells
    // would make a value impossible to remove.
    storeReferenceLetters(p, rows);
    EXPECT_EQ(p.refValue['B'], "");
    EXPECT_EQ(p.refValue['K'], " k ");
    EXPECT_EQ(p.refMeaning['Z'], "zone");
    EXPECT_EQ(p.refValue['1'], "not a letter");  // outside A to Z: untouched

    // Replacing, unlike storing, also clears the entries outside A to Z. The value under '1' that
    // outlived the store is gone now, hence the loop over all 256 bytes.
    replaceReferenceLetters(p, ReferenceLetters{});
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(p.refValue[b], "") << b;
        EXPECT_EQ(p.refMeaning[b], "") << b;
    }
}

}  // namespace
