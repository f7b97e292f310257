/*
 * Works out the local and system-wide settings paths, both through one environment check so that
 * they agree.
 */
#include "gui/app/settingspaths.h"

#include <wx/fileconf.h>
#include <wx/utils.h>

#include "gui/app/wxconv.h"

namespace {

bool settingsFileFromEnvironment(wxString& path) { return wxGetEnv(wxS("JEX_SETTINGS_FILE"), &path) && !path.empty(); }

}  // namespace

std::string SettingsFilePath() {
    wxString path;
    // An empty variable fails the check, and the toolkit's path then replaces the empty `path`.
    if (!settingsFileFromEnvironment(path)) path = wxFileConfig::GetLocalFileName(wxS("jex409"));
    return PathFromWx(path);
}

std::string GlobalSettingsFilePath() {
    wxString path;
    if (settingsFileFromEnvironment(path)) return {};
    return PathFromWx(wxFileConfig::GetGlobalFileName(wxS("jex409")));
}
