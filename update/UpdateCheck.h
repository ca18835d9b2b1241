#pragma once

#include "update/AutoUpdate.h"
#include "update/KeptRelease.h"
#include "update/UpdateTrust.h"

#include <cstdint>
#include <string>

class HttpCancel;
class IHTTP;

// What the new-version dialog is told beside the descriptor.
struct UpdateOffer {
    UpdateProof proof;  // how the descriptor was verified
    // False for a program installed where the user cannot write (a package,
    // a system prefix): the dialog only says what is new and that the update
    // comes the way the program was installed.
    bool installable = true;
};

enum class DownloadOutcome { Done, Failed, Cancelled };

// What a check found out on the update site, before anything is shown.
// Nothing of a file that did not verify is in it.
struct UpdateFindings {
    enum class Kind {
        Cancelled,     // stopped by the user: nothing to show
        Unreachable,   // the site or its current-version file could not be had: shown only when asked
        Unverifiable,  // no key and a plain-http site: nothing can vouch for its files; shown only when asked
        Failed,        // a file that does not read, verify or keep to what was seen before: shown also in silent checks
        UpToDate,
        NewVersion,
    };
    Kind kind = Kind::Cancelled;
    std::string message;        // Unreachable, Unverifiable and Failed: the whole text of the error box
    std::string refusal;        // the UpdateRefusal code, when a file was refused
    std::string refusedFile;    // and its name
    AutoUpdateCurrent current;  // UpToDate and NewVersion: verified
    UpdateProof currentProof;
    std::unique_ptr<AutoUpdateCfg> descriptor;  // NewVersion
    UpdateProof descriptorProof;
    KeptRelease kept;  // what is kept of the site once the check is over
};

// What an update check shows the user. The window answers with its dialogs;
// tests record the calls.
class UpdatePrompts {
public:
    virtual ~UpdatePrompts() = default;
    // The error box with one OK button.
    virtual void ShowError(const std::string& message) = 0;
    // The dialog in up-to-date mode.
    virtual void ShowUpToDate(const IAutoUpdate& current) = 0;
    // The new-version dialog; true when the user pressed Update.
    virtual bool OfferNewVersion(const AutoUpdateCfg& descriptor, const UpdateOffer& offer) = 0;
    // The download dialog: fetches and verifies the latest release into the
    // staging folder (DownloadRelease); the user may cancel it.
    virtual DownloadOutcome DownloadUpdates(const AutoUpdateCfg& descriptor, const UpdateTrust& trust) = 0;
    // Everything is staged and the updater is about to start: tell the user
    // that the program closes now to install the version, and save what a
    // normal exit saves. A failure raised here stops the hand-over.
    virtual void PrepareToEnd(const std::string& version) = 0;
};

class IUpdateCheck {
public:
    virtual bool Check(bool silent) = 0;
    virtual ~IUpdateCheck() = default;
};

// One update check with the settings it was made with. Making it sets the
// HTTP client's read time-out and proxy.
class UpdateCheck : public IUpdateCheck {
public:
    // runningExeName: the program's file name; empty takes the running
    // executable's. It is compared with EXENAME in lower case, a trailing
    // ".exe" dropped on both sides.
    UpdateCheck(std::string updateUrl, int32_t timeoutSec, int32_t proxyType, std::string proxyServer,
                int32_t proxyPort, bool proxyAuth, std::string proxyUserName, std::string proxyPassword,
                UpdatePrompts& prompts, IHTTP& http, std::string runningExeName = {});

    // True when the external updater has been started and the program must
    // end: Investigate, then Conclude, on the calling thread.
    bool Check(bool silent) override;
    // Everything of a check that reads the update site, showing nothing: it
    // may run on a thread of its own while the window goes on. The cancel
    // stops it at once (Kind::Cancelled). Each file is verified before
    // anything of it is read: the current-version file, then its name and
    // release in its signature, then its freshness against what was kept of
    // the site (which it then keeps), then the comparison with the installed
    // version. cleanStaging: first clear a leftover staging folder (the
    // window's checks; rarizu's changes nothing there).
    UpdateFindings Investigate(HttpCancel* cancel = nullptr, bool cleanStaging = true);
    // What the findings show the user, and the hand-over when accepted; on
    // the window's thread. True when the program must end.
    bool Conclude(const UpdateFindings& findings, bool silent);
    bool OfferUpdate(const AutoUpdateCfg& descriptor);

    // The steps of a check that read the update site. The site's files are
    // bounded in size (kUpdateTextLimit) and in time (the update time-out
    // for the whole transfer). FetchCurrentText fails with the client's
    // message; VerifyExeName with "xCurrent.cfg doesnt match the exe file: "
    // + name.
    std::string FetchCurrentText();
    void VerifyExeName(const AutoUpdateCurrent& current) const;
    // Fetches, verifies and parses the descriptor, and checks that its newest
    // release is the current-version file's, where its files would go and
    // that each of them can be verified.
    std::unique_ptr<AutoUpdateCfg> FetchDescriptor(const AutoUpdateCurrent& current);

    // The public key that update files must be signed with (the settings'
    // UpdatePublicKey); without one only https files count as verified.
    void SetUpdatePublicKey(const std::string& key);
    // The largest release file, in MB (the settings' MaxUpdateFileMB).
    void SetMaxUpdateFileMB(int32_t megabytes);
    // Whether this copy may install an update itself; by default, whether the
    // user may write to the program's folder.
    void SetInstallable(bool installable) { m_bInstallable = installable; }
    bool Installable() const { return m_bInstallable; }

    // The current-version file's text checked by the trust, before anything
    // of it is read. An unverifiable one (no key and a plain-http site) is
    // refused with UnverifiableSiteMessage.
    UpdateProof VerifyCurrent(const std::string& text);
    // The descriptor's verification from the last FetchDescriptor.
    const UpdateProof& DescriptorProof() const { return m_descriptorProof; }
    const UpdateTrust& Trust() const { return m_trust; }

    const std::string& RunningExeName() const { return m_sRunningExeName; }

    std::string m_sUpdateUrl;
    std::string m_sRunningExeName;
    int32_t m_nTimeoutSec;
    int32_t m_nProxyType;
    std::string m_sProxyServer;
    int32_t m_nProxyPort;
    bool m_bProxyAuth;
    std::string m_sProxyUserName;
    std::string m_sProxyPassword;

private:
    // The whole-transfer limit of the site's small files: the update time-out.
    int32_t DeadlineMs() const;
    std::string FetchSiteText(const std::string& file);
    // The verified current-version file read and held to what was kept of the site.
    void ReadCurrent(const std::string& text, UpdateFindings& findings);

    UpdatePrompts& m_prompts;
    IHTTP& m_http;
    UpdateTrust m_trust;
    HttpCancel* m_pCancel = nullptr;  // of the running Investigate
    bool m_bInstallable;
    UpdateProof m_descriptorProof;
};

// What the user is told when the update site's first file cannot be had,
// around the client's message.
std::string CheckFailedMessage(const std::string& error);

// What the user is told when nothing can vouch for the site's files.
std::string UnverifiableSiteMessage();

// Waits up to about ten seconds for a leftover updater to end (then kills
// it) and deletes the staging folder. Only a process of this user running a
// program from inside this installation's staging folder is waited for and
// killed; another user's, or one that merely has the updater's name, never.
void CleanStagingFolder();

// Writes the descriptor copy into the staging folder, lets the prompts fetch
// and verify the files, and starts the updater from there without waiting;
// true then. A download that fails or is cancelled removes the staging folder
// again: cancelled answers false, failed raises "Failed when downloading
// updates !".
bool HandOverUpdate(const AutoUpdateCfg& descriptor, const UpdateTrust& trust, UpdatePrompts& prompts);

// The versions of the descriptor that are newer than the installed one, in
// file order (newest first).
std::vector<const AutoUpdateVersion*> NewerVersions(const AutoUpdateCfg& descriptor, const std::string& installed);

// "1.2.0.3" shown with as many components as the reference version has.
std::string GetInstalledVersionText(const std::string& installed, const std::string& reference);
