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

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {
// The HTTP settings of KordaxVuraza.cfg, or the settings' defaults without one.
struct HttpSettings {
    // Empty unless a settings file holds the key, and RunUpdateCheck refuses to run without one.
    std::string updateUrl;
    // Seconds, passed as they are to UpdateCheck.
    int32_t updateTimeoutSec;
    // Seconds; RunFetch multiplies it by 1000 for its default timeout in milliseconds.
    int32_t retrieveTimeoutSec;
    // RunFetch lets --proxy-type set it from 0 to 4 and hands it to HTTP as a uint8_t.
    int32_t proxyType;
    std::string proxyServer;
    int32_t proxyPort;
    bool proxyAuth;
    std::string proxyUserName;
    std::string proxyPassword;
    std::string updatePublicKey;
    // Megabytes; RunFetch shifts it left by 20 into bytes after raising anything below 1 to 1.
    int32_t maxUpdateFileMB;
};

HttpSettings LoadHttpSettings() {
    const CliSettings settings;
    // Only a settings file names an update site: the default is the demo's on loopback.
    std::string updateUrl = settings.Holds(kUpdateURL.Name) ? settings.Get(kUpdateURL) : std::string();
    // The designated initializers follow the struct's declaration order, as C++ requires.
    return {.updateUrl = std::move(updateUrl),
            .updateTimeoutSec = settings.Get(kUpdateTimeout),
            .retrieveTimeoutSec = settings.Get(kRetrieveTimeout),
            .proxyType = settings.Get(kProxyType),
            .proxyServer = settings.Get(kProxyServer),
            .proxyPort = settings.Get(kProxyPort),
            .proxyAuth = settings.Get(kProxyAuth),
            .proxyUserName = settings.Get(kProxyUserName),
            .proxyPassword = settings.Get(kProxyPassword),
            .updatePublicKey = settings.Get(kUpdatePublicKey),
            .maxUpdateFileMB = settings.Get(kMaxUpdateFileMB)};
}

// The command line has no dialogs: nothing is offered or downloaded.
class ReportOnly : public UpdatePrompts {
public:
    // Throwing turns any error the check reports into the command's own failure, carrying that
    // message.
    void ShowError(const std::string& message) override { throw KordaxError(message); }
    void ShowUpToDate(const IAutoUpdate&) override {}
    // Returning false means a newer version is only reported, never offered.
    bool OfferNewVersion(const AutoUpdateCfg&, const UpdateOffer&) override { return false; }
    // No download happens from the command line, so this always answers Failed.
    DownloadOutcome DownloadUpdates(const AutoUpdateCfg&, const UpdateTrust&) override {
        return DownloadOutcome::Failed;
    }
    void PrepareToEnd(const std::string&) override {}
};

// A key or signature file: small, so anything larger is refused unread.
std::string ReadSmallFile(const std::string& path, const char* what, uint64_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw UsageError(std::string("cannot read the ") + what + " '" + path + "'");
    // The buffer is one byte larger than the limit, so an oversized file shows up as a full read
    // without reading the rest. With a limit of 1000, a gcount of 1001 is refused and 1000 is
    // kept. An empty file yields an empty string.
    std::string text(size_t(limit) + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    if (text.size() > limit)
        throw UsageError(std::string("the ") + what + " '" + path + "' is larger than " + std::to_string(limit) +
                         " bytes");
    return text;
}

// --key: a key's base64 line, or a file holding it (a minisign .pub file).
// An empty one is a mistake, not "no key": that would trust any https file.
std::string KeyArgument(const std::string& key) {
    std::error_code ec;
    // The error_code overload keeps a failed status lookup from throwing. Text that is not a
    // regular file's path is taken as the key itself.
    const std::string text = !key.empty() && std::filesystem::is_regular_file(key, ec)
                                 ? ReadSmallFile(key, "key file", kUpdateTextLimit)
                                 : key;
    // Whitespace alone counts as empty.
    if (StringUtils::Trim(text).empty())
        throw UsageError("--key is empty");
    return text;
}

// The JSON text of the kept state's figures: null where nothing was kept.
std::string KeptVersionJson(const KeptRelease& kept) {
    return kept.version.empty() ? "null" : JsonString(kept.version);
}
std::string KeptTimeJson(const KeptRelease& kept) {
    return kept.signatureTime == 0 ? "null" : std::to_string(kept.signatureTime);
}

// One file the check read: how it was found good, or why it was refused.
struct FileVerdict {
    std::string file, url;
    UpdateProof proof;
    std::string refusal, message;

    std::string Json() const {
        JsonObject out;
        // A proof of kind None yields an empty name, so the "verified" field becomes false instead
        // of a method name.
        const char* how = VerificationName(proof.how);
        out.Add("file", JsonString(file)).Add("url", JsonString(url));
        out.Add("verified", *how ? JsonString(how) : std::string("false"));
        if (!proof.trustedComment.empty())
            out.Add("trusted_comment", JsonString(proof.trustedComment));
        if (!refusal.empty())
            out.Add("refusal", JsonString(refusal)).Add("message", JsonString(message));
        return out.Text();
    }
    // A nonempty refusal marks the file as refused, and its line carries the message instead of
    // the method.
    std::string Line() const {
        if (!refusal.empty())
            return "  " + file + ": not verified: " + message;
        std::string line = "  " + file + ": verified by " + VerificationName(proof.how);
        if (!proof.trustedComment.empty())
            line += " (" + proof.trustedComment + ")";
        return line;
    }
};

std::string OneLine(const std::string& text) {
    // CR LF becomes one blank.
    std::string line;
    // Only the CR LF pair is joined. A lone CR or LF is kept, so "a\r\nb" becomes "a b" but "a\nb"
    // stays as it is.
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
    // The path is made absolute against the current directory and normalized, so "./x/../y"
    // becomes the full path ending in "/y".
    return std::filesystem::absolute(path).lexically_normal().string();
}

std::string JsonArray(const std::vector<std::string>& items) {
    // Appended in place: a literal before a temporary makes GCC 12 at -O3 warn of an overlap that is not there.
    std::string out = "[";
    out += JsonList(items);
    out += ']';
    return out;
}

std::string JsonStrings(const std::vector<std::string>& items) {
    // Each item is quoted as a JSON string before being joined into the array.
    std::vector<std::string> quoted;
    for (const std::string& item : items)
        quoted.push_back(JsonString(item));
    return JsonArray(quoted);
}

// The files a check read, in the order it read them: each one that verified,
// then the one refused.
std::vector<FileVerdict> Verdicts(const UpdateFindings& findings, const std::string& url) {
    std::vector<FileVerdict> verdicts;
    // The current file comes before the descriptor, matching the order the check read them. A file
    // is listed only when it has a proof.
    if (findings.currentProof.how != UpdateVerification::None)
        verdicts.push_back({CURRENT_CFG_FILE, url + CURRENT_CFG_FILE, findings.currentProof, {}, {}});
    if (findings.descriptorProof.how != UpdateVerification::None)
        verdicts.push_back({UPDATE_CFG_FILE, url + UPDATE_CFG_FILE, findings.descriptorProof, {}, {}});
    if (!findings.refusal.empty()) {
        // A file that verified and was refused later (a replay) is told once, refused.
        if (!verdicts.empty() && verdicts.back().file == findings.refusedFile)
            verdicts.pop_back();
        // Only the two site files get a URL built from the site. Any other refused file is shown
        // with an empty URL.
        const bool siteFile = findings.refusedFile == CURRENT_CFG_FILE || findings.refusedFile == UPDATE_CFG_FILE;
        verdicts.push_back({findings.refusedFile,
                            siteFile ? url + findings.refusedFile : std::string(),
                            {},
                            findings.refusal,
                            findings.message});
    }
    return verdicts;
}

// A check whose files did not verify, or were refused: the reason on
// standard error, and with --json the findings, which hold nothing of a
// refused file but its name.
int ReportRefusal(const UpdateFindings& findings, const std::string& url, bool json) {
    // The message goes to standard error in both modes, and the result is always 1.
    std::fprintf(stderr, "%s\n", TerminalText(findings.message).c_str());
    if (json) {
        std::vector<std::string> files;
        for (const FileVerdict& v : Verdicts(findings, url))
            files.push_back(v.Json());
        JsonObject out;
        // The refusal report keeps the fields of a successful report that still mean something
        // here: the installed version and the last kept release. The release and download fields
        // are left out.
        out.Add("installed", JsonString(GetAppFileVersion()))
            .Add("up_to_date", "false")
            .Add("files", JsonArray(files))
            .Add("refusal", JsonString(findings.refusal))
            .Add("message", JsonString(findings.message))
            .Add("last_verified_version", KeptVersionJson(findings.kept))
            .Add("last_signature_time", KeptTimeJson(findings.kept));
        std::printf("%s\n", out.Text().c_str());
    }
    return 1;
}

int RunUpdateCheck(ArgScanner& scan) {
    const bool json = scan.Flag("--json");
    HttpSettings settings = LoadHttpSettings();
    scan.TextOption("--url", settings.updateUrl);
    std::string key;
    // A --key argument replaces the settings file's key, and passes through KeyArgument's
    // file-or-text rule.
    if (scan.TextOption("--key", key))
        settings.updatePublicKey = KeyArgument(key);
    if (!scan.Operands().empty())
        throw UsageError("update check takes no operands");
    // This is checked after --url, so either the option or the settings file can supply the site.
    if (settings.updateUrl.empty())
        throw UsageError(std::string("no update URL: give --url or an ") + kUpdateURL.Name + " in KordaxVuraza.cfg");

    ReportOnly prompts;
    UpdateCheck check(settings.updateUrl, settings.updateTimeoutSec, settings.proxyType, settings.proxyServer,
                      settings.proxyPort, settings.proxyAuth, settings.proxyUserName, settings.proxyPassword, prompts,
                      HTTP::Instance(), "KordaxVuraza");
    check.SetUpdatePublicKey(settings.updatePublicKey);
    check.SetMaxUpdateFileMB(settings.maxUpdateFileMB);
    // The same steps as the window's check, but the staging folder is left alone.
    const UpdateFindings findings = check.Investigate(nullptr, false);
    // UpToDate and NewVersion go on to the report. Unverifiable always goes to the refusal report.
    // Failed goes there only when it carries a refusal, and otherwise throws like Unreachable and
    // Cancelled.
    switch (findings.kind) {
    case UpdateFindings::Kind::UpToDate:
    case UpdateFindings::Kind::NewVersion: break;
    case UpdateFindings::Kind::Unverifiable: return ReportRefusal(findings, settings.updateUrl, json);
    case UpdateFindings::Kind::Failed:
        if (!findings.refusal.empty())
            return ReportRefusal(findings, settings.updateUrl, json);
        throw KordaxError(findings.message);
    case UpdateFindings::Kind::Unreachable:
    case UpdateFindings::Kind::Cancelled: throw KordaxError(findings.message);
    }

    const std::string installed = GetAppFileVersion();
    const bool upToDate = findings.kind == UpdateFindings::Kind::UpToDate;
    const AutoUpdateCurrent& current = findings.current;
    std::vector<std::string> releaseLines, releasesJson, downloadsJson, downloadLines;
    if (!upToDate) {
        // Only the versions newer than the installed one are listed, each with its release notes
        // indented below it.
        for (const AutoUpdateVersion* v : NewerVersions(*findings.descriptor, installed)) {
            releasesJson.push_back(JsonObject()
                                       .Add("version", JsonString(v->m_sName))
                                       .Add("date", JsonString(v->m_sReleaseDate))
                                       .Add("info", JsonStrings(v->m_vInfo))
                                       .Text());
            releaseLines.push_back("Version: " + v->m_sName + ", Released: " + v->m_sReleaseDate);
            for (const std::string& line : v->m_vInfo)
                releaseLines.push_back("  " + line);
        }
        // The download list comes from the latest version alone. URL and local path are the stored
        // prefix joined with the file name.
        for (const AutoUpdateFile& f : findings.descriptor->GetLatestVersion().GetDownloadList()) {
            const std::string url = f.m_sWwwPath + f.m_sFileName;
            const std::string path = AbsolutePath(f.m_sDownloadPath + f.m_sFileName);
            // How the file must verify when an update fetches it.
            const char* how = check.Trust().HasKey() ? "signature" : "https";
            downloadsJson.push_back(JsonObject()
                                        .Add("file", JsonString(f.m_sFileName))
                                        .Add("url", JsonString(url))
                                        .Add("path", JsonString(path))
                                        .Add("verified_by", JsonString(how))
                                        .Text());
            downloadLines.push_back("  " + url + " -> " + path + " (verified by " + how + ")");
        }
    }
    // These are the verdicts of the files read, listed in reading order whether or not a newer
    // version exists.
    const std::vector<FileVerdict> verdicts = Verdicts(findings, settings.updateUrl);

    if (json) {
        std::vector<std::string> filesJson;
        for (const FileVerdict& v : verdicts)
            filesJson.push_back(v.Json());
        JsonObject out;
        // "refusal" is the JSON literal null here, so the same key appears in both the success and
        // the refusal output.
        out.Add("name", JsonString(current.GetName()))
            .Add("exe_name", JsonString(current.GetExeName()))
            .Add("installed", JsonString(installed))
            .Add("latest", JsonString(current.GetVersion()))
            .Add("up_to_date", upToDate ? "true" : "false")
            .Add("releases", JsonArray(releasesJson))
            .Add("downloads", JsonArray(downloadsJson))
            .Add("files", JsonArray(filesJson))
            .Add("installable", check.Installable() ? "true" : "false")
            .Add("refusal", "null")
            .Add("last_verified_version", KeptVersionJson(findings.kept))
            .Add("last_signature_time", KeptTimeJson(findings.kept));
        std::printf("%s\n", out.Text().c_str());
        return 0;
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
    std::printf("Files read:\n");
    for (const FileVerdict& v : verdicts)
        std::printf("%s\n", PlainText(OneLine(v.Line())).c_str());
    // This note appears only when a newer version exists but the installed copy cannot replace
    // itself.
    if (!upToDate && !check.Installable())
        std::printf(
            "This copy is installed where it cannot update itself: the update comes the way it was "
            "installed.\n");
    return 0;
}

// rarizu update verify FILE SIGFILE [--key KEY] [--name NAME] [--release V]:
// exactly the check a downloaded file passes, the file streamed through it.
int RunUpdateVerify(ArgScanner& scan) {
    const bool json = scan.Flag("--json");
    std::string key;
    // Without --key the settings file's key is used; its emptiness is checked below, after the
    // operand count.
    if (scan.TextOption("--key", key))
        key = KeyArgument(key);
    else
        key = LoadHttpSettings().updatePublicKey;
    std::string name, release;
    const bool named = scan.TextOption("--name", name);
    scan.TextOption("--release", release);
    const auto operands = scan.Operands();
    if (operands.size() != 2)
        throw UsageError("update verify wants FILE SIGFILE");
    if (StringUtils::Trim(key).empty())
        throw UsageError("no key: give --key or set UpdatePublicKey in KordaxVuraza.cfg");
    // Giving --name with an empty value is a mistake. Leaving --name out lets the name come from
    // the file's path.
    if (named && name.empty())
        throw UsageError("--name is empty");
    // The key is parsed before any file is read, so a malformed key fails first.
    const MinisignPublicKey publicKey = ParseMinisignPublicKey(key);
    const std::string& file = operands[0];
    // Only the last path part is used, so "dl/app.zip" is checked under the name "app.zip".
    if (!named)
        name = std::filesystem::path(file).filename().string();
    // The signature file is read whole, within the same size limit as a key file.
    const std::string signatureText = ReadSmallFile(operands[1], "signature file", kUpdateTextLimit);

    const UpdateTrust trust = UpdateTrust(key, 0).ForRelease(release);
    UpdateProof proof;
    std::string refusal, message;
    try {
        // The signature is taken up before the file is opened, so a refused signature ends the
        // check without reading the file. An unreadable file throws a UsageError, which the
        // handler below does not catch.
        UpdateTrust::FileCheck check = trust.StartSigned(name, UpdateTrust::ReadSignature(name, signatureText));
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw UsageError("cannot read the file '" + file + "'");
        // The file is streamed in 1 MiB pieces. The last, partial read still passes its gcount,
        // and a read that gets nothing passes a size of 0.
        std::vector<char> buffer(1 << 20);
        while (in) {
            in.read(buffer.data(), std::streamsize(buffer.size()));
            check.Update(buffer.data(), size_t(in.gcount()));
        }
        proof = check.Finish();
    } catch (const UpdateRefusal& e) {
        refusal = e.Code();
        message = e.Message();
    }
    // Any UpdateRefusal fills the refusal code, so an empty code means the file passed.
    const bool ok = refusal.empty();
    if (json) {
        JsonObject out;
        out.Add("file", JsonString(file)).Add("name", JsonString(name)).Add("verified", ok ? "true" : "false");
        out.Add("key_id", JsonString(MinisignKeyIdText(publicKey.keyId)));
        if (ok)
            out.Add("trusted_comment", JsonString(proof.trustedComment));
        else
            out.Add("refusal", JsonString(refusal)).Add("message", JsonString(message));
        std::printf("%s\n", out.Text().c_str());
    } else if (ok) {
        std::printf("%s: verified with key %s\ntrusted comment: %s\n", PlainText(file).c_str(),
                    MinisignKeyIdText(publicKey.keyId).c_str(), PlainText(proof.trustedComment).c_str());
    }
    // On failure the message goes to standard error in both modes, after the JSON when --json is
    // given.
    if (!ok)
        std::fprintf(stderr, "%s\n", TerminalText(message).c_str());
    return ok ? 0 : 1;
}
}  // namespace

int RunUpdate(const std::vector<std::string>& args) {
    const std::string what = args.empty() ? std::string() : args[0];
    // The first argument names the subcommand and the rest are scanned. With no arguments at all
    // the guard keeps the range empty, and the empty name is refused below.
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
    // The settings file's timeout in seconds becomes the default in milliseconds, which --timeout
    // replaces directly.
    int32_t timeoutMs = settings.retrieveTimeoutSec * 1000;
    scan.IntOption("--timeout", timeoutMs, 0, 2147483647);
    scan.IntOption("--proxy-type", settings.proxyType, 0, 4);
    std::string proxy;
    if (scan.TextOption("--proxy", proxy)) {
        // The last colon splits host from port, and the port must lie between 1 and 65535.
        const size_t colon = proxy.rfind(':');
        int32_t port = 0;
        if (colon == std::string::npos || !TryStrToInt(proxy.substr(colon + 1), port) || port < 1 || port > 65535)
            throw UsageError("--proxy wants HOST:PORT, not '" + proxy + "'");
        settings.proxyServer = proxy.substr(0, colon);
        settings.proxyPort = port;
    }
    // Naming a proxy user turns proxy authentication on even when the settings file has it off.
    if (scan.TextOption("--proxy-user", settings.proxyUserName))
        settings.proxyAuth = true;
    scan.TextOption("--proxy-password", settings.proxyPassword);
    std::string key, release;
    const bool verify = scan.TextOption("--key", key);
    const bool forRelease = scan.TextOption("--release", release);
    const auto operands = scan.Operands();
    if (operands.size() != 1)
        throw UsageError("fetch wants exactly one URL");
    // Verifying needs a target file because a file is kept only once it has verified, so nothing
    // can stream to standard output.
    if (verify && !toFile)
        throw UsageError("--key wants -o FILE: a file is kept only once it verified");
    if (forRelease && (!verify || release.empty()))
        throw UsageError("--release wants --key and a version");

    HTTP& http = HTTP::Instance();
    // Timeout and proxy are set on the shared HTTP instance before any request is made.
    http.SetReadTimeout(timeoutMs);
    http.SetProxy(uint8_t(settings.proxyType), settings.proxyServer, uint32_t(settings.proxyPort), settings.proxyAuth,
                  settings.proxyUserName, settings.proxyPassword);
    if (verify) {
        // As an update fetches its files: the signature first, the file kept only when it verified.
        UpdateTrust trust = UpdateTrust(KeyArgument(key), timeoutMs).ForRelease(release);
        // The size cap is at least 1 MiB, so a setting of 0 or below gives 1,048,576 bytes and 50
        // gives 52,428,800.
        trust.SetMaxFileBytes(uint64_t(std::max(settings.maxUpdateFileMB, 1)) << 20);
        const UpdateProof proof = FetchVerifiedFile(http, trust, operands[0], output, nullptr, {});
        std::fprintf(stderr, "%s: verified by %s%s%s\n", PlainText(output).c_str(), VerificationName(proof.how),
                     proof.trustedComment.empty() ? "" : ": ", PlainText(proof.trustedComment).c_str());
        return 0;
    }
    // Without --key the file is written unverified, and success is 0.
    if (toFile) {
        http.GetToFile(operands[0], output);
        return 0;
    }
    // Standard output gets the body whole, zero bytes included, as it arrives.
    http.GetToSink(operands[0], [](const char* data, size_t size) {
        if (std::fwrite(data, 1, size, stdout) != size)
            throw KordaxError("Could not write to standard output");
    });
    // The exit status is 1 when the final flush of standard output fails.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
