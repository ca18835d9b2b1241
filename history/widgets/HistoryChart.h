#pragma once

#include "history/ChartBins.h"
#include "history/HistorySample.h"

#include <QCoreApplication>
#include <QWidget>

#include <vector>

// A server's history drawn over time: the game query's response time and
// the echo series' average (ms, left scale), the players (right scale), and
// at the bottom of each column of pixels a red bar as tall, in a band, as the
// share of its measurements that got no answer. The legend names only the
// series drawn. Times run left to right over [fromMs, toMs], in the desktop's
// local time. It draws a column of pixels from what ChartBins keeps of it, so
// a stretch given as bins (a whole history file) costs their size alone.
class HistoryChart : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(HistoryChart)

public:
    explicit HistoryChart(QWidget* parent = nullptr);

    // Samples in time order; they are kept for an export.
    void SetSamples(std::vector<HistorySample> samples, int64_t fromMs, int64_t toMs);
    // A stretch gathered elsewhere, drawn at the pixels' resolution or its own.
    void SetBins(ChartBins bins);
    // The samples of SetSamples; none after SetBins.
    const std::vector<HistorySample>& Samples() const { return m_samples; }
    // How many samples the chart shows, either way.
    size_t SampleCount() const { return m_bins.SampleCount(); }
    // The stretch of time it shows.
    int64_t FromMs() const { return m_bins.FromMs(); }
    int64_t ToMs() const { return m_bins.ToMs(); }

    QSize sizeHint() const override { return {640, 320}; }
    QSize minimumSizeHint() const override { return {320, 160}; }

    // The series' colours: readable on light and dark backgrounds alike.
    static QColor QueryColour() { return {0x1E, 0x88, 0xE5}; }
    static QColor IcmpColour() { return {0x2E, 0xA0, 0x43}; }
    static QColor PlayersColour() { return {0x9C, 0x6A, 0xDE}; }
    static QColor LostColour() { return {0xE5, 0x39, 0x35}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The bins for a plot this many pixels wide.
    ChartBins BinsFor(int width) const;

    std::vector<HistorySample> m_samples;
    ChartBins m_bins;  // the samples' at their own resolution, or the bins given
    bool m_bFromSamples = true;
};

// The top of a scale that holds top: 10, 20, 50, 100, 200, 500 ... (at least 10).
int32_t NiceScale(int32_t top);
