// A full ping of a server entry against the kernel: the response cells after
// a series, by whether echoes and the last game query were answered.
#include "../icmp/NetLab.h"
#include "ModelFixture.h"

#include <gtest/gtest.h>

namespace {
std::vector<std::string> ResponseCells(const ModelFixture& m, const ServerItem& s) {
    std::vector<std::string> cells;
    for (int c = 8; c < 12; ++c)
        cells.push_back(m.view.Text(s.Row(), c));
    return cells;
}
}  // namespace

TEST(IcmpPingTest, ResponseCellsAfterASeries) {
    if (const std::string why = NetLab::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    PairLab pair;
    // The server answers no echo request; its game port is closed.
    pair.lab.Exec(pair.server, "sysctl -q -w net.ipv4.icmp_echo_ignore_all=1");

    pair.lab.Inside(pair.client, [&] {
        ModelFixture m(ServerLists::Engines::Create);
        ServerList& list = *m.lists->AddList("L");
        ServerItem& silent = *list.FindOrAddByRid(1, false);
        silent.SetAddress("10.1.0.2", "27888");
        ServerItem& answering = *list.FindOrAddByRid(2, false);
        answering.SetAddress("10.1.0.1", "27888");  // the client's own address answers
        list.ShowAll();

        // Never queried (query time 0): the server is taken to answer game queries.
        silent.IcmpPing(2, 32, 200);
        EXPECT_EQ(ResponseCells(m, silent), (std::vector<std::string>{"?", "?", "?", "100%"}));
        EXPECT_EQ(m.view.Icon(silent.Row()), IServerListView::kIconRed);
        EXPECT_EQ(silent.m_Stats.Count, 2);
        EXPECT_EQ(silent.m_Stats.AllLost, 1);

        // Its last game query is unanswered: empty times and the series' loss.
        silent.m_nQueryTime = -1;
        silent.IcmpPing(2, 32, 200);
        EXPECT_EQ(ResponseCells(m, silent), (std::vector<std::string>{"", "", "", "100%"}));

        answering.IcmpPing(2, 32, 200);
        const auto& st = answering.m_Stats;
        EXPECT_EQ(st.Received, 2);
        EXPECT_EQ(ResponseCells(m, answering), (std::vector<std::string>{std::to_string(st.Min), std::to_string(st.Max),
                                                                          std::to_string(st.Avg), "0%"}));
        EXPECT_EQ(m.view.Icon(answering.Row()), IServerListView::kIconGreen);
        EXPECT_EQ(m.view.Text(answering.Row(), 2), "");  // the game cells wait for the game answer
    });
}
