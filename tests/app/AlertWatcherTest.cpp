// The rules and the queued join as a service of their own, built without the
// window: the rules' file read back, refused when oversized and its failure
// told while the rules hold; a queued join that starts once, on its own
// server of its own list only, and follows its list.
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
        host.notify = [this](const std::string&, const std::string& text) { m_told.push_back(text); };
        host.slotFree = [this] { ++m_nStarted; };
        host.queueChanged = [this] { ++m_nQueueChanges; };
        return std::make_unique<AlertWatcher>(path, std::move(host));
    }

    TempAppDir m_dir;
    std::vector<std::string> m_told;
    int m_nStarted = 0, m_nQueueChanges = 0;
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
    EXPECT_EQ(m_told, std::vector<std::string>{"Arena has a free slot (15/16 players)."});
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
    EXPECT_FALSE(watcher->JoinQueued());
    EXPECT_EQ(m_told, std::vector<std::string>{"A slot is free on Arena (15/16): starting the game."});

    // A deleted list takes its queued join along; cancelling twice is nothing.
    watcher->QueueJoin("Away", kServer, "Arena");
    watcher->RemoveList("Away");
    EXPECT_FALSE(watcher->JoinQueued());
    EXPECT_FALSE(watcher->CancelJoin());
    EXPECT_EQ(m_nQueueChanges, 4);
}
