#pragma once

#include "browser/widgets/WebPane.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QProgressBar;
class QWidget;
class ServerList;
class ServerLists;

// The lobby browser and the news strip: the browser tool bar's commands,
// the loading bar, the strip that hides itself when its page is no news page,
// and the lobby's join links, which become server entries of the shown list
// instead of downloads. The browser engine's library is loaded, and the engine
// started, once the window has painted itself: the pages asked for before
// wait for it, and the panes stay empty until then. Without the engine (its
// library or its helper program missing) the lobby's place says so, the news
// strip stays away and the browser's commands are off; everything else works.
// The window makes the controls and wires their signals here; the pane
// reaches back only through Host. Failures are shown in the program's error
// box over the window.
class LobbyPane : public QObject {
public:
    // What the pane works on: the window (the owner of its dialogs and boxes,
    // whose first paint starts the engine), the places of both browsers,
    // which their views fill, the news strip's panel, the loading bar, Back
    // and Forward, which follow the history, and the browser's other commands.
    struct Controls {
        QWidget* window;
        QWidget* lobby;
        QWidget* news;
        QFrame* newsPanel;
        QProgressBar* loading;
        QAction* back;
        QAction* forward;
        std::vector<QAction*> commands;
    };
    // What it needs of the window.
    struct Host {
        // The lists model; null before start-up made it and after a failed start.
        std::function<ServerLists*()> lists;
        // The list shown, made as "Default" first when there is none.
        std::function<ServerList*()> shownOrDefaultList;
        // A join link added a server to the shown list: it is unsaved, sorted in and shown.
        std::function<void()> joined;
    };

    LobbyPane(Controls controls, Host host);
    ~LobbyPane() override;

    // HomePageBrowser of the settings, however long it is.
    static QUrl HomePageUrl();
    // Loads the page into the browser, or, before the window was shown, once it has painted itself.
    void LoadWhenShown(WebPane::Kind browser, const QUrl& url);
    // The window is shown for the first time: the pages asked for load after its first paint.
    void LoadPagesWhenShown();
    void NavigateHome();
    // What Stop does in the browser: the page stops loading.
    void StopLoading();
    // The news strip's height as the settings keep it: its own, or the one it had when its page hid it.
    int NewsHeight() const;

    // Browser commands.
    void m_ptbBackClick();
    void m_ptbForwardClick();
    void m_ptbRefreshClick();
    void m_ptbHomeClick();

    // Browser events: history state, a page starting to load, the news page
    // loaded, and every navigation of the lobby browser before it happens
    // (false cancels it).
    void wwwCommandStateChange();
    void wwwLoadStarted();
    void wwwNewsDocumentComplete(bool loaded);
    bool wwwBeforeNavigate2(const QUrl& url, bool mainFrame, bool clicked);

private:
    // The browser engine starts with the first page, so the window can show
    // first: true when both browsers are there.
    bool CreateBrowserPages();
    // Without the engine: the lobby's place says why, once.
    void ShowEngineMissing(const QString& why);
    WebPane* Browser(WebPane::Kind browser) const;
    void LoadPendingPages();
    // The part of a join link's interception that may wait: reading the
    // lobby page (answered to JoinFromLobbyPage) and running the server info window.
    void InterceptJoinLink(const QUrl& url, bool statsLink, const std::string& rid);
    void JoinFromLobbyPage(const std::string& html, const QUrl& url, bool statsLink, const std::string& rid);
    // A step of the lobby browser (back, forward, reload) under the busy cursor.
    void Browse(void (WebPane::*step)());
    void ShowError(const std::string& message) const;
    void Guarded(const std::function<void()>& body) const;

    Controls m_Controls;
    Host m_Host;
    std::unique_ptr<WebPane> m_pLobbyBrowser;
    std::unique_ptr<WebPane> m_pNewsBrowser;
    bool m_bEngineTried = false;
    bool m_bShown = false;
    bool m_bIntercepting = false;
    std::vector<std::pair<WebPane::Kind, QUrl>> m_vPendingLoads;
    // The news strip's height when its page hid it: what the settings keep.
    int m_nHiddenNewsHeight = -1;
};
