#include "platform/Clock.h"

#include <chrono>
#include <thread>
#include <time.h>

uint64_t CounterTicks() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * kCounterFrequency + uint64_t(ts.tv_nsec) / 100;
}

void SleepMs(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
