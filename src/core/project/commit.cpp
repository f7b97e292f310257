/*
 * Builds a project record from the dialog's values and puts it into the session in two halves.
 * BeginCommit fills a copy of the current project and swaps it in only once the scanner tables for
 * it have compiled. The vocabulary pass, if there is one, belongs between the halves, since
 * FinishCommit derives its results from the byte counts and letter flags the session then holds.
 * RollBackCommit undoes the first half from what BeginCommit saved.
 */
#include "core/project/commit.h"

#include <cstdio>

#include "core/alphabet/alphabet.h"
#include "core/base/host.h"
#include "core/scanner/scanner.h"
#include "core/session/session.h"

namespace {

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

// The noun brings its own leading space, and every count but 1 gets an "s": 0 gives "0 files".
void appendCount(std::string& s, long n, const char* noun) {
    s += std::to_string(n);
    s += noun;
    if (n != 1) s += "s";
}

}  // namespace

ProjectDialogValues NewProjectValues(const AlphabetEntry& alphabet, int codePage,
                                     const std::vector<std::string>& files) {
    ProjectDialogValues v;
    v.title = "Project1";
    v.files = files;
    v.fontName = jex_default_facename;
    // A code page outside 0 to kCodePageCount - 1, such as -1, becomes the default before it
    // indexes the table.
    v.encoding = arrayenc[static_cast<size_t>(codePage < 0 || codePage >= kCodePageCount ? kDefaultCodePage : codePage)];
    v.buildVocabulary = true;
    v.mergeCaps = true;
    v.alphabet = alphabet.name;
    v.capital = alphabet.capital;
    v.smaller = alphabet.smaller;
    v.codings = alphabet.codings;
    v.hintLabel = alphabet.hint + " ";
    v.referencesOn = false;
    v.refBegin = "<";
    v.refEnd = ">";
    v.commentsOn = false;
    v.commentBegin = "((";
    v.commentEnd = "))";
    v.eol = "/";
    return v;
}

std::string ValidateProjectValues(const ProjectDialogValues& v, int codePage) {
    if (v.title.empty()) return "Please supply a title for this project";
    if (v.files.empty()) return "No files in the project";
    return ValidateAlphabetMessage(v.capital, v.smaller, v.codings, codePage);
}

std::string CodePageRefusal(const std::string& what, const std::u32string& typed, int page) {
    const int index = codePage(page).index();
    // Zero means that every character fits; otherwise only the first one missing is named.
    const char32_t missing = firstMissingCharacter(index, typed);
    if (missing == 0) return {};
    std::string shown;
    appendUtf8(shown, missing);
    return what + " holds \"" + shown + "\", which the code page " + encodingDescription[index] +
           " cannot hold.";
}

std::string DateText(const std::tm& when) {
    char buf[64];
    // A month outside 0 to 11 would index past kMonths, so it is shown as January. The year counts
    // from 1900: 111 gives 2011.
    int month = when.tm_mon < 0 || when.tm_mon > 11 ? 0 : when.tm_mon;
    std::snprintf(buf, sizeof buf, "%2d %s %d", when.tm_mday, kMonths[month], when.tm_year + 1900);
    return buf;
}

std::string TimeText(const std::tm& when) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", when.tm_hour, when.tm_min, when.tm_sec);
    return buf;
}

void FillProjectFromDialog(project& p, const ProjectDialogValues& v, const SaveStamp& stamp) {
    p.title = v.title;
    p.date = stamp.date;
    p.time = stamp.time;
    p.os = stamp.os;
    p.filecount = static_cast<int>(v.files.size());
    p.filelist = v.files;
    // BeginCommit passes a copy of the current project, so whatever is not assigned here carries
    // over; without these resets the earlier project's counts would too.
    p.totallinecount = p.totalline = p.wordcount = p.vocabcount = 0;
    p.maxwordwidth = p.maxdigits = p.rcount = 0;
    p.others.clear();
    p.name = v.fontName;
    p.encoding = v.encoding;
    p.charset = charsetForCodePage(p.codePageIndex());
    p.buildvocabcheck = v.buildVocabulary;
    p.capitaloption = v.mergeCaps;
    p.map = "0123456";
    p.codings = v.codings;
    p.alphabet = v.alphabet;
    p.capital = v.capital;
    p.smaller = v.smaller;
    p.hint = v.hintLabel + " ";
    p.referoption = v.referencesOn;
    p.begin = v.refBegin;
    p.end = v.refEnd;
    p.commentoption = v.commentsOn;
    p.begincomment = v.commentBegin;
    p.endcomment = v.commentEnd;
    // The record's end-of-line text is never empty: an empty dialog field becomes one space.
    p.eol = v.eol.empty() ? std::string(" ") : v.eol;
    p.join = v.join;
    p.endhyphen = v.endHyphen;
    p.sentence.clear();
    p.rmkey.clear();
    p.rmcontext.clear();
    p.refsused.fill(0);
    // Set after the fill, which would erase it. FinishCommit later adds the letters that have
    // values.
    p.refsused['L'] = 1;
}

std::string ProjectSummary(const project& p) {
    std::string s;
    appendCount(s, p.filecount, " file");
    if (p.wordcount > 0) {
        s += ", ";
        appendCount(s, p.totallinecount, " line");
        s += ", ";
        appendCount(s, p.wordcount, " word");
        s += ", " + std::to_string(p.vocabcount) + " word vocabulary";
    }
    return s;
}

std::string KeywordSummary(const project& p) {
    const size_t n = p.keyWords.size();
    if (n == 0) return "No words selected";
    std::string s = std::to_string(n) + " words: ";
    for (size_t i = 0; i < n && i < 3; ++i) s += p.keyWords[i] + ",";
    return s;
}

std::string ReferenceFormatText(const project& p) {
    std::string s;
    // The counter is an int so that it can pass 255 and end the loop. Marks on 'L' and 'A' give
    // "AL", in byte order.
    for (int b = 0; b < 256; ++b)
        if (p.refsused[b] > 0) s.push_back(static_cast<char>(b));
    return s;
}

std::string OthersText(const std::array<long, 256>& distribution,
                       const std::array<bool, 256>& letterFlag) {
    std::string s;
    for (int b = 0; b < 256; ++b)
        if (!letterFlag[b] && distribution[b] > 0) s.push_back(static_cast<char>(b));
    return s;
}

// Marks are only added, so 'L' stays in use even without a value.
void MarkReferenceLetters(project& p) {
    for (int letter = 'A'; letter <= 'Z'; ++letter)
        if (!p.refValue[letter].empty()) p.refsused[letter] = 1;
}

bool BeginCommit(Session& session, const ProjectDialogValues& v, const SaveStamp& stamp,
                 Host& host, CommitRollback* rollback) {
    project p = session.currentProject;
    FillProjectFromDialog(p, v, stamp);
    // Saved before the compilation, which is given the session's own scanner. `taken` stays false
    // until the swap, so rolling back after a failed compilation does nothing.
    if (rollback) {
        rollback->taken = false;
        rollback->scanner = session.scanner;
        rollback->distribution = session.distribution;
        rollback->letterFlag = session.letterFlag;
    }
    if (!Create_code_tablesKPM(session.scanner, p, host)) return false;
    if (rollback) {
        // The move leaves the current project unspecified until the new one is assigned below, so
        // nothing may return in between.
        rollback->previous = std::move(session.currentProject);
        rollback->taken = true;
    }
    session.currentProject = std::move(p);
    return true;
}

void RollBackCommit(Session& session, CommitRollback& rollback) {
    if (!rollback.taken) return;
    session.currentProject = std::move(rollback.previous);
    Scanner& scanner = session.scanner;
    // Only the compiled part was saved, so only that part is assigned back; the running state is
    // reset by hand below. The tables must be back before KPMload.
    static_cast<ScannerCompilation&>(scanner) = std::move(rollback.scanner);
    scanner.kpm.KPMclose();
    scanner.KPMload();
    scanner.codetype = 0;
    scanner.kpmrank = 0;
    scanner.value.clear();
    session.distribution = rollback.distribution;
    session.letterFlag = rollback.letterFlag;
    // The saved parts have been moved out, so a second call must do nothing.
    rollback.taken = false;
}

CommitResult FinishCommit(Session& session, bool vocabularyPassRan) {
    project& p = session.currentProject;
    CommitResult result;
    if (!vocabularyPassRan) {
        // Nothing of an earlier project's texts may pass for this one's.
        session.distribution.fill(0);
        session.letterFlag.fill(false);
        p.clearVocabulary();
        result.keyWordsSummary = "No words selected";
    }
    // Follows the clearing above: without a pass all counts are zero and this text is empty.
    p.others = OthersText(session.distribution, session.letterFlag);
    result.statusTitle = p.title;
    result.statusSummary = ProjectSummary(p);
    MarkReferenceLetters(p);
    return result;
}
