// The Statistics pages over fuzzed frequency lists and totals, and over vocabularies the
// vocabulary pass made from fuzzed texts:
//   - the profile lists each frequency once, ascending, with the number of types that have it;
//     its cumulative columns add those up and end at the word set's types and tokens, and its
//     percentages follow from them;
//   - the report gives the project's totals, the word set's types and tokens, their ratios and
//     Yule's k as an exact computation gives them, each line where it belongs, and the captions
//     say how many of how many;
//   - no number is nan or inf;
//   - the letter grids count the bytes of the alphabet's letters and of the other symbols;
//   - over a project's whole vocabulary, the types are the vocabulary and the tokens the word
//     count.
//
// Input: a word set made here (frequencies, the mode, the project's totals, alphabet and byte
// counts) or a project's shape and text with the keywords' bits.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>

#include "core/session/session.h"
#include "core/reports/statistics.h"
#include "core/selection/keywords.h"
#include "projects.h"
#include "support.h"
#include "support/recording_host.h"

namespace {

const long kFrequencies[] = {0,     1,          2,          3,          5,          10,       46340, 46341,
                             65535, 2147483647, 4294967296, 3037000499, 3037000500, LONG_MAX, -1,    -46341};
constexpr int kFrequencyCount = sizeof kFrequencies / sizeof kFrequencies[0];
const long kTotals[] = {0, 1, 4, 5, 100, 2147483647, LONG_MAX, -1};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

// A number printed with `decimals` places against its exact value, computed in `relative`
// precision.
bool near(double printed, double exact, int decimals, double relative) {
    return std::fabs(printed - exact) <= 0.6 * std::pow(10.0, -decimals) + relative * std::fabs(exact);
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// A number the report printed after `lead` on one of its lines.
bool printed(const std::vector<std::string>& lines, const std::string& lead, double& value) {
    for (const std::string& l : lines)
        if (l.rfind(lead, 0) == 0) return std::sscanf(l.c_str() + lead.size(), "%lf", &value) == 1;
    return false;
}

void checkPages(const std::vector<long>& frequencies, StatisticsMode mode, const project& p,
                const std::array<long, 256>& distribution, const StatisticsPages& pages) {
    const long t = static_cast<long>(frequencies.size());
    const long v = p.vocabcount, w = p.wordcount;
    std::map<long, long> counts;
    // Exact sums while every frequency is within a billion (squares and sums then fit).
    bool exact = true;
    __int128 tokens = 0, squares = 0;
    for (long f : frequencies) {
        ++counts[f];
        exact = exact && f >= -1000000000L && f <= 1000000000L;
    }
    for (long f : frequencies)
        if (exact) {
            tokens += f;
            squares += static_cast<__int128>(f) * f;
        }
    const std::string all = pages.profileText + pages.reportText + pages.profileLabel + pages.reportLabel;
    const std::string detail = "\n    profile\n" + pages.profileText + "    report\n" + pages.reportText;
    FUZZ_CHECK(lower(all).find("nan") == std::string::npos && lower(all).find("inf") == std::string::npos,
               "nan or inf in the pages" + detail);

    // The profile.
    const std::vector<std::string> rows = linesOf(pages.profileText);
    FUZZ_CHECK(rows.size() == counts.size() + 3 && rows.back().empty(), "the profile's rows" + detail);
    FUZZ_CHECK(rows[0] == "     Word       Number    Cumulative    Cumulative    Percentage    Percentage" &&
                   rows[1] == "Frequency     of Words    Vocabulary    Word Count    Vocabulary    Word Count",
               "the profile's head" + detail);
    long long cumulativeTypes = 0;
    __int128 cumulativeTokens = 0;
    size_t r = 2;
    for (const auto& [f, n] : counts) {
        long pf = 0, pn = 0;
        long long ct = 0, cw = 0;
        double pv = 0, pw = 0;
        FUZZ_CHECK(std::sscanf(rows[r].c_str(), "%ld %ld %lld %lld %lf %lf", &pf, &pn, &ct, &cw, &pv, &pw) == 6,
                   "the row " + rows[r] + detail);
        cumulativeTypes += n;
        if (exact) cumulativeTokens += static_cast<__int128>(f) * n;
        FUZZ_CHECK(pf == f && pn == n && ct == cumulativeTypes, "the row " + rows[r] + detail);
        if (exact) {
            FUZZ_CHECK(cw == static_cast<long long>(cumulativeTokens), "the cumulative word count " + rows[r] + detail);
            const double pvExact = v == 0 ? 0 : static_cast<double>(cumulativeTypes) / static_cast<double>(v) * 100;
            const double pwExact =
                tokens == 0 ? 0 : static_cast<double>(cumulativeTokens) / static_cast<double>(tokens) * 100;
            FUZZ_CHECK(near(pv, pvExact, 5, 1e-12), "the percentage of the vocabulary " + rows[r] + detail);
            FUZZ_CHECK(near(pw, pwExact, 5, 1e-12), "the percentage of the word count " + rows[r] + detail);
        }
        ++r;
    }
    FUZZ_CHECK(cumulativeTypes == t, "the cumulative vocabulary ends at the types");

    // The report.
    const std::vector<std::string> report = linesOf(pages.reportText);
    const char* const first[] = {"Analysis based on the Selection", "Analysis based on the whole vocabulary",
                                 "Analysis based on the KeyWords"};
    FUZZ_CHECK(report.size() >= 3 && report[0] == first[static_cast<int>(mode)] &&
                   report[1] == "Total vocabulary = " + std::to_string(v) + " types" &&
                   report[2] == "Project wordcount = " + std::to_string(w) + " tokens",
               "the report's first lines" + detail);
    const bool subset = mode != StatisticsMode::All;
    double value = 0;
    FUZZ_CHECK(printed(report, "KeyWords selected = ", value) == subset, "the types line" + detail);
    if (subset) {
        const std::string of = "% of the whole vocabulary)";
        FUZZ_CHECK(report[3].rfind("KeyWords selected = " + std::to_string(t) + " types (", 0) == 0 &&
                       report[3].size() > of.size() && report[3].substr(report[3].size() - of.size()) == of,
                   "the types line" + detail);
        FUZZ_CHECK(printed(report, "KeyWords wordcount = ", value), "the tokens line" + detail);
        if (exact) FUZZ_CHECK(value == static_cast<double>(tokens), "the word set's tokens" + detail);
    }
    // The ratios over the word set's tokens (the project's word count for the whole vocabulary),
    // which pass through single precision.
    if (exact || !subset) {
        const double n = subset ? static_cast<double>(tokens) : static_cast<double>(w);
        const bool ratios = n > 0;
        FUZZ_CHECK(printed(report, "Types/tokens = ", value) == ratios, "the ratio lines" + detail);
        if (ratios) {
            FUZZ_CHECK(near(value, t / n, 8, 1e-7), "Types/tokens" + detail);
            FUZZ_CHECK(printed(report, "Types/sqrt(tokens) = ", value) && near(value, t / std::sqrt(n), 8, 1e-7),
                       "Types/sqrt(tokens)" + detail);
        }
    }
    if (exact) {
        FUZZ_CHECK(printed(report, "Yule's k = ", value) == (tokens > 0), "the Yule line" + detail);
        if (tokens > 0) {
            const long double s1 = static_cast<long double>(tokens);
            const long double k = static_cast<long double>(squares - tokens) / s1 / s1 * 10000;
            FUZZ_CHECK(near(value, static_cast<double>(k), 8, 1e-12),
                       "Yule's k " + std::to_string(static_cast<double>(k)) + detail);
        }
    }

    // The captions.
    const char* const based[] = {"based on the Filter", "based on the whole vocabulary", "based on the KeyWords"};
    const std::string count =
        mode == StatisticsMode::All || t == v ? std::to_string(t) : std::to_string(t) + "/" + std::to_string(v);
    const std::string tail = count + " words " + based[static_cast<int>(mode)];
    FUZZ_CHECK(
        pages.profileLabel == "Word Frequency Profile of " + tail && pages.reportLabel == "Statistics of " + tail,
        "the captions " + pages.profileLabel + " / " + pages.reportLabel);

    // The letters.
    FUZZ_CHECK(pages.letterRows.size() == p.capital.size() && pages.nonLetterRows.size() == p.others.size(),
               "the letter grids' rows");
    auto countOf = [&](char c) { return std::to_string(distribution[static_cast<unsigned char>(c)]); };
    for (size_t i = 0; i < p.capital.size(); ++i) {
        const auto& row = pages.letterRows[i];
        const bool small = i < p.smaller.size();
        FUZZ_CHECK(row[0] == std::string(1, p.capital[i]) && row[1] == countOf(p.capital[i]) &&
                       row[2] == (small ? std::string(1, p.smaller[i]) : "") &&
                       row[3] == (small ? countOf(p.smaller[i]) : ""),
                   "the letter row " + std::to_string(i));
    }
    for (size_t i = 0; i < p.others.size(); ++i)
        FUZZ_CHECK(pages.nonLetterRows[i][0] == std::string(1, p.others[i]) &&
                       pages.nonLetterRows[i][1] == countOf(p.others[i]),
                   "the non-letter row " + std::to_string(i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    if (!in.flag()) {
        // A word set and totals made here, as a project file may hold them.
        project p;
        std::vector<long> frequencies(static_cast<size_t>(in.choice(64)));
        for (long& f : frequencies) {
            const int c = in.choice(128);
            f = c < kFrequencyCount ? kFrequencies[c] : c - kFrequencyCount;
        }
        const StatisticsMode mode = static_cast<StatisticsMode>(in.choice(3));
        const int vc = in.choice(10), wc = in.choice(10);
        long sum = 0;
        for (long f : frequencies) sum = f > 0 && sum > LONG_MAX - f ? LONG_MAX : sum + f;
        p.vocabcount = vc < 8    ? kTotals[vc]
                       : vc == 8 ? static_cast<long>(frequencies.size())
                                 : 2 * static_cast<long>(frequencies.size());
        p.wordcount = wc < 8 ? kTotals[wc] : wc == 8 ? sum : sum / 2;
        p.capital = in.text();
        p.smaller = in.text();
        p.others = in.text();
        std::array<long, 256> distribution{};
        const std::string counts = in.text();
        for (size_t i = 0; i < counts.size(); ++i)
            distribution[static_cast<unsigned char>(counts[i])] += static_cast<long>(i);
        checkPages(frequencies, mode, p, distribution, DoStatistics(frequencies, mode, p, distribution));
        return 0;
    }

    // A project's vocabulary.
    FuzzProjectShape shape;
    shape.read(in);
    const std::string text = in.repeatedText(64 << 10);
    const std::string bits = in.text();
    Session s;
    RecordingHost host;
    if (!scanTexts(s, shape, {text}, host)) return 0;
    project& p = s.currentProject;
    for (size_t i = 0; i < p.vocabFlag.size(); ++i) p.vocabFlag[i] = bits.empty() || (bits[i % bits.size()] & 1);
    RebuildKeywordArrays(p);
    for (bool keywords : {false, true}) {
        StatisticsRequest request;
        request.keywords = keywords;
        RecordingHost h;
        const StatisticsResult r = DoOnStatistics(s, request, h, nullptr);
        const std::vector<long>& set = keywords ? p.keyWordFreq : p.vocabFreq;
        FUZZ_CHECK(r.outcome == RunOutcome::Completed && h.messages.empty() &&
                       r.mode == (keywords ? StatisticsMode::KeyWords : StatisticsMode::All) &&
                       r.types == static_cast<long>(set.size()),
                   "the run's word set");
        checkPages(set, r.mode, p, s.distribution, r.pages);
    }
    // The whole vocabulary: its types and tokens are the project's.
    long tokens = 0;
    for (long f : p.vocabFreq) tokens += f;
    FUZZ_CHECK(p.vocabcount == static_cast<long>(p.vocabFreq.size()) && p.wordcount == tokens,
               "the vocabulary's counts: " + std::to_string(p.vocabcount) + " types and " +
                   std::to_string(p.wordcount) + " tokens for " + std::to_string(p.vocabFreq.size()) + " words of " +
                   std::to_string(tokens) + " occurrences");
    const StatisticsPages pages = DoStatistics(p.vocabFreq, StatisticsMode::All, p, s.distribution);
    const std::vector<std::string> rows = linesOf(pages.profileText);
    if (!p.vocabFreq.empty()) {
        const std::string& last = rows[rows.size() - 2];
        FUZZ_CHECK(last.size() > 28 && last.substr(last.size() - 28) == "     100.00000     100.00000",
                   "the last row of a whole vocabulary " + last);
    }
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    // The examples of the pages: {2, 1, 1, 1} over V = 4, W = 5, in each mode.
    for (int mode = 0; mode < 3; ++mode) {
        FuzzOutput o;
        o.flag(false).choice(4, 64);
        for (long f : {2, 1, 1, 1}) o.choice(static_cast<int>(f), 128);
        o.choice(mode, 3).choice(2, 10).choice(3, 10).text("ABC").text("abc").text(".,;").text("AAbbc.,");
        seeds.push_back({"profile-" + std::to_string(mode), o.bytes()});
    }
    FuzzOutput big;
    big.flag(false).choice(6, 64);
    for (int f : {7, 8, 11, 13, 15, 6}) big.choice(f, 128);
    big.choice(2, 3).choice(8, 10).choice(8, 10).text("").text("").text("").text("");
    seeds.push_back({"large-frequencies", big.bytes()});
    FuzzOutput real;
    real.flag(true);
    FuzzProjectShape().write(real);
    real.repeatedText("The cat sat on the mat, the end. A cat and a hat\n", 8).text(std::string("\x01\x00", 2));
    seeds.push_back({"vocabulary", real.bytes()});
    return seeds;
}
