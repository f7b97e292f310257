// Where the settings live: the toolkit's file for the application name "jex409" (~/.jex409, with
// the system-wide /etc/jex409.conf under it), or the file named by $JEX_SETTINGS_FILE (alone).
// The file is read and written by core/base/settingsstore.h, once at start.
#pragma once

#include <string>

std::string SettingsFilePath();
// "" when $JEX_SETTINGS_FILE names the file.
std::string GlobalSettingsFilePath();
