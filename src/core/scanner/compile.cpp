// From a project's alphabet and markers to the machine's program and tables.
#include <string>
#include <vector>

#include "core/base/codepage.h"
#include "core/base/host.h"
#include "core/project/project.h"
#include "core/scanner/scanner.h"

namespace {

constexpr int kMaxSymbols = 999;  // ranks up to 9991: within the 10,000 rank keys

inline bool isContinuation(char c) { return c == '~' || c == '^'; }

// Splits the strings; `each` gets capital form, small form and code string of every symbol.
template <class Each>
void splitSymbols(const std::string& capital, const std::string& small, const std::string& codings,
                  Each each) {
    // Works on the length all three strings share, so a longer one has its tail ignored and no
    // index runs past an end.
    size_t n = codings.size();
    if (capital.size() < n) n = capital.size();
    if (small.size() < n) n = small.size();
    size_t i = 0;
    while (i < n) {
        // The first byte starts a symbol whatever its code is, even a continuation code at
        // position 0. Every symbol therefore has at least one byte in each form.
        std::string cap(1, capital[i]), sm(1, small[i]), code(1, codings[i]);
        ++i;
        while (i < n && isContinuation(codings[i])) {
            // After ~ both bytes are kept as they stand. After ^ a ^ byte is a filler and is left
            // out of its form, which is how the two forms come to differ in length: capital AE,
            // small x^ and codes 1^ give the forms AE and x.
            if (codings[i] == '~') {
                cap.push_back(capital[i]);
                sm.push_back(small[i]);
            } else {
                if (capital[i] != '^') cap.push_back(capital[i]);
                if (small[i] != '^') sm.push_back(small[i]);
            }
            code.push_back(codings[i]);
            ++i;
        }
        each(cap, sm, code);
    }
}

// A literal test of one byte: `C`c for 33..127, `L`d for every other byte.
std::string test(unsigned char c) {
    if (c >= 33 && c <= 127) return std::string("C") + static_cast<char>(c);
    // A blank becomes L32 and a newline L10. Written as themselves they would break up the program
    // text, where blanks separate the fields and newlines the instructions.
    return "L" + std::to_string(c);
}

// The lines of one block, placed by node offset so they come out in node order.
class Block {
public:
    // Reserves the nodes first to first + size - 1. The size has to be exact, because the next
    // block is numbered from it and the failure exits of this block point there.
    Block(int first, int size) : first_(first), lines_(static_cast<size_t>(size)) {}
    void set(int node, const std::string& instruction, const std::string& success,
             const std::string& failure) {
        // The index is not checked, so the node must lie within the block. A node that is not set
        // leaves no line in the program.
        lines_[static_cast<size_t>(node - first_)] =
            std::to_string(node) + ": " + instruction + " " + success + " " + failure + "\n";
    }
    void appendTo(std::string& text) const {
        for (const auto& l : lines_) text += l;
    }
    int size() const { return static_cast<int>(lines_.size()); }

private:
    int first_;
    std::vector<std::string> lines_;
};

std::string num(int n) { return std::to_string(n); }
std::string rank(long r) { return "L" + std::to_string(r); }

// The fixed first 27 nodes. Nodes 2 and 5 refer to 28, where the generated blocks begin, and nodes
// 8 to 27 carry one class character each in the numbering that Code2Base returns. A change here
// must be made in both places.
const char* const kHeader =
    "1: L0 T 2\n"
    "2: 28 3 4\n"
    "3: S12 1 00\n"
    "4: S15 1 00\n"
    "5: 28 6 7\n"
    "6: S11 T 00\n"
    "7: S14 T 00\n"
    "8: S1 T C0\n"
    "9: S1 T C1\n"
    "10: S1 T C2\n"
    "11: S1 T C3\n"
    "12: S1 T C4\n"
    "13: S1 T C5\n"
    "14: S1 T C6\n"
    "15: S1 T C7\n"
    "16: S1 T C8\n"
    "17: S1 T C9\n"
    "18: S1 T C(\n"
    "19: S1 T C)\n"
    "20: S1 T C<\n"
    "21: S1 T C>\n"
    "22: S1 T C/\n"
    "23: S1 T C+\n"
    "24: S1 T C-\n"
    "25: S1 T C.\n"
    "26: S1 T C#\n"
    "27: S1 T C:\n"
    "\n";

// Block of a symbol whose two forms are the same text.
Block sameForm(int n, const std::string& X, int K, long rc) {
    // For a two-character symbol at node 28 the block covers 28 to 31. Node 28 runs the tests at
    // 30 and 31, goes to 29 for class and rank when they succeed, and otherwise to 32, the first
    // node after the block. Each block hands a failed match on to the next in this way.
    const int p = static_cast<int>(X.size());
    Block b(n, p + 2);
    b.set(n, num(n + 2), num(n + 1), num(n + p + 2));
    b.set(n + 1, "S7", num(K), rank(rc));
    for (int j = 0; j < p; ++j)
        b.set(n + 2 + j, test(X[j]), j == p - 1 ? "T" : num(n + 3 + j), "F");
    return b;
}

// The end-hyphen marker: its characters count as an end hyphen only before the end of the line
// or the end-of-line marker; the two zero characters that close its forms are not tested.
Block endHyphen(int n, const std::string& X, const std::string& E, long rc) {
    const int p = static_cast<int>(X.size());
    // The caller has to make sure of at least three characters and a marker E that is not empty.
    // Otherwise a chain of tests would have no nodes, while others still point to it.
    const int k = p - 2;
    const int e = static_cast<int>(E.size());
    Block b(n, 2 * p + e);
    // The exits are the other way round from the other blocks: success at n + 1 means that this is
    // no end hyphen, and the next block is tried.
    b.set(n, num(n + 1), num(n + 2 * p + e), num(n + 2));
    // Turns the answer of the look-ahead round: a hyphen followed by a line end yields F. Node n
    // then goes on to n + 2, where the hyphen is matched by itself, without what follows it.
    b.set(n + 1, num(n + p + 1), "F", "T");
    for (int j = 0; j < k; ++j)
        b.set(n + 2 + j, test(X[j]), num(j == k - 1 ? n + p : n + 3 + j), "F");
    // 24 is the node of class '-', the number Code2Base gives for it.
    b.set(n + p, "S7", "24", rank(rc));
    for (int j = 0; j < k; ++j)
        b.set(n + p + 1 + j, test(X[j]), num(j == k - 1 ? n + 2 * p - 1 : n + p + 2 + j), "F");
    // One of two things has to follow the hyphen: either S8 succeeds, or the whole of E is matched
    // from the next node on.
    b.set(n + 2 * p - 1, "S8", "T", num(n + 2 * p));
    for (int j = 0; j < e; ++j)
        b.set(n + 2 * p + j, test(E[j]), j == e - 1 ? "T" : num(n + 2 * p + j + 1), "F");
    return b;
}

// Forms of equal length that differ: capital-initial spelling, then small-initial.
Block equalLength(int n, const std::string& X, const std::string& Y, int K, long rc, long rs) {
    // Both forms have at least two characters here, since pairs of single characters get no block.
    // For CH and ch, the spellings CH and Ch get rank rc, and cH and ch get rank rs.
    const int p = static_cast<int>(X.size());
    Block b(n, 2 * p + 4);
    b.set(n, num(n + 2), num(n + 1), num(n + 2 * p + 1));
    b.set(n + 1, "S7", num(K), rank(rc));
    b.set(n + 2, test(X[0]), num(n + 3), "F");
    for (int j = 1; j < p; ++j) {
        const bool last = j == p - 1;
        // Each later position has two nodes, and a failed test of the capital character falls to
        // the small one beside it. Mixed spellings match this way.
        b.set(n + 1 + 2 * j, test(X[j]), last ? "T" : num(n + 3 + 2 * j), num(n + 2 + 2 * j));
        b.set(n + 2 + 2 * j, test(Y[j]), last ? "T" : num(n + 3 + 2 * j), "F");
    }
    b.set(n + 2 * p + 1, num(n + 2 * p + 3), num(n + 2 * p + 2), num(n + 2 * p + 4));
    b.set(n + 2 * p + 2, "S7", num(K), rank(rs));
    // Only the first character decides the rank. The rest is the same for both, so this chain
    // joins the first one at n + 3 and needs no nodes of its own.
    b.set(n + 2 * p + 3, test(Y[0]), num(n + 3), "F");
    return b;
}

// Forms of different lengths, both at least two characters: the longer form `L` first (rank
// rl), its first `s` positions accepting either form's character; then the shorter form `S`.
// With the small form longer the tests of the second chain still try the capital character
// first, as in the capital-longer case.
Block differentLength(int n, const std::string& X, const std::string& Y, bool smallLonger, int K,
                      long rc, long rs) {
    const std::string& longer = smallLonger ? Y : X;
    const int lp = static_cast<int>(longer.size());
    const int s = static_cast<int>(smallLonger ? X.size() : Y.size());
    // The last node of the longer form's chain. For SCH and sc it is n + 5, the shorter form takes
    // n + 6 to n + 10, and the size of 3 * 2 + 3 + 2 = 11 ends the block there.
    const int bb = n + lp + s;
    Block b(n, 3 * s + lp + 2);
    // The longer form has to come first: sc would also match the start of SCH and leave its H
    // behind.
    b.set(n, num(n + 2), num(n + 1), num(bb + 1));
    b.set(n + 1, "S7", num(K), rank(smallLonger ? rs : rc));
    b.set(n + 2, test(longer[0]), num(n + 3), "F");
    for (int j = 1; j < s; ++j) {
        // At the last shared position, j = s - 1, the success exit is n + 2 * s + 1, the first
        // node of the loop below.
        b.set(n + 1 + 2 * j, test(X[j]), num(n + 3 + 2 * j), num(n + 2 + 2 * j));
        b.set(n + 2 + 2 * j, test(Y[j]), num(n + 3 + 2 * j), "F");
    }
    // Beyond the length of the shorter form there is a single character to accept, so one node a
    // position is enough.
    for (int j = s; j < lp; ++j)
        b.set(n + s + 1 + j, test(longer[j]), j == lp - 1 ? "T" : num(n + s + 2 + j), "F");
    b.set(bb + 1, num(bb + 3), num(bb + 2), num(bb + 2 * s + 2));
    b.set(bb + 2, "S7", num(K), rank(smallLonger ? rc : rs));
    // The first character comes from the shorter form alone, for it decides the rank. Later
    // positions take either form's character.
    b.set(bb + 3, test(smallLonger ? X[0] : Y[0]), num(bb + 4), "F");
    for (int j = 1; j < s; ++j) {
        const bool last = j == s - 1;
        b.set(bb + 2 + 2 * j, test(X[j]), last ? "T" : num(bb + 4 + 2 * j), num(bb + 3 + 2 * j));
        b.set(bb + 3 + 2 * j, test(Y[j]), last ? "T" : num(bb + 4 + 2 * j), "F");
    }
    return b;
}

// One form a single character: the longer form `L` (rank rl), then the single character `c`
// (rank r1) as an alternative of the choice itself.
Block oneCharacterForm(int n, const std::string& L, unsigned char c, int K, long rl, long r1) {
    // The longer form is tried first here too, because the single character may also be the one it
    // begins with.
    const int q = static_cast<int>(L.size());
    Block b(n, q + 4);
    b.set(n, num(n + 2), num(n + 1), num(n + q + 2));
    b.set(n + 1, "S7", num(K), rank(rl));
    for (int j = 0; j < q; ++j)
        b.set(n + 2 + j, test(L[j]), j == q - 1 ? "T" : num(n + 3 + j), "F");
    // One test needs no chain of its own: success goes straight to the class and rank, failure to
    // the next block.
    b.set(n + q + 2, test(c), num(n + q + 3), num(n + q + 4));
    b.set(n + q + 3, "S7", num(K), rank(r1));
    return b;
}

}  // namespace

int Code2Base(int c) {
    // Digits take nodes 8 to 17, so '2' gives 10.
    if (c >= '0' && c <= '9') return 8 + (c - '0');
    switch (c) {
        case '(': return 18;
        case ')': return 19;
        case '<': return 20;
        case '>': return 21;
        case '/': return 22;
        case '+': return 23;
        case '-': return 24;
        case '#': return 26;
        case ':': return 27;
        // Node 25 carries the class '.', and any code without a node of its own is treated as that
        // class.
        default: return 25;
    }
}

void Text2RowGrid(const std::string& capital, const std::string& small, const std::string& codings,
                  std::vector<std::string>& capitals, std::vector<std::string>& smalls,
                  std::vector<std::string>& codes) {
    // Adds to the three lists without emptying them, so callers pass empty ones. Only the first
    // character of each code is kept, as the rest merely marks continuations.
    splitSymbols(capital, small, codings,
                 [&](const std::string& cap, const std::string& sm, const std::string& code) {
                     capitals.push_back(cap);
                     smalls.push_back(sm);
                     codes.push_back(code.substr(0, 1));
                 });
}

void Process(ScannerCompilation& out, const std::string& capital, const std::string& small,
             const std::string& codings) {
    out.publicSmall.clear();
    out.publicCodes.clear();
    out.publicMapForCode2.clear();
    // Strings of unequal length leave the three tables empty, not holding those of an earlier
    // alphabet.
    if (capital.size() != small.size() || small.size() != codings.size()) return;
    int base = 0;
    splitSymbols(capital, small, codings,
                 [&](const std::string&, const std::string& sm, const std::string& code) {
                     const int index = static_cast<int>(out.publicSmall.size());
                     out.publicSmall.push_back(sm);
                     out.publicCodes.push_back(code);
                     // A symbol coded 2 is mapped to the nearest earlier symbol with another code.
                     // Codes 1, 2, 2, 1 give the map 0, 0, 0, 3. A 2 before any other code is
                     // mapped to 0.
                     if (code != "2") base = index;
                     out.publicMapForCode2.push_back(base);
                 });
}

// Builds the program and the byte tables in local variables and stores them in out at the very
// end, so a failure leaves these fields of out as they were.
bool ProcessAndCompile(ScannerCompilation& out, const std::string& capital, const std::string& small,
                       const std::string& codings, const std::string& eol, Host& host,
                       int endHyphenSymbol) {
    std::vector<std::string> X, Y, cls;
    Text2RowGrid(capital, small, codings, X, Y, cls);
    const int count = static_cast<int>(X.size());
    if (count > kMaxSymbols) {
        host.message("Alphabet is too large: more than 999 symbols");
        return false;
    }

    // A byte that is no symbol's single-character form keeps 0 in both tables.
    std::array<long, 256> type{}, ranks{};
    for (int i = 0; i < count; ++i) {
        // Symbol i gets rank 10 * (i + 1) for its capital form and one more for the small form: 10
        // and 11, then 20 and 21.
        const long rc = 10L * (i + 1);
        const unsigned char k = static_cast<unsigned char>(cls[i][0]);
        if (Y[i].size() == 1) {
            type[static_cast<unsigned char>(Y[i][0])] = k;
            ranks[static_cast<unsigned char>(Y[i][0])] = rc + 1;
        }
        // Stored after the small form, so a symbol whose two forms are the same byte ends up with
        // the capital rank. Likewise a later symbol replaces an earlier one with the same byte.
        if (X[i].size() == 1) {
            type[static_cast<unsigned char>(X[i][0])] = k;
            ranks[static_cast<unsigned char>(X[i][0])] = rc;
        }
    }

    std::string prog = kHeader;
    // The first node after the header's 27.
    int next = 28;
    for (int i = 0; i < count; ++i) {
        const std::string& x = X[i];
        const std::string& y = Y[i];
        const size_t p = x.size(), q = y.size();
        const long rc = 10L * (i + 1), rs = rc + 1;
        const int K = Code2Base(static_cast<unsigned char>(cls[i][0]));
        if (p == 0 || q == 0) {  // the splitter never makes one; kept for safety
            host.message("no more choices");
            return false;
        }
        // A pair of single characters is covered by the two tables and needs no program. It still
        // uses up its ranks, because these follow the symbol's index.
        if (p == 1 && q == 1) continue;
        Block block(0, 0);
        if (x == y) {
            // Only the project's marker is an end hyphen with a look-ahead; a class '-' symbol
            // of the alphabet is matched as it stands, so it always consumes its characters.
            if (i == endHyphenSymbol && cls[i][0] == '-' && p >= 3 && !eol.empty())
                block = endHyphen(next, x, eol, rc);
            else
                block = sameForm(next, x, K, rc);
        } else if (p == q) {
            block = equalLength(next, x, y, K, rc, rs);
        } else if (p >= 2 && q >= 2) {
            block = differentLength(next, x, y, q > p, K, rc, rs);
        } else if (p == 1) {
            // The ranks change places with the forms: the longer form is the small one here, so rs
            // goes with it and rc with the single capital character.
            block = oneCharacterForm(next, y, static_cast<unsigned char>(x[0]), K, rs, rc);
        } else {
            block = oneCharacterForm(next, x, static_cast<unsigned char>(y[0]), K, rc, rs);
        }
        block.appendTo(prog);
        prog += "\n";
        // Keeps the numbering without gaps, which the failure exits of the blocks rely on.
        next += block.size();
    }
    prog += "\n";
    // The failure exit of the last block leads here. With no blocks at all this is node 28, so the
    // header's references still find a target.
    prog += std::to_string(next) + ": S6 T " + std::to_string(next + 1) + "\n";
    prog += std::to_string(next + 1) + ": S3 F F\n";
    prog += "::\n";

    if (10 + KPM::programWords(prog) - 1 > kProgramLimit) {
        host.message("Alphabet is too large");
        return false;
    }
    out.kpmprog = std::move(prog);
    out.SingleSymbolType = type;
    out.SingleRank = ranks;
    return true;
}

SymbolSet buildSymbolSet(const project& p) {
    SymbolSet set;
    // Alphabet strings of unequal length cannot be matched up, so they are left out altogether.
    // The markers below are still added.
    if (p.capital.size() == p.smaller.size() && p.smaller.size() == p.codings.size()) {
        set.capital = p.capital;
        set.small = p.smaller;
        set.codings = p.codings;
    } else {
        set.alphabetDropped = true;
    }
    // Counted so that the position of the end-hyphen marker among the symbols is known when it is
    // added.
    int symbols = 0;
    splitSymbols(set.capital, set.small, set.codings,
                 [&](const std::string&, const std::string&, const std::string&) { ++symbols; });
    // Adds one symbol with the same text in both forms: its class character, then a ^ for each
    // further byte, so a marker of three bytes in class '<' is coded <^^. The text must not be
    // empty, or size() - 1 would wrap round, and the callers test for that.
    auto marker = [&](const std::string& text, char cls, size_t extra) {
        set.capital += text;
        set.small += text;
        set.codings += cls;
        set.codings.append(text.size() - 1 + extra, '^');
        ++symbols;
    };
    // The two markers go in as a pair, so an opening one without its partner is left out. Comments
    // follow the same rule.
    if (p.referoption && !p.begin.empty() && !p.end.empty()) {
        marker(p.begin, '<', 0);
        marker(p.end, '>', 0);
    }
    if (p.commentoption && !p.begincomment.empty() && !p.endcomment.empty()) {
        marker(p.begincomment, '(', 0);
        marker(p.endcomment, ')', 0);
    }
    // A single blank counts as no end-of-line marker.
    const bool eolPresent = !p.eol.empty() && p.eol != " ";
    if (eolPresent) {
        marker(p.eol, '/', 0);
        set.eol = p.eol;
    }
    if (!p.join.empty()) marker(p.join, '+', 0);
    // Without an end-of-line marker the hyphen's block would have nothing to look ahead for, so
    // the marker is left out.
    if (!p.endhyphen.empty() && eolPresent) {
        // Read before marker() counts the new symbol, so it is the zero-based index that
        // ProcessAndCompile compares with.
        set.endHyphenSymbol = symbols;
        // The two zero bytes bring even a one-character hyphen to the three characters its block
        // needs. Without them it would be handled by the byte tables, which do not look ahead.
        marker(p.endhyphen + std::string(2, '\0'), '-', 0);
    }
    // Newline and zero byte become the last two symbols, each with code ':'. The explicit length
    // keeps the zero byte, at which a plain literal would end.
    set.capital += std::string("\n\0", 2);
    set.small += std::string("\n\0", 2);
    set.codings += "::";
    return set;
}

bool Create_code_tablesKPM(Scanner& scanner, const project& p, Host& host) {
    const SymbolSet set = buildSymbolSet(p);
    if (set.alphabetDropped)
        host.message("Length of capital alphabet, small alphabet, and codes must be made equal");
    // Everything is compiled into this separate object, so a project that fails leaves the scanner
    // with its previous tables.
    ScannerCompilation next;
    Process(next, set.capital, set.small, set.codings);
    next.codePageIndex = p.codePageIndex();
    std::vector<std::string> caps, smalls, codes;
    Text2RowGrid(set.capital, set.small, set.codings, caps, smalls, codes);
    for (size_t i = 0; i < caps.size(); ++i) {
        // A difference in length is reported but does not stop the compilation, which has blocks
        // for such symbols.
        if (caps[i].size() != smalls[i].size())
            host.message("symbols differ in length " + toUtf8(next.codePageIndex, caps[i]) + " " +
                         toUtf8(next.codePageIndex, smalls[i]));
    }
    if (!ProcessAndCompile(next, set.capital, set.small, set.codings, set.eol, host,
                           set.endHyphenSymbol))
        return false;
    // Assigns the compiled part of the scanner alone and leaves its other members as they are.
    static_cast<ScannerCompilation&>(scanner) = std::move(next);
    return true;
}

Scanner::Scanner() {
    NullHost quiet;
    const std::string junk("\n\0", 2);
    // Starts the scanner off with an alphabet of newline and zero byte, so it holds a complete
    // program before a project is compiled.
    ProcessAndCompile(*this, junk, junk, "::", "", quiet);
    Process(*this, junk, junk, "::");
}

// The machine works with its own copies of the tables, so this has to run again after each new
// compilation. Tables and code page are set before the program is loaded.
bool Scanner::KPMload() {
    kpm.SingleSymbolType = SingleSymbolType;
    kpm.SingleRank = SingleRank;
    kpm.textCodePage = codePageIndex;
    return kpm.KPMload(kpmprog);
}

// Forgets the symbol read ahead. Each way of giving the scanner new input ends up here, or a
// symbol of the old text would appear in the new one.
void Scanner::resetLookAhead() {
    codetype = 0;
    kpmrank = 0;
    value.clear();
}

void Scanner::feedString(const std::string& text) {
    kpm.KPMstringin(text);
    resetLookAhead();
}

void Scanner::feedString(const std::string& text, YieldClock& clock) {
    kpm.KPMstringin(text, clock);
    resetLookAhead();
}

int Scanner::openText(const std::string& path, YieldClock& clock) {
    // Kept until the end, because the look-ahead is cleared and KPMlinein is called whatever the
    // result was. The caller has to check it.
    const int result = kpm.KPMopen(path, clock);
    resetLookAhead();
    kpm.KPMlinein();
    return result;
}
