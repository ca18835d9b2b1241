// The trace's texts and colours: cells, name rule, thresholds and the
// fixed-width clipboard text, byte for byte.
#include "../ErrorOf.h"
#include "config/MeasurementSettings.h"
#include "icmp/RouteTrace.h"
#include "icmp/TraceReport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <map>
#include <tuple>

namespace {
// Builds one hop's figures as a single trace reports them; a min of -1 marks a hop that never
// answered and sets AllLost, and an empty ip leaves IpText and Ip at their defaults, which the
// cells show as "*".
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

// Only the two name-lookup switches are set; every other setting keeps its TraceSettings default.
TraceSettings Settings(bool resolve, bool skipFirst) {
    TraceSettings t;
    t.ResolveNames = resolve;
    t.SkipFirstHop = skipFirst;
    return t;
}
}  // namespace

// Range is max minus min (15 - 12 = 3), and loss gets a percent sign; with lookups off the name
// cell reads "<Not Resolved>" even for an answered hop.
TEST(TraceReportTest, CellsShowStarsWhereNoValueExists) {
    const TraceSettings t = Settings(false, false);
    EXPECT_EQ(TraceRowOf(Hop(3, 12, 15, 13, 0, "10.0.0.1"), t),
              (TraceRowText{"3", "12", "15", "13", "3", "0%", "10.0.0.1", "<Not Resolved>"}));
    // Nothing answered: Range is 0, not "*".
    EXPECT_EQ(TraceRowOf(Hop(7, -1, -1, -1, 100, ""), t),
              (TraceRowText{"7", "*", "*", "*", "0", "100%", "*", "<Not Resolved>"}));
}

// With lookups off, the name cell is "<Not Resolved>" whatever SkipFirstHop says. With lookups on,
// only ttl 1 is skipped, and a hop without an address shows "*". A lookup is asked for only when a
// "Retrieving..." cell is shown.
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
        // The times are 1 for an answered hop and -1 for a silent one, so AllLost always agrees
        // with whether the case has an address.
        const ICMPTraceStatistics hop = Hop(c.ttl, *c.ip ? 1 : -1, *c.ip ? 1 : -1, *c.ip ? 1 : -1, 0, c.ip);
        const TraceSettings t = Settings(c.resolve, c.skipFirst);
        // Several cases expect the same cell, so the ttl is added to the failure label to tell
        // them apart.
        SCOPED_TRACE(std::string(c.cell) + " ttl " + std::to_string(c.ttl));
        EXPECT_EQ(TraceNameCell(hop, t), c.cell);
        // The row's name column must hold the same text that TraceNameCell returns on its own.
        EXPECT_EQ(TraceRowOf(hop, t)[kTraceName], c.cell);
        EXPECT_EQ(TraceNeedsName(hop, t), c.lookUp);
    }
}

// Both limits include their bound. Ranges: 15 - 5 = 10 is green, 17 - 5 = 12 and 25 - 5 = 20 are
// yellow, and 26 - 5 = 21 is red. Losses: 10 is green, 11 and 30 are yellow, and 31 is red. In
// each case one of the two figures is zero, so only the other decides the colour.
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
    // The average is passed as min because colour reads only range and loss.
    for (const auto& c : cases)
        EXPECT_EQ(TraceColourOf(Hop(1, c.min, c.max, c.min, c.loss, ""), t), c.colour)
            << "range " << c.max - c.min << ", loss " << c.loss;
    // A silent hop is red unless the thresholds allow 100 % loss.
    t.YellowMaxLoss = 100;
    // A silent hop's range counts as 0, so with YellowMaxLoss at 100 its 100 % loss falls within
    // yellow.
    EXPECT_EQ(TraceColourOf(Hop(1, -1, -1, -1, 100, ""), t), TraceColour::Yellow);
}

TEST(TraceReportTest, RouteTextNamesTargetHopsPingsAndBytes) {
    TraceSettings t;
    t.MaxHops = 30;
    t.Pings = 4;
    // The text puts these three settings into a sentence that starts with a space.
    t.PayloadSize = 32;
    EXPECT_EQ(TraceRouteText("10.3.0.2", t),
              " Tracing route to 10.3.0.2 over a maximum of 30 hops, pinging each hop 4 times with 32 bytes of data.");
}

// The first six columns are 6 characters wide and the IP column is 18, so Name starts at 6 * 6 +
// 18 = 54. A final row has empty cells and its text in the name column, which explains the 54
// spaces.
TEST(TraceReportTest, CopiedTextIsFixedWidthWithCrLf) {
    const TraceRowText example = {"3", "12", "15", "13", "3", "0%", "10.0.0.1", "router.example"};
    EXPECT_EQ(TraceTextLine(example),
              "3     12    15    13    3     0%    10.0.0.1          router.example");
    EXPECT_EQ(TraceTextLine(TraceFinalRow(false)), std::string(54, ' ') + "Trace Complete.");
    EXPECT_EQ(TraceTextLine(TraceFinalRow(true)), std::string(54, ' ') + "Trace Cancelled.");
    // A text longer than its column is not cut, and no space is added.
    EXPECT_EQ(TraceTextLine({"100", "123456", "1234567", "1", "0", "100%", "255.255.255.255:65535", "n"}),
              "100   1234561234567" "1     0     100%  255.255.255.255:65535n");

    // The title is trimmed at both ends, the header follows it, and every line, the last included,
    // ends in CR LF.
    const std::string text = TraceCopyText("  Tracing route to 10.0.0.1 ...  ", {example, TraceFinalRow(false)});
    EXPECT_EQ(text, "Tracing route to 10.0.0.1 ...\r\n"
                    "Hop   Min   Max   Avg   Range Loss  IP                Name\r\n"
                    "3     12    15    13    3     0%    10.0.0.1          router.example\r\n" +
                        std::string(54, ' ') + "Trace Complete.\r\n");
    // The header's columns start where the rows' do.
    const std::string header = kTraceTextHeader;
    // These offsets repeat the widths shown in the row lines, so the header and the rows stay
    // aligned.
    const std::map<std::string, size_t> starts = {{"Min", 6},    {"Max", 12}, {"Avg", 18}, {"Range", 24},
                                                  {"Loss", 30},  {"IP", 36},  {"Name", 54}};
    for (const auto& [title, at] : starts)
        EXPECT_EQ(header.find(title), at) << title;
}

TEST(TraceReportTest, SettingsAreReadByTheirKeys) {
    // Every key is present and a missing key raises, so each field below comes from its own key.
    const StoredSettings store({{"TraceNumberOfBytesInPing", "64"},
                                {"TraceTimeOutPing", "700"},
                                {"TraceMaxHops", "12"},
                                {"TraceNumberOfPings", "3"},
                                {"TraceResolveNames", "2"},
                                {"TraceGreenMaxRange", "5"},
                                {"TraceGreenMaxLoss", "6"},
                                {"TraceYellowMaxRange", "7"},
                                {"TraceYellowMaxLoss", "8"},
                                {"TraceDontResolveFirstHop", "2"}},
                               StoredSettings::Missing::Raises);
    const TraceSettings t = ReadTraceSettings<TraceSettings>(store);
    EXPECT_EQ(t.PayloadSize, 64);
    EXPECT_EQ(t.TimeOut, 700);
    EXPECT_EQ(t.MaxHops, 12);
    EXPECT_EQ(t.Pings, 3);
    // The stored "2" reads as true for ResolveNames but as false for SkipFirstHop, so the two
    // flags are parsed by different rules.
    EXPECT_TRUE(t.ResolveNames);  // any value but 0
    EXPECT_EQ(t.GreenMaxRange, 5);
    EXPECT_EQ(t.GreenMaxLoss, 6);
    EXPECT_EQ(t.YellowMaxRange, 7);
    EXPECT_EQ(t.YellowMaxLoss, 8);
    EXPECT_FALSE(t.SkipFirstHop);  // exactly 1 only

    // The window's store names the first key it reads that is missing.
    EXPECT_EQ(ErrorOf([] { ReadTraceSettings<TraceSettings>(StoredSettings({}, StoredSettings::Missing::Raises)); }),
              "Invalid config value: TraceNumberOfBytesInPing");
    // rarizu trace: a key the file lacks is its default, which is also where
    // the struct starts; the colour limits are not read.
    const auto fields = [](const TraceSettings& s) {
        // Collecting every field in a tuple lets a whole settings object be compared, field by
        // field, in one expectation.
        return std::tuple(s.PayloadSize, s.TimeOut, s.MaxHops, s.Pings, s.ResolveNames, s.GreenMaxRange, s.GreenMaxLoss,
                          s.YellowMaxRange, s.YellowMaxLoss, s.SkipFirstHop);
    };
    // An empty store that reads missing keys as defaults must give exactly a default-built
    // TraceSettings.
    const StoredSettings none({}, StoredSettings::Missing::ReadsAsDefault);
    EXPECT_EQ(fields(ReadTraceSettings<TraceSettings>(none)), fields(TraceSettings{}));
    const StoredSettings file({{"TraceGreenMaxRange", "5"}, {"TraceMaxHops", "12"}},
                              StoredSettings::Missing::ReadsAsDefault);
    // RunOnly reads MaxHops from the file but leaves GreenMaxRange at its default, although the
    // key is present.
    const TraceSettings run = ReadTraceSettings<TraceSettings>(file, TraceParts::RunOnly);
    EXPECT_EQ(run.MaxHops, 12);
    EXPECT_EQ(run.GreenMaxRange, TraceSettings{}.GreenMaxRange);
}

namespace {
// A repeating trace's hop from its cycles' request times (-1 lost), every
// answer from `ip`.
RepeatedHop Repeated(int32_t ttl, const char* ip, const std::vector<std::vector<int32_t>>& cycles) {
    // Each cycle becomes a list of samples; a lost sample gets address 0 and is counted as lost in
    // Stats. The first answered sample sets Ip and IpText, so a hop where every sample is lost
    // keeps them empty. LastCycle advances once per cycle.
    RepeatedHop hop;
    hop.Ttl = ttl;
    hop.Name = "<Not Resolved>";
    for (const std::vector<int32_t>& cycle : cycles) {
        std::vector<TraceSample> samples;
        for (const int32_t ms : cycle) {
            samples.push_back({ms, ms >= 0 ? ::inet_addr(ip) : 0u});
            if (ms >= 0)
                hop.Stats.Add(ms);
            else
                hop.Stats.AddLost();
            if (ms >= 0 && hop.IpText.empty()) {
                hop.Ip = ::inet_addr(ip);
                hop.IpText = ip;
            }
        }
        hop.Cycles.push_back(samples);
        ++hop.LastCycle;
    }
    return hop;
}
}  // namespace

TEST(TraceReportTest, RepeatReportLinesUpUnderItsHeader) {
    // The samples -1, 2, 4, -1, 3, 3 give 2 lost of 6 sent (33.3 %), a last time of 3, an average
    // of 12 / 4 = 3, a best of 2 and a worst of 4. The jitter matches the population standard
    // deviation of 2, 4, 3, 3, which is sqrt(2 / 4) ≈ 0.7. For hop 3, the times 10 and 30 give
    // 10.0.
    RepeatedHop lossy = Repeated(1, "10.1.0.2", {{-1, 2}, {4, -1}, {3, 3}});
    // One address besides Ip is shown as "+1" after the IP text.
    lossy.OtherIps = {::inet_addr("10.1.0.9")};
    const RepeatedHop silent = Repeated(2, "", {{-1, -1}, {-1, -1}, {-1, -1}});
    RepeatedHop named = Repeated(3, "10.3.0.2", {{10, 30}, {10, 30}, {10, 30}});
    named.Name = "server.kx.test";
    // The title is trimmed and the cycle count gets a line of its own before the header.
    const std::vector<std::string> report =
        TraceRepeatReport("  Tracing route to 10.3.0.2 ...  ", 3, {lossy, silent, named});
    EXPECT_EQ(report, (std::vector<std::string>{
                          "Tracing route to 10.3.0.2 ...",
                          "Cycles: 3",
                          "Hop  Loss%  Sent  Last   Avg  Best Worst Jitter  IP                Name",
                          "1    33.3%     6     3     3     2     4    0.7  10.1.0.2 +1       <Not Resolved>",
                          "2   100.0%     6     *     *     *     *    0.0  *                 <Not Resolved>",
                          "3     0.0%     6    30    20    10    30   10.0  10.3.0.2          server.kx.test",
                      }));
    // The copy text holds only the hops passed in: here report[2] is the header and report[5] is
    // the named hop's line, each ended by CR LF.
    EXPECT_EQ(TraceRepeatCopyText("Tracing route to 10.3.0.2 ...", 3, {named}),
              "Tracing route to 10.3.0.2 ...\r\nCycles: 3\r\n" + report[2] + "\r\n" + report[5] + "\r\n");
    // A text longer than its column is not cut and still leaves a blank.
    const RepeatedHop slow = Repeated(255, "10.9.9.9", {{1234567}});
    // Unlike a single trace's text line, each over-long figure here is still followed by a space.
    EXPECT_EQ(TraceRepeatLine(slow), "255   0.0%     1 1234567 1234567 1234567 1234567    0.0  10.9.9.9          "
                                     "<Not Resolved>");
}

// TraceRunningFigures folds every cycle of a repeating hop into one set of single-trace figures,
// so the row and colour rules are the same as a single trace's.
TEST(TraceReportTest, RepeatRowHoldsTheFiguresOfEveryCycle) {
    TraceSettings t = Settings(false, false);
    t.GreenMaxRange = 10;
    t.GreenMaxLoss = 10;
    t.YellowMaxRange = 20;
    t.YellowMaxLoss = 30;
    const struct {
        std::vector<std::vector<int32_t>> cycles;
        TraceRowText row;
        TraceColour colour;
    } cases[] = {
        // Avg rounded (2.5 up), loss in whole percent rounded down, as a single trace's.
        {{{2, 3}, {2, 3}}, {"4", "2", "3", "3", "1", "0%", "10.0.0.4", "<Not Resolved>"}, TraceColour::Green},
        {{{5, 5, 5}, {5, 5, -1}}, {"4", "5", "5", "5", "0", "16%", "10.0.0.4", "<Not Resolved>"},
         TraceColour::Yellow},
        // A range that only shows across cycles.
        {{{1, 1}, {30, 30}}, {"4", "1", "30", "16", "29", "0%", "10.0.0.4", "<Not Resolved>"}, TraceColour::Red},
        {{{-1}, {-1}}, {"4", "*", "*", "*", "0", "100%", "*", "<Not Resolved>"}, TraceColour::Red},
    };
    for (const auto& c : cases) {
        const ICMPTraceStatistics figures = TraceRunningFigures(Repeated(4, "10.0.0.4", c.cycles));
        EXPECT_EQ(TraceRowOf(figures, t), c.row) << c.row[kTraceLoss];
        EXPECT_EQ(TraceColourOf(figures, t), c.colour) << c.row[kTraceLoss];
    }
}

TEST(TraceReportTest, HistoryShowsTheLatestCyclesAtTheRight) {
    RepeatedHop hop = Repeated(1, "10.0.0.1", {{3, 7}, {-1, -1}, {-1, 4}});
    using K = SparkColumn::Kind;
    // Reduces each column to its kind and time so that whole sequences can be compared at once.
    auto kinds = [](const std::vector<SparkColumn>& columns) {
        std::vector<std::pair<K, int32_t>> out;
        for (const SparkColumn& c : columns)
            out.emplace_back(c.kind, c.ms);
        return out;
    };
    // Each cycle's highest time, a lost cycle, empty columns before the first.
    EXPECT_EQ(kinds(TraceHistoryColumns(hop, 5)),
              (std::vector<std::pair<K, int32_t>>{{K::Empty, -1}, {K::Empty, -1}, {K::Value, 7}, {K::Lost, -1},
                                                  {K::Value, 4}}));
    // With a width of 2, only the two latest cycles are kept.
    EXPECT_EQ(kinds(TraceHistoryColumns(hop, 2)), (std::vector<std::pair<K, int32_t>>{{K::Lost, -1}, {K::Value, 4}}));
    // Without a width, the column count is kTraceHistoryCycles.
    EXPECT_EQ(TraceHistoryColumns(hop).size(), size_t(kTraceHistoryCycles));
    // Each column knows what share of its cycle's requests was lost.
    std::vector<double> shares;
    for (const SparkColumn& c : TraceHistoryColumns(hop, 3))
        shares.push_back(c.LostShare());
    // The shares are 0 of 2, 2 of 2 and 1 of 2 lost requests for the three cycles in order.
    EXPECT_EQ(shares, (std::vector<double>{0.0, 1.0, 0.5}));
    EXPECT_EQ(TraceCycleText(3), "   Cycle 3");
    // A stopped repeating trace puts the cycle it stopped in into the name column of its final
    // row.
    EXPECT_EQ(TraceRepeatFinalRow(7)[kTraceName], "Trace Stopped in cycle 7.");
}
