// The vocabulary pass over texts in 8 bits, UTF-8 and UTF-16 with a byte-order mark, raw bytes
// after a mark, and missing files: counts add up, each file says at most one thing (a missing
// file, or once its malformed UTF-8 or its reading as 8 bits despite UTF-8), an 8-bit text is
// told of as read so despite UTF-8 exactly when the UTF-8 test found UTF-8 characters in it, the
// pass word by word leaves exactly what the pass by spelling leaves, and the same texts in other
// encodings give the same vocabulary, counts, byte statistics and other messages.
//
// Input: switches (merge, markers), a code page, the alphabet (Latin, or three strings), then
// up to four files, each an encoding and a text that may be repeated into long lines.
#include "core/scanner/vocabulary.h"

#include <cstdint>
#include <numeric>

#include "core/base/codepage.h"
#include "core/project/commit.h"
#include "core/scanner/textencoding.h"
#include "core/session/session.h"
#include "support.h"
#include "support/recording_host.h"
#include "support/test_projects.h"

namespace {

enum Encoding { kBytes, kUtf8, kUtf16le, kUtf16be, kRawAfterMark, kMissing, kEncodings };

struct File {
    int encoding = kBytes;
    std::string text;  // in the project's code page (raw bytes for kRawAfterMark)
};

std::string encode(const File& f, int page) {
    switch (f.encoding) {
        case kUtf8:
            return "\xEF\xBB\xBF" + toUtf8(page, f.text);
        case kUtf16le:
        case kUtf16be: {
            std::string out = f.encoding == kUtf16le ? "\xFF\xFE" : "\xFE\xFF";
            for (char32_t ch : toUnicode(page, f.text)) {
                const char lo = static_cast<char>(ch & 0xFF), hi = static_cast<char>((ch >> 8) & 0xFF);
                if (f.encoding == kUtf16le)
                    out += {lo, hi};
                else
                    out += {hi, lo};
            }
            return out;
        }
        case kRawAfterMark:
            return "\xEF\xBB\xBF" + f.text;
        default:
            return f.text;
    }
}

// An 8-bit text that a reader takes for another encoding: it begins like a byte-order mark, or
// it is valid UTF-8 holding a multi-byte sequence (read as UTF-8 without a mark).
bool startsLikeAMark(const std::string& t) {
    if (t.rfind("\xEF\xBB\xBF", 0) == 0 || t.rfind("\xFF\xFE", 0) == 0 || t.rfind("\xFE\xFF", 0) == 0) return true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(t.data());
    return DetectTextEncoding(bytes, t.size(), true).encoding == TextEncoding::Utf8;
}

struct Pass {
    project p;
    std::array<long, 256> distribution{};
    std::array<bool, 256> letterFlag{};
    VocabularyPassResult result;
    std::vector<std::string> messages;
    std::string before;  // the project as the pass got it
};

Pass runPass(const project& start, const std::vector<File>& files, int page, const std::string& tag,
             bool byKey = false) {
    Pass r;
    r.p = start;
    r.p.filelist.clear();
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string name = tag + std::to_string(i) + ".txt";
        removeScratch(name);
        if (files[i].encoding != kMissing) writeScratch(name, encode(files[i], page));
        r.p.filelist.push_back(name);
    }
    r.p.filecount = static_cast<int>(files.size());
    r.before = projectFingerprint(r.p);
    Scanner scanner;
    RecordingHost host;
    r.result = byKey ? GetVocabularyByKey(r.p, r.distribution, r.letterFlag, scanner, scratchDir(), host)
                     : GetVocabulary(r.p, r.distribution, r.letterFlag, scanner, scratchDir(), host);
    r.messages = host.messages;
    return r;
}

// The lines of a text: each ends at CR, LF or CR LF, and a last one without an end counts too.
long linesOf(const std::string& t) {
    long n = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '\n' && t[i] != '\r') continue;
        ++n;
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
    }
    const char last = t.empty() ? '\n' : t.back();
    return n + (last != '\n' && last != '\r' ? 1 : 0);
}

// The note that a text without a mark is read as 8 bits although it holds UTF-8 characters.
bool isEightBitNote(const std::string& line) { return line.find(" is read as 8-bit text in ") != std::string::npos; }

// An 8-bit text gets that note when the test of its window found UTF-8 characters of the code
// page in it and still read it as 8 bits; a text in any other encoding never does.
bool expectsEightBitNote(const File& f, int page) {
    if (f.encoding != kBytes) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(f.text.data());
    return DetectTextEncoding(bytes, f.text.size(), true, page).readAs8BitDespiteUtf8();
}

// The messages without the 8-bit note, each file named by its place in the list: what the same
// texts in another encoding must say alike.
std::vector<std::string> otherMessages(const Pass& r, const std::string& tag, size_t files) {
    std::vector<std::string> out;
    for (const std::string& m : r.messages) {
        std::string kept;
        for (size_t at = 0; at <= m.size();) {
            size_t end = m.find('\n', at);
            if (end == std::string::npos) end = m.size();
            const std::string line = m.substr(at, end - at);
            if (!isEightBitNote(line)) kept += (kept.empty() ? "" : "\n") + line;
            at = end + 1;
        }
        if (kept.empty()) continue;
        for (size_t i = 0; i < files; ++i) {
            const std::string name = "/" + tag + std::to_string(i) + ".txt";
            for (size_t at; (at = kept.find(name)) != std::string::npos;)
                kept.replace(at, name.size(), "/file " + std::to_string(i));
        }
        out.push_back(kept);
    }
    return out;
}

void checkCounts(const Pass& r, const std::vector<File>& files, int page) {
    const project& p = r.p;
    // Every line of every text is counted once, whatever the encoding (not when 8-bit text
    // would read as marked text).
    long lines = 0;
    bool known = true;
    for (const File& f : files) {
        if (f.encoding == kMissing) continue;
        known = known && !(f.encoding == kBytes && startsLikeAMark(f.text));
        lines += linesOf(f.text);
    }
    if (known)
        FUZZ_CHECK(p.totallinecount == lines && p.totalline == lines,
                   std::to_string(p.totallinecount) + " lines counted, the texts hold " + std::to_string(lines));
    const size_t n = p.vocabWords.size();
    FUZZ_CHECK(p.vocabFreq.size() == n && p.vocabIndex.size() == n && p.vocabFlag.size() == n &&
                   p.keyWords == p.vocabWords && p.keyWordFreq == p.vocabFreq && p.keyWordIndex == p.vocabIndex,
               "the vocabulary's arrays");
    FUZZ_CHECK(p.vocabcount == static_cast<int>(n), "vocabcount");
    const long total = std::accumulate(p.vocabFreq.begin(), p.vocabFreq.end(), 0L);
    FUZZ_CHECK(total == p.wordcount, std::to_string(total) + " counted, wordcount " + std::to_string(p.wordcount));
    size_t widest = 0;
    for (size_t i = 0; i < n; ++i) {
        FUZZ_CHECK(!p.vocabWords[i].empty() && p.vocabFreq[i] > 0 && p.vocabIndex[i] == static_cast<long>(i),
                   "entry " + std::to_string(i));
        widest = std::max(widest, p.vocabWords[i].size());
    }
    FUZZ_CHECK(static_cast<size_t>(p.maxwordwidth) == widest, "maxwordwidth " + std::to_string(p.maxwordwidth));
    FUZZ_CHECK(p.refsused['L'] == 1, "L is always a reference letter");
    for (int b = 0; b < 256; ++b) FUZZ_CHECK(!r.letterFlag[b] || r.distribution[b] > 0, "a letter never counted");
    FUZZ_CHECK(p.others == OthersText(r.distribution, r.letterFlag), "others");

    long missing = 0;
    for (const File& f : files) missing += f.encoding == kMissing;
    size_t fileMessages = 0;
    long cannotOpen = 0;
    long notes = 0;
    for (const std::string& m : r.messages) {
        const bool open = m.rfind("Cannot open file ", 0) == 0;
        const bool malformed = m.rfind("unexpected byte ", 0) == 0;
        const bool cut = m.rfind("Line ", 0) == 0 && m.find(" characters: only its first ") != std::string::npos;
        const bool eightBit = isEightBitNote(m);
        cannotOpen += open;
        notes += eightBit;
        fileMessages += open || malformed || cut || eightBit;
        // Anything else is the compiler's word on an alphabet of strings that do not pair up.
        FUZZ_CHECK(open || malformed || cut || eightBit || m.rfind("Length of capital", 0) == 0 ||
                       m.rfind("symbols differ in length", 0) == 0,
                   "message " + m);
    }
    FUZZ_CHECK(fileMessages <= files.size(),
               std::to_string(fileMessages) + " messages for " + std::to_string(files.size()) + " files");
    FUZZ_CHECK(cannotOpen == missing,
               std::to_string(cannotOpen) + " files could not be opened, " + std::to_string(missing) + " missing");
    long expectedNotes = 0;
    for (const File& f : files) expectedNotes += expectsEightBitNote(f, page);
    FUZZ_CHECK(notes == expectedNotes, std::to_string(notes) + " files told of as 8-bit despite UTF-8, " +
                                           std::to_string(expectedNotes) + " expected");
}

std::string describe(const Pass& r) {
    std::string d = std::to_string(r.p.wordcount) + " words, " + std::to_string(r.p.totallinecount) + " lines: ";
    for (size_t i = 0; i < r.p.vocabWords.size() && i < 40; ++i)
        d += shown(r.p.vocabWords[i], 40) + "=" + std::to_string(r.p.vocabFreq[i]) + " ";
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    project p;
    p.capitaloption = in.flag();
    if (in.flag()) addMarkers(p);
    int page = in.choice(kCodePageCount);
    if (!codePage(page).available()) page = kDefaultCodePage;
    p.encoding = arrayenc[static_cast<size_t>(page)];
    if (in.flag()) {
        p.capital = in.text();
        p.smaller = in.text();
        p.codings = in.text();
    } else {
        addLetters(p);
        p.capital += "\xC9";
        p.smaller += "\xE9";
        p.codings += "1";
    }
    std::vector<File> files(1 + static_cast<size_t>(in.choice(4)));
    for (File& f : files) {
        f.encoding = in.choice(kEncodings);
        f.text = in.repeatedText(256 << 10);
    }

    const Pass a = runPass(p, files, page, "a");
    if (a.result.outcome != RunOutcome::Completed) {
        FUZZ_CHECK(!a.messages.empty(), "a pass refused without a message");
        FUZZ_CHECK(projectFingerprint(a.p) == a.before, "a refused pass changed the project");
        return 0;
    }
    checkCounts(a, files, page);
    const Pass k = runPass(p, files, page, "a", true);
    FUZZ_CHECK(k.result.outcome == a.result.outcome && k.p.vocabWords == a.p.vocabWords &&
                   k.p.vocabFreq == a.p.vocabFreq && k.p.wordcount == a.p.wordcount &&
                   k.p.totallinecount == a.p.totallinecount && k.p.maxwordwidth == a.p.maxwordwidth &&
                   k.distribution == a.distribution && k.letterFlag == a.letterFlag &&
                   k.p.refsused == a.p.refsused && k.messages == a.messages,
               "the pass word by word differs from the pass by spelling\nby spelling:  " + describe(a) +
                   "\nword by word: " + describe(k));

    // The same texts, each in the next of the four encodings.
    std::vector<File> other = files;
    for (File& f : other) {
        if (f.encoding == kRawAfterMark) return 0;
        if (f.encoding != kMissing) {
            if (startsLikeAMark(f.text)) return 0;  // in 8 bits it would read as marked text
            f.encoding = (f.encoding + 1) % 4;
        }
    }
    const Pass b = runPass(p, other, page, "b");
    FUZZ_CHECK(b.result.outcome == RunOutcome::Completed, "the second pass did not complete");
    checkCounts(b, other, page);
    const std::string detail = "\nas given:   " + describe(a) + "\nre-encoded: " + describe(b);
    FUZZ_CHECK(a.p.vocabWords == b.p.vocabWords && a.p.vocabFreq == b.p.vocabFreq, "vocabularies differ" + detail);
    FUZZ_CHECK(a.p.wordcount == b.p.wordcount && a.p.totallinecount == b.p.totallinecount &&
                   a.p.maxwordwidth == b.p.maxwordwidth && a.p.maxdigits == b.p.maxdigits,
               "counts differ" + detail);
    FUZZ_CHECK(a.distribution == b.distribution && a.letterFlag == b.letterFlag, "byte statistics differ" + detail);
    FUZZ_CHECK(a.p.refsused == b.p.refsused && a.p.others == b.p.others, "reference letters or others differ" + detail);
    const std::vector<std::string> told = otherMessages(a, "a", files.size());
    const std::vector<std::string> retold = otherMessages(b, "b", other.size());
    std::string said;
    for (const std::string& m : told) said += "\n  a: " + m;
    for (const std::string& m : retold) said += "\n  b: " + m;
    FUZZ_CHECK(told == retold, "messages besides the 8-bit note differ" + said);
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    const std::string english = "The cat sat on the mat.\r\nThe dog, the cat\n\n\xC9t\xE9 l'\xE9t\xE9\rend";
    const std::string marked = "<B 1>The cat ((a comment)) sat-\non the\n<L 7>mat/and + joined\nlast";
    auto seed = [&](const char* name, bool merge, bool markers, int page,
                    std::vector<std::pair<int, std::string>> files, long copies = 1) {
        FuzzOutput o;
        o.flag(merge)
            .flag(markers)
            .choice(page, kCodePageCount)
            .flag(false)
            .choice(static_cast<int>(files.size()) - 1, 4);
        for (const auto& [encoding, text] : files) o.choice(encoding, kEncodings).repeatedText(text, copies);
        seeds.push_back({name, o.bytes()});
    };
    seed("bytes", true, false, kDefaultCodePage, {{kBytes, english}});
    seed("utf8-utf16", false, true, kDefaultCodePage, {{kUtf8, english}, {kUtf16le, marked}, {kUtf16be, english}});
    seed("missing-and-malformed", true, true, kDefaultCodePage,
         {{kMissing, "x"}, {kRawAfterMark, "caf\xC3\xA9 \xC3(\n\xE2\x82 na\xEFve\n"}, {kBytes, marked}});
    seed("cyrillic", true, false, codePageIndexForShortName("CP1251"), {{kUtf8, "\xC4\xE0 \xE4\xE0 abc\n"}});
    seed("long-lines", true, false, kDefaultCodePage, {{kBytes, "abc defg "}}, 1 << 13);
    FuzzOutput own;
    own.flag(false)
        .flag(false)
        .choice(kDefaultCodePage, kCodePageCount)
        .flag(true)
        .text("CHA^B")
        .text("chab^")
        .text("1~1^1");
    own.choice(0, 4).choice(kUtf8, kEncodings).repeatedText("cha bach ABch\n", 1);
    seeds.push_back({"own-alphabet", own.bytes()});
    return seeds;
}
