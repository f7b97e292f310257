#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

#include "core/base/paths.h"
#include "core/concordance/engine.h"
#include "core/concordance/filteredvocab.h"
#include "core/concordance/run.h"
#include "core/selection/keystable.h"
#include "core/session/session.h"
#include "support/recording_host.h"
#include "support/file_size_limit.h"
#include "support/folder_entries.h"
#include "support/run_fixture.h"
#include "support/temp_dir.h"
#include "support/test_projects.h"

namespace {

off_t fileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// The bytes of the records a run wrote, as they stand while its citations are written (they
// are emptied once it is over); the run must complete.
off_t recordsSize(RunFixture& f, const std::function<RunResult()>& run) {
    off_t size = -1;
    f.host.onStatus = [&](const std::string& status) {
        if (status == "Writing citations") size = fileSize(f.rs.contextPath);
    };
    const bool written = run().pageWritten();
    f.host.onStatus = nullptr;
    EXPECT_TRUE(written);
    return size;
}

}  // namespace

// The whole page of a typed-key KWIC run, byte for byte: head, heading, citations padded to
// the longest reference, contexts that start in the ring's blanks and cross a line end.
TEST(KwicRun, PageBytesAsItOccurs) {
    RunFixture f;
    f.files({{"a.txt", "the cat sat\non the mat\n"}});
    f.s.options.context = 10;
    f.rs.modifier = "word";
    RunResult r = f.kwic("the");
    const std::string expected =
        "<HTML>\n<HEAD>\n<TITLE>jex kwic results</TITLE>\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=WINDOWS-1252\">\n"
        "</HEAD>\n<BODY><P><FONT><TT>\n"
        "the<BR></BR>\n"
        "1&nbsp;" + nbsp(10) + "the&nbsp;c<BR></BR>\n"
        "2&nbsp;" + nbsp(5) + "t/on&nbsp;the&nbsp;m<BR></BR>\n"
        "\n</TT></FONT></P></BODY>\n</HTML>\n";
    EXPECT_BYTES_EQ(expected, r.page);
    EXPECT_EQ(" 1 key, 2 citations", r.countsLine);
    EXPECT_EQ(5, f.engine.passSettings().leftContext);
    EXPECT_EQ(5, f.engine.passSettings().rightContext);
    // The typed key became a row of the keys table.
    ASSERT_EQ(1u, f.s.keyTexts.size());
    EXPECT_EQ("the", f.s.keyTexts[0]);
    EXPECT_EQ("word", f.s.keyModifiers[0]);
}

TEST(KwicRun, ContextWidthsAndWholeWords) {
    struct Case {
        long context;
        bool whole;
        std::string citation;  // of the hit "cat" in "the cat sat"
    };
    const Case cases[] = {
        {0, false, "1&nbsp;" + nbsp(5)},  // the hit itself is not shown
        {0, true, "1&nbsp;" + nbsp(5) + "cat"},
        {1, false, "1&nbsp;" + nbsp(5) + "c"},
        {1, true, "1&nbsp;" + nbsp(5) + "cat"},
        {7, false, "1&nbsp;" + nbsp(5) + "he&nbsp;cat&nbsp;"},
        // Left 3 cuts "the": with whole, the cut word and the blank after it are dropped; the
        // right context goes on over the letters after its edge.
        {7, true, "1&nbsp;" + nbsp(8) + "cat&nbsp;sat"},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.files({{"a.txt", "the cat sat\n"}});
        f.s.options.context = c.context;
        f.s.options.whole = c.whole;
        RunResult r = f.kwic("cat");
        EXPECT_EQ("cat<BR></BR>\n" + c.citation + "<BR></BR>\n", body(r))
            << c.context << " " << c.whole;
    }
    RunFixture f;
    f.files({{"a.txt", "x\n"}});
    f.s.options.context = 61;
    f.kwic("x");
    EXPECT_EQ(30, f.engine.passSettings().leftContext);
    EXPECT_EQ(31, f.engine.passSettings().rightContext);
}

namespace {

// The references of the citations of a concordance-layout body, in page order (the text before
// the first escaped blank of every line that is not a heading).
std::vector<std::string> citedReferences(const std::string& body, const std::string& heading) {
    std::vector<std::string> refs;
    size_t at = 0;
    while (at < body.size()) {
        size_t end = body.find("<BR></BR>\n", at);
        if (end == std::string::npos) end = body.size();
        const std::string line = body.substr(at, end - at);
        if (line != heading) refs.push_back(line.substr(0, line.find("&nbsp;")));
        at = end + 10;
    }
    return refs;
}

}  // namespace

TEST(KwicRun, OrdersAndSortDigits) {
    using Refs = std::vector<std::string>;
    struct Case {
        int order;
        const char* text;
        const char* modifier;
        Refs refs;
    };
    const Case cases[] = {
        {0, "b x\na x\nc x\n", "word", {"1", "2", "3"}},
        // By the letters before the hit, read backward: "a", then "b", then "c".
        {1, "b x\na x\nc x\n", "word", {"2", "1", "3"}},
        // By the hit word itself and what follows.
        {2, "xb\nxa\nxc\n", "prefix", {"2", "1", "3"}},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.files({{"a.txt", c.text}});
        f.rs.kwicOrder = c.order;
        f.rs.modifier = c.modifier;
        RunResult r = f.kwic("x");
        EXPECT_EQ(c.refs, citedReferences(body(r), "x")) << c.order;
    }
    // The record's third line: the left digits of "the cat " before "sat", t a c e h t. The
    // records are read as the hits are sorted (they are emptied once the run is over).
    struct RecordsReader : RecordingHost {
        std::string path, records;
        void status(const std::string& text) override {
            RecordingHost::status(text);
            if (text.rfind("Sorting", 0) == 0) records = readFileBytes(path);
        }
    } host;
    RunFixture f;
    f.files({{"a.txt", "the cat sat\n"}});
    f.rs.kwicOrder = 1;
    host.path = f.rs.contextPath;
    f.rs.typedKey = "sat";
    DoOnKwic(f.engine, f.s, f.rs, static_cast<Host&>(host));
    EXPECT_EQ(0, readFileBytes(f.rs.contextPath).size());
    const std::string& records = host.records;
    const size_t third = records.find('\n', records.find('\n') + 1) + 1;
    EXPECT_EQ("000019000000000002000004000007000019\n", records.substr(third));
}

// The clock a run is handed is the run's: the engine keeps none once the run is over, however it
// ended (completed, stopped, refused, without a file, or cut short by exhausted memory).
TEST(KwicRun, TheEngineKeepsNoClockPastItsRun) {
    struct ThrowingHost : RecordingHost {
        bool throwing = false;
        void yield() override {
            RecordingHost::yield();
            if (throwing) throw std::bad_alloc();
        }
    };
    RunFixture f;
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "the cat sat on the mat\n";
    f.files({{"a.txt", text}});
    EXPECT_EQ(RunOutcome::Completed, f.kwic("cat").outcome);
    EXPECT_FALSE(f.engine.inRun());
    f.host.stopAfterYields = f.host.yields + 2;
    EXPECT_EQ(RunOutcome::Stopped, f.line("cat").outcome);
    EXPECT_FALSE(f.engine.inRun());
    f.rs.filterText = "not a filter";
    f.s.referenceFilters.isFiltered = true;
    EXPECT_EQ(RunOutcome::Refused, f.kwic("cat").outcome);
    EXPECT_FALSE(f.engine.inRun());
    f.s.referenceFilters.isFiltered = false;
    std::vector<std::string> words;
    std::vector<long> counts, indexes;
    EXPECT_EQ(RunOutcome::Completed, FilteredVocabulary(f.engine, f.s, {"", false, f.dir.path()}, f.host, words,
                                                        counts, indexes));
    EXPECT_FALSE(f.engine.inRun());
    ThrowingHost throwing;
    throwing.throwing = true;
    f.rs.typedKey = "cat";
    EXPECT_THROW(DoOnKwic(f.engine, f.s, f.rs, static_cast<Host&>(throwing)), std::bad_alloc);
    EXPECT_FALSE(f.engine.inRun());
    f.s.currentProject.filelist[0] = "gone.txt";
    EXPECT_EQ(RunOutcome::NoFile, f.kwic("cat").outcome);
    EXPECT_FALSE(f.engine.inRun());
}

// The records are kept by their file's descriptor: their name taken away while the text is read
// (a temp-folder cleaner) changes nothing of the page, and nothing comes back at the name.
TEST(KwicRun, RecordsRemovedByNameDuringARunStillReadBack) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "the cat sat on the mat " + std::to_string(i % 9) + "\n";
    for (bool line : {false, true}) {
        SCOPED_TRACE(line);
        RunFixture f;
        f.files({{"a.txt", text}});
        f.s.options.occFreq = true;
        const RunResult before = line ? f.line("cat") : f.kwic("cat");
        ASSERT_TRUE(before.pageWritten());
        f.host.onStatus = [&](const std::string& status) {
            if (status.rfind("File 1/1", 0) == 0) ::unlink(f.rs.contextPath.c_str());
        };
        const RunResult after = line ? f.line("cat") : f.kwic("cat");
        f.host.onStatus = nullptr;
        EXPECT_TRUE(f.host.messages.empty());
        EXPECT_EQ(before.countsLine, after.countsLine);
        EXPECT_BYTES_EQ(before.page, after.page);
        struct stat st;
        EXPECT_NE(0, ::stat(f.rs.contextPath.c_str(), &st));
    }
}

TEST(KwicRun, KeyKindsHeadingsAndHitStarts) {
    struct Case {
        const char* kind;
        const char* modifier;
        const char* key;
        std::string body;  // context 0 with whole words: each citation shows its hit word
        const char* counts;
    };
    const std::string pad = "&nbsp;" + nbsp(5);  // a one-digit reference widened, then the left part
    const char* text = "abc ab of\nthe b a\n{c} of {x} the\n";
    const Case cases[] = {
        // The shortest key that fits wins, and a word gives at most one hit.
        {"Keys", "prefix", "a ab", "a<BR></BR>\n1" + pad + "abc<BR></BR>\n1" + pad + "ab<BR></BR>\n2" + pad +
                                       "a<BR></BR>\n",
         " 2 keys, 3 citations"},
        {"anyKey", "prefix", "a ab", "a&nbsp;ab&nbsp;<BR></BR>\n1" + pad + "abc<BR></BR>\n1" + pad + "ab<BR></BR>\n2" +
                                         pad + "a<BR></BR>\n",
         " anyKey, 3 citations"},
        // Across a line end and across a comment; the hit starts at the first key's word.
        {"Phrase", "word", "of the", "of&nbsp;the&nbsp;<BR></BR>\n1" + pad + "of<BR></BR>\n3" + pad + "of<BR></BR>\n",
         " Phrase, 2 citations"},
        {"Series", "word", "b a", "b&nbsp;a&nbsp;<BR></BR>\n2" + pad + "b<BR></BR>\n", " Series, 1 citation"},
        // Any order: the hit is at the word of the first key.
        {"allKeys", "word", "a the", "a&nbsp;the&nbsp;<BR></BR>\n2" + pad + "a<BR></BR>\n", " allKeys, 1 citation"},
        {"Series", "word", "a the", "", " Series, 0 citations"},
        {"Other", "word", "a", "", " "},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.files({{"a.txt", text}});
        f.s.options.context = 0;
        f.s.options.whole = true;
        f.rs.kind = c.kind;
        f.rs.modifier = c.modifier;
        RunResult r = f.kwic(c.key);
        EXPECT_EQ(c.body, body(r)) << c.kind << " " << c.key;
        EXPECT_EQ(c.counts, r.countsLine) << c.kind << " " << c.key;
    }
}

// The numbers of every citation across two files, the first ending with a line break, without
// one, or with an empty line: # counts the lines of the texts, running on through the files, $
// the end-of-line marks, L the lines with content, ~ the file. A reference or a marker within a
// line leaves # on that line; the line the machine reads after a file's last line break is no
// line of the text and puts no mark into the context.
TEST(KwicRun, LineNumbersOfCitationsAcrossFiles) {
    using Numbers = std::vector<long>;  // #, $, L, ~
    struct Case {
        const char* ending;
        std::vector<Numbers> second;  // the citations in the second file
        const char* join;             // the context where the files meet
    };
    const Case cases[] = {
        {"\n", {{6, 6, 6, 2}, {6, 7, 7, 2}}, "full./six"},
        {"", {{6, 6, 6, 2}, {6, 7, 7, 2}}, "full./six"},
        {"\n\n", {{7, 7, 6, 2}, {7, 8, 7, 2}}, "full.//six"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("ending \"") + c.ending + "\"");
        RunFixture f;
        f.files({{"a.txt", std::string("one apple\ntwo apple\nthree apple\nfour <S 18> apple apple\nfive apple full.") +
                               c.ending},
                 {"b.txt", "six apple/seven apple\n"}});
        f.rs.referenceFormat = "#$L~";
        f.s.options.context = 40;
        RunResult r = f.kwic("apple");
        std::vector<Numbers> numbers;
        std::string lastOfFirstFile;
        std::string page = body(r);
        for (size_t at; (at = page.find("&nbsp;")) != std::string::npos;) page.replace(at, 6, " ");
        std::istringstream lines(page);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            Numbers n(4, 0);
            if (!(fields >> n[0] >> n[1] >> n[2] >> n[3])) continue;  // the heading
            numbers.push_back(n);
            if (n[0] == 5) lastOfFirstFile = line;
        }
        std::vector<Numbers> expected = {{1, 1, 1, 1}, {2, 2, 2, 1}, {3, 3, 3, 1}, {4, 4, 4, 1}, {4, 4, 4, 1}, {5, 5, 5, 1}};
        expected.insert(expected.end(), c.second.begin(), c.second.end());
        EXPECT_EQ(expected, numbers);
        EXPECT_NE(std::string::npos, lastOfFirstFile.find(std::string("apple ") + c.join + " ")) << lastOfFirstFile;
    }
}

TEST(KwicRun, IndexLayoutWrapsAtTheWordListWidth) {
    RunFixture f;
    std::string text;
    for (int i = 0; i < 12; ++i) text += "x\n";
    f.files({{"a.txt", text}});
    f.s.currentProject.maxdigits = 3;
    f.s.options.leadingZero = true;
    f.s.options.wordlistWidth = "40";
    f.rs.indexLayout = true;
    RunResult r = f.kwic("x");
    EXPECT_EQ("x<BR></BR>\n001,002,003,004,005,006,007,008,009,010,011,<BR></BR>\n012,", body(r));
    EXPECT_EQ(" 1 key, 12 citations", r.countsLine);

    // Headings only, still counting every hit; occurrence counts and bold headings.
    f.rs.indexLayout = false;
    f.s.options.citRefs = false;
    f.s.options.occFreq = true;
    f.s.options.bold = true;
    r = f.kwic("x");
    EXPECT_EQ("12&nbsp;<B>x</B>", body(r));
    EXPECT_EQ(12, r.citations);
}

TEST(Highlight, BoldAndKdotByPositionType) {
    struct Case {
        const char* text;
        const char* key;
        const char* modifier;
        bool bold, kdot;
        const char* line;  // the cited line
    };
    const Case cases[] = {
        {"Abc de", "ab", "prefix", true, false, "<B>Ab</B>c&nbsp;de"},
        {"ab", "a*b", "suffix", true, false, "ab<B></B>"},  // the key is longer than the word
        {"xbcx", "bc", "anywhere", true, false, "x<B>bc</B>x"},
        {"xbcx", "b?", "anywhere", true, false, "xbcx"},  // a wildcard key is not placed
        {"hello ab", "hello", "word", false, true, "h.&nbsp;ab"},
        {"hello ab", "ab", "word", false, true, "hello&nbsp;ab"},
        {"hello ab", "hello", "word", true, true, "<B>h.</B>&nbsp;ab"},
        {"\xE9 x", "x", "word", false, false, "&#233;&nbsp;x"},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.s.currentProject.capital += "*?";
        f.s.currentProject.smaller += "*?";
        f.s.currentProject.codings += "11";
        f.files({{"a.txt", std::string(c.text) + "\n"}});
        f.s.options.bold = c.bold;
        f.s.options.kdot = c.kdot;
        f.rs.modifier = c.modifier;
        f.rs.kind = "Phrase";  // keys as patterns
        RunResult r = f.line(c.key);
        const std::string b = body(r);
        const std::string expected = "1&nbsp;" + std::string(c.line) + "<BR></BR>\n";
        EXPECT_NE(std::string::npos, b.find(expected)) << c.text << " / " << c.key << "\n" << b << r.countsLine;
    }
    // A Keys citation marks its own key only; anyKey marks every key.
    RunFixture f;
    f.files({{"a.txt", "ab cd\n"}});
    f.s.options.bold = true;
    f.rs.modifier = "word";
    EXPECT_EQ("<B>ab</B><BR></BR>\n1&nbsp;<B>ab</B>&nbsp;cd<BR></BR>\n<BR></BR>\n<B>cd</B><BR></BR>\n1&nbsp;ab&nbsp;<B>cd</B><BR></BR>\n",
              body(f.line("ab cd")));
    f.rs.kind = "anyKey";
    EXPECT_EQ("<B>ab&nbsp;cd&nbsp;</B><BR></BR>\n1&nbsp;<B>ab</B>&nbsp;<B>cd</B><BR></BR>\n", body(f.line("ab cd")));
}

TEST(LineRun, RepeatedCitationsAndOccurrenceCounts) {
    struct Case {
        const char* text;
        const char* format;
        bool repeated, index;
        std::string body;
        long citations;
    };
    const std::string line1 = "1&nbsp;x&nbsp;a&nbsp;x<BR></BR>\n";
    const Case cases[] = {
        {"x a x\ny\n", "L", false, false, "1&nbsp;x<BR></BR>\n" + line1, 1},
        {"x a x\ny\n", "L", true, false, "2&nbsp;x<BR></BR>\n" + line1 + line1, 2},
        // Lines with equal references: both listed, counted once.
        {"x a\nx b\n", "", false, false, "0&nbsp;x<BR></BR>\n&nbsp;x&nbsp;a<BR></BR>\n&nbsp;x&nbsp;b<BR></BR>\n", 2},
        {"x a\nx b\n", "", false, true, "0&nbsp;x<BR></BR>\n", 0},
        // References a, a, b, a list as a, b, a.
        {"<A a>x\nx\n<A b>x\n<A a>x\n", "A", false, true, "3&nbsp;x<BR></BR>\na,b,a,", 3},
        // The end-of-line marker inside a line ends one cited line and starts the next.
        {"a x/b x\n", "L", false, false, "2&nbsp;x<BR></BR>\n1&nbsp;a&nbsp;x<BR></BR>\n2&nbsp;b&nbsp;x<BR></BR>\n", 2},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.files({{"a.txt", c.text}});
        f.rs.referenceFormat = c.format;
        f.rs.indexLayout = c.index;
        f.s.options.repeated = c.repeated;
        f.s.options.occFreq = true;
        f.rs.modifier = "word";
        RunResult r = f.line("x");
        EXPECT_EQ(c.body, body(r)) << c.text;
        EXPECT_EQ(c.citations, r.citations) << c.text;
        EXPECT_EQ(std::string::npos, r.page.find("kwic")) << "line page title";
    }
}

TEST(KwicRun, StopDuringTheSearchAndDuringTheOutput) {
    RunFixture f;
    f.files({{"a.txt", "x x x x x\n"}});
    f.rs.indexLayout = true;
    RunResult full = f.kwic("x");
    ASSERT_EQ(5, full.citations);
    const long searchQueries = f.host.queries - full.citations;

    // During the search: the hits found so far are written in full, and the count says it is
    // partial.
    f.host.queries = 0;
    f.host.stopAfterQueries = 2;
    RunResult r = f.kwic("x");
    EXPECT_GT(r.citations, 0);
    EXPECT_LT(r.citations, 5);
    EXPECT_EQ(" 1 key, " + std::to_string(r.citations) + (r.citations == 1 ? " citation" : " citations") +
                  " STOPPED",
              r.countsLine);
    EXPECT_EQ(RunOutcome::Stopped, r.outcome);
    EXPECT_EQ(std::string::npos, f.kwic("x").countsLine.find("STOPPED"));  // the next run is whole

    // During the output: the page ends after the last citation written.
    f.host.queries = 0;
    f.host.stopAfterQueries = searchQueries + 2;
    r = f.kwic("x");
    EXPECT_EQ(1, r.citations);
    EXPECT_EQ(" 1 key, 1 citation STOPPED", r.countsLine);
    EXPECT_EQ("x<BR></BR>\n1,", body(r));
}

// The page streamed into its file as the passes write it has the bytes of the page the run
// returns in memory, in every layout and key source.
TEST(KwicRun, TheStreamedPageIsThePageInMemory) {
    struct Case {
        const char* what;
        bool line, index, keysTable, bold, occFreq;
        int order;
    };
    const Case cases[] = {
        {"KWIC", false, false, false, false, false, 0},
        {"KWIC, bold, counts, left order", false, false, false, true, true, 1},
        {"line", true, false, false, true, true, 0},
        {"index", false, true, false, false, true, 0},
        {"keys table", false, false, true, true, false, 2},
        {"keys table, index", true, true, true, false, true, 0},
    };
    std::string text;
    for (int i = 0; i < 300; ++i) text += "the cat sat on the mat & the dog " + std::to_string(i % 7) + "\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunFixture f;
        f.files({{"a.txt", text}});
        AddKey(f.s, "Keys", "word", "the dog");
        AddKey(f.s, "anyKey", "prefix", "ca sa");
        f.rs.keysTable = c.keysTable;
        f.rs.indexLayout = c.index;
        f.rs.kwicOrder = c.order;
        f.rs.modifier = "word";
        f.s.options.bold = c.bold;
        f.s.options.occFreq = c.occFreq;
        const RunResult memory = c.line ? f.line("cat") : f.kwic("cat");
        ASSERT_TRUE(memory.pageWritten()) << (f.host.messages.empty() ? "" : f.host.messages[0]);
        f.rs.pagePath = f.dir.file("page.htm");
        const RunResult streamed = c.line ? f.line("cat") : f.kwic("cat");
        EXPECT_TRUE(streamed.pageWritten());
        EXPECT_TRUE(streamed.page.empty());
        EXPECT_EQ(memory.countsLine, streamed.countsLine);
        EXPECT_BYTES_EQ(memory.page, readFileBytes(f.rs.pagePath));
        EXPECT_TRUE(f.host.messages.empty());
    }

    // A page file that cannot be made is reported by its folder, and no page is left behind.
    RunFixture f;
    f.files({{"a.txt", text}});
    f.rs.pagePath = f.dir.file("no/such/folder/page.htm");
    const RunResult r = f.kwic("cat");
    EXPECT_EQ(std::vector<std::string>{"The results could not be written to " + f.dir.file("no/such/folder") +
                                       ": No such file or directory"},
              f.host.messages);
    EXPECT_EQ(" 1 key, 300 citations; the page was not written", r.countsLine);
    EXPECT_TRUE(r.pageFailed);
    EXPECT_FALSE(r.pageWritten());
    EXPECT_TRUE(r.page.empty());
    EXPECT_FALSE(fileExists(f.rs.pagePath));
}

// A page that may not be written keeps its bytes and mode, for root too (who may open any
// file), whether the write is refused at the start or fails on the way.
TEST(KwicRun, APageThatCannotBeWrittenKeepsItsBytes) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "the cat sat on the mat " + std::to_string(i) + "\n";
    const std::string old = "<HTML>an older page</HTML>";
    {
        RunFixture f;
        f.files({{"a.txt", text}});
        f.rs.pagePath = f.dir.write("p.htm", old);
        ASSERT_EQ(0, ::chmod(f.rs.pagePath.c_str(), 0444));
        const RunResult r = f.kwic("cat");
        EXPECT_EQ(std::vector<std::string>{"The results could not be written to " + f.dir.path() + ": Permission denied"},
                  f.host.messages);
        EXPECT_TRUE(r.pageFailed);
        EXPECT_EQ(old, readFileBytes(f.rs.pagePath));
        struct stat st;
        ASSERT_EQ(0, ::stat(f.rs.pagePath.c_str(), &st));
        EXPECT_EQ(0444u, st.st_mode & 07777);
    }
    {
        // The disk fills while the page is written (its citations take more room than their
        // records): the old page stays, and nothing is left beside it.
        RunFixture f;
        f.files({{"a.txt", text}});
        f.rs.pagePath = f.dir.file("first.htm");
        const off_t records = recordsSize(f, [&f] { return f.kwic("cat"); }), page = fileSize(f.rs.pagePath);
        ASSERT_LT(records, page);
        f.rs.pagePath = f.dir.write("p.htm", old);
        f.host.messages.clear();
        RunResult r;
        {
            FileSizeLimit limit(static_cast<rlim_t>((records + page) / 2));
            r = f.kwic("cat");
        }
        EXPECT_EQ(std::vector<std::string>{"The results could not be written to " + f.dir.path() + ": File too large"},
                  f.host.messages);
        EXPECT_EQ(" 1 key, 2000 citations; the page was not written", r.countsLine);
        EXPECT_TRUE(r.pageFailed);
        EXPECT_EQ(old, readFileBytes(f.rs.pagePath));
        EXPECT_EQ(std::vector<std::string>{}, folderEntries(f.dir.path(), ".p.htm."));
    }
}

// A temp folder that fills during a run (a file-size limit stands in for it): the records, or
// the page made from them, cannot be written. Either way one message names the folder and the
// reason, the counts line says the page was not written, and the page file keeps what it held.
TEST(KwicRun, AFullTempFolderIsSaidOnceAndInTheCountsLine) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "the cat sat on the mat " + std::to_string(i) + "\n";
    for (bool line : {false, true}) {
        SCOPED_TRACE(line ? "line" : "kwic");
        RunFixture f;
        f.files({{"a.txt", text}});
        f.rs.pagePath = f.dir.file("page.htm");
        const off_t records = recordsSize(f, [&] { return line ? f.line("cat") : f.kwic("cat"); });
        const std::string old = readFileBytes(f.rs.pagePath);
        const off_t page = static_cast<off_t>(old.size());
        ASSERT_LT(records, page);
        const struct {
            const char* full;
            off_t limit;
            std::string counts;
        } cases[] = {
            {"records", records / 2, " 1 key; the page was not written"},
            {"page", (records + page) / 2, " 1 key, 2000 citations; the page was not written"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.full);
            f.host.messages.clear();
            RunResult r;
            {
                FileSizeLimit limit(static_cast<rlim_t>(c.limit));
                r = line ? f.line("cat") : f.kwic("cat");
            }
            EXPECT_EQ(std::vector<std::string>{"The results could not be written to " + f.dir.path() +
                                               ": File too large"},
                      f.host.messages);
            EXPECT_EQ(c.counts, r.countsLine);
            EXPECT_FALSE(r.pageWritten());
            EXPECT_EQ(old, readFileBytes(f.rs.pagePath));
            EXPECT_EQ(std::vector<std::string>{}, folderEntries(f.dir.path(), ".page.htm."));
            // Records with a gap hold no room that a full folder needs.
            if (std::string(c.full) == "records") {
                EXPECT_EQ(0, fileSize(f.rs.contextPath));
            }
        }
    }
}

namespace {

// Stop is pressed as soon as the run says it is in a phase.
struct PhaseStopHost : RecordingHost {
    std::string phase;
    bool stopRequested() const override {
        if (!phase.empty() && !statuses.empty() && statuses.back().rfind(phase, 0) == 0) stop = true;
        return RecordingHost::stopRequested();
    }
};

}  // namespace

// The output phase says what it does: the sort, then the citations. Stop during the sort ends
// the page before any citation, as Stop while citations are written ends it after the last.
TEST(KwicRun, TheOutputPhaseShowsItsStepsAndStopsInEach) {
    std::string text;
    for (int i = 0; i < 36000; ++i) text += std::string(1, static_cast<char>('a' + i % 26)) + " xy\n";
    for (const char* phase : {"", "Sorting", "Writing"}) {
        SCOPED_TRACE(phase);
        TempDir dir;
        Session s;
        PhaseStopHost host;
        host.phase = phase;
        project& p = s.currentProject;
        addLetters(p);
        addMarkers(p);
        p.maxdigits = 1;
        p.filelist = {dir.write("a.txt", text)};
        p.filecount = 1;
        ASSERT_TRUE(Create_code_tablesKPM(s.scanner, p, host));
        RunSettings rs;
        rs.contextPath = dir.file("context.txt");
        rs.pagePath = dir.file("page.htm");
        rs.referenceFormat = "L";
        rs.kwicOrder = 1;  // Left context: the hits need sorting
        rs.modifier = "word";
        rs.typedKey = "xy";
        ConcordanceEngine engine;
        const RunResult r = DoOnKwic(engine, s, rs, host);
        const std::vector<std::string> steps(host.statuses.begin() + 1, host.statuses.end());
        const std::string page = readFileBytes(rs.pagePath);
        EXPECT_EQ("</BODY>\n</HTML>\n", page.substr(page.size() - 16));
        if (std::string(phase).empty()) {
            EXPECT_EQ((std::vector<std::string>{"Sorting 36000 hits", "Writing citations"}), steps);
            EXPECT_EQ(" 1 key, 36000 citations", r.countsLine);
            EXPECT_EQ(15000, host.lastProgress);
            EXPECT_FALSE(host.progressBeyondRange);
        } else if (std::string(phase) == "Sorting") {
            EXPECT_EQ(std::vector<std::string>{"Sorting 36000 hits"}, steps);
            EXPECT_EQ(" 1 key, 0 citations STOPPED", r.countsLine);
            EXPECT_EQ(std::string::npos, page.find("<BR></BR>"));
        } else {
            EXPECT_EQ((std::vector<std::string>{"Sorting 36000 hits", "Writing citations"}), steps);
            EXPECT_EQ(" 1 key, 0 citations STOPPED", r.countsLine);
        }
        EXPECT_EQ("File 1/1 a.txt", host.statuses.front());
    }
}

TEST(KwicRun, KeySources) {
    {
        // A key without letter words: no page, the hint, zero counts; the key is still kept.
        RunFixture f;
        f.files({{"a.txt", "x\n"}});
        RunResult r = f.kwic("!! ");
        EXPECT_FALSE(r.pageWritten());
        EXPECT_TRUE(r.showKeyHint);
        EXPECT_EQ(" 0 keys, 0 citations", r.countsLine);
        EXPECT_EQ(1u, f.s.keyTexts.size());
        f.rs.kind = "anyKey";
        EXPECT_EQ(" anyKey, 0 citations", f.kwic("!").countsLine);
    }
    {
        // The keys table: a row without words is skipped, the next row still gets its separator.
        RunFixture f;
        f.files({{"a.txt", "x\ny\n"}});
        AddKey(f.s, "Keys", "word", "x");
        AddKey(f.s, "anyKey", "word", "!!");
        AddKey(f.s, "Keys", "word", "y");
        f.rs.keysTable = true;
        f.rs.indexLayout = true;
        RunResult r = f.kwic("");
        EXPECT_EQ("x<BR></BR>\n1,<BR></BR>\n<BR></BR>\ny<BR></BR>\n2,", body(r));
        EXPECT_EQ(" 3 Entries, 2 citations", r.countsLine);
        // A typed key joins the table as its last row and is searched with it.
        f.rs.modifier = "word";
        r = f.kwic("x");
        EXPECT_EQ(" 3 Entries, 2 citations", r.countsLine);
        r = f.kwic("y x");
        EXPECT_EQ(" 4 Entries, 4 citations", r.countsLine);
    }
    {
        RunFixture f;
        f.files({{"a.txt", "x\n"}});
        f.rs.keysTable = true;
        RunResult r = f.kwic("");
        EXPECT_FALSE(r.pageWritten());
        EXPECT_EQ(" 0 Entries, 0 citations", r.countsLine);
        f.rs.kind = "Phrase";
        EXPECT_EQ(" 1 Entry, 1 citation", f.kwic("x").countsLine);
    }
    {
        // A missing first file is reported once for the whole table.
        RunFixture f;
        f.files({{"a.txt", "x\n"}});
        f.s.currentProject.filelist[0] = "gone.txt";
        AddKey(f.s, "Keys", "word", "x");
        AddKey(f.s, "Keys", "word", "y");
        f.rs.keysTable = true;
        RunResult r = f.kwic("");
        EXPECT_EQ(std::vector<std::string>{"No such file as " + f.dir.file("gone.txt")}, f.host.messages);
        EXPECT_TRUE(r.pageWritten());
        EXPECT_EQ("", body(r));
    }
    {
        // Stop ends the whole table, not only its current row.
        RunFixture f;
        f.files({{"a.txt", "x x x\ny\n"}});
        AddKey(f.s, "Keys", "word", "x");
        AddKey(f.s, "Keys", "word", "y");
        f.rs.keysTable = true;
        f.rs.indexLayout = true;
        f.host.stopAfterQueries = 2;
        RunResult r = f.kwic("");
        EXPECT_EQ(std::string::npos, body(r).find("y<BR>"));
        EXPECT_EQ(RunOutcome::Stopped, r.outcome);
        EXPECT_NE(std::string::npos, r.countsLine.find("STOPPED"));
    }
}

TEST(KwicRun, KeywordRuns) {
    // Keywords come in the key bar's order, and the project keeps that order afterwards.
    RunFixture f;
    f.files({{"a.txt", "a b b b c c\n"}});
    project& p = f.s.currentProject;
    p.keyWords = {"a", "b", "c"};
    p.keyWordFreq = {1, 3, 2};
    p.keyWordIndex = {0, 1, 2};
    f.rs.keywords = true;
    f.rs.modifier = "";
    f.rs.sortMode = 3;
    f.rs.indexLayout = true;
    RunResult r = f.kwic("");
    EXPECT_EQ("b<BR></BR>\n1,1,1,<BR></BR>\n<BR></BR>\nc<BR></BR>\n1,1,<BR></BR>\n<BR></BR>\na<BR></BR>\n1,", body(r));
    EXPECT_EQ((std::vector<std::string>{"b", "c", "a"}), p.keyWords);
    EXPECT_EQ(" 3 keys, 6 citations", r.countsLine);
    EXPECT_TRUE(f.s.keyTexts.empty());

    // Keywords are compared as the vocabulary spells them.
    struct Case {
        bool merged;
        const char* keyword;
        long citations;
    };
    for (const Case& c : {Case{false, "London", 1}, Case{true, "london", 2}}) {
        RunFixture g;
        g.s.currentProject.capitaloption = c.merged;
        g.files({{"a.txt", "London london\n"}});
        g.s.currentProject.keyWords = {c.keyword};
        g.s.currentProject.keyWordFreq = {1};
        g.s.currentProject.keyWordIndex = {0};
        g.rs.keywords = true;
        g.s.options.let = true;
        EXPECT_EQ(c.citations, g.kwic("").citations) << c.keyword;
    }
}

TEST(FilteredVocabulary, WordsOfAcceptedPassages) {
    RunFixture f;
    f.files({{"a.txt", "The the cat\n<A q>the dog\n"}});
    PassSettings ps;
    ps.reader.referenceFormat = "A";
    ps.reader.projectDir = f.dir.path();
    ps.contextPath = f.rs.contextPath;
    YieldClock clock(f.host);
    f.engine.setUpPasses(f.s.scanner, f.s.currentProject, &f.s.referenceFilters, clock, ps);
    std::vector<std::string> words;
    std::vector<long> counts, indexes;
    ASSERT_EQ(RunOutcome::Completed, f.engine.VocabFiltered(words, counts, indexes, f.s.rankKeys));
    EXPECT_EQ((std::vector<std::string>{"cat", "dog", "The", "the"}), words);
    EXPECT_EQ((std::vector<long>{1, 1, 1, 2}), counts);
    EXPECT_EQ((std::vector<long>{0, 1, 2, 3}), indexes);

    f.s.referenceFilters.isFiltered = true;
    f.s.referenceFilters.Setfilter("A:q", f.host);
    ASSERT_EQ(RunOutcome::Completed, f.engine.VocabFiltered(words, counts, indexes, f.s.rankKeys));
    EXPECT_EQ((std::vector<std::string>{"dog", "the"}), words);

    f.s.currentProject.capitaloption = true;
    f.s.referenceFilters.isFiltered = false;
    ASSERT_TRUE(Create_code_tablesKPM(f.s.scanner, f.s.currentProject, f.host));
    ASSERT_EQ(RunOutcome::Completed, f.engine.VocabFiltered(words, counts, indexes, f.s.rankKeys));
    EXPECT_EQ((std::vector<std::string>{"cat", "dog", "the"}), words);
    EXPECT_EQ((std::vector<long>{1, 1, 3}), counts);

    f.s.currentProject.filelist[0] = "gone.txt";
    words = {"kept"};
    EXPECT_EQ(RunOutcome::NoFile, f.engine.VocabFiltered(words, counts, indexes, f.s.rankKeys));
    EXPECT_EQ(std::vector<std::string>{"kept"}, words);
    EXPECT_EQ("No such file as " + f.dir.file("gone.txt"), f.host.messages.back());
}

// A stop filter met while the search passes the blanks between a word no key can match and a
// word that matches ends the search after that word, as it does where every word is tested:
// the key spelt out is searched as the same key with a wildcard, which every word is tested
// against. The stopping reference is moved through every column of a line.
TEST(KwicRun, AStopFilterEndsTheSearchAtTheSameWordWhateverIsPassedBy) {
    std::string line = "bb";
    line.append(20, ' ');
    line += "key\n";  // 27 slots: bb, 20 blanks, key, the end-of-line mark, the line end
    for (int shift = 0; shift < 27; ++shift) {
        std::string text;
        for (int i = 0; i < 1300; ++i) {
            if (i == 1000) text += "<A 3>";
            text += line;
            if (i == 998) text.insert(text.size() - 1, std::string(static_cast<size_t>(shift), ' '));
        }
        RunFixture f;
        f.files({{"a.txt", text}});
        PassSettings ps;
        ps.reader.referenceFormat = "A";
        ps.reader.projectDir = f.dir.path();
        ps.contextPath = f.rs.contextPath;
        ReferenceFilterSets& filters = f.s.referenceFilters;
        filters.isFiltered = true;
        filters.stop.rows = 1;
        filters.stop.style['A'] = kStyleFormula;
        filters.stop.filter[0]['A'] = "3";
        YieldClock clock(f.host);
        f.engine.setUpPasses(f.s.scanner, f.s.currentProject, &filters, clock, ps);
        std::string plain, wild;
        long plainCited = 0, wildCited = 0;
        PageSink plainPage(plain), wildPage(wild);
        ASSERT_EQ(RunOutcome::Completed,
                  f.engine.concordances({RunKeyList{"Keys", "word", {"key"}}}, plainCited, plainPage));
        ASSERT_EQ(RunOutcome::Completed,
                  f.engine.concordances({RunKeyList{"Keys", "word", {"ke?"}}}, wildCited, wildPage));
        EXPECT_GT(wildCited, 0) << shift;
        EXPECT_LT(wildCited, 1300) << shift;
        EXPECT_EQ(wildCited, plainCited) << shift;
        // The pages but for their headings.
        ASSERT_NE(std::string::npos, wild.find("<BR>"));
        ASSERT_NE(std::string::npos, plain.find("<BR>"));
        EXPECT_TRUE(wild.substr(wild.find("<BR>")) == plain.substr(plain.find("<BR>"))) << shift;
    }
}
