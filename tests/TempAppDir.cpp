/*
 * Creates a unique temporary directory per test, points KORDAX_APP_DIR at it and releases the
 * IConfig instance on creation and destruction; Write and Read take names relative to that
 * directory, whose path ends with a slash.
 */
#include "TempAppDir.h"

#include "config/IConfig.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempAppDir::TempAppDir() {
    // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a mutable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "kordax-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern + "/";
    ::setenv("KORDAX_APP_DIR", m_path.c_str(), 1);
    IConfig::ReleaseInstance();
}

TempAppDir::~TempAppDir() {
    IConfig::ReleaseInstance();
    ::unsetenv("KORDAX_APP_DIR");
    std::error_code ec;
    // Read-only directories left by a test must not stop the clean-up.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    // Errors go into ec, so the destructor never throws.
    std::filesystem::remove_all(m_path, ec);
}

void TempAppDir::Write(const std::string& name, const std::string& content) const {
    // Parent folders of a nested name such as "bin/x" are made first.
    std::filesystem::create_directories(std::filesystem::path(m_path + name).parent_path());
    std::ofstream(m_path + name, std::ios::binary) << content;
}

std::string TempAppDir::Read(const std::string& name) const {
    std::ifstream in(m_path + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
