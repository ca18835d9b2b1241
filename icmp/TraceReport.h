#pragma once

#include "icmp/ICMPTraceStatistics.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TraceSettings;

// The trace's texts, one definition for the window, its clipboard text and
// the command line: the columns, each hop's cells, the row colours and the
// fixed-width text.

enum TraceColumn { kTraceHop, kTraceMin, kTraceMax, kTraceAvg, kTraceRange, kTraceLoss, kTraceIP, kTraceName,
                   kTraceColumns };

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
