// Start-up and shutdown of the main window on real files.
#include "NamedChild.h"
#include "WebPanes.h"
#include "TfrmMainFixture.h"

#include "config/widgets/TfrmConfig.h"
#include "query/ChildProcess.h"
#include "query/VexaProtocol.h"
#include "serverlists/ServerLists.h"
#include "util/widgets/QtText.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWebEngineView>

#include <filesystem>

namespace {
const std::vector<TestList> kLists = {
    {"Alpha", {{"10.0.0.1", "27888", "First", ""}}},
    {"Beta", {{"10.0.0.10", "1", "Ten", ""}, {"10.0.0.9", "1", "Nine", ""}, {"2.0.0.1", "5", "Two", ""}}},
};
}  // namespace

// Saved size, pane heights and last list come back at start. After a resize and splitter drags,
// closing writes the new values, leaves every other setting in place, and leaves the unchanged
// list file as it was.
TEST_F(TfrmMainTest, StartsFromTheSavedLayoutAndWritesItBackOnClose) {
    Set("Width", "760");
    Set("Height", "560");
    Set("PageHeight", "150");
    Set("BrowserHeight", "70");
    Set("LastServerList", "Beta");
    WriteLists(kLists);
    const std::string listFile = m_dir.Read("KordaxServers.cfg");
    TfrmMain& window = Start();
    // The refresh timer must be running at start with a 2000 ms interval.
    QTimer& refresh = Find<QTimer>(window, "m_pTimerRefresh");
    QSplitter& splitter = Find<QSplitter>(window, "m_pSplitter");
    QSplitter& newsSplitter = Find<QSplitter>(window, "m_pNewsSplitter");

    EXPECT_FALSE(window.StartAborted());
    EXPECT_EQ(window.size(), QSize(760, 560));
    EXPECT_EQ(Find<QWidget>(window, "m_ppnlBrowser").height(), 150);
    EXPECT_EQ(Find<QFrame>(window, "m_ppnlNews").height(), 70);
    EXPECT_EQ(Find<QComboBox>(window, "m_pcboLists").currentText(), "Beta");
    // The start-up sort: ascending by the address pieces, marker on "IP/Port".
    EXPECT_EQ(Captions(), (std::vector<std::string>{"2.0.0.1:5", "10.0.0.9:1", "10.0.0.10:1"}));
    EXPECT_EQ(ShownRows(window).Header(0), "IP/Port>");
    EXPECT_EQ(window.SortState(), 0);
    // Nothing has changed yet, so Save is off, while Delete is on with Beta shown.
    EXPECT_FALSE(Find<QAction>(window, "m_ptbSave").isEnabled());
    EXPECT_TRUE(Find<QAction>(window, "m_ptbDelete").isEnabled());
    EXPECT_TRUE(refresh.isActive());
    EXPECT_EQ(refresh.interval(), 2000);

    window.resize(700, 500);
    // The resize may take effect later, so the test waits for it before sizing the splitters
    // against the new height.
    ASSERT_TRUE(WaitFor([&] { return window.size() == QSize(700, 500); }));
    // The first pane of the main splitter is written as PageHeight (120), and the second pane of
    // the news splitter as BrowserHeight (90).
    splitter.setSizes({120, splitter.height() - 120});
    newsSplitter.setSizes({newsSplitter.height() - 90, 90});
    CloseAndDestroy();

    EXPECT_EQ(SettingValue("LastServerList"), "Beta");
    EXPECT_EQ(SettingValue("PageHeight"), "120");
    EXPECT_EQ(SettingValue("BrowserHeight"), "90");
    EXPECT_EQ(SettingValue("Width"), "700");
    EXPECT_EQ(SettingValue("Height"), "500");
    EXPECT_EQ(SettingValue("Maximized"), "0");
    // Every other setting is written back as it was, in its place.
    std::vector<IConfig::Entry> expected = m_settings;
    // The expected file is the fixture's own entries in their order, with only the four geometry
    // values swapped for what was written. Parsing the file must match entry for entry, so both
    // order and untouched keys count.
    for (auto& [key, value] : expected)
        if (key == "PageHeight" || key == "BrowserHeight" || key == "Width" || key == "Height")
            value = SettingValue(key);
    EXPECT_EQ(IConfig::Parse(Settings()), expected);
    // Nothing changed in the lists, so their file is left alone.
    EXPECT_EQ(m_dir.Read("KordaxServers.cfg"), listFile);
}

TEST_F(TfrmMainTest, PanesDraggedToNothingAreStoredAsOnePixel) {
    TfrmMain& window = Start();
    QSplitter& splitter = Find<QSplitter>(window, "m_pSplitter");
    QSplitter& newsSplitter = Find<QSplitter>(window, "m_pNewsSplitter");
    // Both panes are collapsed to zero, and the asserts confirm that before closing; the stored
    // value is then 1, not 0.
    splitter.setSizes({0, splitter.height()});
    newsSplitter.setSizes({newsSplitter.height(), 0});
    ASSERT_EQ(Find<QWidget>(window, "m_ppnlBrowser").height(), 0);
    ASSERT_EQ(Find<QFrame>(window, "m_ppnlNews").height(), 0);
    CloseAndDestroy();
    EXPECT_EQ(SettingValue("PageHeight"), "1");
    EXPECT_EQ(SettingValue("BrowserHeight"), "1");
}

// The stored size is the normal one, also for a window left maximized: it
// opens maximized over it, and un-maximizing gives it back.
TEST_F(TfrmMainTest, MaximizedOpensMaximizedOverItsNormalSize) {
    // Width and Height give the normal size beneath the maximized window; the browser pane is then
    // expected at 300 pixels, not the stored 50.
    Set("Maximized", "1");
    Set("Width", "700");
    Set("Height", "500");
    Set("PageHeight", "50");
    TfrmMain& window = Start();
    ASSERT_TRUE(WaitFor([&] { return window.isMaximized(); }));
    EXPECT_EQ(window.normalGeometry().size(), QSize(700, 500));
    EXPECT_EQ(Find<QWidget>(window, "m_ppnlBrowser").height(), 300);
    CloseAndDestroy();
    EXPECT_EQ(SettingValue("Maximized"), "1");
    EXPECT_EQ(SettingValue("Width"), "700");
    EXPECT_EQ(SettingValue("Height"), "500");
}

TEST_F(TfrmMainTest, UnsavedChangesAreSavedOrOfferedOnClose) {
    // Each case is an AutoSaveOnExit value, the answer to the close question if one is expected,
    // and whether "Gamma" must reach the list file.
    struct Case {
        const char* autoSave;
        std::optional<QMessageBox::StandardButton> answer;  // none: no question expected
        bool saved;
    };
    const Case cases[] = {
        {"0", QMessageBox::Yes, true},
        {"0", QMessageBox::No, false},
        {"1", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("AutoSaveOnExit ") + c.autoSave);
        Set("AutoSaveOnExit", c.autoSave);
        WriteLists(kLists);
        const std::string listFile = m_dir.Read("KordaxServers.cfg");
        TfrmMain& window = Start();
        // The name prompt answered with "Gamma" creates a new list, which is the pending change
        // that enables Save.
        m_modals.Expect(ModalAnswerer::EnterText("Gamma"));
        Find<QAction>(window, "m_ptbNew").trigger();
        ASSERT_TRUE(Find<QAction>(window, "m_ptbSave").isEnabled());

        // Clearing drops the name prompt, so Seen holds only what the close shows.
        m_modals.ClearSeen();
        if (c.answer)
            m_modals.Expect(ModalAnswerer::Press(*c.answer));
        CloseAndDestroy();
        // Only the cases with an answer, those with AutoSaveOnExit 0, may see "Save changes ? ",
        // and then exactly once.
        EXPECT_EQ(m_modals.Seen(), c.answer ? std::vector<std::string>{"Save changes ? "} : std::vector<std::string>{});
        if (c.saved) {
            EXPECT_NE(m_dir.Read("KordaxServers.cfg").find("<SERVERLIST NAME = \"Gamma\">"), std::string::npos);
        } else {
            EXPECT_EQ(m_dir.Read("KordaxServers.cfg"), listFile);
        }
        // The layout is written whatever the answer.
        EXPECT_EQ(SettingValue("LastServerList"), "Gamma");
    }
}

TEST_F(TfrmMainTest, FirstRunWithoutGameFolderShowsTheNoteThenTheOptions) {
    Set("KordaxFolder", "");
    WriteSettings();
    const std::string settings = Settings();

    // Cancelled: the window comes up, closes at its first activation and writes nothing.
    m_modals.Expect(ModalAnswerer::FinishIntro());
    m_modals.Expect(ModalAnswerer::CancelOptions());
    TfrmMain& aborted = Start();
    EXPECT_EQ(m_modals.Seen(), (std::vector<std::string>{"TfrmIntro", "TfrmConfig"}));
    EXPECT_TRUE(aborted.StartAborted());
    EXPECT_TRUE(WaitFor([&] { return !aborted.isVisible(); }));
    // The aborted window is destroyed before the checks, so neither the settings file nor a list
    // file can be written by its teardown.
    m_window.reset();
    EXPECT_EQ(Settings(), settings);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() + "KordaxServers.cfg"));

    // The next start asks again; confirmed with a folder, the start goes on.
    m_modals.ClearSeen();
    m_modals.Expect(ModalAnswerer::FinishIntro());
    m_modals.Expect(ModalAnswerer::ConfirmOptions(
        [this](TfrmConfig& options) { Child<QLineEdit>(options, "m_ptxtKordaxFolder")->setText(ToQString(m_dir.Path() + "game")); }));
    // The second window is built directly rather than through Start(), after the shared config
    // instance is released.
    IConfig::ReleaseInstance();
    m_window = std::make_unique<TfrmMain>();
    m_window->show();
    EXPECT_EQ(m_modals.Seen(), (std::vector<std::string>{"TfrmIntro", "TfrmConfig"}));
    EXPECT_FALSE(m_window->StartAborted());
    EXPECT_EQ(SettingValue("KordaxFolder"), m_dir.Path() + "game");
    // Aborted starts close at their first activation, so visibility is checked only after
    // activation has happened.
    ASSERT_TRUE(WaitFor([this] { return m_window->Activated(); }));
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(TfrmMainTest, AMissingSettingEndsTheStartWithoutWritingAnything) {
    // One key of each start-up step: the update check's, the engines', the
    // list file's and the geometry's ("Maximized" is read again at the first
    // activation, which shows no second box for it).
    const std::vector<IConfig::Entry> complete = m_settings;
    // Each round removes a single key from the full settings and restores the rest first, so only
    // one start-up step lacks its value.
    for (const char* key : {"UpdateURL", "DefaultPort", "LastServerList", "Width", "Maximized"}) {
        SCOPED_TRACE(key);
        m_settings = complete;
        Remove(key);
        WriteLists(kLists);
        WriteSettings();
        const std::string settings = Settings();
        const std::string lists = m_dir.Read("KordaxServers.cfg");

        m_modals.ClearSeen();
        m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
        TfrmMain& window = Start();
        // For example, the "Width" round must show exactly "Invalid config value: Width".
        EXPECT_EQ(m_modals.Seen(), std::vector<std::string>{std::string("Invalid config value: ") + key});
        EXPECT_TRUE(window.StartAborted());
        EXPECT_TRUE(WaitFor([&] { return !window.isVisible(); }));
        m_window.reset();
        EXPECT_EQ(Settings(), settings);
        EXPECT_EQ(m_dir.Read("KordaxServers.cfg"), lists);
    }
}

TEST_F(TfrmMainTest, AFailedListSaveOnCloseIsShownAndLeavesTheSettingsAlone) {
    // A directory where the list file belongs: no write can replace it, not even root's.
    std::filesystem::create_directory(m_dir.Path() + "KordaxServers.cfg");
    Set("AutoSaveOnExit", "1");
    TfrmMain& window = Start();
    m_modals.Expect(ModalAnswerer::EnterText("Gamma"));
    Find<QAction>(window, "m_ptbNew").trigger();
    // Taken after the new list exists but before closing, so the final check shows the close wrote
    // no layout once the list save failed.
    const std::string settings = Settings();

    m_modals.ClearSeen();
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    CloseAndDestroy();
    ASSERT_EQ(m_modals.Seen().size(), 1u);
    // rfind at position 0 equal to 0 means the message starts with this text; the error detail
    // after it may vary.
    EXPECT_EQ(m_modals.Seen()[0].rfind("Could not write file: " + m_dir.Path() + "KordaxServers.cfg", 0), 0u)
        << m_modals.Seen()[0];
    EXPECT_EQ(Settings(), settings);
}

TEST_F(TfrmMainTest, AnUpdateExitWritesNothing) {
    WriteLists(kLists);
    const std::string lists = m_dir.Read("KordaxServers.cfg");
    TfrmMain& window = Start();
    ShownRows rows(window);
    const std::string settings = Settings();
    // A change the update exit must not save.
    rows.Select(0);
    Find<QAction>(window, "m_ptbRemove").trigger();
    ASSERT_TRUE(Find<QAction>(window, "m_ptbSave").isEnabled());
    // After EndForUpdate, the close must write neither the pending removal nor the layout.
    window.EndForUpdate();
    CloseAndDestroy();
    EXPECT_EQ(Settings(), settings);
    EXPECT_EQ(m_dir.Read("KordaxServers.cfg"), lists);
}

TEST_F(TfrmMainTest, ConfirmedOptionsReapplyThePortAndAChangedHomePage) {
    TfrmMain& window = Start();
    QWebEngineView& lobbyView = WebView(window, "www");
    // The start-up load of the home page ends first (nothing listens there: it fails at once).
    int loads = 0, events = 0;
    QObject::connect(&lobbyView, &QWebEngineView::loadStarted, [&] { ++loads, ++events; });
    QObject::connect(&lobbyView, &QWebEngineView::loadFinished, [&] { ++events; });
    // quietSince holds the event count seen at the last poll. A poll succeeds only when the
    // address is set and no load event came since: for example 2 events at one poll and still 2 at
    // the next, 500 ms later.
    int quietSince = -1;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (lobbyView.url().isEmpty() || events != quietSince) {
                quietSince = events;
                QTest::qWait(500);
                return false;
            }
            return true;
        },
        10000));
    // Reset here, so later checks count only loads caused by the options.
    loads = 0;

    // Unchanged home page: no reload.
    m_modals.Expect(ModalAnswerer::ConfirmOptions());
    Find<QAction>(window, "m_ptbOptions").trigger();
    // The 300 ms pause gives an unwanted reload time to start before zero loads are expected.
    QTest::qWait(300);
    EXPECT_EQ(loads, 0);

    const uint16_t port = FreeUdpPort();
    const std::string home = "http://127.0.0.1:9/changed.htm";
    m_modals.Expect(ModalAnswerer::ConfirmOptions([&](TfrmConfig& options) {
        Child<QLineEdit>(options, "m_ptxtHomePageBrowser")->setText(ToQString(home));
        Child<QLineEdit>(options, "m_ptxtDefaultPort")->setText(QString::number(port));
    }));
    Find<QAction>(window, "m_ptbOptions").trigger();
    // The new port is read back right after confirming, with no wait.
    EXPECT_EQ(window.Lists()->Vexa().LocalPort(), port);
    EXPECT_TRUE(WaitFor([&] { return loads > 0 && lobbyView.url().toString() == ToQString(home); }));
    EXPECT_EQ(SettingValue("HomePageBrowser"), home);

    // Cancelled: nothing is re-applied.
    m_modals.Expect(ModalAnswerer::CancelOptions());
    Find<QAction>(window, "m_ptbOptions").trigger();
    // The port set in the previous round stays.
    EXPECT_EQ(window.Lists()->Vexa().LocalPort(), port);
}
