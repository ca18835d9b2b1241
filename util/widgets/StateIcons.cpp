#include "util/widgets/StateIcons.h"

#include "util/StateImages.h"

#include <QPainter>
#include <QPixmap>
#include <map>

namespace {
QIcon Dot(const QColor& fill) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(fill.darker(160), 1));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(pixmap);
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
