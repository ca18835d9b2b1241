#pragma once

#include "history/HistorySample.h"
#include "history/HistoryStats.h"

#include <string>
#include <vector>

// A server's samples as CSV, a header line and a line per sample (CR LF):
// time (ISO 8601, UTC, to the millisecond), time_ms, then every part, empty
// where the sample has none; a lost query reads "lost".
std::string HistoryCsv(const std::vector<HistorySample>& samples);
// Its header and one sample's line, each without a line end.
std::string HistoryCsvHeader();
std::string HistoryCsvLine(const HistorySample& sample);

// The UTC time of ms since the Unix epoch, "2026-12-13T14:05:09.250Z";
// times before year 0 or after year 9999 read as those years' ends.
std::string HistoryTimeText(int64_t timeMs);

// "min 20 ms, avg 25 ms, max 40 ms, loss 2.5%, jitter 3.1 ms (300 measurements)";
// "no measurements" when there were none.
std::string HistoryStatsText(const HistoryStats& stats);
