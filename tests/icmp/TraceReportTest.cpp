// The trace's texts and colours: cells, name rule, thresholds and the
// fixed-width clipboard text, byte for byte.
#include "icmp/RouteTrace.h"
#include "icmp/TraceReport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <map>

namespace {
ICMPTraceStatistics Hop(int32_t ttl, int32_t min, int32_t max, int32_t avg, int32_t loss, const char* ip) {
    ICMPTraceStatistics s;
    s.Ttl = ttl;
    s.Min = min;
    s.Max = max;
    s.Avg = avg;
    s.LossPercent = loss;
    s.AllLost = min == -1 ? 1 : 0;
    if (*ip) {
        s.IpText = ip;
        s.Ip = ::inet_addr(ip);
    }
    return s;
}

TraceSettings Settings(bool resolve, bool skipFirst) {
    TraceSettings t;
    t.ResolveNames = resolve;
    t.SkipFirstHop = skipFirst;
    return t;
}
}  // namespace

TEST(TraceReportTest, CellsShowStarsWhereNoValueExists) {
    const TraceSettings t = Settings(false, false);
    EXPECT_EQ(TraceRowOf(Hop(3, 12, 15, 13, 0, "10.0.0.1"), t),
              (TraceRowText{"3", "12", "15", "13", "3", "0%", "10.0.0.1", "<Not Resolved>"}));
    // Nothing answered: Range is 0, not "*".
    EXPECT_EQ(TraceRowOf(Hop(7, -1, -1, -1, 100, ""), t),
              (TraceRowText{"7", "*", "*", "*", "0", "100%", "*", "<Not Resolved>"}));
}

TEST(TraceReportTest, NameCellAndLookUpFollowTheResolveSettings) {
    const struct {
        bool resolve;
        bool skipFirst;
        int32_t ttl;
        const char* ip;
        const char* cell;
        bool lookUp;
    } cases[] = {
        {false, false, 2, "10.2.0.2", "<Not Resolved>", false},
        {false, true, 1, "10.1.0.2", "<Not Resolved>", false},
        {true, false, 1, "10.1.0.2", "Retrieving...", true},
        {true, true, 1, "10.1.0.2", "<Skipped>", false},
        {true, true, 1, "", "<Skipped>", false},
        {true, true, 2, "10.2.0.2", "Retrieving...", true},
        {true, false, 2, "", "*", false},
    };
    for (const auto& c : cases) {
        const ICMPTraceStatistics hop = Hop(c.ttl, *c.ip ? 1 : -1, *c.ip ? 1 : -1, *c.ip ? 1 : -1, 0, c.ip);
        const TraceSettings t = Settings(c.resolve, c.skipFirst);
        SCOPED_TRACE(std::string(c.cell) + " ttl " + std::to_string(c.ttl));
        EXPECT_EQ(TraceNameCell(hop, t), c.cell);
        EXPECT_EQ(TraceRowOf(hop, t)[kTraceName], c.cell);
        EXPECT_EQ(TraceNeedsName(hop, t), c.lookUp);
    }
}

TEST(TraceReportTest, ColourLimitsAreInclusive) {
    TraceSettings t;
    t.GreenMaxRange = 10;
    t.GreenMaxLoss = 10;
    t.YellowMaxRange = 20;
    t.YellowMaxLoss = 30;
    const struct {
        int32_t min, max, loss;
        TraceColour colour;
    } cases[] = {
        {5, 15, 0, TraceColour::Green},   {5, 17, 0, TraceColour::Yellow},  {5, 25, 0, TraceColour::Yellow},
        {5, 26, 0, TraceColour::Red},     {5, 5, 10, TraceColour::Green},   {5, 5, 11, TraceColour::Yellow},
        {5, 5, 30, TraceColour::Yellow},  {5, 5, 31, TraceColour::Red},     {-1, -1, 100, TraceColour::Red},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TraceColourOf(Hop(1, c.min, c.max, c.min, c.loss, ""), t), c.colour)
            << "range " << c.max - c.min << ", loss " << c.loss;
    // A silent hop is red unless the thresholds allow 100 % loss.
    t.YellowMaxLoss = 100;
    EXPECT_EQ(TraceColourOf(Hop(1, -1, -1, -1, 100, ""), t), TraceColour::Yellow);
}

TEST(TraceReportTest, RouteTextNamesTargetHopsPingsAndBytes) {
    TraceSettings t;
    t.MaxHops = 30;
    t.Pings = 4;
    t.PayloadSize = 32;
    EXPECT_EQ(TraceRouteText("10.3.0.2", t),
              " Tracing route to 10.3.0.2 over a maximum of 30 hops, pinging each hop 4 times with 32 bytes of data.");
}

TEST(TraceReportTest, CopiedTextIsFixedWidthWithCrLf) {
    const TraceRowText example = {"3", "12", "15", "13", "3", "0%", "10.0.0.1", "router.example"};
    EXPECT_EQ(TraceTextLine(example),
              "3     12    15    13    3     0%    10.0.0.1          router.example");
    EXPECT_EQ(TraceTextLine(TraceFinalRow(false)), std::string(54, ' ') + "Trace Complete.");
    EXPECT_EQ(TraceTextLine(TraceFinalRow(true)), std::string(54, ' ') + "Trace Cancelled.");
    // A text longer than its column is not cut, and no space is added.
    EXPECT_EQ(TraceTextLine({"100", "123456", "1234567", "1", "0", "100%", "255.255.255.255:65535", "n"}),
              "100   1234561234567" "1     0     100%  255.255.255.255:65535n");

    const std::string text = TraceCopyText("  Tracing route to 10.0.0.1 ...  ", {example, TraceFinalRow(false)});
    EXPECT_EQ(text, "Tracing route to 10.0.0.1 ...\r\n"
                    "Hop   Min   Max   Avg   Range Loss  IP                Name\r\n"
                    "3     12    15    13    3     0%    10.0.0.1          router.example\r\n" +
                        std::string(54, ' ') + "Trace Complete.\r\n");
    // The header's columns start where the rows' do.
    const std::string header = kTraceTextHeader;
    const std::map<std::string, size_t> starts = {{"Min", 6},    {"Max", 12}, {"Avg", 18}, {"Range", 24},
                                                  {"Loss", 30},  {"IP", 36},  {"Name", 54}};
    for (const auto& [title, at] : starts)
        EXPECT_EQ(header.find(title), at) << title;
}

TEST(TraceReportTest, SettingsAreReadByTheirKeys) {
    const std::map<std::string, int32_t> store = {
        {"TraceNumberOfBytesInPing", 64}, {"TraceTimeOutPing", 700},    {"TraceMaxHops", 12},
        {"TraceNumberOfPings", 3},        {"TraceResolveNames", 2},     {"TraceGreenMaxRange", 5},
        {"TraceGreenMaxLoss", 6},         {"TraceYellowMaxRange", 7},   {"TraceYellowMaxLoss", 8},
        {"TraceDontResolveFirstHop", 2}};
    const TraceSettings t = ReadTraceSettings([&](const std::string& key) { return store.at(key); });
    EXPECT_EQ(t.PayloadSize, 64);
    EXPECT_EQ(t.TimeOut, 700);
    EXPECT_EQ(t.MaxHops, 12);
    EXPECT_EQ(t.Pings, 3);
    EXPECT_TRUE(t.ResolveNames);  // any value but 0
    EXPECT_EQ(t.GreenMaxRange, 5);
    EXPECT_EQ(t.GreenMaxLoss, 6);
    EXPECT_EQ(t.YellowMaxRange, 7);
    EXPECT_EQ(t.YellowMaxLoss, 8);
    EXPECT_FALSE(t.SkipFirstHop);  // exactly 1 only
}
