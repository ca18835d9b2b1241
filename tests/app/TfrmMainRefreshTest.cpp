// The two-second refresh of the checked servers, against the game-server simulator.
#include "TfrmMainFixture.h"

#include "query/ChildProcess.h"
#include "serverlists/ServerItem.h"
#include "serverlists/widgets/QtServerViews.h"
#include "util/widgets/QtText.h"

#include <QAction>
#include <QTest>
#include <QTreeView>

TEST_F(TfrmMainTest, TheTimerRefreshesCheckedServersInTheChosenMode) {
    VexaSimulator sim({"--port", "0", "--port", "0"});
    const std::string checkedPort = std::to_string(sim.Ports()[0]);
    const std::string uncheckedPort = std::to_string(sim.Ports()[1]);
    // Mode 1: game queries only. Mode 0: one echo request and a game query per pass.
    for (const char* mode : {"1", "0"}) {
        SCOPED_TRACE(std::string("AutoRefreshMode ") + mode);
        Set("AutoRefreshMode", mode);
        Set("PingTimeOutPing", "500");
        // The port does not take part in the sort: the rows keep the file's order.
        WriteLists({{"Main", {{"127.0.0.1", checkedPort, "Checked", ""}, {"127.0.0.1", uncheckedPort, "Unchecked", ""}}}});
        TfrmMain& window = Start();
        ShownRows rows(window);
        ASSERT_EQ(rows.Text(0, 1), "Checked");
        ServerItem* checked = rows.Entry(0);
        ServerItem* unchecked = rows.Entry(1);
        rows.SetCheck(0, Qt::Checked);

        // The simulator names its servers "Sim " and the port.
        ASSERT_TRUE(WaitFor([&] { return rows.Text(0, 1) == ToQString("Sim " + checkedPort); }, 6000));
        EXPECT_EQ(checked->Data().m_Stats.Count, std::string(mode) == "1" ? 0 : 1);
        EXPECT_TRUE(Find<QAction>(window, "m_ptbSave").isEnabled());
        QTest::qWait(300);
        EXPECT_EQ(rows.Text(1, 1), "Unchecked");
        EXPECT_EQ(unchecked->Data().m_Stats.Count, 0);
        EXPECT_FALSE(unchecked->QueryPending());
        m_window.reset();
    }
}

TEST_F(TfrmMainTest, ARefreshPassSurvivesAServerThatCannotBeMeasured) {
    VexaSimulator sim({"--port", "0"});
    const std::string port = std::to_string(sim.Ports()[0]);
    WriteLists({{"Main", {{"127.0.0.1", "bad", "Broken", ""}, {"127.0.0.1", port, "Fine", ""}}}});
    TfrmMain& window = Start();
    ShownRows rows(window);
    Find<QTimer>(window, "m_pTimerRefresh").stop();
    for (int i = 0; i < 2; ++i)
        rows.SetCheck(i, Qt::Checked);
    // The first row's port is no number: its failure is dropped and the pass goes on.
    RefreshNow();
    EXPECT_TRUE(WaitFor([&] { return rows.Text(1, 1) == ToQString("Sim " + port); }));
}

TEST_F(TfrmMainTest, AnAnswerThatArrivesAfterASaveMarksTheListsUnsavedAgain) {
    VexaSimulator sim({"--port", "0", "--delay", "300"});
    const std::string port = std::to_string(sim.Ports()[0]);
    WriteLists({{"Main", {{"127.0.0.1", port, "Slow", ""}}}});
    TfrmMain& window = Start();
    ShownRows rows(window);
    QAction& save = Find<QAction>(window, "m_ptbSave");
    rows.Select(0);
    Find<QAction>(window, "m_ptbVexaPing").trigger();
    save.trigger();
    ASSERT_FALSE(save.isEnabled());
    // The saved file holds the server as it waits; the answer changes it again.
    ASSERT_TRUE(WaitFor([&] { return rows.Text(0, 1) == ToQString("Sim " + port); }));
    EXPECT_TRUE(save.isEnabled());
}
