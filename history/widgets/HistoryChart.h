#pragma once

#include "history/HistorySample.h"

#include <QWidget>

#include <vector>

// A server's history drawn over time: the game query's response time and
// the echo series' average (ms, left scale), the players (right scale), and
// at the bottom of each column of pixels a red bar as tall, in a band, as the
// share of its measurements that got no answer. The legend names only the
// series drawn. Times run left to right over [fromMs, toMs], in the desktop's
// local time.
class HistoryChart : public QWidget {
public:
    explicit HistoryChart(QWidget* parent = nullptr);

    void SetSamples(std::vector<HistorySample> samples, int64_t fromMs, int64_t toMs);
    const std::vector<HistorySample>& Samples() const { return m_samples; }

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
    std::vector<HistorySample> m_samples;
    int64_t m_fromMs = 0;
    int64_t m_toMs = 1;
};

// The top of a scale that holds top: 10, 20, 50, 100, 200, 500 ... (at least 10).
int32_t NiceScale(int32_t top);
