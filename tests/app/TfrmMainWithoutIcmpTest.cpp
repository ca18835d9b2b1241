// The window where no ICMP socket can be had: datagram sockets refused in a
// network namespace of the test's own and no capability at all. The test
// runs its own binary again inside such a namespace, through setpriv with
// every capability gone, and the case itself runs there.
#include "CaseInNamespace.h"
#include "TfrmMainFixture.h"

#include "icmp/ICMPPingRaw.h"
#include "icmp/NetLab.h"
#include "platform/IcmpSocket.h"
#include "query/ChildProcess.h"
#include "serverlists/widgets/QtServerViews.h"
#include "util/widgets/QtText.h"

#include <QAction>
#include <QMenu>
#include <QTreeView>

#include <cerrno>
#include <cstdlib>

namespace {
constexpr const char* kInside = "KORDAX_TEST_INSIDE_WITHOUT_ICMP";

// No ICMP socket is the point here: nothing to skip for.
class TfrmMainWithoutIcmpTest : public TfrmMainTest {
protected:
    void SetUp() override {}
};

// Runs the current case again in a namespace that refuses datagram
// sockets, as root without a single capability, and expects it to pass there.
void RunInsideWithoutIcmp() {
    if (const std::string why = NetLab::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    NetLab lab;
    const std::string ns = lab.AddNamespace("w");
    lab.UseIcmpSockets(ns, IcmpSocketKind::Raw);
    RunThisCaseInside(lab, ns, kInside, "setpriv --inh-caps=-all --ambient-caps=-all --bounding-set=-all");
}
}  // namespace

TEST_F(TfrmMainWithoutIcmpTest, TheWindowStartsSaysOnceWhatToRunAndTheGameQueryWorks) {
    if (!std::getenv(kInside)) {
        RunInsideWithoutIcmp();
        return;
    }
    ASSERT_EQ(ProbeIcmpSocket(), EPERM) << "an ICMP socket could be had after all";

    VexaSimulator sim({"--port", "0", "--port", "0"});
    const std::string refreshed = std::to_string(sim.Ports()[0]);
    const std::string queried = std::to_string(sim.Ports()[1]);
    // The refresh mode that pings: without ICMP the game query measures the row.
    Set("AutoRefreshMode", "0");
    WriteLists({{"Main", {{"127.0.0.1", refreshed, "Refreshed", ""}, {"127.0.0.1", queried, "Queried", ""}}}});
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    TfrmMain& window = Start();
    ShownRows rows(window);
    ASSERT_FALSE(window.StartAborted());
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(WaitFor([&] { return m_modals.Unanswered() == 0; })) << "the message never came";
    EXPECT_EQ(m_modals.Seen(), std::vector<std::string>{IcmpSocketErrorMessage(EPERM)});

    // Ping, Ping All and Trace are off, in the tool bar and the popup menu; the game query is on.
    rows.Select(1);
    emit Find<QMenu>(window, "m_ppmnuServers").aboutToShow();
    for (const char* off : {"m_ptbPing", "m_ptbPingAll", "m_ptbTrace", "m_pmnuPingIt", "m_pmnuPingAll", "m_pmnuTrace"})
        EXPECT_FALSE(Find<QAction>(window, off).isEnabled()) << off;
    for (const char* on : {"m_ptbVexaPing", "m_ptbVexaPingAll", "m_pmnuVexaPing"})
        EXPECT_TRUE(Find<QAction>(window, on).isEnabled()) << on;
    // A double-click, which pings, does nothing.
    emit rows.view.doubleClicked(rows.Index(1));
    EXPECT_EQ(rows.Text(1, 1), "Queried");

    Find<QAction>(window, "m_ptbVexaPing").trigger();
    EXPECT_TRUE(WaitFor([&] { return rows.Text(1, 1) == ToQString("Sim " + queried); }));
    rows.SetCheck(0, Qt::Checked);
    EXPECT_TRUE(WaitFor([&] { return rows.Text(0, 1) == ToQString("Sim " + refreshed); }, 6000));

    // Refresh passes and commands have run since: none brought the message back.
    EXPECT_EQ(m_modals.Seen().size(), 1u) << m_modals.Seen().back();
}
