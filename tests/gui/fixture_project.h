// A small project written to disk for the window tests that open one: Latin letters with
// capitals merged, references between "<" and ">", its vocabulary read from the texts.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

#include "core/alphabet/codepage.h"
#include "core/app/host.h"
#include "core/project/projectfile.h"
#include "core/scanner/scanner.h"
#include "core/scanner/vocabulary.h"
#include "support/temp_dir.h"

using FixtureTexts = std::vector<std::pair<std::string, std::string>>;

// Writes the texts and the project file `jexName` into `dir`; returns the project file's path
// ("" after a failed expectation).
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
    std::array<long, 256> distribution{};
    std::array<bool, 256> letterFlag{};
    Scanner scanner;
    NullHost host;
    EXPECT_TRUE(GetVocabulary(p, distribution, letterFlag, scanner, dir.path(), host).completed);
    const std::string jex = dir.file(jexName);
    if (!SaveProject(jex, p, distribution, SaveStamp{" 5 March 2011", "10:00:00", "Linux"}, host)) {
        ADD_FAILURE() << "cannot write " << jex;
        return std::string();
    }
    return jex;
}
