/*
 * Turns alphabet files into catalogue entries and catalogue entries back into files. Both loaders
 * prepare an XmlReader and hand it to one parser, which checks the fixed opening lines, collects
 * the blocks in a local list and touches the catalogue once the whole text has parsed. Saving
 * builds the complete text in memory, then passes it to the atomic file writer.
 */
#include "core/alphabet/alphabetfile.h"

#include "core/base/fileio.h"
#include "core/base/host.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/base/xml.h"

namespace {

// Exactly eleven lines, a count the reader depends on: it compares the first two, ignoring case,
// and steps over the rest by number. Adding or removing a line here would shift where it starts
// looking for tags.
const char* const kHeader =
    "<?xml version=\"1.0\" standalone=\"yes\"?>\n"
    "<!DOCTYPE jexdata [\n"
    "<!ELEMENT jexdata (block*)>\n"
    "<!ELEMENT block (alphabet, capital, smaller, codings, hint?)>\n"
    "<!ELEMENT alphabet (#PCDATA)>\n"
    "<!ELEMENT capital (#PCDATA)>\n"
    "<!ELEMENT smaller (#PCDATA)>\n"
    "<!ELEMENT codings (#PCDATA)>\n"
    "<!ELEMENT hint (#PCDATA)>\n"
    "]>\n"
    "<jexdata>\n";

void keepNonEmpty(AlphabetCatalogue& catalogue) {
    if (catalogue.empty()) catalogue.AddScheme(RomanAlphabet());
}

bool readSchemes(XmlReader& r, AlphabetCatalogue& catalogue, bool merge, Host& host) {
    auto give_up = [&](const std::string& message) {
        host.message(message);
        keepNonEmpty(catalogue);
        return false;
    };
    r.xmlNextLine();
    if (!equalsIgnoringAsciiCase(r.xmlLine, "<?xml version=\"1.0\" standalone=\"yes\"?>"))
        return give_up(r.lineForMessage());
    r.xmlNextLine();
    if (!equalsIgnoringAsciiCase(r.xmlLine, "<!doctype jexdata ["))
        return give_up(r.lineForMessage());
    for (int line = 3; line <= 11 && !r.atEnd(); ++line) r.xmlNextLine();
    if (r.atEnd()) return give_up(r.lineForMessage());

    // No current character: the search for the first tag starts at the second character of
    // line 11, passing over the root start tag written in its first column.
    r.xmlChar = 0;
    r.xmlNextToken();

    std::vector<AlphabetEntry> read;
    while (!r.failed() && r.xmlToken == "block") {
        AlphabetEntry e;
        r.xmlNextToken();
        r.xmlPair("alphabet", "/alphabet");
        e.name = r.xmlContent;
        // One block may hold several groups, and their strings are joined in file order. A
        // capital/smaller group "A", "a" followed by a capless group "1" gives capital "A1" and
        // smaller "a1": capless text serves as both forms.
        while (!r.failed() && (r.xmlToken == "capital" || r.xmlToken == "capless")) {
            if (r.xmlToken == "capital") {
                r.xmlPair("capital", "/capital");
                e.capital += r.xmlContent;
                r.xmlPair("smaller", "/smaller");
                e.smaller += r.xmlContent;
            } else {
                r.xmlPair("capless", "/capless");
                e.capital += r.xmlContent;
                e.smaller += r.xmlContent;
            }
            r.xmlPair("codings", "/codings");
            e.codings += r.xmlContent;
        }
        if (!r.failed() && r.xmlToken == "hint") {
            r.xmlPair("hint", "/hint");
            e.hint = r.xmlContent;
        }
        if (!r.failed() && r.xmlToken == "/block") r.xmlNextToken();
        // After a failure the half-filled entry is still added here, but the check after the loop
        // returns before the list reaches the catalogue.
        read.push_back(std::move(e));
    }
    if (r.failed()) return give_up(quotedForMessage(r.firstError));

    // Clearing waits until parsing has succeeded, so a damaged file cannot cost the user the
    // alphabets already loaded.
    if (!merge) catalogue.clear();
    for (const AlphabetEntry& e : read) catalogue.AddScheme(e);
    keepNonEmpty(catalogue);
    return true;
}

}  // namespace

bool GetSchemesFromFile(AlphabetCatalogue& catalogue, const std::string& path, bool merge,
                        Host& host) {
    XmlReader r;
    std::string why;
    if (!r.open(path, &why)) {
        host.message(cannotOpenFile(path, why));
        keepNonEmpty(catalogue);
        return false;
    }
    return readSchemes(r, catalogue, merge, host);
}

bool GetSchemesFromText(AlphabetCatalogue& catalogue, const std::string& bytes, bool merge, Host& host) {
    XmlReader r;
    r.openText(bytes);
    return readSchemes(r, catalogue, merge, host);
}

bool GetSchemes(AlphabetCatalogue& catalogue, const std::string& sharedDir, Host& host) {
    return GetSchemesFromFile(catalogue, sharedDir + "/jex.dat", false, host);
}

std::string AlphabetFileText(const std::vector<AlphabetEntry>& blocks) {
    std::string out = kHeader;
    for (const AlphabetEntry& e : blocks) {
        out += "<block>\n<alphabet>" + StringToXML(e.name) + "</alphabet>\n<capital>" +
               StringToXML(e.capital) + "</capital>\n<smaller>" + StringToXML(e.smaller) +
               "</smaller>\n<codings>" + StringToXML(e.codings) + "</codings>\n";
        // The hint is optional for the reader too, so an empty one is left out and reads back as
        // empty.
        if (!e.hint.empty()) out += "<hint>" + StringToXML(e.hint) + "</hint>\n";
        out += "</block>\n";
    }
    out += "</jexdata>\n\n\n";
    return out;
}

bool SaveAlphabetFile(const std::string& path, const AlphabetCatalogue& catalogue, bool saveAll,
                      const AlphabetEntry& custom, Host& host) {
    std::vector<AlphabetEntry> blocks;
    if (saveAll)
        for (size_t i = 0; i < catalogue.size(); ++i) blocks.push_back(catalogue.entry(i));
    // Goes last so that, on reading back, the edited alphabet wins over a catalogue one of the
    // same name.
    blocks.push_back(custom);
    return writeFileAtomically(path, AlphabetFileText(blocks), host);
}
