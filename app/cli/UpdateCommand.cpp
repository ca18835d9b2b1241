// rarizu update check and rarizu fetch: the update check and the HTTP client
// without a window.
#include "app/cli/CliSupport.h"
#include "platform/KordaxError.h"
#include "update/HTTP.h"
#include "update/Minisign.h"
#include "update/UpdateCheck.h"
#include "update/UpdateDownload.h"
#include "update/UpdateTrust.h"
#include "util/IntParse.h"
#include "util/StringUtils.h"
#include "util/Utils.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// The HTTP settings of KordaxVuraza.cfg, or the settings' defaults without one.
struct HttpSettings {
    std::string updateUrl;
    int32_t updateTimeoutSec;
    int32_t retrieveTimeoutSec;
    int32_t proxyType;
    std::string proxyServer;
    int32_t proxyPort;
    bool proxyAuth;
    std::string proxyUserName;
    std::string proxyPassword;
    std::string updatePublicKey;
};

HttpSettings LoadHttpSettings() {
    const CliSettings settings;
    // Only a settings file names an update site: the default is the demo's on loopback.
    std::string updateUrl = settings.Holds(kUpdateURL.Name) ? settings.Get(kUpdateURL) : std::string();
    return {.updateUrl = std::move(updateUrl),
            .updateTimeoutSec = settings.Get(kUpdateTimeout),
            .retrieveTimeoutSec = settings.Get(kRetrieveTimeout),
            .proxyType = settings.Get(kProxyType),
            .proxyServer = settings.Get(kProxyServer),
            .proxyPort = settings.Get(kProxyPort),
            .proxyAuth = settings.Get(kProxyAuth),
            .proxyUserName = settings.Get(kProxyUserName),
            .proxyPassword = settings.Get(kProxyPassword),
            .updatePublicKey = settings.Get(kUpdatePublicKey)};
}

// The command line has no dialogs: nothing is offered or downloaded.
class ReportOnly : public UpdatePrompts {
public:
    void ShowError(const std::string& message) override { throw KordaxError(message); }
    void ShowUpToDate(const IAutoUpdate&) override {}
    bool OfferNewVersion(const AutoUpdateCfg&, const UpdateOffer&) override { return false; }
    DownloadOutcome DownloadUpdates(const AutoUpdateCfg&, const UpdateTrust&) override {
        return DownloadOutcome::Failed;
    }
    void PrepareToEnd(const std::string&) override {}
};

std::string ReadWholeFile(const std::string& path, const char* what) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw UsageError(std::string("cannot read the ") + what + " '" + path + "'");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// --key: a key's base64 line, or a file holding it (a minisign .pub file).
// An empty one is a mistake, not "no key": that would trust any https file.
std::string KeyArgument(const std::string& key) {
    std::error_code ec;
    const std::string text = !key.empty() && std::filesystem::is_regular_file(key, ec) ? ReadWholeFile(key, "key file")
                                                                                       : key;
    if (StringUtils::Trim(text).empty())
        throw UsageError("--key is empty");
    return text;
}

// How a file was found good, as JSON: "signature", "https" or false, and the
// refusal when it was not.
struct FileVerdict {
    std::string file, url;
    UpdateProof proof;
    std::string refusal;

    std::string Json() const {
        const char* how = VerificationName(proof.how);
        return "{\"file\":" + JsonString(file) + ",\"url\":" + JsonString(url) + ",\"verified\":" +
               (*how ? JsonString(how) : std::string("false")) +
               (proof.trustedComment.empty() ? "" : ",\"trusted_comment\":" + JsonString(proof.trustedComment)) +
               (refusal.empty() ? "" : ",\"refusal\":" + JsonString(refusal)) + "}";
    }
    std::string Line() const {
        if (!refusal.empty())
            return "  " + file + ": not verified: " + refusal;
        std::string line = "  " + file + ": verified by " + VerificationName(proof.how);
        if (!proof.trustedComment.empty())
            line += " (" + proof.trustedComment + ")";
        return line;
    }
};

std::string OneLine(const std::string& text) {
    // CR LF becomes one blank.
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            line += ' ';
            ++i;
        } else {
            line += text[i];
        }
    }
    return line;
}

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

namespace {
int RunUpdateCheck(ArgScanner& scan) {
    const bool json = scan.Flag("--json");
    HttpSettings settings = LoadHttpSettings();
    scan.TextOption("--url", settings.updateUrl);
    std::string key;
    if (scan.TextOption("--key", key))
        settings.updatePublicKey = KeyArgument(key);
    if (!scan.Operands().empty())
        throw UsageError("update check takes no operands");
    if (settings.updateUrl.empty())
        throw UsageError(std::string("no update URL: give --url or an ") + kUpdateURL.Name + " in KordaxVuraza.cfg");

    ReportOnly prompts;
    UpdateCheck check(settings.updateUrl, settings.updateTimeoutSec, settings.proxyType, settings.proxyServer,
                      settings.proxyPort, settings.proxyAuth, settings.proxyUserName, settings.proxyPassword,
                      prompts, HTTP::Instance(), "KordaxVuraza");
    check.SetUpdatePublicKey(settings.updatePublicKey);
    std::string currentText;
    try {
        currentText = check.FetchCurrentText();
    } catch (const KordaxError& e) {
        throw KordaxError(CheckFailedMessage(e.Message()));
    }
    const std::string installed = GetAppFileVersion();
    std::vector<std::string> releaseLines, releasesJson, downloadsJson, downloadLines;
    std::vector<FileVerdict> verdicts;
    bool upToDate = false;
    AutoUpdateCurrent current;
    try {
        current.Parse(currentText);
        check.VerifyExeName(current);
        upToDate = VersionAtLeast(installed, current.GetVersion());
        // Every file read is verified, also when there is nothing to install.
        FileVerdict currentVerdict{CURRENT_CFG_FILE, settings.updateUrl + CURRENT_CFG_FILE, {}, {}};
        try {
            currentVerdict.proof = check.VerifyCurrent(current, currentText, !upToDate);
        } catch (const HttpCancelled&) {
            throw;
        } catch (const KordaxError& e) {
            currentVerdict.refusal = e.Message();
        }
        verdicts.push_back(currentVerdict);
        if (!upToDate && currentVerdict.refusal.empty()) {
            FileVerdict descriptorVerdict{UPDATE_CFG_FILE, settings.updateUrl + UPDATE_CFG_FILE, {}, {}};
            const auto descriptor = check.FetchDescriptor(current);
            descriptorVerdict.proof = check.DescriptorProof();
            verdicts.push_back(descriptorVerdict);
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
                // How the file must verify when an update fetches it.
                const char* how = check.Trust().HasKey() ? "signature" : "https";
                downloadsJson.push_back("{\"file\":" + JsonString(f.m_sFileName) + ",\"url\":" + JsonString(url) +
                                        ",\"path\":" + JsonString(path) + ",\"verified_by\":" + JsonString(how) +
                                        "}");
                downloadLines.push_back("  " + url + " -> " + path + " (verified by " + how + ")");
            }
        }
    } catch (const KordaxError& e) {
        throw KordaxError(e.Message() + "\r\nUpdate will abort !");
    }
    // A newer version whose files cannot be verified is not installable: a script sees it in the status.
    const bool refused = !upToDate && !verdicts.front().refusal.empty();

    if (json) {
        auto join = [](const std::vector<std::string>& items) {
            std::string out = "[";
            for (size_t i = 0; i < items.size(); ++i)
                out += (i ? "," : "") + items[i];
            return out + "]";
        };
        std::vector<std::string> filesJson;
        for (const FileVerdict& v : verdicts)
            filesJson.push_back(v.Json());
        std::printf("{\"name\":%s,\"exe_name\":%s,\"installed\":%s,\"latest\":%s,\"up_to_date\":%s,\"releases\":%s,"
                    "\"downloads\":%s,\"files\":%s,\"installable\":%s}\n",
                    JsonString(current.GetName()).c_str(), JsonString(current.GetExeName()).c_str(),
                    JsonString(installed).c_str(), JsonString(current.GetVersion()).c_str(),
                    upToDate ? "true" : "false", join(releasesJson).c_str(), join(downloadsJson).c_str(),
                    join(filesJson).c_str(), check.Installable() ? "true" : "false");
        return refused ? 1 : 0;
    }
    std::printf("%s: installed %s, latest %s: %s\n", PlainText(current.GetName()).c_str(), installed.c_str(),
                PlainText(current.GetVersion()).c_str(), upToDate ? "up to date" : "a newer version is available");
    for (const std::string& line : releaseLines)
        std::printf("%s\n", PlainText(line).c_str());
    if (!downloadLines.empty()) {
        std::printf("An update would fetch:\n");
        for (const std::string& line : downloadLines)
            std::printf("%s\n", PlainText(line).c_str());
    }
    if (!upToDate) {
        std::printf("Files read:\n");
        for (const FileVerdict& v : verdicts)
            std::printf("%s\n", PlainText(OneLine(v.Line())).c_str());
        if (!check.Installable())
            std::printf("This copy is installed where it cannot update itself: the update comes the way it was "
                        "installed.\n");
    }
    return refused ? 1 : 0;
}

// rarizu update verify FILE SIGFILE [--key KEY]: the check a downloaded file passes.
int RunUpdateVerify(ArgScanner& scan) {
    const bool json = scan.Flag("--json");
    std::string key;
    if (scan.TextOption("--key", key))
        key = KeyArgument(key);
    else
        key = LoadHttpSettings().updatePublicKey;
    const auto operands = scan.Operands();
    if (operands.size() != 2)
        throw UsageError("update verify wants FILE SIGFILE");
    if (StringUtils::Trim(key).empty())
        throw UsageError("no key: give --key or set UpdatePublicKey in KordaxVuraza.cfg");
    const MinisignPublicKey publicKey = ParseMinisignPublicKey(key);
    const std::string& file = operands[0];
    const std::string signatureText = ReadWholeFile(operands[1], "signature file");

    std::string refusal;
    MinisignSignature signature;
    MinisignResult result = MinisignResult::FileChanged;
    try {
        signature = ParseMinisignSignature(signatureText);
        MinisignVerifier verifier(publicKey, signature);
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw UsageError("cannot read the file '" + file + "'");
        std::vector<char> buffer(1 << 20);
        while (in) {
            in.read(buffer.data(), std::streamsize(buffer.size()));
            verifier.Update(buffer.data(), size_t(in.gcount()));
        }
        result = verifier.Finish();
        if (result != MinisignResult::Verified)
            refusal = MinisignRefusal(UrlFileName(file), result, signature, publicKey);
    } catch (const UsageError&) {
        throw;
    } catch (const KordaxError& e) {
        refusal = "The signature " + operands[1] + " cannot be read: " + e.Message() + " !";
    }
    const bool ok = refusal.empty();
    if (json) {
        std::printf("{\"file\":%s,\"verified\":%s,\"key_id\":%s%s%s}\n", JsonString(file).c_str(),
                    ok ? "true" : "false", JsonString(MinisignKeyIdText(publicKey.keyId)).c_str(),
                    ok ? (",\"trusted_comment\":" + JsonString(signature.trustedComment)).c_str() : "",
                    ok ? "" : (",\"refusal\":" + JsonString(refusal)).c_str());
    } else if (ok) {
        std::printf("%s: verified with key %s\ntrusted comment: %s\n", PlainText(file).c_str(),
                    MinisignKeyIdText(publicKey.keyId).c_str(), PlainText(signature.trustedComment).c_str());
    } else {
        std::fprintf(stderr, "%s\n", PlainText(refusal).c_str());
    }
    return ok ? 0 : 1;
}
}  // namespace

int RunUpdate(const std::vector<std::string>& args) {
    const std::string what = args.empty() ? std::string() : args[0];
    ArgScanner scan(std::vector<std::string>(args.begin() + (args.empty() ? 0 : 1), args.end()));
    if (what == "check")
        return RunUpdateCheck(scan);
    if (what == "verify")
        return RunUpdateVerify(scan);
    throw UsageError("update wants 'check' or 'verify'");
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
    std::string key;
    const bool verify = scan.TextOption("--key", key);
    const auto operands = scan.Operands();
    if (operands.size() != 1)
        throw UsageError("fetch wants exactly one URL");
    if (verify && !toFile)
        throw UsageError("--key wants -o FILE: a file is kept only once it verified");

    HTTP& http = HTTP::Instance();
    http.SetReadTimeout(timeoutMs);
    http.SetProxy(uint8_t(settings.proxyType), settings.proxyServer, uint32_t(settings.proxyPort), settings.proxyAuth,
                  settings.proxyUserName, settings.proxyPassword);
    if (verify) {
        // As an update fetches its files: the signature first, the file kept only when it verified.
        const UpdateTrust trust(KeyArgument(key), timeoutMs);
        const UpdateProof proof = FetchVerifiedFile(http, trust, operands[0], output, nullptr, {});
        std::fprintf(stderr, "%s: verified by %s%s%s\n", PlainText(output).c_str(), VerificationName(proof.how),
                     proof.trustedComment.empty() ? "" : ": ", PlainText(proof.trustedComment).c_str());
        return 0;
    }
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
