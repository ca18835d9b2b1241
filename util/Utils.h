#pragma once

#include <cstdint>
#include <string>

// Process, file and version routines over the platform layer. They keep no
// state between calls. The waiting routines block their thread (never the
// window's: it lets no messages through). A command line is split into program and
// arguments as a shell would (SplitCommandLine), and the program starts in its
// own directory; a bare program name, found in PATH, keeps ours.

// Starts a command line. Without wait it answers 0 at once. With wait it polls
// once a second and answers the exit code; once the elapsed whole seconds
// reach the time-out (0xFFFFFFFF: never) it terminates the program when asked
// to and fails with "The executed application did not terminate in time !".
// A program that cannot be started makes a waiting call fail at once. A
// waiting call blocks its thread: never the window's.
int RunProgram(const std::string& commandLine, bool wait, uint32_t timeoutMs, bool terminate);

// Starts a command line without waiting for it. A Windows executable (a file
// that begins with "MZ") is started through windowsRunner, a command line of
// its own put in front of the program's; an empty runner starts it directly,
// as every other program is. Fails with "Unable to start the application !"
// and the system error code when the program cannot be started, and with a
// message that names the runner and the setting when the runner is not found.
void StartProgram(const std::string& commandLine, const std::string& windowsRunner = std::string());

// The file version of the running program, or "Not Available".
std::string GetAppFileVersion();

// The first running process whose executable file name equals the name,
// letter case ignored; id 0 and false when there is none.
bool FindProcessByName(const std::string& imageName, int& processId);

// True as soon as no process has the name; false when one still has it after
// the last of the polls (one a second), with its id in processId. Blocks its
// thread (the update check's worker).
bool WaitForProcessEnd(const std::string& imageName, int& processId, int polls);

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
