#include "util/Utils.h"

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/Version.h"
#include "util/KordaxError.h"
#include "util/PendingMessages.h"
#include "util/StringUtils.h"

#include <cstring>
#include <vector>

namespace {
// The directory part of a command line: everything up to and including its last "/".
std::string DirectoryOf(const std::string& commandLine) {
    const size_t slash = commandLine.find_last_of('/');
    return slash == std::string::npos ? std::string() : commandLine.substr(0, slash + 1);
}
}  // namespace

int StartProgram(const std::string& commandLine) {
    int pid = 0;
    const int error = StartProcess(commandLine, DirectoryOf(commandLine), pid);
    if (error == 0)
        ReapInBackground(pid);
    return error;
}

int RunProgram(const std::string& commandLine, bool wait, uint32_t timeoutMs, bool terminate) {
    if (!wait) {
        StartProgram(commandLine);
        return 0;
    }
    int pid = 0;
    const int error = StartProcess(commandLine, DirectoryOf(commandLine), pid);
    if (error != 0)
        throw KordaxError("Unable to start the application !\r\nPath: " + commandLine + "\r\nError: " +
                          std::to_string(error));

    ProcessPendingMessages();
    uint32_t elapsed = 0;
    for (;;) {
        int exitCode = 0;
        if (WaitForExit(pid, 1000, exitCode))
            return exitCode;
        elapsed += 1000;
        if (elapsed >= timeoutMs) {
            if (terminate) {
                TerminateProcess(pid);
                WaitForExit(pid, 1000, exitCode);
            } else {
                ReapInBackground(pid);
            }
            throw KordaxError("The executed application did not terminate in time !\r\nPath: " + commandLine);
        }
        ProcessPendingMessages();
    }
}

std::string GetAppFileVersion() {
    return CompiledFileVersion();
}

bool FindProcessByName(const std::string& imageName, int& processId) {
    const std::string wanted = StringUtils::ToLower(imageName);
    for (const ProcessEntry& p : ListProcesses()) {
        if (StringUtils::ToLower(p.exeName) == wanted) {
            processId = p.pid;
            return true;
        }
    }
    processId = 0;
    return false;
}

bool WaitForProcessEnd(const std::string& imageName, int& processId, int polls) {
    for (int i = 0; i < polls; ++i) {
        if (!FindProcessByName(imageName, processId))
            return true;
        ProcessPendingMessages();
        SleepMs(1000);
    }
    return false;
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
