// "Tell me when..." and "Join when a slot frees" on real widgets: a game
// server played by the test goes full, frees a slot, goes down and comes
// back; the desktop notifications go to a stand-in notification service on
// the session bus of the test's own dbus-run-session, which offers actions
// when the test says so and plays the player picking one.
#include "TfrmMainFixture.h"
#include "serverlists/widgets/ServerTableModel.h"
#include "app/DesktopNotifier.h"
#include "app/TfrmTellMeWhen.h"
#include "platform/Net.h"
#include "platform/UdpSocket.h"
#include "query/VexaProtocol.h"
#include "serverlists/ServerItem.h"
#include "serverlists/ServerList.h"
#include "serverlists/ServerLists.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QLabel>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {
// The notification service, as a desktop has it: tells its capabilities and
// records each notification.
class Notifications : public QDBusVirtualObject {
public:
    struct Shown {
        uint id;
        std::string summary, body;
        QStringList actions;
    };
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QLatin1String("GetCapabilities")) {
            connection.send(message.createReply(QVariant::fromValue(capabilities)));
            return true;
        }
        if (message.member() != QLatin1String("Notify") || message.arguments().size() != 8)
            return false;
        const QList<QVariant> a = message.arguments();
        // Numbered from 100: an id is not an index.
        shown.push_back({uint(100 + shown.size()), a.at(3).toString().toStdString(), a.at(4).toString().toStdString(),
                         a.at(5).toStringList()});
        connection.send(message.createReply(QVariant::fromValue(shown.back().id)));
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
    // The player picks an action of a notification; the signal goes out on bus.
    static void Invoke(const QDBusConnection& bus, uint id, const QString& action) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QString::fromLatin1(DesktopNotifier::kService),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << action;
        bus.send(signal);
    }
    QStringList capabilities{QStringLiteral("body")};
    std::vector<Shown> shown;
};

// A game server on loopback whose players and presence the test sets.
class PlayedServer {
public:
    PlayedServer() {
        uint32_t loopback = 0;
        ParseIPv4("127.0.0.1", loopback);
        m_socket.Open();
        m_socket.Bind(loopback, 0);
        m_thread = std::thread([this] { Serve(); });
    }
    ~PlayedServer() {
        m_stop = true;
        m_wake.Raise();
        m_thread.join();
    }
    std::string Port() const { return std::to_string(m_socket.LocalPort()); }
    std::atomic<int> players{16};
    std::atomic<bool> down{false};

private:
    void Serve() {
        while (!m_stop) {
            if (WaitForDatagram(m_socket, m_wake, 1000) != WaitResult::Readable)
                continue;
            uint8_t buffer[512];
            uint32_t from = 0;
            uint16_t port = 0;
            if (m_socket.ReceiveFrom(buffer, sizeof buffer, from, port) <= 0 || down)
                continue;
            VexaServerState state;
            state.name = "Arena";
            state.players = uint8_t(players.load());
            state.maxPlayers = 16;
            const auto answer = EncodeVexaAnswer(state);
            m_socket.SendTo(answer.data(), answer.size(), from, port);
        }
    }
    UdpSocket m_socket;
    WakeSignal m_wake;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A stand-in game that adds a line to started.txt each time it starts.
std::string CountingGame(const TempAppDir& dir) {
    dir.Write("games/kordax.exe", "#!/bin/sh\necho started >> started.txt\n");
    fs::permissions(dir.Path() + "games/kordax.exe", fs::perms::owner_all);
    return dir.Path() + "games/kordax.exe";
}
}  // namespace

class TfrmMainAlertsTest : public TfrmMainTest {
protected:
    void SetUp() override {
        TfrmMainTest::SetUp();
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus: the tests run under dbus-run-session (Debian package dbus-daemon)";
        m_bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in notifications")));
        ASSERT_TRUE(m_bus->registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &m_service));
        ASSERT_TRUE(m_bus->registerService(QString::fromLatin1(DesktopNotifier::kService)));
    }
    void TearDown() override {
        if (m_bus) {
            m_bus->unregisterService(QString::fromLatin1(DesktopNotifier::kService));
            m_bus->unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
            QDBusConnection::disconnectFromBus(QStringLiteral("stand-in notifications"));
        }
        TfrmMainTest::TearDown();
    }

    // One refresh pass, as the two-second timer makes it, and the answer (if any) applied.
    void Refresh() {
        ServerItem* item = m_window->Lists()->GetCurrentList()->Items().front().get();
        // A query still waiting is given up only after a second.
        if (item->QueryPending())
            QTest::qWait(1100);
        RefreshNow();
        WaitFor([&] { return !item->QueryPending(); }, 800);
        QTest::qWait(50);
    }

    // Keys go to the active window; without a window manager nobody gives it back after a dialog.
    void FocusList() {
        QApplication::setActiveWindow(m_window.get());
        Find<QTreeView>(*m_window, "m_plvServers").setFocus();
    }

    std::string Started() { return fs::exists(m_dir.Path() + "games/started.txt") ? m_dir.Read("games/started.txt") : ""; }

    Notifications m_service;
    std::unique_ptr<QDBusConnection> m_bus;
    PlayedServer m_server;
};

TEST_F(TfrmMainAlertsTest, RulesTellOncePerChangeAndAQueuedJoinStartsTheGameOnce) {
    Set("AutoRefreshMode", "1");
    Set("LaunchName0", "Kordax");
    Set("LaunchPath0", CountingGame(m_dir));
    WriteLists({{"Favourites", {{"127.0.0.1", m_server.Port(), "Arena", ""}}}});
    // Where joining writes the playlist page (the options dialog ends the folder with "/").
    fs::create_directory(m_dir.Path() + "game");
    Set("KordaxFolder", m_dir.Path() + "game/");
    Start();
    ShownRows rows(*m_window);
    rows.Select(0);
    rows.SetCheck(0, Qt::Checked);
    Refresh();  // 16/16

    // Tell me when it has a free slot, and when it answers again.
    m_modals.Expect([](QWidget* modal) {
        auto* dialog = dynamic_cast<TfrmTellMeWhen*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->m_pchkFree->setChecked(true);
        dialog->m_pchkAnswers->setChecked(true);
        dialog->accept();
    });
    FocusList();
    QTest::keyClick(&rows.view, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(WaitFor([&] { return m_modals.Unanswered() == 0; }));
    const std::string address = "127.0.0.1:" + m_server.Port();
    EXPECT_EQ(m_dir.Read("History/alerts.txt"), "Favourites\t" + address + "\tanswers\tfree\n");
    EXPECT_EQ(m_dir.Read("KordaxServers.cfg").find("answers"), std::string::npos);

    Refresh();                 // still full: nothing
    m_server.players = 15;
    Refresh();                 // a slot frees: told
    Refresh();                 // still free: not told again
    m_server.players = 16;
    Refresh();
    m_server.down = true;
    Refresh();
    Refresh();                 // the query before went unanswered
    m_server.down = false;
    m_server.players = 15;
    Refresh();                 // back, with a free slot: both told
    ASSERT_TRUE(WaitFor([&] { return m_service.shown.size() >= 3; }));
    QTest::qWait(200);
    // The time told is that of the answer that came back; the refresh timer
    // may have measured again since, so it is read from the text.
    ASSERT_EQ(m_service.shown.size(), 3u);
    EXPECT_EQ(m_service.shown[0].summary, "Arena has a free slot");
    EXPECT_EQ(m_service.shown[0].body, "15/16 players, " + address);
    EXPECT_EQ(m_service.shown[1].summary, "Arena answers again");
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(
                                       QStringLiteral("[0-9]+ ms, ") + QRegularExpression::escape(QString::fromStdString(address))))
                    .match(QString::fromStdString(m_service.shown[1].body))
                    .hasMatch())
        << m_service.shown[1].body;
    EXPECT_EQ(m_service.shown[2].summary, "Arena has a free slot");
    // A service without actions is offered none.
    for (const Notifications::Shown& shown : m_service.shown)
        EXPECT_TRUE(shown.actions.isEmpty()) << shown.summary;

    // Join when a slot frees: queued on the full server, cancelled by Escape.
    m_server.players = 16;
    Refresh();
    FocusList();
    QTest::keyClick(&rows.view, Qt::Key_J, Qt::ControlModifier);
    EXPECT_TRUE(Find<QAction>(*m_window, "m_pmnuJoinWhenFree").isChecked());
    EXPECT_TRUE(Find<QLabel>(*m_window, "m_plblJoinQueued").isVisibleTo(m_window.get()));
    // Its row shows it too: a badge in the selection's colour at the left of
    // its History cell (looked at with the row neither selected nor focused).
    auto badge = [&] {
        rows.view.clearSelection();
        Find<QLineEdit>(*m_window, "m_pedtFilter").setFocus();
        rows.view.scrollTo(rows.Index(0, ServerTableModel::kHistoryColumn));
        const QRect cell = rows.view.visualRect(rows.Index(0, ServerTableModel::kHistoryColumn));
        const QImage image = rows.view.viewport()->grab().toImage();
        return image.pixelColor(QPoint(cell.left() + 4, cell.center().y()) * image.devicePixelRatio());
    };
    const QColor selection = rows.view.palette().color(QPalette::Highlight);
    EXPECT_EQ(badge(), selection);
    Find<QAction>(*m_window, "m_ptbStop").trigger();
    EXPECT_FALSE(Find<QAction>(*m_window, "m_pmnuJoinWhenFree").isChecked());
    EXPECT_NE(badge(), selection);
    m_server.players = 15;
    Refresh();
    QTest::qWait(300);
    EXPECT_EQ(Started(), "");

    // Queued again: the first free slot starts the game, once.
    m_server.players = 16;
    Refresh();
    FocusList();
    QTest::keyClick(&rows.view, Qt::Key_J, Qt::ControlModifier);
    Refresh();
    QTest::qWait(300);
    EXPECT_EQ(Started(), "");
    m_server.players = 15;
    Refresh();
    ASSERT_TRUE(WaitFor([&] { return Started() == "started\n"; }));
    EXPECT_TRUE(fs::exists(m_dir.Path() + "game/startup.htm"));
    Refresh();
    QTest::qWait(300);
    EXPECT_EQ(Started(), "started\n");
    EXPECT_FALSE(Find<QLabel>(*m_window, "m_plblJoinQueued").isVisibleTo(m_window.get()));
    EXPECT_NE(std::find_if(m_service.shown.begin(), m_service.shown.end(),
                           [](const Notifications::Shown& s) { return s.body.find("starting the game") != std::string::npos; }),
              m_service.shown.end());
    EXPECT_TRUE(m_modals.Problems().empty());
}

// Where the service shows actions, a rule's notification offers "Join now";
// picked, it joins the server as the player would by hand, from whatever
// list is shown meanwhile: the server's list is shown again, its row
// selected, its playlist page written and the game started. Only the
// service's own signal for that notification and that action counts, once.
TEST_F(TfrmMainAlertsTest, JoinNowOnANotificationJoinsItsServerAsByHand) {
    Set("AutoRefreshMode", "1");
    Set("LaunchName0", "Kordax");
    Set("LaunchPath0", CountingGame(m_dir));
    Set("LastServerList", "Favourites");
    const std::string address = "127.0.0.1:" + m_server.Port();
    WriteLists({{"Favourites", {{"127.0.0.1", m_server.Port(), "Arena", ""}}},
                {"Other", {{"127.0.0.1", "1", "Elsewhere", ""}}}});
    m_dir.Write("History/alerts.txt", "Favourites\t" + address + "\tfree\n");
    fs::create_directory(m_dir.Path() + "game");
    Set("KordaxFolder", m_dir.Path() + "game/");
    m_service.capabilities = QStringList{QStringLiteral("actions"), QStringLiteral("body")};
    Start();
    ShownRows rows(*m_window);
    rows.SetCheck(0, Qt::Checked);
    Refresh();  // 16/16
    m_server.players = 15;
    Refresh();
    ASSERT_TRUE(WaitFor([&] { return m_service.shown.size() == 1; }));
    const Notifications::Shown told = m_service.shown[0];
    EXPECT_EQ(told.summary, "Arena has a free slot");
    EXPECT_EQ(told.actions, (QStringList{QStringLiteral("join"), QStringLiteral("Join now")}));

    // The player looks at another list meanwhile.
    auto& lists = Find<QComboBox>(*m_window, "m_pcboLists");
    lists.setCurrentIndex(lists.findText(QStringLiteral("Other")));
    Q_EMIT lists.activated(lists.currentIndex());
    ASSERT_EQ(rows.Entry(0)->GetAddress(), "127.0.0.1:1");

    // Not from the service, another action, another notification: nothing.
    Notifications::Invoke(QDBusConnection::sessionBus(), told.id, QStringLiteral("join"));
    Notifications::Invoke(*m_bus, told.id, QStringLiteral("default"));
    Notifications::Invoke(*m_bus, told.id + 1, QStringLiteral("join"));
    QTest::qWait(300);
    EXPECT_EQ(Started(), "");

    Notifications::Invoke(*m_bus, told.id, QStringLiteral("join"));
    ASSERT_TRUE(WaitFor([&] { return Started() == "started\n"; }));
    EXPECT_EQ(lists.currentText().toStdString(), "Favourites");
    ASSERT_GE(rows.Current(), 0);
    EXPECT_EQ(rows.Entry(rows.Current())->GetAddress(), address);
    EXPECT_TRUE(rows.IsSelected(rows.Current()));
    const std::string page = m_dir.Read("game/startup.htm");
    EXPECT_NE(page.find("Arena"), std::string::npos);
    EXPECT_EQ(page.find("Elsewhere"), std::string::npos);
    Notifications::Invoke(*m_bus, told.id, QStringLiteral("join"));
    QTest::qWait(300);
    EXPECT_EQ(Started(), "started\n");
    EXPECT_TRUE(m_modals.Problems().empty());
}
