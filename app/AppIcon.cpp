/*
 * Draws the program icon with QPainter into a transparent image on a 64-unit grid that is scaled
 * to each requested size. AppIcon adds one pixmap for every size in kAppIconSizes to a single
 * QIcon.
 */
#include "app/AppIcon.h"

#include <QLinearGradient>
#include <QPainter>

namespace {
// Drawn on a 64 x 64 grid and scaled, so the rows stay readable at 16 pixels.
constexpr qreal kGrid = 64.0;
}  // namespace

QImage DrawAppIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // For size 16 the scale is 0.25, so the 60-unit tile becomes 15 pixels.
    p.scale(size / kGrid, size / kGrid);

    QLinearGradient tile(0, 0, 0, kGrid);
    tile.setColorAt(0.0, QColor(0x1F, 0x4E, 0x79));
    tile.setColorAt(1.0, QColor(0x0E, 0x24, 0x3A));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    // The tile leaves a 2-unit margin on every side of the 64-unit grid.
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    const QColor dots[] = {QColor(0x3C, 0xC8, 0x4B), QColor(0xF2, 0xC2, 0x1B), QColor(0xE0, 0x3A, 0x2E)};
    for (int i = 0; i < 3; ++i) {
        // The rows start at y 12, 27 and 42 and are 11 units high, so the last ends at 53.
        const qreal y = 12 + i * 15;
        p.setBrush(QColor(0xE8, 0xEE, 0xF2));
        p.drawRoundedRect(QRectF(10, y, 44, 11), 3, 3);
        p.setBrush(dots[i]);
        p.drawEllipse(QPointF(16.5, y + 5.5), 3.6, 3.6);
        p.setBrush(QColor(0x8A, 0x9B, 0xA8));
        // The bar narrows by 6 units per row: 22, 16 and 10.
        p.drawRect(QRectF(24, y + 4.5, 22 - i * 6, 2.2));
    }
    return image;
}

QIcon AppIcon() {
    QIcon icon;
    for (const int size : kAppIconSizes)
        icon.addPixmap(QPixmap::fromImage(DrawAppIcon(size)));
    return icon;
}
