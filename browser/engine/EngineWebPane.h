#pragma once

#include "browser/widgets/WebPane.h"

#include <QPointer>

class LobbyWebPage;
class QWebEngineView;

// A pane over a view of the browser engine: the lobby's with its own page
// (LobbyWebPage: the navigation filter, our page for a lobby not reached),
// the news strip's with the engine's plain one.
class EngineWebPane final : public WebPane {
public:
    EngineWebPane(QWidget* parent, Kind kind, const Events& events);
    ~EngineWebPane() override;
    EngineWebPane(const EngineWebPane&) = delete;
    EngineWebPane& operator=(const EngineWebPane&) = delete;

    QWidget* View() override;
    void Load(const QUrl& url) override;
    void Back() override;
    void Forward() override;
    void Reload() override;
    void Stop() override;
    bool CanGoBack() const override;
    bool CanGoForward() const override;
    QUrl Url() const override;
    std::string Title() const override;
    void RequestBodyHtml(std::function<void(const std::string& html)> done, int timeoutMs) override;
    void PassOnce(const QUrl& url) override;

private:
    QPointer<QWebEngineView> m_pView;
    QPointer<LobbyWebPage> m_pLobbyPage;
};
