/*
 * Starts, waits for and finds processes for tests through the platform layer. RunProgram starts a
 * command line and then either hands the child to ReapInBackground or polls it one second at a
 * time until it exits or the time-out is reached. FindProcessByName scans the process list, and
 * WaitForProcessEnd repeats that scan once a second.
 */
#include "ProcessTools.h"

#include "platform/Clock.h"
#include "platform/KordaxError.h"
#include "platform/Process.h"
#include "util/StringUtils.h"
#include "util/Utils.h"

int RunProgram(const std::string& commandLine, bool wait, uint32_t timeoutMs, bool terminate) {
    const ProgramCommand command = CommandOf(commandLine);
    int pid = 0;
    const int error = StartProcess(command.args, command.workingDir, pid);
    // Without wait a start failure is not reported: the call answers 0 either way.
    if (!wait) {
        if (error == 0)
            ReapInBackground(pid);
        return 0;
    }
    if (error != 0)
        throw KordaxError(StartFailure(commandLine, error));

    uint32_t elapsed = 0;
    for (;;) {
        int exitCode = 0;
        if (WaitForExit(pid, 1000, exitCode))
            return exitCode;
        // The count rises by 1000 per poll, whatever time actually passed. With a time-out of
        // 2500, the third poll brings it to 3000, so the call fails about three seconds in.
        elapsed += 1000;
        if (elapsed >= timeoutMs) {
            if (terminate) {
                TerminateProcess(pid);
                // Waits after terminating so that the process has ended before the error is
                // thrown. The exit code is ignored.
                WaitForExit(pid, 1000, exitCode);
            } else {
                ReapInBackground(pid);
            }
            throw KordaxError("The executed application did not terminate in time !\r\nPath: " + commandLine);
        }
    }
}

bool FindProcessByName(const std::string& imageName, int& processId) {
    const std::string wanted = StringUtils::ToLower(imageName);
    for (const ProcessEntry& p : ListProcesses()) {
        if (StringUtils::ToLower(p.exeName) == wanted) {
            processId = p.pid;
            return true;
        }
    }
    // Cleared on a miss, so a caller never keeps an old id.
    processId = 0;
    return false;
}

bool WaitForProcessEnd(const std::string& imageName, int& processId, int polls) {
    for (int i = 0; i < polls; ++i) {
        // Answers true on the first poll when no process has the name, with no sleep at all.
        if (!FindProcessByName(imageName, processId))
            return true;
        SleepMs(1000);
    }
    return false;
}
