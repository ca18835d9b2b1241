#include "util/widgets/ScreenFit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {
// The client size a window has in the available area once its frame is in.
QSize Room(const QMargins& frame, const QRect& available) {
    return QSize(available.width() - frame.left() - frame.right(), available.height() - frame.top() - frame.bottom());
}

QSize FittedSize(const QSize& wanted, const QMargins& frame, const QSize& minimum, const QRect& available) {
    const QSize room = Room(frame, available);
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

// The scroll area a too large window's content goes into: no frame, the
// window's own background, nothing of its own to take focus.
QScrollArea* NewContentScroller(QWidget* window) {
    auto* area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("contentScroller"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->viewport()->setAutoFillBackground(false);
    area->setWidgetResizable(false);
    return area;
}

// A window laid out by a box layout: everything but its last row (the
// buttons) goes into a scroll area, the buttons stay below it in sight.
void ScrollLaidOut(QWidget* window, QBoxLayout* main, const QSize& room) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(main->spacing());
    while (main->count() > 1) {
        QLayoutItem* item = main->takeAt(0);
        if (QWidget* widget = item->widget()) {
            delete item;
            column->addWidget(widget);
        } else if (QLayout* layout = item->layout()) {
            column->addLayout(layout);
        } else {
            column->addItem(item);
        }
    }
    QScrollArea* area = NewContentScroller(window);
    area->setWidget(content);
    content->adjustSize();
    main->insertWidget(0, area, 1);
    main->setSizeConstraint(QLayout::SetDefaultConstraint);
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    const QSize whole = window->sizeHint().expandedTo(content->size() + QSize(bar, bar));
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->setFixedSize(std::min(whole.width() + bar, room.width()), std::min(whole.height(), room.height()));
}

// A window whose controls are placed by hand: the controls above its row of
// buttons go into a scroll area, the buttons move up (and in) into sight.
void ScrollPlaced(QWidget* window, const QSize& room) {
    const QSize whole = window->size();
    int band = whole.height();
    for (const QPushButton* button : window->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (!button->isHidden() && button->y() > whole.height() / 2)
            band = std::min(band, button->y() - 6);
    const QSize fitted(std::min(whole.width(), room.width()), std::min(whole.height(), room.height()));
    const QPoint shift(fitted.width() - whole.width(), fitted.height() - whole.height());
    auto* content = new QWidget;
    content->setFixedSize(whole.width(), band);
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        if (child->y() >= band) {
            // The buttons' row: up by what the screen lacks, and those on the
            // right in by what it lacks across.
            child->move(child->pos() + QPoint(child->x() > whole.width() / 2 ? shift.x() : 0, shift.y()));
        } else {
            const QRect at = child->geometry();
            const bool shown = !child->isHidden();
            child->setParent(content);
            child->setGeometry(at);
            child->setVisible(shown);
        }
    }
    QScrollArea* area = NewContentScroller(window);
    area->setWidget(content);
    area->setGeometry(0, 0, fitted.width(), band + shift.y());
    area->lower();
    // Made while the window is being shown: shown by hand.
    content->show();
    area->show();
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->setFixedSize(fitted);
}

// A dialog larger than its screen's room keeps its buttons in reach: its
// content scrolls instead.
void ScrollWhenTooLarge(QWidget* window, const QScreen* screen) {
    if (window->findChild<QScrollArea*>(QStringLiteral("contentScroller"), Qt::FindDirectChildrenOnly) ||
        !qobject_cast<QDialog*>(window) || qobject_cast<QMessageBox*>(window))
        return;
    const QSize room = Room(WindowFrame(window), screen->availableGeometry());
    const QSize least = window->minimumSize().expandedTo(window->layout() ? window->minimumSizeHint() : QSize());
    if (least.width() <= room.width() && least.height() <= room.height())
        return;
    if (auto* main = qobject_cast<QBoxLayout*>(window->layout()); main && main->count() > 1)
        ScrollLaidOut(window, main, room);
    else if (!window->layout())
        ScrollPlaced(window, room);
}

// A window's screen: its parent's for a dialog, else its own.
const QScreen* ScreenOf(const QWidget* window) {
    if (const QWidget* parent = window->parentWidget(); parent && parent->window()->isVisible())
        return parent->window()->screen();
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// Keeps the window wholly inside the available area, moving it only when it
// lies partly outside: a place the window manager chose is left alone.
void Fit(QWidget* window) {
    const QScreen* screen = ScreenOf(window);
    if (!screen || window->isMaximized() || window->isFullScreen())
        return;
    const QRect wanted = window->geometry();
    const QRect fitted =
        ClampedGeometry(wanted, WindowFrame(window), window->minimumSize(), screen->availableGeometry());
    if (fitted != wanted)
        window->setGeometry(fitted);
}

// Before the first show of a window nobody placed and nothing opened, only
// its size is fitted: the window manager places it.
void FitSize(QWidget* window) {
    const QScreen* screen = ScreenOf(window);
    if (!screen || window->isMaximized() || window->isFullScreen())
        return;
    const QSize wanted = window->size();
    const QSize fitted = FittedSize(wanted, WindowFrame(window), window->minimumSize(), screen->availableGeometry());
    if (fitted != wanted)
        window->resize(fitted);
}

// The window that opened a dialog, when it is on the screen.
const QWidget* VisibleOwner(const QWidget* window) {
    const QWidget* parent = window->parentWidget();
    if (!parent)
        return nullptr;
    const QWidget* owner = parent->window();
    return owner->isVisible() && !owner->isMinimized() ? owner : nullptr;
}

// A dialog shown the first time opens centred over the window that opened
// it, frames included, and inside that window's screen.
void CentreOver(QWidget* window, const QWidget* owner) {
    const QScreen* screen = ScreenOf(window);
    if (!screen)
        return;
    window->setGeometry(CentredGeometry(window->size(), WindowFrame(window), window->minimumSize(),
                                        screen->availableGeometry(), owner->frameGeometry().center()));
}

class OnScreenKeeper : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (IsFitted(widget)) {
                if (const QScreen* screen = ScreenOf(widget))
                    ScrollWhenTooLarge(widget, screen);
                if (widget->testAttribute(Qt::WA_Moved))
                    Fit(widget);
                else if (const QWidget* owner = VisibleOwner(widget))
                    CentreOver(widget, owner);
                else
                    FitSize(widget);
                // Once mapped, the real frame is known: a second look then,
                // and more while the window manager may still be telling the
                // frame it put around the window (later on a busy desktop).
                // A look moves the window only when it lies partly outside.
                QPointer<QWidget> shown(widget);
                for (const int ms : kFrameLooks)
                    QTimer::singleShot(ms, widget, [shown] {
                        if (shown && shown->isVisible())
                            Fit(shown);
                    });
            }
        }
        return false;
    }

private:
    static constexpr int kFrameLooks[] = {0, 300, 1000, 2500};  // ms after the show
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
    return CentredGeometry(clientSize, frame, minimum, available, available.center());
}

QRect CentredGeometry(const QSize& clientSize, const QMargins& frame, const QSize& minimum, const QRect& available,
                      const QPoint& centre) {
    const QSize size = FittedSize(clientSize, frame, minimum, available);
    QRect whole(QPoint(0, 0), size.grownBy(frame));
    whole.moveCenter(centre);
    return ClampedGeometry(QRect(whole.topLeft() + QPoint(frame.left(), frame.top()), size), frame, minimum, available);
}

namespace {
// A frame the window manager reports, when it is one: while it reparents a
// window into its frame, the figures read can be those of a half-made frame.
bool Plausible(const QMargins& frame) {
    constexpr int kMost = 200;
    return !frame.isNull() && frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0 &&
           frame.left() < kMost && frame.top() < kMost && frame.right() < kMost && frame.bottom() < kMost;
}
}  // namespace

QMargins WindowFrame(const QWidget* window) {
    if (const QWindow* handle = window->windowHandle(); handle && window->isVisible()) {
        const QMargins real = handle->frameMargins();
        if (Plausible(real))
            return real;
    }
    if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
        QGuiApplication::platformName() == QLatin1String("minimal"))
        return {};
    // Before it is mapped, a window's frame is the one the window manager put
    // around the windows already on the screen; a window without a title bar
    // has the border alone.
    const bool titled =
        !(window->windowFlags() & Qt::CustomizeWindowHint) || (window->windowFlags() & Qt::WindowTitleHint);
    for (const QWidget* shown : QApplication::topLevelWidgets())
        if (shown != window && shown->isVisible() && shown->windowHandle())
            if (QMargins real = shown->windowHandle()->frameMargins(); Plausible(real)) {
                if (!titled)
                    real.setTop(real.bottom());
                return real;
            }
    const int title = titled ? window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) : 0;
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
