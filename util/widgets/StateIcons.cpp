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
// The three states differ by shape as well as by colour, for eyes that do
// not tell the colours apart: a full dot (good), a half dot (fair), a dot
// with a cross (poor), and an empty ring before any measurement. Each has a
// light halo and a dark outline, so it reads on light rows and dark ones.
enum class Mark { Ring, Full, Half, Cross };

QIcon Dot(const QColor& fill, Mark mark) {
    return DrawnIcon(16, [fill, mark](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF dot(2.5, 2.5, 11, 11);
        painter.setPen(QPen(Qt::white, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(dot);
        const QColor outline = fill.darker(250);
        painter.setPen(QPen(outline, 1.2));
        switch (mark) {
        case Mark::Ring:
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
            break;
        case Mark::Full:
            painter.setBrush(fill);
            painter.drawEllipse(dot);
            break;
        case Mark::Half:
            painter.setBrush(Qt::white);
            painter.drawEllipse(dot);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawPie(dot.adjusted(0.6, 0.6, -0.6, -0.6), 90 * 16, 180 * 16);
            painter.setPen(QPen(outline, 1.2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(dot);
            break;
        case Mark::Cross:
            painter.setBrush(fill);
            painter.drawEllipse(dot);
            painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(5.6, 5.6), QPointF(10.4, 10.4));
            painter.drawLine(QPointF(10.4, 5.6), QPointF(5.6, 10.4));
            break;
        }
    });
}
}  // namespace

QIcon StateIcon(int index) {
    static const std::map<int, QIcon> icons = {
        {StateImage::kNeutral, Dot(QColor(0x80, 0x80, 0x80), Mark::Ring)},
        {StateImage::kGreen, Dot(QColor(0x2E, 0xB8, 0x3C), Mark::Full)},
        {StateImage::kYellow, Dot(QColor(0xF2, 0xC2, 0x1B), Mark::Half)},
        {StateImage::kRed, Dot(QColor(0xD9, 0x30, 0x25), Mark::Cross)},
    };
    const auto it = icons.find(index);
    return it == icons.end() ? QIcon() : it->second;
}
