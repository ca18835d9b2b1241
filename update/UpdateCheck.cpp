/*
 * Runs an update check: fetches the site's current-version file, verifies it through UpdateTrust,
 * checks it against the kept release and the installed version, and when it names another version
 * fetches and verifies the update descriptor. Investigate gathers everything into UpdateFindings
 * without showing anything; Conclude turns the findings into prompts and, for a new version, the
 * offer and hand-over; Check chains the two. m_trust is unbound from any release before the
 * current-version file is read, then bound to its version so the descriptor and every download
 * must belong to it. m_pCancel holds the caller's cancel object only while Investigate runs.
 */
#include "update/UpdateCheck.h"

#include "platform/AppDir.h"
#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "update/HTTP.h"
#include "util/StringUtils.h"
#include "util/Utils.h"

#include <algorithm>
#include <climits>
#include <ctime>

namespace {
// Executable names compare without letter case and without a trailing
// ".exe": the update site names the Windows file, this program runs as
// "KordaxVuraza".
std::string ExeStem(const std::string& name) {
    std::string lower = StringUtils::ToLower(name);
    // Example: "Kordax.EXE" becomes "kordax"; names shorter than four characters are only
    // lowercased.
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".exe") == 0)
        lower.resize(lower.size() - 4);
    return lower;
}

std::string StagingDir() {
    return GetAppDir() + UPDATE_TEMP_DIR + "/";
}

// A time-out told in words and seconds: "did not answer within 10 s".
std::string TimedOutInWords(const HttpTimedOut& e) {
    // Rounded to the nearest tenth: 10049 ms gives 100 tenths, "10 s"; 2550 ms gives 26 tenths,
    // "2.6 s".
    const long tenths = (e.Milliseconds() + 50) / 100;
    std::string seconds = std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        seconds += '.';
        seconds += std::to_string(tenths % 10);
    }
    seconds += " s";
    return e.Quiet() ? "The update site sent nothing for " + seconds + "."
                     : "The update site did not answer within " + seconds + ".";
}
}  // namespace

UpdateCheck::UpdateCheck(std::string updateUrl, int32_t timeoutSec, int32_t proxyType, std::string proxyServer,
                         int32_t proxyPort, bool proxyAuth, std::string proxyUserName, std::string proxyPassword,
                         UpdatePrompts& prompts, IHTTP& http, std::string runningExeName)
    : m_sUpdateUrl(std::move(updateUrl)), m_nTimeoutSec(timeoutSec), m_nProxyType(proxyType),
      m_sProxyServer(std::move(proxyServer)), m_nProxyPort(proxyPort), m_bProxyAuth(proxyAuth),
      m_sProxyUserName(std::move(proxyUserName)), m_sProxyPassword(std::move(proxyPassword)), m_prompts(prompts),
      m_http(http), m_trust({}, DeadlineMs()), m_bInstallable(ProgramFolderWritable()) {
    m_http.SetReadTimeout(m_nTimeoutSec * 1000);
    m_http.SetProxy(uint8_t(m_nProxyType), m_sProxyServer, uint32_t(m_nProxyPort), m_bProxyAuth, m_sProxyUserName,
                    m_sProxyPassword);
    // An empty name falls back to the running executable's own name; either way it is lowercased.
    m_sRunningExeName = StringUtils::ToLower(runningExeName.empty() ? GetRunningExeName() : runningExeName);
}

void UpdateCheck::SetUpdatePublicKey(const std::string& key) {
    // The trust is rebuilt whole, so the file size limit is carried over explicitly; otherwise the
    // new trust would fall back to its own default.
    const uint64_t maxFileBytes = m_trust.MaxFileBytes();
    m_trust = UpdateTrust(key, DeadlineMs());
    m_trust.SetMaxFileBytes(maxFileBytes);
}

void UpdateCheck::SetMaxUpdateFileMB(int32_t megabytes) {
    // Zero or negative sizes become 1 MB; the shift multiplies by 1048576, so 50 gives 52428800
    // bytes.
    m_trust.SetMaxFileBytes(uint64_t(std::max(megabytes, 1)) << 20);
}

int32_t UpdateCheck::DeadlineMs() const {
    // Gives 0 for a non-positive timeout or one whose milliseconds would overflow int32, that is
    // above 2147483 seconds.
    return m_nTimeoutSec > 0 && m_nTimeoutSec <= INT32_MAX / 1000 ? m_nTimeoutSec * 1000 : 0;
}

std::string UpdateCheck::FetchSiteText(const std::string& file) {
    HttpRequest request;
    request.maxBytes = kUpdateTextLimit;
    request.deadlineMs = DeadlineMs();
    request.cancel = m_pCancel;
    return GetText(m_http, m_sUpdateUrl + file, request);
}

std::string UpdateCheck::FetchCurrentText() {
    return FetchSiteText(CURRENT_CFG_FILE);
}

UpdateProof UpdateCheck::VerifyCurrent(const std::string& text) {
    const std::string url = m_sUpdateUrl + CURRENT_CFG_FILE;
    // A site UpdateTrust cannot vouch for is refused before verification; Investigate treats this
    // refusal as Unverifiable when no key is set.
    if (!m_trust.CanVerify(url))
        throw UpdateRefusal(UpdateRefusalCode::kUnsigned, CURRENT_CFG_FILE, UnverifiableSiteMessage());
    return m_trust.VerifyText(m_http, url, text, m_pCancel);
}

void UpdateCheck::VerifyExeName(const AutoUpdateCurrent& current) const {
    // Stems compare, so "KordaxVuraza.exe" on the site matches a running "kordaxvuraza".
    if (ExeStem(current.GetExeName()) != ExeStem(m_sRunningExeName))
        throw KordaxError(std::string(CURRENT_CFG_FILE) + " doesnt match the exe file: " + m_sRunningExeName);
}

std::unique_ptr<AutoUpdateCfg> UpdateCheck::FetchDescriptor(const AutoUpdateCurrent& current) {
    // The trust is bound to the current-version file's release by now.
    const std::string text = FetchSiteText(UPDATE_CFG_FILE);
    // Kept in a member because Investigate copies it into the findings and OfferUpdate shows it in
    // the offer.
    m_descriptorProof = m_trust.VerifyText(m_http, m_sUpdateUrl + UPDATE_CFG_FILE, text, m_pCancel);
    auto descriptor = std::make_unique<AutoUpdateCfg>(m_sUpdateUrl);
    descriptor->Parse(text);
    // Each file may be signed and still be an older one: the two must name the same release.
    if (descriptor->GetVersion() != current.GetVersion())
        throw KordaxError(std::string("The update files do not agree: ") + CURRENT_CFG_FILE + " names version " +
                          current.GetVersion() + ", " + UPDATE_CFG_FILE + " offers " + descriptor->GetVersion() + " !");
    const std::vector<AutoUpdateFile> files = descriptor->GetLatestVersion().GetDownloadList();
    CheckDownloadPaths(files, descriptor->StagingDir());
    // Refused here, before anything is staged: a file that nothing could vouch for.
    for (const AutoUpdateFile& f : files)
        if (!m_trust.CanVerify(f.m_sWwwPath + f.m_sFileName))
            throw UpdateRefusal(UpdateRefusalCode::kUnsigned, f.m_sFileName, f.m_sFileName + ": " + NotSignedMessage());
    return descriptor;
}

std::string CheckFailedMessage(const std::string& error) {
    return "Failed when checking for updates !\r\nError: " + error +
           "\r\nUpdate server could be down, please try again later !";
}

std::string UnverifiableSiteMessage() {
    return "The update site's files cannot be verified: they come over plain http and no update key is set !\r\n"
           "Set the update key in Options or use an https update address.";
}

void UpdateCheck::ReadCurrent(const std::string& text, UpdateFindings& findings) {
    // The current-version file names the release: it is not bound to one (nor to an earlier check's).
    m_trust = m_trust.ForRelease({});
    const std::string site = m_trust.SiteIdentity(m_sUpdateUrl);
    findings.kept = LoadKeptRelease(site);
    findings.currentProof = VerifyCurrent(text);
    findings.current.Parse(text);
    VerifyExeName(findings.current);
    const std::string& version = findings.current.GetVersion();
    CheckSignedFor(CURRENT_CFG_FILE, version, findings.currentProof);
    // CheckFreshness throws UpdateRefusal for a replayed, future-dated or undated file, before any
    // new version is acted on.
    const KeptRelease next =
        CheckFreshness(findings.kept, version, findings.currentProof.how == UpdateVerification::Signature,
                       findings.currentProof.signedFor.timestamp, GetAppFileVersion(), int64_t(std::time(nullptr)));
    // The state file is written only when the record changes; a failed write throws and ends the
    // check as Failed.
    if (next.version != findings.kept.version || next.signatureTime != findings.kept.signatureTime)
        KeepRelease(site, next);
    findings.kept = next;
    // Every later file must belong to this release.
    m_trust = m_trust.ForRelease(version);
}

UpdateFindings UpdateCheck::Investigate(HttpCancel* cancel, bool cleanStaging) {
    m_pCancel = cancel;
    // Clears m_pCancel on every return or throw, so no later call reaches a cancel object the
    // caller may have released.
    struct Forget {
        HttpCancel*& cancel;
        ~Forget() { cancel = nullptr; }
    } forget{m_pCancel};
    UpdateFindings findings;
    std::string text;
    // Failures in this first phase count as Unreachable; failures after the text arrives count as
    // Failed or Unverifiable.
    try {
        if (cleanStaging)
            CleanStagingFolder();
        text = FetchCurrentText();
    } catch (const HttpCancelled&) {
        findings.kind = UpdateFindings::Kind::Cancelled;
        return findings;
    } catch (const HttpTimedOut& e) {
        findings.kind = UpdateFindings::Kind::Unreachable;
        findings.message = CheckFailedMessage(TimedOutInWords(e));
        return findings;
    } catch (const KordaxError& e) {
        findings.kind = UpdateFindings::Kind::Unreachable;
        findings.message = CheckFailedMessage(e.Message());
        return findings;
    } catch (...) {
        findings.kind = UpdateFindings::Kind::Unreachable;
        findings.message =
            "Unahandled exception when checking for updates !\r\nUpdate server could be down, please try again later !";
        return findings;
    }

    try {
        ReadCurrent(text, findings);
        // Equal versions mean up to date; a lower one has already been refused by CheckFreshness,
        // so anything past here is newer.
        if (CompareVersions(findings.current.GetVersion(), GetAppFileVersion()) == 0) {
            findings.kind = UpdateFindings::Kind::UpToDate;
            return findings;
        }
        findings.descriptor = FetchDescriptor(findings.current);
        findings.descriptorProof = m_descriptorProof;
        findings.kind = UpdateFindings::Kind::NewVersion;
    } catch (const HttpCancelled&) {
        findings.kind = UpdateFindings::Kind::Cancelled;
    } catch (const UpdateRefusal& e) {
        findings.refusal = e.Code();
        findings.refusedFile = e.File();
        // A plain-http site without a key is no attack: told only when asked.
        const bool unverifiable =
            e.Code() == UpdateRefusalCode::kUnsigned && !m_trust.HasKey() && e.File() == CURRENT_CFG_FILE;
        findings.kind = unverifiable ? UpdateFindings::Kind::Unverifiable : UpdateFindings::Kind::Failed;
        findings.message = unverifiable ? e.Message() : e.Message() + "\r\nUpdate will abort !";
    } catch (const std::exception& e) {
        findings.kind = UpdateFindings::Kind::Failed;
        findings.message = std::string(e.what()) + "\r\nUpdate will abort !";
    } catch (...) {
        findings.kind = UpdateFindings::Kind::Failed;
        findings.message = "Unahandled exception when checking for updates !\r\nUpdate will abort !";
    }
    return findings;
}

bool UpdateCheck::Conclude(const UpdateFindings& findings, bool silent) {
    switch (findings.kind) {
    case UpdateFindings::Kind::Cancelled: return false;
    case UpdateFindings::Kind::Unreachable:
    case UpdateFindings::Kind::Unverifiable:
        if (!silent)
            m_prompts.ShowError(findings.message);
        return false;
    // A failure is shown even in a silent check, unlike an unreachable or unverifiable site.
    case UpdateFindings::Kind::Failed: m_prompts.ShowError(findings.message); return false;
    case UpdateFindings::Kind::UpToDate:
        if (!silent)
            m_prompts.ShowUpToDate(findings.current);
        return false;
    case UpdateFindings::Kind::NewVersion: break;
    }
    try {
        // Only NewVersion reaches here, and its descriptor was set by FetchDescriptor.
        return OfferUpdate(*findings.descriptor);
    } catch (const std::exception& e) {
        m_prompts.ShowError(std::string(e.what()) + "\r\nUpdate will abort !");
    } catch (...) {
        m_prompts.ShowError("Unahandled exception when checking for updates !\r\nUpdate will abort !");
    }
    return false;
}

bool UpdateCheck::Check(bool silent) {
    return Conclude(Investigate(), silent);
}

bool UpdateCheck::OfferUpdate(const AutoUpdateCfg& descriptor) {
    // The offer is shown even when the folder is not writable, but then nothing is installed.
    if (!m_prompts.OfferNewVersion(descriptor, {m_descriptorProof, m_bInstallable}) || !m_bInstallable)
        return false;
    return HandOverUpdate(descriptor, m_trust, m_prompts);
}

void CleanStagingFolder() {
    const std::string staging = StagingDir();
    if (!PathExists(staging))
        return;
    int pid = 0;
    // Programs still running from the staging folder are given a wait limit of 10, then the
    // reported one is killed before the folder is deleted.
    if (!WaitForProgramsInside(staging, pid, 10))
        KillProcess(pid);
    DeleteDirectoryTree(staging);
}

bool HandOverUpdate(const AutoUpdateCfg& descriptor, const UpdateTrust& trust, UpdatePrompts& prompts) {
    const std::string staging = StagingDir();
    // Nothing half-staged stays behind: the updater is never started from it,
    // and the next check finds a clean folder.
    try {
        if (!PathExists(staging)) {
            MakeDirectory(staging);
            SetFileAttributes(staging, FILE_ATTRIBUTE_HIDDEN);
        }
        // The updater reads this copy once the program has ended; it is
        // complete before the download starts.
        {
            ReplacingFile copy(staging + UPDATE_CFG_FILE);
            copy.Write(descriptor.m_sText.data(), descriptor.m_sText.size());
            copy.Commit();
        }
        const DownloadOutcome outcome = prompts.DownloadUpdates(descriptor, trust);
        if (outcome == DownloadOutcome::Cancelled) {
            // A cancelled download removes everything staged so far.
            DeleteDirectoryTree(staging);
            return false;
        }
        if (outcome != DownloadOutcome::Done)
            throw KordaxError("Failed when downloading updates !");
        prompts.PrepareToEnd(descriptor.GetVersion());
        // Started without waiting. A start that fails is reported, so the
        // program does not end believing an update is under way.
        StartProgram(staging + UPDATER_EXE);
    } catch (...) {
        // Any failure removes the staging folder and rethrows, so Conclude reports it.
        DeleteDirectoryTree(staging);
        throw;
    }
    return true;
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
