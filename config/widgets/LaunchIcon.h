#pragma once

#include <QIcon>
#include <string>

// The file whose icon stands for a launch entry: the path cut right after its
// last "exe" (letter case ignored), so arguments after a Windows-style program
// name drop away. When that names no file, the whole path when it is one, else
// the program of the command line as it is split to start it. Empty when none
// of these exists.
std::string LaunchIconFile(const std::string& path);

// The icon of that file when it is a Windows executable with an icon of its
// own, else a generic game icon (the desktop theme's, or our own drawing).
QIcon LaunchProgramIcon(const std::string& path);

// That generic game icon.
QIcon GenericGameIcon();
