#include "util/widgets/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {
QSize FittedSize(const QSize& wanted, const QMargins& frame, const QSize& minimum, const QRect& available) {
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    return QSize(std::max(minimum.width(), std::min(wanted.width(), room.width())),
                 std::max(minimum.height(), std::min(wanted.height(), room.height())));
}

// A coordinate that keeps [at, at + length) inside [low, high), or at low
// when it cannot fit.
int Inside(int at, int length, int low, int high) {
    return std::max(low, std::min(at, high - length));
}

bool IsFitted(const QWidget* w) {
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet: return true;
    default: return false;
    }
}

void Fit(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen || window->isMaximized() || window->isFullScreen())
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = WindowFrame(window);
    const QRect wanted = window->geometry();
    const QRect fitted = ClampedGeometry(wanted, frame, window->minimumSize(), available);
    if (fitted != wanted)
        window->setGeometry(fitted);
}

class OnScreenKeeper : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (IsFitted(widget)) {
                Fit(widget);
                // Once mapped, the real frame is known: a second look then.
                QTimer::singleShot(0, widget, [widget] { Fit(widget); });
            }
        }
        return false;
    }
};
}  // namespace

QRect ClampedGeometry(const QRect& client, const QMargins& frame, const QSize& minimum, const QRect& available) {
    const QSize size = FittedSize(client.size(), frame, minimum, available);
    const int frameWidth = size.width() + frame.left() + frame.right();
    const int frameHeight = size.height() + frame.top() + frame.bottom();
    const int x = Inside(client.x() - frame.left(), frameWidth, available.left(), available.left() + available.width());
    const int y = Inside(client.y() - frame.top(), frameHeight, available.top(), available.top() + available.height());
    return QRect(QPoint(x + frame.left(), y + frame.top()), size);
}

QRect CentredGeometry(const QSize& clientSize, const QMargins& frame, const QSize& minimum, const QRect& available) {
    const QSize size = FittedSize(clientSize, frame, minimum, available);
    QRect whole(QPoint(0, 0), size.grownBy(frame));
    whole.moveCenter(available.center());
    return ClampedGeometry(QRect(whole.topLeft() + QPoint(frame.left(), frame.top()), size), frame, minimum, available);
}

QMargins WindowFrame(const QWidget* window) {
    if (const QWindow* handle = window->windowHandle(); handle && window->isVisible()) {
        const QMargins real = handle->frameMargins();
        if (!real.isNull())
            return real;
    }
    if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
        QGuiApplication::platformName() == QLatin1String("minimal"))
        return {};
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    constexpr int kBorder = 4;
    return QMargins(kBorder, title + kBorder, kBorder, kBorder);
}

void KeepWindowsOnScreen() {
    static OnScreenKeeper* keeper = nullptr;
    if (keeper)
        return;
    keeper = new OnScreenKeeper(qApp);
    qApp->installEventFilter(keeper);
}
