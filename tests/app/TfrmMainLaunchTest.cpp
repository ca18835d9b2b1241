// The launch bar of the main window: buttons from the settings, starting a
// real program, and closing the window after starting the game.
#include "FakeRunner.h"
#include "TfrmMainFixture.h"

#include <QAction>
#include <QToolBar>
#include <QTreeView>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
// A script that records its arguments and working directory, named like the game.
std::string RecordingProgram(const TempAppDir& dir, const std::string& name) {
    dir.Write("games/" + name, "#!/bin/sh\n{ pwd; echo \"$@\"; } > started.txt\n");
    fs::permissions(dir.Path() + "games/" + name, fs::perms::owner_all);
    return dir.Path() + "games/" + name;
}
}  // namespace

class TfrmMainLaunchTest : public TfrmMainTest {
protected:
    void StartWithEntries(const std::vector<IConfig::Entry>& entries) {
        for (const auto& [key, value] : entries)
            Set(key, value);
        Start();
    }
    QToolBar& Bar() { return Find<QToolBar>(*m_window, "m_pToolLaunch"); }
    void Click(int n) { Bar().actions().at(n)->trigger(); }
    // A game query of the first row counts as a change of the lists, and
    // leaves what their file holds as it was.
    void ChangeLists() {
        ShownRows rows(*m_window);
        rows.Select(0);
        Find<QAction>(*m_window, "m_ptbVexaPing").trigger();
    }
    // A server of this test's own on loopback that never answers.
    std::vector<TestList> OneList() { return {{"L", {{"127.0.0.1", std::to_string(m_noUpdateSite.Port()), "A", ""}}}}; }
    std::string Started() { return m_dir.Read("games/started.txt"); }
};

TEST_F(TfrmMainLaunchTest, ButtonsFromTheEntriesStartTheirPrograms) {
    const std::string game = RecordingProgram(m_dir, "kordax.exe");
    StartWithEntries({{"LaunchName0", "Kordax"}, {"LaunchPath0", game + " +fast -x"},
                      {"LaunchName1", "Tool"}, {"LaunchPath1", "/bin/true"},
                      {"LaunchName3", "Unreachable"}, {"LaunchPath3", "/bin/true"}});
    ASSERT_EQ(Bar().actions().size(), 2);
    EXPECT_EQ(Bar().actions()[0]->toolTip(), "Kordax (Alt+1)");
    EXPECT_FALSE(Bar().actions()[0]->icon().isNull());

    Click(0);  // CloseVurazaOnJoin is 0 in the shipped settings: the window stays
    ASSERT_TRUE(WaitFor([&] { return fs::exists(m_dir.Path() + "games/started.txt"); }));
    ASSERT_TRUE(WaitFor([&] { return Started().find('\n') != Started().rfind('\n'); }));
    EXPECT_EQ(Started(), fs::canonical(m_dir.Path() + "games").string() + "\n+fast -x\n");
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(TfrmMainLaunchTest, StartingTheGameSavesAndClosesWhenAsked) {
    const std::string game = RecordingProgram(m_dir, "kordax.exe");
    const std::string other = RecordingProgram(m_dir, "KORDAX.EXE");
    WriteLists(OneList());
    StartWithEntries({{"CloseVurazaOnJoin", "1"}, {"LaunchName0", "Upper"}, {"LaunchPath0", other},
                      {"LaunchName1", "Game"}, {"LaunchPath1", game}});
    ChangeLists();  // pending list changes
    const std::string before = m_dir.Read("KordaxServers.cfg");

    Click(0);  // the search for the game's name is case-sensitive: the window stays
    ASSERT_TRUE(WaitFor([&] { return fs::exists(m_dir.Path() + "games/started.txt"); }));
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_FALSE(Find<QAction>(*m_window, "m_ptbSave").isEnabled());  // saved before the start

    ChangeLists();
    Click(1);
    EXPECT_TRUE(WaitFor([&] { return !m_window->isVisible(); }));
    EXPECT_NE(Settings().find("<CONFIG NAME = \"LastServerList\">\"L\"<\\CONFIG>"), std::string::npos);
    EXPECT_EQ(m_dir.Read("KordaxServers.cfg"), before);
}

TEST_F(TfrmMainLaunchTest, AProgramThatCannotStartIsReportedAndTheWindowStays) {
    StartWithEntries({{"CloseVurazaOnJoin", "1"}, {"LaunchName0", "Gone"},
                      {"LaunchPath0", m_dir.Path() + "missing/kordax.exe"}});
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    Click(0);
    ASSERT_EQ(m_modals.Seen().size(), 1u);
    EXPECT_EQ(m_modals.Seen()[0].rfind("Unable to start the application !\r\nPath: " + m_dir.Path() +
                                           "missing/kordax.exe\r\nError: ",
                                       0),
              0u);
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(TfrmMainLaunchTest, JoiningWithAWindowsGameGoesThroughTheRunnerAndStillCloses) {
    // The shipped settings name "wine"; the stand-in runner of that name comes first on PATH.
    const fake_runner::OnPath wine(m_dir, "wine");
    const fake_runner::ScopedEnv prefix("WINEPREFIX", m_dir.Path() + "prefix");  // passed on as it is
    const std::string game = fake_runner::WriteWindowsProgram(m_dir, "game/kordax.exe");
    StartWithEntries({{"CloseVurazaOnJoin", "1"}, {"LaunchName0", "Kordax"},
                      {"LaunchPath0", game + " +connect 127.0.0.1:27888"}});
    Click(0);
    EXPECT_EQ(wine.Started(), "wine\n" + fs::canonical(m_dir.Path() + "game").string() + "\n" + m_dir.Path() + "prefix\n[" + game +
                                  "]\n[+connect]\n[127.0.0.1:27888]\n");
    // The command line names kordax.exe, with the runner in front or not.
    EXPECT_TRUE(WaitFor([&] { return !m_window->isVisible(); }));
    EXPECT_TRUE(m_modals.Seen().empty());
}

TEST_F(TfrmMainLaunchTest, AMissingRunnerIsNamedAndNothingElseHappens) {
    const std::string game = fake_runner::WriteWindowsProgram(m_dir, "game/kordax.exe");
    WriteLists(OneList());
    StartWithEntries({{"CloseVurazaOnJoin", "1"}, {"WindowsRunner", "kordax-no-such-runner"},
                      {"LaunchName0", "Kordax"}, {"LaunchPath0", game}});
    ChangeLists();
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    Click(0);
    ASSERT_EQ(m_modals.Seen().size(), 1u);
    EXPECT_EQ(m_modals.Seen()[0], "Windows programs are started with \"kordax-no-such-runner\", which was not "
                                  "found !\r\nInstall it, or name the program to use in Options, Game Setup, \"Run "
                                  "Windows programs with\".\r\nPath: " + game);
    // The later steps are skipped: the lists wait for their save, the window stays.
    EXPECT_TRUE(Find<QAction>(*m_window, "m_ptbSave").isEnabled());
    EXPECT_TRUE(m_window->isVisible());
}
