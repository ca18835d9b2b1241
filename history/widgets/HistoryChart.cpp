#include "history/widgets/HistoryChart.h"

#include "util/widgets/Ink.h"

#include "history/ChartBins.h"

#include <QDateTime>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
// The step of the time axis for a span: about six labelled ticks.
int64_t TimeStep(int64_t spanMs) {
    static const int64_t kSteps[] = {10'000,    30'000,    60'000,    120'000,    300'000,    600'000,   900'000,
                                     1'800'000, 3'600'000, 7'200'000, 21'600'000, 43'200'000, 86'400'000};
    for (const int64_t step : kSteps)
        if (spanMs / step <= 6)
            return step;
    return 86'400'000 * ((spanMs / 86'400'000) / 6 + 1);
}

// The line of one series through the columns: in each column its entry,
// its lowest and highest and its exit at the column's middle, joined to the
// column before unless more than a minute passed between them or, for a
// series that does not carry over (players do), a measurement without answer
// came between them. Few values on many pixels get a dot each, so that a lone
// one between losses shows.
// The series differ by dash as well as by colour.
constexpr Qt::PenStyle kQueryDash = Qt::SolidLine;
constexpr Qt::PenStyle kIcmpDash = Qt::DashLine;
constexpr Qt::PenStyle kPlayersDash = Qt::DotLine;

// A series' colour as drawn on ground: itself where it reads at 3:1 (as a
// line must), else moved towards white or black until it reads.
QColor SeriesInk(const QColor& colour, const QColor& ground) {
    return ContrastRatio(colour, ground) >= 3.0 ? colour : Readable(colour, ground);
}

void DrawSeries(QPainter& painter, const std::vector<ChartColumn>& columns, ChartSeriesColumn ChartColumn::*series,
                const std::function<double(int)>& xOf, const std::function<double(double)>& yOf, const QColor& colour,
                Qt::PenStyle style, bool steps, int width) {
    // A cosmetic pen of one pixel: the raster engine draws it without stroking
    // a path. Each series has a dash of its own, not only a colour.
    QPen pen(colour, 1, style);
    pen.setCosmetic(true);
    painter.setPen(pen);
    std::vector<QPointF> run, dots;
    auto draw = [&] {
        if (run.size() > 1)
            painter.drawPolyline(run.data(), int(run.size()));
        run.clear();
    };
    const ChartSeriesColumn* last = nullptr;
    bool lostSince = false;  // a column of losses alone since the last value
    int values = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const ChartSeriesColumn& c = columns[i].*series;
        if (!c.Has()) {
            lostSince = lostSince || c.lostBefore;
            continue;
        }
        const double x = xOf(int(i));
        const bool joined =
            last && c.entryMs - last->exitMs <= 60'000 && (steps || !(last->lostAfter || lostSince || c.lostBefore));
        if (!joined)
            draw();
        else if (steps)
            run.emplace_back(x, yOf(last->exit));
        run.emplace_back(x, yOf(c.entry));
        if (c.low < c.entry || c.high > c.entry) {
            run.emplace_back(x, yOf(c.low));
            run.emplace_back(x, yOf(c.high));
        }
        if (c.exit != c.entry || c.low < c.entry || c.high > c.entry)
            run.emplace_back(x, yOf(c.exit));
        if (!steps)
            dots.emplace_back(x, yOf(c.exit));
        values += c.count;
        last = &c;
        lostSince = false;
    }
    draw();
    // A single point draws nothing as a line: it shows as a dot when values are few.
    if (steps || values * 6 > width)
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
    // Counted here; drawn at the plot's width.
    m_bins = ChartBins(fromMs, toMs, 1);
    for (const HistorySample& s : m_samples)
        m_bins.Add(s);
    m_bFromSamples = true;
    update();
}

void HistoryChart::SetBins(ChartBins bins) {
    m_samples.clear();
    m_samples.shrink_to_fit();
    m_bins = std::move(bins);
    m_bFromSamples = false;
    update();
}

ChartBins HistoryChart::BinsFor(int width) const {
    if (!m_bFromSamples)
        return m_bins.Merged(width);
    ChartBins bins(m_bins.FromMs(), m_bins.ToMs(), width);
    for (const HistorySample& s : m_samples)
        bins.Add(s);
    return bins;
}

void HistoryChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height();
    const int64_t fromMs = m_bins.FromMs(), toMs = m_bins.ToMs();

    // The scales come from the columns as they were gathered: the same at any width.
    int32_t topMs = 0, topPlayers = 0;
    bool anyQuery = false, anyIcmp = false, anyLost = false;
    for (const ChartColumn& c : m_bins.Columns()) {
        if (c.query.Has())
            topMs = std::max(topMs, c.query.high);
        if (c.icmp.Has())
            topMs = std::max(topMs, c.icmp.high);
        if (c.players.Has())
            topPlayers = std::max(topPlayers, c.players.high);
        anyQuery = anyQuery || c.query.Has();
        anyIcmp = anyIcmp || c.icmp.Has();
        anyLost = anyLost || c.lost > 0;
    }
    topPlayers = std::max(topPlayers, m_bins.MostPlayers());
    const int32_t msScale = NiceScale(topMs);
    // A multiple of four: the four steps of the scale are whole players.
    const int32_t playerScale = topPlayers > 0 ? (std::max(4, topPlayers) + 3) / 4 * 4 : 0;

    const int left = fm.horizontalAdvance(QString::number(msScale) + QStringLiteral(" ms")) + 10;
    const int right = playerScale ? fm.horizontalAdvance(QString::number(playerScale)) + 12 : 10;
    const QRect plot = rect().adjusted(left, line * 2, -right, -(line + 10));
    if (plot.width() < 10 || plot.height() < 10)
        return;

    const double span = double(toMs - fromMs);
    auto x = [&](int64_t t) { return plot.left() + (double(t - fromMs) / span) * plot.width(); };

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
            painter.drawText(QRectF(plot.right() + 6, y - line / 2.0, right - 6, line),
                             Qt::AlignLeft | Qt::AlignVCenter, QString::number(playerScale * i / 4.0, 'g', 4));
    }
    const int64_t step = TimeStep(toMs - fromMs);
    const QString format = step < 60'000 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
    for (int64_t t = (fromMs / step + 1) * step; t < toMs; t += step) {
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
    int legendX = plot.left();
    const QColor ground = pal.color(QPalette::Base);
    auto legend = [&](const QColor& colour, const QString& text, Qt::PenStyle style = Qt::SolidLine) {
        if (style == Qt::NoPen) {
            painter.fillRect(QRect(legendX, line / 2 + line / 4, 14, 3), colour);
        } else {
            // The series' own dash, drawn thicker so it shows.
            painter.setPen(QPen(colour, 2, style, Qt::FlatCap));
            painter.drawLine(QPointF(legendX, line * 0.75 + 1), QPointF(legendX + 18, line * 0.75 + 1));
        }
        legendX += 22;
        painter.setPen(pal.color(QPalette::Text));
        painter.drawText(QRect(legendX, line / 4, fm.horizontalAdvance(text) + 2, line), Qt::AlignVCenter, text);
        legendX += fm.horizontalAdvance(text) + 16;
    };
    if (anyQuery)
        legend(SeriesInk(QueryColour(), ground), tr("Game query (ms)"), kQueryDash);
    if (anyIcmp)
        legend(SeriesInk(IcmpColour(), ground), tr("ICMP average (ms)"), kIcmpDash);
    if (playerScale)
        legend(SeriesInk(PlayersColour(), ground), tr("Players"), kPlayersDash);
    if (anyLost)
        legend(SeriesInk(LostColour(), ground), tr("No answer"), Qt::NoPen);

    // The series, a column of pixels at a time, clipped to the plot.
    const ChartBins bins = BinsFor(plot.width());
    const std::vector<ChartColumn>& columns = bins.Columns();
    const double columnWidth = double(plot.width()) / double(columns.size());
    auto xOf = [&](int column) { return plot.left() + (column + 0.5) * columnWidth; };
    auto msY = [&](double ms) { return plot.bottom() - std::clamp(ms / msScale, 0.0, 1.0) * plot.height(); };
    auto playersY = [&](double players) {
        return plot.bottom() - std::clamp(players / std::max(playerScale, 1), 0.0, 1.0) * plot.height();
    };
    painter.save();
    painter.setClipRect(plot);
    if (playerScale)
        DrawSeries(painter, columns, &ChartColumn::players, xOf, playersY, SeriesInk(PlayersColour(), ground),
                   kPlayersDash, true, plot.width());
    DrawSeries(painter, columns, &ChartColumn::icmp, xOf, msY, SeriesInk(IcmpColour(), ground), kIcmpDash, false,
               plot.width());
    DrawSeries(painter, columns, &ChartColumn::query, xOf, msY, SeriesInk(QueryColour(), ground), kQueryDash, false,
               plot.width());
    // Each column: a red bar up from the bottom, as tall in a band as the
    // share of its measurements that got no answer.
    const double band = std::max(12.0, plot.height() / 5.0);
    for (size_t i = 0; i < columns.size(); ++i) {
        const double share = columns[i].LostShare();
        if (share <= 0)
            continue;
        const double h = std::max(2.0, share * band);
        painter.fillRect(
            QRectF(plot.left() + double(i) * columnWidth, plot.bottom() + 1 - h, std::max(columnWidth, 1.0), h),
            SeriesInk(LostColour(), ground));
    }
    painter.restore();
}
