#pragma once

#include <cstdint>

// A stopwatch on the performance counter, for transfer speeds.
class HighResTimer {
public:
    HighResTimer();
    virtual ~HighResTimer();

    void Start();
    // Milliseconds since Start, truncated.
    int32_t ElapsedMs() const;

private:
    uint32_t m_nStart = 0;
    double m_nMsPerTick;
};
