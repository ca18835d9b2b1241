/*
 * Gives a fuzz target its own settings: it makes a temporary folder, writes a settings file with
 * ping thresholds and a last list name, points KORDAX_APP_DIR at it and loads the settings. The
 * folder is removed when the process exits.
 */
#include "FuzzSettings.h"

#include "config/IConfig.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
std::string& SettingsDir() {
    static std::string dir;
    return dir;
}

void RemoveSettingsDir() {
    std::error_code ec;
    std::filesystem::remove_all(SettingsDir(), ec);
}
}  // namespace

void UseFuzzSettings(const char* name) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    // mkdtemp fills in the XXXXXX in place; with no folder there are no settings, so the target
    // aborts.
    if (!::mkdtemp(pattern.data()))
        std::abort();
    // The trailing slash lets the file name be appended directly.
    SettingsDir() = pattern + "/";
    std::atexit(RemoveSettingsDir);
    std::ofstream(SettingsDir() + "KordaxVuraza.cfg", std::ios::binary)
        << IConfig::Serialize({{"PingGreenMaxPing", "100"},
                               {"PingGreenMaxLoss", "0"},
                               {"PingYellowMaxPing", "250"},
                               {"PingYellowMaxLoss", "10"},
                               {"LastServerList", "A"}});
    ::setenv("KORDAX_APP_DIR", SettingsDir().c_str(), 1);
    IConfig::Instance();
}
