#pragma once

#include "update/AutoUpdate.h"

#include <cstdint>
#include <string>

class IHTTP;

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
    virtual bool OfferNewVersion(const AutoUpdateCfg& descriptor) = 0;
    // The download dialog: fetches the latest release into the staging
    // folder; true when every file arrived.
    virtual bool DownloadUpdates(const AutoUpdateCfg& descriptor) = 0;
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

    // True when the external updater has been started and the program must end.
    bool Check(bool silent) override;
    bool OfferUpdate(const AutoUpdateCfg& descriptor);

    // The steps of a check that read the update site, shared with the
    // command-line tool. FetchCurrentText fails with the client's message;
    // VerifyExeName with "xCurrent.cfg doesnt match the exe file: " + name.
    std::string FetchCurrentText();
    void VerifyExeName(const AutoUpdateCurrent& current) const;
    // Fetches and parses the descriptor, and checks where its files would go.
    std::unique_ptr<AutoUpdateCfg> FetchDescriptor();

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
    UpdatePrompts& m_prompts;
    IHTTP& m_http;
};

// What the user is told when the update site's first file cannot be had,
// around the client's message.
std::string CheckFailedMessage(const std::string& error);

// Waits up to about ten seconds for a leftover updater to end (then kills
// it) and deletes the staging folder.
void CleanStagingFolder();

// Writes the descriptor copy into the staging folder, lets the prompts fetch
// the files, and starts the updater from there without waiting. Fails with
// "Failed when downloading updates !" when a file did not arrive.
void HandOverUpdate(const AutoUpdateCfg& descriptor, UpdatePrompts& prompts);

// The versions of the descriptor that are newer than the installed one, in
// file order (newest first).
std::vector<const AutoUpdateVersion*> NewerVersions(const AutoUpdateCfg& descriptor, const std::string& installed);

// "1.2.0.3" shown with as many components as the reference version has.
std::string GetInstalledVersionText(const std::string& installed, const std::string& reference);
