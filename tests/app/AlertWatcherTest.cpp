// The rules and the queued join as a service of their own, built without the
// window: the rules' file read back, refused when oversized and its failure
// told while the rules hold; what each notice says; a queued join that
// starts once, on its own server of its own list only, and follows its list.
#include "TempAppDir.h"
#include "app/AlertWatcher.h"
#include "platform/KordaxError.h"

#include <gtest/gtest.h>

namespace {
const std::string kServer = "10.0.0.1:7777";

HistorySample Players(int32_t players, int32_t most) {
    HistorySample sample;
    sample.timeMs = 1000;
    sample.queryMs = 30;
    sample.players = players;
    sample.maxPlayers = most;
    return sample;
}

class AlertWatcherTest : public ::testing::Test {
protected:
    std::unique_ptr<AlertWatcher> Watcher(const std::string& path) {
        AlertWatcher::Host host;
        host.notify = [this](const AlertWatcher::Notice& notice) {
            m_told.push_back(notice.summary + " | " + notice.body);
            m_notices.push_back(notice);
        };
        host.slotFree = [this](const std::string& list, const std::string& server) {
            ++m_nStarted;
            m_started = list + " " + server;
        };
        host.queueChanged = [this] { ++m_nQueueChanges; };
        return std::make_unique<AlertWatcher>(path, std::move(host));
    }

    TempAppDir m_dir;
    std::vector<std::string> m_told;  // "summary | body"
    std::vector<AlertWatcher::Notice> m_notices;
    int m_nStarted = 0, m_nQueueChanges = 0;
    std::string m_started;
};
}  // namespace

TEST_F(AlertWatcherTest, RulesAreWrittenReadBackAndAFailureIsToldWhileTheyHold) {
    const std::string path = m_dir.Path() + "History/alerts.txt";
    const std::vector<AlertRule> free = {{AlertKind::FreeSlot, 0}};
    Watcher(path)->SetRules("Home", kServer, free);
    auto again = Watcher(path);
    EXPECT_EQ(again->RulesOf("Home", kServer), free);
    again->RenameList("Home", "Away");
    EXPECT_EQ(Watcher(path)->RulesOf("Away", kServer), free);

    // A file past the limit is no rules file.
    m_dir.Write("big.txt", "Home\t" + kServer + "\tfree\n" + std::string(2 << 20, '#'));
    EXPECT_TRUE(Watcher(m_dir.Path() + "big.txt")->RulesOf("Home", kServer).empty());

    // A file stands where the folder should be made.
    m_dir.Write("blocked", "");
    auto blocked = Watcher(m_dir.Path() + "blocked/alerts.txt");
    try {
        blocked->SetRules("Home", kServer, free);
        ADD_FAILURE() << "no error";
    } catch (const KordaxError& e) {
        EXPECT_EQ(e.Message().rfind("The server rules cannot be saved: ", 0), 0u) << e.Message();
    }
    EXPECT_EQ(blocked->RulesOf("Home", kServer), free);
    blocked->OnMeasured("Home", kServer, "Arena", Players(16, 16), 100);
    blocked->OnMeasured("Home", kServer, "Arena", Players(15, 16), 100);
    EXPECT_EQ(m_told, std::vector<std::string>{"Arena has a free slot | 15/16 players, 10.0.0.1:7777"});
}

// The summary names the server and what came true, the body gives the
// figures and the address, and neither says what the other does; a server
// that told no name is called by its address, which the body leaves out then.
TEST_F(AlertWatcherTest, TheSummarySaysWhatCameTrueAndTheBodyItsFigures) {
    HistorySample lost, slow = Players(3, 16);
    lost.timeMs = 1000;
    lost.queryMs = HistorySample::kQueryLost;
    slow.queryMs = 300;
    const struct {
        AlertRule rule;
        std::string name;
        HistorySample before, after;
        std::string told;
    } cases[] = {
        {{AlertKind::FreeSlot},        "Arena", Players(16, 16), Players(15, 16), "Arena has a free slot | 15/16 players, 10.0.0.1:7777"},
        {{AlertKind::FreeSlot},        "",      Players(16, 16), Players(15, 16), "10.0.0.1:7777 has a free slot | 15/16 players"},
        {{AlertKind::PlayersReach, 8}, "Arena", Players(3, 16),  Players(9, 16),  "Arena reached 8 players | 9/16 players, 10.0.0.1:7777"},
        {{AlertKind::Fast},            "Arena", slow,            Players(3, 16),  "Arena answers fast | 30 ms, green up to 100 ms, 10.0.0.1:7777"},
        {{AlertKind::Answers},         "Arena", lost,            Players(3, 16),  "Arena answers again | 30 ms, 10.0.0.1:7777"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        m_told.clear();
        m_notices.clear();
        auto watcher = Watcher(m_dir.Path() + "alerts.txt");
        watcher->SetRules("Home", kServer, {c.rule});
        watcher->OnMeasured("Home", kServer, c.name, c.before, 100);
        watcher->OnMeasured("Home", kServer, c.name, c.after, 100);
        ASSERT_EQ(m_told, std::vector<std::string>{c.told});
        EXPECT_EQ(m_notices[0].list, "Home");
        EXPECT_EQ(m_notices[0].server, kServer);
        EXPECT_TRUE(m_notices[0].offersJoin);
    }
}

TEST_F(AlertWatcherTest, AQueuedJoinStartsOnceOnItsOwnServerAndFollowsItsList) {
    auto watcher = Watcher(m_dir.Path() + "alerts.txt");
    watcher->QueueJoin("Home", kServer, "Arena");
    EXPECT_TRUE(watcher->JoinQueued());
    EXPECT_EQ(watcher->QueuedName(), "Arena");
    watcher->OnMeasured("Home", kServer, "Arena", Players(16, 16), 100);             // still full
    watcher->OnMeasured("Other", kServer, "Arena", Players(3, 16), 100);             // another list's entry
    watcher->OnMeasured("Home", "10.0.0.2:7777", "Arena 2", Players(3, 16), 100);    // another server
    HistorySample series;                                                             // says nothing of players
    series.icmpLoss = 0;
    watcher->OnMeasured("Home", kServer, "Arena", series, 100);
    EXPECT_EQ(m_nStarted, 0);

    // The queue follows its renamed list; the first free slot starts the game, once.
    watcher->RenameList("Home", "Away");
    watcher->OnMeasured("Away", kServer, "Arena", Players(15, 16), 100);
    watcher->OnMeasured("Away", kServer, "Arena", Players(14, 16), 100);
    EXPECT_EQ(m_nStarted, 1);
    EXPECT_EQ(m_started, "Away " + kServer);
    EXPECT_FALSE(watcher->JoinQueued());
    EXPECT_EQ(m_told, std::vector<std::string>{
                          "Joining Arena | A slot is free on 10.0.0.1:7777 (15/16 players): starting the game."});
    // It starts the game itself: nothing to offer.
    EXPECT_FALSE(m_notices[0].offersJoin);

    // A deleted list takes its queued join along; cancelling twice is nothing.
    watcher->QueueJoin("Away", kServer, "Arena");
    watcher->RemoveList("Away");
    EXPECT_FALSE(watcher->JoinQueued());
    EXPECT_FALSE(watcher->CancelJoin());
    EXPECT_EQ(m_nQueueChanges, 4);
}
