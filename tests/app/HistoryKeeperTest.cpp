// The window's history files as a service of their own, built without the
// window: what a list's file holds comes back into the store at the start,
// what was measured since is written, a rename takes the file along, and a
// folder that cannot be written is told once while the samples stay in memory.
#include "TempAppDir.h"
#include "app/HistoryKeeper.h"
#include "history/HistoryStore.h"
#include "serverlists/ServerHistory.h"

#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace {
constexpr int64_t kAll = std::numeric_limits<int64_t>::min();
const std::string kServer = "10.0.0.1:7777";

HistorySample At(int64_t timeMs, int32_t queryMs) {
    HistorySample sample;
    sample.timeMs = timeMs;
    sample.queryMs = queryMs;
    return sample;
}

class HistoryKeeperTest : public ::testing::Test {
protected:
    std::unique_ptr<HistoryKeeper> Keeper(const std::string& folder) {
        HistoryKeeper::Host host;
        host.keepOnDisk = [this] { return m_bKeep; };
        host.restored = [this] { ++m_nRestored; };
        host.showError = [this](const std::string& message) { m_errors.push_back(message); };
        return std::make_unique<HistoryKeeper>(m_store, folder, std::move(host));
    }

    TempAppDir m_dir;
    HistoryStore m_store{std::numeric_limits<int64_t>::max() / 4};
    bool m_bKeep = true;
    int m_nRestored = 0;
    std::vector<std::string> m_errors;
};
}  // namespace

TEST_F(HistoryKeeperTest, WritesRestoresAndFollowsARename) {
    const std::string folder = m_dir.Path() + "history/";
    {
        auto keeper = Keeper(folder);
        m_store.Add("Home", kServer, At(1000, 40));
        m_store.Add("Home", kServer, At(3000 + HistoryStore::kFoldMs, 45));
        keeper->SaveNow();
        keeper->RenameList("Home", "Away");
        m_store.Add("Away", kServer, At(9000, 50));
        keeper->SaveNow();
    }
    EXPECT_TRUE(ServerHistory::ReadList(folder, "Home", kAll).servers.empty());
    const auto read = ServerHistory::ReadList(folder, "Away", kAll).servers;
    ASSERT_EQ(read.count(kServer), 1u);
    ASSERT_EQ(read.at(kServer).size(), 3u);
    EXPECT_EQ(read.at(kServer).back().queryMs, 50);

    // A new start reads the file back off the window's thread, from sinceMs on.
    HistoryStore fresh(std::numeric_limits<int64_t>::max() / 4);
    HistoryKeeper::Host host;
    host.keepOnDisk = [] { return true; };
    host.restored = [this] { ++m_nRestored; };
    HistoryKeeper keeper(fresh, folder, std::move(host));
    keeper.Start({"Away", "Missing"}, 2000);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_nRestored == 1; }, 10000));
    const HistoryRing* ring = fresh.Find("Away", kServer);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->Since(kAll).size(), 2u);
    EXPECT_EQ(fresh.Find("Missing", kServer), nullptr);
}

TEST_F(HistoryKeeperTest, AFolderThatCannotBeWrittenIsToldOnceAndOffWritesNothing) {
    // A file stands where the folder should be made.
    m_dir.Write("history", "not a folder");
    auto keeper = Keeper(m_dir.Path() + "history/");
    m_store.Add("Home", kServer, At(1000, 40));
    keeper->SaveNow();
    m_store.Add("Home", kServer, At(9000, 40));
    keeper->SaveNow();
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].rfind("The server history cannot be saved: ", 0), 0u) << m_errors[0];
    EXPECT_NE(m_store.Find("Home", kServer), nullptr);

    // History on disk turned off: nothing is written, nothing is told.
    const std::string elsewhere = m_dir.Path() + "off/";
    m_errors.clear();
    m_bKeep = false;
    auto off = Keeper(elsewhere);
    m_store.Add("Home", kServer, At(20000, 40));
    off->SaveNow();
    EXPECT_TRUE(m_errors.empty());
    EXPECT_TRUE(ServerHistory::ReadList(elsewhere, "Home", kAll).servers.empty());
}
