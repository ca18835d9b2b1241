#pragma once

#include <QIcon>
#include <QPixmap>

// Pictures of the main window's tool buttons.
enum class MainIcon {
    Back,
    Forward,
    Stop,
    Refresh,
    Home,
    Options,
    Donate,
    Update,
    About,
    Exit,
    NewList,
    DeleteList,
    RenameList,
    Save,
    Playlist,
    Ping,
    VexaPing,
    Remove,
    CopyIP,
    CopyKey,
    Trace,
    PingAll,
    VexaPingAll,
    RemoveAll,
    CheckAll,
    UncheckAll,
    AddServer,
};

// The desktop theme's icon for the command, or our own drawing where the
// theme has none (a bare X server has no theme at all), so every button
// shows a picture.
QIcon MainIconFor(MainIcon icon);

// Our own drawing of the command's picture.
QIcon DrawnMainIcon(MainIcon icon);

// The 217 x 54 logo at the right of the header, in pixels of a screen of that ratio.
QPixmap MainLogo(qreal devicePixelRatio = 1.0);
