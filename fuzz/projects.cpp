/*
 * Turns fuzzer input into the shape of a project and back, then sets up a real project from that
 * shape and scans texts with it. The shape holds menu positions instead of symbols, so any choice
 * read is a valid table entry. Reading and writing must go through the same fields in the same
 * order with the same limits, or a written seed would read back as another shape. A scan applies
 * the shape first, then writes the texts and runs the vocabulary pass over them.
 */
#include "projects.h"

#include "core/base/codepage.h"
#include "core/session/session.h"
#include "core/scanner/vocabulary.h"
#include "support/test_projects.h"

namespace {

struct Extra {
    const char* capital;
    const char* small;
};
// Shapes refer to these entries by position, so reordering them changes what a stored shape means.
// The two forms of an entry have equal length, and symbols without case repeat the same text.
const Extra kExtras[] = {
    {"'", "'"}, {"CH", "ch"}, {"\xC4", "\xE4"}, {"\xDE", "\xFE"}, {"\x9F", "\xFF"}, {"7", "7"},
    {"&", "&"}, {"_", "_"},   {"\xC9", "\xE9"}, {"\\", "\\"},     {"~", "~"},       {"\"", "\""},
};
constexpr int kExtraCount = sizeof kExtras / sizeof kExtras[0];
// Letters ('1', '2'), deferred, left and right dividers, unique, ignored, space.
const char kClasses[] = "1234560.2";
// Leaves out the closing null, giving nine choices; '2' stands twice among them, so two of the
// nine give that class.
constexpr int kClassCount = sizeof kClasses - 1;

}  // namespace

void FuzzProjectShape::read(FuzzInput& in) {
    merged = in.flag();
    references = in.flag();
    comments = in.flag();
    eol = in.flag();
    join = in.flag();
    endhyphen = in.flag();
    codePage = in.choice(kCodePageCount);
    extras.resize(static_cast<size_t>(in.choice(5)));
    for (auto& e : extras) {
        e.first = in.choice(kExtraCount);
        e.second = in.choice(kClassCount);
    }
}

// The limit of 5 allows at most four extras, as in read.
void FuzzProjectShape::write(FuzzOutput& out) const {
    out.flag(merged).flag(references).flag(comments).flag(eol).flag(join).flag(endhyphen);
    out.choice(codePage, kCodePageCount).choice(static_cast<int>(extras.size()), 5);
    for (const auto& e : extras) out.choice(e.first, kExtraCount).choice(e.second, kClassCount);
}

void FuzzProjectShape::applyTo(project& p) const {
    addLetters(p);
    for (const auto& e : extras) {
        const Extra& x = kExtras[e.first];
        const char cls = kClasses[e.second];
        p.capital += x.capital;
        p.smaller += x.small;
        p.codings += cls;
        // Codings runs byte for byte beside capital: the class stands at a symbol's first byte and
        // '~' at each further one. "CH" with class '1' adds "1~", while a one-byte symbol adds no
        // '~'.
        p.codings.append(std::string(x.capital).size() - 1, '~');
    }
    p.capitaloption = merged;
    // The test projects' markers, those switched off taken out again.
    addMarkers(p);
    // References and comments are switched by options and keep their marker texts, whereas the
    // three markers below are switched off through the text itself, eol with a space and the other
    // two by emptying.
    p.referoption = references;
    p.commentoption = comments;
    if (!eol) p.eol = " ";
    if (!join) p.join.clear();
    if (!endhyphen) p.endhyphen.clear();
    // The range is tested before the page is looked up. A page out of range or without a converter
    // falls back to the default, and encoding and charset both come from the page chosen here. The
    // leading :: is needed because the member codePage hides the function.
    const int page =
        codePage >= 0 && codePage < kCodePageCount && ::codePage(codePage).available() ? codePage : kDefaultCodePage;
    p.encoding = arrayenc[static_cast<size_t>(page)];
    p.charset = charsetForCodePage(page);
}

// Gives the code page as stored, even where applyTo falls back to the default. A default shape
// reads "merged page 2 extras".
std::string FuzzProjectShape::describe() const {
    std::string d = std::string(merged ? "merged" : "apart") + (references ? " <refs>" : "") +
                    (comments ? " {comments}" : "") + (eol ? " eol/" : "") + (join ? " join+" : "") +
                    (endhyphen ? " hyphen-" : "") + " page " + std::to_string(codePage) + " extras";
    for (const auto& e : extras) d += " " + shown(kExtras[e.first].capital) + "=" + std::string(1, kClasses[e.second]);
    return d;
}

bool scanTexts(Session& session, const FuzzProjectShape& shape, const std::vector<std::string>& texts, Host& host,
               const std::string& prefix) {
    project& p = session.currentProject;
    shape.applyTo(p);
    for (size_t i = 0; i < texts.size(); ++i) {
        // With the default prefix the names are text0.txt, text1.txt and so on; the list holds
        // bare names, and the pass is given the scratch folder separately.
        const std::string name = prefix + std::to_string(i) + ".txt";
        writeScratch(name, texts[i]);
        p.filelist.push_back(name);
    }
    // Taken from the list after the loop, so the count also covers names the project already held.
    p.filecount = static_cast<int>(p.filelist.size());
    return GetVocabulary(session, scratchDir(), host).outcome == RunOutcome::Completed;
}
