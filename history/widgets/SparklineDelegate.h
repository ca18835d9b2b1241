#pragma once

#include "history/HistorySample.h"

#include <QColor>
#include <QCoreApplication>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

// Draws a column of a view as each row's recent history: a sparkline of the
// last window of response times, coloured by colourOf, gaps where every
// measurement was lost; the tool tip gives the figures of that window. What a
// row has is asked of samplesOf (the samples at or after fromMs).
class SparklineDelegate : public QStyledItemDelegate {
    Q_DECLARE_TR_FUNCTIONS(SparklineDelegate)

public:
    using SamplesOf = std::function<std::vector<HistorySample>(const QModelIndex& index, int64_t fromMs)>;

    SparklineDelegate(QObject* parent, SamplesOf samplesOf, std::function<int64_t()> nowMs,
                      std::function<QColor(int32_t ms)> colourOf, int64_t windowMs);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The tool tip of a row: "Last 10 minutes: min ... (n measurements)".
    QString ToolTip(const QModelIndex& index) const;

    // Bars are this many pixels wide (a pixel between them).
    static constexpr int kBarPixels = 3;

private:
    SamplesOf m_samplesOf;
    std::function<int64_t()> m_nowMs;
    std::function<QColor(int32_t)> m_colourOf;
    int64_t m_windowMs;
};
