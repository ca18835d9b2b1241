#pragma once

// Stand-ins for starting programs: a recording program, put first on PATH
// under the runner's name for as long as the object lives (in this process
// only), and a file that looks like a Windows executable.

#include "TempAppDir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace fake_runner {

// A script that writes its own name, working directory, WINEPREFIX and each
// argument in brackets, one a line, to <dir>/started.txt (complete once it
// is there).
inline std::string WriteRecorder(const TempAppDir& dir, const std::string& name) {
    const std::string out = dir.Path() + "started";
    dir.Write(name, "#!/bin/sh\n{ basename \"$0\"; pwd; echo \"$WINEPREFIX\"; for a; do echo \"[$a]\"; done; } > '" +
                        out + ".tmp' && mv '" + out + ".tmp' '" + out + ".txt'\n");
    std::filesystem::permissions(dir.Path() + name, std::filesystem::perms::owner_all);
    return dir.Path() + name;
}

// A file that begins with "MZ"; executable, so only its format stops a direct start.
inline std::string WriteWindowsProgram(const TempAppDir& dir, const std::string& name) {
    dir.Write(name, std::string("MZ\x90\0\x03\0\0\0 stand-in for a Windows program", 40));
    std::filesystem::permissions(dir.Path() + name, std::filesystem::perms::owner_all);
    return dir.Path() + name;
}

// An environment variable set for as long as the object lives, then put back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        const char* old = std::getenv(name);
        m_hadValue = old != nullptr;
        m_oldValue = old ? old : "";
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_hadValue)
            ::setenv(m_name, m_oldValue.c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    bool m_hadValue = false;
    std::string m_oldValue;
};

class OnPath {
public:
    // The recorder as <dir>/bin/<name>, found before anything else of that name.
    OnPath(const TempAppDir& dir, const std::string& name)
        : m_dir(dir), m_path("PATH", dir.Path() + "bin:" + (std::getenv("PATH") ? std::getenv("PATH") : "")) {
        WriteRecorder(dir, "bin/" + name);
    }
    OnPath(const OnPath&) = delete;
    OnPath& operator=(const OnPath&) = delete;

    // What the last started recorder wrote, once it has; empty when nothing
    // did within the given time.
    std::string Started(int seconds = 10) const {
        const std::string file = m_dir.Path() + "started.txt";
        for (int i = 0; i < seconds * 100 && !std::filesystem::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return m_dir.Read("started.txt");
    }
    void Forget() const { std::filesystem::remove(m_dir.Path() + "started.txt"); }

private:
    const TempAppDir& m_dir;
    ScopedEnv m_path;
};

}  // namespace fake_runner
