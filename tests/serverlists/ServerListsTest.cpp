#include "ServerItemProbe.h"
#include "ModelFixture.h"
#include "platform/KordaxError.h"
#include "platform/Net.h"
#include "platform/UdpSocket.h"
#include "query/VexaAnswer.h"
#include "serverlists/ServerKey.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
// Counts the row changes the rows tell their view.
struct ChangeCounter : ServerRows::Listener {
    explicit ChangeCounter(ServerRows& rows) : rows(rows) { rows.SetListener(this); }
    ~ChangeCounter() override { rows.SetListener(nullptr); }
    void BeginReset() override {}
    void EndReset() override {}
    void BeginInsert(int, int) override {}
    void EndInsert() override {}
    void BeginRemove(int, int) override {}
    void EndRemove() override {}
    void BeginLayout() override {}
    void EndLayout() override {}
    void Changed(int, int) override { ++count; }
    void ScrollTo(int) override {}
    void Select(int) override {}
    ServerRows& rows;
    int count = 0;
};

std::vector<std::string> Names(const IListSelector& s) {
    std::vector<std::string> names;
    for (int i = 0; i < s.Count(); ++i)
        names.push_back(s.ItemText(i));
    return names;
}

// A game server played by the test: a real UDP socket on loopback.
struct TestServer {
    TestServer() {
        socket.Open();
        socket.Bind(loopback(), 0);
    }
    static uint32_t loopback() {
        uint32_t a = 0;
        ParseIPv4("127.0.0.1", a);
        return a;
    }
    std::string Port() const { return std::to_string(socket.LocalPort()); }

    // Waits for one query and answers it from this socket.
    bool AnswerNext(const VexaServerState& state) {
        WakeSignal wake;
        if (WaitForDatagram(socket, wake, 2000) != WaitResult::Readable)
            return false;
        uint8_t buffer[512];
        uint32_t from = 0;
        uint16_t port = 0;
        if (socket.ReceiveFrom(buffer, sizeof buffer, from, port) != long(kVexaQuerySize))
            return false;
        const auto answer = EncodeVexaAnswer(state);
        return socket.SendTo(answer.data(), answer.size(), from, port) == 0;
    }
    UdpSocket socket;
};
}  // namespace

TEST(ServerListsTest, ListCommandsKeepSelectorAndViewInStep) {
    ModelFixture m(ServerLists::Engines::None);
    ServerLists& lists = *m.lists;
    ASSERT_TRUE(lists.AddList("Zeta"));
    ASSERT_TRUE(lists.AddList("Alpha"));
    EXPECT_EQ(Names(m.selector), (std::vector<std::string>{"Alpha", "Zeta"}));
    EXPECT_EQ(m.selector.Text(), "Alpha");
    EXPECT_EQ(lists.GetCurrentList()->Name(), "Alpha");

    // An existing name changes neither the lists nor the selection.
    EXPECT_EQ(lists.AddList("Zeta"), nullptr);
    EXPECT_EQ(lists.Lists().size(), 2u);
    EXPECT_EQ(m.selector.Text(), "Alpha");

    lists.RenameCurrentList("Omega");
    EXPECT_EQ(Names(m.selector), (std::vector<std::string>{"Omega", "Zeta"}));
    EXPECT_EQ(m.selector.Text(), "Omega");
    EXPECT_EQ(lists.FindList("Omega"), lists.Lists()[1].get());

    // Deleting one of several selects the first name in sorted order and shows it.
    lists.FindList("Zeta")->FindOrAddByRid(7, false)->SetAddress("10.1.1.1", "27888");
    lists.DeleteCurrentList();
    EXPECT_EQ(Names(m.selector), (std::vector<std::string>{"Zeta"}));
    EXPECT_EQ(m.selector.Text(), "Zeta");
    ASSERT_EQ(m.view.RowCount(), 1);
    EXPECT_EQ(m.view.Text(0, 0), "10.1.1.1:27888");

    // Deleting the only list leaves nothing selected and an empty view.
    lists.DeleteCurrentList();
    EXPECT_EQ(m.selector.Count(), 0);
    EXPECT_EQ(m.selector.SelectedIndex(), -1);
    EXPECT_EQ(m.selector.Text(), "");
    EXPECT_EQ(m.view.RowCount(), 0);
    EXPECT_EQ(lists.GetCurrentList(), nullptr);
    lists.DeleteCurrentList();  // nothing current: nothing happens
}

// A rename may give two lists one name: the one made first answers, and the
// next in creation order once it is gone.
TEST(ServerListsTest, ListsOfOneNameAnswerInCreationOrder) {
    ModelFixture m(ServerLists::Engines::None);
    ServerLists& lists = *m.lists;
    ServerList* a = lists.AddList("A");
    ServerList* b = lists.AddList("B");
    ServerList* c = lists.AddList("C");
    lists.RenameCurrentList("A");  // C
    EXPECT_EQ(lists.FindList("A"), a);
    EXPECT_EQ(lists.FindList("C"), nullptr);
    m.selector.Select(m.selector.IndexOf("B"));
    lists.RenameCurrentList("A");
    EXPECT_EQ(Names(m.selector), (std::vector<std::string>{"A", "A", "A"}));
    for (ServerList* next : {b, c}) {
        lists.DeleteCurrentList();
        EXPECT_EQ(lists.FindList("A"), next);
    }
    lists.DeleteCurrentList();
    EXPECT_EQ(lists.FindList("A"), nullptr);
    EXPECT_TRUE(lists.Lists().empty());
}

TEST(ServerListsTest, ServerIdentityAndIndex) {
    ModelFixture m(ServerLists::Engines::None);
    ServerList& list = *m.lists->AddList("L");

    ServerItem* a = list.FindOrAddByRid(5, false);
    EXPECT_EQ(list.FindOrAddByRid(5, true), a);  // same server, flag of the second call
    EXPECT_TRUE(a->Data().m_bIsStat);
    ServerItem* b = list.FindOrAddByRid(6, false);
    a->SetAddress("10.0.0.1", "27888");
    b->SetAddress("10.0.0.1", "27888");
    EXPECT_EQ(list.FindByAddress("10.0.0.1", 27888), a);  // first in list order

    a->SetAddress("10.0.0.2", "027888");  // a leading zero never matches a port number
    EXPECT_EQ(list.FindByAddress("10.0.0.1", 27888), b);
    EXPECT_EQ(list.FindByAddress("10.0.0.2", 27888), nullptr);

    b->SetFromKey(EncodeServerKey("10.0.0.3:1000"));
    EXPECT_EQ(list.FindByAddress("10.0.0.3", 1000), b);
    EXPECT_EQ(list.FindByAddress("10.0.0.1", 27888), nullptr);

    b->SetAddress("10.0.0.2", "027888");
    list.RemoveDuplicate(b);  // the older entry with the same address text goes
    ASSERT_EQ(list.Items().size(), 1u);
    EXPECT_EQ(list.Items()[0].get(), b);
}

TEST(ServerListsTest, AddingReplacesOlderServerWithSameAddress) {
    ModelFixture m;
    ServerList& list = *m.lists->AddList("L");
    TestServer server;
    ServerItem* first = list.AddByAddress("127.0.0.1", server.Port());
    list.AddByAddress("127.0.0.2", "1");
    ServerItem* again = list.AddByKey(EncodeServerKey("127.0.0.1:" + server.Port()));
    ASSERT_EQ(list.Items().size(), 2u);
    EXPECT_EQ(list.Items().back().get(), again);
    EXPECT_NE(list.Items().front().get(), first);
    ASSERT_EQ(m.view.RowCount(), 2);
    EXPECT_EQ(m.view.RowAt(1), again);
    // A new server shows its name, a reset row and the waiting state of its query.
    EXPECT_EQ(m.RowTexts(1), (std::vector<std::string>{"127.0.0.1:" + server.Port(), "Unknown", "", "", "", "", "", "",
                                                        "", "", "", "100%"}));
    EXPECT_EQ(m.view.Icon(1), ServerRows::kIconRed);
    EXPECT_TRUE(again->QueryPending());

    // A port that is no number fails at the query, after the server was added.
    try {
        list.AddByAddress("127.0.0.3", "port");
        ADD_FAILURE() << "no error";
    } catch (const KordaxError& e) {
        EXPECT_EQ(e.Message(), "'port' is not a valid integer value");
    }
    EXPECT_EQ(list.Items().size(), 3u);
}

TEST(ServerListsTest, GameAnswerReachesOnlyTheCurrentList) {
    ModelFixture m;
    TestServer server;
    ServerList& other = *m.lists->AddList("Other");
    ServerItem* hidden = other.FindOrAddByRid(0, false);
    hidden->SetAddress("127.0.0.1", server.Port());
    ServerList& shown = *m.lists->AddList("Shown");
    ServerItem* item = shown.AddByAddress("127.0.0.1", server.Port());

    VexaServerState state;
    state.name = "~1\"Arena~7";  // at most 15 bytes travel
    state.players = 5;
    state.maxPlayers = 16;
    state.gameType = 5;
    state.dedicated = true;
    state.version[0] = 1;
    state.version[1] = 2;
    state.version[2] = 3;
    ASSERT_TRUE(server.AnswerNext(state));
    for (int i = 0; i < 50 && item->QueryPending(); ++i)
        m.queue.RunPending(100);
    ASSERT_FALSE(item->QueryPending());

    const auto row = m.RowTexts(0);
    EXPECT_EQ(row[0], "127.0.0.1:" + server.Port());
    EXPECT_EQ(row[1], "Arena~7");  // cleaned; a colour pair that ends the name stays
    EXPECT_EQ(row[2], "5/16");
    EXPECT_EQ(row[3], "CTF");
    EXPECT_EQ(row[4], "01.02.03");
    EXPECT_EQ(row[5], "Yes");
    const std::string ms = std::to_string(item->Data().m_nQueryTime);
    EXPECT_EQ((std::vector<std::string>{row[8], row[9], row[10], row[11]}),
              (std::vector<std::string>{ms, ms, ms, "0%"}));
    EXPECT_EQ(m.view.Icon(0), ServerRows::kIconGreen);
    EXPECT_EQ(hidden->Data().m_sPlayers, "");  // the same server in another list is left alone
}

// The window marks its lists unsaved from this report: an answer that leaves
// the entry as it was must not make it.
TEST(ServerListsTest, AGameAnswerIsReportedOnlyWhenItChangesTheEntry) {
    ModelFixture m(ServerLists::Engines::None);
    ServerItem* hidden = m.lists->AddList("Hidden")->FindOrAddByRid(0, false);
    hidden->SetAddress("127.0.0.1", "27888");
    ServerList& list = *m.lists->AddList("Shown");
    ServerItem* server = list.FindOrAddByRid(0, false);
    server->SetAddress("127.0.0.1", "27888");
    list.ShowAll();
    std::vector<ServerItem*> reported;
    m.entryChanged = [&](ServerItem& entry) { reported.push_back(&entry); };

    VexaAnswer answer{"Arena", "", 5, true, "01.02.03"};
    struct Step {
        const char* what;
        const char* players;
        bool queryWaits;
        bool reported;
    } steps[] = {
        {"the first answer", "3/16", false, true},
        {"the same answer again", "3/16", false, false},
        {"a player joined", "4/16", false, true},
        {"the same texts to a waiting query: its time is new", "4/16", true, true},
        {"a late second answer to that query", "4/16", false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        reported.clear();
        answer.players = step.players;
        ServerItemProbe::SetQueryPending(*server, step.queryWaits);
        m.lists->OnVexaAnswer(answer, "127.0.0.1", 27888, server->QueryStart());
        EXPECT_EQ(reported, step.reported ? std::vector<ServerItem*>{server} : std::vector<ServerItem*>{});
    }
    EXPECT_EQ(m.RowTexts(0)[2], "4/16");
    EXPECT_EQ(hidden->Data().m_sPlayers, "");

    reported.clear();
    m.lists->OnVexaAnswer(answer, "127.0.0.2", 27888, MonoNow());  // no such server
    EXPECT_TRUE(reported.empty());
}

// The time runs from the query to the answer's arrival: a window thread that
// is busy for a second before it applies the answer must not add that second.
TEST(ServerListsTest, AnswerTimeEndsWhenTheAnswerArrives) {
    ModelFixture m;
    TestServer server;
    ServerItem* item = m.lists->AddList("L")->AddByAddress("127.0.0.1", server.Port());
    ASSERT_TRUE(server.AnswerNext(VexaServerState{}));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (int i = 0; i < 50 && item->QueryPending(); ++i)
        m.queue.RunPending(100);
    ASSERT_FALSE(item->QueryPending());
    EXPECT_GE(item->Data().m_nQueryTime, 0);
    EXPECT_LT(item->Data().m_nQueryTime, 1000);
}

TEST(ServerListsTest, SecondQueryWithinOneSecondIsNotSent) {
    ModelFixture m;
    TestServer server;
    ServerItem* item = m.lists->AddList("L")->AddByAddress("127.0.0.1", server.Port());
    const MonoTime firstStart = item->QueryStart();
    ChangeCounter changes(m.view);
    item->VexaPing();
    EXPECT_EQ(item->QueryStart(), firstStart);
    EXPECT_EQ(changes.count, 0);  // the row is left unchanged
}

TEST(ServerListsTest, StateIconThresholds) {
    ModelFixture m(ServerLists::Engines::None);
    ServerItem* item = m.lists->AddList("L")->FindOrAddByRid(0, false);
    struct Case {
        int32_t max, loss, icon;
    } cases[] = {
        {100, 10, ServerRows::kIconGreen}, {101, 0, ServerRows::kIconYellow}, {200, 30, ServerRows::kIconYellow},
        {150, 31, ServerRows::kIconRed},   {-1, 100, ServerRows::kIconRed},   {-1, 0, ServerRows::kIconGreen},
        {201, 0, ServerRows::kIconRed},
    };
    for (const auto& c : cases) {
        item->Edit([&](ServerData& d) { d.m_Stats.Max = c.max; });
        item->Edit([&](ServerData& d) { d.m_Stats.LossPercent = c.loss; });
        item->UpdateStateIcon();
        EXPECT_EQ(item->Icon(), c.icon) << c.max << " ms, " << c.loss << " %";
    }
    // Thresholds are read at every call.
    m.thresholds.GreenMaxPing = 300;
    item->Edit([&](ServerData& d) { d.m_Stats.Max = 250; });
    item->Edit([&](ServerData& d) { d.m_Stats.LossPercent = 0; });
    item->UpdateStateIcon();
    EXPECT_EQ(item->Icon(), ServerRows::kIconGreen);
}

TEST(ServerListsTest, ShowAllFillsCellsByPlayersText) {
    ModelFixture m(ServerLists::Engines::None);
    ServerList& list = *m.lists->AddList("L");
    ServerItem* silent = list.FindOrAddByRid(1, false);
    silent->SetAddress("10.0.0.1", "1");
    silent->Edit([&](ServerData& d) { d.m_sAllowSkins = "Yes"; });
    silent->Edit([&](ServerData& d) { d.m_sCountry = "NZ"; });
    silent->Edit([&](ServerData& d) { d.m_Stats.LossPercent = 25; });
    ServerItem* answered = list.FindOrAddByRid(2, false);
    answered->SetAddress("10.0.0.2", "2");
    answered->Edit([&](ServerData& d) { d.m_sPlayers = "1/8"; });
    answered->Edit([&](ServerData& d) { d.m_sAllowSkins = "No"; });
    answered->Edit([&](ServerData& d) { d.m_sCountry = "DE"; });
    answered->Edit([&](ServerData& d) { d.m_Stats.Max = 40; });
    answered->Edit([&](ServerData& d) { d.m_Stats.LossPercent = 0; });
    list.ShowAll();
    ASSERT_EQ(m.view.RowCount(), 2);
    EXPECT_EQ(m.RowTexts(0), (std::vector<std::string>{"10.0.0.1:1", "", "", "", "", "", "", "", "", "", "", "25%"}));
    EXPECT_EQ(m.RowTexts(1), (std::vector<std::string>{"10.0.0.2:2", "", "1/8", "", "", "", "No", "DE", "?", "40", "?",
                                                        "0%"}));
    EXPECT_EQ(m.view.Icon(1), ServerRows::kIconGreen);

    // Removing a row removes exactly its server; showing again rebuilds the rows.
    list.RemoveServer(m.view.RowAt(0));
    ASSERT_EQ(list.Items().size(), 1u);
    EXPECT_EQ(list.Items()[0].get(), answered);
    list.Clear();
    EXPECT_EQ(m.view.RowCount(), 0);
    EXPECT_TRUE(list.Items().empty());
}
