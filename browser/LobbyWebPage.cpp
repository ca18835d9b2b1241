/*
 * Decides each navigation of the lobby page: the address set by PassOnce goes through once, past
 * the filter, and is then cleared; any other address is refused when a set filter rejects it.
 */
#include "browser/LobbyWebPage.h"

LobbyWebPage::LobbyWebPage(QObject* parent) : QWebEnginePage(parent) {}

bool LobbyWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (!m_passOnce.isEmpty() && url == m_passOnce) {
        m_passOnce.clear();
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
    if (m_filter && !m_filter(url))
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}
