// A small project written to disk for the window tests that open it themselves (see
// LatinProject), its vocabulary read from the texts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gui_test_support.h"
#include "support/temp_dir.h"

using FixtureTexts = std::vector<std::pair<std::string, std::string>>;

// Writes the texts and the project file `jexName` into `dir`; returns the project file's path.
inline std::string WriteFixtureProject(const TempDir& dir, const std::string& jexName, const FixtureTexts& texts,
                                       int codePage = kDefaultCodePage) {
    std::vector<std::string> files;
    for (const auto& text : texts) files.push_back(dir.write(text.first, text.second));
    const std::string jex = dir.file(jexName);
    SaveBuiltProject(LatinProject("Fixture", files, codePage), dir.path(), jex);
    return jex;
}
