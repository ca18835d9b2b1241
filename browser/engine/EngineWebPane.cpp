/*
 * Wraps one engine view behind the WebPane interface; most methods pass straight to the view. The
 * lobby kind also gets a LobbyWebPage that filters navigations and lets PassOnce addresses
 * through, and the constructor forwards the view's signals to whichever Events callbacks are set.
 */
#include "browser/engine/EngineWebPane.h"

#include "browser/engine/LobbyWebPage.h"
#include "browser/engine/WebUtils.h"

#include <QWebEngineHistory>
#include <QWebEngineView>

#include <utility>

EngineWebPane::EngineWebPane(QWidget* parent, Kind kind, const Events& events) : m_pView(new QWebEngineView(parent)) {
    QWebEngineView* view = m_pView;
    // Other kinds keep the view's default page, so PassOnce does nothing for them.
    if (kind == Kind::Lobby) {
        m_pLobbyPage = new LobbyWebPage(view);
        m_pLobbyPage->SetNavigationFilter(events.navigation);
        view->setPage(m_pLobbyPage);
    }
    if (events.urlChanged)
        QObject::connect(view, &QWebEngineView::urlChanged, view, [done = events.urlChanged] { done(); });
    if (events.loadStarted)
        QObject::connect(view, &QWebEngineView::loadStarted, view, [done = events.loadStarted] { done(); });
    if (events.loadProgress)
        QObject::connect(view, &QWebEngineView::loadProgress, view, events.loadProgress);
    if (events.loadFinished)
        QObject::connect(view, &QWebEngineView::loadFinished, view, events.loadFinished);
}

// The filter is cleared before the view goes, so no navigation during teardown reaches the
// navigation callback.
EngineWebPane::~EngineWebPane() {
    // The view goes with the pane, and tells nobody on its way.
    if (m_pLobbyPage)
        m_pLobbyPage->SetNavigationFilter({});
    // The QPointer reads null when the view was already deleted, for instance with its parent
    // widget.
    if (m_pView) {
        m_pView->disconnect();
        delete m_pView.data();
    }
}

QWidget* EngineWebPane::View() {
    return m_pView;
}

void EngineWebPane::Load(const QUrl& url) {
    m_pView->load(url);
}

void EngineWebPane::Back() {
    m_pView->back();
}

void EngineWebPane::Forward() {
    m_pView->forward();
}

void EngineWebPane::Reload() {
    m_pView->reload();
}

void EngineWebPane::Stop() {
    m_pView->stop();
}

bool EngineWebPane::CanGoBack() const {
    return m_pView->history()->canGoBack();
}

bool EngineWebPane::CanGoForward() const {
    return m_pView->history()->canGoForward();
}

QUrl EngineWebPane::Url() const {
    return m_pView->url();
}

std::string EngineWebPane::Title() const {
    return WebUtils::GetDocumentTitle(m_pView);
}

void EngineWebPane::RequestBodyHtml(std::function<void(const std::string& html)> done, int timeoutMs) {
    WebUtils::RequestBodyHtml(m_pView, std::move(done), timeoutMs);
}

void EngineWebPane::PassOnce(const QUrl& url) {
    if (m_pLobbyPage)
        m_pLobbyPage->PassOnce(url);
}
