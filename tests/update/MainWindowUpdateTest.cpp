// The whole update road: the check with the program's own windows, and the
// main window's Update button, start-up check and Options command, against
// an update site on loopback and a stand-in updater.
#include "../app/NamedChild.h"
#include "UpdateDialogTesting.h"

#include "ErrorOf.h"
#include "ScriptedServer.h"
#include "UpdateSiteFiles.h"
#include "config/widgets/TfrmConfig.h"
#include "platform/AppDir.h"
#include "update/HTTP.h"
#include "update/UpdateCheck.h"
#include "update/widgets/QtUpdatePrompts.h"
#include "update/widgets/TfrmCheckUpdates.h"
#include "update/widgets/TfrmDownloadUpdates.h"
#include "util/widgets/QtText.h"

#include <gmock/gmock.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {
const std::string kProgram = "the new program";
const std::vector<SiteRelease> kNewerRelease = {
    {"3.2.0.0", "March 2026", {"Faster server lists"}, {{"KordaxVuraza", "APPPATH"}}},
    {"3.0.0.0", "October 2025", {"Installed already"}, {}},
};

// Runs the application's own loop, as the program entry does after start-up:
// 0 when the program was asked to quit, -1 when nothing asked within seconds.
int RunApplicationLoop() {
    QTimer nobodyAsked;
    nobodyAsked.setSingleShot(true);
    QObject::connect(&nobodyAsked, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    nobodyAsked.start(10000);
    const int code = QApplication::exec();
    // Windows closed by the quit post one more quit request, which would
    // close the next test's windows as soon as they open.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    return code;
}

bool Executable(const std::string& path) {
    namespace fs = std::filesystem;
    return (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

// The updater's working directory as it recorded it, once it has run.
std::optional<std::string> WaitForUpdaterRecord(const std::string& record) {
    if (!WaitFor([&] { return std::filesystem::exists(record); }, 10000))
        return std::nullopt;
    std::ifstream in(record);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string Canonical(const std::string& directory) {
    return std::filesystem::canonical(directory).string();
}

using QtUpdatePromptsTest = UpdateDialogTest;

class MainWindowUpdateTest : public TfrmMainTest {
protected:
    MainWindowUpdateTest() { ResetHttpClient(); }
    void TearDown() override {
        ResetHttpClient();
        TfrmMainTest::TearDown();
    }

    // The site serves the running program (this test binary) as installed
    // (3.0.0.0) or with a newer release, the updater and the release's file.
    void Publish(const std::string& version, const std::string& exeName = GetRunningExeName()) {
        Set("UpdateURL", m_site.Url());
        Set("UpdatePublicKey", m_site.PublicKey());
        m_site.WriteCurrent(version, exeName);
        m_sDescriptor = m_site.WriteDescriptor(kNewerRelease, exeName);
        m_site.WriteUpdater(m_sRecord);
        m_site.WriteFile("KordaxVuraza", kProgram);
    }

    // What the hand-over left: the updater ran in the staging folder with its
    // execute bit, beside the descriptor copy and the release's file.
    void ExpectHandedOver() {
        const std::string staging = m_dir.Path() + "zIvirArazavTmp/";
        EXPECT_EQ(WaitForUpdaterRecord(m_sRecord), Canonical(staging));
        EXPECT_TRUE(Executable(staging + "zIvirArazav.exe"));
        EXPECT_EQ(m_dir.Read("zIvirArazavTmp/zIvirArazav.cfg"), m_sDescriptor);
        EXPECT_EQ(m_dir.Read("zIvirArazavTmp/Files/KordaxVuraza"), kProgram);
    }

    UpdateSite m_site{m_dir.Path()};
    std::string m_sRecord = m_dir.Path() + "updater-ran.txt";
    std::string m_sDescriptor;
};

const std::vector<TestList> kLists = {{"Alpha", {{"10.0.0.1", "27888", "First", ""}}}};
}  // namespace

// Declining the offer, or a download that fails, leaves the program running:
// the updater never starts, and nothing stays staged.
TEST_F(QtUpdatePromptsTest, NoHandOverWithoutEveryFile) {
    m_site.WriteCurrent("3.2.0.0");
    m_site.WriteDescriptor(kNewerRelease);
    m_site.WriteUpdater(m_dir.Path() + "updater-ran.txt");
    const std::string missing = ErrorOf([&] { HTTP::Instance().Get(m_site.Url() + "KordaxVuraza"); });
    const struct {
        const char* what;
        std::vector<ModalAnswerer::Answer> answers;
        std::vector<std::string> seen;
    } cases[] = {
        {"offer cancelled", {PressCancel()}, {"TfrmCheckUpdates"}},
        {"second file missing",
         {PressUpdate(), LetItRun(), ModalAnswerer::Press(QMessageBox::Ok), ModalAnswerer::Press(QMessageBox::Ok)},
         {"TfrmCheckUpdates", "TfrmDownloadUpdates",
          "Unable to download update details !\r\nError: KordaxVuraza is not signed: its signature "
          "KordaxVuraza.minisig could not be fetched !\r\nError: " + missing,
          "Failed when downloading updates !\r\nUpdate will abort !"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_modals.ClearSeen();
        for (const auto& answer : c.answers)
            m_modals.Expect(answer);
        QtUpdatePrompts prompts(nullptr);
        UpdateCheck check(m_site.Url(), 10, 0, "", 0, false, "", "", prompts, HTTP::Instance(), "KordaxVuraza");
        check.SetUpdatePublicKey(m_site.PublicKey());
        EXPECT_FALSE(check.Check(false));
        EXPECT_EQ(m_modals.Seen(), c.seen);
        EXPECT_FALSE(std::filesystem::exists(StagingDir()));
        EXPECT_FALSE(std::filesystem::exists(m_dir.Path() + "updater-ran.txt"));
    }
}

// Ending for an update loses nothing: the user is told, and unsaved lists are
// saved as at a normal exit; the layout is not written.
// The download dialog's close box, Escape and Cancel stop a transfer that
// hangs at once, remove what was staged, and the program goes on without an
// error box.
TEST_F(QtUpdatePromptsTest, ClosingTheDownloadStopsItAndStagesNothing) {
    ScriptedServer hanging({{ScriptedServer::kForever, ""}});
    m_site.WriteCurrent("3.2.0.0");
    m_site.WriteFile("zIvirArazav.cfg",
                     UpdateSiteFiles::Descriptor(UpdateSiteFiles::Version(
                         "3.2.0.0", "March 2026", UpdateSiteFiles::AddFile(hanging.Url(), "APPPATH", "KordaxVuraza"))));
    m_site.WriteUpdater(m_dir.Path() + "updater-ran.txt");
    const std::pair<const char*, std::function<void(TfrmDownloadUpdates*)>> ways[] = {
        {"Escape", [](TfrmDownloadUpdates* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close box", [](TfrmDownloadUpdates* d) { d->close(); }},
        {"Cancel", [](TfrmDownloadUpdates* d) { Child<QPushButton>(*d, "m_pcmdCancel")->click(); }},
    };
    for (const auto& [way, stop] : ways) {
        SCOPED_TRACE(way);
        m_modals.ClearSeen();
        m_modals.Expect(PressUpdate());
        // Stopped once the updater has arrived and the second file hangs.
        m_modals.Expect([stop = stop](QWidget* modal) {
            auto* dialog = qobject_cast<TfrmDownloadUpdates*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* poll = new QTimer(dialog);
            QObject::connect(poll, &QTimer::timeout, dialog, [dialog, poll, stop] {
                if (Child<QLabel>(*dialog, "m_plblFileProgress")->text() != " Downloaded files: 1/2")
                    return;
                poll->stop();
                stop(dialog);
            });
            poll->start(20);
        });
        QtUpdatePrompts prompts(nullptr);
        UpdateCheck check(m_site.Url(), 10, 0, "", 0, false, "", "", prompts, HTTP::Instance(), "KordaxVuraza");
        check.SetUpdatePublicKey(m_site.PublicKey());
        EXPECT_FALSE(check.Check(false));
        // No error box: the client's read time-out did not end it, the user did.
        EXPECT_EQ(m_modals.Seen(), (std::vector<std::string>{"TfrmCheckUpdates", "TfrmDownloadUpdates"}));
        EXPECT_FALSE(std::filesystem::exists(StagingDir()));
        EXPECT_FALSE(std::filesystem::exists(m_dir.Path() + "updater-ran.txt"));
    }
}

TEST_F(MainWindowUpdateTest, UpdateButtonSavesTheListsThenHandsOver) {
    Publish("3.0.0.0");
    WriteLists(kLists);
    TfrmMain& window = Start();
    QAction& update = Find<QAction>(window, "m_ptbUpdate");
    // The silent check at start has found this version the newest.
    ASSERT_TRUE(WaitFor([&] { return !window.UpdateCheckRunning(); }, 15000));
    EXPECT_TRUE(update.isVisible());
    // Unsaved changes and a new size: an ordinary close would write both files.
    m_modals.Expect(ModalAnswerer::EnterText("Gamma"));
    Find<QAction>(window, "m_ptbNew").trigger();
    window.resize(700, 600);
    const std::string settings = Settings();
    const std::string lists = m_dir.Read("KordaxServers.cfg");

    Publish("3.2.0.0");
    std::optional<Qt::CursorShape> cursor;
    m_modals.ClearSeen();
    m_modals.Expect([&](QWidget* modal) {
        if (QApplication::overrideCursor())
            cursor = QApplication::overrideCursor()->shape();
        PressUpdate()(modal);
    });
    m_modals.Expect(LetItRun());
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Yes));
    update.trigger();
    // The check reads the site while the application's loop runs; the hand-over ends that loop.
    EXPECT_TRUE(window.UpdateCheckRunning());
    EXPECT_EQ(RunApplicationLoop(), 0);
    EXPECT_EQ(m_modals.Seen(), (std::vector<std::string>{"TfrmCheckUpdates", "TfrmDownloadUpdates",
                                                         "Kordax Rarizu closes now to install version 3.2.0.0.",
                                                         "Save changes ? "}));
    EXPECT_EQ(cursor, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(window.EndingForUpdate());
    ExpectHandedOver();

    CloseAndDestroy();
    EXPECT_EQ(Settings(), settings);
    EXPECT_NE(m_dir.Read("KordaxServers.cfg"), lists);
    EXPECT_NE(m_dir.Read("KordaxServers.cfg").find("Gamma"), std::string::npos);
}

// The window comes first; the start-up check's offer comes over it once the
// site has answered, and a hand-over ends the program writing nothing.
TEST_F(MainWindowUpdateTest, StartUpCheckOffersOverTheShownWindowAndHandsOver) {
    Publish("3.2.0.0");
    WriteLists(kLists);
    WriteSettings();
    const std::string settings = Settings();
    const std::string lists = m_dir.Read("KordaxServers.cfg");

    bool windowShownFirst = false;
    m_modals.Expect([&](QWidget* modal) {
        windowShownFirst = m_window && m_window->isVisible() && m_window->Lists() != nullptr;
        PressUpdate()(modal);
    });
    m_modals.Expect(LetItRun());
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    m_window = std::make_unique<TfrmMain>();
    EXPECT_TRUE(m_modals.Seen().empty());
    m_window->show();
    EXPECT_EQ(RunApplicationLoop(), 0);
    EXPECT_EQ(m_modals.Seen(), (std::vector<std::string>{"TfrmCheckUpdates", "TfrmDownloadUpdates",
                                                         "Kordax Rarizu closes now to install version 3.2.0.0."}));
    EXPECT_TRUE(windowShownFirst);
    EXPECT_TRUE(m_window->EndingForUpdate());
    EXPECT_FALSE(m_window->StartAborted());
    ExpectHandedOver();

    m_window.reset();
    EXPECT_EQ(Settings(), settings);
    EXPECT_EQ(m_dir.Read("KordaxServers.cfg"), lists);
}

// The start-up check is silent about an installed newest version and an
// unreachable server; the Update button says so. A broken update site speaks
// in both.
TEST_F(MainWindowUpdateTest, StartUpCheckIsSilentWhereTheButtonSpeaks) {
    using Seen = ::testing::Matcher<std::vector<std::string>>;
    const std::string mismatch =
        "xCurrent.cfg doesnt match the exe file: " + GetRunningExeName() + "\r\nUpdate will abort !";
    const struct {
        const char* what;
        std::function<void()> publish;
        Seen atStart;
        std::vector<ModalAnswerer::Answer> startAnswers;
        Seen onButton;
        ModalAnswerer::Answer buttonAnswer;
    } cases[] = {
        {"up to date", [this] { Publish("3.0.0.0"); }, IsEmpty(), {}, ElementsAre("TfrmCheckUpdates"),
         [](QWidget* modal) {
             auto* dialog = qobject_cast<TfrmCheckUpdates*>(modal);
             ASSERT_NE(dialog, nullptr);
             EXPECT_EQ(dialog->windowTitle(), "Kordax Rarizu is up to date");
             Child<QPushButton>(*dialog, "m_pcmdCancel")->click();
         }},
        {"server refuses", [this] { Set("UpdateURL", m_noUpdateSite.Url("update/")); }, IsEmpty(), {},
         ElementsAre(AllOf(StartsWith("Failed when checking for updates !\r\nError: "),
                           EndsWith("\r\nUpdate server could be down, please try again later !"))),
         ModalAnswerer::Press(QMessageBox::Ok)},
        {"site for another program", [this] { Publish("3.2.0.0", "Other.exe"); }, ElementsAre(mismatch),
         {ModalAnswerer::Press(QMessageBox::Ok)}, ElementsAre(mismatch), ModalAnswerer::Press(QMessageBox::Ok)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.publish();
        m_modals.ClearSeen();
        for (const auto& answer : c.startAnswers)
            m_modals.Expect(answer);
        TfrmMain& window = Start();
        ASSERT_TRUE(WaitFor([&] { return !window.UpdateCheckRunning(); }, 15000));
        EXPECT_THAT(m_modals.Seen(), c.atStart);
        EXPECT_FALSE(window.EndingForUpdate());
        EXPECT_NE(window.Lists(), nullptr);

        m_modals.ClearSeen();
        m_modals.Expect(c.buttonAnswer);
        Find<QAction>(window, "m_ptbUpdate").trigger();
        ASSERT_TRUE(WaitFor([&] { return !window.UpdateCheckRunning(); }, 15000));
        EXPECT_THAT(m_modals.Seen(), c.onButton);
        EXPECT_FALSE(window.EndingForUpdate());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        CloseAndDestroy();
    }
}

// An update site that takes the connection and never answers holds nothing:
// the window is up and answers while the check waits, and Stop (Escape)
// ends the wait at once, showing nothing.
TEST_F(MainWindowUpdateTest, AHangingUpdateSiteNeverHoldsTheWindow) {
    ScriptedServer hanging({{ScriptedServer::kForever, ""}});
    Set("UpdateURL", hanging.Url("update/"));
    TfrmMain& window = Start();
    ShownRows rows(window);
    EXPECT_TRUE(window.UpdateCheckRunning());
    // Input goes on meanwhile: a new list from the keyboard's command.
    m_modals.Expect(ModalAnswerer::EnterText("While waiting"));
    Find<QAction>(window, "m_ptbNew").trigger();
    EXPECT_EQ(FromQString(Find<QComboBox>(window, "m_pcboLists").currentText()), "While waiting");
    EXPECT_TRUE(window.UpdateCheckRunning());
    // Keys go to the active window; without a window manager nobody gives it back after a dialog.
    QApplication::setActiveWindow(&window);
    rows.view.setFocus();
    QTest::keyClick(&rows.view, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !window.UpdateCheckRunning(); }, 2000)) << "Escape did not end the wait";

    // The Update button's wait says so under the header, with a Cancel, and
    // the button waits for it to end; the silent check at start said nothing.
    auto* panel = Child<QWidget>(window, "m_ppnlChecking");
    auto* update = Child<QAction>(window, "m_ptbUpdate");
    EXPECT_FALSE(panel->isVisible());
    for (const char* stop : {"Stop", "Cancel"}) {
        SCOPED_TRACE(stop);
        m_modals.ClearSeen();
        update->trigger();
        EXPECT_TRUE(window.UpdateCheckRunning());
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(FromQString(Find<QLabel>(window, "m_plblChecking").text()), "Checking for updates...");
        EXPECT_FALSE(update->isEnabled());
        // It ends the same way by Stop (Escape) as by its own Cancel, and shows no box.
        if (std::string(stop) == "Stop")
            Find<QAction>(window, "m_ptbStop").trigger();
        else
            Find<QPushButton>(window, "m_pcmdCancelCheck").click();
        EXPECT_TRUE(WaitFor([&] { return !window.UpdateCheckRunning(); }, 2000));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(m_modals.Seen().empty());
        EXPECT_FALSE(panel->isVisible());
        EXPECT_TRUE(update->isEnabled());
    }
}

// Confirmed options give the HTTP client the read time-out and the proxy at
// once; cancelled ones change nothing.
TEST_F(MainWindowUpdateTest, ConfirmedOptionsApplyTheHttpSettings) {
    TfrmMain& window = Start();
    EXPECT_EQ(HTTP::Instance().ReadTimeout(), 10000);  // UpdateTimeout, from the start-up check
    HttpSite proxy(m_dir.Path());
    auto useProxy = [&](const char* timeout) {
        return ModalAnswerer::ConfirmOptions([&proxy, timeout](TfrmConfig& options) {
            Child<QLineEdit>(options, "m_ptxtRetrieveTimeout")->setText(QString::fromLatin1(timeout));
            Child<QComboBox>(options, "m_pcboProxyType")->setCurrentIndex(kProxyHttp);
            Child<QLineEdit>(options, "m_ptxtProxyServer")->setText("127.0.0.1");
            Child<QLineEdit>(options, "m_ptxtProxyPort")->setText(QString::number(proxy.Port()));
        });
    };
    m_modals.Expect(useProxy("7"));
    Find<QAction>(window, "m_ptbOptions").trigger();
    EXPECT_EQ(HTTP::Instance().ReadTimeout(), 7000);
    EXPECT_EQ(HTTP::Instance().ProxyType(), kProxyHttp);
    // The request goes to the proxy, which logs the whole address it was asked for.
    const std::string address = m_noUpdateSite.Url("through-the-proxy");
    ErrorOf([&] { HTTP::Instance().Get(address); });
    EXPECT_THAT(proxy.Log(), ::testing::HasSubstr("GET " + address));

    HTTP::Instance().SetReadTimeout(1000);
    m_modals.Expect(ModalAnswerer::CancelOptions());
    Find<QAction>(window, "m_ptbOptions").trigger();
    EXPECT_EQ(HTTP::Instance().ReadTimeout(), 1000);
}
