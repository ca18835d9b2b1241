// A full ping of a server entry against the kernel: the response cells after
// a series, by whether echoes and the last game query were answered.
#include "../icmp/NetLab.h"
#include "ModelFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
std::vector<std::string> ResponseCells(const ModelFixture& m, const ServerItem& s) {
    std::vector<std::string> cells;
    for (int c = 8; c < 12; ++c)
        cells.push_back(m.view.Text(m.view.RowOf(s), c));
    return cells;
}

ServerItem& AddServer(ServerList& list, int32_t rid, const std::string& ip, const std::string& port) {
    ServerItem& server = *list.FindOrAddByRid(rid, false);
    server.SetAddress(ip, port);
    return server;
}

// Runs body in the client of a pair whose server (10.1.0.2 and 10.1.0.3)
// answers no echo request and has no game port open, over a list "L" of a
// model with the ICMP engine. The client's own 10.1.0.1 answers.
void WithSilentServer(const std::function<void(ModelFixture&, ServerList&)>& body) {
    if (const std::string why = NetLab::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    PairLab pair;
    pair.lab.Exec(pair.server, "sysctl -q -w net.ipv4.icmp_echo_ignore_all=1");
    pair.lab.Inside(pair.client, [&] {
        ModelFixture m(ServerLists::Engines::Create);
        body(m, *m.lists->AddList("L"));
    });
}
}  // namespace

TEST(IcmpPingTest, ResponseCellsAfterASeries) {
    WithSilentServer([](ModelFixture& m, ServerList& list) {
        ServerItem& silent = AddServer(list, 1, "10.1.0.2", "27888");
        ServerItem& answering = AddServer(list, 2, "10.1.0.1", "27888");
        list.ShowAll();

        // Never queried (query time 0): the server is taken to answer game queries.
        // The series runs on the engine's thread; the row shows it once handed back.
        const auto measure = [&](ServerItem& server) {
            ASSERT_TRUE(server.IcmpPing(2, 32, 200));
            ASSERT_TRUE(m.RunUntil([&] { return !server.EchoSeriesAwaited(); }));
        };
        measure(silent);
        EXPECT_EQ(ResponseCells(m, silent), (std::vector<std::string>{"?", "?", "?", "100%"}));
        EXPECT_EQ(silent.Icon(), ServerRows::kIconRed);
        EXPECT_EQ(silent.Data().m_Stats.Count, 2);
        EXPECT_EQ(silent.Data().m_Stats.AllLost, 1);

        // Its last game query is unanswered: empty times and the series' loss.
        silent.Edit([&](ServerData& d) { d.m_nQueryTime = -1; });
        measure(silent);
        EXPECT_EQ(ResponseCells(m, silent), (std::vector<std::string>{"", "", "", "100%"}));

        measure(answering);
        const auto& st = answering.Data().m_Stats;
        EXPECT_EQ(st.Received, 2);
        EXPECT_EQ(ResponseCells(m, answering), (std::vector<std::string>{std::to_string(st.Min), std::to_string(st.Max),
                                                                          std::to_string(st.Avg), "0%"}));
        EXPECT_EQ(answering.Icon(), ServerRows::kIconGreen);
        EXPECT_EQ(m.view.Text(m.view.RowOf(answering), 2), "");  // the game cells wait for the game answer
    });
}

// The series runs off the owner's thread: an entry removed while its series
// is under way (or still queued) hears nothing more, the entries after it are
// measured, and lists that go while a request waits stop it at once.
TEST(IcmpPingTest, EntriesRemovedDuringTheirSeriesAndListsThatGo) {
    WithSilentServer([](ModelFixture& m, ServerList& list) {
        ServerItem& running = AddServer(list, 1, "10.1.0.2", "27888");
        ServerItem& queued = AddServer(list, 2, "10.1.0.3", "27888");
        ServerItem& kept = AddServer(list, 3, "10.1.0.1", "27888");
        list.ShowAll();

        int told = 0;
        const auto count = [&](const std::string&) { ++told; };
        ASSERT_TRUE(running.IcmpPing(3, 32, 300, count));
        // Another time-out: it waits behind the first instead of running with it.
        ASSERT_TRUE(queued.IcmpPing(3, 32, 400, count));
        ASSERT_TRUE(kept.IcmpPing(2, 32, 300, count));
        EXPECT_FALSE(kept.IcmpPing(2, 32, 300, count));  // its own series is awaited already
        // The first series has begun (its row was emptied and selected): both go now.
        ASSERT_TRUE(m.RunUntil([&] { return m.view.Selected() == &running; }));
        list.RemoveServer(&running);
        list.RemoveServer(&queued);
        ASSERT_TRUE(m.RunUntil([&] { return !kept.EchoSeriesAwaited(); }));
        EXPECT_EQ(told, 1);
        EXPECT_EQ(kept.Data().m_Stats.Received, 2);

        // A request without a time-out to a server that never answers: the
        // lists (and their engine) still go at once.
        kept.SetAddress("10.1.0.2", "27888");
        m.view.SelectNone();
        ASSERT_TRUE(kept.IcmpPing(1, 32, 0, count));
        ASSERT_TRUE(m.RunUntil([&] { return m.view.Selected() == &kept; }));
        m.lists.reset();
        m.queue.RunPending(50);
        EXPECT_EQ(told, 1);
    });
}

// Series queued with one count, size and time-out run together: answering
// and silent servers mixed in one batch each keep their own figures.
TEST(IcmpPingTest, SeriesRunTogetherKeepTheirOwnFigures) {
    WithSilentServer([](ModelFixture& m, ServerList& list) {
        const std::vector<std::pair<std::string, bool>> servers = {
            {"10.1.0.2", false}, {"10.1.0.1", true}, {"10.1.0.3", false}, {"127.0.0.1", true}, {"10.1.0.1", true}};
        std::vector<ServerItem*> entries;
        for (size_t i = 0; i < servers.size(); ++i)
            entries.push_back(&AddServer(list, int32_t(i + 1), servers[i].first, std::to_string(27888 + i)));
        list.ShowAll();
        std::vector<std::string> failures;
        for (ServerItem* entry : entries)
            ASSERT_TRUE(entry->IcmpPing(3, 32, 300, [&](const std::string& failure) { failures.push_back(failure); }));
        ASSERT_TRUE(m.RunUntil([&] { return failures.size() == entries.size(); }));
        for (size_t i = 0; i < servers.size(); ++i) {
            SCOPED_TRACE(servers[i].first);
            EXPECT_EQ(failures[i], "");
            EXPECT_EQ(entries[i]->Data().m_Stats.Count, 3);
            EXPECT_EQ(entries[i]->Data().m_Stats.Received, servers[i].second ? 3 : 0);
            EXPECT_EQ(entries[i]->Data().m_Stats.LossPercent, servers[i].second ? 0 : 100);
        }
    });
}
