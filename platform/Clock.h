#pragma once

#include <chrono>
#include <cstdint>

// The program's one clock for intervals and deadlines: the system's monotonic
// clock (CLOCK_MONOTONIC, nanoseconds), which is never set back. Wall-clock
// time is only for what a user reads (history stamps, file dates).
using MonoClock = std::chrono::steady_clock;
using MonoTime = MonoClock::time_point;

inline MonoTime MonoNow() {
    return MonoClock::now();
}

// Whole milliseconds from `from` to `to`, truncated toward zero (negative
// when `to` comes first), held within int32_t.
int32_t MsBetween(MonoTime from, MonoTime to);

// Whole milliseconds since `since`.
inline int32_t ElapsedMs(MonoTime since) {
    return MsBetween(since, MonoNow());
}

// Wall-clock time: milliseconds since the Unix epoch (what history stamps hold).
inline int64_t WallNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Sleeps the calling thread.
void SleepMs(uint32_t ms);
