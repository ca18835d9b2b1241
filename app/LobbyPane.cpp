// The lobby browser: its tool bar, the news strip, and the join links of the
// lobby, which become server entries instead of downloads.
#include "app/LobbyPane.h"

#include "browser/LobbyPage.h"
#include "browser/widgets/TfrmGetServerInfo.h"
#include "browser/widgets/WebPaneLibrary.h"
#include "config/IConfig.h"
#include "platform/KordaxError.h"
#include "serverlists/ServerLists.h"
#include "serverlists/widgets/QtServerViews.h"
#include "util/StringUtils.h"
#include "util/widgets/ErrorBox.h"
#include "util/widgets/QtText.h"
#include "util/widgets/WaitCursor.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

LobbyPane::LobbyPane(Controls controls, Host host) : m_Controls(std::move(controls)), m_Host(std::move(host)) {}

// The browsers go first, and tell the pane nothing on their way.
LobbyPane::~LobbyPane() = default;

void LobbyPane::ShowError(const std::string& message) const {
    ShowErrorBox(m_Controls.window, message);
}

void LobbyPane::Guarded(const std::function<void()>& body) const {
    RunGuarded(m_Controls.window, body);
}

QUrl LobbyPane::HomePageUrl() {
    return QUrl(ToQString(IConfig::Instance().Get(kHomePageBrowser)));
}

void LobbyPane::NavigateHome() {
    if (CreateBrowserPages())
        m_pLobbyBrowser->Load(HomePageUrl());
}

void LobbyPane::LoadWhenShown(WebPane::Kind browser, const QUrl& url) {
    if (!m_bShown)
        m_vPendingLoads.emplace_back(browser, url);
    else if (CreateBrowserPages())
        Browser(browser)->Load(url);
}

WebPane* LobbyPane::Browser(WebPane::Kind browser) const {
    return browser == WebPane::Kind::Lobby ? m_pLobbyBrowser.get() : m_pNewsBrowser.get();
}

namespace {
// What fills a browser's place: its view, or the note that says why there is
// none. The place gives it the focus, and its name for a screen reader; the
// focus chain reaches it where the place stands.
void PutInPlace(QWidget* place, QWidget* content) {
    if (content->objectName().isEmpty())
        content->setObjectName(place->objectName() + QLatin1String("Page"));
    if (content->accessibleName().isEmpty())
        content->setAccessibleName(place->accessibleName());
    place->layout()->addWidget(content);
    place->setFocusProxy(content);
    QWidget::setTabOrder(place, content);
    place->show();
}
}  // namespace

bool LobbyPane::CreateBrowserPages() {
    if (m_bEngineTried)
        return m_pLobbyBrowser && m_pNewsBrowser;
    m_bEngineTried = true;
    WebPane::Events lobby;
    lobby.urlChanged = [this] { wwwCommandStateChange(); };
    lobby.loadStarted = [this] { wwwLoadStarted(); };
    lobby.loadProgress = [loading = m_Controls.loading](int percent) { loading->setValue(percent); };
    lobby.loadFinished = [this](bool) {
        wwwCommandStateChange();
        m_Controls.loading->hide();
    };
    lobby.navigation = [this](const QUrl& url, bool mainFrame, bool clicked) {
        return wwwBeforeNavigate2(url, mainFrame, clicked);
    };
    WebPane::Events news;
    news.loadFinished = [this](bool loaded) { wwwNewsDocumentComplete(loaded); };
    m_pLobbyBrowser = WebPaneLibrary::Make(m_Controls.lobby, WebPane::Kind::Lobby, lobby);
    if (m_pLobbyBrowser)
        m_pNewsBrowser = WebPaneLibrary::Make(m_Controls.news, WebPane::Kind::News, news);
    if (!m_pLobbyBrowser || !m_pNewsBrowser) {
        m_pLobbyBrowser.reset();
        m_pNewsBrowser.reset();
        ShowEngineMissing(WebPaneLibrary::Missing());
        return false;
    }
    PutInPlace(m_Controls.lobby, m_pLobbyBrowser->View());
    PutInPlace(m_Controls.news, m_pNewsBrowser->View());
    return true;
}

void LobbyPane::ShowEngineMissing(const QString& why) {
    auto* note = new QLabel(why, m_Controls.lobby);
    note->setObjectName(QStringLiteral("wwwMissing"));
    note->setAccessibleName(why);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    note->setFocusPolicy(Qt::StrongFocus);
    note->setMargin(12);
    PutInPlace(m_Controls.lobby, note);
    // The strip has nothing to show this run; the next start has it at the height it had.
    if (!m_Controls.newsPanel->isHidden()) {
        m_nHiddenNewsHeight = m_Controls.newsPanel->height();
        m_Controls.newsPanel->hide();
    }
    for (QAction* command : m_Controls.commands)
        command->setEnabled(false);
    m_Controls.back->setEnabled(false);
    m_Controls.forward->setEnabled(false);
}

int LobbyPane::NewsHeight() const {
    return m_Controls.newsPanel->isHidden() ? m_nHiddenNewsHeight : m_Controls.newsPanel->height();
}

namespace {
// Runs a task a moment after the window has painted itself for the first
// time, so the event loop gets to put it on the screen before the task
// holds it; or after a second at the latest, should no paint come (a start
// minimised, say).
class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(QWidget* window, QObject* owner, std::function<void()> task)
        : QObject(owner), m_task(std::move(task)) {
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

void LobbyPane::LoadPagesWhenShown() {
    m_bShown = true;
    new FirstPaintWatcher(m_Controls.window, this, [this] { LoadPendingPages(); });
}

void LobbyPane::LoadPendingPages() {
    const auto pending = std::exchange(m_vPendingLoads, {});
    if (CreateBrowserPages())
        for (const auto& [browser, url] : pending)
            Browser(browser)->Load(url);
}

void LobbyPane::m_ptbHomeClick() {
    Guarded([this] {
        WaitCursor wait;
        NavigateHome();
    });
}

void LobbyPane::Browse(void (WebPane::*step)()) {
    Guarded([this, step] {
        WaitCursor wait;
        if (m_pLobbyBrowser)
            (m_pLobbyBrowser.get()->*step)();
    });
}

void LobbyPane::m_ptbBackClick() {
    Browse(&WebPane::Back);
}

void LobbyPane::m_ptbForwardClick() {
    Browse(&WebPane::Forward);
}

void LobbyPane::StopLoading() {
    WaitCursor wait;
    if (m_pLobbyBrowser)
        m_pLobbyBrowser->Stop();
}

void LobbyPane::m_ptbRefreshClick() {
    Browse(&WebPane::Reload);
}

void LobbyPane::wwwCommandStateChange() {
    m_Controls.back->setEnabled(m_pLobbyBrowser->CanGoBack());
    m_Controls.forward->setEnabled(m_pLobbyBrowser->CanGoForward());
}

void LobbyPane::wwwLoadStarted() {
    m_Controls.loading->setValue(0);
    m_Controls.loading->setToolTip(
        QCoreApplication::translate("LobbyPane", "Loading %1").arg(m_pLobbyBrowser->Url().toString()));
    m_Controls.loading->show();
}

void LobbyPane::wwwNewsDocumentComplete(bool loaded) {
    // A page that failed to load shows the engine's error page, whatever its title says.
    try {
        const std::string title = loaded ? StringUtils::ToLower(m_pNewsBrowser->Title()) : std::string();
        if (title.find("news") == std::string::npos && !m_Controls.newsPanel->isHidden()) {
            // Hidden for this run only: the next start shows the strip at the height it had.
            m_nHiddenNewsHeight = m_Controls.newsPanel->height();
            m_Controls.newsPanel->hide();
        }
    } catch (...) {
    }
}

bool LobbyPane::wwwBeforeNavigate2(const QUrl& url, bool mainFrame, bool clicked) {
    // Only the lobby's own pages may join: not an advert, a frame of another
    // site, or a file:, javascript: or data: address.
    std::vector<std::string> lobbyHosts;
    const IConfig& config = IConfig::Instance();
    for (const char* key : {kHomePageBrowser.Name, kJoinLink.Name, kJoinStatsLink.Name})
        lobbyHosts.push_back(FromQString(QUrl(ToQString(config.GetStringOrEmpty(key))).host()));
    if (!MayBeLobbyJoin(FromQString(url.scheme()), FromQString(url.host()), lobbyHosts, mainFrame, clicked))
        return true;
    const std::string text = FromQString(url.toString());
    const JoinLinkKind kind = ClassifyJoinLink(text);
    if (kind == JoinLinkKind::None || !m_Host.lists())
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
        QTimer::singleShot(
            0, this, [this, url, stats = kind == JoinLinkKind::Stats, rid] { InterceptJoinLink(url, stats, rid); });
    return false;
}

void LobbyPane::InterceptJoinLink(const QUrl& url, bool statsLink, const std::string& rid) {
    // One join at a time: the lobby page is read first, then the server info window runs.
    m_bIntercepting = true;
    auto wait = std::make_shared<WaitCursor>();
    m_pLobbyBrowser->RequestBodyHtml(
        [pane = QPointer<LobbyPane>(this), url, statsLink, rid, wait](const std::string& html) {
            if (pane)
                pane->JoinFromLobbyPage(html, url, statsLink, rid);
        },
        WebPane::kAnswerTimeoutMs);
}

void LobbyPane::JoinFromLobbyPage(const std::string& html, const QUrl& url, bool statsLink, const std::string& rid) {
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
        // Opened, not run in a loop of its own: this is the browser engine's
        // callback. It is modal to the window, and the join goes on when it ends.
        auto* info = new TfrmGetServerInfo(m_Controls.window, statsLink ? 1 : 0, m_Host.shownOrDefaultList(),
                                           room.skins, room.country, room.name, rid);
        info->setAttribute(Qt::WA_DeleteOnClose);
        connect(info, &QDialog::finished, this, [this, info] {
            m_bIntercepting = false;
            try {
                if (!info->m_bFailed)
                    m_Host.joined();
            } catch (const KordaxError& e) {
                ShowError(e.Message());
            }
        });
        info->open();
    } catch (const KordaxError& e) {
        ShowError(e.Message());
        // A link that could not be read is followed after all, as if nobody had stopped it.
        m_pLobbyBrowser->PassOnce(url);
        m_pLobbyBrowser->Load(url);
        m_bIntercepting = false;
    }
}
