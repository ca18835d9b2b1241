#pragma once

#include <QIcon>
#include <QImage>

// The program's own picture: a dark tile with three server rows whose dots
// show the green, yellow and red of the list view. The window icon and the
// icons installed for the desktop are all drawn here.
QImage DrawAppIcon(int size);

// The sizes drawn for a window and installed for the desktop's icon theme.
inline constexpr int kAppIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The picture at those sizes.
QIcon AppIcon();

// The freedesktop name under which the icon and the desktop entry are installed.
inline constexpr const char* kAppId = "org.kordax.rarizu";
