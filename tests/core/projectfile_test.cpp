/*
 * Writes projects as XML text, loads them back into a Session and compares bytes, fields, messages
 * and scanner state. Data starts in richProject and someCounts, passes through SaveProject or
 * ProjectFileText into a file in a TempDir, and returns through GetJexFile, while a RecordingHost
 * collects what the user would be told. The golden tests pin the written form, the round trips
 * show what survives a load, and editedFile turns good text into variants and damaged files. A
 * refused load must leave the session as it was; an accepted one also compiles the scanner. The
 * fixtures and the expected texts depend on each other: a line added to richProject's output moves
 * the line numbers in the error messages.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/project/commit.h"
#include "core/project/projectfile.h"
#include "core/scanner/kpm.h"
#include "core/scanner/scanner.h"
#include "core/session/session.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace {

// Puts a carriage return before each line feed, since project files are written with CRLF while
// the literals here hold bare LF: "a\nb" becomes "a\r\nb". The input must not contain CRLF
// already, or the carriage return would be doubled.
std::string crlf(const std::string& lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The head of every project file, written out here independently of the writer.
const std::string kHead = R"(<?xml version="1.0" standalone="yes"?>
<!DOCTYPE jex [
<!ELEMENT jex (parameters, distributions, vocabularies)>
<!ATTLIST jex producedby CDATA #REQUIRED>
<!ELEMENT parameters (project, scanningrules)>
<!ELEMENT project (title, date, time, os, filecount, filelist, totallinecount, 
totalline, wordcount, vocabcount, maxwordwidth, maxdigits, rcount)>
<!ELEMENT scanningrules (msfont, buildvocabcheck, capitaloption, map, alphabet,
capital, smaller, codings, referoption, begin, end, eol, join, endhyphen, 
sentence, rmkey, rmcontext,
begincomment, endcomment, reflist, refsused, others )>
<!ELEMENT filelist (filepath+)>
<!ELEMENT msfont (charset, bold, italic, name, size, strikethru, underline, weight)>
<!ELEMENT reflist (row*)>
<!ELEMENT row (symbol, value, meaning)>
<!ELEMENT distributions (distribution*)>
<!ELEMENT distribution (d*)>
<!ELEMENT d (a, b)>
<!ELEMENT a (#PCDATA)>
<!ELEMENT b (#PCDATA)>
<!ELEMENT vocabularies (vocabulary*)>
<!ELEMENT vocabulary (e*)>
<!ELEMENT e (w, f)>
<!ELEMENT sentence (#PCDATA)>
<!ELEMENT rmkey (#PCDATA)>
<!ELEMENT rmcontext (#PCDATA)>
<!ELEMENT others (#PCDATA)>
<!ELEMENT title (#PCDATA)>
<!ELEMENT date (#PCDATA)>
<!ELEMENT time (#PCDATA)>
<!ELEMENT os (#PCDATA)>
<!ELEMENT totallinecount (#PCDATA)>
<!ELEMENT totalline (#PCDATA)>
<!ELEMENT wordcount (#PCDATA)>
<!ELEMENT vocabcount (#PCDATA)>
<!ELEMENT maxwordwidth (#PCDATA)>
<!ELEMENT maxdigits (#PCDATA)>
<!ELEMENT rcount (#PCDATA)>
<!ELEMENT buildvocabcheck (#PCDATA)>
<!ELEMENT capitaloption (#PCDATA)>
<!ELEMENT map (#PCDATA)>
<!ELEMENT alphabet (#PCDATA)>
<!ELEMENT capital (#PCDATA)>
<!ELEMENT smaller (#PCDATA)>
<!ELEMENT codings (#PCDATA)>
<!ELEMENT referoption (#PCDATA)>
<!ELEMENT begin (#PCDATA)>
<!ELEMENT end (#PCDATA)>
<!ELEMENT eol (#PCDATA)>
<!ELEMENT join (#PCDATA)>
<!ELEMENT endhyphen (#PCDATA)>
<!ELEMENT begincomment (#PCDATA)>
<!ELEMENT endcomment (#PCDATA)>
<!ELEMENT filecount (#PCDATA)>
<!ELEMENT filepath (#PCDATA)>
<!ELEMENT bold (#PCDATA)>
<!ELEMENT charset (#PCDATA)>
<!ELEMENT italic (#PCDATA)>
<!ELEMENT name (#PCDATA)>
<!ELEMENT size (#PCDATA)>
<!ELEMENT strikethru (#PCDATA)>
<!ELEMENT underline (#PCDATA)>
<!ELEMENT weight (#PCDATA)>
<!ELEMENT symbol (#PCDATA)>
<!ELEMENT value (#PCDATA)>
<!ELEMENT meaning (#PCDATA)>
<!ELEMENT w (#PCDATA)>
<!ELEMENT f (#PCDATA)>
<!ELEMENT refsused (#PCDATA)>
]>
<jex producedby="jex4.0">
)";

// A fixed stamp keeps the written bytes the same on each run. The date begins with a blank, so it
// also shows that a leading blank is written as a reference and comes back on loading.
const SaveStamp kStamp{" 5 March 2011", "14:03:59", "Linux 6.1 x86_64"};

// The fixture behind most tests here. GoldenBytes spells out its written form and the damaged-file
// cases quote its line numbers, so a change to a value or to the number of rows, files or words
// has to be carried into both.
project richProject() {
    project p;
    p.title = "Caf\xE9 \"A&B\" <1>";
    p.filelist = {"/data/a/story.txt", "/data/b/second part.txt"};
    p.filecount = 2;
    p.totallinecount = 12;
    p.totalline = 12;
    p.wordcount = 57;
    p.vocabcount = 31;
    p.maxwordwidth = 9;
    p.maxdigits = 2;
    p.name = "Courier New";
    // Encoding 33 and charset 0 belong together: this pair is saved with an empty rmkey and loads
    // back as 33. The later projects change both fields in step for the same reason.
    p.encoding = 33;
    p.charset = 0;
    p.buildvocabcheck = true;
    p.capitaloption = true;
    p.map = "0123456";
    p.alphabet = "English";
    p.capital = "ABC";
    p.smaller = "abc";
    p.codings = "111";
    // The writer has no element for the hint, so this text is absent from the golden body and the
    // loaded project gets a single blank instead.
    p.hint = "CP1252 ";
    p.referoption = true;
    p.begin = "<";
    p.end = ">";
    p.commentoption = true;
    p.rmcontext = "1";
    p.begincomment = "((";
    p.endcomment = "))";
    // An empty end-of-line marker is written as one blank, so this field does not come back as it
    // was; expectSameSavedFields allows for that.
    p.eol = "";
    p.endhyphen = "-";
    p.refValue['B'] = "1";
    p.refMeaning['B'] = "Book";
    p.refValue['K'] = "a b";
    p.refMeaning['K'] = "Kapitel & Vers";
    // L is marked as used but has neither value nor meaning. It therefore appears in refsused as
    // part of BKL, yet gets no row in the reflist.
    p.refsused['B'] = p.refsused['K'] = p.refsused['L'] = 1;
    p.others = ",. ";
    p.keyWords = {"caf\xE9", "and"};
    p.keyWordFreq = {2, 5};
    p.keyWordIndex = {0, 1};
    p.vocabWords = p.keyWords;
    p.vocabFreq = p.keyWordFreq;
    p.vocabIndex = {0, 1};
    p.vocabFlag = {1, 1};
    return p;
}

// Counts indexed by byte value. Bytes with a count of zero are left out of the file, so these four
// entries give exactly four d elements; 233 lies above ASCII and checks that high bytes are
// counted as unsigned.
std::array<long, 256> someCounts() {
    std::array<long, 256> d{};
    d[32] = 100;
    d[44] = 3;
    d[97] = 20;
    d[233] = 4;
    return d;
}

// Pins the complete output byte for byte, so an unintended change in element order, escaping or
// line ends fails here even when the reader would still accept the file.
TEST(ProjectFile, GoldenBytes) {
    // Blanks, double quotes, ampersands, angle brackets and the byte E9 appear as decimal
    // references, so E9 becomes 233, while slashes, colons, commas and round brackets stay as they
    // are. The empty line after the root's end tag belongs to the file too. The literal has LF
    // line ends and is converted by crlf before the comparison.
    const std::string body = R"(<parameters>
<project>
<title>Caf&#233;&#32;&#34;A&#38;B&#34;&#32;&#60;1&#62;</title>
<date>&#32;5&#32;March&#32;2011</date>
<time>14:03:59</time>
<os>Linux&#32;6.1&#32;x86_64</os>
<filecount>2</filecount>
<filelist>
<filepath>/data/a/story.txt</filepath>
<filepath>/data/b/second&#32;part.txt</filepath>
</filelist>
<totallinecount>12</totallinecount>
<totalline>12</totalline>
<wordcount>57</wordcount>
<vocabcount>31</vocabcount>
<maxwordwidth>9</maxwordwidth>
<maxdigits>2</maxdigits>
<rcount>0</rcount>
</project>
<scanningrules>
<msfont>
<charset>0</charset>
<bold>False</bold>
<italic>True</italic>
<name>Courier&#32;New</name>
<size>8.25</size>
<strikethru>False</strikethru>
<underline>False</underline>
<weight>400</weight>
</msfont>
<buildvocabcheck>1</buildvocabcheck>
<capitaloption>merge</capitaloption>
<map>0123456</map>
<alphabet>English</alphabet>
<capital>ABC</capital>
<smaller>abc</smaller>
<codings>111</codings>
<referoption>type1</referoption>
<begin>&#60;</begin>
<end>&#62;</end>
<eol>&#32;</eol>
<join></join>
<endhyphen>-</endhyphen>
<sentence></sentence>
<rmkey></rmkey>
<rmcontext>1</rmcontext>
<begincomment>((</begincomment>
<endcomment>))</endcomment>
<reflist>
<row><symbol>B</symbol><value>1</value><meaning>Book</meaning></row>
<row><symbol>K</symbol><value>a&#32;b</value><meaning>Kapitel&#32;&#38;&#32;Vers</meaning></row>
</reflist>
<refsused>BKL</refsused>
<others>,.&#32;</others>
</scanningrules>
</parameters>
<distributions>
<distribution>
<d><a>32</a><b>100</b></d>
<d><a>44</a><b>3</b></d>
<d><a>97</a><b>20</b></d>
<d><a>233</a><b>4</b></d>
</distribution>
</distributions>
<vocabularies>
<vocabulary>
<e><w>caf&#233;</w><f>2</f></e>
<e><w>and</w><f>5</f></e>
</vocabulary>
</vocabularies>
</jex>

)";
    TempDir dir;
    RecordingHost host;
    const std::string path = dir.file("Project1.jex");
    // Setting one flag away from its default shows that the style reaches the file: italic is True
    // in the golden text while bold, strikethru and underline stay False. The other tests leave
    // the style argument out.
    ProjectFontStyle style;
    style.italic = true;
    ASSERT_TRUE(SaveProject(path, richProject(), someCounts(), kStamp, host, style));
    EXPECT_TRUE(host.messages.empty());
    const std::string bytes = readFileBytes(path);
    EXPECT_BYTES_EQ(crlf(kHead + body), bytes);
    // The head is 70 lines, then the root.
    size_t lines = 0, pos = 0;
    while (lines < 70 && (pos = bytes.find("\r\n", pos)) != std::string::npos) pos += 2, ++lines;
    EXPECT_EQ(bytes.compare(pos, 27, "<jex producedby=\"jex4.0\">\r\n"), 0);
}

// The other end of the range from richProject: no reference rows, counts or words. The empty
// containers must still be written with their start and end tags, and the result must load.
TEST(ProjectFile, MinimalProjectGoldenAndSummary) {
    project p;
    p.title = "T";
    p.filelist = {"/a.txt"};
    p.filecount = 1;
    p.name = "Courier New";
    p.eol = " ";
    p.refsused['L'] = 1;
    const std::string text = ProjectFileText(p, {}, kStamp);
    const std::string middle = crlf(
        "<reflist>\n</reflist>\n<refsused>L</refsused>\n<others></others>\n"
        "</scanningrules>\n</parameters>\n<distributions>\n<distribution>\n</distribution>\n"
        "</distributions>\n<vocabularies>\n<vocabulary>\n</vocabulary>\n</vocabularies>\n"
        "</jex>\n\n");
    // Without this check a text shorter than the expected ending would make the subtraction in the
    // next line wrap round, and substr would throw instead of the test reporting a failure.
    ASSERT_GE(text.size(), middle.size());
    EXPECT_BYTES_EQ(middle, text.substr(text.size() - middle.size()));
    EXPECT_NE(text.find(crlf("<filelist>\n<filepath>/a.txt</filepath>\n</filelist>\n")),
              std::string::npos);
    EXPECT_NE(text.find(crlf("<referoption>none</referoption>\n")), std::string::npos);
    EXPECT_NE(text.find(crlf("<rmcontext></rmcontext>\n")), std::string::npos);

    TempDir dir;
    RecordingHost host;
    Session s;
    const std::string path = dir.write("p.jex", text);
    ProjectLoadResult r = GetJexFile(s, path, host);
    // The message list is tested for emptiness before its first entry is used, because a load
    // could fail without a message and indexing an empty vector is undefined.
    ASSERT_TRUE(r.ok) << (host.messages.empty() ? "" : host.messages[0]);
    EXPECT_EQ(r.statusPath, path);
    EXPECT_EQ(r.statusTitle, "T");
    // One file gives the singular, and the parts for lines, words and vocabulary are absent;
    // LoadResultTexts shows the full form for a project that has counts.
    EXPECT_EQ(r.statusSummary, "1 file");
    EXPECT_EQ(r.keyWordsSummary, "No words selected");
    EXPECT_EQ(r.referenceFormat, "L");
}

// The arguments are not interchangeable: a is the project that was saved and b the one loaded from
// its file. Most fields must be equal, but a few are expected in the form loading gives them.
// Date, time, os, rmkey and the distribution depend on the stamp and the case, so the caller
// checks those.
void expectSameSavedFields(const project& a, const project& b) {
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.filelist, b.filelist);
    EXPECT_EQ(a.filecount, b.filecount);
    EXPECT_EQ(a.totallinecount, b.totallinecount);
    EXPECT_EQ(a.totalline, b.totalline);
    EXPECT_EQ(a.wordcount, b.wordcount);
    EXPECT_EQ(a.vocabcount, b.vocabcount);
    EXPECT_EQ(a.maxwordwidth, b.maxwordwidth);
    EXPECT_EQ(a.maxdigits, b.maxdigits);
    EXPECT_EQ(a.rcount, b.rcount);
    EXPECT_EQ(a.charset, b.charset);
    EXPECT_EQ(a.encoding, b.encoding);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.buildvocabcheck, b.buildvocabcheck);
    EXPECT_EQ(a.capitaloption, b.capitaloption);
    EXPECT_EQ(a.map, b.map);
    EXPECT_EQ(a.alphabet, b.alphabet);
    EXPECT_EQ(a.capital, b.capital);
    EXPECT_EQ(a.smaller, b.smaller);
    EXPECT_EQ(a.codings, b.codings);
    EXPECT_EQ(a.referoption, b.referoption);
    EXPECT_EQ(a.begin, b.begin);
    EXPECT_EQ(a.end, b.end);
    // An empty marker is saved as a blank, so a blank is the right result both for an empty marker
    // and for a blank one.
    EXPECT_EQ(a.eol.empty() ? std::string(" ") : a.eol, b.eol);
    EXPECT_EQ(a.join, b.join);
    EXPECT_EQ(a.endhyphen, b.endhyphen);
    EXPECT_EQ(a.sentence, b.sentence);
    EXPECT_EQ(a.commentoption, b.commentoption);
    EXPECT_EQ(a.begincomment, b.begincomment);
    EXPECT_EQ(a.endcomment, b.endcomment);
    EXPECT_EQ(a.refValue, b.refValue);
    EXPECT_EQ(a.refMeaning, b.refMeaning);
    // Reference flags survive for the capital letters A to Z; any other index must be clear after
    // loading. They are compared as set or not set because the file lists letters and has no room
    // for a number.
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'A' && c <= 'Z');
        EXPECT_EQ(letter ? a.refsused[c] > 0 : false, b.refsused[c] > 0) << c;
    }
    EXPECT_EQ(a.others, b.others);
    EXPECT_EQ(a.keyWords, b.keyWords);
    EXPECT_EQ(a.keyWordFreq, b.keyWordFreq);
    // After loading, the keywords are the whole vocabulary, each one flagged.
    EXPECT_EQ(b.vocabWords, b.keyWords);
    EXPECT_EQ(b.vocabFreq, b.keyWordFreq);
    EXPECT_EQ(b.vocabFlag, std::vector<long>(b.keyWords.size(), 1));
    // Words come back numbered in file order, so three words give the index 0, 1, 2 in both index
    // lists, whatever the saved project held there.
    std::vector<long> index(b.keyWords.size());
    for (size_t i = 0; i < index.size(); ++i) index[i] = static_cast<long>(i);
    EXPECT_EQ(b.vocabIndex, index);
    EXPECT_EQ(b.keyWordIndex, index);
    // No hint was written, and the reader leaves a blank at the end of whatever hint it finds, so
    // having none gives one blank.
    EXPECT_EQ(b.hint, " ");
}

// Each case is saved, loaded into a session with leftover flags, compared field by field and
// written again. The second writing catches a loss that the field comparison does not look at.
TEST(ProjectFile, RoundTripsKeepEveryField) {
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop. The result includes NUL, CR and LF, which would break the text or be changed as line
    // ends if they were not escaped.
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));

    project rich = richProject();
    project bytes = richProject();  // every byte value in every text field
    bytes.title = all;
    // Both paths are absolute, because a relative one would come back joined to the project file's
    // directory and fail the comparison. The first holds UTF-8 bytes, which must pass through one
    // by one.
    bytes.filelist = {"/x/\xC3\xA9t\xC3\xA9 & \"q\".txt", "/y/<z>"};
    bytes.name = "Liberation Mono";
    bytes.alphabet = "Mine " + all;
    // These three strings run in parallel, one position for each character of the alphabet, so
    // they are given the same length of 256.
    bytes.capital = bytes.smaller = bytes.codings = all;
    bytes.begin = all;
    bytes.end = "]]";
    bytes.join = "=";
    bytes.endhyphen = all;
    bytes.begincomment = "{ ";
    bytes.endcomment = " }";
    bytes.eol = "//";
    // No element bears this option's name, so the loaded value has to be worked out from other
    // elements. richProject covers it set, with rmcontext 1, and this case covers it clear, with
    // rmcontext empty.
    bytes.commentoption = false;
    bytes.rmcontext.clear();
    // A gets a value without a meaning and Z a meaning without a value, so half-filled rows must
    // survive. B and K keep their rows from richProject although their flags are cleared below,
    // which shows that rows do not depend on refsused.
    bytes.refValue['A'] = all;
    bytes.refMeaning['Z'] = "\"&\"";
    bytes.refsused.fill(0);
    bytes.refsused['A'] = bytes.refsused['Z'] = 1;
    bytes.others = all;
    // The vocabulary lists still hold richProject's two words, so the three words expected after
    // loading can only come from the keywords. They include an empty word and one made of every
    // byte value.
    bytes.keyWords = {all, "", "a b"};
    // The frequencies cover zero and 2147483647, the largest value of a 32-bit signed integer.
    bytes.keyWordFreq = {1, 0, 2147483647L};
    bytes.keyWordIndex = {0, 1, 2};

    project greek = richProject();  // CP1253 carries its own charset number
    greek.encoding = 34;
    greek.charset = 161;
    greek.title = "\xC1\xE8\xE7\xED\xE1";
    project iso = richProject();  // ISO-8859-7 has none: the code page is named in rmkey
    iso.encoding = 7;
    iso.charset = 0;
    project koi = richProject();
    koi.encoding = 17;
    koi.charset = 0;
    project unknownNumber = richProject();  // an unknown number is kept, default page
    unknownNumber.charset = 7;

    struct Case {
        const char* what;
        project p;
        std::array<long, 256> counts;
        const char* rmkey;
    };
    std::array<long, 256> allCounts{};
    // Each byte gets a different count, so a count stored under the wrong byte is noticed. The
    // largest is 255 times 1000003, or 255000765, which fits even a 32-bit long.
    for (int b = 0; b < 256; ++b) allCounts[b] = b * 1000003L;
    const Case cases[] = {
        {"rich", rich, someCounts(), ""},
        {"all bytes", bytes, allCounts, ""},
        {"CP1253", greek, someCounts(), ""},
        {"ISO8859_7", iso, someCounts(), "ISO8859_7"},
        {"KOI8", koi, {}, "KOI8"},
        {"charset 7", unknownNumber, {}, ""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        RecordingHost host;
        // The cases share one path, so from the second on each save has to replace an existing
        // file completely; a longer previous file must leave nothing behind.
        const std::string path = dir.file("rt.jex");
        ASSERT_TRUE(SaveProject(path, c.p, c.counts, kStamp, host)) << c.what;
        Session s;
        // The flags start out true so that the check for an all-false array proves that loading
        // cleared them; in a fresh session they might be false already.
        s.letterFlag.fill(true);
        ProjectLoadResult r = GetJexFile(s, path, host);
        ASSERT_TRUE(r.ok) << c.what << ": " << (host.messages.empty() ? "" : host.messages[0]);
        EXPECT_TRUE(host.messages.empty()) << c.what;
        // The helper's failures give only its own lines, so the trace adds which project was being
        // compared.
        SCOPED_TRACE(c.what);
        expectSameSavedFields(c.p, s.currentProject);
        EXPECT_EQ(s.currentProject.date, kStamp.date);
        EXPECT_EQ(s.currentProject.time, kStamp.time);
        EXPECT_EQ(s.currentProject.os, kStamp.os);
        EXPECT_EQ(s.currentProject.rmkey, c.rmkey);
        EXPECT_EQ(s.distribution, c.counts);
        EXPECT_EQ(s.letterFlag, (std::array<bool, 256>{}));
        // Written again, the file is the same.
        EXPECT_BYTES_EQ(ProjectFileText(c.p, c.counts, kStamp),
                        ProjectFileText(s.currentProject, s.distribution, kStamp));
    }
}

TEST(ProjectFile, LoadResultTexts) {
    TempDir dir;
    RecordingHost host;
    project p = richProject();
    // Only the words and their frequencies are replaced; the index and vocabulary lists still have
    // two entries. Saving goes by keyWords, so five words are loaded all the same.
    p.keyWords = {"one", "two", "three", "four", "five"};
    p.keyWordFreq = {1, 2, 3, 4, 5};
    const std::string path = dir.file("k.jex");
    ASSERT_TRUE(SaveProject(path, p, {}, kStamp, host));
    Session s;
    ProjectLoadResult r = GetJexFile(s, path, host);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.statusTitle, p.title);
    // The vocabulary figure is the saved vocabcount of 31, not the five words in the list.
    EXPECT_EQ(r.statusSummary, "2 files, 12 lines, 57 words, 31 word vocabulary");
    // The count covers the five words, but only the first three are named, each followed by a
    // comma, so the text ends in one.
    EXPECT_EQ(r.keyWordsSummary, "5 words: one,two,three,");
    EXPECT_EQ(r.referenceFormat, "BKL");
    EXPECT_EQ(s.currentProject.vocabWords.size(), 5u);
}

// A project file in the form the writer makes, with some lines replaced.
std::string editedFile(const std::vector<std::pair<std::string, std::string>>& edits,
                       const project& p = richProject()) {
    // Starts from the written form, which has CRLF, so a search text that spans lines must contain
    // \r\n to be found.
    std::string text = ProjectFileText(p, someCounts(), kStamp);
    for (const auto& [from, to] : edits) {
        // The search begins at the start of the text each time and only the first match is
        // replaced, so a search text should be unique, and a later edit can match what an earlier
        // one put in.
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        // A text that is not found has already failed the test; skipping the replacement keeps
        // replace from throwing on npos, so the remaining edits still run.
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
}

TEST(ProjectFile, ReaderVariations) {
    TempDir dir;
    RecordingHost host;
    // Uses EXPECT because a fatal ASSERT returns without a value, which a lambda returning a
    // result does not allow. The host is shared by the blocks below, so the latest message is the
    // one that belongs to this load.
    auto load = [&](const std::string& bytes, Session& s) {
        ProjectLoadResult r = GetJexFile(s, dir.write("v.jex", bytes), host);
        EXPECT_TRUE(r.ok) << (host.messages.empty() ? "" : host.messages.back());
        return r;
    };
    {   // LF line ends, a second line in capitals, a capless group and a hint, small letters
        // in refsused, charset 161, relative paths.
        Session s;
        // The alphabet is split into two groups to show that they add up. The capless XY goes into
        // both capital and smaller, with codings 11; then Z, z and 1 are appended, giving XYZ, XYz
        // and 111.
        std::string text = editedFile({{"<!DOCTYPE jex [", "<!DOCTYPE JEX ["},
                                       {"<capital>ABC</capital>\r\n<smaller>abc</smaller>",
                                        "<capless>XY</capless>"},
                                       {"<codings>111</codings>",
                                        "<codings>11</codings>\r\n<capital>Z</capital><smaller>z</smaller>"
                                        "<codings>1</codings><hint>CP1252&#32;x</hint>"},
                                       {"<refsused>BKL</refsused>", "<refsused>bk1?</refsused>"},
                                       {"<charset>0</charset>", "<charset>161</charset>"},
                                       {"<filepath>/data/a/story.txt</filepath>",
                                        "<filepath>story.txt</filepath>"}});
        std::string lf;
        for (char c : text)
            if (c != '\r') lf += c;
        const std::string path = dir.path() + "/v.jex";
        load(lf, s);
        const project& p = s.currentProject;
        EXPECT_EQ(p.capital, "XYZ");
        EXPECT_EQ(p.smaller, "XYz");
        EXPECT_EQ(p.codings, "111");
        // The reference 32 inside the hint is decoded to a blank, and one more blank is added at
        // the end.
        EXPECT_EQ(p.hint, "CP1252 x ");
        // From the text bk1? the small letters set the flags of B and K, the digit and the
        // question mark are dropped, and L stays clear because the new text no longer names it.
        EXPECT_EQ(p.refsused['B'], 1);
        EXPECT_EQ(p.refsused['K'], 1);
        EXPECT_EQ(p.refsused['L'], 0);
        EXPECT_EQ(p.refsused['1'], 0);
        EXPECT_EQ(p.charset, 161);
        // The file has no code page name, so the encoding is found from the number: 161 leads to
        // 34, the pair that the CP1253 round trip uses.
        EXPECT_EQ(p.encoding, 34);
        // A relative path is taken from the directory of the project file, not from the working
        // directory; the absolute second path is left alone.
        EXPECT_EQ(p.filelist[0], dir.path() + "/story.txt");
        EXPECT_EQ(p.filelist[1], "/data/b/second part.txt");
    }
    {   // A filecount below the list keeps both; an empty eol reads as a blank; a charset
        // number no page carries keeps its number on the default page; no distribution and no
        // vocabulary clear those of the previous project.
        Session s;
        // Leftovers of an earlier project are planted so that the empty lists and zero counts
        // checked below prove that loading replaced them instead of adding to them.
        s.currentProject.keyWords = {"stale"};
        s.currentProject.vocabWords = {"stale"};
        s.distribution[5] = 9;
        load(editedFile({{"<filecount>2</filecount>", "<filecount>1</filecount>"},
                         {"<eol>&#32;</eol>", "<eol></eol>"},
                         {"<charset>0</charset>", "<charset>7</charset>"},
                         {"<distribution>\r\n<d><a>32</a><b>100</b></d>\r\n<d><a>44</a><b>3</b></d>\r\n"
                          "<d><a>97</a><b>20</b></d>\r\n<d><a>233</a><b>4</b></d>\r\n</distribution>\r\n",
                          ""},
                         {"<vocabulary>\r\n<e><w>caf&#233;</w><f>2</f></e>\r\n<e><w>and</w><f>5</f></e>\r\n"
                          "</vocabulary>\r\n",
                          ""}}),
             s);
        const project& p = s.currentProject;
        EXPECT_EQ(p.filecount, 1);
        EXPECT_EQ(p.filelist.size(), 2u);
        EXPECT_EQ(p.eol, " ");
        EXPECT_EQ(p.charset, 7);
        EXPECT_EQ(p.encoding, 33);
        EXPECT_TRUE(p.keyWords.empty());
        EXPECT_TRUE(p.vocabWords.empty());
        EXPECT_EQ(s.distribution, (std::array<long, 256>{}));
    }
    {   // An rmkey naming a code page wins over the number.
        Session s;
        load(editedFile({{"<rmkey></rmkey>", "<rmkey>CP1251</rmkey>"}}), s);
        EXPECT_EQ(s.currentProject.encoding, 32);
        // The charset changes with the encoding: the file says 0, but the named code page brings
        // its own number, 204.
        EXPECT_EQ(s.currentProject.charset, 204);
    }
}

// A load must either succeed as a whole or leave the session untouched. Each damaged file has to
// give one message, in exact wording, and no change to the project, the counts or the letter
// flags.
TEST(ProjectFile, DamagedFilesChangeNothingWithOneMessage) {
    const std::string good = ProjectFileText(richProject(), someCounts(), kStamp);
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"capital XML", editedFile({{"<?xml", "<?XML"}}),
         "<?XML version=\"1.0\" standalone=\"yes\"?>"},
        {"wrong second line", editedFile({{"<!DOCTYPE jex [", "<!DOCTYPE jexdata ["}}),
         "<!DOCTYPE jexdata ["},
        {"wrong root", editedFile({{"producedby=\"jex4.0\"", "producedby=\"jex5\""}}),
         "Bad datafile at line 71. Found <jex producedby=\"jex5\"> unexpectedly."},
        {"no parameters", editedFile({{"<parameters>", "<param>"}}),
         "Bad datafile at line 72. Found param unexpectedly."},
        {"missing end tag", editedFile({{"</date>", ""}}),
         "missing /date at line 76 (found time)"},
        {"filecount above the list", editedFile({{"<filecount>2</filecount>", "<filecount>3</filecount>"}}),
         "Bad datafile at line 78. Found filecount 3 unexpectedly."},
        {"negative filecount", editedFile({{"<filecount>2</filecount>", "<filecount>-1</filecount>"}}),
         "Bad datafile at line 78. Found filecount -1 unexpectedly."},
        {"huge maxdigits", editedFile({{"<maxdigits>2</maxdigits>", "<maxdigits>99999999999</maxdigits>"}}),
         "Bad datafile at line 88. Found maxdigits 99999999999 unexpectedly."},
        // Twenty digits, far past any count, must not overflow the number reader on the way.
        {"twenty-digit count", editedFile({{"<wordcount>57</wordcount>", "<wordcount>99999999999999999999</wordcount>"}}),
         "Bad datafile at line 85. Found wordcount 99999999999999999999 unexpectedly."},
        {"byte value 300", editedFile({{"<a>97</a>", "<a>300</a>"}}),
         "Bad datafile at line 132. Found a 300 unexpectedly."},
        {"negative count", editedFile({{"<b>20</b>", "<b>-20</b>"}}),
         "Bad datafile at line 132. Found b -20 unexpectedly."},
        {"charset beyond int", editedFile({{"<charset>0</charset>", "<charset>4294967296</charset>"}}),
         "Bad datafile at line 93. Found charset 4294967296 unexpectedly."},
        {"no end of the root", good.substr(0, good.find("</jex>")),
         "unexpected end of file at line 142"},
        {"end tag elsewhere", editedFile({{"</jex>", "</jexx>"}}),
         "Bad datafile at line 142. Found /jexx unexpectedly."},
        {"cut in the head", good.substr(0, 300), "unexpected end of file at line 9"},
        {"cut in an element", good.substr(0, good.find("Book")),
         "unexpected end of file at line 122"},
        {"empty", "", "unexpected end of file at line 1"},
        {"no file list", editedFile({{"<filelist>\r\n<filepath>/data/a/story.txt</filepath>\r\n"
                                      "<filepath>/data/b/second&#32;part.txt</filepath>\r\n</filelist>\r\n",
                                      ""}}),
         "Bad datafile at line 78. Found filecount 2 unexpectedly."},
        {"one huge line", std::string(100000, 'x'), std::string(200, 'x') + "..."},
    };
    TempDir dir;
    // The session to be preserved has a recognisable value in each part that is compared, because
    // an empty one could not show whether a failed load had cleared it.
    Session before;
    before.currentProject.title = "previous";
    before.currentProject.keyWords = {"kept"};
    before.distribution[7] = 7;
    before.letterFlag[7] = true;
    for (const Case& c : cases) {
        RecordingHost host;
        Session s;
        s.currentProject = before.currentProject;
        s.distribution = before.distribution;
        s.letterFlag = before.letterFlag;
        ProjectLoadResult r = GetJexFile(s, dir.write("bad.jex", c.bytes), host);
        EXPECT_FALSE(r.ok) << c.what;
        // Stops the test unless there is exactly one message, both because a second one would be
        // wrong and because the next line indexes the first.
        ASSERT_EQ(host.messages.size(), 1u) << c.what;
        EXPECT_EQ(host.messages[0], c.message) << c.what;
        EXPECT_EQ(s.currentProject.title, "previous") << c.what;
        EXPECT_EQ(s.currentProject.keyWords, before.currentProject.keyWords) << c.what;
        EXPECT_EQ(s.distribution, before.distribution) << c.what;
        EXPECT_EQ(s.letterFlag, before.letterFlag) << c.what;
    }
    // A file that cannot be opened is told with the reason.
    const struct {
        // The three paths fail in different ways: one does not exist, one is a directory, and
        // /dev/null can be opened but is refused because it is not a regular file.
        std::string path, reason;
    } unreadable[] = {
        {dir.file("none.jex"), "No such file or directory"},
        {dir.path(), "Is a directory"},
        {"/dev/null", "not a regular file"},
    };
    for (const auto& c : unreadable) {
        RecordingHost host;
        Session s;
        EXPECT_FALSE(GetJexFile(s, c.path, host).ok);
        // Comparing the whole list checks the number of messages together with the text.
        EXPECT_EQ(std::vector<std::string>{"Cannot open file " + c.path + ": " + c.reason}, host.messages);
    }
}

// Follows the data one step further than the other tests: a successful load must leave a scanner
// program that really splits text into words of the project's alphabet.
TEST(ProjectFile, LoadingCompilesTheScanner) {
    TempDir dir;
    RecordingHost host;
    project p = richProject();
    p.encoding = 34;
    p.charset = 161;
    const std::string path = dir.file("c.jex");
    ASSERT_TRUE(SaveProject(path, p, someCounts(), kStamp, host));
    Session s;
    ASSERT_TRUE(GetJexFile(s, path, host).ok);
    // The alphabet, the reference and comment markers, then the two junk symbols (the end-of-
    // line marker is a blank, so neither it nor the end-hyphen marker is compiled).
    EXPECT_EQ(s.scanner.publicSmall,
              (std::vector<std::string>{"a", "b", "c", "<", ">", "((", "))", "\n",
                                        std::string(1, '\0')}));
    // The scanner numbers code pages in its own way, so the project's encoding 34 shows up here as
    // 3.
    EXPECT_EQ(s.scanner.codePageIndex, 3);
    // The machine reads the project's words with the new program.
    s.scanner.KPMload();
    s.scanner.feedString("cab, abba");
    std::string word, key;
    long code = 0;
    std::vector<std::string> words;
    // The code is tested after the word is kept, so a word delivered together with the end of
    // input is not lost. Calls that give no word are skipped, and either of the two end codes
    // stops the loop.
    do {
        s.scanner.jexGetWord(word, code, key, s.currentProject.capitaloption);
        if (!word.empty()) words.push_back(word);
    } while (code != CODE_ACTUAL_EOF && code != CODE_FINAL_EOF);
    EXPECT_EQ(words, (std::vector<std::string>{"cab", "abba"}));
    EXPECT_TRUE(host.messages.empty());
}

// The alphabet is refused only when it is compiled, after the file itself has been read without
// error, so this covers a later failure than the damaged files do. The project, the counts and the
// compiled program must all still be the earlier ones.
TEST(ProjectFile, RefusedCompilationKeepsThePreviousProject) {
    // 1000 symbols: more than the rank keys can number.
    project big = richProject();
    big.capital.clear();
    big.smaller.clear();
    big.codings.clear();
    // Each symbol is two bytes: a letter from i % 26 and a high byte from 128 + i / 26. The pairs
    // do not repeat; the last, for i = 999, is L followed by 166. The coding 1~ covers both bytes,
    // so 2000 bytes make 1000 symbols, one above the limit.
    for (int i = 0; i < 1000; ++i) {
        big.capital += static_cast<char>('A' + i % 26);
        big.capital += static_cast<char>(128 + i / 26);
        big.smaller += static_cast<char>('a' + i % 26);
        big.smaller += static_cast<char>(128 + i / 26);
        big.codings += "1~";
    }
    TempDir dir;
    RecordingHost host;
    const std::string path = dir.file("big.jex");
    // Saving does not check the size of the alphabet, so the file can be made with the ordinary
    // writer.
    ASSERT_TRUE(SaveProject(path, big, someCounts(), kStamp, host));

    Session s;
    // The first project is written with zero counts while the large one has some, so a
    // distribution taken over from the refused file would be seen below.
    ASSERT_TRUE(GetJexFile(s, dir.write("small.jex", ProjectFileText(richProject(), {}, kStamp)),
                           host).ok);
    // Copies are taken after the first load and before the second, so that the comparison at the
    // end is with the state the refused load found.
    const std::vector<std::string> compiled = s.scanner.publicSmall;
    const std::string program = s.scanner.kpmprog;
    EXPECT_FALSE(GetJexFile(s, path, host).ok);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Alphabet is too large: more than 999 symbols");
    EXPECT_EQ(s.currentProject.capital, "ABC");
    EXPECT_EQ(s.distribution, (std::array<long, 256>{}));
    EXPECT_EQ(s.scanner.publicSmall, compiled);
    EXPECT_EQ(s.scanner.kpmprog, program);
}

TEST(ProjectFile, WriteFailureKeepsTheOldFile) {
    TempDir dir;
    RecordingHost host;
    const std::string path = dir.write("p.jex", "old");
    // The directory named missing is never created, so the file cannot be opened for writing, and
    // the message must give both the full path and the system's reason.
    const std::string blocked = dir.file("missing/p.jex");
    EXPECT_FALSE(SaveProject(blocked, richProject(), someCounts(), kStamp, host));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Cannot write " + blocked + ": No such file or directory");
    EXPECT_EQ(readFileBytes(path), "old");
}

}  // namespace
