// The options as the settings file keeps them: twelve keys below "/options/". The file itself
// is the toolkit's; this is how its texts become option values and back.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/options.h"

// A whole decimal number: optional blanks, an optional sign, digits, nothing else.
bool parseWholeNumber(const std::string& text, long& value);

// Looks a key up in the settings; false when the key is missing. Values are UTF-8.
using SettingsLookup = std::function<bool(const std::string& key, std::string& value)>;

// Reads the twelve options in the order Kdot, Bold, Let, Repeated, Whole, Context, RefSep,
// OccFreq, CitRefs, LeadingZero, SepWordlist, WordlistWidth. A switch is on exactly when it
// holds the number 1; a missing or non-numeric switch or Context takes its default; Context
// is kept within 0..25000. Texts are taken as they are (UTF-8, no variable expansion).
CommandOptions readOptionSettings(const SettingsLookup& lookup);

// The key/value pairs to write, in the order the Options window saves them: switches as 1 or 0,
// Context as a decimal number, texts as they are held (UTF-8).
std::vector<std::pair<std::string, std::string>> optionSettingsEntries(const CommandOptions& o);

// The options as a page of a project in `codePage` uses them: the three texts converted from
// UTF-8 into that page (a character the page cannot hold becomes "?").
CommandOptions optionsInCodePage(const CommandOptions& o, int codePage);
