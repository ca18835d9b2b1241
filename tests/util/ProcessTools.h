#pragma once

#include <cstdint>
#include <string>

// What tests start and look for among the running processes; the program
// itself starts its programs without waiting (StartProgram) and looks for
// programs by where they lie (FindProgramInside).

// Starts a command line as StartProgram does. Without wait it answers 0 at
// once. With wait it polls once a second and answers the exit code; once the
// elapsed whole seconds reach the time-out (0xFFFFFFFF: never) it terminates
// the program when asked to and fails with "The executed application did not
// terminate in time !". A program that cannot be started makes a waiting call
// fail at once.
int RunProgram(const std::string& commandLine, bool wait, uint32_t timeoutMs, bool terminate);

// The first running process whose executable file name equals the name,
// letter case ignored; id 0 and false when there is none.
bool FindProcessByName(const std::string& imageName, int& processId);

// True as soon as no process has the name; false when one still has it after
// the last of the polls (one a second), with its id in processId.
bool WaitForProcessEnd(const std::string& imageName, int& processId, int polls);
