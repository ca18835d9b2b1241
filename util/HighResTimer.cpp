/*
 * A stopwatch that stores the low 32-bit counter value at Start and scales the ticks since then by
 * a milliseconds-per-tick factor computed once.
 */
#include "util/HighResTimer.h"

#include "platform/Clock.h"
#include "util/PerformanceCounter.h"

HighResTimer::HighResTimer() : m_nMsPerTick(1000.0 / static_cast<double>(kCounterFrequency)) {}

HighResTimer::~HighResTimer() = default;

void HighResTimer::Start() {
    m_nStart = PerformanceCount();
}

int32_t HighResTimer::ElapsedMs() const {
    // Unsigned subtraction stays correct across one wrap of the 32-bit count.
    const uint32_t ticks = PerformanceCount() - m_nStart;
    return static_cast<int32_t>(static_cast<double>(ticks) * m_nMsPerTick);
}
