#include "browser/engine/LobbyWebPage.h"

#include "browser/UnreachableLobbyPage.h"
#include "util/widgets/QtText.h"

#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>

namespace {
// The engine's code for a load given up for another one (a click during a load).
constexpr int kAborted = -3;
}  // namespace

LobbyWebPage::LobbyWebPage(QObject* parent) : QWebEnginePage(parent) {
    settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(this, &QWebEnginePage::loadingChanged, this, &LobbyWebPage::LoadingChanged);
}

void LobbyWebPage::LoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || info.errorCode() == kAborted)
        return;
    // Shown under the address that failed, so the window still knows where the browser stands;
    // after the engine's report has returned, which a load from inside it would disturb.
    UnreachableLobbyWords words;
    words.title = FromQString(tr("Lobby not reached"));
    words.heading = FromQString(tr("The lobby could not be reached"));
    words.what =
        FromQString(tr("The lobby is the game network's web site. Its pages list the game rooms, and a "
                       "click on a room's join link adds that server to the server list below."));
    //: HTML: <b> marks the window's captions; name them as the window shows them in this language.
    words.where = FromQString(
        tr("Its address is set in <b>Options</b> (Ctrl+O), page <b>Game Setup</b>, <b>Homepage Browser</b>; the "
           "join page's address beside it, <b>Join Link</b>. <b>Home</b> (Alt+Home) tries again."));
    const QString page =
        ToQString(UnreachableLobbyPage(FromQString(info.url().toString()), FromQString(info.errorString()), words));
    QTimer::singleShot(0, this, [this, page, failed = info.url()] { setHtml(page, failed); });
}

bool LobbyWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // Our own pages come as data: they are no lobby links, whatever address they mention.
    if (url.scheme() == QLatin1String("data"))
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    if (!m_passOnce.isEmpty() && url == m_passOnce) {
        m_passOnce.clear();
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
    // Back, forward and reload go where the user has been: a join page there
    // was shown once, and is shown again rather than joined again.
    if (type == NavigationTypeBackForward || type == NavigationTypeReload)
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    if (m_filter && !m_filter(url, isMainFrame, type == NavigationTypeLinkClicked))
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}
