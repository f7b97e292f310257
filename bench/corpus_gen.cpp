// jexbench corpus: writes a deterministic text of real-looking English for the benchmarks.
// Words follow a Zipf distribution over a ranked vocabulary: common English words first, then
// their inflected forms, then made-up words built from English syllables, so that a text of
// 100 MB holds about half a million distinct words, half of them rare. With --repeat the text
// is one book written N times over, as a corpus of one real text repeated: few distinct words,
// all of them met again and again.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Common English words, roughly most frequent first.
const char* const kCommon =
    "the of and to a in is that it was for on as with he be at by his this had not are but from "
    "or have an they which one you were her all she there would their we him been has when who "
    "will more no if out so said what up its about into than them can only other new some could "
    "time these two may then do first any my now such like our over man me even most made after "
    "also did many before must through back years where much your way well down should because "
    "each just those people how too little state good very make world still own see men work long "
    "get here between both life being under never day same another know while last might us great "
    "old year off come since against go came right used take three place himself around however "
    "home small found thought went say part once general high upon school every does got united "
    "left number course war until always away something fact though water less public put think "
    "almost hand enough far took head yet government system better set told nothing night end why "
    "called didn eyes find going look asked later knew point next program city business give group "
    "toward young days let room president side social given present several order national second "
    "possible rather per face among form important often things looked early white case john "
    "become large big need four within felt along children saw best church ever least power "
    "development light thing seemed family interest want members mind country area others done "
    "turned although open problem certain kind began different door thus help sense means whole "
    "matter perhaps itself york times law human line above name example action company hands local "
    "show five history whether gave either act today feet across taken past quite anything "
    "seen having death week experience body word half really field am car words already themselves "
    "information tell college shall money period held keep sure probably free seems political real "
    "behind cannot question air office making brought whose special major heard problems federal "
    "became study ago moment available known result street economic boy reason change position "
    "south board individual job areas society west close turn love community true court force full "
    "seem am front nature mother story figure pattern hope early voice river summer winter garden "
    "letter morning evening answer reading country island mountain village forest market harbour "
    "captain soldier merchant widow stranger servant doctor lawyer teacher daughter brother sister "
    "father husband friend neighbour master king queen prince lord lady gentleman horse dog bird "
    "tree stone fire wind rain snow sea ship road bridge castle tower wall gate window table chair "
    "bread wine silver gold paper book letter ink candle lamp bell clock picture song dance dream "
    "fear anger pride shame grief joy peace silence truth wisdom beauty courage honour duty "
    "walked spoke looked stood waited wondered answered remembered followed carried returned "
    "whispered laughed cried listened watched opened closed reached entered passed seemed wished "
    "dark bright cold warm quiet strange heavy gentle sudden ancient narrow broad deep distant "
    "slowly quickly softly silently suddenly gently nearly hardly rarely truly surely clearly "
    "beneath beyond beside toward without within upon among across behind before after during";

// Entries are drawn evenly, so repeating one raises its chance: in kCodas the empty string fills 4
// of 18 places and "n" 2. Changing a table's length or order changes the text that a given seed
// produces.
const char* const kOnsets[] = {"",  "",  "b", "c", "d", "f", "g", "h", "l", "m", "n", "p", "r", "s", "t",
                               "v", "w", "b", "c", "d", "l", "m", "p", "r", "s", "t", "br", "ch", "cl",
                               "cr", "dr", "fl", "fr", "gr", "pl", "pr", "sh", "st", "th", "tr", "wh", "qu"};
// No entry is empty here, so each syllable has at least one letter and a made-up word cannot come
// out empty.
const char* const kVowels[] = {"a", "e", "i", "o", "u", "a", "e", "i", "o", "e", "ea", "ee", "oo", "ou", "ai", "y"};
const char* const kCodas[] = {"", "", "", "", "n", "r", "s", "t", "l", "m", "n", "r", "nd", "nt", "st", "ck", "ng", "th"};
const char* const kSuffixes[] = {"", "", "", "", "", "", "s", "s", "ing", "ed", "er", "ly", "ness", "tion",
                                 "ment", "able", "ous", "ful", "less", "ish", "ity", "ist", "ian", "ward"};
// Joined on without spelling rules, so "time" can give "timeed"; the words only have to look
// plausible and be distinct.
const char* const kInflections[] = {"s", "ed", "ing", "er", "ly", "ness", "less", "ful", "ers", "est"};

template <size_t N>
const char* pick(const char* const (&table)[N], std::uint64_t r) { return table[r % N]; }

// splitmix64: a fixed, documented generator, so the text is the same on every machine.
struct Random {
    // The whole state of the generator. It is passed by reference everywhere, so one draw added or
    // left out shifts all the draws after it.
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53: the result
    // runs from 0 up to but not including 1.
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Gives 0 to n - 1; n must not be 0. The bias of the remainder is negligible for the small n
    // used here.
    std::uint64_t below(std::uint64_t n) { return next() % n; }
};

// Returns exactly `size` distinct words whose index is their rank, so the order in which they are
// added decides how often each turns up in the text.
std::vector<std::string> rankedVocabulary(size_t size, Random& rnd) {
    std::vector<std::string> words;
    std::unordered_set<std::string> seen;
    // Drops repeats, as the common list holds some words twice; the first place a word gets is its
    // rank.
    auto add = [&](const std::string& w) {
        if (!w.empty() && seen.insert(w).second) words.push_back(w);
    };
    std::vector<std::string> common;
    for (const char* p = kCommon; *p;) {
        const char* e = std::strchr(p, ' ');
        if (!e) e = p + std::strlen(p);
        common.emplace_back(p, e);
        // Steps over the space, or stays on the terminating zero so that the loop ends.
        p = *e ? e + 1 : e;
    }
    for (const std::string& w : common) add(w);
    // With the suffix in the outer loop, the chosen "s" forms rank ahead of the "ed" forms, and so
    // on. Each word of four letters or more takes a given suffix about one time in three; shorter
    // words use up no draw.
    for (const char* suffix : kInflections)
        for (const std::string& w : common)
            if (w.size() > 3 && rnd.below(3) == 0) add(w + suffix);
    while (words.size() < size) {
        std::string w;
        // One syllable in a third of the cases, two in half, three in a sixth.
        const int syllables = 1 + static_cast<int>(rnd.below(2)) + (rnd.below(3) == 0 ? 1 : 0);
        for (int s = 0; s < syllables; ++s) {
            w += pick(kOnsets, rnd.next());
            w += pick(kVowels, rnd.next());
            w += pick(kCodas, rnd.next());
        }
        w += pick(kSuffixes, rnd.next());
        add(w);
    }
    // The common and inflected words alone may pass a small size; the tail is then cut off.
    words.resize(size);
    return words;
}

// Vose's alias table over the weights 1/(r + 3.7)^s, r = 0..n-1 (Zipf's law with the head
// flattened as in real text, where "the" is about 6% of the words): one draw is one look-up.
struct AliasTable {
    // Column r gives r itself with probability chance[r], otherwise alias[r]. The columns are
    // equally likely, which is why a draw needs no search.
    std::vector<double> chance;
    std::vector<std::uint32_t> alias;
    AliasTable(size_t n, double s) : chance(n), alias(n) {
        std::vector<double> w(n);
        double total = 0;
        for (size_t r = 0; r < n; ++r) total += w[r] = 1.0 / std::pow(static_cast<double>(r) + 3.7, s);
        std::vector<std::uint32_t> small, large;
        for (size_t r = 0; r < n; ++r) {
            // Scales the weights to an average of 1, the share of one column: weights 3 and 1
            // become 1.5 and 0.5.
            w[r] *= static_cast<double>(n) / total;
            (w[r] < 1.0 ? small : large).push_back(static_cast<std::uint32_t>(r));
        }
        // Fills the column of a light word with the excess of a heavy one. With 1.5 and 0.5, the
        // second column keeps 0.5 and points to the first, which drops to 1.0. The first word then
        // gets its own column and half of the other, 3/4 in all, as 3 to 1 asks.
        while (!small.empty() && !large.empty()) {
            const std::uint32_t a = small.back(), b = large.back();
            small.pop_back();
            chance[a] = w[a];
            alias[a] = b;
            w[b] -= 1.0 - w[a];
            // A heavy word stays on its list while it has a full share left; below that it needs
            // filling itself.
            if (w[b] < 1.0) {
                large.pop_back();
                small.push_back(b);
            }
        }
        // What is left over has weight 1 but for rounding. A chance of 1 means the alias, still 0,
        // is not used, since unit() stays below 1.
        for (std::uint32_t r : small) chance[r] = 1.0;
        for (std::uint32_t r : large) chance[r] = 1.0;
    }
    std::uint32_t draw(Random& rnd) const {
        const std::uint32_t r = static_cast<std::uint32_t>(rnd.below(chance.size()));
        return rnd.unit() < chance[r] ? r : alias[r];
    }
};

int corpusUsage() {
    std::fprintf(stderr, "usage: jexbench corpus [--mb N] [--seed N] [--ranks N] [--zipf S] [--repeat N] OUT\n");
    return 2;
}

}  // namespace

// Takes the arguments after the command name, so argv[0] is already an option or the output.
// Returns 2 for bad usage, 1 when the file cannot be opened or closed properly, else 0.
int benchCorpus(int argc, char** argv) {
    double megabytes = 100;
    std::uint64_t seed = 1;
    long ranks = 850000;
    double exponent = 1.2;
    long repeat = 1;
    const char* out = nullptr;
    for (int i = 0; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        // An option that lacks its value fails these tests and ends at the '-' test below, which
        // shows the usage.
        if (std::strcmp(argv[i], "--mb") == 0 && hasValue) megabytes = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--seed") == 0 && hasValue) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--ranks") == 0 && hasValue) ranks = std::atol(argv[++i]);
        else if (std::strcmp(argv[i], "--zipf") == 0 && hasValue) exponent = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--repeat") == 0 && hasValue) repeat = std::atol(argv[++i]);
        else if (argv[i][0] == '-' || out) return corpusUsage();
        else out = argv[i];
    }
    if (!out || megabytes <= 0 || ranks < 1000 || repeat < 1) return corpusUsage();
    std::FILE* f = std::fopen(out, "wb");
    if (!f) {
        std::fprintf(stderr, "jexbench: cannot write %s\n", out);
        return 1;
    }

    // One generator serves both the vocabulary and the text, so another --ranks gives another text
    // even with the same seed.
    Random rnd{seed};
    const std::vector<std::string> vocabulary = rankedVocabulary(static_cast<size_t>(ranks), rnd);
    const AliasTable zipf(vocabulary.size(), exponent);
    std::vector<std::uint32_t> used(vocabulary.size(), 0);

    // Megabytes are decimal: 100 means 100,000,000 bytes.
    const auto target = static_cast<long long>(megabytes * 1000 * 1000);
    long long written = 0, words = 0, lines = 0;
    std::string text, line;
    auto flushLine = [&]() {
        line += '\n';
        text += line;
        line.clear();
        ++lines;
    };
    // The size is looked at only between paragraphs, so the text is not cut inside one and may
    // pass the target.
    while (written < target) {
        // A paragraph of 2 to 8 sentences, lines broken before column 72, then a blank line.
        const int sentences = 2 + static_cast<int>(rnd.below(7));
        for (int s = 0; s < sentences; ++s) {
            const int length = 4 + static_cast<int>(rnd.below(22));
            for (int k = 0; k < length; ++k) {
                std::uint32_t r = zipf.draw(rnd);
                ++used[r];
                ++words;
                std::string w = vocabulary[r];
                // The arithmetic needs a lower-case first letter, which all vocabulary words have.
                // It must come before the number is put in front, or it would alter a digit.
                if (k == 0 || rnd.below(50) == 0) w[0] = static_cast<char>(w[0] - 'a' + 'A');
                // A number from 1500 to 2019 becomes part of w: it stays on the same line as its
                // word and is not counted in `words`.
                if (rnd.below(400) == 0) w = std::to_string(1500 + rnd.below(520)) + " " + w;
                if (k + 1 == length) {
                    // Of 40 cases, 1 gives an exclamation mark, 2 a question mark, 1 a semicolon
                    // and 36 a full stop.
                    const std::uint64_t e = rnd.below(40);
                    w += e == 0 ? "!" : e < 3 ? "?" : e < 4 ? ";" : ".";
                } else if (rnd.below(12) == 0) {
                    w += ",";
                } else if (rnd.below(300) == 0) {
                    w = "\"" + w + "\"";
                }
                // The 1 is the joining space: a line of 66 takes a word of 5 to reach 72, but a
                // word of 6 starts a new line. A word too long for any line stands alone.
                if (!line.empty() && line.size() + 1 + w.size() > 72) flushLine();
                if (!line.empty()) line += ' ';
                line += w;
            }
        }
        // Sentences run on within a line; only the end of the paragraph forces a break.
        flushLine();
        text += "\n";
        ++lines;
        // A repeated book is kept whole, to be written again.
        if (repeat == 1 && text.size() >= (1u << 20)) {
            written += static_cast<long long>(std::fwrite(text.data(), 1, text.size(), f));
            text.clear();
        } else if (repeat > 1) {
            // The target is the size of one book, so --mb 10 --repeat 5 writes about 50 MB, with
            // one book held in memory.
            written = static_cast<long long>(text.size());
        }
    }
    // With --repeat, `written` has so far measured the book in memory; it restarts at 0 to count
    // the bytes put out.
    if (repeat == 1) written += static_cast<long long>(std::fwrite(text.data(), 1, text.size(), f));
    else written = 0;
    for (long r = 0; r < repeat && repeat > 1; ++r)
        written += static_cast<long long>(std::fwrite(text.data(), 1, text.size(), f));
    // Lines and words were counted for a single book.
    lines *= repeat;
    words *= repeat;
    // Closing writes out what is still buffered, so a full disk may show only here.
    if (std::fclose(f) != 0) {
        std::fprintf(stderr, "jexbench: cannot write %s\n", out);
        return 1;
    }
    const long distinct = static_cast<long>(std::count_if(used.begin(), used.end(), [](std::uint32_t n) { return n > 0; }));
    // In a repeated text even a word used once in the book occurs `repeat` times, so none is
    // single; the distinct count stays that of one book.
    const long once = repeat > 1 ? 0 : static_cast<long>(std::count(used.begin(), used.end(), 1u));
    std::printf("bytes=%lld lines=%lld words=%lld distinct=%ld once=%ld\n", written, lines, words, distinct, once);
    return 0;
}
