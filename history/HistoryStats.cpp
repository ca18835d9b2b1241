/*
 * Turns stored samples into response-time figures. CountSample feeds one sample's response time,
 * or a loss, into RunningStats, which keeps a running mean and sum of squared deviations instead
 * of the values, and ToHistoryStats reads those figures out. SparklineColumns instead spreads
 * samples over equal time columns, each keeping its highest time and its lost share.
 */
#include "history/HistoryStats.h"

#include <algorithm>
#include <cmath>

namespace {
bool Measured(const HistorySample& s) {
    return s.HasQuery() || s.HasIcmp();
}
}  // namespace

void CountSample(RunningStats& stats, const HistorySample& sample) {
    if (!Measured(sample))
        return;
    // Uses the query's time when it was answered, else the series' average, so a lost query beside
    // an answered series still counts as answered.
    const int32_t ms = sample.ResponseMs();
    if (ms >= 0)
        stats.Add(ms);
    else
        stats.AddLost();
}

HistoryStats ComputeHistoryStats(const std::vector<HistorySample>& samples, int64_t fromMs, int64_t toMs) {
    RunningStats running;
    for (const HistorySample& s : samples)
        if (s.timeMs >= fromMs && s.timeMs <= toMs)
            CountSample(running, s);
    return ToHistoryStats(running);
}

HistoryStats ToHistoryStats(const RunningStats& running) {
    HistoryStats stats;
    stats.measured = running.count();
    stats.answered = running.count() - running.lost();
    stats.minMs = running.min();
    stats.avgMs = running.avg();
    stats.maxMs = running.max();
    stats.lossPercent = running.lossPercent();
    stats.jitterMs = running.jitter();
    return stats;
}

void RunningStats::Add(int32_t ms) {
    ++m_count;
    const int answered = m_count - m_lost;
    m_min = answered == 1 ? ms : std::min(m_min, ms);
    m_max = answered == 1 ? ms : std::max(m_max, ms);
    // Welford's update, traced for 10 then 20: the mean goes from 10 to 15, m_m2 gains 10 × 5 =
    // 50, and jitter is sqrt(50 / 2) = 5.
    const double delta = ms - m_mean;
    m_mean += delta / answered;
    m_m2 += delta * (ms - m_mean);
}

void RunningStats::AddLost() {
    ++m_count;
    ++m_lost;
}

int32_t RunningStats::avg() const {
    return m_count > m_lost ? int32_t(std::lround(m_mean)) : -1;
}

double RunningStats::lossPercent() const {
    return m_count ? 100.0 * m_lost / m_count : 0.0;
}

double RunningStats::jitter() const {
    const int answered = m_count - m_lost;
    return answered > 1 ? std::sqrt(m_m2 / answered) : 0.0;
}

std::vector<SparkColumn> SparklineColumns(const std::vector<HistorySample>& samples, int64_t fromMs, int64_t toMs,
                                          int columns) {
    std::vector<SparkColumn> out(size_t(std::max(columns, 0)));
    if (columns <= 0 || toMs < fromMs)
        return out;
    // One more than the difference, so toMs itself falls inside the last column: from 0 to 999
    // over 10 columns, 999 lands in column 9.
    const double span = double(toMs - fromMs) + 1;
    for (const HistorySample& s : samples) {
        if (s.timeMs < fromMs || s.timeMs > toMs || !Measured(s))
            continue;
        const size_t c = std::min(size_t(columns) - 1, size_t(double(s.timeMs - fromMs) / span * columns));
        out[c].Add(s.ResponseMs());
    }
    return out;
}

void SparkColumn::Add(int32_t responseMs) {
    ++measured;
    if (responseMs >= 0) {
        // A value outranks Lost, and a later loss never takes it back.
        ms = kind == Kind::Value ? std::max(ms, responseMs) : responseMs;
        kind = Kind::Value;
        return;
    }
    ++lost;
    if (kind == Kind::Empty)
        kind = Kind::Lost;
}
