#pragma once

#include <QIcon>
#include <string>

// The file whose icon stands for a launch entry: the path cut right after its
// last "exe" (letter case ignored), so arguments after a Windows-style program
// name drop away. When that names no file, the whole path when it is one, else
// the program of the command line as a shell would split it. Empty when none
// of these exists.
std::string LaunchIconFile(const std::string& path);

// The icon of that file; the generic executable icon when there is no file or
// the file has no icon of its own.
QIcon LaunchProgramIcon(const std::string& path);
