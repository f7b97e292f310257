// The settings file: the toolkit's file for the application name "jex409" (~/.jex409), or the
// file named by $JEX_SETTINGS_FILE. Values are taken literally: no variable expansion.
#pragma once

#include <memory>
#include <wx/fileconf.h>

#include "core/base/options.h"

std::unique_ptr<wxFileConfig> CreateSettingsConfig();

// The options stored in `config` (the defaults where a key is missing or unusable).
CommandOptions ReadOptionSettings(wxConfigBase& config);

// Writes the twelve options and flushes, so the file holds them when this returns.
void WriteOptionSettings(wxConfigBase& config, const CommandOptions& options);
