/*
 * Turns monotonic-clock intervals into milliseconds, and sleeps.
 */
#include "platform/Clock.h"

#include <algorithm>
#include <limits>
#include <thread>

int32_t MsBetween(MonoTime from, MonoTime to) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
    // Clamping keeps far-apart points from wrapping: about 25 days or more gives INT32_MAX.
    return static_cast<int32_t>(
        std::clamp<int64_t>(ms, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void SleepMs(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
