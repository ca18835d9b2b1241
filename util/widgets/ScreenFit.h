#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window goes so that the whole of it, its frame included, lies in
// the screen's available area: its client size shrunk to fit (never below
// minimum), its frame moved inside, never to a negative position.
// client: the window's wanted client geometry; frame: the frame around it.
QRect ClampedGeometry(const QRect& client, const QMargins& frame, const QSize& minimum, const QRect& available);

// The same for a window to be centred in the available area, or around
// centre (the middle of the window that opened it) as far as the area allows.
QRect CentredGeometry(const QSize& clientSize, const QMargins& frame, const QSize& minimum, const QRect& available);
QRect CentredGeometry(const QSize& clientSize, const QMargins& frame, const QSize& minimum, const QRect& available,
                      const QPoint& centre);

// The frame the windowing system puts around a top-level window: the real
// one once the window has been on the screen, an estimate from the style's
// title bar before (none on a platform without frames).
QMargins WindowFrame(const QWidget* window);

// From now on every top-level window (the main window, every dialog and
// message box) is kept wholly on its screen when it is shown: a window
// larger than the screen's available area, or placed partly off it, as on a
// small screen or at a large scale factor, is fitted in. A dialog shown the
// first time opens centred over the window that opened it.
void KeepWindowsOnScreen();
