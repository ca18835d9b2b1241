/*
 * Turns history into text: CSV whose unmeasured parts are empty fields, ISO 8601 UTC times to the
 * millisecond, and a one-line summary of figures. HistoryCsv joins HistoryCsvHeader and one
 * HistoryCsvLine per sample, and those two can also be used alone to write a file line by line
 * without holding it whole. Each line's time comes from HistoryTimeText.
 */
#include "history/HistoryText.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>

namespace {
// kNone marks a part that was not measured: it becomes an empty field, not a number.
std::string Number(int32_t value) {
    return value == HistorySample::kNone ? std::string() : std::to_string(value);
}

// One decimal place, rounded: 2.46 reads "2.5".
std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}
}  // namespace

std::string HistoryTimeText(int64_t timeMs) {
    // Four-digit years only: a time from a damaged or crafted file is clamped
    // into 0000-01-01 to 9999-12-31, never carried past what int64 holds.
    constexpr int64_t kFirstMs = -62167219200000;  // 0000-01-01T00:00:00.000Z
    constexpr int64_t kLastMs = 253402300799999;   // 9999-12-31T23:59:59.999Z
    timeMs = std::clamp(timeMs, kFirstMs, kLastMs);
    // Floor division, so the millisecond part is never negative: -1500 ms gives (-1500 - 999) /
    // 1000 = -2 seconds and 500 ms.
    const int64_t seconds = timeMs >= 0 ? timeMs / 1000 : (timeMs - 999) / 1000;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // gmtime_r fills the caller's utc in place from whole seconds, taken as UTC.
    gmtime_r(&t, &utc);
    char text[48];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(timeMs - seconds * 1000));
    return text;
}

std::string HistoryCsvHeader() {
    return "time,time_ms,icmp_loss_percent,icmp_min_ms,icmp_avg_ms,icmp_max_ms,query_ms,players,max_players";
}

std::string HistoryCsvLine(const HistorySample& s) {
    return HistoryTimeText(s.timeMs) + ',' + std::to_string(s.timeMs) + ',' + Number(s.icmpLoss) + ',' +
           Number(s.icmpMin) + ',' + Number(s.icmpAvg) + ',' + Number(s.icmpMax) + ',' +
           (s.queryMs == HistorySample::kQueryLost ? std::string("lost") : Number(s.queryMs)) + ',' +
           Number(s.players) + ',' + Number(s.maxPlayers);
}

std::string HistoryCsv(const std::vector<HistorySample>& samples) {
    // CR LF ends every line, the header and the last line included.
    std::string csv = HistoryCsvHeader() + "\r\n";
    for (const HistorySample& s : samples)
        csv += HistoryCsvLine(s) + "\r\n";
    return csv;
}

// Three forms: nothing measured, nothing answered, or the full figures; the count reads "1
// measurement" in the singular.
std::string HistoryStatsText(const HistoryStats& stats) {
    if (stats.measured == 0)
        return "no measurements";
    const std::string count =
        " (" + std::to_string(stats.measured) + (stats.measured == 1 ? " measurement)" : " measurements)");
    if (stats.answered == 0)
        return "no answer, loss 100%" + count;
    return "min " + std::to_string(stats.minMs) + " ms, avg " + std::to_string(stats.avgMs) + " ms, max " +
           std::to_string(stats.maxMs) + " ms, loss " + Decimal(stats.lossPercent) + "%, jitter " +
           Decimal(stats.jitterMs) + " ms" + count;
}
