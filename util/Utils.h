#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Process, file and version routines over the platform layer. They keep no
// state between calls. The waiting routines block their thread (never the
// window's).

// A command line as a program is started from it: its program (made
// absolute when it is a relative path) and arguments, split as a shell
// would, and the directory it starts in, the program's own ("" for a bare
// name found in PATH, which keeps ours).
struct ProgramCommand {
    std::vector<std::string> args;
    std::string workingDir;
};
ProgramCommand CommandOf(const std::string& commandLine);

// "Unable to start the application !" with the command line and the system error.
std::string StartFailure(const std::string& commandLine, int error);

// Starts a command line without waiting for it. A Windows executable (a file
// that begins with "MZ") is started through windowsRunner, a command line of
// its own put in front of the program's; an empty runner starts it directly,
// as every other program is. Fails with "Unable to start the application !"
// and the system error code when the program cannot be started, and with a
// message that names the runner and the setting when the runner is not found.
void StartProgram(const std::string& commandLine, const std::string& windowsRunner = std::string());

// The file version of the running program, or "Not Available".
std::string GetAppFileVersion();

// The first process of this user whose executable file lies inside the
// directory (a program started from there); id 0 and false when there is
// none. Other users' processes, and ours that run a program from elsewhere,
// are never found, whatever their name.
bool FindProgramInside(const std::string& directory, int& processId);

// True as soon as no process of this user runs a program from inside the
// directory; false when one still does after the last of the polls (one a
// second), with its id in processId. Blocks its thread.
bool WaitForProgramsInside(const std::string& directory, int& processId, int polls);

// Ends the process; true when the request succeeded.
bool KillProcess(int processId);

// Deletes every file of the directory (ending with "/") that matches the mask;
// failures are ignored.
void DeleteFilesByMask(const std::string& directory, const std::string& mask);

// Deletes the directory and everything below it, read-only files included.
bool DeleteDirectoryTree(const std::string& directory);

// Creates every missing directory of the path (the part after the last "/" is
// a file name and is not created) and gives each new one the attributes.
bool CreateDirectoryTree(const std::string& path, uint32_t attributes);
