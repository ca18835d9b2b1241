#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The two files of an update site, in the tagged text format:
// "xCurrent.cfg" names the program and its newest version; "zIvirArazav.cfg"
// lists the releases, newest first, with their notes and files.
inline constexpr const char* UPDATE_TEMP_DIR = "zIvirArazavTmp";
inline constexpr const char* UPDATER_EXE = "zIvirArazav.exe";
inline constexpr const char* UPDATE_CFG_FILE = "zIvirArazav.cfg";
inline constexpr const char* CURRENT_CFG_FILE = "xCurrent.cfg";

class IAutoUpdate {
public:
    virtual std::string GetName() const = 0;
    virtual std::string GetExeName() const = 0;
    virtual std::string GetVersion() const = 0;
    virtual ~IAutoUpdate() = default;
};

// The current-version file.
class AutoUpdateCurrent : public IAutoUpdate {
public:
    // Fails with "Invalid string in version file !" without CURRENT or VALUE.
    void Parse(const std::string& text);

    std::string GetName() const override { return m_sName; }
    std::string GetExeName() const override { return m_sExeName; }
    std::string GetVersion() const override { return m_sVersion; }

    std::string m_sName;
    std::string m_sExeName;
    std::string m_sVersion;
};

// One file of a release. Paths use "/" and end with it; the file name is
// appended to them directly.
struct AutoUpdateFile {
    std::string m_sFileName;
    std::string m_sWwwPath;       // URL directory
    std::string m_sDownloadPath;  // where the download puts it
    std::string m_sLocalPath;     // where it finally belongs
    int32_t m_nMaxWait = -1;      // -1: "INFINITE"
};

class AutoUpdateCfg;

class AutoUpdateVersion {
public:
    // Reads a VERSION element (start tag to end tag).
    AutoUpdateVersion(const AutoUpdateCfg& cfg, const std::string& elementText);
    virtual ~AutoUpdateVersion() = default;

    // The updater itself, then the "AddFile" and the "ExtUpdater" files.
    std::vector<AutoUpdateFile> GetDownloadList() const;

    const AutoUpdateCfg& m_pCfg;
    std::string m_sName;
    std::string m_sReleaseDate;
    std::vector<std::string> m_vInfo;
    std::vector<AutoUpdateFile> m_vAddFiles;
    std::vector<AutoUpdateFile> m_vDelFiles;
    std::vector<AutoUpdateFile> m_vExtUpdaters;
};

// The update descriptor.
class AutoUpdateCfg : public IAutoUpdate {
public:
    // programDir: where "APPPATH" points (GetUpdateAppDir unless given).
    explicit AutoUpdateCfg(std::string baseUrl, std::string programDir = {});

    // Fails with "Invalid string in update file !" without AUTOUPDATE, and
    // with the conversion error for a MAXWAIT that is neither "INFINITE" nor
    // an integer.
    void Parse(const std::string& text);
    // Fails with "No versions defined in cfg file !" when there is none.
    const AutoUpdateVersion& GetLatestVersion() const;

    std::string GetName() const override { return m_sName; }
    std::string GetExeName() const override { return m_sExeName; }
    std::string GetVersion() const override { return GetLatestVersion().m_sName; }

    const std::string& ProgramDir() const { return m_sProgramDir; }
    std::string StagingDir() const;       // ProgramDir + "zIvirArazavTmp/"
    std::string StagingFilesDir() const;  // StagingDir + "Files/"

    std::string m_sText;
    std::string m_sBaseUrl;
    std::string m_sName;
    std::string m_sExeName;
    int32_t m_nMaxWait = 0;
    std::vector<std::unique_ptr<AutoUpdateVersion>> m_vVersions;

private:
    std::string m_sProgramDir;
};

// True when the installed version is the other one or newer, comparing the
// other's dotted components as numbers. A component that is no integer fails
// with the conversion error; an installed version with fewer components, all
// equal so far, fails with "List index out of bounds (N)".
bool VersionAtLeast(const std::string& installed, const std::string& other);

// -1, 0 or 1 as version a is older than, the same as or newer than b,
// comparing the dotted components as numbers; a missing component counts as
// 0 ("3.0" is "3.0.0.0"). A component that is no integer fails with the
// conversion error.
int CompareVersions(const std::string& a, const std::string& b);

// The program directory, also for code running inside the staging folder.
std::string GetUpdateAppDir();

// "APPPATH" + rest: base + rest; anything else unchanged. Backslashes become "/".
std::string ResolveLocalPath(const std::string& path, const std::string& base);

// Every download must land inside the staging folder: a file name with a
// path separator or "..", or a download path that leaves the folder, fails
// with a message naming it. Checked before anything is fetched.
void CheckDownloadPaths(const std::vector<AutoUpdateFile>& files, const std::string& stagingDir);
