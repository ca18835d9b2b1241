#pragma once

#include <string>

// The application directory, always ending with "/": the directory of the
// running executable, or KORDAX_APP_DIR when that variable is set (tests and
// portable installs). Every file the program names without a path lives here.
std::string GetAppDir();

// The file name (no directory) of the running executable.
std::string GetRunningExeName();

// The full path of the running executable, or the empty text.
std::string GetRunningExePath();
