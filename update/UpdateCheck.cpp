#include "update/UpdateCheck.h"

#include "platform/AppDir.h"
#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "update/HTTP.h"
#include "util/StringUtils.h"
#include "util/Utils.h"

#include <algorithm>

namespace {
// Executable names compare without letter case and without a trailing
// ".exe": the update site names the Windows file, this program runs as
// "KordaxVuraza".
std::string ExeStem(const std::string& name) {
    std::string lower = StringUtils::ToLower(name);
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".exe") == 0)
        lower.resize(lower.size() - 4);
    return lower;
}

std::string StagingDir() {
    return GetAppDir() + UPDATE_TEMP_DIR + "/";
}
}  // namespace

UpdateCheck::UpdateCheck(std::string updateUrl, int32_t timeoutSec, int32_t proxyType, std::string proxyServer,
                         int32_t proxyPort, bool proxyAuth, std::string proxyUserName, std::string proxyPassword,
                         UpdatePrompts& prompts, IHTTP& http, std::string runningExeName)
    : m_sUpdateUrl(std::move(updateUrl)),
      m_nTimeoutSec(timeoutSec),
      m_nProxyType(proxyType),
      m_sProxyServer(std::move(proxyServer)),
      m_nProxyPort(proxyPort),
      m_bProxyAuth(proxyAuth),
      m_sProxyUserName(std::move(proxyUserName)),
      m_sProxyPassword(std::move(proxyPassword)),
      m_prompts(prompts),
      m_http(http) {
    m_http.SetReadTimeout(m_nTimeoutSec * 1000);
    m_http.SetProxy(uint8_t(m_nProxyType), m_sProxyServer, uint32_t(m_nProxyPort), m_bProxyAuth, m_sProxyUserName,
                    m_sProxyPassword);
    m_sRunningExeName = StringUtils::ToLower(runningExeName.empty() ? GetRunningExeName() : runningExeName);
}

std::string UpdateCheck::FetchCurrentText() {
    return m_http.Get(m_sUpdateUrl + CURRENT_CFG_FILE);
}

void UpdateCheck::VerifyExeName(const AutoUpdateCurrent& current) const {
    if (ExeStem(current.GetExeName()) != ExeStem(m_sRunningExeName))
        throw KordaxError(std::string(CURRENT_CFG_FILE) + " doesnt match the exe file: " + m_sRunningExeName);
}

std::unique_ptr<AutoUpdateCfg> UpdateCheck::FetchDescriptor() {
    const std::string text = m_http.Get(m_sUpdateUrl + UPDATE_CFG_FILE);
    auto descriptor = std::make_unique<AutoUpdateCfg>(m_sUpdateUrl);
    descriptor->Parse(text);
    CheckDownloadPaths(descriptor->GetLatestVersion().GetDownloadList(), descriptor->StagingDir());
    return descriptor;
}

std::string CheckFailedMessage(const std::string& error) {
    return "Failed when checking for updates !\r\nError: " + error +
           "\r\nUpdate server could be down, please try again later !";
}

bool UpdateCheck::Check(bool silent) {
    std::string text;
    try {
        CleanStagingFolder();
        text = FetchCurrentText();
    } catch (const KordaxError& e) {
        if (!silent)
            m_prompts.ShowError(CheckFailedMessage(e.Message()));
        return false;
    } catch (...) {
        if (!silent)
            m_prompts.ShowError(
                "Unahandled exception when checking for updates !\r\nUpdate server could be down, please try again later !");
        return false;
    }

    try {
        AutoUpdateCurrent current;
        current.Parse(text);
        VerifyExeName(current);
        if (VersionAtLeast(GetAppFileVersion(), current.GetVersion())) {
            if (!silent)
                m_prompts.ShowUpToDate(current);
            return false;
        }
        const std::unique_ptr<AutoUpdateCfg> descriptor = FetchDescriptor();
        return OfferUpdate(*descriptor);
    } catch (const std::exception& e) {
        m_prompts.ShowError(std::string(e.what()) + "\r\nUpdate will abort !");
    } catch (...) {
        m_prompts.ShowError("Unahandled exception when checking for updates !\r\nUpdate will abort !");
    }
    return false;
}

bool UpdateCheck::OfferUpdate(const AutoUpdateCfg& descriptor) {
    if (!m_prompts.OfferNewVersion(descriptor))
        return false;
    HandOverUpdate(descriptor, m_prompts);
    return true;
}

void CleanStagingFolder() {
    const std::string staging = StagingDir();
    if (!PathExists(staging))
        return;
    int pid = 0;
    if (!WaitForProcessEnd(UPDATER_EXE, pid, 10))
        KillProcess(pid);
    DeleteDirectoryTree(staging);
}

void HandOverUpdate(const AutoUpdateCfg& descriptor, UpdatePrompts& prompts) {
    const std::string staging = StagingDir();
    if (!PathExists(staging)) {
        MakeDirectory(staging);
        SetFileAttributes(staging, FILE_ATTRIBUTE_HIDDEN);
    }
    // The updater reads this copy once the program has ended; it is complete
    // before the download starts.
    {
        ReplacingFile copy(staging + UPDATE_CFG_FILE);
        copy.Write(descriptor.m_sText.data(), descriptor.m_sText.size());
        copy.Commit();
    }
    if (!prompts.DownloadUpdates(descriptor))
        throw KordaxError("Failed when downloading updates !");
    const std::string updater = staging + UPDATER_EXE;
    MakeExecutable(updater);
    // Started without waiting. A start that fails is reported, so the program
    // does not end believing an update is under way.
    StartProgram(updater);
}

std::vector<const AutoUpdateVersion*> NewerVersions(const AutoUpdateCfg& descriptor, const std::string& installed) {
    std::vector<const AutoUpdateVersion*> newer;
    for (const auto& v : descriptor.m_vVersions)
        if (!VersionAtLeast(installed, v->m_sName))
            newer.push_back(v.get());
    return newer;
}

std::string GetInstalledVersionText(const std::string& installed, const std::string& reference) {
    const size_t dots = size_t(std::count(reference.begin(), reference.end(), '.'));
    if (dots == 3)
        return installed;
    // Cut before the (dots + 1)-th "."; with fewer components the whole text shows.
    size_t at = std::string::npos;
    size_t from = 0;
    for (size_t n = 0; n <= dots; ++n) {
        at = installed.find('.', from);
        if (at == std::string::npos)
            return installed;
        from = at + 1;
    }
    return installed.substr(0, at);
}
