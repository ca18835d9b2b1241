#include "icmp/ICMPPingStatistics.h"
#include "icmp/SocketLayer.h"
#include "platform/Clock.h"
#include "platform/KordaxError.h"
#include "util/HighResTimer.h"
#include "util/PerformanceCounter.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

TEST(StatisticsTest, ComputeStatisticsTable) {
    const struct {
        std::vector<int32_t> results;
        ICMPPingStatistics expected;  // Min, Max, Avg, Count, Received, Lost, LossPercent, AllLost
    } cases[] = {
        {{10, -1, 30, 20}, {10, 30, 20, 4, 3, 1, 25, 0}},
        {{1, 2}, {1, 2, 1, 2, 2, 0, 0, 0}},
        {{-1, -1, -1}, {-1, -1, -1, 3, 0, 3, 100, 1}},
        {{0}, {0, 0, 0, 1, 1, 0, 0, 0}},
        {{-1, 5, -1}, {5, 5, 5, 3, 1, 2, 66, 0}},
        // Long times must not overflow the sum.
        {{2'000'000'000, 2'000'000'000}, {2'000'000'000, 2'000'000'000, 2'000'000'000, 2, 2, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const ICMPPingStatistics s = ComputeStatistics(c.results);
        const auto& e = c.expected;
        EXPECT_EQ(std::vector<int32_t>({s.Min, s.Max, s.Avg, s.Count, s.Received, s.Lost, s.LossPercent, s.AllLost}),
                  std::vector<int32_t>({e.Min, e.Max, e.Avg, e.Count, e.Received, e.Lost, e.LossPercent, e.AllLost}))
            << ::testing::PrintToString(c.results);
    }
}

TEST(StatisticsTest, AnEmptySeriesIsRefused) {
    try {
        ComputeStatistics({});
        ADD_FAILURE() << "no error";
    } catch (const KordaxError& e) {
        EXPECT_EQ(e.Message(), "The number of pings must be at least 1 !");
    }
}

TEST(StatisticsTest, ElapsedMsTruncatesTheUnsignedDifference) {
    const struct {
        uint32_t start;
        uint32_t end;
        int32_t ms;
    } cases[] = {
        {0, 9000, 0},               // 0.9 ms
        {0, 9999, 0},
        {0, 10000, 1},
        {100, 250'100, 25},
        {0xFFFFFF00u, 0x00002610u, 1},       // across the 32-bit wrap: 10000 ticks
        {1, 0, 429496},             // the longest interval the low 32 bits hold
    };
    for (const auto& c : cases)
        EXPECT_EQ(ElapsedMsBetween(c.start, c.end), c.ms) << c.start << " -> " << c.end;
}

TEST(StatisticsTest, TimersFollowTheCounter) {
    HighResTimer timer;
    timer.Start();
    const uint32_t start = PerformanceCount();
    SleepMs(30);
    const int32_t free = ElapsedMs(start);
    const int32_t timed = timer.ElapsedMs();
    EXPECT_GE(free, 30);
    EXPECT_GE(timed, 30);
    EXPECT_LT(free, 30'000);
    EXPECT_LT(timed, 30'000);
}

TEST(StatisticsTest, ResolutionBothWays) {
    StartUpSockets(2, 1);
    EXPECT_EQ(ResolveHostAddress("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(ResolveHostAddress("localhost"), "127.0.0.1");
    EXPECT_EQ(ResolveHostAddress("no.such.host.invalid"), "");
    EXPECT_EQ(ResolveHostAddress(""), "");
    EXPECT_EQ(ResolveHostName(::inet_addr("127.0.0.1")), "localhost");
    CleanUpSockets();
}
