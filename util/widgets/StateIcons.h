#pragma once

#include <QIcon>

#include <functional>

class QPainter;

// An icon of the given size in logical pixels, drawn by draw for every device
// pixel ratio a screen may have (1, 1.5, 2, 3), so it stays sharp on a scaled
// screen: the icon picks the pixmap for the screen.
QIcon DrawnIcon(int size, const std::function<void(QPainter&)>& draw);

// The picture behind an index of the small image list (util/StateImages.h);
// a null icon for any other index.
QIcon StateIcon(int index);
