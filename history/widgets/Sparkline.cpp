/*
 * Picks a sparkline's scale and paints its columns. SparklineScale takes the highest response time
 * among Value columns and rounds it up to a 1-2-5 step. DrawSparkline splits rect into equal,
 * possibly fractional, column widths and paints each Value column as a bar whose top is red in its
 * lost share. A Lost column becomes a short red mark, and any other column draws nothing.
 */
#include "history/widgets/Sparkline.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// Lost and empty columns do not raise the scale, so columns without values give 10; a top of 130
// gives 200.
int32_t SparklineScale(const std::vector<SparkColumn>& columns) {
    int32_t top = 0;
    for (const SparkColumn& c : columns)
        if (c.kind == SparkColumn::Kind::Value)
            top = std::max(top, c.ms);
    // 10, 20, 50, 100, 200, 500, ...
    for (int64_t step = 10;; step *= 10)
        for (const int64_t m : {1, 2, 5})
            if (top <= step * m)
                return int32_t(std::min<int64_t>(step * m, INT32_MAX));
}

QColor SparklineLostColour() {
    return {0xD9, 0x30, 0x25};
}

void DrawSparkline(QPainter& painter, const QRect& rect, const std::vector<SparkColumn>& columns, int32_t scaleMs,
                   const std::function<QColor(int32_t ms)>& colourOf) {
    if (columns.empty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.save();
    // Without antialiasing, fractional edges are not blended into half-tinted pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Example: 30 px over 10 columns gives 3.0 px each.
    const double width = double(rect.width()) / double(columns.size());
    // At least 1, so a scale of 0 cannot divide by zero.
    const double scale = std::max(scaleMs, 1);
    for (size_t i = 0; i < columns.size(); ++i) {
        const SparkColumn& c = columns[i];
        const double left = rect.left() + width * double(i);
        // Columns 3 px or wider leave a one-pixel gap on their right, and every column stays at
        // least 1 px wide.
        const double right = std::max(left + 1.0, rect.left() + width * double(i + 1) - (width >= 3 ? 1.0 : 0.0));
        const QRectF column(left, rect.top(), right - left, rect.height());
        // A quarter of the height, but at least 2 px, so it shows in a short row.
        const double lostMark = std::max(2.0, rect.height() / 4.0);
        if (c.kind == SparkColumn::Kind::Value) {
            // At least one pixel, so a fast server still shows it answered.
            double h = std::clamp(double(c.ms) / scale, 0.0, 1.0) * (rect.height() - 1) + 1;
            const double lostShare = c.LostShare();
            if (lostShare > 0)
                h = std::max(h, lostMark);
            // The red part is taken from the bar's top: h 8 with a share of 0.75 gives 6 px of red
            // over 2 px of colour.
            const double red = h * lostShare;
            painter.fillRect(QRectF(column.left(), column.bottom() + 1 - h + red, column.width(), h - red),
                             colourOf(c.ms));
            if (red > 0)
                painter.fillRect(QRectF(column.left(), column.bottom() + 1 - h, column.width(), red),
                                 SparklineLostColour());
        } else if (c.kind == SparkColumn::Kind::Lost) {
            painter.fillRect(QRectF(column.left(), column.bottom() + 1 - lostMark, column.width(), lostMark),
                             SparklineLostColour());
        }
    }
    painter.restore();
}
