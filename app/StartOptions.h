#pragma once

#include <string>
#include <vector>

// The program's own command-line options. Everything it does not know is
// left to Qt (-platform, -style, ...), so the toolkit's options keep working.
struct StartOptions {
    // Every server of the list shown at start is checked, so the automatic
    // refresh measures it every two seconds from the first pass on.
    bool bCheckAll = false;
    // The news strip's page; empty: the built-in one.
    std::string sNewsPage;
    // --help, --version or a wrong option: the text to print, and the program
    // ends with nExitCode without opening a window.
    bool bEnd = false;
    int nExitCode = 0;
    std::string sOutput;
};

// Reads the arguments after the program name.
StartOptions ReadStartOptions(const std::vector<std::string>& args);
