#pragma once

#include <cstdint>
#include <sys/resource.h>

// While it lives, a write that would make a file larger than the limit fails
// with EFBIG (the signal is ignored): a write failure that root cannot get
// round and that needs no full disk or device node.
class FileSizeLimit {
public:
    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
