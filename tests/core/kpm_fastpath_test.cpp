// The machine's first-byte start against the plain interpreter, on random alphabets and text.
#include <gtest/gtest.h>

#include <random>

#include "core/project/project.h"
#include "core/scanner/scanner.h"
#include "support/recording_host.h"
#include "support/symbols.h"

namespace {


// Returns the symbols of one line up to and including the end-of-line answer. The flag is set and
// the line fed anew on each call, so one scanner can serve both modes in turn.
std::vector<Sym> scanLine(Scanner& s, const std::string& line, bool fast) {
    s.kpm.fastPath = fast;
    s.KPMstringin(line);
    std::vector<Sym> out;
    // Bounds a machine that stops consuming. "ab" gives at most four answers: a, b, the character
    // 0 that ends a fed string, and the end of line; the loop allows five.
    for (size_t guard = 0; guard <= line.size() + 2; ++guard) {
        Sym y;
        s.kpm.KPMsymbol(y.text, &y.rank, &y.code);
        out.push_back(y);
        if (y.code == CODE_ACTUAL_EOL) break;
    }
    return out;
}

// A random project over a few characters, so symbols share beginnings and shadow each other.
project randomProject(std::mt19937& rng, const std::string& chars) {
    // The string must not be empty, since its size is the divisor.
    auto pick = [&](const std::string& from) { return from[rng() % from.size()]; };
    auto text = [&](int maxLen) {
        std::string t;
        const int len = 1 + static_cast<int>(rng() % maxLen);
        for (int i = 0; i < len; ++i) t.push_back(pick(chars));
        return t;
    };
    project p;
    const int symbols = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < symbols; ++i) {
        std::string cap = text(3), sm = (rng() % 3 == 0) ? cap : text(3);
        // Pad the shorter form with '^' as an alphabet file does.
        const size_t n = std::max(cap.size(), sm.size());
        // Taken before the resizes, which make both lengths equal.
        const bool padded = cap.size() != sm.size();
        cap.resize(n, '^');
        sm.resize(n, '^');
        p.capital += cap;
        p.smaller += sm;
        // The three strings grow by n characters per symbol and so stay aligned: forms "a" and
        // "bc" with code 1 add "a^", "bc" and "1^".
        p.codings += pick("111122345670.-#:x");
        p.codings += std::string(n - 1, padded ? '^' : (rng() % 2 ? '~' : '^'));
    }
    p.capitaloption = rng() % 2;
    if (rng() % 2) { p.referoption = true; p.begin = text(2); p.end = text(2); }
    if (rng() % 2) { p.commentoption = true; p.begincomment = text(2); p.endcomment = text(2); }
    p.eol = rng() % 4 ? text(2) : "";
    p.join = rng() % 2 ? text(2) : "";
    p.endhyphen = rng() % 2 ? text(2) : "";
    return p;
}

TEST(MachineFastPath, SameSymbolsAsThePlainInterpreter) {
    std::mt19937 rng(424242);
    // The explicit length and the separate one-character string put a character 0 inside the
    // alphabet, where a plain literal would end.
    const std::string chars = std::string("abcAB-/ \xE9", 9) + std::string(1, '\0') + "\n";
    long symbols = 0, projects = 0;
    for (int round = 0; round < 400; ++round) {
        const project p = randomProject(rng, chars);
        RecordingHost host;
        Scanner s;
        // Projects the table builder refuses are skipped; the count checked at the end keeps these
        // skips from hollowing out the test.
        if (!Create_code_tablesKPM(s, p, host)) continue;
        ASSERT_TRUE(s.KPMload());
        ++projects;
        for (int l = 0; l < 30; ++l) {
            std::string line;
            const int len = static_cast<int>(rng() % 24);
            for (int i = 0; i < len; ++i) line.push_back(chars[rng() % chars.size()]);
            const auto plain = scanLine(s, line, false);
            const auto fast = scanLine(s, line, true);
            // A difference in length stops here, so the loop below can index both lists.
            ASSERT_EQ(plain.size(), fast.size()) << p.capital << " | " << line;
            for (size_t i = 0; i < plain.size(); ++i)
                ASSERT_EQ(plain[i], fast[i]) << "symbol " << i << " of '" << line << "' with " << s.kpmprog;
            symbols += static_cast<long>(plain.size());
        }
    }
    EXPECT_GT(projects, 300);
    EXPECT_GT(symbols, 50000);
}

// Random programs whose jumps and calls only go forward (so every run ends), with every kind of
// test and primitive in any place, S8 and not-equal tests at the first character included.
std::string randomProgram(std::mt19937& rng, int nodes) {
    std::string prog =
        "1: L0 T 2\n2: 28 3 4\n3: S12 1 00\n4: S15 1 00\n5: 28 6 7\n6: S11 T 00\n7: S14 T 00\n";
    const char* classes = "0123456789()<>/+-.#:";
    for (int i = 0; classes[i]; ++i)
        prog += std::to_string(8 + i) + ": S1 T C" + std::string(1, classes[i]) + "\n";
    // The random nodes run from 28 to this one; 1 to 27 are the fixed start and the twenty class
    // nodes, 8 for '0' to 27 for ':'.
    const int last = 28 + nodes - 1;
    auto target = [&](int n) -> std::string {
        const int r = static_cast<int>(rng() % 10);
        if (r == 0) return "T";
        // The last node has no later one to name, and this test also keeps the divisor below from
        // being zero.
        if (r == 1 || n >= last) return "F";
        // A class node has a lower number but names no further node, so going back to it cannot
        // make a loop.
        if (r == 2) return std::to_string(8 + rng() % 20);
        return std::to_string(n + 1 + static_cast<int>(rng() % (last - n)));
    };
    const std::string chars = "ab-/";
    for (int n = 28; n <= last; ++n) {
        std::string line = std::to_string(n) + ": ";
        switch (rng() % 9) {
            // A call needs a later node; the last one takes S3 instead.
            case 0: line += n < last ? std::to_string(n + 1 + rng() % (last - n)) : "S3"; break;
            case 1: line += "C" + std::string(1, chars[rng() % chars.size()]); break;
            case 2: line += "N" + std::string(1, chars[rng() % chars.size()]); break;
            case 3: line += "L0"; break;
            case 4: line += "S8"; break;
            case 5: line += "S6"; break;
            // S7 carries one target and a rank from 10 to 50, as in "S7 9 L20". It ends its own
            // line, so the two targets added below are left out.
            case 6: line += "S7 " + target(n) + " L" + std::to_string(10 * (1 + rng() % 5)) + "\n"; break;
            case 7: line += "S14"; break;
            default: line += "S3"; break;
        }
        if (line.back() != '\n') line += " " + target(n) + " " + target(n) + "\n";
        prog += line;
    }
    return prog + "::\n";
}

TEST(MachineFastPath, RandomProgramsWithEveryInstruction) {
    std::mt19937 rng(99);
    const std::string chars = std::string("ab-/c\0", 6);
    for (int round = 0; round < 400; ++round) {
        Scanner s;
        // The program is set directly, without the table builder, so the single-character tables
        // are filled by hand: only 'a' and '-' get an entry.
        s.kpmprog = randomProgram(rng, 2 + static_cast<int>(rng() % 12));
        s.SingleSymbolType.fill(0);
        s.SingleRank.fill(0);
        s.SingleSymbolType['a'] = '1';
        s.SingleRank['a'] = 11;
        s.SingleSymbolType['-'] = '-';
        s.SingleRank['-'] = 20;
        ASSERT_TRUE(s.KPMload());
        for (int l = 0; l < 20; ++l) {
            std::string line;
            const int len = static_cast<int>(rng() % 8);
            for (int i = 0; i < len; ++i) line.push_back(chars[rng() % chars.size()]);
            // Either scan may be evaluated first, because each sets its own mode and feeds the
            // line again.
            ASSERT_TRUE(scanLine(s, line, false) == scanLine(s, line, true)) << s.kpmprog << "\nline " << line;
        }
    }
}

}  // namespace
