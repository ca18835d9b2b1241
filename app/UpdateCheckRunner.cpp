#include "app/UpdateCheckRunner.h"

#include "config/IConfig.h"
#include "update/HTTP.h"
#include "update/UpdateCheck.h"
#include "update/widgets/QtUpdatePrompts.h"
#include "util/widgets/BackgroundTask.h"
#include "util/widgets/WaitCursor.h"

UpdateCheckRunner::UpdateCheckRunner(Host host, QObject* parent) : QObject(parent), m_host(std::move(host)) {}

UpdateCheckRunner::~UpdateCheckRunner() {
    Cancel();
    // The task's thread ends before the check it reads goes.
    m_pTask.reset();
}

bool UpdateCheckRunner::Running() const {
    return m_pCheck != nullptr;
}

void UpdateCheckRunner::Start(bool silent) {
    if (Running()) {
        // The button during the silent check at start: its findings are shown as the button's would be.
        if (!silent && m_bSilent) {
            m_bSilent = false;
            m_pWait = std::make_unique<WaitCursor>();
            TellWaiting(true);
        }
        return;
    }
    Prepare(silent);
    Run();
}

void UpdateCheckRunner::Prepare(bool silent) {
    // The settings are read in this order; a missing one fails the command (or ends the start).
    const IConfig& config = IConfig::Instance();
    const std::string proxyPassword = config.Get(kProxyPassword);
    const std::string proxyUserName = config.Get(kProxyUserName);
    const bool proxyAuth = config.Get(kProxyAuth);
    const int32_t proxyPort = config.Get(kProxyPort);
    const std::string proxyServer = config.Get(kProxyServer);
    const int32_t proxyType = config.Get(kProxyType);
    const int32_t updateTimeout = config.Get(kUpdateTimeout);
    const std::string updateUrl = config.Get(kUpdateURL);
    // Ending for an update loses nothing: the lists are saved as at a normal exit first.
    m_pPrompts = std::make_unique<QtUpdatePrompts>(m_host.window, m_host.saveChangesOnExit);
    // The checker lives for this one check. It compares the update site's
    // executable name with the running binary's own file name.
    m_pCheck =
        std::make_unique<UpdateCheck>(updateUrl, updateTimeout, proxyType, proxyServer, proxyPort, proxyAuth != 0,
                                      proxyUserName, proxyPassword, *m_pPrompts, HTTP::Instance());
    m_pCheck->SetUpdatePublicKey(config.Get(kUpdatePublicKey));
    m_pCheck->SetMaxUpdateFileMB(config.Get(kMaxUpdateFileMB));
    m_pCancel = std::make_unique<HttpCancel>();
    m_pFindings = std::make_unique<UpdateFindings>();
    m_bSilent = silent;
    if (!silent) {
        m_pWait = std::make_unique<WaitCursor>();
        TellWaiting(true);
    }
}

void UpdateCheckRunner::Run() {
    if (!m_pCheck || (m_pTask && m_pTask->Running()))
        return;
    if (!m_pTask)
        m_pTask = std::make_unique<BackgroundTask>();
    m_pTask->Start([check = m_pCheck.get(), findings = m_pFindings.get(),
                    cancel = m_pCancel.get()] { *findings = check->Investigate(cancel); },
                   [this](std::exception_ptr) { Investigated(); });
}

void UpdateCheckRunner::Investigated() {
    // The wait is over before any box about it shows.
    TellWaiting(false);
    bool end = false;
    m_host.guarded([&] { end = m_pCheck->Conclude(*m_pFindings, m_bSilent); });
    m_pWait.reset();
    m_pFindings.reset();
    m_pCancel.reset();
    m_pCheck.reset();
    m_pPrompts.reset();
    if (end)
        m_host.endForUpdate();
}

void UpdateCheckRunner::TellWaiting(bool waiting) {
    if (waiting == m_bToldWaiting)
        return;
    m_bToldWaiting = waiting;
    if (m_host.waiting)
        m_host.waiting(waiting);
}

void UpdateCheckRunner::Cancel() {
    if (m_pCancel)
        m_pCancel->Cancel();
}
