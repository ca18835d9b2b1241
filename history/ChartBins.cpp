/*
 * Gathers history samples into a fixed number of time columns for drawing. Each column keeps, per
 * series, the entry, low, high and exit values and any losses before or after them, plus counts of
 * measurements and losses. ChartBins places samples by time within a known stretch. Merged and
 * AppendColumn fold a later column onto an earlier one, which keeps entry and exit in time order.
 * GrowingChartBins doubles its column width by pairwise merging whenever a sample passes the end,
 * and Close re-bins the result onto the final stretch.
 */
#include "history/ChartBins.h"

#include <algorithm>

void ChartSeriesColumn::Add(int32_t value, int64_t timeMs) {
    if (count == 0) {
        entry = low = high = value;
        entryMs = timeMs;
    } else {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    exit = value;
    exitMs = timeMs;
    // A loss between two values inside one column cannot break a line drawn through it.
    lostAfter = false;
    ++count;
}

// Before any value, a loss marks the column's start; after one, it marks the end until a later
// value clears it.
void ChartSeriesColumn::AddLost() {
    if (count == 0)
        lostBefore = true;
    else
        lostAfter = true;
}

// This column's entry and lostBefore stay, and next's exit and lostAfter are taken. An empty next
// with a loss counts as a loss after this column's values. An empty this takes next whole but
// keeps its own earlier loss.
void ChartSeriesColumn::Append(const ChartSeriesColumn& next) {
    if (next.count == 0) {
        if (next.lostBefore)
            AddLost();
        return;
    }
    if (count == 0) {
        const bool lost = lostBefore;
        *this = next;
        lostBefore = lost || next.lostBefore;
        return;
    }
    low = std::min(low, next.low);
    high = std::max(high, next.high);
    exit = next.exit;
    exitMs = next.exitMs;
    lostAfter = next.lostAfter;
    count += next.count;
}

// The stretch is at least one millisecond and there is at least one column, so the span and the
// column index below are never zero or negative.
ChartBins::ChartBins(int64_t fromMs, int64_t toMs, int columns)
    : m_fromMs(fromMs), m_toMs(std::max(toMs, fromMs + 1)), m_columns(size_t(std::max(columns, 1))) {}

void ChartBins::Add(const HistorySample& s) {
    if (s.timeMs < m_fromMs || s.timeMs > m_toMs)
        return;
    ++m_samples;
    CountSample(m_figures, s);
    m_mostPlayers = std::max(m_mostPlayers, s.maxPlayers);
    const double span = double(m_toMs - m_fromMs) + 1;
    // The column is (t - from) / (to - from + 1) * columns, clamped. With from 0, to 999 and 10
    // columns, t 999 gives 9.99, so column 9, and t 500 gives column 5.
    const size_t at =
        std::min(m_columns.size() - 1, size_t(double(s.timeMs - m_fromMs) / span * double(m_columns.size())));
    ChartColumn& column = m_columns[at];
    if (s.HasQuery() || s.HasIcmp()) {
        ++column.measured;
        column.lost += s.ResponseMs() < 0;
    }
    if (s.queryMs >= 0)
        column.query.Add(s.queryMs, s.timeMs);
    else if (s.queryMs == HistorySample::kQueryLost)
        column.query.AddLost();
    if (s.icmpAvg != HistorySample::kNone)
        column.icmp.Add(s.icmpAvg, s.timeMs);
    else if (s.HasIcmp())
        column.icmp.AddLost();
    if (s.players != HistorySample::kNone)
        column.players.Add(s.players, s.timeMs);
}

ChartBins ChartBins::Merged(int columns) const {
    if (columns <= 0 || size_t(columns) >= m_columns.size())
        return *this;
    ChartBins merged(m_fromMs, m_toMs, columns);
    merged.m_figures = m_figures;
    merged.m_samples = m_samples;
    merged.m_mostPlayers = m_mostPlayers;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        // Old column i goes to i*columns/n. Folding 10 columns into 4 gives 0,0,0,1,1,2,2,2,3,3,
        // so each new column takes its neighbours in rising order.
        ChartColumn& into = merged.m_columns[i * size_t(columns) / m_columns.size()];
        const ChartColumn& from = m_columns[i];
        into.query.Append(from.query);
        into.icmp.Append(from.icmp);
        into.players.Append(from.players);
        into.measured += from.measured;
        into.lost += from.lost;
    }
    return merged;
}

void ChartBins::AppendColumn(size_t at, const ChartColumn& column) {
    ChartColumn& into = m_columns[at];
    into.query.Append(column.query);
    into.icmp.Append(column.icmp);
    into.players.Append(column.players);
    into.measured += column.measured;
    into.lost += column.lost;
}

GrowingChartBins::GrowingChartBins(int columns) : m_bins(0, 1, columns) {}

// Pairs 2k and 2k+1 merge into column k, so the data fill the lower half and the upper half starts
// empty. The column count stays the same.
void GrowingChartBins::Widen() {
    std::vector<ChartColumn>& columns = m_bins.m_columns;
    std::vector<ChartColumn> wider(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        ChartColumn& into = wider[i / 2];
        into.query.Append(columns[i].query);
        into.icmp.Append(columns[i].icmp);
        into.players.Append(columns[i].players);
        into.measured += columns[i].measured;
        into.lost += columns[i].lost;
    }
    columns = std::move(wider);
    m_columnMs *= 2;
}

void GrowingChartBins::Add(const HistorySample& sample) {
    HistorySample s = sample;
    if (!m_bStarted) {
        m_bins.m_fromMs = s.timeMs;
        m_bStarted = true;
    }
    s.timeMs = std::max(s.timeMs, m_bins.m_fromMs);
    const int64_t columns = int64_t(m_bins.m_columns.size());
    // With 100 columns of 1000 ms, a sample 250 s in gives index 250. After one widening it gives
    // 125 at 2000 ms, then 62 at 4000 ms, where the loop stops.
    while ((s.timeMs - m_bins.m_fromMs) / m_columnMs >= columns)
        Widen();
    // The stretch ends with the last column: Add puts the sample into the column of its time.
    m_bins.m_toMs = m_bins.m_fromMs + columns * m_columnMs - 1;
    m_bins.Add(s);
}

// Each grown column is placed by its start time into the same number of columns over from..toMs.
// With 100 columns of 4000 ms and a span of 200000 ms, column i lands at 2i, and from i 50 on it
// lands in column 99.
ChartBins GrowingChartBins::Close(int64_t toMs, int64_t fromMs) const {
    const int64_t from = m_bStarted ? m_bins.m_fromMs : fromMs;
    ChartBins closed(from, std::max(toMs, from + 1), int(m_bins.m_columns.size()));
    closed.m_figures = m_bins.m_figures;
    closed.m_samples = m_bins.m_samples;
    closed.m_mostPlayers = m_bins.m_mostPlayers;
    const double span = double(closed.m_toMs - closed.m_fromMs) + 1;
    const size_t last = closed.m_columns.size() - 1;
    for (size_t i = 0; i < m_bins.m_columns.size(); ++i) {
        const double startMs = double(int64_t(i) * m_columnMs);
        closed.AppendColumn(std::min(last, size_t(startMs / span * double(closed.m_columns.size()))),
                            m_bins.m_columns[i]);
    }
    return closed;
}
