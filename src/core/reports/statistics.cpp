/*
 * Turns a list of word frequencies into the texts and cells of three report pages. DoOnStatistics
 * settles the run's filter first, lets ReportWords choose the word set, and passes its frequencies
 * with the project's totals to DoStatistics. There the list is condensed into a profile of equal
 * frequencies, and the token count, the cumulative columns and the sum of squares are computed
 * from those groups, not from the single words. The sum of squares is gathered while the profile
 * table is written, so the last line of the report can be added only after that table.
 */
#include "core/reports/statistics.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/base/host.h"
#include "core/project/project.h"
#include "core/selection/reference_filter.h"
#include "core/reports/cformat.h"
#include "core/session/session.h"

namespace {

// The totals of the project enter some ratios as single-precision values, which is what the
// report has always shown for them.
double throughFloat(long long value) { return static_cast<double>(static_cast<float>(value)); }

// A ratio whose divisor is 0 (a project whose totals were never counted) is shown as 0.
double ratio(double numerator, double divisor) { return divisor == 0 ? 0.0 : numerator / divisor; }

// Names the word set in a page's label. A part of the vocabulary is given as a fraction, such as
// 120/5000 words, and a set as large as the vocabulary as one number. The lead is joined on
// outside the format string, so a percent sign in it would stay plain text.
std::string caption(const char* lead, StatisticsMode mode, long types, long vocabulary) {
    const std::string head = lead;
    switch (mode) {
        case StatisticsMode::All:
            return head + formatC("%ld words based on the whole vocabulary", types);
        case StatisticsMode::Filter:
            return types == vocabulary ? head + formatC("%ld words based on the Filter", types)
                                       : head + formatC("%ld/%ld words based on the Filter", types, vocabulary);
        case StatisticsMode::KeyWords:
        default:
            return types == vocabulary ? head + formatC("%ld words based on the KeyWords", types)
                                       : head + formatC("%ld/%ld words based on the KeyWords", types, vocabulary);
    }
}

// Sums of products of frequencies read from a project file: exact while they fit, held at
// the largest value (and, for Yule's sum of squares, carried on approximately) when not.
long long saturatedProduct(long long a, long long b) {
    long long r = 0;
    // A product that overflows has no zero factor, so the signs of the two factors alone decide
    // which limit it is held at.
    if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? LLONG_MIN : LLONG_MAX;
    return r;
}
long long saturatedSum(long long a, long long b) {
    long long r = 0;
    // A sum can overflow only when both terms have the same sign, so looking at b is enough.
    if (__builtin_add_overflow(a, b, &r)) return b < 0 ? LLONG_MIN : LLONG_MAX;
    return r;
}

// Adds up f * f * nf twice, in 128-bit integers and in floating point. Once overflowed is set,
// exact no longer holds the sum and approximate must be read instead.
struct SquareSum {
    __int128 exact = 0;
    long double approximate = 0;
    bool overflowed = false;
    void add(long long f, long long nf) {
        __int128 term = 0;
        // The square of a 64-bit value fits in 128 bits, so only the product with nf and the
        // running sum need a check.
        if (__builtin_mul_overflow(static_cast<__int128>(f) * f, static_cast<__int128>(nf), &term) ||
            __builtin_add_overflow(exact, term, &exact))
            overflowed = true;
        // Added on every call, not just after an overflow: the approximate sum must already hold
        // the earlier terms when the exact one gives out.
        approximate += static_cast<long double>(f) * f * nf;
    }
};

// Gives an empty cell past the end of the string, so a letter row stays complete when the small
// alphabet is shorter than the capital one.
std::string byteText(const std::string& s, size_t i) { return i < s.size() ? std::string(1, s[i]) : std::string(); }

std::string countOf(const std::array<long, 256>& distribution, const std::string& s, size_t i) {
    // The cast matters where char is signed: a byte of 128 or more would otherwise become a
    // negative index.
    return i < s.size() ? std::to_string(distribution[static_cast<unsigned char>(s[i])]) : std::string();
}

}  // namespace

// Takes the list by value because it sorts it, which leaves the caller's order alone. Frequencies
// 3, 1, 1, 2, 1 give the rows (1, 3), (2, 1), (3, 1). An empty list gives no rows.
std::vector<ProfileEntry> frequencyProfile(std::vector<long> frequencies) {
    // Any sort gives the same ascending list; std::sort keeps a list where most frequencies
    // are equal (a real vocabulary) well away from quadratic time.
    std::sort(frequencies.begin(), frequencies.end());
    std::vector<ProfileEntry> profile;
    for (size_t i = 0; i < frequencies.size();) {
        // j starts one past i, so each round takes at least one element and the loop ends.
        size_t j = i + 1;
        while (j < frequencies.size() && frequencies[j] == frequencies[i]) ++j;
        profile.push_back(ProfileEntry{frequencies[i], static_cast<long>(j - i)});
        i = j;
    }
    return profile;
}

StatisticsPages DoStatistics(const std::vector<long>& frequencies, StatisticsMode mode, const project& p,
                             const std::array<long, 256>& distribution) {
    StatisticsPages out;
    // T is counted from the list handed in, while V and W are the totals stored in the project.
    // Nothing here makes them agree, so a ratio between them can exceed 1.
    const long types = static_cast<long>(frequencies.size());  // T
    const long vocabulary = p.vocabcount;                       // V
    const long wordcount = p.wordcount;                         // W

    const std::vector<ProfileEntry> profile = frequencyProfile(frequencies);
    long long tokens = 0;  // N
    // For the rows (1, 3), (2, 1), (3, 1) this gives 3 + 2 + 3 = 8 tokens.
    for (const ProfileEntry& e : profile) tokens = saturatedSum(tokens, saturatedProduct(e.frequency, e.types));

    // The report, up to its ratios.
    std::string& report = out.reportText;
    switch (mode) {
        case StatisticsMode::Filter: report += "Analysis based on the Selection\n"; break;
        case StatisticsMode::All: report += "Analysis based on the whole vocabulary\n"; break;
        case StatisticsMode::KeyWords: report += "Analysis based on the KeyWords\n"; break;
    }
    report += formatC("Total vocabulary = %ld types\n", vocabulary);
    report += formatC("Project wordcount = %ld tokens\n", wordcount);
    if (mode != StatisticsMode::All) {
        // Only the KeyWords report passes the two totals through single precision. The difference
        // shows above 2^24: 16777217 becomes 16777216.
        const bool single = mode == StatisticsMode::KeyWords;
        const double v = single ? throughFloat(vocabulary) : static_cast<double>(vocabulary);
        const double w = single ? throughFloat(wordcount) : static_cast<double>(wordcount);
        // The blank passed last fills the %c, which puts a space between the percent sign and the
        // word after it.
        report += formatC("KeyWords selected = %ld types (%3.10f%%%cof the whole vocabulary)\n", types,
                          ratio(static_cast<double>(types) * 100, v), ' ');
        report += formatC("KeyWords wordcount = %lld tokens (%3.10f%%%cof the total word count)\n", tokens,
                          ratio(static_cast<double>(tokens) * 100, w), ' ');
        // An empty set, or one whose frequencies are all 0, has no tokens to divide by, so both
        // lines are left out.
        if (tokens > 0) {
            const double n = throughFloat(tokens);
            report += formatC("Types/tokens = %10.8f\n", types / n);
            report += formatC("Types/sqrt(tokens) = %10.8f\n", types / std::sqrt(n));
        }
    } else if (wordcount > 0) {
        // With the whole vocabulary the divisor is the project's stored word count, not the sum of
        // the frequencies. Only the square root takes it in single precision.
        report += formatC("Types/tokens = %10.8f\n", types / static_cast<double>(wordcount));
        report += formatC("Types/sqrt(tokens) = %10.8f\n", types / std::sqrt(throughFloat(wordcount)));
    }

    // The profile.
    out.profileLabel = caption("Word Frequency Profile of ", mode, types, vocabulary);
    std::string& table = out.profileText;
    table += "     Word       Number    Cumulative    Cumulative    Percentage    Percentage\n";
    table += "Frequency     of Words    Vocabulary    Word Count    Vocabulary    Word Count\n";
    long long cumulativeTypes = 0, cumulativeTokens = 0;
    SquareSum s2;  // S2; S1 is the token count
    for (const ProfileEntry& e : profile) {
        const long long f = e.frequency, nf = e.types;
        // The vocabulary column is measured against V and the word count column against N. The
        // last row of a partial set therefore stays below 100 in the first, while the second ends
        // at 100 whenever N is not 0.
        cumulativeTypes += nf;
        cumulativeTokens = saturatedSum(cumulativeTokens, saturatedProduct(f, nf));
        s2.add(f, nf);
        table += formatC("%9ld    %9ld      %8lld      %8lld     %9.5f     %9.5f\n", e.frequency, e.types,
                         cumulativeTypes, cumulativeTokens,
                         ratio(static_cast<double>(cumulativeTypes), static_cast<double>(vocabulary)) * 100,
                         ratio(static_cast<double>(cumulativeTokens), static_cast<double>(tokens)) * 100);
    }

    out.reportLabel = caption("Statistics of ", mode, types, vocabulary);

    // Yule's k = 10,000 (S2 - S1) / S1^2, the difference taken exactly.
    const long long s1 = tokens;
    // Frequencies 1, 1, 1, 2, 3 give S1 = 8 and S2 = 3 + 4 + 9 = 16, so k = 8 / 64 * 10000 = 1250.
    // Without tokens the line is left out.
    if (s1 > 0) {
        // A token count at the largest value may have been held there, so the exact difference
        // would mean nothing then either.
        const double difference = s2.overflowed || s1 == LLONG_MAX
                                      ? static_cast<double>(s2.approximate - static_cast<long double>(s1))
                                      : static_cast<double>(s2.exact - s1);
        // Two divisions avoid forming S1 squared as an integer, which would overflow 64 bits from
        // about 3.04 billion tokens on.
        const double k = difference / static_cast<double>(s1) / static_cast<double>(s1) * 10000;
        report += formatC("Yule's k = %10.8f", k);
    }

    // Letter and non-letter frequencies, position by position of the alphabet's strings.
    for (size_t i = 0; i < p.capital.size(); ++i)
        out.letterRows.push_back({byteText(p.capital, i), countOf(distribution, p.capital, i),
                                  byteText(p.smaller, i), countOf(distribution, p.smaller, i)});
    for (size_t i = 0; i < p.others.size(); ++i)
        out.nonLetterRows.push_back({byteText(p.others, i), countOf(distribution, p.others, i)});
    return out;
}

StatisticsResult DoOnStatistics(Session& session, const StatisticsRequest& request, Host& host,
                                const FilteredVocabularySource& filtered) {
    StatisticsResult r;
    r.outcome = InstallRunFilter(session.referenceFilters, request.filterText, host);
    // Leaves before any words are read: types stays 0 and the pages stay empty.
    if (r.outcome == RunOutcome::Refused) return r;
    // The frequencies are read by reference from this object or from the project, so it has to
    // live until the pages are built.
    const ReportWords source(session, request.keywords, filtered);
    r.outcome = source.outcome();
    r.mode = source.source();
    r.types = static_cast<long>(source.freqs().size());
    // The pages are built whatever the outcome of the reading was. If no words came back they
    // describe an empty set, and the caller has to look at the outcome to tell the difference.
    r.pages = DoStatistics(source.freqs(), r.mode, session.currentProject, session.distribution);
    return r;
}
