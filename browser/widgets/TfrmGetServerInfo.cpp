#include "browser/widgets/TfrmGetServerInfo.h"

#include "browser/LobbyPage.h"
#include "config/IConfig.h"
#include "platform/KordaxError.h"
#include "serverlists/ServerList.h"
#include "update/HTTP.h"
#include "util/IntParse.h"
#include "util/widgets/WaitCursor.h"

#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QTimer>

#include <exception>

namespace {
constexpr int kSuccessCloseMs = 50;
constexpr int kFailureCloseMs = 800;
}  // namespace

TfrmGetServerInfo::TfrmGetServerInfo(QWidget* owner, uint8_t statsFlag, ServerList* targetList, std::string skins,
                                     std::string country, std::string serverName, std::string rid)
    : QDialog(owner),
      m_sRid(std::move(rid)),
      m_sServerName(std::move(serverName)),
      m_sCountry(std::move(country)),
      m_sSkins(std::move(skins)),
      m_pTargetList(targetList),
      m_nStatsFlag(statsFlag) {
    // No caption bar and no border icons; the frame stays.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    setFixedSize(277, 30);
    m_ppnlMessage = new QLabel(QStringLiteral("Retrieving ServerInfo, Please Wait !"), this);
    m_ppnlMessage->setObjectName(QStringLiteral("m_ppnlMessage"));
    m_ppnlMessage->setGeometry(0, 0, 277, 30);
    m_ppnlMessage->setAlignment(Qt::AlignCenter);
    m_ppnlMessage->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QFont font = m_ppnlMessage->font();
    font.setPointSize(8);
    m_ppnlMessage->setFont(font);
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kSuccessCloseMs);
    connect(m_pTimer, &QTimer::timeout, this, &TfrmGetServerInfo::m_pTimerTimer);
}

void TfrmGetServerInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_bActivated)
        return;
    m_bActivated = true;
    // The work starts once the window is on screen.
    QTimer::singleShot(0, this, &TfrmGetServerInfo::FormActivate);
}

void TfrmGetServerInfo::reject() {}

void TfrmGetServerInfo::FormActivate() {
    try {
        QCoreApplication::processEvents();
        WaitCursor wait;
        const std::string body = HTTP::Instance().Get(IConfig::Instance().GetString("JoinLink") + m_sRid);
        const std::string key = ExtractKeyValue(body);
        if (key.empty()) {
            ShowFailure("SERVER IS DOWN !");
            return;
        }
        if (!m_pTargetList)
            throw KordaxError("There is no server list to add the server to !");
        ServerItem* server = m_pTargetList->FindOrAddByRid(StrToInt(m_sRid), m_nStatsFlag != 0);
        server->SetFromKey("NK=" + key + "&CK=&");
        server->SetGameName(m_sServerName);
        server->m_sCountry = m_sCountry;
        server->m_sAllowSkins = m_sSkins;
        server->ResetRow();
        m_pTargetList->RemoveDuplicate(server);
        server->VexaPing();
        m_bFailed = false;
        m_pTimer->setInterval(kSuccessCloseMs);
        m_pTimer->start();
    } catch (const std::exception&) {
        ShowFailure("NO RESPONSE FROM VEXA !");
    }
}

void TfrmGetServerInfo::ShowFailure(const char* text) {
    QPalette palette = m_ppnlMessage->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_ppnlMessage->setPalette(palette);
    m_ppnlMessage->setText(QString::fromLatin1(text));
    m_pTimer->setInterval(kFailureCloseMs);
    m_pTimer->start();
}

void TfrmGetServerInfo::m_pTimerTimer() {
    m_pTimer->stop();
    accept();
}
