/*
 * Works out where the program keeps its settings and its history on Linux. GetAppDir takes
 * KORDAX_APP_DIR when it is set, else the executable's folder when it is writable, else a folder
 * under the XDG config home, and then copies installed settings in on a first start. GetHistoryDir
 * puts history under the app folder, unless the app folder is the config-home one, in which case
 * it goes under the XDG state home. ChooseAppDir and ChooseHistoryDir take every input as an
 * argument and read nothing from the environment. Every folder returned ends in '/'.
 */
#include "platform/AppDir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr char kSettingsFile[] = "KordaxVuraza.cfg";
constexpr char kConfigFolder[] = "kordax-rarizu";

// An empty dir becomes "/".
std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string ExeDir() {
    std::error_code ec;
    const auto exe = fs::read_symlink("/proc/self/exe", ec);
    // When the link can't be read, this falls back to "./".
    return WithSlash(ec ? std::string(".") : exe.parent_path().string());
}

// An XDG base folder: the variable when it holds an absolute path, else the
// fallback under the home folder; empty when there is no home.
std::string XdgHome(const char* variable, const char* fallback) {
    if (const char* xdg = std::getenv(variable); xdg && *xdg == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // With no usable HOME, the password entry of the real user gives the home folder.
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    return home && *home ? std::string(home) + fallback : std::string();
}

std::string ConfigHome() {
    return XdgHome("XDG_CONFIG_HOME", "/.config");
}

// An installed program's first start: the settings installed with it
// (KORDAX_SHIPPED_SETTINGS, relative to the executable's directory) become
// the user's. Nothing happens where the user already has settings, nor in a
// build, which has no installed settings.
void SeedSettings(const std::string& appDir, const std::string& exeDir) {
    const std::string target = appDir + kSettingsFile;
    const std::string shipped = exeDir + KORDAX_SHIPPED_SETTINGS;
    std::error_code ec;
    if (fs::exists(target, ec) || !fs::is_regular_file(shipped, ec))
        return;
    // appDir ends in '/', so the first parent_path only drops that slash: "/h/.config/app/" gives
    // "/h/.config/app", then "/h/.config".
    fs::create_directories(fs::path(appDir).parent_path().parent_path(), ec);
    ::mkdir(appDir.c_str(), 0700);
    if (fs::copy_file(shipped, target, ec))
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, ec);
}
}  // namespace

std::string ChooseAppDir(const std::string& envDir, const std::string& exeDir, bool exeDirWritable,
                         const std::string& configHome) {
    if (!envDir.empty())
        return WithSlash(envDir);
    // A writable program folder wins; without a config home, the program folder is used even when
    // it is not writable.
    if (exeDirWritable || configHome.empty())
        return WithSlash(exeDir);
    return WithSlash(configHome) + kConfigFolder + "/";
}

std::string GetAppDir() {
    if (const char* env = std::getenv("KORDAX_APP_DIR"); env && *env)
        return WithSlash(env);
    const std::string exeDir = ExeDir();
    const std::string dir = ChooseAppDir("", exeDir, ::access(exeDir.c_str(), W_OK) == 0, ConfigHome());
    SeedSettings(dir, exeDir);
    return dir;
}

std::string ChooseHistoryDir(const std::string& appDir, bool appDirInConfigHome, const std::string& stateHome) {
    if (!appDirInConfigHome || stateHome.empty())
        return WithSlash(appDir) + "History/";
    return WithSlash(stateHome) + kConfigFolder + "/";
}

std::string GetHistoryDir() {
    const std::string appDir = GetAppDir();
    const std::string configHome = ConfigHome();
    // A KORDAX_APP_DIR that names the same path still counts as the user's own choice, so history
    // stays under it.
    const bool inConfigHome = !configHome.empty() && appDir == WithSlash(configHome) + kConfigFolder + "/" &&
                              !(std::getenv("KORDAX_APP_DIR") && *std::getenv("KORDAX_APP_DIR"));
    return ChooseHistoryDir(appDir, inConfigHome, XdgHome("XDG_STATE_HOME", "/.local/state"));
}

bool ProgramFolderWritable() {
    return ::access(ExeDir().c_str(), W_OK) == 0;
}

std::string GetRunningExeName() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.filename().string();
}

std::string GetRunningExePath() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}
