// The lobby in the real browser engine: join links on a lobby page served on
// loopback become entries of the current list, with their key fetched from
// the room's join page and a first game query answered by the simulator.
#include "../app/TfrmMainFixture.h"
#include "../app/WebPanes.h"
#include "HttpSite.h"
#include "ScriptedServer.h"
#include "app/LobbyPane.h"
#include "browser/widgets/TfrmGetServerInfo.h"
#include "browser/engine/WebUtils.h"
#include "query/ChildProcess.h"
#include "serverlists/ServerKey.h"
#include "serverlists/ServerList.h"
#include "serverlists/ServerLists.h"
#include "serverlists/ServerRows.h"
#include "serverlists/widgets/QtServerViews.h"
#include "update/HTTP.h"
#include "util/widgets/QtPoster.h"
#include "util/widgets/QtText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QQuickWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
constexpr int kCountry = 7;
constexpr int kSkins = 6;
constexpr int kPlayers = 2;

// A TCP port that takes connections and never says a word.
class SilentPort {
public:
    SilentPort() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_fd, 8);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
    }
    ~SilentPort() { ::close(m_fd); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/join/"; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

class LobbyTest : public TfrmMainTest {
protected:
    LobbyTest()
        : m_siteDir(Prepare(m_dir.Path() + "site/")),
          m_site(m_siteDir),
          m_sim({"--port", "0", "--name", "Sim Arena", "--players", "3", "--max", "12"}) {
        Set("HomePageBrowser", m_site.Url("lobby.htm"));
        Set("JoinLink", m_site.Url("join/"));
        TfrmMain::s_sNewsPage = m_site.Url("news.htm");
    }
    ~LobbyTest() override { TfrmMain::s_sNewsPage = TfrmMain::kNewsPage; }

    static std::string Prepare(const std::string& dir) {
        fs::create_directories(dir + "join");
        for (const char* page : {"lobby.htm", "news.htm", "plain.htm"})
            fs::copy_file(std::string(KORDAX_TEST_DATA "/lobby/") + page, dir + page);
        return dir;
    }
    std::string SimAddress() const { return "127.0.0.1:" + std::to_string(m_sim.Ports()[0]); }
    // The room's join page carries the simulator's key, or none at all.
    void PublishJoinPage(const std::string& rid, bool withKey = true) {
        std::ofstream(m_siteDir + "join/" + rid)
            << (withKey ? "<html><body>join " + EncodeServerKey(SimAddress()) + "1</body></html>"
                        : "<html><body>This room is closed.</body></html>");
    }

    // Starts the window and waits for the lobby page to finish loading.
    TfrmMain& StartOnLobby() {
        TfrmMain& window = Start();
        QWebEngineView& lobbyView = WebView(window, "www");
        EXPECT_TRUE(WaitFor(
            [&] {
                return lobbyView.url().toString() == ToQString(m_site.Url("lobby.htm")) && !lobbyView.title().isEmpty();
            },
            15000));
        return window;
    }
    // Loads a page into a browser and waits until it has finished.
    static bool LoadAndWait(QWebEngineView* view, const std::string& url) {
        bool finished = false;
        const auto connection = QObject::connect(view, &QWebEngineView::loadFinished, [&finished] { finished = true; });
        view->load(QUrl(ToQString(url)));
        const bool ok = WaitFor([&] { return finished; }, 10000);
        QObject::disconnect(connection);
        return ok;
    }
    // Clicks a link of the lobby page, as the user would.
    void Click(TfrmMain& window, const std::string& id) {
        WebView(window, "www")
            .page()
            ->runJavaScript(ToQString("document.getElementById('" + id + "').click()"));
    }
    // The server info window is expected; it closes itself. Its last text is kept.
    void ExpectServerInfo() {
        m_modals.Expect([this](QWidget* modal) {
            auto* info = qobject_cast<TfrmGetServerInfo*>(modal);
            ASSERT_NE(info, nullptr) << modal->metaObject()->className();
            QObject::connect(info, &QDialog::finished, [this, info] { m_infoText = FromQString(info->m_ppnlMessage->text()); });
        });
    }
    ServerItem* Entry(TfrmMain& window, int32_t rid) {
        ServerList* list = window.Lists()->GetCurrentList();
        if (!list)
            return nullptr;
        for (const auto& item : list->Items())
            if (item->Data().m_nRid == rid)
                return item.get();
        return nullptr;
    }
    // Waits until the entry of the room shows the simulator's answer.
    ServerItem* Answered(TfrmMain& window, int32_t rid) {
        ServerItem* found = nullptr;
        WaitFor([&] {
            found = Entry(window, rid);
            return found && found->Data().m_sPlayers == "3/12";
        }, 10000);
        return found;
    }

    std::string m_siteDir;
    HttpSite m_site;
    VexaSimulator m_sim;
    std::string m_infoText;
};
}  // namespace

TEST_F(LobbyTest, PublicLinkBecomesAQueriedServerAndThePageStays) {
    Set("LastServerList", "Main");
    WriteLists({{"Main", {{"10.0.0.9", "1", "Other", ""}}}});
    PublishJoinPage("123");
    TfrmMain& window = StartOnLobby();
    QWebEngineView& lobbyView = WebView(window, "www");
    const QUrl lobby = lobbyView.url();
    ExpectServerInfo();
    Click(window, "pub");  // rid=123 followed by "&" and more

    ServerItem* server = Answered(window, 123);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->GetAddress(), SimAddress());
    EXPECT_EQ(server->Data().m_sVexaIP, EncodeServerKey(SimAddress()) + "&");
    EXPECT_EQ(server->Data().m_sCountry, "Germany");
    EXPECT_EQ(server->Data().m_sAllowSkins, "Yes");
    EXPECT_FALSE(server->Data().m_bIsStat);
    // The info window closes on its own timer; the row may answer before it does.
    ASSERT_TRUE(WaitFor([&] { return !m_infoText.empty(); }, 10000));
    EXPECT_EQ(m_infoText, "Retrieving ServerInfo, Please Wait !");
    EXPECT_TRUE(Find<QAction>(window, "m_ptbSave").isEnabled());
    const auto countries = Column(kCountry);
    EXPECT_NE(std::find(countries.begin(), countries.end(), "Germany"), countries.end());
    EXPECT_NE(std::find(Column(kSkins).begin(), Column(kSkins).end(), "Yes"), Column(kSkins).end());
    EXPECT_EQ(lobbyView.url(), lobby) << "the join file must not be fetched";
    EXPECT_EQ(m_site.Log().find("joinx_pub.joi"), std::string::npos);
    EXPECT_NE(m_site.Log().find("GET /join/123 "), std::string::npos);
    // The new row is in sorted place and selected rows stay in view.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"10.0.0.9:1", SimAddress()}));
}

// Capitals in the link, a stats link for the same room, the page's own script,
// and a key whose address is already listed under another room.
TEST_F(LobbyTest, EveryKindOfJoinLinkIsIntercepted) {
    Set("LastServerList", "Main");
    WriteLists({{"Main", {}}});
    for (const char* rid : {"77", "123", "321"})
        PublishJoinPage(rid);
    TfrmMain& window = StartOnLobby();
    QWebEngineView& lobbyView = WebView(window, "www");

    ExpectServerInfo();
    Click(window, "pri");  // RID=77
    ServerItem* room77 = Answered(window, 77);
    ASSERT_NE(room77, nullptr);
    EXPECT_EQ(room77->Data().m_sCountry, "Sweden");

    // Room 123 has the same server: the entry of room 77 goes.
    ExpectServerInfo();
    Click(window, "pub");
    ServerItem* room123 = Answered(window, 123);
    ASSERT_NE(room123, nullptr);
    EXPECT_EQ(Entry(window, 77), nullptr);
    EXPECT_FALSE(room123->Data().m_bIsStat);

    // The same room through a stats link: the entry is updated, now a stats server.
    ExpectServerInfo();
    Click(window, "stats123");
    ASSERT_TRUE(WaitFor([&] { return Entry(window, 123) && Entry(window, 123)->Data().m_bIsStat; }, 10000));
    EXPECT_EQ(Entry(window, 123)->Data().m_sCountry, "USA");
    EXPECT_EQ(Entry(window, 123)->Data().m_sAllowSkins, "No");
    EXPECT_EQ(window.Lists()->GetCurrentList()->Items().size(), 1u);

    // A link with a further parameter after the room id, and no other mention of the id.
    PublishJoinPage("79");
    ExpectServerInfo();
    Click(window, "extra");  // rid=79&foo=bar
    ServerItem* room79 = Answered(window, 79);
    ASSERT_NE(room79, nullptr);
    EXPECT_EQ(room79->Data().m_sCountry, "Italy");
    EXPECT_EQ(lobbyView.url().toString(), ToQString(m_site.Url("lobby.htm")));

    // A link the page follows from a timer of its own.
    ExpectServerInfo();
    Click(window, "scripted");
    ASSERT_NE(Answered(window, 321), nullptr);
    EXPECT_EQ(Entry(window, 321)->Data().m_sCountry, "France");
    EXPECT_EQ(Entry(window, 79), nullptr) << "same address again: the older room's entry goes";
    EXPECT_EQ(lobbyView.url().toString(), ToQString(m_site.Url("lobby.htm")));
}

TEST_F(LobbyTest, WithoutAnyListTheDefaultListIsMade) {
    PublishJoinPage("555");
    TfrmMain& window = StartOnLobby();
    QComboBox& lists = Find<QComboBox>(window, "m_pcboLists");
    ASSERT_EQ(lists.count(), 0);
    ExpectServerInfo();
    Click(window, "stats");
    ServerItem* server = Answered(window, 555);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(lists.currentText(), "Default");
    EXPECT_TRUE(server->Data().m_bIsStat);
    EXPECT_EQ(server->Data().m_sCountry, "USA");
}

// A join page that is slow or never answers holds nothing: the wait window is
// painted while the page is awaited and the main window's loop goes on; a
// slow page still adds its server, and Escape ends a wait at once with
// nothing added.
TEST_F(LobbyTest, ASlowOrHangingJoinPageNeverHoldsTheWindow) {
    Set("LastServerList", "Main");
    WriteLists({{"Main", {}}});
    ScriptedServer slow(
        {{1500, ScriptedServer::Response("<html><body>join " + EncodeServerKey(SimAddress()) + "1</body></html>")}});
    Set("JoinLink", slow.Url("join/"));
    TfrmMain& window = StartOnLobby();

    // What the user sees while waiting: the window's text painted, the main window's loop running.
    // Watched from before the click: the first paint may come before anybody sees the window.
    struct Waiting : QObject {
        TfrmGetServerInfo* info = nullptr;
        bool painted = false;
        bool loopRan = false;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* label = qobject_cast<QLabel*>(watched);
            if (event->type() == QEvent::Paint && label && qobject_cast<TfrmGetServerInfo*>(label->window()) &&
                label->text() == "Retrieving ServerInfo, Please Wait !")
                painted = true;
            return false;
        }
    } waiting;
    qApp->installEventFilter(&waiting);
    auto watch = [&](QWidget* modal) {
        waiting.info = qobject_cast<TfrmGetServerInfo*>(modal);
        ASSERT_NE(waiting.info, nullptr) << modal->metaObject()->className();
        // The main window's loop runs while the page is still awaited (no closing timer yet).
        QTimer::singleShot(300, &window, [&waiting] {
            waiting.loopRan = waiting.info && waiting.info->isVisible() && !waiting.info->m_pTimer->isActive();
        });
    };
    m_modals.Expect(watch);
    Click(window, "pub");
    ServerItem* server = Answered(window, 123);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->GetAddress(), SimAddress());
    EXPECT_TRUE(waiting.painted);
    EXPECT_TRUE(waiting.loopRan);

    // A page that never comes: only Escape ends the wait, well before the client's time-out.
    SilentPort silent;
    IConfig::Instance().SetString("JoinLink", silent.Url());
    HTTP::Instance().SetReadTimeout(60000);
    waiting.painted = waiting.loopRan = false;
    bool closedByEscape = false;
    m_modals.Expect([&](QWidget* modal) {
        watch(modal);
        QTimer::singleShot(400, modal, [&, modal] {
            QTest::keyClick(modal, Qt::Key_Escape);
            closedByEscape = true;
        });
    });
    const size_t entries = window.Lists()->GetCurrentList()->Items().size();
    // The first wait window closes on its own timer after its page came (later on a
    // loaded machine); a room is joined one at a time.
    ASSERT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }, 10000));
    Click(window, "pri");
    ASSERT_TRUE(WaitFor([&] { return closedByEscape && !QApplication::activeModalWidget(); }, 10000));
    EXPECT_TRUE(waiting.painted);
    EXPECT_TRUE(waiting.loopRan);
    EXPECT_EQ(Entry(window, 77), nullptr);
    EXPECT_EQ(window.Lists()->GetCurrentList()->Items().size(), entries);
    HTTP::Instance().SetReadTimeout(10000);
}

// A lobby page with hostile parts joins nothing: a frame of another host that
// sends itself to a join link, a script that follows a join link of another
// host, file: and javascript: links. No server info window, nothing added.
TEST_F(LobbyTest, HostileLinksOnTheLobbyPageJoinNothing) {
    Set("LastServerList", "Main");
    WriteLists({{"Main", {}}});
    PublishJoinPage("123");  // a key waits: a join would add a server
    const std::string otherDir = m_dir.Path() + "other/";
    fs::create_directories(otherDir);
    std::ofstream(otherDir + "frame.htm")
        << "<html><body><script>location.href = '" + m_site.Url("joinx_pub.joi?rid=123") + "';</script></body></html>";
    // Served as a page: the address still holds "joinx_pub.joi?rid=".
    fs::create_directories(otherDir + "joinx_pub.joi");
    std::ofstream(otherDir + "joinx_pub.joi/index.html")
        << "<html><head><title>Other host</title></head><body>x</body></html>";
    HttpSite other(otherDir, "127.0.0.2");
    std::ofstream(m_siteDir + "hostile.htm")
        << "<html><head><title>Hostile</title></head><body>\r\n"
           "<iframe src=\"" + other.Url("frame.htm") + "\"></iframe>\r\n"
           "<a id=\"otherhost\" href=\"#\" onclick=\"location.href = '" + other.Url("joinx_pub.joi/?rid=42") +
           "'; return false;\">other</a>\r\n"
           "<a id=\"file\" href=\"file:///tmp/joinx_pub.joi?rid=123\">file</a>\r\n"
           "<a id=\"js\" href=\"javascript:void('joinx_pub.joi?rid=123')\">js</a>\r\n"
           "</body></html>";
    TfrmMain& window = StartOnLobby();
    QWebEngineView& lobbyView = WebView(window, "www");
    ASSERT_TRUE(LoadAndWait(&lobbyView, m_site.Url("hostile.htm")));
    // The frame has sent itself to the lobby's join link by now.
    ASSERT_TRUE(WaitFor([&] { return m_site.Log().find("GET /joinx_pub.joi?rid=123") != std::string::npos; }, 10000));
    for (const char* link : {"file", "js"})
        Click(window, link);
    QTest::qWait(500);
    Click(window, "otherhost");
    ASSERT_TRUE(WaitFor([&] { return lobbyView.title() == "Other host"; }, 10000));
    QTest::qWait(300);
    EXPECT_TRUE(m_modals.Seen().empty()) << m_modals.Seen().front();
    EXPECT_TRUE(window.Lists()->GetCurrentList()->Items().empty());
    EXPECT_EQ(m_site.Log().find("GET /join/123"), std::string::npos) << "no key was asked for";
}

// A join page whose key is not a key of a host and port adds nothing: markup
// that would inject a server into the list file or a script into a page,
// line breaks, a whole page of text.
TEST_F(LobbyTest, JoinPagesWithHostileKeysAddNothing) {
    Set("LastServerList", "Main");
    WriteLists({{"Main", {}}});
    TfrmMain& window = StartOnLobby();
    const std::string bodies[] = {
        "NK=x\"<\\VALUE><\\SERVER><SERVER NAME = \"injected\">\"&CK=",
        "NK=</TITLE><script>alert(1)</script>&CK=",
        "NK=" + EncodeServerKey(SimAddress()).substr(3, 5) + "\r\n" + "x&CK=",
        "NK=" + std::string(5000, 'h') + "&CK=",
        "NK=a&b=c&CK=",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body.substr(0, 60));
        std::ofstream(m_siteDir + "join/123") << "<html><body>" + body + "</body></html>";
        m_infoText.clear();
        ExpectServerInfo();
        Click(window, "pub");
        ASSERT_TRUE(WaitFor([&] { return !m_infoText.empty(); }, 10000));
        EXPECT_EQ(m_infoText, "SERVER IS DOWN !");
        EXPECT_TRUE(window.Lists()->GetCurrentList()->Items().empty());
        EXPECT_FALSE(Find<QAction>(window, "m_ptbSave").isEnabled());
    }
}

TEST_F(LobbyTest, RoomsThatCannotBeJoinedChangeNothing) {
    Set("LastServerList", "Main");
    WriteLists({{"Main", {}}});
    PublishJoinPage("404", false);
    TfrmMain& window = StartOnLobby();
    QWebEngineView& lobbyView = WebView(window, "www");
    QAction& save = Find<QAction>(window, "m_ptbSave");

    // A join page without a key: the window says so in red and nothing is added.
    ExpectServerInfo();
    Click(window, "down");
    ASSERT_TRUE(WaitFor([&] { return !m_infoText.empty(); }, 10000));
    EXPECT_EQ(m_infoText, "SERVER IS DOWN !");
    EXPECT_TRUE(window.Lists()->GetCurrentList()->Items().empty());
    EXPECT_FALSE(save.isEnabled());

    // A join page that never answers runs into the client's time-out.
    SilentPort silent;
    IConfig::Instance().SetString("JoinLink", silent.Url());
    HTTP::Instance().SetReadTimeout(1000);
    m_infoText.clear();
    ExpectServerInfo();
    Click(window, "pub");
    ASSERT_TRUE(WaitFor([&] { return !m_infoText.empty(); }, 10000));
    EXPECT_EQ(m_infoText, "NO RESPONSE FROM VEXA !");
    EXPECT_TRUE(window.Lists()->GetCurrentList()->Items().empty());

    // A link without its row on the page: a clear message, nothing added, and
    // the lobby page stays (the join file is nothing to show).
    const QUrl lobby = lobbyView.url();
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    Click(window, "norow");
    ASSERT_TRUE(WaitFor([&] { return m_modals.Unanswered() == 0; }, 10000));
    EXPECT_EQ(m_modals.Seen().back(), "The lobby page holds no link to room 999 !");
    QTest::qWait(300);
    EXPECT_EQ(lobbyView.url(), lobby);
    EXPECT_EQ(m_site.Log().find("rid=999"), std::string::npos);

    // A join link without a room id is reported, and the navigation goes on.
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    ASSERT_TRUE(LoadAndWait(&lobbyView, m_site.Url("lobby.htm")));
    Click(window, "norid");
    ASSERT_TRUE(WaitFor([&] { return lobbyView.url().toString().contains("room=1"); }, 10000));
    EXPECT_EQ(m_modals.Seen().back(), "Unable to extract RID !");
    EXPECT_TRUE(window.Lists()->GetCurrentList()->Items().empty());
    EXPECT_FALSE(save.isEnabled());
}

TEST_F(LobbyTest, NewsStripFollowsTheTitleOfItsPage) {
    TfrmMain& window = StartOnLobby();
    QWebEngineView& newsView = WebView(window, "wwwNews");
    QFrame& strip = Find<QFrame>(window, "m_ppnlNews");
    // "KORDAX NEWS": the strip stays.
    ASSERT_TRUE(WaitFor([&] { return newsView.title() == "KORDAX NEWS"; }, 10000));
    QTest::qWait(200);
    EXPECT_TRUE(strip.isVisible());
    const int height = strip.height();
    ASSERT_GT(height, 1);
    // A page without the word hides it, for the rest of the run.
    newsView.load(QUrl(ToQString(m_site.Url("plain.htm"))));
    ASSERT_TRUE(WaitFor([&] { return strip.isHidden(); }, 10000));
    ASSERT_TRUE(LoadAndWait(&newsView, m_site.Url("news.htm")));
    QTest::qWait(200);
    EXPECT_TRUE(strip.isHidden());
    // Not for good: the settings keep the height it had, not a hidden strip's.
    CloseAndDestroy();
    EXPECT_EQ(SettingValue("BrowserHeight"), std::to_string(height));
}

TEST_F(LobbyTest, BackAndForwardFollowTheHistory) {
    TfrmMain& window = StartOnLobby();
    QWebEngineView& lobbyView = WebView(window, "www");
    QAction& back = Find<QAction>(window, "m_ptbBack");
    QAction& forward = Find<QAction>(window, "m_ptbForward");
    EXPECT_FALSE(back.isEnabled());
    EXPECT_FALSE(forward.isEnabled());
    lobbyView.load(QUrl(ToQString(m_site.Url("plain.htm"))));
    ASSERT_TRUE(WaitFor([&] { return lobbyView.title() == "Weekly results" && back.isEnabled(); }, 10000));
    back.trigger();
    ASSERT_TRUE(WaitFor([&] { return forward.isEnabled() && !back.isEnabled(); }, 10000));
    // Home goes to HomePageBrowser whatever its length.
    const std::string longHome = m_site.Url("lobby.htm?pad=" + std::string(150, 'x'));
    IConfig::Instance().SetString("HomePageBrowser", longHome);
    Find<QAction>(window, "m_ptbHome").trigger();
    EXPECT_TRUE(WaitFor([&] { return lobbyView.url().toString() == ToQString(longHome); }, 10000));

    // A join page reached once (a link whose room id cannot be read is followed)
    // is shown again by Back, never joined again.
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    Click(window, "norid");
    ASSERT_TRUE(WaitFor([&] { return lobbyView.url().toString().contains("room=1"); }, 10000));
    EXPECT_EQ(m_modals.Seen(), std::vector<std::string>{"Unable to extract RID !"});
    ASSERT_TRUE(LoadAndWait(&lobbyView, m_site.Url("plain.htm")));
    back.trigger();
    ASSERT_TRUE(WaitFor([&] { return lobbyView.url().toString().contains("room=1"); }, 10000));
    QTest::qWait(500);
    EXPECT_EQ(m_modals.Seen(), std::vector<std::string>{"Unable to extract RID !"});
}

// While a page loads, a bar over it says so; it goes when the page is in.
TEST_F(LobbyTest, ALoadingPageShowsItsBar) {
    ScriptedServer slow({{1000, ScriptedServer::Response("<html><head><title>Slow</title></head><body>x</body></html>")}});
    TfrmMain& window = StartOnLobby();
    QProgressBar& loading = Find<QProgressBar>(window, "m_pgbLoading");
    QWebEngineView& lobbyView = WebView(window, "www");
    EXPECT_TRUE(WaitFor([&] { return loading.isHidden(); }, 10000)) << "the lobby never finished";
    bool finished = false;
    QObject::connect(&lobbyView, &QWebEngineView::loadFinished, [&finished] { finished = true; });
    lobbyView.load(QUrl(ToQString(slow.Url("slow.htm"))));
    EXPECT_TRUE(WaitFor([&] { return loading.isVisible(); }, 5000));
    EXPECT_FALSE(finished);
    EXPECT_TRUE(WaitFor([&] { return finished; }, 10000));
    EXPECT_TRUE(loading.isHidden());
}

// A home page nobody answers (a fresh install's shipped address) shows our
// page about the lobby, and a working address set later is reached by Home.
TEST_F(LobbyTest, UnreachableHomePageShowsWhatTheLobbyIsAndWhereToSetIt) {
    const RefusedPort nobody;
    const std::string home = nobody.Url();
    Set("HomePageBrowser", home);
    TfrmMain& window = Start();
    QWebEngineView& lobbyView = WebView(window, "www");
    ASSERT_TRUE(WaitFor([&] { return lobbyView.title() == "Lobby not reached"; }, 15000))
        << FromQString(lobbyView.title());
    std::string body;
    bool answered = false;
    WebUtils::RequestBodyHtml(&lobbyView, [&](const std::string& html) {
        body = html;
        answered = true;
    });
    ASSERT_TRUE(WaitFor([&] { return answered; }, 10000));
    EXPECT_NE(body.find(home), std::string::npos) << body;
    EXPECT_NE(body.find("Homepage Browser"), std::string::npos) << body;

    IConfig::Instance().SetString("HomePageBrowser", m_site.Url("lobby.htm"));
    Find<QAction>(window, "m_ptbHome").trigger();
    EXPECT_TRUE(WaitFor([&] { return lobbyView.title() == "Kordax lobby"; }, 15000));
}

// The pane alone, over a bare window and lists of its own: a join link of
// the lobby becomes an entry of the shown list, the pane tells its host, and
// the lobby page stays.
TEST_F(LobbyTest, ThePaneAloneTurnsAJoinLinkIntoAnEntryOfTheShownList) {
    WriteSettings();
    PublishJoinPage("123");
    QMainWindow window;
    window.resize(800, 600);
    // As the main window does: a window that first meets a browser view on
    // the screen is made again, unless such a child was there before it showed.
    (new QQuickWidget(&window))->hide();
    // The browsers' places, which their views fill once the engine's library is loaded.
    auto* lobbyPlace = new QWidget(&window);
    lobbyPlace->setObjectName("www");
    new QVBoxLayout(lobbyPlace);
    auto* panel = new QFrame(&window);
    auto* newsPlace = new QWidget(panel);
    new QVBoxLayout(newsPlace);
    auto* loading = new QProgressBar(&window);
    auto* back = new QAction(&window);
    auto* forward = new QAction(&window);
    QComboBox combo;
    ComboBoxListSelector selector(&combo);
    ServerRows rows;
    ServerLists lists(&selector, &rows, QtPoster(), ServerLists::Engines::QueryOnly, 0);
    ServerList* shown = lists.AddList("Main");
    int joined = 0;
    LobbyPane::Host host;
    host.lists = [&] { return &lists; };
    host.shownOrDefaultList = [&] { return shown; };
    host.joined = [&] { ++joined; };
    LobbyPane pane({&window, lobbyPlace, newsPlace, panel, loading, back, forward, {}}, std::move(host));
    const QUrl page(ToQString(m_site.Url("lobby.htm")));
    pane.LoadWhenShown(WebPane::Kind::Lobby, page);
    window.show();
    pane.LoadPagesWhenShown();
    QWebEngineView* lobby = &WebView(window, "www");
    ASSERT_TRUE(WaitFor([&] { return lobby->url() == page && !lobby->title().isEmpty(); }, 15000));

    ExpectServerInfo();
    lobby->page()->runJavaScript(QStringLiteral("document.getElementById('pub').click()"));
    ASSERT_TRUE(WaitFor([&] { return joined == 1 && shown->Items().size() == 1; }, 10000));
    EXPECT_EQ(shown->Items()[0]->GetAddress(), SimAddress());
    EXPECT_EQ(shown->Items()[0]->Data().m_nRid, 123);
    EXPECT_EQ(rows.RowCount(), 1);
    EXPECT_EQ(lobby->url(), page) << "the join file must not be fetched";
    ASSERT_TRUE(WaitFor([&] { return !m_infoText.empty(); }, 10000));
}
