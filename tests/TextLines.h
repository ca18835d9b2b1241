#pragma once

#include <sstream>
#include <string>
#include <vector>

// A program's output or a log, line by line, without the line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
