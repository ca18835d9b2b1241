/*
 * Parses update configuration text into versions and file lists, and compares version strings part
 * by part. AutoUpdateCfg::Parse reads the AUTOUPDATE element's attributes and builds one
 * AutoUpdateVersion for each VERSION element, in file order. Each version sorts its VALUE children
 * by NAME into info lines, files to add, files to delete and external updaters, and resolves their
 * local paths against the cfg's staging and program directories. GetLatestVersion returns the
 * first version. GetDownloadList puts the updater executable before the add files and external
 * updaters, and CheckDownloadPaths can then check each name and destination in such a list before
 * anything is written. AutoUpdateCurrent parses a separate CURRENT element.
 */
#include "update/AutoUpdate.h"

#include "platform/AppDir.h"
#include "platform/KordaxError.h"
#include "util/IntParse.h"
#include "util/ScriptUtils.h"
#include "util/StringSearchPair.h"
#include "util/StringUtils.h"

#include <algorithm>

namespace {
// "INFINITE" is no limit (-1); anything else must be a decimal integer.
int32_t MaxWait(const std::string& text) {
    return text == "INFINITE" ? -1 : StrToInt(text);
}

std::string Slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}
}  // namespace

void AutoUpdateCurrent::Parse(const std::string& text) {
    // Reads only the first CURRENT element and the first VALUE inside it; if either is missing, it
    // throws.
    StringUtils::StringSearchPair current(text, "<CURRENT*>", "<\\CURRENT>", true);
    if (!current.FindNext())
        throw KordaxError("Invalid string in version file !");
    AttributeList attributes;
    ScriptUtils::ParseAttributes(current.OuterView(), attributes);
    m_sName = ScriptUtils::GetAttribute("NAME", attributes);
    m_sExeName = ScriptUtils::GetAttribute("EXENAME", attributes);
    StringUtils::StringSearchPair value(current.InnerView(), "<VALUE*>", "<\\VALUE>", true);
    if (!value.FindNext())
        throw KordaxError("Invalid string in version file !");
    m_sVersion = ScriptUtils::StripQuotes(value.InnerView());
}

AutoUpdateVersion::AutoUpdateVersion(const AutoUpdateCfg& cfg, const std::string& elementText) : m_pCfg(cfg) {
    AttributeList tag;
    ScriptUtils::ParseAttributes(elementText, tag);
    m_sName = ScriptUtils::GetAttribute("NAME", tag);
    m_sReleaseDate = ScriptUtils::GetAttribute("RELEASEDATE", tag);

    // VALUE elements whose NAME matches none of the four commands are skipped.
    StringUtils::StringSearchPair value(elementText, "<VALUE*>", "<\\VALUE>", true);
    while (value.FindNext()) {
        AttributeList attributes;
        ScriptUtils::ParseAttributes(value.OuterView(), attributes);
        std::string content = ScriptUtils::StripQuotes(value.InnerView());
        const std::string command = ScriptUtils::GetAttribute("NAME", attributes);
        const std::string localPath = ScriptUtils::GetAttribute("LOCALPATH", attributes);
        if (command == "Info") {
            m_vInfo.push_back(std::move(content));
        } else if (command == "AddFile") {
            // An AddFile's local path is resolved twice: once under the staging Files/ folder and
            // once under the program dir.
            m_vAddFiles.push_back({std::move(content), ScriptUtils::GetAttribute("WWWPATH", attributes),
                                   ResolveLocalPath(localPath, cfg.StagingFilesDir()),
                                   ResolveLocalPath(localPath, cfg.ProgramDir()), -1});
        } else if (command == "DelFile") {
            // A deletion carries no download URL or staging path, only its place in the program
            // dir.
            m_vDelFiles.push_back({std::move(content), {}, {}, ResolveLocalPath(localPath, cfg.ProgramDir()), -1});
        } else if (command == "ExtUpdater") {
            // External updaters go straight into the staging dir, not Files/, and carry their own
            // MAXWAIT.
            m_vExtUpdaters.push_back({std::move(content),
                                      ScriptUtils::GetAttribute("WWWPATH", attributes),
                                      cfg.StagingDir(),
                                      {},
                                      MaxWait(ScriptUtils::GetAttribute("MAXWAIT", attributes))});
        }
    }
}

// Starts with the updater executable, downloaded from the base URL into the staging dir itself.
std::vector<AutoUpdateFile> AutoUpdateVersion::GetDownloadList() const {
    std::vector<AutoUpdateFile> files;
    files.push_back({UPDATER_EXE, m_pCfg.m_sBaseUrl, m_pCfg.StagingDir(), {}, -1});
    files.insert(files.end(), m_vAddFiles.begin(), m_vAddFiles.end());
    files.insert(files.end(), m_vExtUpdaters.begin(), m_vExtUpdaters.end());
    return files;
}

// An empty programDir falls back to GetUpdateAppDir.
AutoUpdateCfg::AutoUpdateCfg(std::string baseUrl, std::string programDir)
    : m_sBaseUrl(std::move(baseUrl)), m_sProgramDir(programDir.empty() ? GetUpdateAppDir() : std::move(programDir)) {}

std::string AutoUpdateCfg::StagingDir() const {
    return m_sProgramDir + UPDATE_TEMP_DIR + "/";
}

// Both staging paths end in '/', which ResolveLocalPath's slash trimming relies on.
std::string AutoUpdateCfg::StagingFilesDir() const {
    return StagingDir() + "Files/";
}

void AutoUpdateCfg::Parse(const std::string& text) {
    m_sText = text;
    StringUtils::StringSearchPair root(m_sText, "<AUTOUPDATE*>", "<\\AUTOUPDATE>", true);
    if (!root.FindNext())
        throw KordaxError("Invalid string in update file !");
    AttributeList attributes;
    ScriptUtils::ParseAttributes(root.OuterView(), attributes);
    m_sName = ScriptUtils::GetAttribute("NAME", attributes);
    m_sExeName = ScriptUtils::GetAttribute("EXENAME", attributes);
    m_nMaxWait = MaxWait(ScriptUtils::GetAttribute("MAXWAIT", attributes));

    // Searches the whole text rather than only inside the root element. Versions keep file order,
    // so GetLatestVersion treats the first VERSION in the file as the latest.
    StringUtils::StringSearchPair version(m_sText, "<VERSION*>", "<\\VERSION>", true);
    while (version.FindNext())
        m_vVersions.push_back(std::make_unique<AutoUpdateVersion>(*this, version.GetOuter()));
}

const AutoUpdateVersion& AutoUpdateCfg::GetLatestVersion() const {
    if (m_vVersions.empty())
        throw KordaxError("No versions defined in cfg file !");
    return *m_vVersions.front();
}

// Compares only as many parts as other has. "1.2.3" against "1.2" is true; "1.2" against "1.2.0"
// throws because installed runs out of parts.
bool VersionAtLeast(const std::string& installed, const std::string& other) {
    std::vector<std::string> mine, theirs;
    StringUtils::Split(installed, ".", mine, false);
    StringUtils::Split(other, ".", theirs, false);
    for (size_t i = 0; i < theirs.size(); ++i) {
        const int32_t b = StrToInt(theirs[i]);
        if (i >= mine.size())
            throw KordaxError("List index out of bounds (" + std::to_string(i) + ")");
        const int32_t a = StrToInt(mine[i]);
        if (a != b)
            return a > b;
    }
    return true;
}

// Missing parts count as 0 and parts compare as numbers: "1.2" equals "1.2.0", and "1.10" is above
// "1.9".
int CompareVersions(const std::string& a, const std::string& b) {
    std::vector<std::string> left, right;
    StringUtils::Split(a, ".", left, false);
    StringUtils::Split(b, ".", right, false);
    for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const int32_t x = i < left.size() ? StrToInt(left[i]) : 0;
        const int32_t y = i < right.size() ? StrToInt(right[i]) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// Run from inside the staging dir, everything from the last UPDATE_TEMP_DIR onward is cut off,
// which gives back the program dir.
std::string GetUpdateAppDir() {
    const std::string dir = GetAppDir();
    const size_t at = dir.rfind(UPDATE_TEMP_DIR);
    return at == std::string::npos ? dir : dir.substr(0, at);
}

// Text before APPPATH is dropped. With base "/opt/p/", "APPPATH\Servers\x" becomes
// "/opt/p/Servers/x". A path without APPPATH only has its backslashes turned into slashes.
std::string ResolveLocalPath(const std::string& path, const std::string& base) {
    const size_t at = path.find("APPPATH");
    if (at == std::string::npos)
        return Slashes(path);
    std::string rest = Slashes(path.substr(at + 7));
    // "APPPATH\Servers\" and "APPPATHServers\" name the same folder.
    if (!rest.empty() && rest.front() == '/' && !base.empty() && base.back() == '/')
        rest.erase(0, 1);
    return base + rest;
}

// A name must be a bare file name. A destination must start with stagingDir and contain no ".."
// part: "/s/Files/../../etc" starts with "/s/" but still throws.
void CheckDownloadPaths(const std::vector<AutoUpdateFile>& files, const std::string& stagingDir) {
    for (const AutoUpdateFile& f : files) {
        const std::string& name = f.m_sFileName;
        if (name.empty() || name == "." || name.find_first_of("/\\") != std::string::npos ||
            name.find("..") != std::string::npos)
            throw KordaxError("Unsafe file name in update file: " + name + " !");
        const std::string& dir = f.m_sDownloadPath;
        std::vector<std::string> parts;
        StringUtils::Split(dir, "/", parts, false);
        const bool climbs = std::find(parts.begin(), parts.end(), "..") != parts.end();
        if (climbs || dir.compare(0, stagingDir.size(), stagingDir) != 0)
            throw KordaxError("Unsafe local path in update file: " + dir + " (files may only go into " + stagingDir +
                              ") !");
    }
}
