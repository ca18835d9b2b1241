#include "util/widgets/StateIcons.h"

#include "util/StateImages.h"

#include <QPainter>
#include <QPixmap>
#include <map>

QIcon DrawnIcon(int size, const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        QPixmap pixmap(QSize(size, size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

namespace {
QIcon Dot(const QColor& fill) {
    return DrawnIcon(16, [fill](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(fill.darker(160), 1));
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    });
}
}  // namespace

QIcon StateIcon(int index) {
    static const std::map<int, QIcon> icons = {
        {StateImage::kNeutral, Dot(QColor(0xB0, 0xB0, 0xB0))},
        {StateImage::kGreen, Dot(QColor(0x2E, 0xB8, 0x3C))},
        {StateImage::kYellow, Dot(QColor(0xF2, 0xC2, 0x1B))},
        {StateImage::kRed, Dot(QColor(0xD9, 0x30, 0x25))},
    };
    const auto it = icons.find(index);
    return it == icons.end() ? QIcon() : it->second;
}
