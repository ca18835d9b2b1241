/*
 * Turns trace statistics into the texts shown in the window, on the clipboard and on the command
 * line. TraceRowOf fills a hop's cells with decimal numbers, or "*" where there is none, and picks
 * its name cell. TraceColourOf grades the hop green, yellow or red by range and loss.
 * TraceTextLine and TraceCopyText lay the rows out in fixed-width text. A repeating trace's hop is
 * recast by TraceRunningFigures so it can reuse those two, and it also gets report lines and
 * history columns of its own.
 */
#include "icmp/TraceReport.h"

#include "icmp/RouteTrace.h"
#include "platform/Net.h"
#include "util/StringUtils.h"

#include <algorithm>
#include <charconv>

// Listed in the order of TraceColumn, which indexes this array.
const std::array<TraceColumnInfo, kTraceColumns> kTraceColumnInfo = {{
    {"Hop", 60},
    {"Min", 50},
    {"Max", 50},
    {"Avg", 50},
    {"Range", 50},
    {"Loss", 50},
    {"IP", 150},
    {"Name", 315},
}};

const char* const kTraceTextHeader = "Hop   Min   Max   Avg   Range Loss  IP                Name";

namespace {
// -1 marks a figure with no value, such as Min when no request of the hop was answered.
std::string NumberOrStar(int32_t value) {
    return value == -1 ? "*" : std::to_string(value);
}

std::string PadRight(const std::string& text, size_t width) {
    // A longer text is returned whole, so a long cell pushes the later columns right instead of
    // being cut.
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string PadLeft(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

bool IsSkippedFirstHop(const ICMPTraceStatistics& hop, const TraceSettings& settings) {
    return hop.Ttl == 1 && settings.SkipFirstHop;
}
}  // namespace

std::string TraceRouteText(const std::string& target, const TraceSettings& settings) {
    return " Tracing route to " + target + " over a maximum of " + std::to_string(settings.MaxHops) +
           " hops, pinging each hop " + std::to_string(settings.Pings) + " times with " +
           std::to_string(settings.PayloadSize) + " bytes of data.";
}

std::string TraceUnresolvedMessage(const std::string& host) {
    return "Unable to resolve host: " + host + " !";
}

std::string TraceNameCell(const ICMPTraceStatistics& hop, const TraceSettings& settings) {
    if (!settings.ResolveNames)
        return "<Not Resolved>";
    if (IsSkippedFirstHop(hop, settings))
        return "<Skipped>";
    // A hop with address 0 had no responder, so there is nothing to look up.
    return hop.Ip != 0 ? "Retrieving..." : "*";
}

bool TraceNeedsName(const ICMPTraceStatistics& hop, const TraceSettings& settings) {
    return settings.ResolveNames && hop.Ip != 0 && !IsSkippedFirstHop(hop, settings);
}

TraceRowText TraceRowOf(const ICMPTraceStatistics& hop, const TraceSettings& settings) {
    TraceRowText row;
    row[kTraceHop] = std::to_string(hop.Ttl);
    row[kTraceMin] = NumberOrStar(hop.Min);
    row[kTraceMax] = NumberOrStar(hop.Max);
    row[kTraceAvg] = NumberOrStar(hop.Avg);
    // With nothing answered both figures are -1, so Range reads 0.
    row[kTraceRange] = std::to_string(hop.Max - hop.Min);
    row[kTraceLoss] = std::to_string(hop.LossPercent) + "%";
    row[kTraceIP] = hop.IpText.empty() ? "*" : hop.IpText;
    row[kTraceName] = TraceNameCell(hop, settings);
    return row;
}

TraceColour TraceColourOf(const ICMPTraceStatistics& hop, const TraceSettings& settings) {
    const int32_t range = hop.Max - hop.Min;
    const int32_t loss = hop.LossPercent;
    // Green is tried first, so a hop within both limits is green even when yellow's are tighter;
    // e.g. range 5 and loss 0 with green limits 10 and 0 gives Green.
    if (range <= settings.GreenMaxRange && loss <= settings.GreenMaxLoss)
        return TraceColour::Green;
    if (range <= settings.YellowMaxRange && loss <= settings.YellowMaxLoss)
        return TraceColour::Yellow;
    return TraceColour::Red;
}

TraceRowText TraceFinalRow(bool cancelled) {
    TraceRowText row;
    row[kTraceName] = cancelled ? "Trace Cancelled." : "Trace Complete.";
    return row;
}

std::string TraceTextLine(const TraceRowText& row) {
    std::string line;
    // Hop through Loss are the six numeric columns, each padded to 6 characters; the indices rely
    // on the enum's order.
    for (int column = kTraceHop; column <= kTraceLoss; ++column)
        line += PadRight(row[column], 6);
    return line + PadRight(row[kTraceIP], 18) + row[kTraceName];
}

std::string TraceCopyText(const std::string& routeText, const std::vector<TraceRowText>& rows) {
    // The route text begins with a blank for the window's panel, and Trim drops it here.
    std::string text = StringUtils::Trim(routeText) + "\r\n" + kTraceTextHeader + "\r\n";
    for (const TraceRowText& row : rows)
        text += TraceTextLine(row) + "\r\n";
    return text;
}

const std::array<TraceColumnInfo, 2> kTraceRepeatColumnInfo = {{
    {"Jitter", 60},
    {"History", 130},
}};

ICMPTraceStatistics TraceRunningFigures(const RepeatedHop& hop) {
    const RunningStats& stats = hop.Stats;
    ICMPTraceStatistics s;
    s.Min = stats.min();
    s.Max = stats.max();
    s.Avg = stats.avg();
    s.Count = stats.count();
    s.Lost = stats.lost();
    s.Received = stats.count() - stats.lost();
    // The product is taken in 64 bits so a large count cannot overflow before the division; e.g. 3
    // lost of 8 gives 300 / 8 = 37, rounded down.
    s.LossPercent = stats.count() ? static_cast<int32_t>(static_cast<int64_t>(stats.lost()) * 100 / stats.count()) : 0;
    // AllLost is 1 exactly when no request was answered, including a hop with no requests yet.
    s.AllLost = s.Received == 0 ? 1 : 0;
    s.Ttl = hop.Ttl;
    s.Ip = hop.Ip;
    s.IpText = hop.IpText;
    s.Reached = hop.Reached;
    return s;
}

std::string TraceRepeatIpCell(const RepeatedHop& hop) {
    if (hop.IpText.empty())
        return "*";
    return hop.OtherIps.empty() ? hop.IpText : hop.IpText + " +" + std::to_string(hop.OtherIps.size());
}

std::string TraceDecimal(double value, int decimals) {
    char text[64];
    // to_chars writes '.' whatever the locale, and fixed format with decimals places gives e.g.
    // 0.4 for 0.42 with one place.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

std::vector<SparkColumn> TraceHistoryColumns(const RepeatedHop& hop, int cycles) {
    // A negative cycle count gives no columns.
    std::vector<SparkColumn> columns(static_cast<size_t>(std::max(cycles, 0)));
    const size_t shown = std::min(columns.size(), hop.Cycles.size());
    for (size_t i = 0; i < shown; ++i) {
        // The latest `shown` cycles fill the rightmost columns; e.g. 30 columns and 5 cycles fill
        // columns 25 to 29 from the last 5 cycles, leaving 0 to 24 empty.
        const std::vector<TraceSample>& cycle = hop.Cycles[hop.Cycles.size() - shown + i];
        SparkColumn& column = columns[columns.size() - shown + i];
        for (const TraceSample& sample : cycle)
            column.Add(sample.Ms >= 0 ? sample.Ms : -1);
    }
    return columns;
}

std::string TraceCycleText(int32_t cycle) {
    return "   Cycle " + std::to_string(cycle);
}

TraceRowText TraceRepeatFinalRow(int32_t cycle) {
    TraceRowText row;
    row[kTraceName] = "Trace Stopped in cycle " + std::to_string(cycle) + ".";
    return row;
}

namespace {
// The report's columns: (title, width); Hop and IP are left-aligned, the numbers right-aligned.
std::string RepeatLine(const std::string& hop, const std::string& loss, const std::string& sent,
                       const std::string& last, const std::string& avg, const std::string& best,
                       const std::string& worst, const std::string& jitter, const std::string& ip,
                       const std::string& name) {
    // Hop and IP are padded on the right and the figures on the left, each followed by a blank,
    // matching kTraceRepeatHeader.
    return PadRight(hop, 4) + PadLeft(loss, 6) + " " + PadLeft(sent, 5) + " " + PadLeft(last, 5) + " " +
           PadLeft(avg, 5) + " " + PadLeft(best, 5) + " " + PadLeft(worst, 5) + " " + PadLeft(jitter, 6) + "  " +
           PadRight(ip, 18) + name;
}

std::string LastRequestCell(const RepeatedHop& hop) {
    // With no cycle, or an empty latest cycle, there is no latest request to show.
    if (hop.Cycles.empty() || hop.Cycles.back().empty())
        return "*";
    return NumberOrStar(hop.Cycles.back().back().Ms);
}
}  // namespace

const char* const kTraceRepeatHeader = "Hop  Loss%  Sent  Last   Avg  Best Worst Jitter  IP                Name";

std::string TraceRepeatLine(const RepeatedHop& hop) {
    const RunningStats& s = hop.Stats;
    // Loss% and Jitter use TraceDecimal's default of one decimal.
    return RepeatLine(std::to_string(hop.Ttl), TraceDecimal(s.lossPercent()) + "%", std::to_string(s.count()),
                      LastRequestCell(hop), NumberOrStar(s.avg()), NumberOrStar(s.min()), NumberOrStar(s.max()),
                      TraceDecimal(s.jitter()), TraceRepeatIpCell(hop), hop.Name);
}

std::vector<std::string> TraceRepeatReport(const std::string& routeText, int32_t cycles,
                                           const std::vector<RepeatedHop>& hops) {
    // The first three lines are the route, the cycle count and the header, followed by one line
    // per hop in the order given.
    std::vector<std::string> lines{StringUtils::Trim(routeText), "Cycles: " + std::to_string(cycles),
                                   kTraceRepeatHeader};
    for (const RepeatedHop& hop : hops)
        lines.push_back(TraceRepeatLine(hop));
    return lines;
}

std::string TraceRepeatCopyText(const std::string& routeText, int32_t cycles, const std::vector<RepeatedHop>& hops) {
    std::string text;
    for (const std::string& line : TraceRepeatReport(routeText, cycles, hops))
        text += line + "\r\n";
    return text;
}
