// The XML helpers and the line reader under the project and alphabet files: escaping decodes
// back to every byte, RTF text stays 7-bit, the reader's lines are the text's lines and a file
// reads like the same text in memory, every tag and content loop ends at the end of the text;
// and a file that ends in one huge line is never read whole.
//
// Input: a mode byte ('H': the text followed by 300 MB without a line end), then the text.
#include "core/base/xml.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "core/alphabet/alphabetfile.h"
#include "core/project/projectfile.h"
#include "support.h"
#include "support/recording_host.h"

namespace {

std::vector<std::string> plainLines(const std::string& t) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\n' || t[i] == '\r') {
            lines.push_back(line);
            line.clear();
            if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
        } else {
            line.push_back(t[i]);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> readerLines(XmlReader& r) {
    std::vector<std::string> lines;
    for (;;) {
        const long before = r.xmlLineNumber;
        r.xmlNextLine();
        FUZZ_CHECK(r.xmlLineNumber == before + 1 && r.xmlColumn == 0, "line number");
        if (r.atEnd()) return lines;
        lines.push_back(r.xmlLine);
    }
}

// Tags and contents in turn until the reader records the end of the text.
std::vector<std::string> walk(XmlReader& r, size_t bound) {
    std::vector<std::string> out;
    r.xmlNextLine();
    r.xmlChar = r.xmlLine.empty() ? 0 : r.xmlLine[0];
    for (size_t step = 0; !r.failed(); ++step) {
        FUZZ_CHECK(step <= bound, "the reader does not reach the end of the text");
        r.xmlNextToken();
        out.push_back("<" + r.xmlToken);
        if (r.failed()) break;
        r.xmlNextContent();
        out.push_back(r.xmlContent);
    }
    return out;
}

long long bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string name;
    long long value = 0;
    while (io >> name >> value)
        if (name == "rchar:") return value;
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const bool huge = in.choice(256) == 'H';
    const std::string text = in.rest();

    const std::string escaped = StringToXML(text);
    for (unsigned char b : escaped)
        FUZZ_CHECK(b > 32 && b < 128 && b != '"' && b != '\'' && b != '<' && b != '>',
                   "escaped byte " + std::to_string(b));
    FUZZ_CHECK(XMLToTextString(escaped) == text, "escaping does not decode back: " + shown(text));
    FUZZ_CHECK(XMLToTextString(StringToXMLwithNBSP(text)) == text,
               "HTML escaping does not decode back: " + shown(text));
    for (unsigned char b : XMLToRtfString(text)) FUZZ_CHECK(b < 128, "an RTF byte " + std::to_string(b));
    FUZZ_CHECK(XMLToTextString(text).size() <= text.size(), "decoding grew the text");

    const std::string path = writeScratch("x.xml", text);
    XmlReader fromFile, fromText;
    FUZZ_CHECK(fromFile.open(path), "open");
    fromText.openText(text);
    const std::vector<std::string> lines = readerLines(fromFile);
    FUZZ_CHECK(lines == plainLines(text), "lines of " + shown(text));
    FUZZ_CHECK(readerLines(fromText) == lines, "lines of the text in memory");
    FUZZ_CHECK(fromFile.open(path), "open again");
    fromText.openText(text);
    FUZZ_CHECK(walk(fromFile, text.size() + 2) == walk(fromText, text.size() + 2), "tags and contents differ");

    if (huge) {
        // The text, then 300 MB of zero bytes (a sparse file: nothing is written).
        FUZZ_CHECK(::truncate(path.c_str(), static_cast<off_t>(text.size()) + (300LL << 20)) == 0, "truncate");
        const long long limit = 150LL << 20;
        long long start = bytesRead();
        ProjectFileContents c;
        std::string message;
        const bool project = ReadProjectFile(path, c, message);
        long long read = bytesRead() - start;
        FUZZ_CHECK(read < limit, "the project reader read " + std::to_string(read >> 20) + " MB of a line");
        FUZZ_CHECK(project || !message.empty(), "a refused project file without a message");
        start = bytesRead();
        AlphabetCatalogue catalogue;
        RecordingHost host;
        const bool alphabet = GetSchemesFromFile(catalogue, path, false, host);
        read = bytesRead() - start;
        FUZZ_CHECK(read < limit, "the alphabet reader read " + std::to_string(read >> 20) + " MB of a line");
        FUZZ_CHECK(host.messages.size() == (alphabet ? 0u : 1u), "messages of the alphabet reader");
    }
    return 0;
}

std::vector<FuzzSeed> fuzzSeeds() {
    std::vector<FuzzSeed> seeds;
    project p;
    p.title = "T\xEAte & <\"queue\">";
    p.filelist = {"a b.txt"};
    p.filecount = 1;
    const std::string jex = ProjectFileText(p, {}, SaveStamp{" 1 May 2020", "10:00:00", "Linux"});
    seeds.push_back({"project", FuzzOutput().choice(0, 256).rest(jex).bytes()});
    seeds.push_back({"alphabet", FuzzOutput().choice(0, 256).rest(AlphabetFileText({RomanAlphabet()})).bytes()});
    seeds.push_back(
        {"references", FuzzOutput().choice(0, 256).rest("<a>&#65&#x4a;&#;&nbsp;&NBSP;&amp;&#300;\r<b\n>x&#").bytes()});
    return seeds;
}
