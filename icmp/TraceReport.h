#pragma once

#include "history/HistoryStats.h"
#include "icmp/ICMPTraceStatistics.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct RepeatedHop;
struct TraceSettings;

// The trace's texts, one definition for the window, its clipboard text and
// the command line: the columns, each hop's cells, the row colours and the
// fixed-width text.

enum TraceColumn {
    kTraceHop,
    kTraceMin,
    kTraceMax,
    kTraceAvg,
    kTraceRange,
    kTraceLoss,
    kTraceIP,
    kTraceName,
    kTraceColumns
};

struct TraceColumnInfo {
    const char* title;
    int width;  // pixels in the window's list
};
extern const std::array<TraceColumnInfo, kTraceColumns> kTraceColumnInfo;

// One row as shown: the caption (column Hop) and the seven cells.
using TraceRowText = std::array<std::string, kTraceColumns>;

// " Tracing route to 10.0.0.5 over a maximum of 30 hops, pinging each hop 4 times with 32 bytes of data."
std::string TraceRouteText(const std::string& target, const TraceSettings& settings);

// The route panel's text for a host that does not resolve, and the message
// raised for it.
std::string TraceUnresolvedMessage(const std::string& host);

// A hop's row: numbers in decimal, "*" where no value exists, Range
// Max - Min (0 when nothing answered), Loss with "%", and the name cell as it
// reads before any look-up.
TraceRowText TraceRowOf(const ICMPTraceStatistics& hop, const TraceSettings& settings);

// The name cell before any look-up: "<Not Resolved>" when names are not
// resolved, "<Skipped>" for the skipped first hop, "Retrieving..." when an
// address will be looked up, else "*".
std::string TraceNameCell(const ICMPTraceStatistics& hop, const TraceSettings& settings);

// Whether the hop's name is looked up at all.
bool TraceNeedsName(const ICMPTraceStatistics& hop, const TraceSettings& settings);

// Row images: 1 green, 2 yellow, 3 red. The limits are inclusive.
enum class TraceColour { Green = 1, Yellow = 2, Red = 3 };
TraceColour TraceColourOf(const ICMPTraceStatistics& hop, const TraceSettings& settings);

// The last row: empty caption and cells, the name cell "Trace Complete." or "Trace Cancelled.".
TraceRowText TraceFinalRow(bool cancelled);

// The fixed-width text: the header line, and one line per row (caption and
// the cells up to Loss padded to 6 characters, IP to 18, then the name; a
// longer text is not cut). Without line ends.
extern const char* const kTraceTextHeader;
std::string TraceTextLine(const TraceRowText& row);

// The clipboard text: the route text without its surrounding blanks, the
// header, every row, each line ended by CR LF.
std::string TraceCopyText(const std::string& routeText, const std::vector<TraceRowText>& rows);

// A repeating trace's texts: the running figures in the window's columns,
// its two further columns, the route panel's cycle, and the per-hop report
// of the clipboard and the command line.

// The window's columns after Name while the trace repeats.
enum TraceRepeatColumn { kTraceJitter = kTraceColumns, kTraceHistory, kTraceRepeatColumns };
extern const std::array<TraceColumnInfo, 2> kTraceRepeatColumnInfo;

// How many cycles the History column shows, the latest at the right.
constexpr int kTraceHistoryCycles = 30;

// The hop's figures over every cycle in a single trace's terms, for
// TraceRowOf and TraceColourOf: Min, Max and Avg (rounded) over the answered
// requests, Loss the lost share in whole percent (rounded down, as a single
// trace's), the first responder's address.
ICMPTraceStatistics TraceRunningFigures(const RepeatedHop& hop);

// The address cell: the first responder, with "+N" when N other addresses
// answered as well ("10.2.0.2 +1"); "*" when nothing answered.
std::string TraceRepeatIpCell(const RepeatedHop& hop);

// A number of ms with one decimal, whatever the locale ("0.4").
std::string TraceDecimal(double value, int decimals = 1);

// The History column: one column per cycle for the latest `cycles` cycles,
// the oldest first, empty ones before the first cycle. A cycle's column is its
// highest response time and the share of its requests that were lost, as a
// sparkline of the history shows a stretch.
std::vector<SparkColumn> TraceHistoryColumns(const RepeatedHop& hop, int cycles = kTraceHistoryCycles);

// The route panel's addition while a trace repeats: "   Cycle 3".
std::string TraceCycleText(int32_t cycle);

// The last row of a repeating trace: "Trace Stopped in cycle 7.".
TraceRowText TraceRepeatFinalRow(int32_t cycle);

// The per-hop report, without line ends: the route text without its
// surrounding blanks, "Cycles: N", the header, one line per hop: Hop, Loss%
// (one decimal), Sent, Last ("*" when the latest request was lost), Avg,
// Best, Worst ("*" when nothing answered), Jitter (the standard deviation,
// one decimal), IP (TraceRepeatIpCell) and Name, right-aligned numbers in
// fixed columns (a longer text is not cut).
extern const char* const kTraceRepeatHeader;
std::string TraceRepeatLine(const RepeatedHop& hop);
std::vector<std::string> TraceRepeatReport(const std::string& routeText, int32_t cycles,
                                           const std::vector<RepeatedHop>& hops);
// The report as the clipboard holds it, each line ended by CR LF.
std::string TraceRepeatCopyText(const std::string& routeText, int32_t cycles, const std::vector<RepeatedHop>& hops);
