#include "util/Utils.h"

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "platform/Process.h"
#include "platform/Version.h"
#include "util/StringUtils.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace {
// A relative path would lead elsewhere once the program has changed directory.
std::string Absolute(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('/') == std::string::npos)
        return path;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// Puts the runner in front of a Windows program; anything else stays as it is.
void RunWindowsProgramWith(const std::string& runnerLine, ProgramCommand& command, const std::string& commandLine) {
    std::vector<std::string> runner = SplitCommandLine(runnerLine);
    if (runner.empty() || command.args.empty())
        return;
    const std::string& program = command.args[0];
    const std::string file = program.find('/') == std::string::npos ? FindProgram(program) : program;
    if (file.empty() || !IsWindowsExecutable(file))
        return;
    const std::string name = runner[0];
    runner[0] = Absolute(name);
    if (FindProgram(runner[0]).empty())
        throw KordaxError("Windows programs are started with \"" + name + "\", which was not found !\r\n" +
                          "Install it, or name the program to use in Options, Game Setup, \"Run Windows programs " +
                          "with\".\r\nPath: " + commandLine);
    command.args[0] = file;
    command.args.insert(command.args.begin(), runner.begin(), runner.end());
}
}  // namespace

// The working directory is the program's own, not that of a later argument
// with a "/" in it, nor one with a shell's quotes around it.
ProgramCommand CommandOf(const std::string& commandLine) {
    ProgramCommand command{SplitCommandLine(commandLine), {}};
    if (command.args.empty())
        return command;
    std::string& program = command.args[0];
    program = Absolute(program);
    if (const size_t slash = program.find_last_of('/'); slash != std::string::npos)
        command.workingDir = program.substr(0, slash + 1);
    return command;
}

std::string StartFailure(const std::string& commandLine, int error) {
    return SystemErrorMessage("Unable to start the application !\r\nPath: " + commandLine, error);
}

void StartProgram(const std::string& commandLine, const std::string& windowsRunner) {
    ProgramCommand command = CommandOf(commandLine);
    RunWindowsProgramWith(windowsRunner, command, commandLine);
    int pid = 0;
    if (const int error = StartProcess(command.args, command.workingDir, pid); error != 0)
        throw KordaxError(StartFailure(commandLine, error));
    ReapInBackground(pid);
}

std::string GetAppFileVersion() {
    return CompiledFileVersion();
}

namespace {
// True as soon as find finds no process; false when it still finds one after
// the last of the polls, one a second.
bool WaitUntilNoneFound(const std::function<bool(int&)>& find, int& processId, int polls) {
    for (int i = 0; i < polls; ++i) {
        if (!find(processId))
            return true;
        SleepMs(1000);
    }
    return false;
}
}  // namespace

bool FindProgramInside(const std::string& directory, int& processId) {
    processId = 0;
    // The kernel names an executable by its real path: compare with the folder's.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::canonical(directory, ec);
    if (ec)
        return false;
    const std::string inside = folder.string() + "/";
    const long uid = CurrentUserId();
    for (const ProcessEntry& p : ListProcesses()) {
        if (p.uid == uid && p.exePath.compare(0, inside.size(), inside) == 0) {
            processId = p.pid;
            return true;
        }
    }
    return false;
}

bool WaitForProgramsInside(const std::string& directory, int& processId, int polls) {
    return WaitUntilNoneFound([&](int& pid) { return FindProgramInside(directory, pid); }, processId, polls);
}

bool KillProcess(int processId) {
    return TerminateProcess(processId);
}

void DeleteFilesByMask(const std::string& directory, const std::string& mask) {
    std::vector<DirEntry> entries;
    ListDirectory(directory, mask, entries);
    for (const DirEntry& e : entries)
        RemoveFile(directory + e.name);
}

bool DeleteDirectoryTree(const std::string& directory) {
    const std::string dir = directory.empty() || directory.back() == '/' ? directory : directory + "/";
    // On Linux a directory's entries can be removed only while it is writable.
    SetFileAttributes(dir, FILE_ATTRIBUTE_NORMAL);
    std::vector<DirEntry> entries;
    ListDirectory(dir, "*", entries);
    for (const DirEntry& e : entries) {
        const std::string path = dir + e.name;
        const bool ok = e.isDirectory ? DeleteDirectoryTree(path)
                                      : (SetFileAttributes(path, FILE_ATTRIBUTE_NORMAL) && RemoveFile(path));
        if (!ok)
            return false;
    }
    return RemoveEmptyDirectory(dir);
}

bool CreateDirectoryTree(const std::string& path, uint32_t attributes) {
    // Every prefix that ends with "/" is a directory; the root is never created.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash + 1);
        if (PathExists(prefix))
            continue;
        if (!MakeDirectory(prefix))
            return false;
        SetFileAttributes(prefix, attributes);
    }
    return true;
}
