#pragma once

#include <cstdint>

// Whole-millisecond timing on the 10 MHz counter. Only the low 32 bits are
// kept, so intervals up to about 429 s are exact; the counter is always
// there on Linux, so none of these raise.

// Low 32 bits of the counter.
uint32_t PerformanceCount();

// Milliseconds since startCount, truncated.
int32_t ElapsedMs(uint32_t startCount);

// Milliseconds between two counts (unsigned 32-bit difference), truncated.
int32_t ElapsedMsBetween(uint32_t startCount, uint32_t endCount);
