#pragma once

#include <cstdint>

// The high-resolution counter: CLOCK_MONOTONIC read as 10 MHz ticks (100 ns).
constexpr uint64_t kCounterFrequency = 10'000'000;

// Full 64-bit tick count.
uint64_t CounterTicks();

// Sleeps the calling thread.
void SleepMs(uint32_t ms);
