// The scanner compiler and the parsing machine on any alphabet and markers: a refused
// compilation says why and keeps the previous one; an accepted one loads, and on every line
// the machine's fast start gives the plain interpreter's symbols, every symbol takes at least
// one character, and the word reader ends with the line.
//
// Input: switches (merge, references, comments), the three alphabet strings, the seven marker
// texts, then lines of text.
#include "core/scanner/scanner.h"

#include <cstdint>

#include "core/session/session.h"
#include "support.h"
#include "support/recording_host.h"
#include "support/symbols.h"

namespace {

std::string describe(const Syms& syms) {
    std::string d;
    for (const Sym& y : syms)
        d += "{" + shown(y.text) + "," + std::to_string(y.code) + "," + std::to_string(y.rank) + "}";
    return d;
}

// Leaves fastPath as given and returns the symbols up to and including the end-of-line one. A line
// of n characters can give at most n symbols before that, so the guard of n + 3 rounds is reached
// only when the machine fails to finish.
Syms scanLine(Scanner& s, const std::string& line, bool fast) {
    s.kpm.fastPath = fast;
    s.KPMstringin(line);
    Syms out;
    for (size_t guard = 0; guard <= line.size() + 2; ++guard) {
        const int before = s.kpm.readPosition();
        Sym y;
        s.kpm.KPMsymbol(y.text, &y.rank, &y.code);
        out.push_back(y);
        // Tested before the progress check, because the end-of-line symbol is allowed to take no
        // character.
        if (y.code == CODE_ACTUAL_EOL) return out;
        FUZZ_CHECK(s.kpm.readPosition() > before, "a symbol that takes no character: " + describe(out));
        FUZZ_CHECK(y.code >= 0 && y.code <= CODE_FINAL_EOF, "class " + std::to_string(y.code));
        FUZZ_CHECK(y.rank >= 0 && y.rank <= 9999, "rank " + std::to_string(y.rank));
        FUZZ_CHECK(!classHasNoRank(y.code) || y.rank == 0, "a rank for class " + std::to_string(y.code));
    }
    fuzzFailure("the line ends", __FILE__, __LINE__, "no end of line: " + describe(out));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    project p;
    p.capitaloption = in.flag();
    p.referoption = in.flag();
    p.commentoption = in.flag();
    p.capital = in.text();
    p.smaller = in.text();
    p.codings = in.text();
    // The order of this list is the input format: the seeds write their seven markers in the same
    // order.
    for (std::string* m : {&p.begin, &p.end, &p.begincomment, &p.endcomment, &p.eol, &p.join, &p.endhyphen})
        *m = in.text();
    const std::string text = in.rest();

    Scanner s;
    // Taken before compiling, so that a refusal can be shown to have left the program, the
    // alphabet and the class and rank tables as they were.
    const ScannerCompilation before = s;
    RecordingHost host;
    if (!Create_code_tablesKPM(s, p, host)) {
        FUZZ_CHECK(!host.messages.empty(), "a refused compilation without a message");
        FUZZ_CHECK(s.kpmprog == before.kpmprog && s.publicSmall == before.publicSmall &&
                       s.SingleSymbolType == before.SingleSymbolType && s.SingleRank == before.SingleRank,
                   "a refused compilation changed the scanner");
        return 0;
    }
    FUZZ_CHECK(s.publicSmall.size() <= 999, std::to_string(s.publicSmall.size()) + " symbols compiled");
    FUZZ_CHECK(s.publicCodes.size() == s.publicSmall.size(), "alphabet arrays");
    // The program has to be loaded before scanLine can run it on a line.
    FUZZ_CHECK(s.KPMload(), "the compiled program does not load");

    size_t start = 0;
    // The <= lets an empty last line through: "a\n" is scanned as "a" and then as "", and an empty
    // text as one empty line. At the end of the text `start` becomes size + 1, which stops the
    // loop; the cap of 64 lines bounds the time for one input.
    for (int lines = 0; start <= text.size() && lines < 64; ++lines) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // Both runs use the same loaded scanner and differ only in fastPath. The plain one goes
        // first, so the fast start is still switched on when the word reader is fed below.
        const Syms plain = scanLine(s, line, false);
        const Syms fast = scanLine(s, line, true);
        FUZZ_CHECK(plain == fast, "line " + shown(line) + "\nplain " + describe(plain) + "\nfast  " + describe(fast) +
                                      "\nprogram\n" + s.kpmprog);

        // The word reader takes at least one symbol a call, so the line bounds it.
        s.feedString(line);
        std::string word, key;
        long code = 0;
        size_t calls = 0;
        do {
            s.jexGetWord(word, code, key, p.capitaloption);
            // The reader goes on past the end of the line to an end-of-file code, so the limit
            // leaves room for closing calls beyond one per character.
            FUZZ_CHECK(++calls <= line.size() + 3, "the word reader does not end on " + shown(line));
            FUZZ_CHECK(code != CODE_ALPHA || key.size() >= 8, "a word without its key");
        } while (code != CODE_ACTUAL_EOF && code != CODE_FINAL_EOF);
    }
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    // Four lines, the third of them empty. The first ends in a hyphen, which is the end-hyphen
    // marker of the "latin" seed, and bytes above 0x7F test the accented letters.
    const std::string text = "The cat, the (( comment )) <B 3>dog-\nand/ch\xE9\xE9r + joined\n\n\xC0\xE0 ll";
    auto seed = [&](const char* name, bool merge, const std::string& cap, const std::string& small,
                    const std::string& codings, std::vector<std::string> markers) {
        // Written in the order the target reads: three switches, three alphabet strings, seven
        // markers, then the text as the rest. The reference and comment switches are on in every
        // seed.
        FuzzOutput o;
        o.flag(merge).flag(true).flag(true).text(cap).text(small).text(codings);
        for (const std::string& m : markers) o.text(m);
        seeds.push_back({name, o.rest(text).bytes()});
    };
    std::string cap, small, codes;
    // The three strings run in parallel, one position per letter, so each round must add one
    // character to all of them. Adding 32 turns an ASCII capital into its small letter.
    for (char c = 'A'; c <= 'Z'; ++c) {
        cap += c;
        small += static_cast<char>(c + 32);
        codes += '1';
    }
    seed("latin", true, cap, small, codes, {"<", ">", "((", "))", "/", "+", "-"});
    // The added prefixes are five characters long in all three strings, which keeps the alphabet
    // behind them aligned. The last three markers are empty, to try a compilation without them.
    seed("digraphs", false, "CHLL\xC0" + cap, "chll\xE0" + small, "1~1~3" + codes, {"<", ">", "{", "}", "", "", ""});
    seed("padded", true, "A^B\xC9", "ab^\xE9", "1^14", {"[[", "]]", "(", ")", "//", "++", "=-"});
    seed("classes", false, ".,;'0123", ".,;'0123", "./#:0652", {"<", ">", "", "", "|", "", "-"});
    return seeds;
}
