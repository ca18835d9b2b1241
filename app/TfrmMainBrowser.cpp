// The lobby browser: its tool bar, the news strip, and the join links of the
// lobby, which become server entries instead of downloads.
#include "app/TfrmMain.h"

#include "browser/LobbyPage.h"
#include "browser/widgets/LobbyWebPage.h"
#include "browser/widgets/TfrmGetServerInfo.h"
#include "browser/widgets/WebUtils.h"
#include "config/IConfig.h"
#include "platform/KordaxError.h"
#include "serverlists/ServerLists.h"
#include "serverlists/widgets/QtServerViews.h"
#include "util/StringUtils.h"
#include "util/widgets/QtText.h"
#include "util/widgets/WaitCursor.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <utility>

QUrl TfrmMain::HomePageUrl() {
    return QUrl(ToQString(IConfig::Instance().GetString("HomePageBrowser")));
}

void TfrmMain::NavigateHome() {
    CreateBrowserPages();
    www->load(HomePageUrl());
}

void TfrmMain::LoadWhenShown(QWebEngineView* view, const QUrl& url) {
    if (m_bShownOnce) {
        CreateBrowserPages();
        view->load(url);
    }
    else
        m_vPendingLoads.emplace_back(view, url);
}

void TfrmMain::CreateBrowserPages() {
    if (m_pLobbyPage)
        return;
    m_pLobbyPage = new LobbyWebPage(www);
    m_pLobbyPage->SetNavigationFilter(
        [this](const QUrl& url, bool mainFrame, bool clicked) { return wwwBeforeNavigate2(url, mainFrame, clicked); });
    www->setPage(m_pLobbyPage);
    www->show();
    wwwNews->show();
}

namespace {
// Runs a task a moment after the window has painted itself for the first
// time, so the event loop gets to put it on the screen before the task
// holds it; or after a second at the latest, should no paint come (a start
// minimised, say).
class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(QWidget* window, std::function<void()> task) : QObject(window), m_task(std::move(task)) {
        window->installEventFilter(this);
        QTimer::singleShot(kLatestMs, this, [this] { Fire(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(kAfterPaintMs, this, [this] { Fire(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kAfterPaintMs = 30;
    static constexpr int kLatestMs = 1000;

    void Fire() {
        if (m_task)
            std::exchange(m_task, nullptr)();
        deleteLater();
    }

    std::function<void()> m_task;
    bool m_painted = false;
};
}  // namespace

void TfrmMain::LoadPagesWhenShown() {
    new FirstPaintWatcher(this, [this] { LoadPendingPages(); });
}

void TfrmMain::LoadPendingPages() {
    CreateBrowserPages();
    for (const auto& [view, url] : std::exchange(m_vPendingLoads, {}))
        view->load(url);
}

void TfrmMain::m_ptbHomeClick() {
    Guarded([this] {
        WaitCursor wait;
        NavigateHome();
    });
}

void TfrmMain::m_ptbBackClick() {
    Guarded([this] {
        WaitCursor wait;
        www->back();
    });
}

void TfrmMain::m_ptbForwardClick() {
    Guarded([this] {
        WaitCursor wait;
        www->forward();
    });
}

void TfrmMain::m_ptbStopClick() {
    Guarded([this] {
        // Escape first cancels a join waiting for a free slot.
        if (CancelQueuedJoin())
            return;
        WaitCursor wait;
        www->stop();
        // Stop (Escape) ends every wait on the network, an update check's too.
        CancelUpdateCheck();
    });
}

void TfrmMain::m_ptbRefreshClick() {
    Guarded([this] {
        WaitCursor wait;
        www->reload();
    });
}

void TfrmMain::wwwCommandStateChange() {
    m_ptbBack->setEnabled(www->history()->canGoBack());
    m_ptbForward->setEnabled(www->history()->canGoForward());
}

void TfrmMain::wwwNewsDocumentComplete(bool loaded) {
    // A page that failed to load shows the engine's error page, whatever its title says.
    try {
        const std::string title = loaded ? StringUtils::ToLower(WebUtils::GetDocumentTitle(wwwNews)) : std::string();
        if (title.find("news") == std::string::npos && !m_ppnlNews->isHidden()) {
            // Hidden for this run only: the next start shows the strip at the height it had.
            m_nHiddenNewsHeight = m_ppnlNews->height();
            m_ppnlNews->hide();
        }
    } catch (...) {
    }
}

bool TfrmMain::wwwBeforeNavigate2(const QUrl& url, bool mainFrame, bool clicked) {
    // Only the lobby's own pages may join: not an advert, a frame of another
    // site, or a file:, javascript: or data: address.
    std::vector<std::string> lobbyHosts;
    const IConfig& config = IConfig::Instance();
    for (const char* key : {"HomePageBrowser", "JoinLink", "JoinStatsLink"})
        lobbyHosts.push_back(FromQString(QUrl(ToQString(config.GetStringOrEmpty(key))).host()));
    if (!MayBeLobbyJoin(FromQString(url.scheme()), FromQString(url.host()), lobbyHosts, mainFrame, clicked))
        return true;
    const std::string text = FromQString(url.toString());
    const JoinLinkKind kind = ClassifyJoinLink(text);
    if (kind == JoinLinkKind::None || !m_pServerLists)
        return true;
    std::string rid;
    try {
        rid = ExtractRid(text);
    } catch (const KordaxError& e) {
        // The navigation goes on; the box waits until the engine has its answer.
        QTimer::singleShot(0, this, [this, message = e.Message()] { ShowError(message); });
        return true;
    }
    // The engine waits for this answer, and the page's script with it: the
    // rest, which reads the page and runs a modal window, comes right after.
    if (!m_bIntercepting)
        QTimer::singleShot(0, this, [this, url, stats = kind == JoinLinkKind::Stats, rid] {
            InterceptJoinLink(url, stats, rid);
        });
    return false;
}

void TfrmMain::InterceptJoinLink(const QUrl& url, bool statsLink, const std::string& rid) {
    // One join at a time: the lobby page is read first, then the server info window runs.
    m_bIntercepting = true;
    auto wait = std::make_shared<WaitCursor>();
    WebUtils::RequestBodyHtml(www, [this, url, statsLink, rid, wait](const std::string& html) {
        JoinFromLobbyPage(html, url, statsLink, rid);
    });
}

void TfrmMain::JoinFromLobbyPage(const std::string& html, const QUrl& url, bool statsLink, const std::string& rid) {
    bool dialogRan = false;
    try {
        LobbyRoom room;
        try {
            room = ReadLobbyRoom(html, rid, statsLink ? JoinLinkKind::Stats : JoinLinkKind::Room);
        } catch (const KordaxError& e) {
            // The page that holds the link stays: the join file itself is nothing to show.
            ShowError(e.Message());
            m_bIntercepting = false;
            return;
        }
        if (m_pSelector->Text().empty()) {
            m_pServerLists->AddList("Default");
            UpdateListButtons();
        }
        TfrmGetServerInfo info(this, statsLink ? 1 : 0, m_pServerLists->GetCurrentList(), room.skins, room.country,
                               room.name, rid);
        dialogRan = true;
        info.exec();
        if (!info.m_bFailed) {
            MarkUnsaved();
            UpdateServerButtons();
            ResortServers();
            if (QTreeWidgetItem* row = m_plvServers->currentItem(); row && row->isSelected())
                m_plvServers->scrollToItem(row, QAbstractItemView::EnsureVisible);
        }
    } catch (const KordaxError& e) {
        ShowError(e.Message());
        // A link that could not be read is followed after all, as if nobody had stopped it.
        if (!dialogRan) {
            m_pLobbyPage->PassOnce(url);
            www->load(url);
        }
    }
    m_bIntercepting = false;
}
