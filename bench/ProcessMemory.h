#pragma once

// This process's memory as the benchmarks measure it: the kernel's figures
// for its resident pages, and the bytes malloc has handed out and not had back.

#include <malloc.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// A figure of /proc/self/status in kB ("VmRSS:", "VmHWM:").
inline long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// Makes the peak resident memory the present one again.
inline void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The bytes this thread's malloc has handed out and not had back, large
// blocks (their own mappings) included.
inline size_t HeapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}
