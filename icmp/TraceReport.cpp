#include "icmp/TraceReport.h"

#include "icmp/RouteTrace.h"
#include "util/StringUtils.h"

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
std::string NumberOrStar(int32_t value) {
    return value == -1 ? "*" : std::to_string(value);
}

std::string PadRight(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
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
    row[kTraceRange] = std::to_string(hop.Max - hop.Min);
    row[kTraceLoss] = std::to_string(hop.LossPercent) + "%";
    row[kTraceIP] = hop.IpText.empty() ? "*" : hop.IpText;
    row[kTraceName] = TraceNameCell(hop, settings);
    return row;
}

TraceColour TraceColourOf(const ICMPTraceStatistics& hop, const TraceSettings& settings) {
    const int32_t range = hop.Max - hop.Min;
    const int32_t loss = hop.LossPercent;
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
    for (int column = kTraceHop; column <= kTraceLoss; ++column)
        line += PadRight(row[column], 6);
    return line + PadRight(row[kTraceIP], 18) + row[kTraceName];
}

std::string TraceCopyText(const std::string& routeText, const std::vector<TraceRowText>& rows) {
    std::string text = StringUtils::Trim(routeText) + "\r\n" + kTraceTextHeader + "\r\n";
    for (const TraceRowText& row : rows)
        text += TraceTextLine(row) + "\r\n";
    return text;
}
