#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Splits a command line into program and arguments the way a shell would:
// white space separates, double quotes group, three quotes in a row stand for
// one literal quote. A command line that names an existing file as a whole is
// that program without arguments (paths with spaces need no quotes).
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// One argument written so that SplitCommandLine reads it back unchanged: as it
// is when it holds no white space or quote and is not empty, else in double
// quotes with every quote inside written as three.
std::string QuoteCommandArgument(const std::string& argument);

// The executable regular file that starting a program of this name would run:
// a name with a "/" as it is, a bare name looked up in the PATH directories.
// Empty when there is none.
std::string FindProgram(const std::string& name);

// True when the file begins with "MZ": a Windows executable, which the kernel
// does not run by itself.
bool IsWindowsExecutable(const std::string& path);

// Starts a program in the given working directory (empty: inherit ours).
// Answers 0 and the new process id, or the errno of the failed start; a
// program that cannot be executed is reported here, not later.
int StartProcess(const std::string& commandLine, const std::string& workingDir, int& pid);

// The same for a program and its arguments already split (args[0] is the
// program, looked up in PATH when it holds no "/").
int StartProcess(const std::vector<std::string>& args, const std::string& workingDir, int& pid);

// Waits up to ms milliseconds for a child started by StartProcess. True when
// it ended (it is then reaped and exitCode set: its exit status, or 128 plus
// the signal that ended it).
bool WaitForExit(int pid, uint32_t ms, int& exitCode);

// Lets a background thread collect a child nobody waits for, so it never
// lingers as a zombie.
void ReapInBackground(int pid);

// Ends a process at once (SIGKILL). True when the request was delivered.
bool TerminateProcess(int pid);

struct ProcessEntry {
    int pid = 0;
    std::string exeName;  // base name of the executable file
    std::string exePath;  // the executable file's full path; empty when it cannot be read
    long uid = -1;        // the real user id; -1 when unknown
};

// Running processes in ascending id order, with the base name of /proc/PID/exe
// (or of argv[0] when exe cannot be read), its path and the process's real
// user. Processes without a name are left out.
std::vector<ProcessEntry> ListProcesses();

// The real user id of this process.
long CurrentUserId();
