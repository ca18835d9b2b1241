#pragma once

#include <string>

// The application directory, always ending with "/". Every file the program
// names without a path lives here: its settings, server lists, Servers/ and
// the update's staging folder. It is KORDAX_APP_DIR when that variable is set
// (tests and portable installs), else the directory of the running executable
// when the user may write to it (a build, or a program unpacked in the user's
// own folder), else the folder kordax-rarizu in the user's config folder
// ($XDG_CONFIG_HOME, else ~/.config): a program installed by root. At an
// installed program's first start, the settings installed with it are copied
// into the last two (only readable by the user: they may hold a proxy
// password).
std::string GetAppDir();

// The choice GetAppDir makes, from what it found: KORDAX_APP_DIR (empty when
// unset), the executable's directory, whether the user may write to it, and
// the user's config folder (empty when unknown).
std::string ChooseAppDir(const std::string& envDir, const std::string& exeDir, bool exeDirWritable,
                         const std::string& configHome);

// The folder of the servers' history files, always ending with "/": the
// folder History/ in the application directory when that is a portable one
// (KORDAX_APP_DIR, or the executable's own folder), else the program's
// folder in the user's state folder ($XDG_STATE_HOME, else ~/.local/state):
// kordax-rarizu/. It may not exist yet.
std::string GetHistoryDir();

// The choice GetHistoryDir makes: the application directory, whether it is
// the one in the user's config folder, and the user's state folder (empty
// when unknown).
std::string ChooseHistoryDir(const std::string& appDir, bool appDirInConfigHome, const std::string& stateHome);

// Whether the user may write to the running executable's folder: a copy
// installed by root or by a package cannot replace itself.
bool ProgramFolderWritable();

// The file name (no directory) of the running executable.
std::string GetRunningExeName();

// The full path of the running executable, or the empty text.
std::string GetRunningExePath();
