/*
 * Opens the settings file and carries the options between it and CommandOptions. The core
 * functions pair keys with options; this code supplies the lookup and converts text between UTF-8
 * and wxString.
 */
#include "gui/app/settingsfile.h"

#include <wx/utils.h>

#include "core/base/settings.h"
#include "gui/app/wxconv.h"

std::unique_ptr<wxFileConfig> CreateSettingsConfig() {
    wxString path;
    std::unique_ptr<wxFileConfig> config;
    // A variable set to nothing counts as unset. Only the other branch also reads the system-wide
    // file.
    if (wxGetEnv(wxS("JEX_SETTINGS_FILE"), &path) && !path.empty())
        config = std::make_unique<wxFileConfig>(wxS("jex409"), wxEmptyString, path, wxEmptyString,
                                                wxCONFIG_USE_LOCAL_FILE);
    else
        config = std::make_unique<wxFileConfig>(wxS("jex409"), wxEmptyString, wxEmptyString,
                                                wxEmptyString,
                                                wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
    // With expansion on, a stored "$HOME" would come back as a directory.
    config->SetExpandEnvVars(false);
    return config;
}

CommandOptions ReadOptionSettings(wxConfigBase& config) {
    return readOptionSettings(
        [&config](const std::string& key, std::string& value) {
            wxString text;
            // False tells the core reader that the key is missing; `value` is left untouched.
            if (!config.Read(Utf8ToWx(key), &text)) return false;
            value = WxToUtf8(text);
            return true;
        });
}

void WriteOptionSettings(wxConfigBase& config, const CommandOptions& options) {
    for (const auto& entry : optionSettingsEntries(options))
        config.Write(Utf8ToWx(entry.first), Utf8ToWx(entry.second));
    config.Flush();
}
