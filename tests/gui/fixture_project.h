// A small project written to disk for the window tests that open it themselves: Latin letters
// with capitals merged, references between "<" and ">", its vocabulary read from the texts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/alphabet/codepage.h"
#include "gui_test_support.h"
#include "support/temp_dir.h"

using FixtureTexts = std::vector<std::pair<std::string, std::string>>;

// Writes the texts and the project file `jexName` into `dir`; returns the project file's path.
inline std::string WriteFixtureProject(const TempDir& dir, const std::string& jexName, const FixtureTexts& texts,
                                       int codePage = kDefaultCodePage) {
    project p;
    p.title = "Fixture";
    for (const auto& text : texts) p.filelist.push_back(dir.write(text.first, text.second));
    p.filecount = static_cast<int>(p.filelist.size());
    p.name = "Liberation Mono";
    p.capital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    p.smaller = "abcdefghijklmnopqrstuvwxyz";
    p.codings = std::string(26, '1');
    p.capitaloption = true;
    p.referoption = true;
    p.begin = "<";
    p.end = ">";
    p.encoding = arrayenc[codePage];
    p.charset = charsetForCodePage(codePage);
    const std::string jex = dir.file(jexName);
    SaveBuiltProject(p, dir.path(), jex);
    return jex;
}
