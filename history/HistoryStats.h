#pragma once

#include "history/HistorySample.h"

#include <cstdint>
#include <vector>

// What a stretch of a server's history says: its response times (the
// query's, else the series' average) and how many measurements got none.
struct HistoryStats {
    int measured = 0;    // samples holding a query or a series
    int answered = 0;    // of those, the ones with a response time
    int32_t minMs = -1;  // -1 when nothing was answered
    int32_t avgMs = -1;  // rounded
    int32_t maxMs = -1;
    double lossPercent = 0;  // lost / measured, in percent; 0 when nothing was measured
    double jitterMs = 0;     // standard deviation of the response times
};

// The samples whose times lie in [fromMs, toMs].
HistoryStats ComputeHistoryStats(const std::vector<HistorySample>& samples, int64_t fromMs, int64_t toMs);

// Running figures of a series of response times, one value at a time: the
// trace's repeat mode keeps one per hop.
class RunningStats {
public:
    void Add(int32_t ms);  // an answered request
    void AddLost();        // a request without answer
    int count() const { return m_count; }
    int lost() const { return m_lost; }
    int32_t min() const { return m_min; }  // -1 before the first answer
    int32_t max() const { return m_max; }
    int32_t avg() const;  // rounded; -1 before the first answer
    double lossPercent() const;
    double jitter() const;  // standard deviation; 0 with fewer than two answers

private:
    int m_count = 0, m_lost = 0;
    int32_t m_min = -1, m_max = -1;
    double m_mean = 0, m_m2 = 0;  // Welford's running mean and sum of squares
};

// Counts a sample into running figures: its response time, or a loss when
// it measured something that got no answer; a sample that measured nothing
// (players only) is left out.
void CountSample(RunningStats& stats, const HistorySample& sample);

// The figures of running statistics.
HistoryStats ToHistoryStats(const RunningStats& stats);

// A sparkline's columns: the stretch [fromMs, toMs] cut into `columns`
// equal parts. A column shows the highest response time of its samples and
// the share of its measurements that got no answer; Lost when none did,
// Empty when it has none.
struct SparkColumn {
    enum class Kind { Empty, Lost, Value };
    Kind kind = Kind::Empty;
    int32_t ms = -1;
    int measured = 0;  // measurements that fell into the column
    int lost = 0;      // of those, the ones without an answer

    // The lost share, 0 to 1 (0 for an empty column).
    double LostShare() const { return measured > 0 ? double(lost) / measured : 0.0; }
    // Counts one measurement: its response time, or -1 when it got none.
    void Add(int32_t responseMs);
};
std::vector<SparkColumn> SparklineColumns(const std::vector<HistorySample>& samples, int64_t fromMs, int64_t toMs,
                                          int columns);
