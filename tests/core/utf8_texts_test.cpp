// Texts in UTF-8 without a byte-order mark, as most editors save them today: read as UTF-8
// wherever the project's scanner reads a file, they give what their 8-bit copies give.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <unistd.h>

#include "core/base/codepage.h"
#include "core/base/fileio.h"
#include "core/concordance/engine.h"
#include "core/concordance/run.h"
#include "core/reports/wordlist.h"
#include "core/scanner/kpm.h"
#include "core/scanner/scanner.h"
#include "core/scanner/textencoding.h"
#include "core/scanner/vocabulary.h"
#include "core/selection/keywordfiles.h"
#include "core/selection/keywords.h"
#include "core/session/session.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "core/base/yieldclock.h"

namespace {

// Files are opened on a clock; here nothing waits for a yield.
QuietClock quiet;

using Strings = std::vector<std::string>;

std::string utf8Of(int page, const std::string& bytes) { return toUtf8(page, bytes); }

std::string repeated(const std::string& piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

TextEncoding encodingOf(const std::string& bytes, bool complete = true) {
    return DetectTextEncoding(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), complete).encoding;
}

TEST(TextEncoding, WhatTheLeadingBytesDecide) {
    const std::string ascii(70000, 'a');
    const struct {
        const char* name;
        std::string bytes;
        bool complete;
        TextEncoding expected;
    } cases[] = {
        {"empty", "", true, TextEncoding::Bytes},
        {"ASCII only", "plain text\r\nof ASCII\n", true, TextEncoding::Bytes},
        {"marks", "\xEF\xBB\xBFx", true, TextEncoding::Utf8},
        {"UTF-16LE mark", "\xFF\xFEx", true, TextEncoding::Utf16LE},
        {"UTF-16BE mark", "\xFE\xFFx", true, TextEncoding::Utf16BE},
        {"two-byte", "caf\xC3\xA9\n", true, TextEncoding::Utf8},
        {"three-byte", "it\xE2\x80\x99s", true, TextEncoding::Utf8},
        {"four-byte", "\xF0\x9F\x98\x80", true, TextEncoding::Utf8},
        {"CP1252", "caf\xE9 cr\xE8me\n", true, TextEncoding::Bytes},
        {"CP1251", "\xEF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0\n", true, TextEncoding::Bytes},
        // A CP1251 capital before a byte that happens to continue a sequence: one whole
        // sequence among letters that are not UTF-8.
        {"CP1251 look-alike", "\xC2\xB8\xF0\xE5\xEC", true, TextEncoding::Bytes},
        {"overlong", "\xC0\x80", true, TextEncoding::Bytes},
        {"overlong three-byte", "\xE0\x80\x80", true, TextEncoding::Bytes},
        {"surrogate", "\xED\xA0\x80", true, TextEncoding::Bytes},
        {"past U+10FFFF", "\xF4\x90\x80\x80", true, TextEncoding::Bytes},
        {"stray continuation", "a\x80", true, TextEncoding::Bytes},
        {"cut by the end of the text", "caf\xC3", true, TextEncoding::Bytes},
        {"cut by the end of what was read", "caf\xC3", false, TextEncoding::Utf8},
        // One stray byte never turns UTF-8 to 8 bits; more stray bytes than sequences do.
        {"a sequence and a CP1252 byte", "caf\xC3\xA9 cr\xE8me", true, TextEncoding::Utf8},
        {"a sequence and three CP1252 bytes", "caf\xC3\xA9 cr\xE8me br\xFBl\xE9" "e", true, TextEncoding::Bytes},
        {"sequences and stray bytes", "\xC3\xA9\xC3\xA8\xC3\xAA \x80\x80\xFF", true, TextEncoding::Utf8},
        // The window from the first byte above 127 runs over 64 KiB, and on until it holds
        // enough bytes above 127 to decide: a lone byte before a run of ASCII decides nothing.
        {"a stray byte, ASCII, then UTF-8", "\xFF" + ascii + repeated("\xC3\xA9 ", kUtf8ProbeEvidence), true,
         TextEncoding::Utf8},
        {"a stray byte, then ASCII only", "\xFF" + ascii, true, TextEncoding::Bytes},
        {"a sequence, then a stray byte far on", "\xC3\xA9" + ascii + "\xE9", true, TextEncoding::Utf8},
        {"a sequence, then 8-bit letters far on", "\xC3\xA9" + ascii + repeated("\xE9 ", kUtf8ProbeEvidence), true,
         TextEncoding::Bytes},
        {"enough sequences, then 8-bit letters far on",
         repeated("\xC3\xA9", kUtf8ProbeEvidence) + ascii + repeated("\xE9 ", kUtf8ProbeEvidence), true,
         TextEncoding::Utf8},
        {"enough bytes, but not yet 64 KiB", repeated("\xC3\xA9", kUtf8ProbeEvidence) +
         std::string(kUtf8ProbeWindow - 100, 'a') + repeated("\xE9 ", kUtf8ProbeEvidence + 1), true,
         TextEncoding::Bytes},
        {"ASCII before the window", ascii + "\xC3\xA9", true, TextEncoding::Utf8},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, encodingOf(c.bytes, c.complete)) << c.name;
}

// What the window holds: the whole sequences, those that stand as UTF-8 characters of the
// project's code page, the bytes that are in none, and the line of the first of those.
TEST(TextEncoding, WhatTheWindowHolds) {
    const int cp1252 = codePageIndexForShortName("CP1252");
    const int cp1251 = codePageIndexForShortName("CP1251");
    const struct {
        const char* name;
        std::string bytes;
        int page;
        size_t valid, characters, malformed;
        long line;
        TextEncoding expected;
    } cases[] = {
        // One UTF-8 "\xC3\xA9" among Latin-1 letters; CR LF is one line end, CR alone another.
        {"CP1252, one UTF-8 letter", "plain\r\nni\xF1o\rse\xF1or caf\xC3\xA9\ncr\xE8me\n", cp1252, 1, 1, 3, 2,
         TextEncoding::Bytes},
        // Ukrainian pairs up by chance: "\xC2\xB3" as U+00B3, which CP1251 cannot hold, and
        // "\xD0\xB3" as a letter it can, but within a word of bytes that are not UTF-8.
        {"CP1251 Ukrainian", "\xC2\xB3\xED \xEF\xE8\xF1\xE0\xE2 \xD0\xB3\xEA", cp1251, 2, 0, 7, 1,
         TextEncoding::Bytes},
        {"a pair among 8-bit letters", "caf\xE9\xC3\xA9 \xE9", cp1252, 1, 0, 2, 1, TextEncoding::Bytes},
        {"damaged UTF-8 Cyrillic", "\xD0\xB4\xD0\xB0\n\xE4\xE0 \xE4", cp1251, 2, 2, 3, 2, TextEncoding::Bytes},
        {"UTF-8 Cyrillic in a CP1252 project", "\xD0\xB4\xD0\xB0 \xE4", cp1252, 2, 0, 1, 1, TextEncoding::Utf8},
        {"no code page", "\xD0\xB4 \xE4\xE4", -1, 1, 1, 2, 1, TextEncoding::Bytes},
        {"clean UTF-8", "\n\nse\xC3\xB1or", cp1252, 1, 1, 0, 0, TextEncoding::Utf8},
    };
    for (const auto& c : cases) {
        const TextEncodingGuess g =
            DetectTextEncoding(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), true, c.page);
        EXPECT_EQ(c.expected, g.encoding) << c.name;
        EXPECT_EQ(c.valid, g.validSequences) << c.name;
        EXPECT_EQ(c.characters, g.utf8Characters) << c.name;
        EXPECT_EQ(c.malformed, g.malformedBytes) << c.name;
        EXPECT_EQ(c.line, g.firstMalformedLine) << c.name;
        EXPECT_EQ(c.expected == TextEncoding::Bytes && c.characters > 0, g.readAs8BitDespiteUtf8()) << c.name;
    }
}

// The encoding of a file, read as a text is.
bool detectFile(const std::string& path, TextEncodingGuess& guess, int page = -1) {
    std::string why;
    const int fd = openRegularFile(path, why);
    if (fd < 0) return false;
    const bool read = DetectTextEncoding(fd, guess, page, quiet);
    ::close(fd);
    return read;
}

// The file is read in blocks: the first byte above 127 and its window may lie anywhere.
TEST(TextEncoding, FilesWhoseFirstHighByteLiesFarIn) {
    TempDir dir;
    const size_t block = 1 << 20;
    const struct {
        const char* name;
        size_t at;         // where the first byte above 127 stands
        std::string tail;  // what follows it
        TextEncoding expected;
    } cases[] = {
        {"a sequence across two blocks", block - 1, "\xC3\xA9 x", TextEncoding::Utf8},
        {"a window across two blocks", block - 100, "\xC3\xA9" + std::string(70000, 'e') + "\xC3\xA9",
         TextEncoding::Utf8},
        {"faults in the second block", block - 100, "\xC3\xA9" + std::string(200, 'e') + "\xE9 \xE9",
         TextEncoding::Bytes},
        {"past two blocks", 2 * block + 5, "\xD0\xB4\xD0\xB0", TextEncoding::Utf8},
        {"8-bit, far in", 2 * block + 5, "\xE4\xE0", TextEncoding::Bytes},
        {"one 8-bit accent after a block of ASCII", block, "caf\xE9 au lait\n", TextEncoding::Bytes},
        {"ASCII to the end", 3 * block, "", TextEncoding::Bytes},
        // The window runs on through blocks of ASCII after a lone byte, a sequence cut by a
        // block's end read whole.
        {"a stray byte, then UTF-8 two blocks on", 0,
         "\xFF" + std::string(2 * block + 7, 'a') + "caf\xC3\xA9 ni\xC3\xB1o", TextEncoding::Utf8},
        {"a stray byte, then a sequence across two blocks", 0, "\xFF" + std::string(block - 2, 'a') + "\xC3\xA9 x",
         TextEncoding::Utf8},
    };
    for (const auto& c : cases) {
        TextEncodingGuess guess;
        ASSERT_TRUE(detectFile(dir.write("t.txt", std::string(c.at, 'a') + c.tail), guess)) << c.name;
        EXPECT_EQ(c.expected, guess.encoding) << c.name;
        EXPECT_EQ(0u, guess.markBytes) << c.name;
    }
    TextEncodingGuess guess;

    // The line of the first byte that is not UTF-8, past the first block; one CR LF of the
    // lines before it has its CR at the end of a block and its LF at the start of the next.
    const long lines = 400000;
    std::string text = "a\n";
    for (long i = 0; i < lines; ++i) text += "x\r\n";
    ASSERT_EQ("\r\n", text.substr(block - 1, 2));
    text += "caf\xC3\xA9\nni\xF1o se\xF1or\n";
    ASSERT_TRUE(detectFile(dir.write("t.txt", text), guess, codePageIndexForShortName("CP1252")));
    EXPECT_EQ(TextEncoding::Bytes, guess.encoding);
    EXPECT_TRUE(guess.readAs8BitDespiteUtf8());
    EXPECT_EQ(text.find('\xF1'), guess.firstMalformedOffset);
    EXPECT_EQ(lines + 3, guess.firstMalformedLine);
}

// ---- the same texts in two encodings ----

// The vocabulary passes of two projects came to the same words, counts and lines.
void expectSameVocabulary(const project& a, const project& b) {
    ASSERT_GT(a.vocabWords.size(), 300u);
    EXPECT_EQ(a.vocabWords, b.vocabWords);
    EXPECT_EQ(a.vocabFreq, b.vocabFreq);
    EXPECT_EQ(a.wordcount, b.wordcount);
    EXPECT_EQ(a.totallinecount, b.totallinecount);
}

struct Language {
    const char* name;
    const char* page;
    std::string capitals, smalls;  // the project's letters, in the code page
    Strings gaps;                  // between words (the non-ASCII ones are not letters)
};

Language spanish() {
    return {"Western", "CP1252", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC1\xC9\xCD\xD3\xDA\xD1\xDC",
            "abcdefghijklmnopqrstuvwxyz\xE1\xE9\xED\xF3\xFA\xF1\xFC",
            {" ", " ", ", ", ". \xBF", "! \xA1", " \x93", "\x94 ", " \x97 ", "\x92"}};
}

Language russian() {
    std::string caps, smalls;
    for (int c = 0xC0; c <= 0xDF; ++c) caps += static_cast<char>(c), smalls += static_cast<char>(c + 32);
    caps += '\xA8';   // Ё
    smalls += '\xB8';  // ё
    return {"Cyrillic", "CP1251", caps, smalls, {" ", " ", ", ", ". ", " \xAB", "\xBB ", " \x97 ", "\x85 "}};
}

// A text of words drawn from the letters: a plain ASCII preface longer than the window, then
// lines of words, some capitalised.
std::string makeText(const Language& l, unsigned seed) {
    std::mt19937 rng(seed);
    std::string text;
    while (text.size() < kUtf8ProbeWindow + 1000) text += "A preface in plain ASCII, line " + std::to_string(text.size()) + ".\n";
    Strings vocabulary;
    for (int i = 0; i < 400; ++i) {
        std::string w;
        const size_t length = 1 + rng() % 9;
        for (size_t k = 0; k < length; ++k) w += l.smalls[rng() % l.smalls.size()];
        vocabulary.push_back(w);
    }
    for (int line = 0; line < 3000; ++line) {
        const int words = 1 + static_cast<int>(rng() % 10);
        for (int k = 0; k < words; ++k) {
            std::string w = vocabulary[std::min(rng() % 400, rng() % 400)];
            if (rng() % 6 == 0) w[0] = l.capitals[l.smalls.find(w[0])];
            text += w + l.gaps[rng() % l.gaps.size()];
        }
        text += line % 7 == 0 ? "\r\n" : "\n";
    }
    return text;
}

// A project of the language's letters over one file "text.txt" in `folder`.
struct Copy {
    TempDir dir;
    Session s;
    RecordingHost host;
    ConcordanceEngine engine;

    Copy(const Language& l, const std::string& bytes) {
        project& p = s.currentProject;
        p.capital = l.capitals;
        p.smaller = l.smalls;
        p.codings = std::string(l.capitals.size(), '1');
        p.encoding = arrayenc[static_cast<size_t>(codePageIndexForShortName(l.page))];
        p.capitaloption = true;
        p.begin = "<";
        p.end = ">";
        p.eol = "/";
        p.refsused['L'] = 1;
        p.filelist = {dir.write("text.txt", bytes)};
        p.filecount = 1;
        p.buildvocabcheck = true;
        EXPECT_TRUE(Create_code_tablesKPM(s.scanner, p, host));
        EXPECT_EQ(RunOutcome::Completed, GetVocabulary(s, dir.path(), host).outcome);
    }
    RunResult run(bool line, const std::string& key, const std::string& kind = "Keys") {
        RunSettings rs;
        rs.kind = kind;
        rs.modifier = "prefix";
        rs.typedKey = key;
        rs.referenceFormat = "L";
        rs.contextPath = dir.file("context.txt");
        rs.projectDir = dir.path();
        return line ? DoOnLine(engine, s, rs, host) : DoOnKwic(engine, s, rs, host);
    }
    Strings workingWords() const {
        const project& p = s.currentProject;
        Strings out;
        for (size_t i = 0; i < p.vocabWords.size(); ++i)
            if (p.vocabFlag[i] & 2) out.push_back(p.vocabWords[i]);
        return out;
    }
};

// The keys the tests look for: frequent words that hold a letter above 127.
Strings keysOf(const project& p, size_t n) {
    std::vector<size_t> order(p.vocabWords.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return p.vocabFreq[a] > p.vocabFreq[b]; });
    Strings keys;
    for (size_t i : order) {
        const std::string& w = p.vocabWords[i];
        if (std::any_of(w.begin(), w.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
            keys.size() < n)
            keys.push_back(w);
    }
    return keys;
}

TEST(Utf8WithoutAMark, GivesWhatThe8BitCopyGives) {
    for (const Language& language : {spanish(), russian()}) {
        SCOPED_TRACE(language.name);
        const int page = codePageIndexForShortName(language.page);
        const std::string text = makeText(language, 5);
        Copy bytes(language, text);
        Copy utf8(language, utf8Of(page, text));
        ASSERT_NE(text, utf8Of(page, text));
        const project& b = bytes.s.currentProject;
        const project& u = utf8.s.currentProject;

        // The vocabulary pass: words, counts, lines and the byte statistics. The Western 8-bit
        // copy, many letters above 127 in it, is read so without a word. (The made-up Cyrillic
        // text puts one-letter capitals right before "\x85" and "\xBB", which pair up as UTF-8
        // Cyrillic letters standing alone; real text seldom does.)
        EXPECT_EQ(Strings{}, utf8.host.messages);
        if (language.page == std::string("CP1252")) {
            EXPECT_EQ(Strings{}, bytes.host.messages);
        }
        expectSameVocabulary(b, u);
        EXPECT_EQ(b.maxwordwidth, u.maxwordwidth);
        EXPECT_EQ(b.others, u.others);
        EXPECT_EQ(bytes.s.distribution, utf8.s.distribution);

        // Concordances of words with letters above 127, and their pages byte for byte.
        const Strings keys = keysOf(b, 3);
        ASSERT_EQ(3u, keys.size());
        std::string joined = keys[0] + " " + keys[1] + " " + keys[2];
        for (bool line : {false, true}) {
            const RunResult rb = bytes.run(line, joined), ru = utf8.run(line, joined);
            EXPECT_GT(rb.citations, 10);
            EXPECT_EQ(rb.citations, ru.citations);
            EXPECT_EQ(rb.countsLine, ru.countsLine);
            EXPECT_EQ(rb.page, ru.page);
        }
        const RunResult phrase = utf8.run(false, keys[0], "Phrase");
        EXPECT_EQ(bytes.run(false, keys[0], "Phrase").page, phrase.page);

        // The word list page.
        WordListRequest request;
        YieldClock bytesClock(bytes.host), utf8Clock(utf8.host);
        const WordListResult wb = DoOnWordList(bytes.s, request, bytesClock, nullptr);
        EXPECT_EQ(wb.files.page, DoOnWordList(utf8.s, request, utf8Clock, nullptr).files.page);

        // Keyword files: the words of a file in the 8-bit copy's bytes and in UTF-8 without a
        // mark select the same keywords (capitals merged, so the capitalised one finds its word).
        std::string listed = keys[0] + "\n" + keys[1] + ", " + keys[2] + "\n";
        listed[0] = language.capitals[language.smalls.find(listed[0])];
        listed += "nonsuch\n";
        for (Copy* copy : {&bytes, &utf8}) {
            project& p = copy->s.currentProject;
            OpenKeywordSelection(p);
            ClearWorkingSelection(p);
            const std::string file = copy == &bytes ? listed : utf8Of(page, listed);
            EXPECT_TRUE(ImportKeywords(copy->s.scanner, p, copy->dir.write("keywords.txt", file), KeywordImport::Add,
                                       copy->host));
            Strings expected = keys;
            std::sort(expected.begin(), expected.end());
            Strings found = copy->workingWords();
            std::sort(found.begin(), found.end());
            EXPECT_EQ(expected, found);
        }

        // A stop list takes the same words out of the keywords.
        for (Copy* copy : {&bytes, &utf8}) {
            const std::string file = copy == &bytes ? listed : utf8Of(page, listed);
            const StopListResult r = ApplyStopList(copy->s, copy->dir.write("stoplist.txt", file), copy->host);
            EXPECT_EQ(RunOutcome::Completed, r.outcome);
            EXPECT_EQ(3, r.removed);
        }
        EXPECT_EQ(b.keyWords, u.keyWords);
        EXPECT_EQ(b.keyWords.size() + 3, b.vocabWords.size());
        EXPECT_EQ(Strings{}, utf8.host.messages);
    }
}

// A text that is UTF-8 where it starts but not further on is read as UTF-8 to its end, and the
// bytes that are not are told of once, as malformed UTF-8.
TEST(Utf8WithoutAMark, AFaultFurtherOnIsReportedOnce) {
    const Language language = spanish();
    std::string start = "se\xC3\xB1or se\xC3\xB1ora\n";
    while (start.size() < kUtf8ProbeWindow + 100) start += "xx yy zz\n";
    Copy copy(language, start + "caf\xE9 se\xC3\xB1or ni\xF1o\n");
    const project& p = copy.s.currentProject;
    ASSERT_EQ(1u, copy.host.messages.size());
    EXPECT_NE(std::string::npos, copy.host.messages[0].find("unexpected byte 233 in " + p.filelist[0]))
        << copy.host.messages[0];
    EXPECT_NE(std::string::npos, copy.host.messages[0].find("(2 malformed UTF-8 sequences in the file)"));
    EXPECT_EQ(2, p.vocabFreq[static_cast<size_t>(std::find(p.vocabWords.begin(), p.vocabWords.end(),
                                                            "se\xF1or") - p.vocabWords.begin())]);

    // A concordance tells of it once per pass too.
    copy.host.messages.clear();
    EXPECT_EQ(3, copy.run(false, "se\xF1or").citations);  // se\xF1ora too
    EXPECT_EQ(1u, copy.host.messages.size());
}

// The frequency of a word in the vocabulary; 0 when it is not there.
long frequencyOf(const project& p, const std::string& word) {
    const auto at = std::find(p.vocabWords.begin(), p.vocabWords.end(), word);
    return at == p.vocabWords.end() ? 0 : p.vocabFreq[static_cast<size_t>(at - p.vocabWords.begin())];
}

// A UTF-8 text with a stray byte soon after its first accent reads as the clean text does,
// and the byte is told of once.
TEST(Utf8WithoutAMark, OneStrayByteLeavesTheTextUtf8) {
    const Language language = spanish();
    const std::string clean = utf8Of(codePageIndexForShortName(language.page), makeText(language, 7));
    const size_t firstAccent = clean.find_first_of(std::string("\xC3\xC2\xE2", 3));
    ASSERT_NE(std::string::npos, firstAccent);
    std::string stray = clean;
    stray.insert(clean.find(' ', firstAccent + 1000) + 1, "\xFF");
    Copy a(language, clean), b(language, stray);
    const project& p = a.s.currentProject;
    const project& q = b.s.currentProject;
    EXPECT_EQ(Strings{}, a.host.messages);
    expectSameVocabulary(p, q);
    EXPECT_EQ((Strings{"unexpected byte 255 in " + q.filelist[0] + " (1 malformed UTF-8 sequence in the file)"}),
              b.host.messages);

    // "caf\xC3\xA9" in UTF-8 and a Latin-1 "caf\xE9" on the next line: UTF-8, and one report.
    Copy cafe(language, "caf\xC3\xA9 con leche\ncaf\xE9 solo\n");
    const project& c = cafe.s.currentProject;
    EXPECT_EQ(1, frequencyOf(c, "caf\xE9"));
    EXPECT_EQ(1, frequencyOf(c, "caf"));
    EXPECT_EQ((Strings{"unexpected byte 233 in " + c.filelist[0] + " (1 malformed UTF-8 sequence in the file)"}),
              cafe.host.messages);
}

// One stray byte before a long run of ASCII: the text after it is still read as UTF-8, as the
// same text without the byte, and the byte is told of. A lone 8-bit accent after a megabyte of
// ASCII keeps its text 8-bit, without a word.
TEST(Utf8WithoutAMark, AStrayByteBeforeLongAsciiDecidesNothing) {
    const Language language = spanish();
    const int page = codePageIndexForShortName(language.page);
    const std::string clean = utf8Of(page, makeText(language, 11));
    ASSERT_GT(clean.find_first_of(std::string("\xC3\xC2\xE2", 3)), kUtf8ProbeWindow);
    Copy a(language, clean), b(language, "\xFF" + clean);
    const project& p = a.s.currentProject;
    const project& q = b.s.currentProject;
    EXPECT_EQ(Strings{}, a.host.messages);
    expectSameVocabulary(p, q);
    EXPECT_GT(frequencyOf(q, keysOf(p, 1).at(0)), 10);
    EXPECT_EQ((Strings{"unexpected byte 255 in " + q.filelist[0] + " (1 malformed UTF-8 sequence in the file)"}),
              b.host.messages);

    std::string ascii;
    while (ascii.size() < (1u << 20)) ascii += "Plain words of ASCII, line " + std::to_string(ascii.size()) + ".\n";
    Copy latin(language, ascii + "caf\xE9 con leche\n" + ascii);
    EXPECT_EQ(Strings{}, latin.host.messages);
    EXPECT_EQ(1, frequencyOf(latin.s.currentProject, "caf\xE9"));
}

// An 8-bit text that holds a UTF-8 character among its own letters is read as 8-bit, and the
// user is told so once a pass: the file, the code page and the line of the first byte that is
// not UTF-8. So is a keyword file or a stop list.
TEST(Utf8WithoutAMark, An8BitTextHoldingUtf8IsToldOf) {
    const Language language = spanish();
    Copy copy(language, "A plain line\nni\xF1o se\xF1or\ncaf\xC3\xA9 ni\xF1" "a se\xF1or\n");
    const project& p = copy.s.currentProject;
    const std::string note = " is read as 8-bit text in Windows Western European (CP 1252): it holds UTF-8 "
                             "characters, but also bytes that are not UTF-8 (the first on line 2)";
    EXPECT_EQ(Strings{p.filelist[0] + note}, copy.host.messages);
    EXPECT_EQ(2, frequencyOf(p, "se\xF1or"));
    EXPECT_EQ(1, frequencyOf(p, "ni\xF1" "a"));
    copy.host.messages.clear();
    EXPECT_EQ(2, copy.run(false, "se\xF1or").citations);
    EXPECT_EQ(Strings{p.filelist[0] + note}, copy.host.messages);

    // A keyword file and a stop list the same: read as 8-bit, their words found, told of.
    copy.host.messages.clear();
    project& q = copy.s.currentProject;
    OpenKeywordSelection(q);
    ClearWorkingSelection(q);
    const std::string listed = "ni\xF1" "a\nni\xF1o\ncaf\xC3\xA9\n";
    const std::string keywords = copy.dir.write("keywords.txt", listed);
    EXPECT_TRUE(ImportKeywords(copy.s.scanner, q, keywords, KeywordImport::Add, copy.host));
    Strings found = copy.workingWords();
    std::sort(found.begin(), found.end());
    EXPECT_EQ((Strings{"caf", "ni\xF1" "a", "ni\xF1o"}), found);
    const std::string listNote = " is read as 8-bit text in Windows Western European (CP 1252): it holds UTF-8 "
                                 "characters, but also bytes that are not UTF-8 (the first on line 1)";
    EXPECT_EQ(Strings{keywords + listNote}, copy.host.messages);
    copy.host.messages.clear();
    const std::string stops = copy.dir.write("stoplist.txt", listed);
    EXPECT_EQ(3, ApplyStopList(copy.s, stops, copy.host).removed);
    EXPECT_EQ(Strings{stops + listNote}, copy.host.messages);

    // A UTF-8 keyword file with a stray byte stays UTF-8.
    copy.host.messages.clear();
    ClearWorkingSelection(q);
    const std::string utf8List = copy.dir.write("utf8.txt", "ni\xC3\xB1o \xFF se\xC3\xB1or\n");
    EXPECT_TRUE(ImportKeywords(copy.s.scanner, q, utf8List, KeywordImport::Add, copy.host));
    found = copy.workingWords();
    std::sort(found.begin(), found.end());
    EXPECT_EQ((Strings{"ni\xF1o", "se\xF1or"}), found);
    EXPECT_EQ(Strings{"unexpected byte 255 in " + utf8List + " (1 malformed UTF-8 sequence in the file)"},
              copy.host.messages);

    // Ukrainian in CP1251, whose "\xC2\xB3" and "\xD0\xB3" pair up as UTF-8 by chance: 8-bit,
    // without a word.
    Copy ukrainian(russian(), "\xC2\xB3\xED \xEF\xE8\xF1\xE0\xE2 \xEB\xE8\xF1\xF2\n\xD0\xB3\xEA \xEC\xE8\xED\xF3\xE2\n");
    EXPECT_EQ(Strings{}, ukrainian.host.messages);
    EXPECT_EQ(1, frequencyOf(ukrainian.s.currentProject, "\xEF\xE8\xF1\xE0\xE2"));
}

}  // namespace
