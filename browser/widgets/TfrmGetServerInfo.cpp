#include "browser/widgets/TfrmGetServerInfo.h"

#include "browser/LobbyPage.h"
#include "config/IConfig.h"
#include "platform/KordaxError.h"
#include "serverlists/ServerKey.h"
#include "serverlists/ServerList.h"
#include "update/HTTP.h"
#include "util/IntParse.h"
#include "util/widgets/BackgroundTask.h"
#include "util/widgets/ControlUtils.h"
#include "util/widgets/Ink.h"
#include "util/widgets/WaitCursor.h"

#include <QFont>
#include <QLabel>
#include <QTimer>

#include <exception>

namespace {
constexpr int kSuccessCloseMs = 50;
constexpr int kFailureCloseMs = 800;
// A join page is a few kilobytes; a peer that sends without end is cut here.
constexpr uint64_t kJoinPageLimit = 1024 * 1024;
}  // namespace

TfrmGetServerInfo::TfrmGetServerInfo(QWidget* owner, uint8_t statsFlag, ServerList* targetList, std::string skins,
                                     std::string country, std::string serverName, std::string rid)
    : QDialog(owner), m_sRid(std::move(rid)), m_sServerName(std::move(serverName)), m_sCountry(std::move(country)),
      m_sSkins(std::move(skins)), m_pTargetList(targetList), m_nStatsFlag(statsFlag) {
    // No caption bar and no border icons; the frame stays.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    setFixedSize(277, 30);
    m_ppnlMessage = new QLabel(tr("Retrieving ServerInfo, Please Wait !"), this);
    m_ppnlMessage->setObjectName(QStringLiteral("m_ppnlMessage"));
    m_ppnlMessage->setGeometry(0, 0, 277, 30);
    m_ppnlMessage->setAlignment(Qt::AlignCenter);
    m_ppnlMessage->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QFont font = m_ppnlMessage->font();
    font.setPointSize(DesktopPoints(8));
    m_ppnlMessage->setFont(font);
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kSuccessCloseMs);
    connect(m_pTimer, &QTimer::timeout, this, &TfrmGetServerInfo::m_pTimerTimer);
    m_pFetch = new BackgroundTask(this);
    GrowForDesktopFont(this);
}

TfrmGetServerInfo::~TfrmGetServerInfo() {
    // The fetch writes into members: it ends, and its thread with it, before they go.
    m_cancel.Cancel();
    delete m_pFetch;
}

void TfrmGetServerInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_bActivated)
        return;
    m_bActivated = true;
    // The work starts once the window is on screen.
    QTimer::singleShot(0, this, &TfrmGetServerInfo::FormActivate);
}

void TfrmGetServerInfo::reject() {
    if (!m_pFetch->Running())
        return;
    m_bCancelled = true;
    m_cancel.Cancel();
}

void TfrmGetServerInfo::FormActivate() {
    try {
        m_pWait = std::make_unique<WaitCursor>();
        const std::string url = IConfig::Instance().Get(kJoinLink) + m_sRid;
        // Bounded in size and, by the client's time-out, in time as a whole:
        // a page that drips does not hold the window for ever.
        HttpRequest request;
        request.maxBytes = kJoinPageLimit;
        request.deadlineMs = HTTP::Instance().ReadTimeout();
        request.cancel = &m_cancel;
        m_pFetch->Start([this, url, request] { m_sBody = GetText(HTTP::Instance(), url, request); },
                        [this](std::exception_ptr failure) { PageArrived(failure); });
    } catch (const std::exception&) {
        m_pWait.reset();
        ShowFailure(tr("NO RESPONSE FROM VEXA !"));
    }
}

void TfrmGetServerInfo::PageArrived(std::exception_ptr failure) {
    m_pWait.reset();
    if (m_bCancelled) {
        // The user did not want to wait: gone at once, nothing changed.
        QDialog::reject();
        return;
    }
    try {
        if (failure)
            std::rethrow_exception(failure);
        // Only a key of a real host and port: a page's markup or junk must never reach an entry.
        const std::string key = ExtractKeyValue(m_sBody);
        if (!ValidServerKeyValue(key)) {
            ShowFailure(tr("SERVER IS DOWN !"));
            return;
        }
        if (!m_pTargetList)
            throw KordaxError("There is no server list to add the server to !");
        ServerItem* server = m_pTargetList->FindOrAddByRid(StrToInt(m_sRid), m_nStatsFlag != 0);
        server->SetFromKey("NK=" + key + "&CK=&");
        server->SetGameName(m_sServerName);
        server->SetLobbyCells(m_sCountry, m_sSkins);
        server->ResetRow();
        m_pTargetList->RemoveDuplicate(server);
        server->VexaPing();
        m_bFailed = false;
        m_pTimer->setInterval(kSuccessCloseMs);
        m_pTimer->start();
    } catch (const std::exception&) {
        ShowFailure(tr("NO RESPONSE FROM VEXA !"));
    }
}

void TfrmGetServerInfo::ShowFailure(const QString& text) {
    QPalette palette = m_ppnlMessage->palette();
    palette.setColor(QPalette::WindowText, InkColour(palette, Ink::Alert, palette.color(QPalette::Window)));
    m_ppnlMessage->setPalette(palette);
    m_ppnlMessage->setText(text);
    m_pTimer->setInterval(kFailureCloseMs);
    m_pTimer->start();
}

void TfrmGetServerInfo::m_pTimerTimer() {
    m_pTimer->stop();
    accept();
}
