// The start-up catalogue data/jex.dat is made from the definitions below: each alphabet
// written in UTF-8, symbols in the language's sort order, converted to its code page through
// the core tables. To remake the file after changing them:
//   JEX_WRITE_JEXDAT=data/jex.dat build/bin/core_tests --gtest_filter='JexDat.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "core/alphabet/alphabetfile.h"
#include "core/base/codepage.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace {

// Turns a table of alphabets written in UTF-8 into catalogue entries in code-page bytes, and holds
// the stored catalogue to them in two tests. A row of the table goes through build, then through
// AlphabetCatalogue::AddScheme, and the entries read back are serialised by AlphabetFileText and
// compared byte for byte with the file. The second test takes the opposite way: it loads the file
// with GetSchemes, splits the entries into symbols again and checks their form. The tests share
// only the constant table, so a changed row fails the first test until the file is remade.
struct Definition {
    const char* name;
    // Must be a name that codePageIndexForShortName knows. It both selects the conversion and
    // opens the hint, from which hintCodePage finds the page again after loading.
    const char* page;  // short code-page name, as the hint begins
    // Converted to the same page as the letters, so a character that the page lacks fails the test
    // here too, even if no symbol uses it.
    const char* note;  // the rest of the hint
    // Symbols in sort order: "Capital/small" with ":2" for a variant of the letter before it.
    const char* symbols;
};

// No token has a ":" suffix, so all 26 get the code 1. The space that ends the first literal
// matters: the compiler joins the two pieces, and without it "U/u" and "V/v" would become one
// token.
const char* const kLatin26 =
    "A/a B/b C/c D/d E/e F/f G/g H/h I/i J/j K/k L/l M/m N/n O/o P/p Q/q R/r S/s T/t U/u "
    "V/v W/w X/x Y/y Z/z";

const Definition kAlphabets[] = {
    {"English", "CP1252", "English: the letters A to Z", kLatin26},
    {"French", "CP1252", "French: accented letters and ligatures follow their base letter",
     "A/a \u00C0/\u00E0:2 \u00C2/\u00E2:2 \u00C6/\u00E6:2 B/b C/c \u00C7/\u00E7:2 D/d E/e "
     "\u00C9/\u00E9:2 \u00C8/\u00E8:2 \u00CA/\u00EA:2 \u00CB/\u00EB:2 F/f G/g H/h I/i "
     "\u00CE/\u00EE:2 \u00CF/\u00EF:2 J/j K/k L/l M/m N/n O/o \u00D4/\u00F4:2 "
     "\u0152/\u0153:2 P/p Q/q R/r S/s T/t U/u \u00D9/\u00F9:2 \u00DB/\u00FB:2 "
     "\u00DC/\u00FC:2 V/v W/w X/x Y/y \u0178/\u00FF:2 Z/z"},
    {"German", "CP1252", "German: umlauts follow their base letter, \u00DF follows s",
     "A/a \u00C4/\u00E4:2 B/b C/c D/d E/e F/f G/g H/h I/i J/j K/k L/l M/m N/n O/o "
     "\u00D6/\u00F6:2 P/p Q/q R/r S/s \u00DF/\u00DF:2 T/t U/u \u00DC/\u00FC:2 V/v W/w X/x "
     "Y/y Z/z"},
    {"Spanish", "CP1252", "Spanish: \u00F1 is a letter of its own after n",
     "A/a \u00C1/\u00E1:2 B/b C/c D/d E/e \u00C9/\u00E9:2 F/f G/g H/h I/i \u00CD/\u00ED:2 "
     "J/j K/k L/l M/m N/n \u00D1/\u00F1 O/o \u00D3/\u00F3:2 P/p Q/q R/r S/s T/t U/u "
     "\u00DA/\u00FA:2 \u00DC/\u00FC:2 V/v W/w X/x Y/y Z/z"},
    {"Italian", "CP1252", "Italian: accented vowels follow their base letter",
     "A/a \u00C0/\u00E0:2 B/b C/c D/d E/e \u00C8/\u00E8:2 \u00C9/\u00E9:2 F/f G/g H/h I/i "
     "\u00CC/\u00EC:2 \u00CD/\u00ED:2 \u00CE/\u00EE:2 J/j K/k L/l M/m N/n O/o "
     "\u00D2/\u00F2:2 \u00D3/\u00F3:2 P/p Q/q R/r S/s T/t U/u \u00D9/\u00F9:2 "
     "\u00DA/\u00FA:2 V/v W/w X/x Y/y Z/z"},
    {"Portuguese", "CP1252", "Portuguese: accented letters follow their base letter",
     "A/a \u00C1/\u00E1:2 \u00C0/\u00E0:2 \u00C2/\u00E2:2 \u00C3/\u00E3:2 B/b C/c "
     "\u00C7/\u00E7:2 D/d E/e \u00C9/\u00E9:2 \u00CA/\u00EA:2 F/f G/g H/h I/i "
     "\u00CD/\u00ED:2 J/j K/k L/l M/m N/n O/o \u00D3/\u00F3:2 \u00D4/\u00F4:2 "
     "\u00D5/\u00F5:2 P/p Q/q R/r S/s T/t U/u \u00DA/\u00FA:2 \u00DC/\u00FC:2 V/v W/w X/x "
     "Y/y Z/z"},
    {"Dutch", "CP1252", "Dutch: accented letters follow their base letter",
     "A/a \u00C1/\u00E1:2 \u00C0/\u00E0:2 \u00C4/\u00E4:2 B/b C/c D/d E/e \u00C9/\u00E9:2 "
     "\u00C8/\u00E8:2 \u00CA/\u00EA:2 \u00CB/\u00EB:2 F/f G/g H/h I/i \u00CD/\u00ED:2 "
     "\u00CF/\u00EF:2 J/j K/k L/l M/m N/n O/o \u00D3/\u00F3:2 \u00D6/\u00F6:2 P/p Q/q R/r "
     "S/s T/t U/u \u00DA/\u00FA:2 \u00DC/\u00FC:2 V/v W/w X/x Y/y Z/z"},
    {"Latin", "CP1252", "Latin: j counts as i, v as u; \u00E6, \u0153 and \u00EB follow their base letter",
     "A/a \u00C6/\u00E6:2 B/b C/c D/d E/e \u00CB/\u00EB:2 F/f G/g H/h I/i J/j:2 K/k L/l "
     "M/m N/n O/o \u0152/\u0153:2 P/p Q/q R/r S/s T/t U/u V/v:2 W/w X/x Y/y Z/z"},
    {"Welsh", "ISO8859_14", "Welsh: ch, dd, ff, ng, ll, ph, rh and th are letters; accents follow their base",
     "A/a \u00C1/\u00E1:2 \u00C0/\u00E0:2 \u00C2/\u00E2:2 \u00C4/\u00E4:2 B/b C/c Ch/ch "
     "D/d Dd/dd E/e \u00C9/\u00E9:2 \u00C8/\u00E8:2 \u00CA/\u00EA:2 \u00CB/\u00EB:2 F/f "
     "Ff/ff G/g Ng/ng H/h I/i \u00CD/\u00ED:2 \u00CC/\u00EC:2 \u00CE/\u00EE:2 "
     "\u00CF/\u00EF:2 J/j K/k L/l Ll/ll M/m N/n O/o \u00D3/\u00F3:2 \u00D2/\u00F2:2 "
     "\u00D4/\u00F4:2 \u00D6/\u00F6:2 P/p Ph/ph Q/q R/r Rh/rh S/s T/t Th/th U/u "
     "\u00DA/\u00FA:2 \u00D9/\u00F9:2 \u00DB/\u00FB:2 \u00DC/\u00FC:2 V/v W/w "
     "\u1E82/\u1E83:2 \u1E80/\u1E81:2 \u0174/\u0175:2 \u1E84/\u1E85:2 X/x Y/y "
     "\u00DD/\u00FD:2 \u1EF2/\u1EF3:2 \u0176/\u0177:2 \u0178/\u00FF:2 Z/z"},
    {"Danish", "CP1252", "Danish: \u00E6, \u00F8 and \u00E5 come after z",
     "A/a B/b C/c D/d E/e \u00C9/\u00E9:2 F/f G/g H/h I/i J/j K/k L/l M/m N/n O/o P/p Q/q "
     "R/r S/s T/t U/u V/v W/w X/x Y/y \u00DC/\u00FC:2 Z/z \u00C6/\u00E6 \u00C4/\u00E4:2 "
     "\u00D8/\u00F8 \u00D6/\u00F6:2 \u00C5/\u00E5"},
    {"Norwegian", "CP1252", "Norwegian: \u00E6, \u00F8 and \u00E5 come after z",
     "A/a B/b C/c D/d E/e \u00C9/\u00E9:2 F/f G/g H/h I/i J/j K/k L/l M/m N/n O/o "
     "\u00D3/\u00F3:2 \u00D4/\u00F4:2 P/p Q/q R/r S/s T/t U/u V/v W/w X/x Y/y "
     "\u00DC/\u00FC:2 Z/z \u00C6/\u00E6 \u00C4/\u00E4:2 \u00D8/\u00F8 \u00D6/\u00F6:2 "
     "\u00C5/\u00E5"},
    {"Swedish", "CP1252", "Swedish: \u00E5, \u00E4 and \u00F6 come after z",
     "A/a B/b C/c D/d E/e \u00C9/\u00E9:2 F/f G/g H/h I/i J/j K/k L/l M/m N/n O/o P/p Q/q "
     "R/r S/s T/t U/u V/v W/w X/x Y/y \u00DC/\u00FC:2 Z/z \u00C5/\u00E5 \u00C4/\u00E4 "
     "\u00D6/\u00F6"},
    {"Finnish", "CP1252", "Finnish: \u00E5, \u00E4 and \u00F6 come after z",
     "A/a B/b C/c D/d E/e F/f G/g H/h I/i J/j K/k L/l M/m N/n O/o P/p Q/q R/r S/s "
     "\u0160/\u0161:2 T/t U/u V/v W/w X/x Y/y \u00DC/\u00FC:2 Z/z \u017D/\u017E:2 "
     "\u00C5/\u00E5 \u00C4/\u00E4 \u00D6/\u00F6"},
    {"Czech", "CP1250", "Czech: ch follows h; \u010D, \u0159, \u0161, \u017E are letters; other accents follow their base",
     "A/a \u00C1/\u00E1:2 B/b C/c \u010C/\u010D D/d \u010E/\u010F:2 E/e \u00C9/\u00E9:2 "
     "\u011A/\u011B:2 F/f G/g H/h Ch/ch I/i \u00CD/\u00ED:2 J/j K/k L/l M/m N/n "
     "\u0147/\u0148:2 O/o \u00D3/\u00F3:2 P/p Q/q R/r \u0158/\u0159 S/s \u0160/\u0161 T/t "
     "\u0164/\u0165:2 U/u \u00DA/\u00FA:2 \u016E/\u016F:2 V/v W/w X/x Y/y \u00DD/\u00FD:2 "
     "Z/z \u017D/\u017E"},
    {"Hungarian", "CP1250", "Hungarian: cs, dz, dzs, gy, ly, ny, sz, ty, zs, \u00F6 and \u00FC are letters",
     "A/a \u00C1/\u00E1:2 B/b C/c Cs/cs D/d Dz/dz Dzs/dzs E/e \u00C9/\u00E9:2 F/f G/g "
     "Gy/gy H/h I/i \u00CD/\u00ED:2 J/j K/k L/l Ly/ly M/m N/n Ny/ny O/o \u00D3/\u00F3:2 "
     "\u00D6/\u00F6 \u0150/\u0151:2 P/p Q/q R/r S/s Sz/sz T/t Ty/ty U/u \u00DA/\u00FA:2 "
     "\u00DC/\u00FC \u0170/\u0171:2 V/v W/w X/x Y/y Z/z Zs/zs"},
    {"Polish", "CP1250", "Polish: every letter with a diacritic is a letter of its own",
     "A/a \u0104/\u0105 B/b C/c \u0106/\u0107 D/d E/e \u0118/\u0119 F/f G/g H/h I/i J/j "
     "K/k L/l \u0141/\u0142 M/m N/n \u0143/\u0144 O/o \u00D3/\u00F3 P/p Q/q R/r S/s "
     "\u015A/\u015B T/t U/u V/v W/w X/x Y/y Z/z \u0179/\u017A \u017B/\u017C"},
    {"Romanian", "CP1250", "Romanian: \u0103, \u00E2, \u00EE, \u015F, \u0163 are letters of their own",
     "A/a \u0102/\u0103 \u00C2/\u00E2 B/b C/c D/d E/e F/f G/g H/h I/i \u00CE/\u00EE J/j "
     "K/k L/l M/m N/n O/o P/p Q/q R/r S/s \u015E/\u015F T/t \u0162/\u0163 U/u V/v W/w "
     "X/x Y/y Z/z"},
    {"Turkish", "CP1254", "Turkish: dotless \u0131 (capital I) before dotted i (capital \u0130)",
     "A/a \u00C2/\u00E2:2 B/b C/c \u00C7/\u00E7 D/d E/e F/f G/g \u011E/\u011F H/h I/\u0131 "
     "\u0130/i \u00CE/\u00EE:2 J/j K/k L/l M/m N/n O/o \u00D6/\u00F6 P/p Q/q R/r S/s "
     "\u015E/\u015F T/t U/u \u00DB/\u00FB:2 \u00DC/\u00FC V/v W/w X/x Y/y Z/z"},
    {"Greek", "CP1253", "Greek: accented vowels follow their base letter, final sigma follows sigma",
     "\u0391/\u03B1 \u0386/\u03AC:2 \u0392/\u03B2 \u0393/\u03B3 \u0394/\u03B4 "
     "\u0395/\u03B5 \u0388/\u03AD:2 \u0396/\u03B6 \u0397/\u03B7 \u0389/\u03AE:2 "
     "\u0398/\u03B8 \u0399/\u03B9 \u038A/\u03AF:2 \u03AA/\u03CA:2 \u0390/\u0390:2 "
     "\u039A/\u03BA \u039B/\u03BB \u039C/\u03BC \u039D/\u03BD \u039E/\u03BE "
     "\u039F/\u03BF \u038C/\u03CC:2 \u03A0/\u03C0 \u03A1/\u03C1 \u03A3/\u03C3 "
     "\u03C2/\u03C2:2 \u03A4/\u03C4 \u03A5/\u03C5 \u038E/\u03CD:2 \u03AB/\u03CB:2 "
     "\u03B0/\u03B0:2 \u03A6/\u03C6 \u03A7/\u03C7 \u03A8/\u03C8 \u03A9/\u03C9 "
     "\u038F/\u03CE:2"},
    {"Russian", "CP1251", "Russian: \u0451 follows \u0435",
     "\u0410/\u0430 \u0411/\u0431 \u0412/\u0432 \u0413/\u0433 \u0414/\u0434 \u0415/\u0435 "
     "\u0401/\u0451:2 \u0416/\u0436 \u0417/\u0437 \u0418/\u0438 \u0419/\u0439 "
     "\u041A/\u043A \u041B/\u043B \u041C/\u043C \u041D/\u043D \u041E/\u043E \u041F/\u043F "
     "\u0420/\u0440 \u0421/\u0441 \u0422/\u0442 \u0423/\u0443 \u0424/\u0444 \u0425/\u0445 "
     "\u0426/\u0446 \u0427/\u0447 \u0428/\u0448 \u0429/\u0449 \u042A/\u044A \u042B/\u044B "
     "\u042C/\u044C \u042D/\u044D \u042E/\u044E \u042F/\u044F"},
};

// Converts UTF-8 to the page's bytes; every character must exist there.
std::string bytesIn(int page, const std::string& utf8) {
    // The byte 0x01 stands in for a character the page does not have. No definition contains it,
    // so finding it in the result can only mean a failed conversion.
    std::string out = fromUtf8(page, utf8, '\x01');
    EXPECT_EQ(out.find('\x01'), std::string::npos) << "not in " << sarrayenc[page] << ": " << utf8;
    // The way back must give the same text, which also catches a character that was turned into
    // some other valid byte and so left no 0x01 behind.
    EXPECT_EQ(toUtf8(page, out), utf8);
    return out;
}

// Makes one catalogue entry of a definition. The strings capital, smaller and codings grow
// together, token by token, and stay parallel: the byte at one position in each belongs to the
// same symbol.
AlphabetEntry build(const Definition& d) {
    const int page = codePageIndexForShortName(d.page);
    EXPECT_GE(page, 0) << d.name;
    AlphabetEntry e;
    e.name = d.name;
    // Prefix and note are converted as one string, giving for example "CP1252 - English: the
    // letters A to Z".
    e.hint = bytesIn(page, std::string(d.page) + " - " + d.note);
    std::istringstream in(d.symbols);
    std::string token;
    // Extraction splits at white space, so double spaces and the joints between literals produce
    // no empty tokens.
    while (in >> token) {
        std::string code = "1";
        if (auto colon = token.find(':'); colon != std::string::npos) {
            code = token.substr(colon + 1);
            token.erase(colon);
        }
        const auto slash = token.find('/');
        const std::string cap = bytesIn(page, token.substr(0, slash));
        const std::string sml = bytesIn(page, token.substr(slash + 1));
        EXPECT_EQ(cap.size(), sml.size()) << token;  // forms of one length: no padding needed
        e.capital += cap;
        e.smaller += sml;
        // The code stands at the symbol's first byte and "~" fills the others: "B/b" adds "1",
        // "Ch/ch" adds "1~" and "Dzs/dzs" adds "1~~". The capital must not be empty, as size() - 1
        // would wrap round to a huge count.
        e.codings += code + std::string(cap.size() - 1, '~');
    }
    return e;
}

// The entries are read back from a catalogue instead of being used straight from build, so the
// expected text has whatever order and form AddScheme gives them.
std::vector<AlphabetEntry> expectedCatalogue() {
    AlphabetCatalogue cat;
    for (const Definition& d : kAlphabets) cat.AddScheme(build(d));
    std::vector<AlphabetEntry> blocks;
    for (size_t i = 0; i < cat.size(); ++i) blocks.push_back(cat.entry(i));
    return blocks;
}

// With the variable set, this test writes the file before it compares, so a single run can both
// remake the catalogue and confirm it.
TEST(JexDat, IsMadeFromTheDefinitions) {
    const std::string expected = AlphabetFileText(expectedCatalogue());
    if (const char* out = std::getenv("JEX_WRITE_JEXDAT")) {
        // Binary mode keeps line ends as they are on every platform. The stream is a temporary,
        // destroyed at the end of this statement, so the file is flushed and closed before the
        // comparison below reads it.
        std::ofstream(out, std::ios::binary) << expected;
    }
    // This reads the file in the source data folder, wherever the variable pointed. A copy written
    // elsewhere does not make the comparison pass.
    EXPECT_BYTES_EQ(expected, readFileBytes(std::string(JEX_SOURCE_DATA) + "/jex.dat"));
}

TEST(JexDat, LoadsAtStartUpAndEveryAlphabetIsSound) {
    RecordingHost host;
    AlphabetCatalogue cat;
    // A fatal check, since everything below reads the loaded entries.
    ASSERT_TRUE(GetSchemes(cat, JEX_SOURCE_DATA, host));
    EXPECT_TRUE(host.messages.empty());
    // Equal counts show that no definition was lost or doubled on its way through the file.
    EXPECT_EQ(cat.size(), sizeof kAlphabets / sizeof kAlphabets[0]);
    for (size_t i = 0; i < cat.size(); ++i) {
        const AlphabetEntry e = cat.entry(i);
        std::vector<std::string> caps, smalls, codes;
        // Starts at a value other than 0, so that success has to be reported by the call and
        // cannot be left over from here.
        int error = -1;
        // Undoes what build did: the parallel strings are cut into symbols again. The "1~~" of the
        // Hungarian Dzs has to come back as the single code "1", or the check of the codes below
        // fails.
        alphabet2symbols(e.capital, e.smaller, e.codings, caps, smalls, codes, error);
        EXPECT_EQ(error, 0) << e.name;
        // The hint begins with the name of a code page that can be used.
        const int page = hintCodePage(e.hint);
        ASSERT_GE(page, 0) << e.name;
        // Every symbol is a letter; no symbol is a marker or junk.
        for (const std::string& c : codes) EXPECT_TRUE(c == "1" || c == "2") << e.name;
        // A 2 marks a variant of the letter before it, and the first symbol has none.
        EXPECT_EQ(codes.front(), "1") << e.name;
    }
    // The preset must be English, and its index is checked before it is used to read the entry.
    const int english = cat.presetIndex();
    ASSERT_GE(english, 0);
    EXPECT_EQ(cat.entry(english).name, "English");
    EXPECT_EQ(cat.entry(english).capital, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(cat.entry(english).smaller, "abcdefghijklmnopqrstuvwxyz");
    // One-byte letters need no "~", so the codings are as long as the alphabet.
    EXPECT_EQ(cat.entry(english).codings, std::string(26, '1'));

    // Spot checks of the bytes in their code pages.
    const AlphabetEntry czech = cat.entry(cat.indexOf("Czech"));
    // Finding H directly before Ch shows that the two-byte letter was kept whole and stands in its
    // Czech place, after H and not after C.
    EXPECT_NE(czech.capital.find("HCh"), std::string::npos);
    EXPECT_NE(czech.capital.find("C\xC8"), std::string::npos);  // C, then C with caron (CP1250)
    const AlphabetEntry greek = cat.entry(cat.indexOf("Greek"));
    // One byte for each symbol, so two bytes cover the base letter and its variant. In UTF-8 they
    // would cover Alpha alone.
    EXPECT_EQ(greek.capital.substr(0, 2), "\xC1\xA2");  // Alpha, Alpha with tonos (CP1253)
    const AlphabetEntry russian = cat.entry(cat.indexOf("Russian"));
    EXPECT_EQ(russian.smaller.substr(0, 3), "\xE0\xE1\xE2");  // a, be, ve (CP1251)
    const AlphabetEntry welsh = cat.entry(cat.indexOf("Welsh"));
    // The byte tells the pages apart: in CP1252 0xF0 is the letter eth, and w with circumflex does
    // not exist there at all.
    EXPECT_NE(welsh.smaller.find("\xF0"), std::string::npos);  // w with circumflex (ISO-8859-14)
}

}  // namespace
