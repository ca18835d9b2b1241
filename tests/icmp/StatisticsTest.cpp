/*
 * Checks ComputeStatistics against a table of reply series, in which -1 marks a lost reply, and
 * checks its refusal of an empty series. Then checks host resolution both ways on loopback, and on
 * names that cannot resolve.
 */
#include "icmp/ICMPPingStatistics.h"
#include "icmp/HostNames.h"
#include "platform/Clock.h"
#include "platform/KordaxError.h"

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
        // For {10, -1, 30, 20}, three replies sum to 60 for an average of 20, and one lost of four
        // gives 25. For {-1, 5, -1}, two of three lost gives 66, so the percentage is truncated.
        const ICMPPingStatistics s = ComputeStatistics(c.results);
        const auto& e = c.expected;
        // Comparing all fields as one vector reports every mismatch at once, tagged with the
        // series.
        EXPECT_EQ(std::vector<int32_t>({s.Min, s.Max, s.Avg, s.Count, s.Received, s.Lost, s.LossPercent, s.AllLost}),
                  std::vector<int32_t>({e.Min, e.Max, e.Avg, e.Count, e.Received, e.Lost, e.LossPercent, e.AllLost}))
            << ::testing::PrintToString(c.results);
    }
}

TEST(StatisticsTest, AnEmptySeriesIsRefused) {
    try {
        ComputeStatistics({});
        // Reached only when no error is thrown.
        ADD_FAILURE() << "no error";
    } catch (const KordaxError& e) {
        EXPECT_EQ(e.Message(), "The number of pings must be at least 1 !");
    }
}

TEST(StatisticsTest, ResolutionBothWays) {
    EXPECT_EQ(ResolveHostAddress("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(ResolveHostAddress("localhost"), "127.0.0.1");
    // Names that do not resolve, and the empty string, come back empty.
    EXPECT_EQ(ResolveHostAddress("no.such.host.invalid"), "");
    EXPECT_EQ(ResolveHostAddress(""), "");
    EXPECT_EQ(ResolveHostName(::inet_addr("127.0.0.1")), "localhost");
}
