#pragma once

#include "config/IConfig.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// A temporary application directory for one benchmark (KORDAX_APP_DIR points
// at it while it lives, and the settings are read from it anew).
class TempBenchDir {
public:
    TempBenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kordax-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern + "/";
        ::setenv("KORDAX_APP_DIR", m_path.c_str(), 1);
        IConfig::ReleaseInstance();
    }
    ~TempBenchDir() {
        IConfig::ReleaseInstance();
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
