// Every server's history from the model: what the game query of a server
// with a known delay and loss leaves in the store, and how the history files
// bring it back after a restart.
#include "ModelFixture.h"
#include "history/HistoryStats.h"
#include "platform/Net.h"
#include "platform/UdpSocket.h"
#include "query/VexaProtocol.h"
#include "../query/ChildProcess.h"
#include "history/HistoryText.h"
#include "serverlists/ListFileCodec.h"
#include "serverlists/ServerHistory.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <sys/stat.h>
#include <thread>

namespace {
constexpr int64_t kAll = std::numeric_limits<int64_t>::min();

// A game server on loopback that answers after a fixed delay and leaves every
// fourth query unanswered.
class SteadyServer {
public:
    explicit SteadyServer(int delayMs) : m_delayMs(delayMs) {
        uint32_t loopback = 0;
        ParseIPv4("127.0.0.1", loopback);
        m_socket.Open();
        m_socket.Bind(loopback, 0);
        m_thread = std::thread([this] { Serve(); });
    }
    ~SteadyServer() {
        m_stop = true;
        m_wake.Raise();
        m_thread.join();
    }
    std::string Port() const { return std::to_string(m_socket.LocalPort()); }

private:
    void Serve() {
        VexaServerState state;
        state.players = 3;
        state.maxPlayers = 16;
        const auto answer = EncodeVexaAnswer(state);
        for (int query = 1; !m_stop; ++query) {
            if (WaitForDatagram(m_socket, m_wake, 5000) != WaitResult::Readable)
                continue;
            uint8_t buffer[512];
            uint32_t from = 0;
            uint16_t port = 0;
            if (m_socket.ReceiveFrom(buffer, sizeof buffer, from, port) <= 0 || query % 4 == 0)
                continue;
            std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs));
            m_socket.SendTo(answer.data(), answer.size(), from, port);
        }
    }

    int m_delayMs;
    UdpSocket m_socket;
    WakeSignal m_wake;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A list name of 100 "Ä": escaped, 600 bytes, more than a file name may hold.
std::string LongListName() {
    std::string name;
    for (int i = 0; i < 100; ++i)
        name += "\xC3\x84";
    return name;
}
}  // namespace

TEST(ServerHistoryTest, AServerOfKnownDelayAndLossGivesItsFiguresAndSparkline) {
    ModelFixture m;
    SteadyServer server(30);
    int64_t clock = 1'700'000'000'000;
    m.lists->SetHistoryClock([&] { return clock; });
    ServerItem* item = m.lists->AddList("L")->AddByAddress("127.0.0.1", server.Port());
    // Nine queries two seconds apart (the first on adding), the 4th and 8th without answer.
    for (int round = 0; round < 9; ++round) {
        clock += 2000;
        if (round > 0) {
            // A query without answer is given up only after a second.
            while (item->QueryPending() && ElapsedMs(item->QueryStart()) <= 1000)
                m.queue.RunPending(20);
            item->VexaPing();
        }
        for (int i = 0; i < 20 && item->QueryPending(); ++i)
            m.queue.RunPending(20);
    }
    const HistoryRing* ring = m.lists->History().Find("L", item->GetAddress());
    ASSERT_NE(ring, nullptr);
    const std::vector<HistorySample> samples = ring->Since(kAll);
    const HistoryStats stats = ComputeHistoryStats(samples, kAll, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(stats.measured, 9);
    EXPECT_EQ(stats.answered, 7);
    EXPECT_DOUBLE_EQ(stats.lossPercent, 200.0 / 9);
    EXPECT_GE(stats.minMs, 30);
    EXPECT_LT(stats.maxMs, 30 + 250);  // whatever the machine's load
    for (const HistorySample& s : samples) {
        if (s.HasQuery() && s.queryMs >= 0) {
            EXPECT_EQ(std::pair(s.players, s.maxPlayers), std::pair(3, 16));
        }
    }
    // One column a quarter of a second wide: the samples each in its own.
    int lost = 0, answered = 0;
    for (const SparkColumn& c : SparklineColumns(samples, samples.front().timeMs, samples.back().timeMs, 72)) {
        lost += c.kind == SparkColumn::Kind::Lost;
        answered += c.kind == SparkColumn::Kind::Value;
    }
    EXPECT_EQ(std::pair(lost, answered), std::pair(2, 7));
    // The list file knows nothing of it.
    EXPECT_FALSE(m.lists->History().ListsWithUnsaved().empty());
}

TEST(ServerHistoryTest, ARestartShowsTheEarlierSamples) {
    const std::string address = "127.0.0.1:27960";
    auto sample = [](int64_t t, int32_t ms) {
        HistorySample s;
        s.timeMs = t;
        s.queryMs = ms;
        return s;
    };
    const int64_t t0 = 1'700'000'000'000;
    ModelFixture before(ServerLists::Engines::None);
    const std::string folder = before.dir.Path() + "History/";
    {
        HistoryStore& store = before.lists->History();
        for (int i = 0; i < 5; ++i)
            store.Add("Favourites", address, sample(t0 + i * 2000, 40 + i));
        store.Add("Off", address, sample(t0 + 4000, 99));
        store.Add(LongListName(), address, sample(t0 + 4000, 98));
        ServerHistory history(store, folder);
        std::string error;
        ASSERT_TRUE(history.Save(true, error)) << error;
        // The folder is the user's alone; nothing is left unsaved.
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_TRUE(store.ListsWithUnsaved().empty());
        // A renamed list takes its file along.
        store.RenameList("Off", "Renamed");
        history.RenameList("Off", "Renamed");
        // History on disk turned off: the samples are forgotten, not written.
        store.Add("Favourites", address, sample(t0 + 20000, 77));
        ASSERT_TRUE(history.Save(false, error));
    }

    ModelFixture after(ServerLists::Engines::None);
    HistoryStore& store = after.lists->History();
    // Measured before the files were read: it stays, after the earlier samples.
    store.Add("Favourites", address, sample(t0 + 30000, 50));
    ServerHistory history(store, folder);
    history.Restore(ServerHistory::ReadFiles(folder, {"Favourites", "Renamed", "Off", LongListName()}, t0 + 2000));
    const HistoryRing* ring = store.Find("Favourites", address);
    ASSERT_NE(ring, nullptr);
    std::vector<int32_t> times;
    for (const HistorySample& s : ring->Since(kAll))
        times.push_back(s.queryMs);
    EXPECT_EQ(times, (std::vector<int32_t>{41, 42, 43, 44, 50}));
    ASSERT_NE(store.Find("Renamed", address), nullptr);
    EXPECT_EQ(store.Find("Off", address), nullptr);
    // A list whose name is too long for a file name keeps its history too.
    ASSERT_NE(store.Find(LongListName(), address), nullptr);
    // Restored samples are not written again.
    EXPECT_EQ(store.TakeUnsaved("Favourites").size(), 1u);
}

// rarizu history reads the files the window writes, run as a process.
TEST(ServerHistoryTest, RarizuHistoryGivesTheFiguresAndSamplesOfTheFiles) {
    ModelFixture m(ServerLists::Engines::None);
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    HistoryStore& store = m.lists->History();
    auto add = [&](const char* list, const char* server, int64_t ago, int32_t ms) {
        HistorySample s;
        s.timeMs = now - ago;
        s.queryMs = ms;
        store.Add(list, server, s);
    };
    add("Favourites", "10.0.0.1:27960", 300000, 40);
    add("Favourites", "10.0.0.1:27960", 298000, HistorySample::kQueryLost);
    add("Favourites", "10.0.0.1:27960", 296000, 60);
    add("Old, \"quoted\"", "10.0.0.2:27960", 7200000, 80);
    add(LongListName().c_str(), "10.0.0.3:27960", 7200000, 90);
    ServerHistory history(store, m.dir.Path() + "History/");
    // Only the list file tells the long name's list.
    m.dir.Write("KordaxServers.cfg", ListFileCodec::Encode({{LongListName(), {}}}));
    std::string error;
    ASSERT_TRUE(history.Save(true, error)) << error;

    const std::string rarizu = KORDAX_BIN_DIR "/rarizu";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"history", "--json"},
         0,
         "{\"list\":\"Favourites\",\"server\":\"10.0.0.1:27960\",\"measured\":3,\"answered\":2,\"min\":40,\"avg\":50,"
         "\"max\":60,\"loss_percent\":33.3,\"jitter_ms\":10.0,\"first\":\"" +
             HistoryTimeText(now - 300000) + "\",\"last\":\"" + HistoryTimeText(now - 296000) + "\"}\n"},
        {{"history", "--minutes", "1"}, 1, ""},
        {{"history", "--all", "10.0.0.3:27960"},
         0,
         LongListName() + " 10.0.0.3:27960        min 90 ms, avg 90 ms, max 90 ms, loss 0.0%, jitter 0.0 ms "
         "(1 measurement)\n"},
        {{"history", "--all", "10.0.0.2:27960"},
         0,
         "Old, \"quoted\"        10.0.0.2:27960        min 80 ms, avg 80 ms, max 80 ms, loss 0.0%, jitter 0.0 ms "
         "(1 measurement)\n"},
        {{"history", "--samples", "--list", "Old, \"quoted\"", "--all"},
         0,
         "list,server,time,time_ms,icmp_loss_percent,icmp_min_ms,icmp_avg_ms,icmp_max_ms,query_ms,players,"
         "max_players\r\n\"Old, \"\"quoted\"\"\",10.0.0.2:27960," +
             HistoryTimeText(now - 7200000) + "," + std::to_string(now - 7200000) + ",,,,,80,,\n"},
        {{"history", "--samples", "--json", "10.0.0.1:27960", "10.0.0.9:1"}, 1, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{rarizu};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string out, err;
        EXPECT_EQ(ChildProcess::Run(argv, out, err), c.status) << c.args.back() << err;
        if (!c.out.empty()) {
            EXPECT_EQ(out, c.out) << c.args.back();
        }
        if (c.args.back() == "10.0.0.9:1") {
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
            EXPECT_NE(out.find("\"query_ms\":null,\"query_lost\":true"), std::string::npos) << out;
            EXPECT_EQ(err, "rarizu: no history of 10.0.0.9:1\n");
        }
    }
}
