// A server's ring keeps exactly the samples of its span, across its chunks,
// within its memory budget; the store keeps the rings and the unsaved
// samples of each list.
#include "HistoryTesting.h"
#include "history/HistoryRing.h"
#include "history/HistoryStore.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
constexpr int64_t kAll = std::numeric_limits<int64_t>::min();

// Samples every 2 s from kT0 whose query time tells their number.
HistoryRing RingOf(int count, int64_t spanMs = HistoryRing::kHourMs) {
    HistoryRing ring(spanMs);
    for (int i = 0; i < count; ++i)
        ring.Add(QuerySample(kT0 + int64_t(i) * 2000, i % 1000, 8, 16));
    return ring;
}

std::vector<int32_t> QueryTimes(const std::vector<HistorySample>& samples) {
    std::vector<int32_t> ms;
    for (const HistorySample& s : samples)
        ms.push_back(s.queryMs);
    return ms;
}

std::vector<int32_t> Numbers(int from, int to) {
    std::vector<int32_t> ms;
    for (int i = from; i < to; ++i)
        ms.push_back(i % 1000);
    return ms;
}
}  // namespace

TEST(HistoryRingTest, KeepsExactlyTheSpan) {
    // A span of 20 s is ten samples and the newest; 600 samples fill three chunks.
    HistoryRing ring = RingOf(600, 20000);
    EXPECT_EQ(ring.Count(), 11u);
    EXPECT_EQ(ring.LastTimeMs(), kT0 + 599 * 2000);
    EXPECT_EQ(QueryTimes(ring.Since(kAll)), Numbers(589, 600));
    EXPECT_EQ(ring.Since(kAll).front().timeMs, ring.LastTimeMs() - 20000);

    // A long silence leaves only what came after it.
    ring.Add(QuerySample(ring.LastTimeMs() + HistoryRing::kHourMs, 77));
    EXPECT_EQ(ring.Count(), 1u);
    EXPECT_EQ(QueryTimes(ring.Since(kAll)), std::vector<int32_t>{77});
}

TEST(HistoryRingTest, SinceAcrossChunks) {
    const HistoryRing ring = RingOf(1000);
    const struct {
        int64_t fromMs;
        int first;  // the first sample's number
    } cases[] = {
        {kAll, 0},
        {kT0, 0},
        {kT0 + 1, 1},
        {kT0 + 255 * 2000, 255},  // the last of the first chunk
        {kT0 + 256 * 2000, 256},  // the first of the second
        {kT0 + 999 * 2000, 999},
        {kT0 + 999 * 2000 + 1, 1000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QueryTimes(ring.Since(c.fromMs)), Numbers(c.first, 1000)) << c.fromMs - kT0;
        size_t visited = 0;
        ring.ForEachSince(c.fromMs, [&](const HistorySample& s) {
            EXPECT_GE(s.timeMs, c.fromMs);
            ++visited;
        });
        EXPECT_EQ(visited, size_t(1000 - c.first));
    }
}

TEST(HistoryRingTest, AnOlderSampleIsStoredAtTheNewestTime) {
    HistoryRing ring;
    EXPECT_TRUE(ring.Empty());
    EXPECT_EQ(ring.LastTimeMs(), 0);
    ring.Add(QuerySample(kT0 + 5000, 10));
    ring.Add(QuerySample(kT0, 20));
    EXPECT_EQ(ring.Since(kAll), (std::vector{QuerySample(kT0 + 5000, 10), QuerySample(kT0 + 5000, 20)}));
}

TEST(HistoryRingTest, AnHourAtTheRefreshFitsTheBudget) {
    // 1,800 answered queries, jittering by a few ms, players changing now and then.
    HistoryRing ring;
    for (int i = 0; i < 1800; ++i)
        ring.Add(QuerySample(kT0 + int64_t(i) * 2000 + i % 7, 40 + i % 5, 10 + i / 100, 32));
    EXPECT_EQ(ring.Count(), 1800u);
    EXPECT_LE(ring.MemoryBytes(), 1800 * 5 / 2) << double(ring.MemoryBytes()) / 1800 << " bytes a sample";
}

TEST(HistoryRingTest, ACopyIsItsOwn) {
    HistoryRing ring = RingOf(300);
    const HistoryRing copy = ring;
    ring.Add(QuerySample(kT0 + 300 * 2000, 300));
    HistoryRing assigned;
    assigned = copy;
    EXPECT_EQ(QueryTimes(copy.Since(kAll)), Numbers(0, 300));
    EXPECT_EQ(QueryTimes(assigned.Since(kAll)), Numbers(0, 300));
    EXPECT_EQ(QueryTimes(ring.Since(kAll)), Numbers(0, 301));
}

namespace {
std::vector<std::string> Servers(const std::vector<HistoryStore::Unsaved>& unsaved) {
    std::vector<std::string> servers;
    for (const auto& u : unsaved)
        servers.push_back(u.server + "@" + std::to_string(u.sample.timeMs - kT0));
    return servers;
}
}  // namespace

TEST(HistoryStoreTest, UnsavedSamplesInTheOrderAdded) {
    HistoryStore store;
    store.Add("A", "10.0.0.1:1", QuerySample(kT0, 40));
    store.Add("B", "10.0.0.9:9", QuerySample(kT0, 41));
    store.Add("A", "10.0.0.2:2", QuerySample(kT0 + 100, 42));
    store.Add("A", "10.0.0.1:1", QuerySample(kT0 + 2000, 43));
    EXPECT_EQ(store.ListsWithUnsaved(), (std::vector<std::string>{"A", "B"}));

    const auto taken = store.TakeUnsaved("A");
    EXPECT_EQ(Servers(taken), (std::vector<std::string>{"10.0.0.1:1@0", "10.0.0.2:2@100", "10.0.0.1:1@2000"}));
    EXPECT_EQ(taken[2].sample, QuerySample(kT0 + 2000, 43));
    EXPECT_TRUE(store.TakeUnsaved("A").empty());
    EXPECT_TRUE(store.TakeUnsaved("no such list").empty());
    EXPECT_EQ(store.ListsWithUnsaved(), std::vector<std::string>{"B"});

    // Taken samples stay in the rings.
    ASSERT_NE(store.Find("A", "10.0.0.1:1"), nullptr);
    EXPECT_EQ(store.Find("A", "10.0.0.1:1")->Count(), 2u);
    EXPECT_EQ(store.Find("A", "10.0.0.9:9"), nullptr);
    EXPECT_EQ(store.Find("C", "10.0.0.1:1"), nullptr);
}

TEST(HistoryStoreTest, RestoredSamplesAreNotUnsavedAndGoBeforeNewerOnes) {
    HistoryStore store;
    store.Add("A", "s:1", QuerySample(kT0 + 10000, 50));
    store.Restore("A", "s:1", {QuerySample(kT0, 30), QuerySample(kT0 + 2000, 31)});
    store.Restore("A", "s:2", {QuerySample(kT0, 32)});
    EXPECT_EQ(store.Find("A", "s:1")->Since(kAll),
              (std::vector{QuerySample(kT0, 30), QuerySample(kT0 + 2000, 31), QuerySample(kT0 + 10000, 50)}));
    EXPECT_EQ(store.Find("A", "s:2")->Count(), 1u);
    EXPECT_EQ(Servers(store.TakeUnsaved("A")), std::vector<std::string>{"s:1@10000"});
}

// Rings loaded off the window's thread join what was measured meanwhile:
// newer samples after them, and (the clock went back) older ones in order.
TEST(HistoryStoreTest, AdoptedRingsKeepWhatWasMeasuredMeanwhile) {
    HistoryStore store;
    store.Add("A", "s:1", QuerySample(kT0 + 10000, 50));
    store.Add("A", "s:2", QuerySample(kT0 + 1000, 51));
    std::map<std::string, HistoryRing> loaded;
    for (const char* server : {"s:1", "s:2", "s:3"}) {
        loaded[server].Add(QuerySample(kT0, 30));
        loaded[server].Add(QuerySample(kT0 + 2000, 31));
    }
    store.Adopt("A", std::move(loaded));
    EXPECT_EQ(store.Find("A", "s:1")->Since(kAll),
              (std::vector{QuerySample(kT0, 30), QuerySample(kT0 + 2000, 31), QuerySample(kT0 + 10000, 50)}));
    EXPECT_EQ(store.Find("A", "s:2")->Since(kAll),
              (std::vector{QuerySample(kT0, 30), QuerySample(kT0 + 1000, 51), QuerySample(kT0 + 2000, 31)}));
    EXPECT_EQ(store.Find("A", "s:3")->Count(), 2u);
    EXPECT_EQ(Servers(store.TakeUnsaved("A")), (std::vector<std::string>{"s:1@10000", "s:2@1000"}));
}

TEST(HistoryStoreTest, RenamedAndRemovedListsTakeEverythingAlong) {
    HistoryStore store;
    store.Add("Old", "s:1", QuerySample(kT0, 40));
    store.Add("Taken", "s:2", QuerySample(kT0, 41));
    store.RenameList("Old", "New");
    EXPECT_EQ(store.Find("Old", "s:1"), nullptr);
    ASSERT_NE(store.Find("New", "s:1"), nullptr);
    EXPECT_EQ(store.ListsWithUnsaved(), (std::vector<std::string>{"New", "Taken"}));

    // Renamed over a name in use: only the renamed list's history is left under it.
    store.Add("New", "s:1", QuerySample(kT0 + 2000, 42));
    store.RenameList("New", "Taken");
    EXPECT_EQ(store.Find("Taken", "s:2"), nullptr);
    EXPECT_EQ(store.Find("Taken", "s:1")->Count(), 2u);
    EXPECT_EQ(Servers(store.TakeUnsaved("Taken")), (std::vector<std::string>{"s:1@0", "s:1@2000"}));

    store.Add("Taken", "s:1", QuerySample(kT0 + 4000, 43));
    const size_t before = store.MemoryBytes();
    store.RemoveList("Taken");
    EXPECT_EQ(store.Find("Taken", "s:1"), nullptr);
    EXPECT_TRUE(store.ListsWithUnsaved().empty());
    EXPECT_LT(store.MemoryBytes(), before);
}

// A refresh of the echo mode measures a series, then an untimed query whose
// answer names the players: within two seconds they become one sample, in
// the ring and for the file, wherever the series lies in its chunk.
TEST(HistoryStoreTest, AnAnswersPlayersJoinTheSeriesBeforeIt) {
    auto withPlayers = [](HistorySample s, int32_t players) {
        s.players = players;
        s.maxPlayers = 16;
        return s;
    };
    HistoryStore store;
    std::vector<HistorySample> expected;
    // 300 refreshes: the 256th series is the last of a full chunk.
    for (int i = 0; i < 300; ++i) {
        const int64_t t = kT0 + int64_t(i) * 2000;
        const HistorySample series = IcmpSample(t, i % 10 ? 0 : 100, 30, 30 + i % 40, 80);
        store.Add("A", "s:1", series);
        store.Add("B", "other:1", QuerySample(t + 10, 40));  // the list between them holds other samples
        store.Add("A", "s:1", withPlayers(HistorySample{.timeMs = t + 300}, i % 16));
        expected.push_back(withPlayers(HistoryCodec::Normalized(series), i % 16));
    }
    const std::vector<HistorySample> kept = store.Find("A", "s:1")->Since(kAll);
    ASSERT_EQ(kept.size(), 300u);
    for (size_t i = 0; i < kept.size(); ++i) {
        HistorySample want = expected[i];
        want.timeMs = kept[i].timeMs;  // to a tenth of a second
        ASSERT_EQ(kept[i], want) << i;
        ASSERT_EQ(kept[i].timeMs / 100, expected[i].timeMs / 100) << i;
    }
    const auto unsaved = store.TakeUnsaved("A");
    ASSERT_EQ(unsaved.size(), 300u);
    EXPECT_EQ(unsaved[299].sample, withPlayers(IcmpSample(kT0 + 299 * 2000, 0, 30, 30 + 299 % 40, 80), 299 % 16));

    // Players that come too late, after the series was saved, or after a query: samples of their own.
    const int64_t t = kT0 + 700000;
    store.Add("A", "s:1", IcmpSample(t, 0, 30, 31, 40));
    store.Add("A", "s:1", withPlayers(HistorySample{.timeMs = t + 2500}, 3));
    store.Add("A", "s:1", IcmpSample(t + 4000, 0, 30, 31, 40));
    store.TakeUnsaved("A");
    store.Add("A", "s:1", withPlayers(HistorySample{.timeMs = t + 4300}, 4));
    store.Add("A", "s:1", QuerySample(t + 6000, 44));
    store.Add("A", "s:1", withPlayers(HistorySample{.timeMs = t + 6100}, 5));
    EXPECT_EQ(store.Find("A", "s:1")->Count(), 300u + 5);
    const auto later = store.TakeUnsaved("A");
    ASSERT_EQ(later.size(), 3u);  // the saved series' players come alone
    EXPECT_EQ(later[0].sample.players, 4);
    EXPECT_FALSE(later[0].sample.HasIcmp());
}
