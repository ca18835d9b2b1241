// A simulated server as the program measures it, through the store and back
// out: its figures and its sparkline are what the simulator played.
#include "HistoryTesting.h"
#include "history/HistoryStats.h"
#include "history/HistoryStore.h"

#include <gtest/gtest.h>

namespace {
// A server answering in 40 ms whose every fourth query is lost, measured at
// the two-second refresh: 40 samples, in the middle of 2 s columns from kT0.
std::vector<HistorySample> SimulatedHour(HistoryStore& store) {
    for (int i = 0; i < 40; ++i)
        store.Add("Favourites", "127.0.0.1:27960",
                  i % 4 == 3 ? QuerySample(kT0 + 1000 + i * 2000, kLost) : QuerySample(kT0 + 1000 + i * 2000, 40, 3, 16));
    return store.Find("Favourites", "127.0.0.1:27960")->Since(kT0);
}
}  // namespace

TEST(HistoryStatsTest, SimulatedServerFigures) {
    HistoryStore store;
    const std::vector<HistorySample> samples = SimulatedHour(store);
    ASSERT_EQ(samples.size(), 40u);

    const HistoryStats stats = ComputeHistoryStats(samples, kT0, kT0 + 80000);
    EXPECT_EQ(stats.measured, 40);
    EXPECT_EQ(stats.answered, 30);
    EXPECT_EQ(stats.minMs, 40);
    EXPECT_EQ(stats.avgMs, 40);
    EXPECT_EQ(stats.maxMs, 40);
    EXPECT_DOUBLE_EQ(stats.lossPercent, 25.0);
    EXPECT_DOUBLE_EQ(stats.jitterMs, 0.0);

    // A stretch holding only lost queries, and one holding nothing.
    EXPECT_EQ(ComputeHistoryStats(samples, kT0 + 7000, kT0 + 7000).answered, 0);
    EXPECT_DOUBLE_EQ(ComputeHistoryStats(samples, kT0 + 7000, kT0 + 7000).lossPercent, 100.0);
    EXPECT_EQ(ComputeHistoryStats(samples, kT0 + 90000, kT0 + 99000).measured, 0);
}

TEST(HistoryStatsTest, SimulatedServerSparkline) {
    HistoryStore store;
    const std::vector<HistorySample> samples = SimulatedHour(store);
    // 48 columns of 2 s: one sample each, then eight with none.
    const std::vector<SparkColumn> columns = SparklineColumns(samples, kT0, kT0 + 96000 - 1, 48);
    ASSERT_EQ(columns.size(), 48u);
    std::string kinds;
    for (const SparkColumn& c : columns) {
        kinds += c.kind == SparkColumn::Kind::Value ? 'V' : c.kind == SparkColumn::Kind::Lost ? 'L' : '.';
        if (c.kind == SparkColumn::Kind::Value) {
            EXPECT_EQ(c.ms, 40);
        }
    }
    EXPECT_EQ(kinds, "VVVLVVVLVVVLVVVLVVVLVVVLVVVLVVVLVVVLVVVL........");

    // Four samples a column: every column has an answer, and shows that one in four got none.
    for (const SparkColumn& c : SparklineColumns(samples, kT0, kT0 + 80000 - 1, 10)) {
        EXPECT_EQ(c.kind, SparkColumn::Kind::Value);
        EXPECT_EQ(c.measured, 4);
        EXPECT_EQ(c.lost, 1);
        EXPECT_DOUBLE_EQ(c.LostShare(), 0.25);
    }
}
