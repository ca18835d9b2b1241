/*
 * Paints a row's recent response times as a sparkline in a view cell and gives the figures of the
 * same window as its tool tip. Both ask samplesOf for the row's samples since nowMs() minus
 * windowMs. The window is taken at the moment of painting or asking, so it follows the clock
 * without any stored state. paint turns the samples into columns and hands them to DrawSparkline,
 * and ToolTip turns them into HistoryStats.
 */
#include "history/widgets/SparklineDelegate.h"

#include "history/HistoryStats.h"
#include "history/HistoryText.h"
#include "history/widgets/Sparkline.h"
#include "util/widgets/EngineWords.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

SparklineDelegate::SparklineDelegate(QObject* parent, SamplesOf samplesOf, std::function<int64_t()> nowMs,
                                     std::function<QColor(int32_t)> colourOf, int64_t windowMs)
    : QStyledItemDelegate(parent), m_samplesOf(std::move(samplesOf)), m_nowMs(std::move(nowMs)),
      m_colourOf(std::move(colourOf)), m_windowMs(windowMs) {}

void SparklineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The row's own background (selection, focus) first.
    QStyledItemDelegate::paint(painter, option, index);
    const QRect area = option.rect.adjusted(2, 2, -2, -2);
    // Too narrow for one bar or lower than 3 px: only the background shows.
    if (area.width() < kBarPixels || area.height() < 3)
        return;
    const int64_t now = m_nowMs();
    const int64_t from = now - m_windowMs;
    const std::vector<HistorySample> samples = m_samplesOf(index, from);
    if (samples.empty())
        return;
    // As many columns as whole bars fit: an area 100 px wide takes 33.
    const std::vector<SparkColumn> columns = SparklineColumns(samples, from, now, area.width() / kBarPixels);
    // The bars end at the area's right edge, their width the number of columns times kBarPixels.
    const QRect bars(area.right() + 1 - int(columns.size()) * kBarPixels, area.top(), int(columns.size()) * kBarPixels,
                     area.height());
    DrawSparkline(*painter, bars, columns, SparklineScale(columns), m_colourOf);
}

QString SparklineDelegate::ToolTip(const QModelIndex& index) const {
    const int64_t now = m_nowMs();
    const int64_t from = now - m_windowMs;
    const HistoryStats stats = ComputeHistoryStats(m_samplesOf(index, from), from, now);
    // Truncated to whole minutes: a 90-second window reads 1.
    const int64_t minutes = m_windowMs / 60000;
    return tr("Last %1 minutes: %2").arg(QString::number(minutes), InPlayersLanguage(HistoryStatsText(stats)));
}

bool SparklineDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
    // Other help events, and any event on an invalid index, are left to the base class.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // Giving option.rect makes the tip close once the pointer leaves the cell.
    QToolTip::showText(event->globalPos(), ToolTip(index), view->viewport(), option.rect);
    return true;
}
