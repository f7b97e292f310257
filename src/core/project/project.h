// Everything the program knows about one project. A plain value: copied whole, never assigned
// whole; the frame's `currentProject` is filled field by field.
#pragma once

#include <array>
#include <string>
#include <vector>

class project {
public:
    std::string title;
    std::string date;          // " 5 March 2011"
    std::string time;          // "14:03:59"
    std::string os;
    int filecount = 0;
    std::vector<std::string> filelist;  // file-system paths (UTF-8), in project order
    int totallinecount = 0;
    int totalline = 0;
    int wordcount = 0;
    int vocabcount = 0;
    int maxwordwidth = 0;
    int maxdigits = 0;
    int rcount = 0;
    std::string name;          // face name of the project font
    // The project font itself is the toolkit's (12 points, face `name`, `encoding`); the
    // windows build it from these two fields.
    int encoding = 33;         // toolkit font-encoding value (wxFONTENCODING_CP1252)
    int charset = 0;           // Windows/RTF character-set number
    bool buildvocabcheck = false;
    bool capitaloption = false;
    std::string map;
    std::string alphabet;
    std::string capital;
    std::string smaller;
    std::string codings;
    std::string hint;
    bool referoption = false;
    std::string begin;
    std::string end;
    bool commentoption = false;
    std::string begincomment;
    std::string endcomment;
    std::string eol;
    std::string join;
    std::string endhyphen;
    std::string sentence;
    std::string rmkey;
    std::string rmcontext;
    std::array<int, 256> refsused{};
    std::array<std::string, 256> refValue;
    std::array<std::string, 256> refMeaning;
    std::string others;
    std::vector<std::string> keyWords;
    std::vector<long> keyWordFreq;
    std::vector<long> keyWordIndex;
    std::vector<std::string> vocabWords;
    std::vector<long> vocabFreq;
    std::vector<long> vocabIndex;
    std::vector<long> vocabFlag;

    project() = default;
    project(const project&) = default;
    project(project&&) = default;
    // Whole assignment is what the reader's "read into a copy, apply when complete" needs.
    project& operator=(const project&) = default;
    project& operator=(project&&) = default;

    // Empties the vocabulary and the keywords (their seven parallel arrays).
    void clearVocabulary();

    // Code-page table index of `encoding` (CP1252 when the value is not in the table).
    int codePageIndex() const;
};
