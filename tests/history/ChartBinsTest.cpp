// What a chart keeps of a stretch of history: columns of the lines' entry,
// extremes and exit, and of the losses, whatever the number of samples.
#include "HistoryTesting.h"
#include "history/ChartBins.h"

#include <gtest/gtest.h>

namespace {
struct Totals {
    int measured = 0, lost = 0, values = 0;
    int32_t low = INT32_MAX, high = INT32_MIN, entry = kNone, exit = kNone;
    bool operator==(const Totals&) const = default;
};

Totals Sum(const ChartBins& bins) {
    Totals t;
    for (const ChartColumn& c : bins.Columns()) {
        t.measured += c.measured;
        t.lost += c.lost;
        if (!c.query.Has())
            continue;
        t.values += c.query.count;
        t.low = std::min(t.low, c.query.low);
        t.high = std::max(t.high, c.query.high);
        if (t.entry == kNone)
            t.entry = c.query.entry;
        t.exit = c.query.exit;
    }
    return t;
}
}  // namespace

TEST(ChartBinsTest, AColumnKeepsItsLineAndWhereLossesBreakIt) {
    ChartBins bins(kT0, kT0 + 9999, 1);
    bins.Add(QuerySample(kT0, kLost));
    bins.Add(QuerySample(kT0 + 1000, 50));
    bins.Add(QuerySample(kT0 + 2000, 20));
    bins.Add(QuerySample(kT0 + 3000, kLost));  // between two values: the line goes through
    bins.Add(QuerySample(kT0 + 4000, 90));
    bins.Add(QuerySample(kT0 + 5000, 30));
    bins.Add(QuerySample(kT0 + 6000, kLost));
    const ChartColumn& c = bins.Columns()[0];
    EXPECT_EQ(c.query.entry, 50);
    EXPECT_EQ(c.query.low, 20);
    EXPECT_EQ(c.query.high, 90);
    EXPECT_EQ(c.query.exit, 30);
    EXPECT_EQ(c.query.entryMs, kT0 + 1000);
    EXPECT_EQ(c.query.exitMs, kT0 + 5000);
    EXPECT_TRUE(c.query.lostBefore);
    EXPECT_TRUE(c.query.lostAfter);
    EXPECT_EQ(c.measured, 7);
    EXPECT_EQ(c.lost, 3);
    EXPECT_EQ(bins.SampleCount(), 7u);
    EXPECT_EQ(bins.Figures().count(), 7);

    // Merged neighbours keep the first entry, the last exit, the extremes and the losses at either end.
    ChartBins fine(kT0, kT0 + 3999, 4);
    fine.Add(QuerySample(kT0, kLost));
    fine.Add(QuerySample(kT0 + 1000, 40));
    fine.Add(QuerySample(kT0 + 2000, 10));
    fine.Add(QuerySample(kT0 + 3000, kLost));
    const ChartBins merged = fine.Merged(1);
    ASSERT_EQ(merged.Columns().size(), 1u);
    const ChartSeriesColumn& m = merged.Columns()[0].query;
    EXPECT_EQ(std::tuple(m.entry, m.low, m.high, m.exit, m.count), std::tuple(40, 10, 40, 10, 2));
    EXPECT_TRUE(m.lostBefore);
    EXPECT_TRUE(m.lostAfter);
    EXPECT_EQ(Sum(merged), Sum(fine));
}

// Gathered in one pass without knowing the stretch, an hour of a lossy server
// gives what columns made for the stretch from the start give.
TEST(ChartBinsTest, ColumnsThatWidenAsTheStretchGrowsGiveTheSameFigures) {
    std::vector<HistorySample> hour;
    for (int i = 0; i < 1800; ++i)
        hour.push_back(QuerySample(kT0 + i * 2000, i % 4 == 3 ? kLost : 40 + i % 17, 3, 16));
    GrowingChartBins growing(100);
    for (const HistorySample& s : hour)
        growing.Add(s);
    const ChartBins closed = growing.Close(hour.back().timeMs, 0);
    ChartBins known(hour.front().timeMs, hour.back().timeMs, 100);
    for (const HistorySample& s : hour)
        known.Add(s);
    EXPECT_EQ(closed.FromMs(), hour.front().timeMs);
    EXPECT_EQ(closed.ToMs(), hour.back().timeMs);
    EXPECT_EQ(closed.Columns().size(), 100u);
    EXPECT_EQ(Sum(closed), Sum(known));
    EXPECT_EQ(closed.SampleCount(), hour.size());
    EXPECT_EQ(closed.Figures().lost(), known.Figures().lost());
    // Nothing gathered: the stretch it is given.
    const ChartBins none = GrowingChartBins(100).Close(kT0 + 5000, kT0);
    EXPECT_EQ(none.FromMs(), kT0);
    EXPECT_EQ(Sum(none), Totals());
}
