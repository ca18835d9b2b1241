/*
 * Paints the main window's command pictures and the header logo with QPainter, on transparent 32 x
 * 32 pixmaps and a 217 x 54 gradient. MainIconFor asks the desktop theme for the name ThemeName
 * gives and passes our drawing as the fallback; commands without a name always get the drawing.
 * Draw picks each picture's case, and most cases combine the small helpers above it. Every helper
 * sets its own pen and brush before drawing, so the order of calls within a case only decides what
 * paints over what.
 */
#include "app/MainIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace {
// Everything is drawn on a 32 x 32 grid; Qt scales it for the 16-pixel bars.
constexpr int kSize = 32;

const QColor kBlue(0x2A, 0x6F, 0xC9);
const QColor kGreen(0x2E, 0xA0, 0x43);
const QColor kRed(0xC9, 0x32, 0x2A);
const QColor kAmber(0xE0, 0x9A, 0x1A);
const QColor kGrey(0x5A, 0x5F, 0x66);
const QColor kPaper(0xFA, 0xFA, 0xF5);

// Round caps and joins keep line ends and corners soft; the width is in grid units and shrinks
// with the icon when Qt scales it.
QPen Outline(const QColor& color, qreal width = 2.0) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The two outlines mirror each other about x = 16 (x becomes 32 - x: 6 to 26, 17 to 15, 28 to 4).
// The shaft runs between y 12 and 20, and the head reaches from y 5 to 27 with its tip at y 16.
void Arrow(QPainter& p, bool right, const QColor& color) {
    QPolygonF shape;
    if (right)
        shape << QPointF(6, 12) << QPointF(17, 12) << QPointF(17, 5) << QPointF(28, 16) << QPointF(17, 27)
              << QPointF(17, 20) << QPointF(6, 20);
    else
        shape << QPointF(26, 12) << QPointF(15, 12) << QPointF(15, 5) << QPointF(4, 16) << QPointF(15, 27)
              << QPointF(15, 20) << QPointF(26, 20);
    p.setPen(Outline(color.darker(140), 1.5));
    p.setBrush(color);
    p.drawPolygon(shape);
}

// A ruled page. For QRectF(5, 3, 19, 25) the bottom is 28, so rules fall at y 8, 12, 16, 20 and 24
// (28 is not below 26) and run from x 8 to 21.
void Sheet(QPainter& p, const QRectF& r) {
    p.setPen(Outline(kGrey, 1.5));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(Outline(kGrey.lighter(150), 1.0));
    for (qreal y = r.top() + 5; y < r.bottom() - 2; y += 4)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

// A small badge in the lower right corner: plus, minus or cross.
void Badge(QPainter& p, const QColor& color, char sign) {
    p.setPen(Outline(color.darker(140), 1.0));
    p.setBrush(color);
    p.drawEllipse(QRectF(17, 17, 14, 14));
    p.setPen(Outline(Qt::white, 2.5));
    // '+' shares the horizontal bar with '-' and adds the vertical one; 'x' draws two diagonals;
    // any other sign leaves the disc blank. The disc spans 17 to 31, centred on (24, 24).
    if (sign == '+' || sign == '-')
        p.drawLine(QPointF(20.5, 24), QPointF(27.5, 24));
    if (sign == '+')
        p.drawLine(QPointF(24, 20.5), QPointF(24, 27.5));
    if (sign == 'x') {
        p.drawLine(QPointF(21, 21), QPointF(27, 27));
        p.drawLine(QPointF(27, 21), QPointF(21, 27));
    }
}

// Concentric waves from a dot: the echo of a ping.
void Waves(QPainter& p, const QColor& color, int rings) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(8, 24), 3.5, 3.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(Outline(color, 2.2));
    for (int i = 1; i <= rings; ++i) {
        const qreal r = 7.0 * i;
        // Each arc is centred on the dot with radius 7 * i. Qt counts angles in sixteenths of a
        // degree, counter-clockwise from three o'clock, so the span of 90 * 16 is the quarter
        // toward the upper right. With three rings the radii are 7, 14 and 21, and the outer arc
        // reaches x 29 and y 3, still inside the grid.
        p.drawArc(QRectF(8 - r, 24 - r, 2 * r, 2 * r), 0 * 16, 90 * 16);
    }
}

void Lightning(QPainter& p, const QRectF& box) {
    QPolygonF bolt;
    // Points are fractions of the box, so the same bolt fits any rectangle: in QRectF(17, 2, 13,
    // 18), at(0.6, 0.0) lands on (24.8, 2).
    auto at = [&](qreal x, qreal y) { return QPointF(box.left() + x * box.width(), box.top() + y * box.height()); };
    bolt << at(0.6, 0.0) << at(0.1, 0.55) << at(0.45, 0.55) << at(0.3, 1.0) << at(0.9, 0.4) << at(0.55, 0.4)
         << at(0.75, 0.0);
    p.setPen(Outline(kAmber.darker(150), 1.0));
    p.setBrush(kAmber);
    p.drawPolygon(bolt);
}

void Server(QPainter& p, const QRectF& r) {
    p.setPen(Outline(kGrey.darker(130), 1.5));
    p.setBrush(QColor(0xD8, 0xDC, 0xE2));
    p.drawRoundedRect(r, 2, 2);
    p.setPen(Outline(kGrey, 1.5));
    // Rules start 4 below the top, every 5, and stop 7 short of the right edge to leave room for
    // the green light. For QRectF(2, 5, 24, 16) they fall at y 9, 14 and 19, and the light sits at
    // (22, 9).
    for (qreal y = r.top() + 4; y < r.bottom() - 1; y += 5)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 7, y));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(r.right() - 4, r.top() + 4), 1.8, 1.8);
}

void CheckBox(QPainter& p, const QRectF& r, bool checked) {
    p.setPen(Outline(kGrey, 1.8));
    p.setBrush(Qt::white);
    p.drawRect(r);
    // An unchecked box stays an empty white square.
    if (!checked)
        return;
    p.setPen(Outline(kGreen, 3.0));
    QPainterPath tick;
    tick.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.55);
    tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.78);
    tick.lineTo(r.left() + r.width() * 0.82, r.top() + r.height() * 0.22);
    // Without clearing the brush, the open tick path would be filled as if it were closed.
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void Draw(QPainter& p, MainIcon icon) {
    switch (icon) {
    case MainIcon::Back: Arrow(p, false, kBlue); break;
    case MainIcon::Forward: Arrow(p, true, kBlue); break;
    case MainIcon::Stop: {
        QPolygonF octagon;
        for (int i = 0; i < 8; ++i) {
            // Corners at 22.5 + 45 * i degrees put flat edges at top, bottom, left and right; the
            // radius of 13 around (16, 16) keeps the octagon between 3 and 29.
            const qreal a = (22.5 + 45.0 * i) * 3.14159265 / 180.0;
            octagon << QPointF(16 + 13 * std::cos(a), 16 + 13 * std::sin(a));
        }
        p.setPen(Outline(kRed.darker(140), 1.5));
        p.setBrush(kRed);
        p.drawPolygon(octagon);
        p.setPen(Outline(Qt::white, 3.0));
        p.drawLine(QPointF(11, 11), QPointF(21, 21));
        p.drawLine(QPointF(21, 11), QPointF(11, 21));
        break;
    }
    case MainIcon::Refresh: {
        p.setPen(Outline(kGreen, 3.5));
        p.setBrush(Qt::NoBrush);
        // The arc starts at 60 degrees and runs 280, leaving an 80-degree gap on the right side,
        // mostly above the middle, where the triangle head is drawn next.
        p.drawArc(QRectF(6, 6, 20, 20), 60 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF() << QPointF(20, 2) << QPointF(29, 9) << QPointF(19, 13));
        break;
    }
    case MainIcon::Home: {
        p.setPen(Outline(kRed.darker(130), 1.5));
        p.setBrush(kRed);
        p.drawPolygon(QPolygonF() << QPointF(16, 3) << QPointF(30, 16) << QPointF(2, 16));
        p.setPen(Outline(kGrey, 1.5));
        p.setBrush(QColor(0xF0, 0xE0, 0xC0));
        p.drawRect(QRectF(7, 16, 18, 13));
        p.setBrush(QColor(0x8B, 0x5A, 0x2B));
        p.drawRect(QRectF(13.5, 20, 5, 9));
        break;
    }
    case MainIcon::Options: {
        p.setPen(Outline(kGrey.darker(130), 1.5));
        p.setBrush(QColor(0xA8, 0xAE, 0xB6));
        QPainterPath gear;
        for (int i = 0; i < 8; ++i) {
            const qreal a = 45.0 * i;
            QPainterPath tooth;
            tooth.addRect(QRectF(-3, -14, 6, 8));
            // Each 6 x 8 tooth sits between radius 6 and 14 above the origin, is turned by 45 * i
            // and moved to the centre. Its inner end lies inside the 9.5 disc, so the parts
            // overlap.
            gear.addPath(QTransform().translate(16, 16).rotate(a).map(tooth));
        }
        gear.addEllipse(QPointF(16, 16), 9.5, 9.5);
        // simplified() merges the overlapping teeth and disc into one outline, so the pen strokes
        // only the gear's outer edge and not the seams between them.
        p.drawPath(gear.simplified());
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 16), 4, 4);
        break;
    }
    case MainIcon::Donate: {
        QPainterPath heart;
        // The heart is symmetric about x = 16 (2 with 30, 3 with 29, 11 with 21, 14 with 18). It
        // starts at the bottom tip, and the two lobes meet at the notch at (16, 10).
        heart.moveTo(16, 28);
        heart.cubicTo(2, 18, 3, 5, 11, 5);
        heart.cubicTo(14, 5, 16, 8, 16, 10);
        heart.cubicTo(16, 8, 18, 5, 21, 5);
        heart.cubicTo(29, 5, 30, 18, 16, 28);
        p.setPen(Outline(kRed.darker(140), 1.5));
        p.setBrush(kRed);
        p.drawPath(heart);
        break;
    }
    case MainIcon::Update: {
        p.setPen(Outline(kGrey, 1.5));
        p.setBrush(QColor(0xD8, 0xDC, 0xE2));
        p.drawRoundedRect(QRectF(4, 20, 24, 9), 2, 2);
        p.setPen(Outline(kGreen.darker(140), 1.5));
        p.setBrush(kGreen);
        // A downward arrow whose point at (16, 21) touches the tray drawn just before it.
        p.drawPolygon(QPolygonF() << QPointF(12, 2) << QPointF(20, 2) << QPointF(20, 11) << QPointF(26, 11)
                                  << QPointF(16, 21) << QPointF(6, 11) << QPointF(12, 11));
        break;
    }
    case MainIcon::About: {
        p.setPen(Outline(kBlue.darker(140), 1.5));
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 9.5), 2.3, 2.3);
        p.drawRoundedRect(QRectF(13.8, 13.5, 4.4, 11), 1.5, 1.5);
        break;
    }
    case MainIcon::Exit: {
        p.setPen(Outline(kGrey, 1.5));
        p.setBrush(QColor(0x9C, 0x6B, 0x3E));
        p.drawRect(QRectF(5, 3, 15, 26));
        p.setPen(Outline(Qt::white, 1.0));
        p.setBrush(QColor(0xE8, 0xC4, 0x4A));
        p.drawEllipse(QPointF(17, 16), 1.5, 1.5);
        // The red arrow is drawn last, so it lies over the door.
        Arrow(p, true, kRed);
        break;
    }
    case MainIcon::NewList:
        Sheet(p, QRectF(5, 3, 19, 25));
        Badge(p, kGreen, '+');
        break;
    case MainIcon::DeleteList:
        Sheet(p, QRectF(5, 3, 19, 25));
        Badge(p, kRed, 'x');
        break;
    case MainIcon::RenameList: {
        Sheet(p, QRectF(3, 3, 19, 25));
        p.setPen(Outline(kAmber.darker(150), 1.0));
        p.setBrush(kAmber);
        // The pencil is drawn after the sheet and overlaps its right edge.
        p.drawPolygon(QPolygonF() << QPointF(26, 6) << QPointF(30, 10) << QPointF(16, 24) << QPointF(11, 26)
                                  << QPointF(12, 20));
        break;
    }
    case MainIcon::Save: {
        p.setPen(Outline(kBlue.darker(150), 1.5));
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF() << QPointF(4, 4) << QPointF(24, 4) << QPointF(28, 8) << QPointF(28, 28)
                                  << QPointF(4, 28));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 17, 16, 11));
        p.setBrush(QColor(0xC8, 0xD4, 0xE4));
        p.drawRect(QRectF(9, 4, 13, 8));
        break;
    }
    case MainIcon::Playlist: {
        Sheet(p, QRectF(5, 3, 19, 25));
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF() << QPointF(18, 16) << QPointF(30, 23) << QPointF(18, 30));
        break;
    }
    case MainIcon::Ping: Waves(p, kBlue, 3); break;
    case MainIcon::VexaPing:
        Waves(p, kBlue, 2);
        Lightning(p, QRectF(17, 2, 13, 18));
        break;
    case MainIcon::Remove:
        Server(p, QRectF(2, 5, 24, 16));
        Badge(p, kRed, '-');
        break;
    case MainIcon::CopyIP:
        Sheet(p, QRectF(3, 2, 16, 20));
        // The second sheet is drawn last, so it covers the lower right of the first.
        Sheet(p, QRectF(12, 10, 16, 20));
        break;
    case MainIcon::CopyKey: {
        p.setPen(Outline(kAmber.darker(150), 1.5));
        p.setBrush(kAmber);
        p.drawEllipse(QRectF(3, 9, 14, 14));
        p.drawRect(QRectF(16, 14, 13, 4));
        p.drawRect(QRectF(22, 18, 3, 5));
        p.drawRect(QRectF(27, 18, 2, 4));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8.5, 16), 2.5, 2.5);
        break;
    }
    case MainIcon::Trace: {
        p.setPen(Outline(kGrey, 2.0));
        p.drawPolyline(QPolygonF() << QPointF(5, 26) << QPointF(12, 12) << QPointF(20, 20) << QPointF(27, 6));
        p.setPen(Outline(kBlue.darker(140), 1.0));
        p.setBrush(kBlue);
        // The hop dots use the same four points as the line drawn before them, so they cover its
        // joints.
        for (const QPointF& hop : {QPointF(5, 26), QPointF(12, 12), QPointF(20, 20), QPointF(27, 6)})
            p.drawEllipse(hop, 3.2, 3.2);
        break;
    }
    case MainIcon::PingAll:
        Server(p, QRectF(12, 2, 18, 10));
        Server(p, QRectF(12, 13, 18, 10));
        // The waves come last and lie over the lower-left corners of both servers.
        Waves(p, kBlue, 2);
        break;
    case MainIcon::VexaPingAll:
        Server(p, QRectF(2, 6, 18, 10));
        Server(p, QRectF(2, 18, 18, 10));
        Lightning(p, QRectF(18, 3, 13, 20));
        break;
    case MainIcon::RemoveAll:
        Server(p, QRectF(2, 2, 22, 10));
        Server(p, QRectF(2, 13, 22, 10));
        Badge(p, kRed, 'x');
        break;
    case MainIcon::CheckAll:
        CheckBox(p, QRectF(3, 3, 14, 14), true);
        CheckBox(p, QRectF(15, 15, 14, 14), true);
        break;
    case MainIcon::UncheckAll:
        CheckBox(p, QRectF(3, 3, 14, 14), false);
        CheckBox(p, QRectF(15, 15, 14, 14), false);
        break;
    case MainIcon::AddServer:
        Server(p, QRectF(2, 5, 24, 16));
        Badge(p, kGreen, '+');
        break;
    }
}

const char* ThemeName(MainIcon icon) {
    // Names the theme icon tried first for each command.
    switch (icon) {
    case MainIcon::Back: return "go-previous";
    case MainIcon::Forward: return "go-next";
    case MainIcon::Stop: return "process-stop";
    case MainIcon::Refresh: return "view-refresh";
    case MainIcon::Home: return "go-home";
    case MainIcon::Options: return "preferences-system";
    case MainIcon::Donate: return "emblem-favorite";
    case MainIcon::Update: return "system-software-update";
    case MainIcon::About: return "help-about";
    case MainIcon::Exit: return "application-exit";
    case MainIcon::NewList: return "document-new";
    case MainIcon::DeleteList: return "edit-delete";
    case MainIcon::RenameList: return "edit-rename";
    case MainIcon::Save: return "document-save";
    case MainIcon::Playlist: return "text-html";
    case MainIcon::CopyIP: return "edit-copy";
    case MainIcon::CopyKey: return "dialog-password";
    case MainIcon::AddServer: return "list-add";
    case MainIcon::Remove: return "list-remove";
    // The measurement commands have no standard theme names: always ours.
    default: return nullptr;
    }
}
}  // namespace

QIcon DrawnMainIcon(MainIcon icon) {
    // A new QPixmap's contents are undefined, so it is filled with transparency before painting.
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Draw(painter, icon);
    // Painting is finished before the pixmap is wrapped. QIcon then scales the 32-unit picture
    // down for the 16-pixel bars.
    painter.end();
    return QIcon(pixmap);
}

QIcon MainIconFor(MainIcon icon) {
    const char* name = ThemeName(icon);
    // QIcon::fromTheme returns the drawn fallback when the theme has no icon of that name. The
    // drawing is made before the call either way.
    return name ? QIcon::fromTheme(QString::fromLatin1(name), DrawnMainIcon(icon)) : DrawnMainIcon(icon);
}

QPixmap MainLogo(qreal devicePixelRatio) {
    // Drawn at the screen's own resolution, not scaled up from 217x54.
    const qreal ratio = std::max<qreal>(devicePixelRatio, 1.0);
    // For ratio 2 this gives 434 x 108 pixels; for 1.5, qRound gives 326 x 81. The device pixel
    // ratio set next keeps the drawing coordinates at 217 x 54.
    QPixmap pixmap(QSize(qRound(217 * ratio), qRound(54 * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 54);
    sky.setColorAt(0, QColor(0x1B, 0x2A, 0x44));
    sky.setColorAt(1, QColor(0x2F, 0x55, 0x8C));
    // The pixmap is never filled, but this gradient covers every logical pixel, so no undefined
    // pixels remain.
    p.fillRect(QRectF(0, 0, 217, 54), sky);
    p.setPen(Outline(QColor(0x7F, 0xB8, 0xFF, 160), 2.0));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i)
        p.drawArc(QRectF(16 - 9.0 * i, 40 - 9.0 * i, 18.0 * i, 18.0 * i), 0, 90 * 16);
    QFont title;
    title.setBold(true);
    // Pixel sizes keep the text fitting its 170-wide boxes, whatever the desktop's point-size
    // settings are.
    title.setPixelSize(20);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(44, 6, 170, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kordax Rarizu"));
    QFont version;
    version.setPixelSize(11);
    p.setFont(version);
    p.setPen(QColor(0xC8, 0xDC, 0xF8));
    p.drawText(QRectF(44, 30, 170, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("v3.0  server lists & pings"));
    return pixmap;
}
