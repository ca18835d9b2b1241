#pragma once

#include <QUrl>
#include <QWebEnginePage>

#include <functional>

// The lobby browser's page: every new navigation, in any frame and whatever
// started it (a click, a form, the page's own script), is offered to the
// window's filter before the engine follows it; going back, forward or
// reloading is not. The filter must answer at
// once: while it runs, the page's script cannot. A page that cannot be
// loaded is replaced by our own page saying what the lobby is and where its
// address is set (UnreachableLobbyPage), not the engine's error page.
class LobbyWebPage : public QWebEnginePage {
    Q_OBJECT

public:
    // True lets the navigation go on; false cancels it. Told whether the
    // navigation is the main frame's and whether the user clicked a link.
    using NavigationFilter = std::function<bool(const QUrl& url, bool mainFrame, bool clicked)>;

    explicit LobbyWebPage(QObject* parent = nullptr);

    void SetNavigationFilter(NavigationFilter filter) { m_filter = std::move(filter); }
    // The next navigation to this address goes on without asking the filter.
    void PassOnce(const QUrl& url) { m_passOnce = url; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private slots:
    void LoadingChanged(const QWebEngineLoadingInfo& info);

private:
    NavigationFilter m_filter;
    QUrl m_passOnce;
};
