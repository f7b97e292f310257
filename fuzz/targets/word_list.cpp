// The Word List page over fuzzed vocabularies and over vocabularies the vocabulary pass made
// from fuzzed texts:
//   - in each of the six orders the text lists every word once with its frequency, in the order
//     the mode names (ties by base order), each layout entry as it is specified, a line ending
//     after the entry that takes it past the width (so no line is longer than the width and one
//     entry), and the page is that text with & < > escaped between its head and foot;
//   - the width option reads as a plain reading of its leading number gives it;
//   - a run of the button lists the whole vocabulary or the keywords, Invert a permutation of
//     them, and its count line says how many of how many.
//
// Input: a vocabulary made here or a project's shape and text; the format (layout, frequencies,
// order, separator, width, the longest word's width, the charset name); the run's switches.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>

#include "core/session/session.h"
#include "core/reports/wordlist.h"
#include "core/selection/keywords.h"
#include "projects.h"
#include "support.h"
#include "support/recording_host.h"
#include "core/base/yieldclock.h"

namespace {

const long kFrequencies[] = {0, 1, 2, 3, 5, 9, 10, 99, 100, 101, 999, 1000, 12345, 2147483647L, LONG_MAX, -1, -100};
constexpr int kFrequencyCount = sizeof kFrequencies / sizeof kFrequencies[0];

long plainWidth(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = std::min(100000L, v * 10 + (text[i] - '0'));
    if (negative || v < 1) return 80;
    return std::min(v, kMaxWordListWidth);
}

struct Entry {
    std::string word;
    long frequency, index;
};

// The list in a mode's order: ascending or descending base order; frequency or length up or
// down, ties by ascending base order.
std::vector<Entry> sorted(std::vector<Entry> list, int mode) {
    std::sort(list.begin(), list.end(), [mode](const Entry& a, const Entry& b) {
        const long la = static_cast<long>(a.word.size()), lb = static_cast<long>(b.word.size());
        switch (mode) {
            case 1: return a.index > b.index;
            case 2: return a.frequency != b.frequency ? a.frequency < b.frequency : a.index < b.index;
            case 3: return a.frequency != b.frequency ? a.frequency > b.frequency : a.index < b.index;
            case 4: return la != lb ? la < lb : a.index < b.index;
            case 5: return la != lb ? la > lb : a.index < b.index;
            default: return a.index < b.index;
        }
    });
    return list;
}

std::string padded(const std::string& s, size_t width, bool right) {
    const std::string pad(s.size() < width ? width - s.size() : 0, ' ');
    return right ? pad + s : s + pad;
}

// The text of a list as the layouts are specified; `longest` gets the longest entry.
std::string plainText(const std::vector<Entry>& list, const WordListFormat& f, size_t& longest) {
    long largest = 0;
    for (const Entry& e : list) largest = std::max(largest, e.frequency);
    const size_t digits = std::to_string(largest).size();
    const long width = plainWidth(f.width);
    // The longest word a column is sized for: at most half a line and 100 bytes.
    const long sizedFor = std::min({std::max(f.maxwordwidth, 0L), std::max(width / 2, 1L), 100L});
    const size_t column = static_cast<size_t>(sizedFor) + 3;
    std::string text;
    long running = 0;
    longest = 0;
    if (f.layout < 0 || f.layout > 3) return text;
    for (const Entry& e : list) {
        const std::string count = std::to_string(e.frequency);
        std::string entry;
        switch (f.layout) {
            case 0:
                entry = (f.frequencies ? padded(count, digits, true) + " " : "") + padded(e.word, column, false);
                break;
            case 1:
                entry = std::string(e.word.size() < column ? column - e.word.size() : 0, ' ') +
                        (f.frequencies ? padded(count, digits, true) + " " : "") + e.word;
                break;
            case 2: entry = (f.frequencies ? count + " " : "") + e.word + f.separator; break;
            default: entry = (f.frequencies ? padded(count, 2, true) + " " : "") + e.word + "\n"; break;
        }
        text += entry;
        longest = std::max(longest, entry.size());
        if (f.layout == 3) continue;
        running += static_cast<long>(entry.size());
        if (running > width) {
            text += '\n';
            running = 0;
        }
    }
    if (running > 0) text += '\n';
    return text;
}

std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return out;
}

std::string describe(const std::vector<Entry>& list) {
    std::string d;
    for (size_t i = 0; i < list.size() && i < 40; ++i)
        d += shown(list[i].word, 30) + "=" + std::to_string(list[i].frequency) + "@" + std::to_string(list[i].index) +
             " ";
    return d;
}

// The entries of a One Column text with frequencies (words without line ends).
std::vector<std::pair<std::string, long>> parsedOneColumn(const std::string& text) {
    std::vector<std::pair<std::string, long>> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        FUZZ_CHECK(end != std::string::npos, "an entry without its line end");
        const std::string line = text.substr(at, end - at);
        const size_t count = line.find_first_not_of(' ');
        const size_t blank = line.find(' ', count);
        FUZZ_CHECK(count != std::string::npos && blank != std::string::npos, "the entry " + shown(line));
        out.emplace_back(line.substr(blank + 1), std::stol(line.substr(count, blank - count)));
        at = end + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const bool real = in.flag();
    Session s;
    std::vector<std::string> words;
    std::vector<long> freqs, indices;
    if (real) {
        FuzzProjectShape shape;
        shape.read(in);
        const std::string text = in.repeatedText(64 << 10);
        RecordingHost host;
        if (!scanTexts(s, shape, {text}, host)) return 0;
        const project& p = s.currentProject;
        words = p.vocabWords;
        freqs = p.vocabFreq;
        indices = p.vocabIndex;
    } else {
        const size_t n = static_cast<size_t>(in.choice(40));
        std::vector<long> order(n);
        for (size_t i = 0; i < n; ++i) {
            words.push_back(in.text());
            const int f = in.choice(64);
            freqs.push_back(f < kFrequencyCount ? kFrequencies[f] : f);
            order[i] = static_cast<long>(in.choice(256)) * 64 + static_cast<long>(i);  // distinct
        }
        indices = order;
        // Now and then lists of unequal length (a damaged project file).
        const int cut = in.choice(8);
        if (cut == 1 && !freqs.empty()) freqs.pop_back();
        if (cut == 2 && !indices.empty()) indices.pop_back();
    }
    WordListFormat format;
    format.layout = in.choice(5);
    format.frequencies = in.flag();
    format.sortMode = in.choice(6);
    format.separator = in.text();
    format.width = in.text();
    long longestWord = 0;
    for (const std::string& w : words) longestWord = std::max(longestWord, static_cast<long>(w.size()));
    const int widthChoice = in.choice(4);
    format.maxwordwidth = widthChoice == 0 ? longestWord : widthChoice == 1 ? longestWord / 2 : in.choice(256) - 3;
    format.charsetName = in.flag() ? in.text() : "WINDOWS-1252";

    FUZZ_CHECK(wordListLineWidth(format.width) == plainWidth(format.width),
               "width " + shown(format.width) + " read as " + std::to_string(wordListLineWidth(format.width)));

    const size_t n = std::min({words.size(), freqs.size(), indices.size()});
    std::vector<Entry> list;
    for (size_t i = 0; i < n; ++i) list.push_back(Entry{words[i], freqs[i], indices[i]});
    for (int mode = 0; mode < 6; ++mode) {
        WordListFormat f = format;
        f.sortMode = mode;
        QuietClock clock;
        const WordListFiles out = DoWordList(words, freqs, indices, f, clock);
        const std::vector<Entry> order = sorted(list, mode);
        size_t longest = 0;
        const std::string expected = plainText(order, f, longest);
        FUZZ_CHECK(out.text == expected, "mode " + std::to_string(mode) + " layout " + std::to_string(f.layout) +
                                             " width " + shown(f.width) + " column " + std::to_string(f.maxwordwidth) +
                                             "\n    list " + describe(order) + "\n    text " + shown(out.text, 600) +
                                             "\n    expected " + shown(expected, 600));
        const std::string head =
            "<HTML><HEAD>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + f.charsetName +
            "\">\n</HEAD><BODY><PRE>\n";
        FUZZ_CHECK(out.page == head + escaped(out.text) + "</PRE></BODY></HTML>\n", "the page of the text");
        bool lineEnds = f.separator.find_first_of("\n\r") != std::string::npos;
        for (const Entry& e : list) lineEnds = lineEnds || e.word.find('\n') != std::string::npos;
        if (f.layout <= 2 && !lineEnds) {
            const long width = plainWidth(f.width);
            size_t at = 0;
            while (at < out.text.size()) {
                const size_t end = out.text.find('\n', at);
                FUZZ_CHECK(end != std::string::npos, "a last line without its end");
                // A line ends after the entry that takes it past the width.
                FUZZ_CHECK(static_cast<long>(end - at) <= width + static_cast<long>(longest),
                           "a line of " + std::to_string(end - at) + " bytes for a width of " + std::to_string(width));
                at = end + 1;
            }
        }
    }

    // A run of the button on the project.
    if (real) {
        project& p = s.currentProject;
        const std::string bits = in.text();
        for (size_t i = 0; i < p.vocabFlag.size(); ++i) p.vocabFlag[i] = bits.empty() || (bits[i % bits.size()] & 1);
        RebuildKeywordArrays(p);
        WordListRequest request;
        request.layout = kOneColumn;
        request.frequencies = true;
        request.keywords = in.flag();
        request.invert = in.flag();
        request.sortMode = in.choice(6);
        RecordingHost host;
        YieldClock clock(host);
        const WordListResult r = DoOnWordList(s, request, clock, nullptr);
        const std::vector<std::string>& sourceWords = request.keywords ? p.keyWords : p.vocabWords;
        const std::vector<long>& sourceFreqs = request.keywords ? p.keyWordFreq : p.vocabFreq;
        std::vector<std::pair<std::string, long>> source, listed = parsedOneColumn(r.files.text);
        for (size_t i = 0; i < sourceWords.size(); ++i) source.emplace_back(sourceWords[i], sourceFreqs[i]);
        std::sort(source.begin(), source.end());
        std::sort(listed.begin(), listed.end());
        FUZZ_CHECK(listed == source && r.entries == static_cast<long>(source.size()),
                   std::string(request.invert ? "inverted " : "") + "list of " + std::to_string(listed.size()) +
                       " entries for " + std::to_string(source.size()) + " words: " + shown(r.files.text, 400));
        const long v = static_cast<long>(p.vocabWords.size()), k = static_cast<long>(p.keyWords.size());
        const std::string label =
            !request.keywords ? "Word List:  " + std::to_string(v) + " words"
            : k == v          ? "Word List:  " + std::to_string(k) + " words (KeyWords)"
                              : "Word List:  " + std::to_string(k) + "/" + std::to_string(v) + " words (KeyWords)";
        FUZZ_CHECK(r.label == label && host.messages.empty(), "the count line " + r.label);
    }
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    const std::vector<std::string> words = {"a",   "and", "cat", "<dog>", "& co", "hat",
                                            "mat", "on",  "sat", "the",   "with"};
    for (int layout = 0; layout < 5; ++layout) {
        FuzzOutput o;
        o.flag(false).choice(static_cast<int>(words.size()), 40);
        for (size_t i = 0; i < words.size(); ++i)
            o.text(words[i])
                .choice(static_cast<int>((i * 7 + static_cast<size_t>(layout)) % 20), 64)
                .choice(static_cast<int>((words.size() - i) * 3 % 256), 256);
        o.choice(0, 8).choice(layout, 5).flag(layout != 1).choice(layout % 6, 6).text(", ");
        o.text(layout == 2 ? "  +30xyz" : "40").choice(layout % 3, 4);
        if (layout % 3 == 2) o.choice(10, 256);
        o.flag(layout == 3);
        if (layout == 3) o.text("ISO-8859-7");
        seeds.push_back({"layout-" + std::to_string(layout), o.bytes()});
    }
    for (bool invert : {false, true}) {
        FuzzOutput o;
        o.flag(true);
        FuzzProjectShape shape;
        shape.merged = invert;
        shape.extras = {{0, 0}, {2, 0}};
        shape.write(o);
        o.repeatedText("The cat sat on the mat. L'homme \xC4rger, the end of it\n", invert ? 16 : 1);
        o.choice(0, 5).flag(true).choice(3, 6).text("; ").text("60").choice(0, 4).flag(false);
        o.text(std::string("\x01\x00\x01", 3)).flag(invert).flag(invert).choice(4, 6);
        seeds.push_back({invert ? "inverted-keywords" : "vocabulary", o.bytes()});
    }
    return seeds;
}
