#pragma once

#include "history/HistorySample.h"
#include "history/HistoryStats.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What a chart draws of one series inside one column of time: the value its
// line enters the column with, the lowest and highest it reaches, the value it
// leaves with, when those two came, and whether a measurement without answer
// came before the first value or after the last one (the line breaks there).
struct ChartSeriesColumn {
    int32_t entry = HistorySample::kNone;
    int32_t low = HistorySample::kNone;
    int32_t high = HistorySample::kNone;
    int32_t exit = HistorySample::kNone;
    int64_t entryMs = 0, exitMs = 0;
    int count = 0;            // values in the column
    bool lostBefore = false;  // a loss before the first value (or, without values, any loss)
    bool lostAfter = false;   // a loss after the last value

    bool Has() const { return count > 0; }
    void Add(int32_t value, int64_t timeMs);
    void AddLost();
    // The next column's values after these (a merge of neighbours).
    void Append(const ChartSeriesColumn& next);
};

// One column of a chart: the game query's time, the echo series' average and
// the players, and how many of its measurements got no answer.
struct ChartColumn {
    ChartSeriesColumn query, icmp, players;
    int measured = 0;
    int lost = 0;

    double LostShare() const { return measured > 0 ? double(lost) / measured : 0.0; }
};

// A stretch [fromMs, toMs] of one server's history cut into columns of equal
// time, gathered sample by sample: its size is its columns', whatever the
// number of samples, so a whole history file is drawn without being held.
// Samples are added in time order (a column's entry and exit are the first
// and last value added to it); those outside the stretch are left out.
class ChartBins {
public:
    ChartBins() = default;
    ChartBins(int64_t fromMs, int64_t toMs, int columns);

    void Add(const HistorySample& sample);
    // The same stretch in at most `columns` columns, neighbours merged.
    ChartBins Merged(int columns) const;

    int64_t FromMs() const { return m_fromMs; }
    int64_t ToMs() const { return m_toMs; }
    const std::vector<ChartColumn>& Columns() const { return m_columns; }
    // Over every sample added: the figures below a chart.
    const RunningStats& Figures() const { return m_figures; }
    size_t SampleCount() const { return m_samples; }
    // The most players any sample said the server takes (kNone when none did).
    int32_t MostPlayers() const { return m_mostPlayers; }

private:
    friend class GrowingChartBins;
    // Adds a column's content to column `at`, as though its samples came after those there.
    void AppendColumn(size_t at, const ChartColumn& column);

    int64_t m_fromMs = 0;
    int64_t m_toMs = 1;
    std::vector<ChartColumn> m_columns;
    RunningStats m_figures;
    size_t m_samples = 0;
    int32_t m_mostPlayers = HistorySample::kNone;
};

// ChartBins gathered in one pass over samples whose stretch is not known
// before: the columns start a second wide at the first sample, and whenever
// a sample lies past the last column every two neighbours are merged and the
// columns are twice as wide. Samples come in time order (an earlier one goes
// into the first column). Its size is its columns', whatever the samples.
class GrowingChartBins {
public:
    explicit GrowingChartBins(int columns);
    void Add(const HistorySample& sample);
    // The stretch from the first sample (fromMs when there was none) to
    // toMs (at least a millisecond past it) in the columns.
    ChartBins Close(int64_t toMs, int64_t fromMs) const;

private:
    void Widen();

    ChartBins m_bins;  // m_bins.m_fromMs is the first sample's time
    int64_t m_columnMs = 1000;
    bool m_bStarted = false;
};
