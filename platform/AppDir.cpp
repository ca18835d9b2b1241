#include "platform/AppDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string GetAppDir() {
    std::string dir;
    if (const char* env = std::getenv("KORDAX_APP_DIR"); env && *env) {
        dir = env;
    } else {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        dir = ec ? std::string(".") : exe.parent_path().string();
    }
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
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
