// The main window's life cycle (creation, first activation, close and
// destruction) and the header commands that re-apply settings or end the program.
#include "app/TfrmMain.h"
#include "util/widgets/ErrorBox.h"

#include "app/AlertWatcher.h"
#include "app/Donate.h"
#include "app/HistoryKeeper.h"
#include "app/LobbyPane.h"
#include "app/ServerCommands.h"
#include "app/TfrmAbout.h"
#include "app/TfrmIntro.h"
#include "app/UpdateCheckRunner.h"
#include "config/IConfig.h"
#include "icmp/HostNames.h"
#include "icmp/ICMPPingRaw.h"
#include "platform/IcmpSocket.h"
#include "platform/KordaxError.h"
#include "query/VexaProtocol.h"
#include "serverlists/ServerHistory.h"
#include "serverlists/ServerLists.h"
#include "serverlists/ServerRows.h"
#include "serverlists/widgets/QtServerViews.h"
#include "serverlists/widgets/ServerTableModel.h"
#include "update/HTTP.h"
#include "update/widgets/QtUpdatePrompts.h"
#include "util/widgets/BackgroundTask.h"
#include "util/widgets/QtPoster.h"
#include "util/widgets/QtText.h"
#include "util/widgets/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QMessageBox>
#include <QQuickWidget>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

std::string TfrmMain::s_sNewsPage = TfrmMain::kNewsPage;

namespace {
// A pane dragged to nothing is stored as one pixel, so it can be found again.
int32_t KeptHeight(int height) {
    return height == 0 ? 1 : height;
}
}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
    CreateControls();
    // The browser views draw through the graphics stack, and a window on the
    // screen that first meets such a view is made again (the user sees it
    // flash). A hidden child of that kind, there before the first show, has
    // the window made for them from the start.
    (new QQuickWidget(this))->hide();
    m_pSelector = std::make_unique<ComboBoxListSelector>(m_pcboLists);
    UpdateCheckRunner::Host updateHost;
    updateHost.window = this;
    updateHost.saveChangesOnExit = [this] { SaveChangesOnExit(); };
    updateHost.endForUpdate = [this] { EndForUpdate(); };
    updateHost.guarded = [this](const std::function<void()>& body) { Guarded(body); };
    updateHost.waiting = [this](bool waiting) { ShowUpdateWait(waiting); };
    m_pUpdateRunner = std::make_unique<UpdateCheckRunner>(std::move(updateHost));
    CreateCommandsAndLobby();
    ConnectCommands();
    // The refresh runs from creation on, also while a start-up dialog is open;
    // the view is empty until the lists are shown.
    m_pTimerRefresh->start();
    FormCreate();
}

TfrmMain::~TfrmMain() {
    // The children go after this body: their focus moves are no longer the window's.
    disconnect(m_focusMoves);
    // A check still reading the update site stops, and its thread ends before the window's members go.
    m_pUpdateRunner.reset();
    m_pTimerRefresh->stop();
    FormDestroy();
}

void TfrmMain::ShowError(const std::string& message) {
    ShowErrorBox(this, message);
}

void TfrmMain::Guarded(const std::function<void()>& body) {
    RunGuarded(this, body);
}

bool TfrmMain::UpdateCheckRunning() const {
    return m_pUpdateRunner && m_pUpdateRunner->Running();
}

void TfrmMain::EndForUpdate() {
    m_bUpdating = true;
    // Queued, so it reaches the application's loop once the update dialogs
    // have closed.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void TfrmMain::FormCreate() {
    try {
        IConfig& config = IConfig::Instance();
        if (config.Get(kKordaxFolder).empty()) {
            {
                TfrmIntro intro(this);
                intro.exec();
            }
            config.ShowOptions();
            if (config.Get(kKordaxFolder).empty())
                m_bAbortStart = true;
        }
        // The start-up check is made with its settings now; it reads the
        // update site once the window is up (its first activation).
        m_pUpdateRunner->Prepare(true);
        // Without an ICMP socket the window starts all the same, with Ping,
        // Ping All and Trace off; its first activation says what to do.
        const int icmpRefused = ProbeIcmpSocket();
        if (icmpRefused != 0)
            m_sIcmpUnavailable = IcmpSocketErrorMessage(icmpRefused);
        m_pCommands->SetWithoutIcmp(icmpRefused != 0);
        ServerLists::Hooks hooks;
        hooks.selectorClick = [this] { m_pcboListsClick(); };
        // A game answer that changes an entry leaves the lists unsaved, and its row is filtered again.
        hooks.entryChanged = [this](ServerItem& entry) {
            MarkUnsaved();
            FilterServer(entry);
        };
        // The rules hear of every measurement once they are read (StartAlerts).
        hooks.measured = [this](const ServerItem& entry, const HistorySample& sample) {
            AlertsMeasured(entry, sample);
        };
        m_pServerLists = std::make_unique<ServerLists>(
            m_pSelector.get(), m_pRows.get(), QtPoster(),
            icmpRefused == 0 ? ServerLists::Engines::Create : ServerLists::Engines::QueryOnly, std::nullopt,
            std::move(hooks));
        m_pSelector->Select(0);
        m_pLobby->LoadWhenShown(WebPane::Kind::Lobby, LobbyPane::HomePageUrl());
        m_pServerLists->LoadFromFile();
        StartHistory();
        StartAlerts();
        m_pServerLists->ShowCurrentList();
        UpdateListButtons();
        m_pCommands->UpdateServerButtons();

        // The stored size is the window's normal one, also when it was left
        // maximized; it is fitted to this screen and centred on it.
        const QSize normal(config.Get(kWidth), config.Get(kHeight));
        if (config.Get(kMaximized) != 0) {
            PlaceOnScreen(normal);
            ApplyPaneHeights(300, m_nNewsHeight);
        } else {
            PlaceOnScreen(normal);
            const int pageHeight = config.Get(kPageHeight);
            ApplyPaneHeights(pageHeight, config.Get(kBrowserHeight));
        }

        BuildLaunchBar();
        m_plvColumnClick(0);
        m_pLobby->LoadWhenShown(WebPane::Kind::News, QUrl(ToQString(s_sNewsPage)));
    } catch (const KordaxError& e) {
        m_bAbortStart = true;
        ShowError(e.Message());
    } catch (const std::exception& e) {
        m_bAbortStart = true;
        ShowError(e.what());
    }
}

void TfrmMain::FormActivate() {
    if (!m_bFirstActivation || m_bUpdating)
        return;
    Guarded([this] {
        if (m_bAbortStart) {
            // The window is on its way out: no maximizing, and no second box about the
            // settings that already ended the start.
            QTimer::singleShot(0, this, &QWidget::close);
            m_bFirstActivation = false;
            return;
        }
        if (IConfig::Instance().Get(kMaximized) == 1)
            setWindowState(windowState() | Qt::WindowMaximized);
        m_bFirstActivation = false;
        // Once, over the shown window, after its activation has completed.
        if (!m_sIcmpUnavailable.empty())
            QTimer::singleShot(0, this, [this] { ShowError(m_sIcmpUnavailable); });
        // The silent check at start reads the update site while the window is
        // already up; an offer or a broken site's box comes over it later.
        QTimer::singleShot(0, this, [this] { Guarded([this] { m_pUpdateRunner->Run(); }); });
    });
}

void TfrmMain::FormClose() {
    // A closing window is not followed by an offer.
    m_pUpdateRunner->Cancel();
    if (m_bAbortStart || m_bUpdating)
        return;
    Guarded([this] {
        m_pTimerRefresh->stop();
        IConfig& config = IConfig::Instance();
        SaveChangesOnExit();
        SaveHistory();
        config.Set(kLastServerList, m_pSelector->Text());
        config.Set(kPageHeight, KeptHeight(m_ppnlBrowser->height()));
        config.Set(kBrowserHeight, KeptHeight(m_pLobby->NewsHeight()));
        // The normal size, not a maximized window's screen size: un-maximizing next time gives it back.
        const QSize normal = isMaximized() ? normalGeometry().size() : size();
        config.Set(kWidth, normal.width());
        config.Set(kHeight, normal.height());
        config.Set(kMaximized, isMaximized() ? 1 : 0);
        config.Save();
        if (config.Get(kAutoCreateOnExit))
            m_pServerLists->WriteCurrentPlaylist();
    });
}

void TfrmMain::SaveChangesOnExit() {
    if (!m_bUnsaved)
        return;
    if (IConfig::Instance().Get(kAutoSaveOnExit))
        SaveLists();
    else if (QMessageBox::question(this, QApplication::applicationName(), tr("Save changes ? "),
                                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        SaveLists();
}

void TfrmMain::FormDestroy() {
    // The lists go before the controls they are bound to: they clear the view on their way out.
    m_pServerLists.reset();
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Panes that gave way to the list take their stored heights again, as far
    // as the new size allows (maximized, or made larger by hand).
    if (m_bPanesGaveWay)
        ApplyPaneHeights(m_nPageHeight, m_nNewsHeight);
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_bShownOnce)
        return;
    m_bShownOnce = true;
    // The layout has given the splitters their heights only now.
    ApplyPaneHeights(m_nPageHeight, m_nNewsHeight);
    // Without a window manager nothing activates the window: the first show counts as its activation.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
    // The browser engine starts, and the pages load, once the window is on the screen.
    m_pLobby->LoadPagesWhenShown();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TfrmMain::m_ptbOptionsClick() {
    Guarded([this] {
        IConfig& config = IConfig::Instance();
        const std::string homePage = config.Get(kHomePageBrowser);
        if (!config.ShowOptions())
            return;
        HTTP& http = HTTP::Instance();
        http.SetReadTimeout(config.Get(kRetrieveTimeout) * 1000);
        http.SetProxy(uint8_t(config.Get(kProxyType)), config.Get(kProxyServer), uint32_t(config.Get(kProxyPort)),
                      config.Get(kProxyAuth), config.Get(kProxyUserName), config.Get(kProxyPassword));
        if (m_pServerLists)
            m_pServerLists->Vexa().SetLocalPort(config.Get(kDefaultPort));
        BuildLaunchBar();
        if (config.Get(kHomePageBrowser) != homePage)
            m_pLobby->NavigateHome();
    });
}

void TfrmMain::m_ptbStopClick() {
    Guarded([this] {
        // Escape first cancels a join waiting for a free slot.
        if (CancelQueuedJoin())
            return;
        m_pLobby->StopLoading();
        // Stop (Escape) ends every wait on the network, an update check's too.
        m_pUpdateRunner->Cancel();
    });
}

void TfrmMain::m_ptbUpdateClick() {
    Guarded([this] { m_pUpdateRunner->Start(false); });
}

void TfrmMain::m_ptbExitClick() {
    close();
}

void TfrmMain::m_ptbDonateClick() {
    Guarded([this] { OpenDonationPage(this); });
}

void TfrmMain::m_ptbAboutClick() {
    Guarded([this] {
        TfrmAbout about(this);
        about.exec();
    });
}
