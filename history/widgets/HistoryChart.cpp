#include "history/widgets/HistoryChart.h"

#include "history/HistoryStats.h"

#include <QDateTime>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// The step of the time axis for a span: about six labelled ticks.
int64_t TimeStep(int64_t spanMs) {
    static const int64_t kSteps[] = {10'000,    30'000,    60'000,     120'000,    300'000,    600'000,
                                     900'000,   1'800'000, 3'600'000,  7'200'000,  21'600'000, 43'200'000,
                                     86'400'000};
    for (const int64_t step : kSteps)
        if (spanMs / step <= 6)
            return step;
    return 86'400'000 * ((spanMs / 86'400'000) / 6 + 1);
}

// Appends a point to a run of a line, keeping of the points that fall into
// one column of pixels only where the line enters and leaves it and its
// highest and lowest: an hour of samples on a few hundred pixels draws as
// it would whole, at a fraction of the cost.
class ColumnPolyline {
public:
    void Add(const QPointF& p) {
        const int column = int(std::floor(p.x()));
        if (m_open && column == m_column) {
            m_low = std::min(m_low, p.y());
            m_high = std::max(m_high, p.y());
            m_exit = p;
            return;
        }
        Close();
        m_open = true;
        m_column = column;
        m_entry = m_exit = p;
        m_low = m_high = p.y();
    }
    // Ends the column and hands the points back.
    std::vector<QPointF>& Points() {
        Close();
        return m_points;
    }
    void Clear() {
        m_points.clear();
        m_open = false;
    }

private:
    void Close() {
        if (!m_open)
            return;
        m_points.push_back(m_entry);
        if (m_low < m_entry.y() || m_high > m_entry.y()) {
            m_points.emplace_back(m_entry.x(), m_low);
            m_points.emplace_back(m_entry.x(), m_high);
        }
        if (m_exit != m_entry)
            m_points.push_back(m_exit);
        m_open = false;
    }

    std::vector<QPointF> m_points;
    bool m_open = false;
    int m_column = 0;
    QPointF m_entry, m_exit;
    double m_low = 0, m_high = 0;
};

// A line through the samples' values, broken at a pause of more than a
// minute and, unless the value carries over (players), at a sample without
// one. Few samples on many pixels also get a dot each, so that a lone one
// between losses shows.
template <typename Value>
void DrawSeries(QPainter& painter, const std::vector<HistorySample>& samples, const Value& valueOf,
                const std::function<QPointF(int64_t, double)>& at, const QColor& colour, bool steps, int width) {
    // A cosmetic pen of one pixel: the raster engine draws it without stroking a path.
    QPen pen(colour, 1);
    pen.setCosmetic(true);
    painter.setPen(pen);
    ColumnPolyline run;
    std::vector<QPointF> dots;
    auto draw = [&] {
        const std::vector<QPointF>& points = run.Points();
        if (points.size() > 1)
            painter.drawPolyline(points.data(), int(points.size()));
        else if (points.size() == 1)
            dots.push_back(points.front());
        run.Clear();
    };
    int count = 0;
    bool open = false;
    int64_t lastTime = 0;
    double lastValue = 0;
    for (const HistorySample& s : samples) {
        const int32_t value = valueOf(s);
        if (value == HistorySample::kNone) {
            if (s.Lost() && open && !steps) {
                draw();
                open = false;
            }
            continue;
        }
        if (open && s.timeMs - lastTime > 60'000) {
            draw();
            open = false;
        }
        if (open && steps)
            run.Add(at(s.timeMs, lastValue));
        const QPointF point = at(s.timeMs, value);
        run.Add(point);
        if (!steps && ++count * 6 <= width)
            dots.push_back(point);
        open = true;
        lastTime = s.timeMs;
        lastValue = value;
    }
    draw();
    if (count * 6 > width)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const QPointF& dot : dots)
        painter.drawEllipse(dot, 2.0, 2.0);
    painter.setBrush(Qt::NoBrush);
}
}  // namespace

int32_t NiceScale(int32_t top) {
    for (int64_t step = 10;; step *= 10)
        for (const int64_t m : {1, 2, 5})
            if (top <= step * m)
                return int32_t(std::min<int64_t>(step * m, INT32_MAX));
}

HistoryChart::HistoryChart(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void HistoryChart::SetSamples(std::vector<HistorySample> samples, int64_t fromMs, int64_t toMs) {
    m_samples = std::move(samples);
    m_fromMs = fromMs;
    m_toMs = std::max(toMs, fromMs + 1);
    update();
}

void HistoryChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height();

    int32_t topMs = 0, topPlayers = 0;
    for (const HistorySample& s : m_samples) {
        topMs = std::max({topMs, s.queryMs, s.icmpAvg});
        topPlayers = std::max({topPlayers, s.players, s.maxPlayers});
    }
    const int32_t msScale = NiceScale(topMs);
    // A multiple of four: the four steps of the scale are whole players.
    const int32_t playerScale = topPlayers > 0 ? (std::max(4, topPlayers) + 3) / 4 * 4 : 0;

    const int left = fm.horizontalAdvance(QString::number(msScale) + QStringLiteral(" ms")) + 10;
    const int right = playerScale ? fm.horizontalAdvance(QString::number(playerScale)) + 12 : 10;
    const QRect plot = rect().adjusted(left, line * 2, -right, -(line + 10));
    if (plot.width() < 10 || plot.height() < 10)
        return;

    const double span = double(m_toMs - m_fromMs);
    auto x = [&](int64_t t) { return plot.left() + (double(t - m_fromMs) / span) * plot.width(); };
    auto msAt = [&](int64_t t, double ms) {
        return QPointF(x(t), plot.bottom() - std::clamp(ms / msScale, 0.0, 1.0) * plot.height());
    };
    auto playersAt = [&](int64_t t, double players) {
        return QPointF(x(t), plot.bottom() - std::clamp(players / std::max(playerScale, 1), 0.0, 1.0) * plot.height());
    };

    // Grid and scales.
    QColor grid = pal.color(QPalette::Text);
    grid.setAlpha(40);
    painter.setPen(grid);
    for (int i = 0; i <= 4; ++i) {
        const double y = plot.bottom() - plot.height() * i / 4.0;
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    painter.setPen(pal.color(QPalette::Text));
    for (int i = 0; i <= 4; ++i) {
        const double y = plot.bottom() - plot.height() * i / 4.0;
        const QString ms = QString::number(msScale * i / 4.0, 'g', 4) + (i == 4 ? QStringLiteral(" ms") : QString());
        painter.drawText(QRectF(0, y - line / 2.0, left - 6, line), Qt::AlignRight | Qt::AlignVCenter, ms);
        if (playerScale)
            painter.drawText(QRectF(plot.right() + 6, y - line / 2.0, right - 6, line), Qt::AlignLeft | Qt::AlignVCenter,
                             QString::number(playerScale * i / 4.0, 'g', 4));
    }
    const int64_t step = TimeStep(m_toMs - m_fromMs);
    const QString format = step < 60'000 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
    for (int64_t t = (m_fromMs / step + 1) * step; t < m_toMs; t += step) {
        const double at = x(t);
        painter.setPen(grid);
        painter.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
        painter.setPen(pal.color(QPalette::Text));
        const QString label = QDateTime::fromMSecsSinceEpoch(t).toString(format);
        const int w = fm.horizontalAdvance(label);
        painter.drawText(QRectF(at - w / 2.0, plot.bottom() + 4, w, line), Qt::AlignCenter, label);
    }
    painter.setPen(pal.color(QPalette::Text));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);

    // Legend: only what is drawn.
    bool anyQuery = false, anyIcmp = false, anyLost = false;
    for (const HistorySample& s : m_samples) {
        anyQuery = anyQuery || s.queryMs >= 0;
        anyIcmp = anyIcmp || s.icmpAvg != HistorySample::kNone;
        anyLost = anyLost || s.Lost();
    }
    int legendX = plot.left();
    auto legend = [&](const QColor& colour, const QString& text) {
        painter.fillRect(QRect(legendX, line / 2 + line / 4, 14, 3), colour);
        legendX += 18;
        painter.setPen(pal.color(QPalette::Text));
        painter.drawText(QRect(legendX, line / 4, fm.horizontalAdvance(text) + 2, line), Qt::AlignVCenter, text);
        legendX += fm.horizontalAdvance(text) + 16;
    };
    if (anyQuery)
        legend(QueryColour(), QStringLiteral("Game query (ms)"));
    if (anyIcmp)
        legend(IcmpColour(), QStringLiteral("ICMP average (ms)"));
    if (playerScale)
        legend(PlayersColour(), QStringLiteral("Players"));
    if (anyLost)
        legend(LostColour(), QStringLiteral("No answer"));

    // The series, clipped to the plot.
    painter.save();
    painter.setClipRect(plot);
    if (playerScale)
        DrawSeries(painter, m_samples, [](const HistorySample& s) { return s.players; }, playersAt, PlayersColour(),
                   true, plot.width());
    DrawSeries(painter, m_samples, [](const HistorySample& s) { return s.icmpAvg; }, msAt, IcmpColour(), false, plot.width());
    DrawSeries(painter, m_samples, [](const HistorySample& s) { return s.queryMs >= 0 ? s.queryMs : HistorySample::kNone; },
               msAt, QueryColour(), false, plot.width());
    // Each column of pixels: a red bar up from the bottom, as tall in a band
    // as the share of its measurements that got no answer.
    const std::vector<SparkColumn> columns = SparklineColumns(m_samples, m_fromMs, m_toMs, plot.width());
    const double band = std::max(12.0, plot.height() / 5.0);
    for (size_t i = 0; i < columns.size(); ++i) {
        const double share = columns[i].LostShare();
        if (share <= 0)
            continue;
        const double h = std::max(2.0, share * band);
        painter.fillRect(QRectF(plot.left() + double(i), plot.bottom() + 1 - h, 1.0, h), LostColour());
    }
    painter.restore();
}
