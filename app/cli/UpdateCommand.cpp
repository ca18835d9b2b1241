// rarizu update check and rarizu fetch: the update check and the HTTP client
// without a window.
#include "app/cli/CliSupport.h"
#include "platform/KordaxError.h"
#include "update/HTTP.h"
#include "update/UpdateCheck.h"
#include "util/IntParse.h"
#include "util/Utils.h"

#include <cstdio>
#include <filesystem>

namespace {
// The HTTP settings of KordaxVuraza.cfg, or the shipped defaults without one.
struct HttpSettings {
    std::string updateUrl;
    int32_t updateTimeoutSec = 10;
    int32_t retrieveTimeoutSec = 10;
    int32_t proxyType = 0;
    std::string proxyServer;
    int32_t proxyPort = 1080;
    bool proxyAuth = false;
    std::string proxyUserName;
    std::string proxyPassword;
};

HttpSettings LoadHttpSettings() {
    HttpSettings s;
    const CliSettings settings;
    settings.Read("UpdateURL", s.updateUrl);
    settings.Read("UpdateTimeout", s.updateTimeoutSec);
    settings.Read("RetrieveTimeout", s.retrieveTimeoutSec);
    settings.Read("ProxyType", s.proxyType);
    settings.Read("ProxyServer", s.proxyServer);
    settings.Read("ProxyPort", s.proxyPort);
    settings.Read("ProxyAuth", s.proxyAuth);
    settings.Read("ProxyUserName", s.proxyUserName);
    settings.Read("ProxyPassword", s.proxyPassword);
    return s;
}

// The command line has no dialogs: nothing is offered or downloaded.
class ReportOnly : public UpdatePrompts {
public:
    void ShowError(const std::string& message) override { throw KordaxError(message); }
    void ShowUpToDate(const IAutoUpdate&) override {}
    bool OfferNewVersion(const AutoUpdateCfg&) override { return false; }
    bool DownloadUpdates(const AutoUpdateCfg&) override { return false; }
};

std::string AbsolutePath(const std::string& path) {
    return std::filesystem::absolute(path).lexically_normal().string();
}

std::string JsonList(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += ',';
        out += JsonString(items[i]);
    }
    return out + "]";
}
}  // namespace

int RunUpdate(const std::vector<std::string>& args) {
    ArgScanner scan(args);
    const bool json = scan.Flag("--json");
    HttpSettings settings = LoadHttpSettings();
    scan.TextOption("--url", settings.updateUrl);
    const auto operands = scan.Operands();
    if (operands.size() != 1 || operands[0] != "check")
        throw UsageError("update wants 'check'");
    if (settings.updateUrl.empty())
        throw UsageError("no update URL: give --url or an UpdateURL in KordaxVuraza.cfg");

    ReportOnly prompts;
    UpdateCheck check(settings.updateUrl, settings.updateTimeoutSec, settings.proxyType, settings.proxyServer,
                      settings.proxyPort, settings.proxyAuth, settings.proxyUserName, settings.proxyPassword,
                      prompts, HTTP::Instance(), "KordaxVuraza");
    std::string currentText;
    try {
        currentText = check.FetchCurrentText();
    } catch (const KordaxError& e) {
        throw KordaxError(CheckFailedMessage(e.Message()));
    }
    const std::string installed = GetAppFileVersion();
    std::vector<std::string> releaseLines, releasesJson, downloadsJson, downloadLines;
    bool upToDate = false;
    AutoUpdateCurrent current;
    try {
        current.Parse(currentText);
        check.VerifyExeName(current);
        upToDate = VersionAtLeast(installed, current.GetVersion());
        if (!upToDate) {
            const auto descriptor = check.FetchDescriptor();
            for (const AutoUpdateVersion* v : NewerVersions(*descriptor, installed)) {
                releasesJson.push_back("{\"version\":" + JsonString(v->m_sName) + ",\"date\":" +
                                       JsonString(v->m_sReleaseDate) + ",\"info\":" + JsonList(v->m_vInfo) + "}");
                releaseLines.push_back("Version: " + v->m_sName + ", Released: " + v->m_sReleaseDate);
                for (const std::string& line : v->m_vInfo)
                    releaseLines.push_back("  " + line);
            }
            for (const AutoUpdateFile& f : descriptor->GetLatestVersion().GetDownloadList()) {
                const std::string url = f.m_sWwwPath + f.m_sFileName;
                const std::string path = AbsolutePath(f.m_sDownloadPath + f.m_sFileName);
                downloadsJson.push_back("{\"file\":" + JsonString(f.m_sFileName) + ",\"url\":" + JsonString(url) +
                                        ",\"path\":" + JsonString(path) + "}");
                downloadLines.push_back("  " + url + " -> " + path);
            }
        }
    } catch (const KordaxError& e) {
        throw KordaxError(e.Message() + "\r\nUpdate will abort !");
    }

    if (json) {
        auto join = [](const std::vector<std::string>& items) {
            std::string out = "[";
            for (size_t i = 0; i < items.size(); ++i)
                out += (i ? "," : "") + items[i];
            return out + "]";
        };
        std::printf("{\"name\":%s,\"exe_name\":%s,\"installed\":%s,\"latest\":%s,\"up_to_date\":%s,\"releases\":%s,"
                    "\"downloads\":%s}\n",
                    JsonString(current.GetName()).c_str(), JsonString(current.GetExeName()).c_str(),
                    JsonString(installed).c_str(), JsonString(current.GetVersion()).c_str(),
                    upToDate ? "true" : "false", join(releasesJson).c_str(), join(downloadsJson).c_str());
        return 0;
    }
    std::printf("%s: installed %s, latest %s: %s\n", current.GetName().c_str(), installed.c_str(),
                current.GetVersion().c_str(), upToDate ? "up to date" : "a newer version is available");
    for (const std::string& line : releaseLines)
        std::printf("%s\n", line.c_str());
    if (!downloadLines.empty()) {
        std::printf("An update would fetch:\n");
        for (const std::string& line : downloadLines)
            std::printf("%s\n", line.c_str());
    }
    return 0;
}

int RunFetch(const std::vector<std::string>& args) {
    ArgScanner scan(args);
    HttpSettings settings = LoadHttpSettings();
    std::string output;
    const bool toFile = scan.TextOption("-o", output);
    int32_t timeoutMs = settings.retrieveTimeoutSec * 1000;
    scan.IntOption("--timeout", timeoutMs, 0, 2147483647);
    scan.IntOption("--proxy-type", settings.proxyType, 0, 4);
    std::string proxy;
    if (scan.TextOption("--proxy", proxy)) {
        const size_t colon = proxy.rfind(':');
        int32_t port = 0;
        if (colon == std::string::npos || !TryStrToInt(proxy.substr(colon + 1), port) || port < 1 || port > 65535)
            throw UsageError("--proxy wants HOST:PORT, not '" + proxy + "'");
        settings.proxyServer = proxy.substr(0, colon);
        settings.proxyPort = port;
    }
    if (scan.TextOption("--proxy-user", settings.proxyUserName))
        settings.proxyAuth = true;
    scan.TextOption("--proxy-password", settings.proxyPassword);
    const auto operands = scan.Operands();
    if (operands.size() != 1)
        throw UsageError("fetch wants exactly one URL");

    HTTP& http = HTTP::Instance();
    http.SetReadTimeout(timeoutMs);
    http.SetProxy(uint8_t(settings.proxyType), settings.proxyServer, uint32_t(settings.proxyPort), settings.proxyAuth,
                  settings.proxyUserName, settings.proxyPassword);
    if (toFile) {
        http.GetToFile(operands[0], output);
        return 0;
    }
    // Standard output gets the body whole, zero bytes included, as it arrives.
    http.GetToSink(operands[0], [](const char* data, size_t size) {
        if (std::fwrite(data, 1, size, stdout) != size)
            throw KordaxError("Could not write to standard output");
    });
    return std::fflush(stdout) == 0 ? 0 : 1;
}
