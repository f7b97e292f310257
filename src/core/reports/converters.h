// Saved results in RTF and plain text: a concordance page converted to RTF or to text, a plain
// text (a word list, a statistics page) converted to RTF, and the page set-up that heads every
// RTF file. Everything stays bytes in the project's code page.
#pragma once

#include <string>

struct Host;

// Page set-up orientations: the values RTF's prologue and the settings carry.
constexpr int kPortrait = 1;
constexpr int kLandscape = 2;

// The page set-up as the user chose it: orientation (kLandscape, anything else portrait), the
// paper as it stands in portrait and the four margins, all in millimetres. A paper of no size
// (0) leaves the RTF's paper size out.
struct PageSettings {
    int orientation = kPortrait;
    double paperWidth = 0;
    double paperHeight = 0;
    double left = 25;
    double top = 25;
    double right = 25;
    double bottom = 25;
};

inline bool isLandscape(const PageSettings& s) { return s.orientation == kLandscape; }

// The paper as it lies on the sheet, landscape turned, in millimetres; A4 where the set-up names
// no paper.
struct SheetSize {
    double width = 0;
    double height = 0;
};
SheetSize sheetSize(const PageSettings& settings);

// The page set-up in twips, as the RTF prologue writes it.
struct PaperTwips {
    int orientation = kPortrait;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int paperWidth = 0;
    int paperHeight = 0;
};

// Paper millimetres become twips at 1440 / 25.4, margins at 1440 / 25 (so the default 25 mm is
// exactly one inch); each truncated. Landscape swaps the paper's width and height.
PaperTwips GetPaperSize(const PageSettings& settings);

// The font an RTF file is written in: its face name (bytes in the code page), its RTF character
// set number and the code page of the text. Bytes above 127 are written as \'XX where the RTF
// reader decodes them through the font's character set (a page with its own number, and
// CP1252); in the other pages, which RTF cannot name, as Unicode (\uN?).
struct RtfFont {
    std::string faceName;
    int charset = 0;
    int codePage = 2;
};

// Head of every RTF file: font table, orientation, paper size, margins, the 8-point paragraph.
std::string rtfPrologue(const RtfFont& font, const PaperTwips& paper);

// A concordance page (its bytes) to RTF and to plain text. Head lines are skipped, "</HTML>"
// ends the page; "<BR>" ends a paragraph, "<B>" ... "</B>" is bold, references are decoded (a
// reference to a control character, such as a TAB in a context, as one blank).
std::string htmlPageToRtf(const std::string& page, const RtfFont& font, const PaperTwips& paper);
std::string htmlPageToText(const std::string& page);
// A plain text to RTF, one paragraph per line, no markup read.
std::string textToRtf(const std::string& text, const RtfFont& font, const PaperTwips& paper);

// The same conversions from file to file. A source that cannot be read is reported ("Cannot
// open file %s") and nothing is written; the target is written safely (the old file stays when
// it cannot be). False when nothing was written.
bool htmlFile2rtfFile(const std::string& pagePath, const std::string& rtfPath, const RtfFont& font,
                      const PaperTwips& paper, Host& host);
bool htmlFile2TextFile(const std::string& pagePath, const std::string& textPath, Host& host);
// The concordance page saved as HTML (concordanceHtmlCopy), a line at a time: a page of any size
// is never held whole.
bool htmlFile2HtmlCopy(const std::string& pagePath, const std::string& htmlPath, int codePage, Host& host);
bool TextFile2RtfFile(const std::string& rtfPath, const std::string& textPath, const RtfFont& font,
                      const PaperTwips& paper, Host& host);
