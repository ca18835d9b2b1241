/*
 * Truncates the platform counter to 32 bits and converts tick differences to milliseconds with
 * kCounterFrequency.
 */
#include "util/PerformanceCounter.h"

#include "platform/Clock.h"

uint32_t PerformanceCount() {
    return static_cast<uint32_t>(CounterTicks());
}

int32_t ElapsedMsBetween(uint32_t startCount, uint32_t endCount) {
    // Widened to 64 bits so that ticks * 1000 cannot overflow before the division.
    const uint64_t ticks = static_cast<uint32_t>(endCount - startCount);
    return static_cast<int32_t>(ticks * 1000 / kCounterFrequency);
}

int32_t ElapsedMs(uint32_t startCount) {
    return ElapsedMsBetween(startCount, PerformanceCount());
}
