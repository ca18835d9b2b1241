// Ping All of servers that never answer: the echo series wait off the
// window's thread, so the window takes input while a request waits out its
// time-out. The case runs in a network namespace of its own, linked to one
// whose two addresses answer no echo request.
#include "CaseInNamespace.h"
#include "TfrmMainFixture.h"

#include "serverlists/ServerItem.h"
#include "serverlists/ServerRows.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <cstdlib>
#include <iostream>

namespace {
constexpr const char* kInside = "KORDAX_TEST_INSIDE_SILENT_NET";
}  // namespace

TEST_F(TfrmMainTest, KeysAreAnsweredWhilePingAllWaitsForServersThatNeverAnswer) {
    if (!std::getenv(kInside)) {
        if (const std::string why = NetLab::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
        PairLab pair;
        pair.lab.Exec(pair.server, "sysctl -q -w net.ipv4.icmp_echo_ignore_all=1");
        RunThisCaseInside(pair.lab, pair.client, kInside);
        return;
    }
    Set("PingNumberOfPings", "1");
    Set("PingTimeOutPing", "1500");
    WriteLists({{"Main", {{"10.1.0.2", "27888", "A", ""}, {"10.1.0.3", "27888", "B", ""}}}});
    TfrmMain& window = Start();
    QAction& pingAll = Find<QAction>(window, "m_ptbPingAll");
    ShownRows rows(window);
    QLineEdit& line = Find<QLineEdit>(window, "m_pedtFilter");
    QApplication::setActiveWindow(&window);
    rows.view.setFocus();
    QTest::keyClick(&rows.view, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(line.isVisible());

    pingAll.trigger();
    EXPECT_FALSE(pingAll.isEnabled());
    ServerItem* first = rows.Entry(0);
    // Its series has begun once the row's figures are emptied.
    ASSERT_TRUE(WaitFor([&] { return rows.Text(0, 11).isEmpty(); })) << "the first series never began";

    // A key through the event queue, as the keyboard's come.
    QElapsedTimer sinceKey;
    sinceKey.start();
    QCoreApplication::postEvent(&line, new QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z")));
    ASSERT_TRUE(WaitFor([&] { return line.text() == QStringLiteral("z"); }));
    const qint64 answeredMs = sinceKey.elapsed();
    RecordProperty("key_answered_ms", static_cast<int>(answeredMs));
    std::cout << "figure: a key during the wait was answered after " << answeredMs << " ms\n";
    // Answered while the first request still waited for its answer.
    EXPECT_TRUE(first->EchoSeriesAwaited());
    EXPECT_EQ(rows.Text(0, 11), "");

    // The pass goes on to its end all the same.
    ASSERT_TRUE(WaitFor([&] { return pingAll.isEnabled(); }, 10000));
    // The filter ("z") hides both rows; their cells are the entries' all the same.
    ASSERT_EQ(window.Rows().Entries().size(), 2u);
    for (const ServerItem* server : window.Rows().Entries())
        EXPECT_EQ(server->ShownText(ServerColumn::Loss), "100%") << server->GetAddress();
}
